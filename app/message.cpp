#include "app/message.h"
#include "ui_message.h"

Message::Message(const QString &text)
    : QDialog(nullptr)
    , ui(new Ui::Message)
{
    ui->setupUi(this);
    ui->messageArea->setFixedHeight(90);
    ui->messageArea->setText(text);
}

Message::~Message()
{
    delete ui;
}

void Message::on_closeButton_pressed()
{
    // Deleting ends a modal exec() too: QDialog's destructor leaves its event loop.
    deleteLater();
}
