/*
 * Takes the current password and a new one typed twice, and passes them to two callbacks: one
 * checks the current password, the other makes the change. Each refusal empties the fields to be
 * typed again and shows a message on another page of the stack. Success empties all three fields
 * and shows a message that is given a slot closing the dialog.
 */
#include "dialogs/changepassword.h"
#include "ui_changepassword.h"

#include "app/keyboardnavigation.h"
#include "app/keyhold.h"
#include "app/message.h"
#include "dialogs/password.h"

#include <utility>

ChangePassword::ChangePassword(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ChangePassword)
{
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);
    KeyboardNavigation::pressOnReturn(ui->changePasswordPage, ui->changeButton);
}

ChangePassword::~ChangePassword()
{
    delete ui;
}

void ChangePassword::setPasswordCheck(PasswordCheck check)
{
    passwordCheck = std::move(check);
}

void ChangePassword::setPasswordChanger(PasswordChanger changer)
{
    passwordChanger = std::move(changer);
}

void ChangePassword::on_changeButton_pressed()
{
    const QString current = ui->oldPasswordEdit->text();
    const QString next = ui->newPasswordEdit->text();
    const QString confirmation = ui->newPasswordConfirmEdit->text();

    // The current password first: until it is known to be the wallet's, nothing about the new one
    // matters.
    if (!passwordCheck || !passwordCheck(current)) {
        refuse(tr("Текущий пароль введен не верно!"), true);
        return;
    }
    if (next != confirmation) {
        refuse(tr("Введенные пароли не совпадают!"), false);
        return;
    }
    if (next.length() < Password::shortestLength) {
        refuse(tr("Пароль слишком короткий, минимально 6 символов!"), false);
        return;
    }

    // With no changer set, the outcome counts as a failed write, so success is never reported for
    // a change that was not made.
    switch (passwordChanger ? passwordChanger(current, next) : PasswordChange::Result::WriteFailed) {
    case PasswordChange::Result::Changed:
        ui->oldPasswordEdit->clear();
        ui->newPasswordEdit->clear();
        ui->newPasswordConfirmEdit->clear();
        KeyHold::hold(pages.showMessage(tr("Пароль изменен. Теперь кошелек открывается только новым паролем."),
                                        this, &ChangePassword::closeChangedSlot));
        return;
    // The changer gives its own verdict on the current password, so this can be reached even after
    // passwordCheck accepted it.
    case PasswordChange::Result::WrongPassword:
        refuse(tr("Текущий пароль введен не верно!"), true);
        return;
    case PasswordChange::Result::WriteFailed:
        refuse(tr("Не удалось сохранить новый пароль. Пароль не изменен: кошелек открывается "
                  "прежним паролем."),
               true);
        return;
    }
}

void ChangePassword::refuse(const QString &text, bool currentToo)
{
    // A mismatch between the new entries keeps the current password, already accepted, and empties
    // the other two; a wrong current password empties all three.
    if (currentToo)
        ui->oldPasswordEdit->clear();
    ui->newPasswordEdit->clear();
    ui->newPasswordConfirmEdit->clear();
    // The message goes back to the form with the keyboard on the first field to type again.
    QLineEdit *first = currentToo ? ui->oldPasswordEdit : ui->newPasswordEdit;
    pages.showMessage(text);
    // Connected after showMessage(), so a page switch made inside that call does not use up the
    // single shot. The next switch ends the connection whatever its index, so repeated refusals do
    // not pile up handlers.
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, first, [first](int index) {
        if (index == 0)
            first->setFocus(Qt::OtherFocusReason);
    }, Qt::SingleShotConnection);
}

void ChangePassword::on_closeButton_pressed()
{
    close();
}

void ChangePassword::closeChangedSlot()
{
    close();
}
