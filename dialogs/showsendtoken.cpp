#include "dialogs/showsendtoken.h"
#include "ui_showsendtoken.h"

#include "app/message.h"
#include "service/payment.h"

namespace {

// Token quantities and NFT ids travel with six decimals.
constexpr int tokenDecimals = 6;
constexpr qint32 maxRetries = 6;

} // namespace

ShowSendToken::ShowSendToken(QWidget *parent, bool nftMode, double nftId)
    : QDialog(parent)
    , ui(new Ui::ShowSendToken)
{
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);
    ui->addressEdit->clear();
    ui->amountEdit->clear();
    retryCount = 0;
    if (nftMode) {
        // An NFT goes whole: its id is the amount, and it is not the user's to change.
        ui->amountEdit->setReadOnly(true);
        ui->labelSum->setText(QStringLiteral("NFT ID:"));
        ui->amountEdit->setText(QString::number(nftId, 'f', 0));
    }
}

ShowSendToken::~ShowSendToken()
{
    delete ui;
}

void ShowSendToken::setAvailableBalance(double balance)
{
    availableBalance = balance;
}

void ShowSendToken::setContract(const QString &contract)
{
    contractAddress = contract;
}

void ShowSendToken::setFromAddress(const QString &address)
{
    fromAddress = address;
}

void ShowSendToken::setPrivateKey(const QString &key)
{
    privateKey = key;
}

void ShowSendToken::on_cancelButton_pressed()
{
    close();
}

void ShowSendToken::closeMessageSlot()
{
    ui->addressEdit->clear();
    ui->amountEdit->clear();
    ui->sendButton->setEnabled(true);
    ui->cancelButton->setEnabled(true);
    close();
}

void ShowSendToken::on_sendButton_pressed()
{
    const QString recipient = ui->addressEdit->text();
    const Payment::Amount amount = Payment::readAmount(ui->amountEdit->text(), tokenDecimals);

    // Unlike coins, the balance is checked last, after the address. In NFT mode the balance is the
    // id itself, so that check always passes.
    const QString failure = Payment::firstFailure({
        {!amount.readable, Payment::unreadableAmountText()},
        {amount.value <= 0, Payment::notPositiveText()},
        {amount.value < Payment::satoshi, Payment::belowSatoshiText()},
        {!amount.exact, Payment::unreadableAmountText()},
        {recipient.isEmpty(), Payment::emptyAddressText()},
        {!Payment::isAddress(recipient), Payment::wrongAddressText()},
        {amount.value > availableBalance, QStringLiteral("У вас недостаточно бланаса токенов!")},
    });
    if (!failure.isEmpty()) {
        // Covers the form until it is closed; the typed values stay for the user to correct.
        messagePage = pages.showMessage(failure);
        return;
    }

    ui->sendButton->setEnabled(false);
    ui->cancelButton->setEnabled(false);
    requestSendToken(recipient, amount.value);
}

void ShowSendToken::requestSendToken(const QString &recipient, double amount)
{
    Request::send(Request::ServicePost, QStringLiteral("sendtoken"),
                  {{QStringLiteral("contract"), contractAddress},
                   {QStringLiteral("from_address"), fromAddress},
                   {QStringLiteral("to_address"), recipient},
                   {QStringLiteral("amount_or_id"), QString::number(amount, 'f', tokenDecimals)},
                   {QStringLiteral("priv_key"), privateKey}},
                  this, nullptr, [this, recipient, amount](const Request::Reply &reply) {
                      handleSendReply(reply, recipient, amount);
                  });
}

void ShowSendToken::handleSendReply(const Request::Reply &reply, const QString &recipient, double amount)
{
    const Payment::Verdict verdict = Payment::judge(reply);
    switch (verdict.outcome) {
    case Payment::Outcome::Created:
        showResult(Payment::createdText(verdict.txId));
        retryCount = 0;
        return;
    case Payment::Outcome::Refused:
        // Asked again at once: the request builder never runs the handler inside send(), so this
        // does not recurse.
        if (retryCount < maxRetries) {
            ++retryCount;
            requestSendToken(recipient, amount);
            return;
        }
        showResult(Payment::failedText());
        retryCount = 0;
        return;
    case Payment::Outcome::Unknown:
        // Asking again could pay twice; the user has to look at the history first.
        showResult(Payment::unknownText());
        retryCount = 0;
        return;
    }
}

void ShowSendToken::showResult(const QString &text)
{
    messagePage = pages.showMessage(text, this, &ShowSendToken::closeMessageSlot);
}
