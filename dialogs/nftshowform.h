#pragma once

#include "app/pagestack.h"
#include "dialogs/privatekeysource.h"
#include "service/accountsnapshot.h"
#include "service/nftpicture.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class Account;
class QByteArray;
class QMovie;

namespace Ui {
class NftShowForm;
}

// How an NFT is named where it is shown, in the gallery's cells and the view's title: its
// collection's symbol and its id.
QString nftCaption(const NftRecord &record);

// One NFT large: its symbol and id, its picture as the largest square the page shows whole, and a
// button that sends it. Its opener, the gallery, hands it the gallery's list and the NFT's position
// in it, and the account, from whose newer snapshots the view learns whether the NFT is still held.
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

    // Follows each snapshot `account` accepts from now on. `account` outlives the page.
    void followAccount(const Account *account);

    // Whether `record` is the NFT shown here.
    bool shows(const NftRecord &record) const;

private slots:
    void on_pushButton_pressed();
    void on_sendButton_pressed();

private:
    const NftRecord *record() const;
    // An NFT no longer held says so and cannot be sent; one that came back can again.
    void setHeld(bool held);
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
