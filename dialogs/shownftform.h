#pragma once

#include "app/pagestack.h"
#include "dialogs/privatekeysource.h"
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
// history, since the snapshot lists transfers, not holdings. Its opener hands it a copy of the
// snapshot's NFT list, and each newer one while it is open.
class ShowNftForm : public QDialog
{
    Q_OBJECT

public:
    ShowNftForm(QWidget *parent, const QList<NftRecord> &nftList, const QString &contract,
                const QString &ownerAddress);
    ~ShowNftForm() override;

    // Asked for the key when the NFT view opens a send page.
    void setPrivateKeySource(PrivateKeySource source);

    void loadNfts(const QString &contract);
    // A newer snapshot's NFT list: when what the collection holds changed, the grid is made again,
    // and an open NFT view learns whether its NFT is still held.
    void followNfts(const QList<NftRecord> &nftList);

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
    // The NFTs of `contract` still held after the transfers of `nftList`, oldest first.
    static QList<NftRecord> heldNfts(QList<NftRecord> nftList, const QString &contract);
    void clearGrid();

    friend struct NftTestAccess;

    int nextRow = 0;
    int nextColumn = 0;
    QString ownerAddress;
    QString contract;
    PrivateKeySource privateKeySource;
    QList<NftRecord> nftList;
    QList<NftRecord> collectionNfts;
    // Counts the grids made: a picture asked for by an earlier one is not placed in this one.
    int generation = 0;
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
