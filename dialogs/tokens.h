#pragma once

#include "app/pagestack.h"
#include "dialogs/privatekeysource.h"
#include "service/accountsnapshot.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QStandardItemModel;
class ShowNftForm;
class ShowTokenForm;

namespace Ui {
class Tokens;
}

// Every yrc20 token and yrc721 collection the wallet holds, by symbol and amount. A double-click
// opens a row on the page's own stack. The page keeps copies of the snapshot's lists; its opener
// hands it each newer snapshot (followAccount), which it passes on to the details or gallery open
// on its stack.
class Tokens : public QDialog
{
    Q_OBJECT

public:
    Tokens(QWidget *parent, const QList<TokenRecord> &tokenList);
    ~Tokens() override;

    void setNftList(const QList<NftRecord> &nftList);
    // Asked for the key when a page on this stack opens a send page.
    void setPrivateKeySource(PrivateKeySource source);

    // The lists of a newer snapshot: the rows, and the details or gallery open here, show them.
    void followAccount(const QList<TokenRecord> &tokenList, const QList<NftRecord> &nftList);

private slots:
    void on_pushButton_pressed();
    void tokenRecordClickSlot();

private:
    void fillModel();
    // The balances and NFT counts as the amount mask wants them now.
    void showAmounts();

    // Sorted by symbol, in the order of the rows.
    QList<TokenRecord> tokenList;
    // Not read here: the collection gallery that a yrc721 row opens takes it.
    QList<NftRecord> nftList;
    PrivateKeySource privateKeySource;
    // The page open on the stack, if any, with the contract it shows.
    QPointer<ShowTokenForm> details;
    QPointer<ShowNftForm> gallery;
    QString openContract;
    Ui::Tokens *ui = nullptr;
    // A child of the page: built once, it lives as long as the rows it shows.
    QStandardItemModel *model = nullptr;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
