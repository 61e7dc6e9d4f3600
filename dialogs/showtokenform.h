#pragma once

#include "app/pagestack.h"
#include "dialogs/privatekeysource.h"

#include <QDialog>
#include <QString>

class Account;

namespace Ui {
class ShowTokenForm;
}

// One yrc20 token the wallet holds: its description, symbol, contract and balance, with the way to
// send it. The token list hands it the row's values and the account, whose newer balances it shows
// while it is open; the send page opens on its own stack.
class ShowTokenForm : public QDialog
{
    Q_OBJECT

public:
    explicit ShowTokenForm(QWidget *parent = nullptr);
    ~ShowTokenForm() override;

    void setBalance(double balance);
    // The balance as the service wrote it, shown in place of the number's own digits.
    void setBalanceText(const QString &text);
    void setDescription(const QString &description);
    void setSymbol(const QString &symbol);
    void setContract(const QString &contract);
    // Asked for the key when the send page opens.
    void setPrivateKeySource(PrivateKeySource source);
    void setOwnerAddress(const QString &address);

    // Shows the balance of the contract in each snapshot `account` accepts from now on; a token no
    // longer held has nothing left of it. `account` outlives the page.
    void followAccount(const Account *account);

    void showDetails();

private slots:
    void on_closeButton_pressed();
    void on_sendButton_pressed();

private:
    double balance = 0;
    QString balanceText;
    QString description;
    QString symbol;
    QString contract;
    PrivateKeySource privateKeySource;
    QString ownerAddress;
    Ui::ShowTokenForm *ui = nullptr;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
