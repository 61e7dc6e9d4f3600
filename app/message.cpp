#include "app/message.h"
#include "ui_message.h"

Message::Message(const QString &text)
    : QDialog(nullptr)
    , ui(new Ui::Message)
{
    ui->setupUi(this);
    ui->messageArea->setFixedHeight(90);
    ui->messageArea->setText(text);
    // Whoever gives the message focus gives it to its button, so Enter, Space and Escape all act on it.
    setFocusProxy(ui->closeButton);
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

void Message::reject()
{
    deleteLater();
}
