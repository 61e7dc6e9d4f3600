#include "app/message.h"
#include "ui_message.h"

#include "app/keyboardnavigation.h"

#include <QEvent>
#include <QTextDocument>
#include <QtMath>

Message::Message(const QString &text)
    : QDialog(nullptr)
    , ui(new Ui::Message)
{
    ui->setupUi(this);
    // A message may carry the service's words: they are text, whatever they look like.
    ui->messageArea->setPlainText(text);
    // The area takes the room the text needs before the space under it takes any; it never asks for
    // more than a line, so a long text scrolls inside the page instead of growing the window.
    ui->verticalLayout->setStretchFactor(ui->messageArea, 1);
    ui->messageArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->messageArea->setMinimumHeight(ui->messageArea->fontMetrics().lineSpacing() + 2 * ui->messageArea->frameWidth());
    ui->messageArea->installEventFilter(this);
    KeyboardNavigation::tabLeaves(ui->messageArea);
    // A screen reader names the page and says the text, also when it lands on the button.
    setAccessibleName(windowTitle());
    setAccessibleDescription(text);
    ui->closeButton->setAccessibleDescription(text);
    ui->actionButton->hide();
    // Whoever gives the message focus gives it to its button, so Enter, Space and Escape all act on it.
    setFocusProxy(ui->closeButton);
}

Message::~Message()
{
    delete ui;
}

bool Message::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->messageArea && event->type() == QEvent::Resize)
        fitTextArea();
    return QDialog::eventFilter(watched, event);
}

void Message::fitTextArea()
{
    QTextEdit *area = ui->messageArea;
    QTextDocument *document = area->document();
    // The height of the text at the width it has now; the scroll bar it would need is left out, so
    // a text that fits once the bar has gone still fits.
    document->setTextWidth(area->viewport()->width());
    const QMargins margins = area->contentsMargins();
    const int needed = qCeil(document->size().height()) + 2 * area->frameWidth() + margins.top() + margins.bottom();
    area->setMaximumHeight(qMax(area->minimumHeight(), needed));
}

void Message::on_closeButton_pressed()
{
    // Deleting ends a modal exec() too: QDialog's destructor leaves its event loop.
    deleteLater();
}

void Message::offerAction(const QString &text)
{
    ui->actionButton->setText(text);
    ui->actionButton->setAccessibleDescription(ui->closeButton->accessibleDescription());
    ui->actionButton->show();
    // The way on comes first for the keyboard too.
    setFocusProxy(ui->actionButton);
    if (ui->closeButton->hasFocus())
        ui->actionButton->setFocus();
}

void Message::on_actionButton_pressed()
{
    emit actionChosen();
    deleteLater();
}

void Message::reject()
{
    deleteLater();
}
