#include "dialogs/unlockwallet.h"
#include "ui_unlockwallet.h"

UnlockWallet::UnlockWallet()
    : QDialog(nullptr)
    , ui(new Ui::UnlockWallet)
{
    ui->setupUi(this);
}

UnlockWallet::~UnlockWallet()
{
    delete ui;
}

void UnlockWallet::on_unlockButton_pressed() {}
