/*
 * Takes a typed password and emits it as it stands, even empty, before closing; cancelling just
 * closes.
 */
#include "dialogs/secretpassword.h"
#include "ui_secretpassword.h"

#include "app/keyboardnavigation.h"

SecretPassword::SecretPassword(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SecretPassword)
{
    // Also connects the on_..._pressed slots by object name, so renaming a button or slot silently
    // disconnects it.
    ui->setupUi(this);
    KeyboardNavigation::pressOnReturn(ui->secretPasswordPage, ui->secretPasswordButton);
}

SecretPassword::~SecretPassword()
{
    delete ui;
}

void SecretPassword::on_secretPasswordButton_pressed()
{
    emit passwordAccepted(ui->secretPasswordEdit->text());
    close();
}

void SecretPassword::on_secretCancelButton_pressed()
{
    close();
}
