#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/amountmask.h"
#include "app/historymodel.h"
#include "app/keyboardnavigation.h"
#include "app/loadingmovie.h"
#include "app/message.h"
#include "app/pendingsends.h"
#include "app/snapshotpreparer.h"
#include "app/transaction.h"
#include "dialogs/firstrun.h"
#include "dialogs/password.h"
#include "dialogs/preferences.h"
#include "dialogs/settings.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/tokens.h"
#include "dialogs/unlockwallet.h"
#include "dialogs/walletform.h"
#include "service/servicesettings.h"
#include "service/walletrules.h"
#include "store/walletdata.h"
#include "store/walletdatabase.h"

#include <QApplication>
#include <QDir>
#include <QMovie>
#include <QPixmap>
#include <QStandardPaths>
#include <QtDebug>

#include <utility>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));

    loadingMovie = newLoadingMovie(this);

    ui = new Ui::MainWindow;
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);
    // Queued: the page that went may still be on the stack, and its opener's slot still to run.
    connect(&pages, &PageStack::mainPageShown, this, &MainWindow::mainPageShown, Qt::QueuedConnection);
    offlineMark.setBalanceLabel(ui->balanceLabel);

    ui->stackedWidget->widget(0)->hide();

    ui->loadingLabel->setMovie(loadingMovie);
    loadingMovie->start();

    ui->settingLabel->setPixmap(QPixmap(QStringLiteral(":/resources/images/settings.png")));

    connect(ui->settingLabel, &QExLabel::clicked, this, &MainWindow::openSettingsSlot);
    connect(ui->tokensLablel, &QExLabel::clicked, this, &MainWindow::openTokensSlot);

    ui->showSendButton->setEnabled(false);
    ui->showWalletButton->setEnabled(false);
    // A button presses itself on Return only inside a dialog; the main page is none, so without this
    // Return on «Получить» or «Отправить» would do nothing while Space presses them.
    ui->showSendButton->setAutoDefault(true);
    ui->showWalletButton->setAutoDefault(true);

    prepareHistoryTable();
    prepareHistorySearch();
    connect(ui->txTableView, &QAbstractItemView::doubleClicked, this, &MainWindow::txRecordClickSlot);
    KeyboardNavigation::openRowsWithKeys(ui->txTableView, [this] { txRecordClickSlot(); });
    prepareHistoryActions();
    prepareLocking();

    AmountMask::setHidden(ServiceSettings::load().hideAmounts);
    connect(AmountMask::instance(), &AmountMask::changed, this, &MainWindow::showAmounts);
    // Nothing is known of the account until its first snapshot is accepted, which is not a balance
    // of 0: «—» until then.
    showAccount();
    connect(&account, &Account::accepted, this, &MainWindow::showAccount);

    database.setDatabaseName(walletFilePath());

    ServiceSettings::writeTemplateIfMissing();
    ServiceSettings::keepPrivate();
    judgedService = ServiceSettings::load().walletApiBaseUrl;
    judgedProxy = ServiceSettings::load().proxy;
    connect(ServiceSettings::changes(), &ServiceSettingsChanges::saved, this, &MainWindow::settingsSavedSlot);

    // The file may be the only copy of a wallet: no set-up may write over it, so the run ends here.
    if (openWalletDatabase(database) == WalletFileState::Damaged) {
        showStartFailure(tr("Файл кошелька поврежден или не читается: %1. Файл не изменен. "
                            "Восстановите его из резервной копии или удалите, чтобы "
                            "создать новый кошелек.")
                             .arg(QDir::toNativeSeparators(database.databaseName())));
        return;
    }
    const QString address = readWalletAddress(database);
    if (!address.isEmpty()) {
        walletAddress = address;
        // Left by two first runs at once before that was guarded: the first row is the one every
        // start opens; the others are the user's to look at, and stay as they are.
        if (walletRowCount(database) > 1)
            pages.showMessage(tr("В файле кошелька %1 больше одного кошелька. Открывается первый из "
                                 "них; остальные не изменены.")
                                  .arg(QDir::toNativeSeparators(database.databaseName())),
                              this, &MainWindow::openUnlockPage);
        else
            openUnlockPage();
    } else if (const Request::SettingProblem problem = Request::settingProblem(Request::ServiceGet)) {
        // Nobody is to make a password for a wallet that the service cannot create.
        showStartSettingsProblem(problem);
    } else {
        openFirstRunPage();
    }
}

MainWindow::~MainWindow()
{
    // First: a reply still being prepared must find no window to install into, and a send page
    // that goes with the window must not call back a lock into it.
    snapshotPreparer.reset();
    disconnect(PendingSends::instance(), nullptr, this, nullptr);
    delete ui;
}

void MainWindow::showStartFailure(const QString &text)
{
    qWarning().noquote() << text;
    pages.showMessage(text, this, &MainWindow::closeStartFailureSlot);
}

void MainWindow::closeStartFailureSlot()
{
    // The window is the last one, so the event loop returns with status 0.
    close();
}

void MainWindow::showStartSettingsProblem(const Request::SettingProblem &problem)
{
    const QString text = SettingsNotice::text(problem);
    qWarning().noquote() << text;
    Message *message = pages.showMessage(text, this, &MainWindow::closeStartSettingsSlot);
    // A first start can be finished here, without finding the file.
    message->offerAction(tr("Параметры"));
    connect(message, &Message::actionChosen, this, [this] { preferencesAtStart = true; });
}

void MainWindow::closeStartSettingsSlot()
{
    if (!std::exchange(preferencesAtStart, false)) {
        closeStartFailureSlot();
        return;
    }
    pages.push(new Preferences, this, &MainWindow::closeStartPreferencesSlot, PageStack::KeepMainPage);
}

void MainWindow::closeStartPreferencesSlot()
{
    // Saved or not, the start goes on from what the file holds now.
    if (const Request::SettingProblem problem = Request::settingProblem(Request::ServiceGet))
        showStartSettingsProblem(problem);
    else
        openFirstRunPage();
}

void MainWindow::settingsSavedSlot()
{
    const ServiceSettings saved = ServiceSettings::load();
    if (saved.walletApiBaseUrl == judgedService && saved.proxy == judgedProxy)
        return;
    judgedService = saved.walletApiBaseUrl;
    judgedProxy = saved.proxy;
    offlineMark.serviceChanged();
}

void MainWindow::openUnlockPage()
{
    auto *unlockWalletPage = new UnlockWallet;
    connect(unlockWalletPage, &UnlockWallet::passwordAccepted, this,
            [this](const QString &password) { acceptedPassword = password; });
    pages.push(unlockWalletPage, this, &MainWindow::closePasswordUnblockSlot, PageStack::KeepMainPage);
}

void MainWindow::openPasswordPage()
{
    auto *passwordPage = new Password;
    connect(passwordPage, &Password::passwordAccepted, this,
            [this](const QString &password) { acceptedPassword = password; });
    pages.push(passwordPage, this, &MainWindow::closePasswordEditSlot, PageStack::KeepMainPage);
}

void MainWindow::openFirstRunPage()
{
    auto *firstRunPage = new FirstRun(nullptr, &importMnemonic, &importPrivateKey);
    pages.push(firstRunPage, this, &MainWindow::closeFirstRunSlot, PageStack::KeepMainPage);
}

void MainWindow::closeFirstRunSlot()
{
    if (!importMnemonic.isEmpty())
        requestMnemonicToPriv(importMnemonic);
    else if (!importPrivateKey.isEmpty())
        requestPrivToMnemonic(importPrivateKey);
    else
        openPasswordPage();
}

void MainWindow::closePasswordEditSlot()
{
    const QString password = std::exchange(acceptedPassword, QString());
    // Without a password there is nothing to seal the key with, and set-up has no other way on: the
    // window closes, and being the last one it ends the event loop with status 0, so the program
    // comes down through its own teardown.
    if (password.isEmpty()) {
        close();
        return;
    }

    walletPassword = password;
    if (!walletPrivateKey.isEmpty() && !walletAddress.isEmpty()) {
        storeImportedWallet();
        startRefreshTimers();
        return;
    }

    // A new wallet: it is stored when the service has made it.
    requestNewAddress();
    startRefreshTimers();
}

void MainWindow::closePasswordUnblockSlot()
{
    // Empty when the page was dismissed: the check then fails like any wrong password.
    const QString entered = std::exchange(acceptedPassword, QString());
    if (passwordMatches(entered)) {
        walletPassword = entered;
        walletOpen = true;
        ui->showSendButton->setEnabled(true);
        ui->showWalletButton->setEnabled(true);
        startRefreshTimers();
        walletUnlocked();
        reportWalletDataDamage();
        return;
    }

    pages.showMessage(tr("Пароль введен не верно!"), this, &MainWindow::errorPasswordEnteredSlot);
}

void MainWindow::reportWalletDataDamage()
{
    // Told once a run, when the wallet opens: contacts and notes are missing from then on, and the
    // user should know why before looking for them.
    if (WalletData::takeDamageReport())
        pages.showMessage(WalletData::damageText());
}

void MainWindow::errorPasswordEnteredSlot()
{
    openUnlockPage();
}

void MainWindow::on_showWalletButton_pressed()
{
    auto *walletFormPage = new WalletForm;
    walletFormPage->setAddress(walletAddress);
    pages.push(walletFormPage);
}

QString MainWindow::storedPrivateKey()
{
    // The plain key stays in memory only while set-up holds it: an import until it is stored, and a
    // wallet whose row could not be written, which has no other copy for this run. Otherwise each
    // page that needs the key gets a copy of its own, unsealed when it opens.
    if (!walletPrivateKey.isEmpty())
        return walletPrivateKey;
    return unsealPrivateKey(readSealedPrivateKey(database), walletPassword);
}

void MainWindow::openSettingsSlot(QObject * /*sender*/)
{
    // The gear shows the key: before the wallet is there, there is none to show.
    if (!walletOpen)
        return;
    const QPointer<MainWindow> window(this);
    auto *settingsPage = new Settings;
    // The key only once the password has been typed again on the page; the page keeps none of it.
    settingsPage->setPrivateKeySource([window] { return window ? window->storedPrivateKey() : QString(); });
    settingsPage->setPasswordCheck(
        [window](const QString &password) { return window && window->passwordMatches(password); });
    settingsPage->setPasswordChanger([window](const QString &current, const QString &next) {
        return window ? window->changePassword(current, next) : PasswordChange::Result::WriteFailed;
    });
    connect(settingsPage, &Settings::lockRequested, this, &MainWindow::lockWallet);
    settingsPage->setWalletAddress(walletAddress);
    pages.push(settingsPage);
}

void MainWindow::openTokensSlot(QObject * /*sender*/)
{
    // Before the wallet is there, the lists are nobody's and a send would go from no address.
    if (!walletOpen || tokensPage)
        return;
    // The page follows the account by itself. The key is unsealed only when a send page opens, and
    // is kept nowhere in between.
    auto *tokens = new Tokens(nullptr, &account);
    tokens->setPrivateKeySource([window = QPointer<MainWindow>(this)] {
        return window ? window->storedPrivateKey() : QString();
    });
    tokensPage = tokens;
    pages.push(tokens);
}

void MainWindow::on_showSendButton_pressed()
{
    openSendPage();
}

ShowSend *MainWindow::openSendPage()
{
    auto *showSendPage = new ShowSend;
    showSendPage->setAvailableBalance(account.snapshot().coinBalance);
    showSendPage->setPrivateKey(storedPrivateKey());
    showSendPage->setFromAddress(walletAddress);
    QStringList tokens;
    for (const TokenRecord &token : account.tokens()) {
        if (WalletRules::tokenKind(token.type) == WalletRules::TokenKind::Yrc20)
            tokens << token.contract;
    }
    showSendPage->setLinkTokens(tokens);
    connect(showSendPage, &SendPage::tokenLinkTaken, this, &MainWindow::openTokenLinkSlot);
    pages.push(showSendPage, this, &MainWindow::closeSendSlot);
    // One send page at a time: the button comes back when the page goes. Disabled only once the
    // page has the keyboard: a focused button that is disabled hands the keyboard on, and the main
    // page would get it back on the counter of tokens instead of here.
    ui->showSendButton->setEnabled(false);
    return showSendPage;
}

ShowSendToken *MainWindow::openTokenSendPage(const QString &contract)
{
    const TokenRecord *token = account.token(contract, WalletRules::yrc20Type);
    const double balance = token ? token->balance : 0;
    auto *page = new ShowSendToken(nullptr, false);
    page->setAvailableBalance(balance);
    page->setContract(contract);
    page->setFromAddress(walletAddress);
    page->setPrivateKey(storedPrivateKey());
    pages.push(page, this, &MainWindow::closeSendSlot);
    ui->showSendButton->setEnabled(false);
    return page;
}

void MainWindow::openTokenLinkSlot(const PaymentLink::Link &link)
{
    // The coin page goes, the token's page takes its place with the link in it.
    if (auto *coinPage = qobject_cast<QWidget *>(sender())) {
        sendPageReplaced = true;
        coinPage->close();
    }
    openTokenSendPage(link.token)->fillFromLink(link);
}

void MainWindow::closeSendSlot()
{
    // The page leaves the stack by itself as its destruction completes. A token page that took the
    // place of the coin page keeps the button off.
    if (std::exchange(sendPageReplaced, false))
        return;
    ui->showSendButton->setEnabled(true);
}

void MainWindow::activateFromOutside(const QString &link)
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (!link.isEmpty())
        openPaymentLink(link);
}

void MainWindow::openPaymentLink(const QString &text)
{
    waitingLink = text;
    mainPageShown();
}

void MainWindow::mainPageShown()
{
    // Locked, at first run, or under a page, the link waits: a send page would cover what the user
    // is doing, or send from a wallet that is not open. Until the first account has come the page
    // would know neither the balance nor the tokens a token link may name.
    QStackedWidget *stack = ui->stackedWidget;
    if (waitingLink.isEmpty() || !walletOpen || !account.isKnown() || stack->count() != 1
        || stack->currentIndex() != 0 || QApplication::activeModalWidget())
        return;
    openSendPage()->takeLink(std::exchange(waitingLink, QString()));
}
