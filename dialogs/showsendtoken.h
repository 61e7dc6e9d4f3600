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
    // In NFT mode `nftId` is the id's decimal digits, of any number.
    explicit ShowSendToken(QWidget *parent = nullptr, bool nftMode = false,
                           const QString &nftId = QString());
    ~ShowSendToken() override;

    void setContract(const QString &contract);
    // What the page sends, named in its heading and review: the token's symbol, or the NFT's
    // collection and id.
    void setTokenName(const QString &name);

    void requestSendToken(const QString &recipient, double amount);

private slots:
    void on_sendButton_pressed();

private:
    void sendRequest(const QString &recipient, double amount) override;
    QString reviewedAmount(double amount) const override;
    QString wholeBalance() const override;
    QString failureText() const override;

    friend struct SendTestAccess;

    bool nftMode = false;
    // In NFT mode: the id the request carries, as its digits.
    QString nftId;
    QString contractAddress;
    QString tokenName;
    Ui::ShowSendToken *ui;
};
