#include "dialogs/password.h"
#include "ui_password.h"

#include "app/keyboardnavigation.h"
#include "app/message.h"

Password::Password(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Password)
{
    ui->setupUi(this);
    KeyboardNavigation::pressOnReturn(this, ui->makeWalletButton);
}

Password::~Password()
{
    delete ui;
}

void Password::on_makeWalletButton_pressed()
{
    const QString password = ui->passwordInput->text();
    const QString confirmation = ui->passwordInputConfirm->text();

    // Two different entries are a mismatch whatever their length.
    QString problem;
    if (password != confirmation)
        problem = tr("Введенные пароли не совпадают!");
    else if (password.length() < shortestLength)
        problem = tr("Пароль слишком короткий, минимально 6 символов!");

    if (problem.isEmpty()) {
        enteredPassword = password;
        // The opener's close handler runs once this page is already destroyed.
        emit passwordAccepted(enteredPassword);
        close();
        return;
    }

    errorMessage = new Message(problem);
    ui->passwordInput->clear();
    ui->passwordInputConfirm->clear();
    // Both are typed again, the first first: the keyboard waits there once the message goes.
    ui->passwordInput->setFocus(Qt::OtherFocusReason);
    // The message deletes itself when closed; nothing may follow the modal run.
    errorMessage->exec();
}
