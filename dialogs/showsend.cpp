/*
 * Ties the coin form to the flow of SendPage. The constructor hands the form's widgets to the
 * base; a press on the send button turns the typed fields into a recipient, an amount and the
 * first failure text, and passes all three to validateAndSend. The overrides supply what is
 * particular to coins: the request, the reviewed amount and the whole balance.
 */
#include "dialogs/showsend.h"
#include "ui_showsend.h"

#include "service/payment.h"
#include "service/walletrules.h"

namespace {

// A refused send is asked again five times, each after the pause.
constexpr SendPage::RetryRule coinRetries{5, Retry::AfterPause};

} // namespace

ShowSend::ShowSend(QWidget *parent)
    : SendPage(coinRetries, parent)
    , ui(new Ui::ShowSend)
{
    // Must come first: the ui pointers handed on below are set here.
    ui->setupUi(this);
    setForm(ui->stackedWidget, ui->addressEdit, ui->amountEdit, ui->sendButton, ui->cancelButton);
    setBusySign(ui->loadingLabel, ui->sendingLabel);
    setRecipientTools(ui->pickContactButton, ui->recipientInfoLabel, ui->maxAmountButton);
    ui->addressEdit->clear();
    ui->amountEdit->clear();
    acceptLinks(ui->requestInfoLabel, QString());
}

ShowSend::~ShowSend()
{
    delete ui;
}

void ShowSend::on_sendButton_pressed()
{
    // True ends the press before either field is read.
    if (takeLinkInAddress())
        return;
    const QString recipient = ui->addressEdit->text();
    const Payment::Amount amount = Payment::readAmount(ui->amountEdit->text(), WalletRules::coinDecimals);

    // The amount before the address, and the balance before the sign: no fee is reserved, so the
    // whole balance may be sent.
    const QString failure = Payment::firstFailure({
        {!amount.readable, Payment::unreadableAmountText()},
        {amount.value > availableBalance(), tr("Недостаточно баланса!")},
        {amount.value <= 0, Payment::notPositiveText()},
        {amount.value < WalletRules::satoshi, Payment::belowSatoshiText()},
        {!amount.exact, Payment::unreadableAmountText()},
        {recipient.isEmpty(), Payment::emptyAddressText()},
        {!Payment::isAddress(recipient), Payment::wrongAddressText()},
    });
    // With a balance of 5, an amount of 7 and no address, the failure is the balance text, since
    // that check stands before the empty address.
    validateAndSend(failure, recipient, amount.value);
}

void ShowSend::requestSendToAddress(const QString &recipient, double amount)
{
    // Format 'f' keeps small amounts out of exponent form: 0.00001 would otherwise become 1e-05.
    post(QStringLiteral("sendtoaddress"),
         {{QStringLiteral("from_address"), fromAddress()},
          {QStringLiteral("to_address"), recipient},
          {QStringLiteral("amount"), QString::number(amount, 'f', WalletRules::coinDecimals)},
          {QStringLiteral("priv_key"), privateKey()}},
         recipient, amount);
}

void ShowSend::sendRequest(const QString &recipient, double amount)
{
    requestSendToAddress(recipient, amount);
}

QString ShowSend::reviewedAmount(double amount) const
{
    return tr("%1 MVK").arg(Payment::shownAmount(amount, WalletRules::coinDecimals));
}

// Nothing is subtracted, in step with the send check, which refuses only amounts above the
// balance.
QString ShowSend::wholeBalance() const
{
    return Payment::wholeBalanceText(availableBalance(), WalletRules::coinDecimals);
}

