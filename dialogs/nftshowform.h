#pragma once

#include "app/pagestack.h"
#include "dialogs/privatekeysource.h"
#include "service/accountsnapshot.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QByteArray;
class QMovie;

namespace Ui {
class NftShowForm;
}

// The picture of an NFT cut to a square of `side` pixels: the excess of its longer side cut off about
// evenly (one pixel more at the far end when it is odd), the rest scaled to fit, on a transparent
// canvas. A null image stays null, one of exactly side × side is returned as it is.
QImage squareImage(const QImage &image, int side);

// The IPFS content identifier of an NFT's picture, read from the record's uri (a JSON object written
// with apostrophes for quotation marks); empty when there is none to fetch. It is appended to the
// gateway's URL, so only the 46 ASCII letters and digits of an identifier are taken: a "/", "?",
// "#", "%" or ".." would change what is asked of the gateway.
QString nftPictureId(const NftRecord &record);

// How an NFT is named where it is shown, in the gallery's cells and the view's title: its
// collection's symbol and its id.
QString nftCaption(const NftRecord &record);

// What the bytes of a picture gave: whether they decoded, and if so their square.
struct NftPicture
{
    bool decoded = false;
    QImage square;
};

// Decodes picture data and cuts it to a square of `side` pixels (squareImage) on a worker thread, so
// that a collection's large pictures do not hold up the event loop; then calls `done` on the GUI
// thread. The decoding is tied to `context`: once it is gone, `done` is never called.
void squarePictureLater(const QByteArray &data, int side, QObject *context,
                        std::function<void(const NftPicture &picture)> done);

// One NFT large: its symbol and id, its picture as the largest square the page shows whole, and a
// button that sends it. Its opener, the gallery, hands it a copy of the gallery's list and the
// NFT's position in it, and tells it when a newer snapshot no longer has the NFT.
class NftShowForm : public QDialog
{
    Q_OBJECT

public:
    explicit NftShowForm(QWidget *parent = nullptr);
    ~NftShowForm() override;

    void setNftList(const QList<NftRecord> &list);
    void setNftIndex(int index);
    // Asked for the key when the send page opens.
    void setPrivateKeySource(PrivateKeySource source);
    void setOwnerAddress(const QString &address);

    void loadNft();

    // Whether `record` is the NFT shown here.
    bool shows(const NftRecord &record) const;
    // An NFT no longer held says so and cannot be sent; one that came back can again.
    void setHeld(bool held);

private slots:
    void on_pushButton_pressed();
    void on_sendButton_pressed();

private:
    const NftRecord *record() const;
    // The side of the largest square the view shows whole: its width, or less when the height left
    // between the title and the buttons is smaller.
    int pictureSide() const;
    void showPicture(const NftPicture &picture);
    void showCaption();

    int nftIndex = 0;
    QString ownerAddress;
    PrivateKeySource privateKeySource;
    QList<NftRecord> nftList;
    bool held = true;
    QMovie *loadingMovie = nullptr;
    Ui::NftShowForm *ui;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
