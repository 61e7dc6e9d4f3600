#include "app/mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::requestNewAddress() {}
void MainWindow::requestPrivToMnemonic(const QString &) {}
void MainWindow::requestMnemonicToPriv(const QString &) {}
void MainWindow::storeImportedWallet() {}
