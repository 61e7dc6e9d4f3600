#pragma once

#include "dialogs/sendpage.h"

#include <QString>

class QNetworkAccessManager;

namespace Ui {
class ShowSend;
}

// Sends MVK from the wallet's address to another one; its messages cover the form on its own stack.
class ShowSend : public SendPage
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
    void closeMessageSlot() override;
    void on_sendButton_pressed();

private:
    void sendRequest(const QString &recipient, double amount) override;
    QString reviewedAmount(double amount) const override;
    QString wholeBalance() const override;
    QString walletAddress() const override;

    friend struct SendTestAccess;

    // messagePage and retryCount are the shared flow's (SendPage).
    QNetworkAccessManager *sendManager = nullptr;
    double availableBalance = 0;
    QString privateKey;
    QString fromAddress;
    Ui::ShowSend *ui;
};
