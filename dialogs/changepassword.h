#pragma once

#include "app/pagestack.h"
#include "dialogs/walletsecrets.h"

#include <QDialog>
#include <QString>

namespace Ui {
class ChangePassword;
}

// A new password for the wallet: the current one, checked against the stored digest, and the new
// one twice, by the rules of the first run. Its messages cover the form on its own stack; after a
// change the page closes with its message.
class ChangePassword : public QDialog
{
    Q_OBJECT

public:
    explicit ChangePassword(QWidget *parent = nullptr);
    ~ChangePassword() override;

    void setPasswordCheck(PasswordCheck check);
    void setPasswordChanger(PasswordChanger changer);

private slots:
    void on_changeButton_pressed();
    void on_closeButton_pressed();
    void closeChangedSlot();

private:
    // A refusal: told on the page, with the fields it names emptied and the keyboard on the first.
    void refuse(const QString &text, bool currentToo);

    PasswordCheck passwordCheck;
    PasswordChanger passwordChanger;
    Ui::ChangePassword *ui;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
