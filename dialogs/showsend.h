#pragma once

#include "app/pagestack.h"
#include "service/request.h"

#include <QDialog>
#include <QString>

class Message;
class QNetworkAccessManager;

namespace Ui {
class ShowSend;
}

// Sends MVK from the wallet's address to another one; its messages cover the form on its own stack.
class ShowSend : public QDialog
{
    Q_OBJECT

public:
    explicit ShowSend(QWidget *parent = nullptr);
    ~ShowSend() override;

    void setAvailableBalance(double balance);
    void setPrivateKey(const QString &key);
    void setFromAddress(const QString &address);

    void requestSendToAddress(const QString &recipient, double amount);

private slots:
    void on_cancelButton_pressed();
    void closeMessageSlot();
    void on_sendButton_pressed();

private:
    void handleSendReply(const Request::Reply &reply, const QString &recipient, double amount);
    void showResult(const QString &text);

    friend struct SendTestAccess;

    Message *messagePage = nullptr;
    QNetworkAccessManager *sendManager = nullptr;
    qint32 retryCount = 0;
    double availableBalance = 0;
    QString privateKey;
    QString fromAddress;
    Ui::ShowSend *ui;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
