#pragma once

#include "dialogs/sendpage.h"

#include <QString>

namespace Ui {
class ShowSendToken;
}

// Sends a quantity of a yrc20 token, or in NFT mode one yrc721 token by its id, from the wallet's
// address to another one. Its opener hands it the token and the wallet; its messages cover the form
// on its own stack.
class ShowSendToken : public SendPage
{
    Q_OBJECT

public:
    explicit ShowSendToken(QWidget *parent = nullptr, bool nftMode = false, double nftId = 0);
    ~ShowSendToken() override;

    void setAvailableBalance(double balance);
    void setContract(const QString &contract);
    void setFromAddress(const QString &address);
    void setPrivateKey(const QString &key);
    // What the page sends, named in its heading and review: the token's symbol, or the NFT's
    // collection and id.
    void setTokenName(const QString &name);

    void requestSendToken(const QString &recipient, double amount);

private slots:
    void on_cancelButton_pressed();
    void closeMessageSlot() override;
    void on_sendButton_pressed();

private:
    void sendRequest(const QString &recipient, double amount) override;
    QString reviewedAmount(double amount) const override;
    QString wholeBalance() const override;
    QString walletAddress() const override;
    QString failureText() const override;

    friend struct SendTestAccess;

    // retryCount and messagePage are the shared flow's (SendPage).
    bool nftMode = false;
    double availableBalance = 0;
    QString contractAddress;
    QString fromAddress;
    QString privateKey;
    QString tokenName;
    Ui::ShowSendToken *ui;
};
