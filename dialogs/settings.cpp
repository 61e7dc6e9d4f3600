#include "dialogs/settings.h"
#include "ui_settings.h"

#include "app/keyboardnavigation.h"
#include "app/loadingmovie.h"
#include "dialogs/contacts.h"
#include "service/plaintext.h"
#include "service/request.h"

#include <QGridLayout>
#include <QJsonValue>
#include <QMovie>
#include <QStackedWidget>

Settings::Settings(QWidget *parent)
    : QDialog(parent)
    , privateKey()
    , loadingMovie(newLoadingMovie(this))
    , ui(new Ui::Settings)
{
    ui->setupUi(this);

    // The form becomes page 0 of a stack of the page's own, where its messages cover it. Moving
    // the layout takes its widgets along, so the form stays as it was designed.
    auto *formPage = new QWidget;
    formPage->setObjectName(QStringLiteral("settingsPage"));
    formPage->setLayout(layout());
    auto *stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("stackedWidget"));
    stack->addWidget(formPage);
    auto *pageLayout = new QGridLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(stack, 0, 0);
    pages.setStack(stack);

    ui->mnemonicEdit->setReadOnly(true);
    ui->privateEdit->setReadOnly(true);
    KeyboardNavigation::tabLeaves(ui->mnemonicEdit);
    KeyboardNavigation::tabLeaves(ui->privateEdit);

    // Nothing secret is on screen until the user asks for it.
    ui->mnemonicEdit->hide();
    ui->mnemonicLabel->hide();
    ui->privateEdit->hide();
    ui->privateLabel->hide();
    ui->loadingLabel->hide();
}

Settings::~Settings()
{
    delete ui;
}

void Settings::setPrivateKey(const QString &key)
{
    privateKey = key;
}

void Settings::setWalletAddress(const QString &address)
{
    walletAddress = address;
}

void Settings::on_contactsButton_pressed()
{
    auto *contacts = new Contacts;
    contacts->setWalletAddress(walletAddress);
    pages.push(contacts, &pages, &PageStack::showMainPage);
}

void Settings::on_closeButton_pressed()
{
    close();
}

void Settings::on_showMnemoicButton_pressed()
{
    ui->loadingLabel->setMovie(loadingMovie);
    loadingMovie->start();
    ui->loadingLabel->show();

    requestMnemonic(privateKey);
}

void Settings::on_showPrivateButton_pressed()
{
    ui->privateEdit->show();
    ui->privateLabel->show();
    // Plain text: a key is shown as it is, never read as markup.
    ui->privateEdit->setPlainText(privateKey);
}

namespace {

// Twenty-four words of a word list, with room to spare for longer lists and longer words.
constexpr int longestPhrase = 1000;

} // namespace

void Settings::requestMnemonic(const QString &key)
{
    mnemonicManager = Request::send(
        Request::ServicePost, QStringLiteral("privtomnemonic"), {{QStringLiteral("priv_key"), key}},
        this, nullptr, [this, key](const Request::Reply &reply) {
            if (!reply.readable) {
                mnemonicRetry.repeat(this, [this, key] { requestMnemonic(key); });
                return;
            }
            const QJsonValue mnemonic = reply.document[QStringLiteral("mnemonic")];
            // A refusal, or an "ok" without a phrase, would come again however often it were asked.
            // So would a phrase that is no phrase: one longer than any, or with characters no word
            // has; it is written down as it is shown, so it is never shown cut or cleaned.
            if (!reply.success || !mnemonic.isString() || mnemonic.toString().isEmpty()
                || plainText(mnemonic.toString(), longestPhrase) != mnemonic.toString()) {
                mnemonicRefused();
                return;
            }
            ui->mnemonicEdit->show();
            ui->mnemonicLabel->show();
            // The service's text as it is: a reply must not bring markup onto the page.
            ui->mnemonicEdit->setPlainText(mnemonic.toString());
            ui->loadingLabel->hide();
            loadingMovie->stop();
        });
}

void Settings::mnemonicRefused()
{
    ui->loadingLabel->hide();
    loadingMovie->stop();
    pages.showMessage(tr("Сервис не смог показать мнемоническую фразу. Попробуйте еще раз позже."));
}
