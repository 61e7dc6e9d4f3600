#pragma once

#include "service/walletrules.h"

#include <QDialog>
#include <QString>

class Message;

namespace Ui {
class Password;
}

class Password : public QDialog
{
    Q_OBJECT

public:
    explicit Password(QWidget *parent = nullptr);
    ~Password() override;

    // The first-run rule for every new password, kept by each page that sets one.
    static constexpr int shortestLength = WalletRules::minimumPasswordLength;

    QString enteredPassword;

signals:
    // Emitted with enteredPassword just before the page closes itself, so that the opener holds
    // the password by the time its destroyed() handler runs.
    void passwordAccepted(const QString &password);

private slots:
    void on_makeWalletButton_pressed();

private:
    Message *errorMessage = nullptr;
    Ui::Password *ui;
};
