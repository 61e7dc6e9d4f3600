#include "app/transaction.h"
#include "ui_transaction.h"

Transaction::Transaction(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Transaction)
{
    ui->setupUi(this);
}

Transaction::~Transaction()
{
    delete ui;
}

void Transaction::setTxHash(const QString &) {}
void Transaction::setTxAmount(const QString &) {}
void Transaction::setTxDate(const QString &) {}
void Transaction::on_closeButton_pressed() {}
