#include "dialogs/showsendtoken.h"
#include "ui_showsendtoken.h"

#include "app/elidedlabel.h"
#include "service/payment.h"
#include "service/plaintext.h"
#include "service/walletrules.h"

namespace {

// The most of a token's name its heading shows; the rest is in the tooltip.
constexpr int maxTokenNameLength = 100;

// A refused send is asked again six times, at once.
constexpr SendPage::RetryRule tokenRetries{6, Retry::AtOnce};

} // namespace

ShowSendToken::ShowSendToken(QWidget *parent, bool nftMode, const QString &nftId)
    : SendPage(tokenRetries, parent)
    , nftMode(nftMode)
    , nftId(nftMode ? nftId : QString())
    , ui(new Ui::ShowSendToken)
{
    ui->setupUi(this);
    setForm(ui->stackedWidget, ui->addressEdit, ui->amountEdit, ui->sendButton, ui->cancelButton);
    setBusySign(ui->loadingLabel, ui->sendingLabel);
    ui->addressEdit->clear();
    ui->amountEdit->clear();
    ui->requestInfoLabel->hide();
    if (nftMode) {
        // An NFT goes whole: its id is the amount, and it is not the user's to change.
        ui->amountEdit->setReadOnly(true);
        ui->labelSum->setText(QStringLiteral("NFT ID:"));
        ui->amountEdit->setText(nftId);
        ui->maxAmountButton->hide();
    }
    setRecipientTools(ui->pickContactButton, ui->recipientInfoLabel, nftMode ? nullptr : ui->maxAmountButton);
}

ShowSendToken::~ShowSendToken()
{
    delete ui;
}

void ShowSendToken::setContract(const QString &contract)
{
    contractAddress = contract;
    // An NFT goes by its id, which no link carries.
    if (!nftMode)
        acceptLinks(ui->requestInfoLabel, contract);
}

void ShowSendToken::setTokenName(const QString &name)
{
    // The issuer's text: one line, plain, and elided within the heading's width.
    tokenName = oneLineText(name, maxTokenNameLength);
    ui->label->setTextFormat(Qt::PlainText);
    ElidedLabel::setText(ui->label, tr("Отправить %1").arg(tokenName));
}

void ShowSendToken::on_sendButton_pressed()
{
    if (takeLinkInAddress())
        return;
    const QString recipient = ui->addressEdit->text();
    const Payment::Amount amount = Payment::readAmount(ui->amountEdit->text(), WalletRules::tokenSendDecimals);

    // Unlike coins, the balance is checked last, after the address. In NFT mode the balance is the
    // id itself, so that check always passes.
    const QString failure = Payment::firstFailure({
        {!amount.readable, Payment::unreadableAmountText()},
        {amount.value <= 0, Payment::notPositiveText()},
        {amount.value < WalletRules::satoshi, Payment::belowSatoshiText()},
        {!amount.exact, Payment::unreadableAmountText()},
        {recipient.isEmpty(), Payment::emptyAddressText()},
        {!Payment::isAddress(recipient), Payment::wrongAddressText()},
        {amount.value > availableBalance(), tr("У вас недостаточно бланаса токенов!")},
    });
    validateAndSend(failure, recipient, amount.value);
}

void ShowSendToken::requestSendToken(const QString &recipient, double amount)
{
    post(QStringLiteral("sendtoken"),
         {{QStringLiteral("contract"), contractAddress},
          {QStringLiteral("from_address"), fromAddress()},
          {QStringLiteral("to_address"), recipient},
          {QStringLiteral("amount_or_id"), nftId.isEmpty() ? QString::number(amount, 'f', WalletRules::tokenSendDecimals)
                                                           : nftId + QStringLiteral(".000000")},
          {QStringLiteral("priv_key"), privateKey()}},
         recipient, amount);
}

void ShowSendToken::sendRequest(const QString &recipient, double amount)
{
    requestSendToken(recipient, amount);
}

QString ShowSendToken::reviewedAmount(double amount) const
{
    // An NFT's name holds its id already.
    if (nftMode)
        return tokenName;
    return QStringLiteral("%1 %2").arg(Payment::shownAmount(amount, WalletRules::tokenSendDecimals), tokenName);
}

QString ShowSendToken::wholeBalance() const
{
    return Payment::wholeBalanceText(availableBalance(), WalletRules::tokenSendDecimals);
}


QString ShowSendToken::failureText() const
{
    return Payment::tokenFailedText();
}
