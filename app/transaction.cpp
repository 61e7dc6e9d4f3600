#include "app/transaction.h"
#include "ui_transaction.h"

#include "app/elidedlabel.h"
#include "app/keyboardnavigation.h"

Transaction::Transaction(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Transaction)
{
    ui->setupUi(this);
    ui->txEdit->setFixedHeight(90);
    KeyboardNavigation::tabLeaves(ui->txEdit);
    // A screen reader says each value with its caption.
    ui->label_4->setBuddy(ui->txAmountLabel);
    ui->label_6->setBuddy(ui->txDateLabel);
}

Transaction::~Transaction()
{
    delete ui;
}

void Transaction::setTxHash(const QString &text)
{
    // The service's text, shown as it is: setText would take anything that looks like markup for it.
    ui->txEdit->setPlainText(text);
}

void Transaction::setTxAmount(const QString &text)
{
    // Every digit the service sent is in it: as long as it may be, it keeps to the page's width.
    ElidedLabel::setText(ui->txAmountLabel, text);
}

void Transaction::setTxDate(const QString &text)
{
    ui->txDateLabel->setText(text);
}

void Transaction::on_closeButton_pressed()
{
    close();
}
