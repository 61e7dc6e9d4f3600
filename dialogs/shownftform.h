#pragma once

#include "app/pagestack.h"
#include "dialogs/privatekeysource.h"
#include "service/accountsnapshot.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class Account;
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
// history (heldNfts), since the snapshot lists transfers, not holdings. The page shows the account
// its opener gives it and follows each snapshot the account accepts.
class ShowNftForm : public QDialog
{
    Q_OBJECT

public:
    // `account` outlives the page.
    ShowNftForm(QWidget *parent, const Account *account, const QString &contract,
                const QString &ownerAddress);
    ~ShowNftForm() override;

    // Asked for the key when the NFT view opens a send page.
    void setPrivateKeySource(PrivateKeySource source);

    void loadNfts(const QString &contract);

private slots:
    void on_pushButton_pressed();
    void closeNFTSlot();
    void openNftSlot(QObject *label);
    // A newer snapshot: when what the collection holds changed, the grid is made again.
    void followAccount();

private:
    void sendNextPicture();
    // The gateway's bytes for the NFT at `index`, decoded away from this thread.
    void pictureArrived(const NftRecord &record, int index, const QByteArray &data);
    // The picture of the NFT at `index` takes that NFT's place, whenever its reply comes.
    void addPictureCell(const NftRecord &record, int index, const NftPicture &picture);
    void clearGrid();

    friend struct NftTestAccess;

    const Account *account;
    QString ownerAddress;
    QString contract;
    PrivateKeySource privateKeySource;
    QList<NftRecord> collectionNfts;
    // Counts the grids made: a picture asked for by an earlier one is not placed in this one.
    int generation = 0;
    NftShowForm *nftView = nullptr;
    QMovie *loadingMovie = nullptr;
    // The waiting cells in place order; each goes when a picture takes its place.
    QList<QLabel *> waitingLabels;
    // Keeps the picture with the keyboard in view.
    QMetaObject::Connection focusFollower;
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
