#pragma once

#include "app/pagestack.h"

#include <QDialog>
#include <QString>

class Message;

namespace Ui {
class UnlockWallet;
}

class UnlockWallet : public QDialog
{
    Q_OBJECT

public:
    UnlockWallet();
    ~UnlockWallet() override;

    QString enteredPassword;

signals:
    // Emitted with enteredPassword just before the page closes itself, so that the opener holds
    // the password by the time its destroyed() handler runs.
    void passwordAccepted(const QString &password);

private slots:
    void on_unlockButton_pressed();

private:
    Message *errorMessage = nullptr;
    Ui::UnlockWallet *ui;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
