#include "dialogs/sendreview.h"
#include "ui_sendreview.h"

#include "app/elidedlabel.h"
#include "app/keyboardnavigation.h"

#include <climits>
#include <utility>

SendReview::SendReview(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SendReview)
{
    ui->setupUi(this);
    ui->lookAlikeWarningLabel->hide();
    ui->comparisonLabel->hide();
    KeyboardNavigation::pressOnReturn(this, ui->confirmSendButton);
    setFocusProxy(ui->confirmSendButton);
}

SendReview::~SendReview()
{
    delete ui;
}

void SendReview::setRecipient(const QString &address)
{
    recipient = address;
    ui->recipientLabel->setText(grouped(address));
    ui->recipientLabel->setAccessibleDescription(address);
    const QString info = recipientInfo(address);
    ElidedLabel::setText(ui->recipientInfoLabel, info);
    ui->recipientInfoLabel->setVisible(!info.isEmpty());
}

void SendReview::setAmount(const QString &amountWithUnit)
{
    ElidedLabel::setText(ui->amountLabel, amountWithUnit);
    // What the button sends, said when the keyboard lands on it.
    ui->confirmSendButton->setAccessibleDescription(
        tr("Получатель: %1. Сумма: %2.").arg(recipient, amountWithUnit));
}

void SendReview::setLookAlike(const std::optional<AddressBook::LookAlike> &lookAlike)
{
    ui->lookAlikeWarningLabel->setVisible(bool(lookAlike));
    ui->comparisonLabel->setVisible(bool(lookAlike));
    if (!lookAlike) {
        ui->confirmSendButton->setText(tr("Подтвердить"));
        setFocusProxy(ui->confirmSendButton);
        return;
    }
    const QString known = lookAlike->name.isEmpty() ? lookAlike->address : lookAlike->name;
    ui->lookAlikeWarningLabel->setText(
        tr("Этот адрес похож на адрес «%1», на который вы уже платили, но это другой адрес. "
           "Проверьте его целиком.")
            .arg(known));

    // Both addresses in the same groups, one above the other, each character that differs marked.
    // The addresses passed the address rule and hold no markup; they are escaped all the same.
    const QString other = lookAlike->address;
    QString thisLine;
    QString otherLine;
    QStringList differing;
    for (qsizetype i = 0; i < qMax(recipient.size(), other.size()); ++i) {
        if (i > 0 && i % 4 == 0) {
            thisLine += QLatin1Char(' ');
            otherLine += QLatin1Char(' ');
        }
        const QString a = recipient.mid(i, 1).toHtmlEscaped();
        const QString b = other.mid(i, 1).toHtmlEscaped();
        if (a == b) {
            thisLine += a;
            otherLine += b;
            continue;
        }
        differing << QString::number(i + 1);
        const QLatin1String mark("<span style=\"background-color:#ffd54f; color:#000000\"><u>");
        const QLatin1String markEnd("</u></span>");
        thisLine += mark + a + markEnd;
        otherLine += mark + b + markEnd;
    }
    // Each address a paragraph of its own: at any width both break after the same group and stay
    // one above the other.
    ui->comparisonLabel->setText(QStringLiteral("<p>%1</p><p>%2</p><p>%3</p><p>%4</p>")
                                     .arg(tr("Этот адрес:"), thisLine, tr("Известный адрес:").toHtmlEscaped(), otherLine));
    // Colour and underline reach no screen reader: it is told where the addresses differ.
    ui->comparisonLabel->setAccessibleName(tr("Сравнение адресов"));
    ui->comparisonLabel->setAccessibleDescription(
        tr("Этот адрес: %1. Известный адрес: %2. Отличаются знаки: %3.")
            .arg(recipient, other, differing.join(QStringLiteral(", "))));

    ui->confirmSendButton->setText(tr("Все равно отправить"));
    ui->cancelButton->setAccessibleDescription(ui->lookAlikeWarningLabel->text());
    // Return, the key pressed without reading, goes back to the form.
    setFocusProxy(ui->cancelButton);
}

QString SendReview::recipientInfo(const QString &address)
{
    const AddressBook::Acquaintance known = AddressBook::acquaintance(address);
    if (!known.known)
        return QString();
    if (!known.contactName.isEmpty())
        return tr("Контакт: %1").arg(known.contactName);
    if (known.timesPaid > 0)
        return tr("Вы уже платили на этот адрес: %n раз", nullptr, int(qMin<qint64>(known.timesPaid, INT_MAX)));
    return tr("Первый платеж на этот адрес");
}

QString SendReview::grouped(const QString &address)
{
    QString text;
    for (qsizetype i = 0; i < address.size(); i += 4) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += address.mid(i, 4);
    }
    return text;
}

void SendReview::on_confirmSendButton_pressed()
{
    if (std::exchange(answered, true))
        return;
    close();
    emit confirmed();
}

void SendReview::on_cancelButton_pressed()
{
    if (std::exchange(answered, true))
        return;
    close();
}
