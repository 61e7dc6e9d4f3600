#include "dialogs/confirmation.h"
#include "ui_confirmation.h"

#include "app/keyboardnavigation.h"

#include <utility>

Confirmation::Confirmation(const QString &question, const QString &confirmText, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Confirmation)
{
    ui->setupUi(this);
    ui->questionLabel->setText(question);
    ui->confirmButton->setText(confirmText);
    setAccessibleDescription(question);
    KeyboardNavigation::pressOnReturn(this, ui->cancelButton);
    setFocusProxy(ui->cancelButton);
}

Confirmation::~Confirmation()
{
    delete ui;
}

void Confirmation::on_confirmButton_pressed()
{
    if (std::exchange(answered, true))
        return;
    // Closed first, so that what the answer leads to, a message, shows above the page beneath.
    close();
    emit confirmed();
}

void Confirmation::on_cancelButton_pressed()
{
    answered = true;
    close();
}
