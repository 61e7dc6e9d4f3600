#pragma once

#include "app/pagestack.h"
#include "service/request.h"

#include <QDialog>
#include <QString>

class Message;

namespace Ui {
class ShowSendToken;
}

// Sends a quantity of a yrc20 token, or in NFT mode one yrc721 token by its id, from the wallet's
// address to another one. Its opener hands it the token and the wallet; its messages cover the form
// on its own stack.
class ShowSendToken : public QDialog
{
    Q_OBJECT

public:
    explicit ShowSendToken(QWidget *parent = nullptr, bool nftMode = false, double nftId = 0);
    ~ShowSendToken() override;

    void setAvailableBalance(double balance);
    void setContract(const QString &contract);
    void setFromAddress(const QString &address);
    void setPrivateKey(const QString &key);

    void requestSendToken(const QString &recipient, double amount);

private slots:
    void on_cancelButton_pressed();
    void closeMessageSlot();
    void on_sendButton_pressed();

private:
    void handleSendReply(const Request::Reply &reply, const QString &recipient, double amount);
    void showResult(const QString &text);

    friend struct SendTestAccess;

    double availableBalance = 0;
    QString contractAddress;
    QString fromAddress;
    QString privateKey;
    qint32 retryCount = 0;
    Message *messagePage = nullptr;
    Ui::ShowSendToken *ui;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
