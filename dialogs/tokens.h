#pragma once

#include "app/pagestack.h"
#include "dialogs/privatekeysource.h"
#include "service/accountsnapshot.h"

class Account;

#include <QDialog>
#include <QList>
#include <QString>

class QStandardItemModel;

namespace Ui {
class Tokens;
}

// Every yrc20 token and yrc721 collection the wallet holds, by symbol and amount. A double-click
// opens a row on the page's own stack. The page shows the account it is given and follows each
// snapshot it accepts, and so do the details or gallery it opens.
class Tokens : public QDialog
{
    Q_OBJECT

public:
    // `account` outlives the page.
    Tokens(QWidget *parent, const Account *account);
    ~Tokens() override;

    // Asked for the key when a page on this stack opens a send page.
    void setPrivateKeySource(PrivateKeySource source);

private slots:
    // A newer snapshot: the rows show it, and the row the user chose stays chosen.
    void followAccount();
    void on_pushButton_pressed();
    void tokenRecordClickSlot();

private:
    void fillModel();
    // The balances and NFT counts as the amount mask wants them now.
    void showAmounts();

    const Account *account;
    // The account's tokens sorted by symbol, in the order of the rows.
    QList<TokenRecord> tokenList;
    PrivateKeySource privateKeySource;
    Ui::Tokens *ui = nullptr;
    // A child of the page: built once, it lives as long as the rows it shows.
    QStandardItemModel *model = nullptr;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
