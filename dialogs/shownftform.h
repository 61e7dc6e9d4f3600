#pragma once

#include "app/pagestack.h"
#include "service/accountsnapshot.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class NftShowForm;
class QByteArray;
class QLabel;
class QMovie;
struct NftPicture;

namespace Ui {
class ShowNftForm;
}

// The NFTs of one collection that the wallet still holds, as a grid of square pictures two to a row,
// each opening its NFT view on this page's own stack. What is held is worked out from the transfer
// history, since the snapshot lists transfers, not holdings.
class ShowNftForm : public QDialog
{
    Q_OBJECT

public:
    ShowNftForm(QWidget *parent, QList<NftRecord> *nftList, const QString &contract,
                const QString &ownerAddress, const QString &privateKey);
    ~ShowNftForm() override;

    void loadNfts(const QString &contract);

private slots:
    void on_pushButton_pressed();
    void closeNFTSlot();
    void openNftSlot(QObject *label);

private:
    // A picture whose reply has come, decoded or still being decoded.
    struct ArrivedPicture;

    void pictureArrived(const NftRecord &record, int index, const QByteArray &data);
    void placeArrivedPictures();
    void sendNextPicture();
    void addPictureCell(const NftRecord &record, int index, const NftPicture &picture);

    friend struct NftTestAccess;

    int nextRow = 0;
    int nextColumn = 0;
    QString ownerAddress;
    QString contract;
    QString privateKey;
    QList<NftRecord> *nftList = nullptr;
    QList<NftRecord> collectionNfts;
    NftShowForm *nftView = nullptr;
    QMovie *loadingMovie = nullptr;
    // The waiting cells in place order; each goes when a picture takes its place.
    QList<QLabel *> waitingLabels;
    // Keeps the picture with the keyboard in view.
    QMetaObject::Connection focusFollower;
    // In the order their replies came, which is the order their cells take the places of the
    // grid: a picture decoded quickly waits for one that came before it.
    QList<std::shared_ptr<ArrivedPicture>> arrivedPictures;
    // Pictures still to be asked for, in the order of collectionNfts.
    struct UnsentPicture
    {
        int index = 0;
        QString pictureId;
    };
    QList<UnsentPicture> unsentPictures;
    Ui::ShowNftForm *ui;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
