#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/amountmask.h"
#include "app/keyhold.h"
#include "app/pendingsends.h"
#include "dialogs/unlockwallet.h"
#include "service/servicesettings.h"
#include "store/walletdatabase.h"

#include <QKeySequence>
#include <QShortcut>

#include <utility>

void MainWindow::prepareLocking()
{
    // Shortcuts of the whole window: the user may want to lock, or to hide the figures, from
    // whatever page is open. Neither acts while the wallet is not open.
    auto *lock = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    lock->setObjectName(QStringLiteral("lockShortcut"));
    connect(lock, &QShortcut::activated, this, &MainWindow::lockWallet);
    auto *hide = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), this);
    hide->setObjectName(QStringLiteral("hideAmountsShortcut"));
    connect(hide, &QShortcut::activated, this, [this] {
        if (walletOpen)
            AmountMask::choose(!AmountMask::hidden());
    });

    connect(&autoLock, &AutoLock::idle, this, &MainWindow::lockWallet);
    connect(PendingSends::instance(), &PendingSends::outcome, this, [this](const QString &text) {
        if (locked)
            outcomesAfterUnlock.append(text);
    });
    connect(PendingSends::instance(), &PendingSends::noneLeft, this, [this] {
        if (locked)
            closeLockedPages();
    });
}

void MainWindow::lockWallet()
{
    if (!walletOpen)
        return;
    walletOpen = false;
    locked = true;
    incomingNotifier.setLocked(true);
    autoLock.stop();
    forgetSecrets();

    // Menus and the save dialog are windows of their own over this one: nothing would cover them.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->isWindow() && child->isVisible())
            child->close();
    }
    QStackedWidget *stack = ui->stackedWidget;
    pagesToClose.clear();
    for (int i = 1; i < stack->count(); ++i)
        pagesToClose.append(stack->widget(i));
    // At once, over whatever is open: a send that still waits for its answer goes on beneath.
    openUnlockPage();
    if (!PendingSends::instance()->any())
        closeLockedPages();
}

void MainWindow::forgetSecrets()
{
    // A wallet that lives only in memory would be lost with its key: it stays, sealed.
    if (!walletPrivateKey.isEmpty() && readPasswordDigest(database) != passwordDigest(walletPassword)) {
        unstoredSealedKey = sealPrivateKey(walletPrivateKey, walletPassword);
        unstoredDigest = passwordDigest(walletPassword);
    }
    walletPrivateKey.clear();
    walletPassword.clear();
    importMnemonic.clear();
    importPrivateKey.clear();
}

void MainWindow::closeLockedPages()
{
    for (const QPointer<QWidget> &page : std::exchange(pagesToClose, {})) {
        if (page)
            page->close();
    }
}

void MainWindow::walletUnlocked()
{
    if (!unstoredSealedKey.isEmpty())
        walletPrivateKey = unsealPrivateKey(std::exchange(unstoredSealedKey, QString()), walletPassword);
    unstoredDigest.clear();
    const bool wasLocked = std::exchange(locked, false);
    incomingNotifier.setLocked(false);
    // Unlocked before the send beneath had its answer: its page is there again and tells it itself.
    pagesToClose.clear();
    startAutoLock();
    if (!wasLocked)
        return;
    // Held against the Enter that unlocked, as every send's answer is held: it is to be read.
    for (const QString &text : std::exchange(outcomesAfterUnlock, {}))
        KeyHold::hold(pages.showMessage(text));
}

void MainWindow::startAutoLock()
{
    const ServiceSettings settings = ServiceSettings::load();
    if (!settings.lockAfterMinutesValid)
        settingsNotice.showLockMinutesProblem();
    autoLock.start(settings.lockAfterMinutes);
}

QString MainWindow::walletDigest()
{
    if (!unstoredDigest.isEmpty())
        return unstoredDigest;
    const QString stored = readPasswordDigest(database);
    // Open and never stored: only the password in memory knows it.
    if (stored.isEmpty() && !walletPrivateKey.isEmpty() && !walletPassword.isEmpty())
        return passwordDigest(walletPassword);
    return stored;
}

bool MainWindow::passwordMatches(const QString &password)
{
    const QString digest = walletDigest();
    return !digest.isEmpty() && passwordDigest(password) == digest;
}

PasswordChange::Result MainWindow::changePassword(const QString &current, const QString &next)
{
    if (!passwordMatches(current))
        return PasswordChange::Result::WrongPassword;
    // No row to write: the wallet of this run simply takes the new password.
    if (!walletPrivateKey.isEmpty() && readPasswordDigest(database).isEmpty()) {
        walletPassword = next;
        return PasswordChange::Result::Changed;
    }
    const PasswordChange::Result result = PasswordChange::change(database, current, next);
    if (result == PasswordChange::Result::Changed)
        walletPassword = next;
    return result;
}
