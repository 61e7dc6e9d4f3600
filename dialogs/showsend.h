#pragma once

#include "dialogs/sendpage.h"

#include <QString>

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

    void requestSendToAddress(const QString &recipient, double amount);

private slots:
    void on_sendButton_pressed();

private:
    void sendRequest(const QString &recipient, double amount) override;
    QString reviewedAmount(double amount) const override;
    QString wholeBalance() const override;

    friend struct SendTestAccess;

    Ui::ShowSend *ui;
};
