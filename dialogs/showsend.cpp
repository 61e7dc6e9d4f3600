#include "dialogs/showsend.h"
#include "ui_showsend.h"

#include "app/message.h"
#include "app/waitprocessingevents.h"
#include "service/payment.h"

#include <QPointer>
#include <QtDebug>

namespace {

// Coin amounts travel with eight decimals: one satoshi is the smallest unit.
constexpr int coinDecimals = 8;
constexpr qint32 maxRetries = 5;

} // namespace

ShowSend::ShowSend(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ShowSend)
{
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);
    ui->addressEdit->clear();
    ui->amountEdit->clear();
    retryCount = 0;
}

ShowSend::~ShowSend()
{
    delete ui;
}

void ShowSend::setAvailableBalance(double balance)
{
    availableBalance = balance;
}

void ShowSend::setPrivateKey(const QString &key)
{
    privateKey = key;
}

void ShowSend::setFromAddress(const QString &address)
{
    fromAddress = address;
}

void ShowSend::on_cancelButton_pressed()
{
    close();
}

void ShowSend::closeMessageSlot()
{
    ui->sendButton->setEnabled(true);
    ui->cancelButton->setEnabled(true);
    ui->addressEdit->clear();
    ui->amountEdit->clear();
    close();
}

void ShowSend::on_sendButton_pressed()
{
    const QString recipient = ui->addressEdit->text();
    const Payment::Amount amount = Payment::readAmount(ui->amountEdit->text(), coinDecimals);

    // The amount before the address, and the balance before the sign: no fee is reserved, so the
    // whole balance may be sent.
    const QString failure = Payment::firstFailure({
        {!amount.readable, Payment::unreadableAmountText()},
        {amount.value > availableBalance, QStringLiteral("Недостаточно баланса!")},
        {amount.value <= 0, Payment::notPositiveText()},
        {amount.value < Payment::satoshi, Payment::belowSatoshiText()},
        {!amount.exact, Payment::unreadableAmountText()},
        {recipient.isEmpty(), Payment::emptyAddressText()},
        {!Payment::isAddress(recipient), Payment::wrongAddressText()},
    });
    if (!failure.isEmpty()) {
        // Covers the form until it is closed; the typed values stay for the user to correct.
        messagePage = pages.showMessage(failure);
        return;
    }

    requestSendToAddress(recipient, amount.value);
    ui->sendButton->setEnabled(false);
    ui->cancelButton->setEnabled(false);
}

void ShowSend::requestSendToAddress(const QString &recipient, double amount)
{
    sendManager = Request::send(
        Request::ServicePost, QStringLiteral("sendtoaddress"),
        {{QStringLiteral("from_address"), fromAddress},
         {QStringLiteral("to_address"), recipient},
         {QStringLiteral("amount"), QString::number(amount, 'f', coinDecimals)},
         {QStringLiteral("priv_key"), privateKey}},
        this, nullptr,
        [this, recipient, amount](const Request::Reply &reply) {
            handleSendReply(reply, recipient, amount);
        });
}

void ShowSend::handleSendReply(const Request::Reply &reply, const QString &recipient, double amount)
{
    qDebug() << retryCount;

    const Payment::Verdict verdict = Payment::judge(reply);
    switch (verdict.outcome) {
    case Payment::Outcome::Created:
        retryCount = 0;
        showResult(Payment::createdText(verdict.txId));
        return;
    case Payment::Outcome::Refused:
        if (retryCount < maxRetries) {
            // The wait runs the event loop, in which the window and this page with it can go.
            const QPointer<ShowSend> alive(this);
            waitProcessingEvents(1);
            if (!alive)
                return;
            requestSendToAddress(recipient, amount);
            ++retryCount;
            return;
        }
        retryCount = 0;
        showResult(Payment::failedText());
        return;
    case Payment::Outcome::Unknown:
        // Asking again could pay twice; the user has to look at the history first.
        retryCount = 0;
        showResult(Payment::unknownText());
        return;
    }
}

void ShowSend::showResult(const QString &text)
{
    messagePage = pages.showMessage(text, this, &ShowSend::closeMessageSlot);
}
