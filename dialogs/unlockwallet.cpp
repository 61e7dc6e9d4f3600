#include "dialogs/unlockwallet.h"
#include "ui_unlockwallet.h"

#include "app/keyboardnavigation.h"
#include "app/message.h"
#include "service/walletrules.h"

UnlockWallet::UnlockWallet()
    : QDialog(nullptr)
    , ui(new Ui::UnlockWallet)
{
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);
    KeyboardNavigation::pressOnReturn(ui->pageUnockPassword, ui->unlockButton);
}

UnlockWallet::~UnlockWallet()
{
    delete ui;
}

void UnlockWallet::on_unlockButton_pressed()
{
    const QString password = ui->unlockEdit->text();
    if (password.length() >= WalletRules::minimumPasswordLength) {
        enteredPassword = password;
        // The opener's close handler runs once this page is already destroyed.
        emit passwordAccepted(enteredPassword);
        close();
        return;
    }

    // On the page's own stack; when the message is closed the stack shows the field again.
    errorMessage = pages.showMessage(tr("Не введен пароль, минимально 6 символов!"));
    ui->unlockEdit->clear();
}
