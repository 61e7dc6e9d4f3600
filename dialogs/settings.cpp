#include "dialogs/settings.h"
#include "ui_settings.h"

#include "app/amountmask.h"
#include "app/keyboardnavigation.h"
#include "app/loadingmovie.h"
#include "dialogs/changepassword.h"
#include "dialogs/contacts.h"
#include "dialogs/secretpassword.h"
#include "dialogs/preferences.h"
#include "service/conversion.h"
#include "service/plaintext.h"
#include "service/request.h"

#include <QGridLayout>
#include <QJsonValue>
#include <QMovie>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <utility>

Settings::Settings(QWidget *parent)
    : QDialog(parent)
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
    ui->hideSecretButton->hide();

    {
        const QSignalBlocker quiet(ui->hideAmountsBox);
        ui->hideAmountsBox->setChecked(AmountMask::hidden());
    }
    // Ctrl+Shift+M flips the mode while the page is open, too.
    connect(AmountMask::instance(), &AmountMask::changed, this, [this](bool hidden) {
        const QSignalBlocker quiet(ui->hideAmountsBox);
        ui->hideAmountsBox->setChecked(hidden);
    });
}

Settings::~Settings()
{
    // The secrets leave the widgets before the widgets go.
    hideSecrets();
    delete ui;
}

void Settings::setPrivateKeySource(PrivateKeySource source)
{
    privateKeySource = std::move(source);
}

void Settings::setPasswordCheck(PasswordCheck check)
{
    passwordCheck = std::move(check);
}

void Settings::setPasswordChanger(PasswordChanger changer)
{
    passwordChanger = std::move(changer);
}

void Settings::setWalletAddress(const QString &address)
{
    walletAddress = address;
}

void Settings::on_preferencesButton_pressed()
{
    auto *preferences = new Preferences;
    preferences->setWalletAddress(walletAddress);
    pages.push(preferences);
}

void Settings::on_closeButton_pressed()
{
    close();
}

void Settings::on_showMnemoicButton_pressed()
{
    askPassword(Secret::Mnemonic);
}

void Settings::on_showPrivateButton_pressed()
{
    askPassword(Secret::PrivateKey);
}

void Settings::on_hideSecretButton_pressed()
{
    hideSecrets();
    // The button that had the keyboard is gone; it goes back where the secrets are asked for.
    ui->showMnemoicButton->setFocus(Qt::OtherFocusReason);
}

void Settings::on_changePasswordButton_pressed()
{
    auto *page = new ChangePassword;
    page->setPasswordCheck(passwordCheck);
    page->setPasswordChanger(passwordChanger);
    pages.push(page);
}

void Settings::on_lockButton_pressed()
{
    emit lockRequested();
}

void Settings::on_hideAmountsBox_toggled(bool hide)
{
    AmountMask::choose(hide);
}

void Settings::askPassword(Secret secret)
{
    asked = secret;
    auto *page = new SecretPassword;
    connect(page, &SecretPassword::passwordAccepted, this, [this](const QString &password) {
        typedPassword = password;
        passwordTyped = true;
    });
    pages.push(page, this, &Settings::closeSecretPasswordSlot);
}

void Settings::closeSecretPasswordSlot()
{
    const QString password = std::exchange(typedPassword, QString());
    const Secret secret = std::exchange(asked, Secret::None);
    // Cancelled: nothing to check, nothing to tell.
    if (!std::exchange(passwordTyped, false))
        return;
    if (!passwordCheck || !passwordCheck(password)) {
        pages.showMessage(tr("Пароль введен не верно!"));
        return;
    }
    reveal(secret);
}

void Settings::reveal(Secret secret)
{
    const QString key = privateKeySource ? privateKeySource() : QString();
    ui->hideSecretButton->show();
    if (secret == Secret::PrivateKey) {
        ui->privateEdit->show();
        ui->privateLabel->show();
        // Plain text: a key is shown as it is, never read as markup.
        ui->privateEdit->setPlainText(key);
        return;
    }
    ui->loadingLabel->setMovie(loadingMovie);
    loadingMovie->start();
    ui->loadingLabel->show();
    requestMnemonic(key);
}

void Settings::hideSecrets()
{
    ++hiddenCount;
    ui->mnemonicEdit->clear();
    ui->privateEdit->clear();
    ui->mnemonicEdit->hide();
    ui->mnemonicLabel->hide();
    ui->privateEdit->hide();
    ui->privateLabel->hide();
    ui->loadingLabel->hide();
    loadingMovie->stop();
    ui->hideSecretButton->hide();
}

namespace {

// Twenty-four words of a word list, with room to spare for longer lists and longer words.
constexpr int longestPhrase = 1000;

} // namespace

void Settings::requestMnemonic(const QString &key)
{
    mnemonicManager = Request::send(
        Request::ServicePost, QStringLiteral("privtomnemonic"), {{QStringLiteral("priv_key"), key}},
        this, nullptr, [this, key, askedAt = hiddenCount](const Request::Reply &reply) {
            // Hidden meanwhile: the phrase is no longer wanted, nor asked again.
            if (askedAt != hiddenCount)
                return;
            Conversion::Outcome outcome = Conversion::judge(reply, {"mnemonic"});
            const QString mnemonic = reply.document[QStringLiteral("mnemonic")].toString();
            // A phrase that is no phrase, one longer than any or with characters no word has, would
            // come again as well; it is written down as it is shown, so it is never shown cut or
            // cleaned.
            if (outcome == Conversion::Outcome::Usable && plainText(mnemonic, longestPhrase) != mnemonic)
                outcome = Conversion::Outcome::Refused;
            switch (outcome) {
            case Conversion::Outcome::Repeat:
                mnemonicRetry.repeat(this, [this, key] { requestMnemonic(key); });
                return;
            case Conversion::Outcome::Refused:
                mnemonicRefused();
                return;
            case Conversion::Outcome::Usable:
                break;
            }
            ui->mnemonicEdit->show();
            ui->mnemonicLabel->show();
            // The service's text as it is: a reply must not bring markup onto the page.
            ui->mnemonicEdit->setPlainText(mnemonic);
            ui->loadingLabel->hide();
            loadingMovie->stop();
        });
}

void Settings::mnemonicRefused()
{
    if (ui->privateEdit->isHidden())
        ui->hideSecretButton->hide();
    ui->loadingLabel->hide();
    loadingMovie->stop();
    pages.showMessage(tr("Сервис не смог показать мнемоническую фразу. Попробуйте еще раз позже."));
}

void Settings::on_contactsButton_pressed()
{
    auto *contacts = new Contacts;
    contacts->setWalletAddress(walletAddress);
    pages.push(contacts);
}
