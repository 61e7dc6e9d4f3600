#include "dialogs/showtokenform.h"
#include "ui_showtokenform.h"

#include "app/amountmask.h"
#include "app/keyboardnavigation.h"
#include "app/elidedlabel.h"
#include "app/guiconstants.h"
#include "dialogs/showsendtoken.h"
#include "service/account.h"

#include <utility>

namespace {

constexpr int descriptionLines = 4;

} // namespace

ShowTokenForm::ShowTokenForm(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ShowTokenForm)
{
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);
    ui->contract->setFixedHeight(GuiConstants::valueAreaHeight);
    // Shown to be read and copied; a send always takes the contract handed over.
    ui->contract->setReadOnly(true);
    KeyboardNavigation::tabLeaves(ui->contract);
    KeyboardNavigation::pressOnReturn(ui->pageToken, ui->sendButton);
    // A screen reader says each value with its caption.
    ui->label_2->setBuddy(ui->tokenDesk);
    ui->label->setBuddy(ui->shortName);
    ui->label_4->setBuddy(ui->balance);

    // The description and symbol are whatever the token's issuer wrote: shown as they are, never
    // read as markup.
    ui->tokenDesk->setTextFormat(Qt::PlainText);
    // The page has room for a description of a few lines: cut only past them.
    ElidedLabel::setLines(ui->tokenDesk, descriptionLines);
    ui->shortName->setTextFormat(Qt::PlainText);
    ui->balance->setTextFormat(Qt::PlainText);
    connect(AmountMask::instance(), &AmountMask::changed, this, &ShowTokenForm::showDetails);
}

ShowTokenForm::~ShowTokenForm()
{
    delete ui;
}

void ShowTokenForm::setBalance(double balance)
{
    this->balance = balance;
    balanceText.clear();
}

void ShowTokenForm::setBalanceText(const QString &text)
{
    balanceText = text;
}

void ShowTokenForm::followAccount(const Account *account)
{
    connect(account, &Account::accepted, this, [this, account] {
        TokenRecord held;
        if (const TokenRecord *token = account->token(contract, QStringLiteral("yrc20")))
            held = *token;
        setBalance(held.balance);
        setBalanceText(shownBalance(held));
        showDetails();
    });
}

void ShowTokenForm::setDescription(const QString &description)
{
    this->description = description;
}

void ShowTokenForm::setSymbol(const QString &symbol)
{
    this->symbol = symbol;
}

void ShowTokenForm::setContract(const QString &contract)
{
    this->contract = contract;
}

void ShowTokenForm::setPrivateKeySource(PrivateKeySource source)
{
    privateKeySource = std::move(source);
}

void ShowTokenForm::setOwnerAddress(const QString &address)
{
    ownerAddress = address;
}

void ShowTokenForm::showDetails()
{
    // The issuer's texts may be of any length: each keeps to the page's width, whole on hover.
    ElidedLabel::setText(ui->tokenDesk, description);
    // As the token list shows it: the digits the service sent, «•••» while the figures are hidden.
    TokenRecord shown;
    shown.balance = balance;
    shown.balanceText = balanceText;
    ElidedLabel::setText(ui->balance, AmountMask::shown(shownBalance(shown)) + QLatin1Char(' ') + symbol);
    // Plain text for the same reason as the labels. Shown again only when it is another: each newer
    // snapshot comes here, and setting the same text anew would drop what the user has selected in
    // it to copy.
    if (ui->contract->toPlainText() != contract)
        ui->contract->setPlainText(contract);
    ElidedLabel::setText(ui->shortName, symbol);
}

void ShowTokenForm::on_closeButton_pressed()
{
    close();
}

void ShowTokenForm::on_sendButton_pressed()
{
    auto *send = new ShowSendToken(nullptr, false);
    send->setAvailableBalance(balance);
    send->setContract(contract);
    send->setTokenName(symbol);
    send->setFromAddress(ownerAddress);
    send->setPrivateKey(privateKeySource ? privateKeySource() : QString());
    pages.push(send);
}
