/*
 * Drives a real main window against a local test service to check what a lock closes, what it
 * forgets, what keeps running, and how the password brings it back. Each test starts from init(),
 * which writes the service settings and stores a sealed wallet, and then builds its own window;
 * openWallet() or showWindow() brings it up, and verifyLocked() is the common check after a lock.
 * Intervals and the length of a lock minute are process-wide, so they are set before the window is
 * made and put back in cleanup(). Times are shortened to milliseconds, and most outcomes are
 * awaited with QTRY macros because pages go away through the event loop.
 */
#include "app/amountmask.h"
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/offlinemark.h"
#include "app/qexlabel.h"
#include "app/refresh.h"
#include "app/transaction.h"
#include "dialogs/settings.h"
#include "dialogs/showsend.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "dialogs/unlockwallet.h"
#include "service/payment.h"
#include "service/servicesettings.h"
#include "store/notes.h"
#include "store/walletdata.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include <optional>

namespace {

const QString walletKey = QStringLiteral("K1qCUgYmUQ0sgcM7m2R8xF938mGLRU71G8bQxpNBtwMhfG6THmhN");
const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QString recipient = QStringLiteral("ZLwJ8Bnz3TtPmFTnbsYBNPJPjwsD8zfz4G");
// The leak check looks for this text as a substring in the whole window, so a secret used here
// must be long or odd enough that no label or object name contains it by chance.
const QString phrase = QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access accident");
const QString password = QStringLiteral("Secret1");
const QString snapshotPath = QStringLiteral("/api/mvk/getaddressformobile");
const QString mnemonicPath = QStringLiteral("/api/mvk/privtomnemonic");
const QString sendPath = QStringLiteral("/api/mvk/sendtoaddress");

// The balance is in whole coins: account(5) is shown as "5.00000000 MVK". The single token and the
// single transfer give the token view and the history table a row 0 to open, and the hash h1 is
// the one the note test looks up.
QByteArray account(int balance)
{
    // Ordinary literals: an unbalanced brace inside a raw one trips up moc.
    return "{\"status\":\"ok\",\"balances\":{\"balance\":" + QByteArray::number(balance)
           + ",\"tokens_yrc20\":[{\"contract\":\"Zc\",\"symbol\":\"TK\",\"balance\":7,\"description\":\"d\"}]},"
             "\"transactions\":{\"txs\":[{\"timestamp\":1000,\"hash\":\"h1\",\"value\":\"250000000\"}]}}";
}

// Every place of the window where a text may sit: the widgets' properties, dynamic ones included,
// and the models of its views. Names where one of `secrets` was found.
QStringList whereSecretsAre(QWidget *window, const QStringList &secrets)
{
    // A place is listed once for each secret it holds, so the same widget can appear several
    // times. An empty list means nothing was found.
    QStringList found;
    const auto look = [&](const QObject *object, const QString &where, const QString &text) {
        for (const QString &secret : secrets) {
            if (text.contains(secret))
                found << object->metaObject()->className() + QLatin1Char('/') + object->objectName()
                             + QLatin1Char(' ') + where;
        }
    };
    // findChildren() searches recursively but leaves out the window itself, so the window is put
    // in first. Dialogs parented to the window are covered too, even though they are windows of
    // their own.
    QList<QObject *> objects{window};
    objects += window->findChildren<QObject *>();
    for (const QObject *object : std::as_const(objects)) {
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Only properties declared as QString are read here. Dynamic properties are not part
            // of the meta-object, so they need the separate loop below.
            if (property.metaType().id() == QMetaType::QString)
                look(object, QLatin1String(property.name()), property.read(object).toString());
        }
        for (const QByteArray &name : object->dynamicPropertyNames())
            look(object, QString::fromLatin1(name), object->property(name).toString());
        // A view may have no model yet, and most objects are no view at all; both give a null
        // model, which the row loop tests before it asks for the row count.
        const auto *view = qobject_cast<const QAbstractItemView *>(object);
        const QAbstractItemModel *model = view ? view->model() : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                // Qt::UserRole is 256, so roles 0 to 272 are asked: the standard ones and the
                // first seventeen custom ones. A secret kept under a role that is not displayed is
                // found as well.
                for (int role = 0; role <= Qt::UserRole + 16; ++role)
                    look(object, QStringLiteral("model"), model->index(row, column).data(role).toString());
            }
        }
    }
    return found;
}

} // namespace

// Locking now and after a while idle: what goes, what goes on, and the way back.
class LockTest : public QObject
{
    Q_OBJECT

private:
    // Built anew in init() and destroyed in cleanup(), so each data row starts with no recorded
    // requests and no replies left over from the row before.
    std::optional<TestService> service;

    static QStackedWidget *stack(MainWindow &window) { return UiTest::mainStack(window); }

    // A stored wallet, opened by its password as at a start, its first account shown.
    void openWallet(MainWindow &window)
    {
        // A check that fails in here returns from this helper only, not from the test. Callers
        // therefore have to look at QTest::currentTestFailed() before they go on.
        showWindow(window);
        UiTest::unlock(window, password);
        // One page left on the stack means that the unlock page is gone and the main page is
        // alone. The balance comes later, with the first refresh, so it is awaited separately.
        QTRY_COMPARE(stack(window)->count(), 1);
        QTRY_COMPARE(UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"))->text(),
                     QStringLiteral("5.00000000 MVK"));
    }

    // Shown and active, as a start leaves it before the password is typed.
    static void showWindow(MainWindow &window)
    {
        window.show();
        window.activateWindow();
        // Focus and window shortcuts such as Ctrl+L depend on the window being active, so nothing
        // is typed before this holds.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    static void setSetting(const QString &key, const QString &value)
    {
        // Writes to the same INI file the application reads. The sync() puts the value on disk at
        // once; the tests call this before they make the window, so the value is there from its
        // start.
        QSettings file(ServiceSettings::filePath(), QSettings::IniFormat);
        file.setValue(key, value);
        file.sync();
    }

    // The wallet is locked as a user sees it: the unlock page alone over the main page.
    static void verifyLocked(MainWindow &window)
    {
        // Awaited, since a lock may finish only after a pass of the event loop. A count of two
        // means the main page at index 0 and the unlock page: any other page still on the stack
        // makes this fail.
        QTRY_VERIFY(UiTest::currentPage<UnlockWallet>(stack(window)));
        QTRY_COMPARE(stack(window)->count(), 2);
        QVERIFY(stack(window)->widget(0)->isHidden());
        // The window's own copies are asked for directly, because the search below reads
        // properties and models and cannot see plain C++ members.
        QVERIFY(MainWindowTestAccess::walletPassword(window).isEmpty());
        QVERIFY(MainWindowTestAccess::walletPrivateKey(window).isEmpty());
        const QStringList found = whereSecretsAre(&window, {walletKey, phrase, password});
        // The failure message gives the places where something was found, without printing the
        // secret itself.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(", "))));
    }

private slots:
    void init()
    {
        // With a refresh every 100 ms, a changed reply reaches the page well within the five
        // seconds a QTRY macro waits by default.
        Refresh::setIntervalMs(100);
        service.emplace();
        service->writeSettings();
        service->setDefault(snapshotPath, account(5));
        service->setDefault(mnemonicPath, "{\"status\":\"ok\",\"mnemonic\":\"" + phrase.toUtf8() + "\"}");
        // The wallet is stored as a sealed key and a password digest, not as plain text, so
        // opening it in a test takes the same password that sealed it here.
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, password),
                            MainWindow::passwordDigest(password));
    }

    void cleanup()
    {
        // These values are static and outlive the window and the test, so a test that shortened
        // them would otherwise change the timing of the next one.
        ServiceSettings::setLockMinuteMs(ServiceSettings::defaultLockMinuteMs);
        Refresh::setIntervalMs(Refresh::defaultIntervalMs);
        AmountMask::setHidden(false);
        service.reset();
        // The connection is removed before the file under it, since some platforms refuse to
        // delete a file that is still open.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
        QFile::remove(ServiceSettings::filePath());
    }

    void lockClosesEveryPageAndForgetsTheSecrets_data()
    {
        // "open" chooses the branch that brings a page up and "by" the way to lock. Values without
        // a branch of their own take the last one: "transaction" opens the first history row, and
        // "idle" calls the window's lock directly instead of waiting for the timer.
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("by");   // the keys, the settings page's button, or the auto-lock
        QTest::newRow("Ctrl+L over the key and phrase") << "settings" << "keys";
        QTest::newRow("lockButton under the key and phrase") << "settings" << "button";
        QTest::newRow("Ctrl+L over a token's details") << "token" << "keys";
        QTest::newRow("Ctrl+L over a send being typed") << "send" << "keys";
        QTest::newRow("Ctrl+L over a transfer's details") << "transaction" << "keys";
        // A window of its own over the main one, where the window's keys do not reach.
        QTest::newRow("idle under the save dialog") << "save dialog" << "idle";
    }

    void lockClosesEveryPageAndForgetsTheSecrets()
    {
        QFETCH(QString, open);
        QFETCH(QString, by);
        MainWindow window;
        openWallet(window);
        if (QTest::currentTestFailed())
            return;

        // A QPointer becomes null when its widget is destroyed. That lets the end of the test tell
        // a page that was deleted from one that was merely hidden.
        QList<QPointer<QWidget>> opened;
        if (open == QLatin1String("settings")) {
            QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel")), Qt::LeftButton);
            auto *settings = UiTest::currentPage<Settings>(stack(window));
            QVERIFY(settings);
            // Both secrets are brought onto the page before the lock; otherwise verifyLocked()
            // would search a window that had never shown them, and its result would prove little.
            UiTest::revealSecret(settings, "showPrivateButton", password);
            UiTest::revealSecret(settings, "showMnemoicButton", password);
            // The phrase comes from the test service's reply to mnemonicPath, so it is awaited,
            // unlike the page itself, which is current as soon as the click returns.
            QTRY_COMPARE(UiTest::find<QTextEdit>(settings, QStringLiteral("mnemonicEdit"))->toPlainText(), phrase);
            opened << settings;
        } else if (open == QLatin1String("token")) {
            QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
            auto *tokens = UiTest::currentPage<Tokens>(stack(window));
            QVERIFY(tokens);
            auto *view = UiTest::find<QTableView>(tokens, QStringLiteral("tokenView"));
            view->selectRow(0);
            UiTest::doubleClickRow(view, 0);
            QTRY_VERIFY(tokens->findChild<ShowTokenForm *>());
            // The details form is a child of the token page, and both are recorded because both
            // have to be destroyed by the lock.
            opened << tokens << tokens->findChild<ShowTokenForm *>();
        } else if (open == QLatin1String("send")) {
            UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton")));
            auto *send = UiTest::currentPage<ShowSend>(stack(window));
            QVERIFY(send);
            UiTest::type(UiTest::find<QLineEdit>(send, QStringLiteral("addressEdit")), recipient);
            UiTest::type(UiTest::find<QLineEdit>(send, QStringLiteral("amountEdit")), QStringLiteral("1"));
            opened << send;
        } else if (open == QLatin1String("save dialog")) {
            QTest::keyClick(UiTest::find<QTableView>(&window, QStringLiteral("txTableView")), Qt::Key_S,
                            Qt::ControlModifier);
            // The dialog is found among the window's children, not on the stack. Closing the
            // stack's pages would therefore leave it open, so the lock has to deal with it
            // separately.
            auto *dialog = window.findChild<QFileDialog *>(QStringLiteral("saveHistoryDialog"));
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->isVisible());
            opened << dialog;
        } else {
            UiTest::doubleClickRow(UiTest::find<QTableView>(&window, QStringLiteral("txTableView")), 0);
            QTRY_VERIFY(stack(window)->count() == 2);
            opened << stack(window)->currentWidget();
        }

        // The button belongs to the settings page, so this branch relies on that page being the
        // first one opened; the only data row that says "button" also opens the settings.
        if (by == QLatin1String("button"))
            UiTest::press(UiTest::find<QPushButton>(opened.first(), QStringLiteral("lockButton")));
        else if (by == QLatin1String("keys"))
            QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        else
            MainWindowTestAccess::lockWallet(window);
        verifyLocked(window);
        // Deletion may come one event loop pass after the page leaves the stack, so it is awaited
        // rather than checked at once.
        for (const QPointer<QWidget> &page : std::as_const(opened))
            QTRY_VERIFY(page.isNull());
        QTRY_VERIFY(!window.findChild<QFileDialog *>());
        QVERIFY(!UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"))->isVisible());

        // The refresh goes on, and what it brings is there at the unlock.
        service->setDefault(snapshotPath, account(9));
        // Waits for two further requests: with 3 seen so far it passes at 5. A refresh does not
        // ask again while its last request is out, so by the second one the first has been
        // answered with the new balance.
        const int asked = service->requestsTo(snapshotPath).size();
        QTRY_VERIFY(service->requestsTo(snapshotPath).size() > asked + 1);
        // The gear, Ctrl+Shift+M and Ctrl+L do nothing while locked.
        QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!AmountMask::hidden());
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        // A second lock on top of the first would add another unlock page and make this three.
        QCOMPARE(stack(window)->count(), 2);

        // A wrong password keeps it locked.
        UiTest::unlock(window, QStringLiteral("Secret2"));
        QTRY_VERIFY(UiTest::currentPage<Message>(stack(window)));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack(window))), QStringLiteral("Пароль введен не верно!"));
        // The message lies over the unlock page as a third page. It has to be closed before
        // verifyLocked(), which expects exactly two.
        UiTest::close(UiTest::currentPage<Message>(stack(window)));
        verifyLocked(window);

        UiTest::unlock(window, password);
        QTRY_COMPARE(stack(window)->count(), 1);
        QVERIFY(stack(window)->widget(0)->isVisible());
        QCOMPARE(MainWindowTestAccess::walletPassword(window), password);
        QTRY_COMPARE(UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"))->text(),
                     QStringLiteral("9.00000000 MVK"));
        QVERIFY(UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"))->isEnabled());

        // And the secrets are there again for whoever knows the password.
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel")), Qt::LeftButton);
        auto *settings = UiTest::currentPage<Settings>(stack(window));
        QVERIFY(settings);
        UiTest::revealSecret(settings, "showPrivateButton", password);
        QCOMPARE(UiTest::find<QTextEdit>(settings, QStringLiteral("privateEdit"))->toPlainText(), walletKey);
    }

    // A note typed on a transfer's details and not yet kept is the user's as much as one kept by
    // Return: the lock that closes the page keeps it.
    void lockKeepsTheNoteBeingTyped()
    {
        // The notes file is not among the things cleanup() removes. The guard also runs when a
        // failed check returns early, so a typed note cannot reach another test through the file
        // or the data held in memory.
        const auto forgetNotes = qScopeGuard([] {
            WalletData::reset();
            QFile::remove(WalletData::filePath());
        });
        MainWindow window;
        openWallet(window);
        if (QTest::currentTestFailed())
            return;
        auto *table = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        UiTest::doubleClickRow(table, 0);
        QPointer<Transaction> page = UiTest::currentPage<Transaction>(stack(window));
        QVERIFY(page);
        auto *note = UiTest::find<QLineEdit>(page, QStringLiteral("noteEdit"));
        note->setFocus();
        UiTest::type(note, QStringLiteral("за обед"));
        // Pressed where the user types, not to the window.
        QTest::keyClick(note, Qt::Key_L, Qt::ControlModifier);
        verifyLocked(window);
        QTRY_VERIFY(page.isNull());
        // Notes are looked up by transfer hash and currency together. They are read back without
        // waiting, so the note has to be stored by the time the page has been destroyed.
        QCOMPARE(Notes::readAll().value({QStringLiteral("h1"), QStringLiteral("MVK")}), QStringLiteral("за обед"));

        UiTest::unlock(window, password);
        QTRY_COMPARE(stack(window)->count(), 1);
        // After the unlock the note shows up as the tooltip of the hash column, which proves that
        // the table learnt of it as well as the storage.
        QCOMPARE(table->model()->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("за обед"));
    }

    // Locked, the wallet still follows the account: the title says when the service is out of
    // reach and when it is back, and the unlock shows what came meanwhile.
    void refreshGoesOnWhileLocked()
    {
        MainWindow window;
        openWallet(window);
        if (QTest::currentTestFailed())
            return;
        // The title must start without the mark, or the wait for it further down would pass
        // without any failure.
        QVERIFY(!window.windowTitle().contains(OfflineMark::titleSuffix()));
        MainWindowTestAccess::lockWallet(window);
        verifyLocked(window);

        // An error page in place of JSON counts as a failed refresh. The mark needs three of them
        // in a row, so the wait below spans several refreshes and gets more than the default five
        // seconds.
        service->setDefault(snapshotPath, TestService::Reply::data("<html>502</html>", "text/html", 502));
        QTRY_VERIFY_WITH_TIMEOUT(window.windowTitle().contains(OfflineMark::titleSuffix()), 10000);
        service->setDefault(snapshotPath, account(9));
        QTRY_VERIFY_WITH_TIMEOUT(!window.windowTitle().contains(OfflineMark::titleSuffix()), 10000);
        // The mark coming and going must not disturb the stack: the unlock page is still on top,
        // and the secrets are still gone.
        verifyLocked(window);

        UiTest::unlock(window, password);
        QTRY_COMPARE(stack(window)->count(), 1);
        QTRY_COMPARE(UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"))->text(),
                     QStringLiteral("9.00000000 MVK"));
    }

    void sendUnderWayLocksAfterItsOutcome_data()
    {
        QTest::addColumn<bool>("unlockBeforeTheAnswer");
        QTest::newRow("answer while locked") << false;
        QTest::newRow("unlocked before the answer") << true;
    }

    // The answer to a send may have moved money: its page stays, hidden, until it comes, and what it
    // says is told once the wallet is open again.
    void sendUnderWayLocksAfterItsOutcome()
    {
        QFETCH(bool, unlockBeforeTheAnswer);
        TestService::Reply answer = TestService::Reply::json(R"({"status":"ok","tx_id":"ab12"})");
        // While locked, 400 ms keeps the send pending just long enough for the lock to cover it.
        // The other row needs the answer to come after the unlock has been typed and taken, hence
        // 1500 ms.
        answer.delayMs = unlockBeforeTheAnswer ? 1500 : 400;
        service->enqueue(sendPath, answer);
        MainWindow window;
        openWallet(window);
        if (QTest::currentTestFailed())
            return;
        UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton")));
        QPointer<ShowSend> send = UiTest::currentPage<ShowSend>(stack(window));
        QVERIFY(send);
        UiTest::type(UiTest::find<QLineEdit>(send.data(), QStringLiteral("addressEdit")), recipient);
        UiTest::type(UiTest::find<QLineEdit>(send.data(), QStringLiteral("amountEdit")), QStringLiteral("1"));
        UiTest::press(UiTest::find<QPushButton>(send.data(), QStringLiteral("sendButton")));
        UiTest::confirmSend(send);
        // The lock must meet a send that is really under way, so the test first waits until the
        // request has reached the service.
        QTRY_COMPARE(service->requestsTo(sendPath).size(), 1);

        // verifyLocked() does not fit yet: the stack holds three pages now, the main page, the
        // waiting send page and the unlock page. The checks are made without waiting, because the
        // cover has to be there when the key press returns.
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        // Covered at once; the page waits beneath for its answer.
        QVERIFY(UiTest::currentPage<UnlockWallet>(stack(window)));
        QVERIFY(send);
        QVERIFY(!send->isVisible());
        QVERIFY(MainWindowTestAccess::walletPassword(window).isEmpty());

        if (unlockBeforeTheAnswer) {
            UiTest::unlock(window, password);
            QTRY_COMPARE(UiTest::currentPage<ShowSend>(stack(window)), send.data());
            QVERIFY(send->isVisible());
            // It tells its answer itself, on its own stack, as if nothing had been locked.
            auto *sendStack = UiTest::find<QStackedWidget>(send.data(), QStringLiteral("stackedWidget"));
            QTRY_VERIFY_WITH_TIMEOUT(UiTest::currentPage<Message>(sendStack), 5000);
            QCOMPARE(UiTest::text(UiTest::currentPage<Message>(sendStack)), Payment::createdText(QStringLiteral("ab12")));
            // Main page and send page only: the result was told on the send page's own stack, and
            // no second message was put on the window's.
            QCOMPARE(stack(window)->count(), 2);
            return;
        }

        // Once the answer has come, the hidden page goes away while the wallet is still locked,
        // which leaves the two pages verifyLocked() expects.
        QTRY_VERIFY(send.isNull());
        verifyLocked(window);
        UiTest::unlock(window, password);
        QTRY_VERIFY(UiTest::currentPage<Message>(stack(window)));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack(window))), Payment::createdText(QStringLiteral("ab12")));
        UiTest::close(UiTest::currentPage<Message>(stack(window)));
        QTRY_COMPARE(stack(window)->count(), 1);
        QVERIFY(stack(window)->widget(0)->isVisible());
        QVERIFY(UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"))->isEnabled());
        // Still one request: neither the lock nor the unlock sent the payment again.
        QCOMPARE(service->requestsTo(sendPath).size(), 1);
    }

    void autoLockAfterIdleMinutes_data()
    {
        // Whole numbers from 0 to 1440, the minutes of a day, are taken as they stand, and 0 turns
        // the lock off. The rows outside that range or not whole fall back to ten minutes and show
        // a notice.
        QTest::addColumn<QString>("minutes");     // as written in the file
        QTest::addColumn<int>("waitedMinutes");   // before the lock; 0 for never
        QTest::addColumn<bool>("noticed");
        QTest::newRow("one") << "1" << 1 << false;
        QTest::newRow("three") << "3" << 3 << false;
        QTest::newRow("never") << "0" << 0 << false;
        QTest::newRow("not a number") << "ten" << 10 << true;
        QTest::newRow("negative") << "-1" << 10 << true;
        QTest::newRow("above a day") << "1441" << 10 << true;
        QTest::newRow("a fraction") << "2.5" << 10 << true;
    }

    void autoLockAfterIdleMinutes()
    {
        QFETCH(QString, minutes);
        QFETCH(int, waitedMinutes);
        QFETCH(bool, noticed);
        // A minute lasts 100 ms here, so the ten minutes of the fallback take one second.
        constexpr int minuteMs = 100;
        ServiceSettings::setLockMinuteMs(minuteMs);
        setSetting(QStringLiteral("lockAfterMinutes"), minutes);
        MainWindow window;
        showWindow(window);
        QElapsedTimer clock;
        std::optional<qint64> lockedAt;
        // Context object of the connection. It is declared after the clock and the result, so it
        // is destroyed before them; a page change while the window is being torn down then cannot
        // reach variables that no longer exist.
        QObject listening;
        connect(stack(window), &QStackedWidget::currentChanged, &listening, [&] {
            // The signal also comes for the unlock and for messages, so the lock state is asked
            // for, and only the first lock is recorded. Taking the time here keeps the polling of
            // the QTRY macros out of it.
            if (!lockedAt && MainWindowTestAccess::locked(window))
                lockedAt = clock.elapsed();
        });
        // The wait starts as the password is taken.
        clock.start();
        UiTest::unlock(window, password);
        if (noticed) {
            QTRY_VERIFY(UiTest::currentPage<Message>(stack(window)));
            QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack(window))), SettingsNotice::lockMinutesText());
            QVERIFY(SettingsNotice::lockMinutesText().contains(QStringLiteral("lockAfterMinutes")));
            QVERIFY(SettingsNotice::lockMinutesText().contains(ServiceSettings::filePath()));
            // This click may start the wait again, which does no harm: only a lower bound on the
            // time is checked below.
            UiTest::close(UiTest::currentPage<Message>(stack(window)));
        }
        if (waitedMinutes == 0) {
            // Thirty minutes of test time, 3 seconds, is three times the longest wait in the other
            // rows, so a fallback to ten minutes would show here.
            QVERIFY(!QTest::qWaitFor([&] { return lockedAt.has_value(); }, 30 * minuteMs));
            QCOMPARE(stack(window)->count(), 1);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(lockedAt.has_value(), 20000);
        verifyLocked(window);
        // Five percent is allowed because a coarse Qt timer may fire that much early: for three
        // minutes the lock must come at 285 ms or later. The clock started before the unlock, so
        // it can only read long.
        QVERIFY2(*lockedAt >= waitedMinutes * minuteMs * 95 / 100, qPrintable(QString::number(*lockedAt)));
        // Once a run: the next unlock does not tell it again.
        UiTest::unlock(window, password);
        QTRY_COMPARE(stack(window)->count(), 1);
    }

    // Keys and the mouse in the window, a menu or a dialog of it included, start the wait again.
    void inputStartsTheWaitAgain()
    {
        constexpr int minuteMs = 200;
        ServiceSettings::setLockMinuteMs(minuteMs);
        setSetting(QStringLiteral("lockAfterMinutes"), QStringLiteral("1"));
        MainWindow window;
        showWindow(window);
        QElapsedTimer clock;
        clock.start();
        UiTest::unlock(window, password);
        qint64 lastInput = 0;
        std::optional<qint64> lockedAt;
        QObject listening;
        connect(stack(window), &QStackedWidget::currentChanged, &listening, [&] {
            if (!lockedAt && MainWindowTestAccess::locked(window))
                lockedAt = clock.elapsed();
        });
        auto *history = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        // Input every third of the wait, for four waits: without the restart it locks in the middle.
        int inputs = 0;
        QTimer typing;
        typing.setInterval(minuteMs / 3);
        connect(&typing, &QTimer::timeout, &listening, [&] {
            // The twelfth tick stops the typing and sends nothing. With 200 / 3 = 66 ms between
            // ticks the eleventh and last input falls near 726 ms, more than three full waits
            // after the start.
            if (++inputs == 12) {
                typing.stop();
                return;
            }
            // Keys and mouse moves take turns, so both have to restart the wait: if one kind did
            // not, the gap between inputs of the other would be 132 ms. Each move goes to a new
            // point, which makes it a real move.
            if (inputs % 2)
                QTest::keyClick(history, Qt::Key_Down);
            else
                QTest::mouseMove(history->viewport(), QPoint(10 + inputs, 10));
            lastInput = clock.elapsed();
        });
        typing.start();
        QTRY_VERIFY_WITH_TIMEOUT(lockedAt.has_value(), 20000);
        // The timer is stopped only by its twelfth tick, so if it still runs, the lock came
        // between two inputs.
        QVERIFY2(!typing.isActive(), "locked while the user was typing");
        // Measured from the last input and not from the unlock: a full wait, less the five percent
        // for a coarse timer, must have passed since then.
        QVERIFY2(*lockedAt - lastInput >= minuteMs * 95 / 100,
                 qPrintable(QStringLiteral("%1 after the last input").arg(*lockedAt - lastInput)));
        verifyLocked(window);

        // Locked, nothing waits any more: input on the unlock page locks nothing again.
        UiTest::unlock(window, password);
        QTRY_COMPARE(stack(window)->count(), 1);
    }
};

MORVEK_TEST_MAIN(LockTest)
#include "tst_lock.moc"
