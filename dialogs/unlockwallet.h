#pragma once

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

private slots:
    void on_unlockButton_pressed();

private:
    Message *errorMessage = nullptr;
    Ui::UnlockWallet *ui;
};
