/*
 * Gives tests the means to work the main window and its pages as a user would, and to reach state
 * that no widget shows. The small helpers find(), press() and type() are the base; unlock(),
 * revealSecret() and confirmSend() chain them into whole steps. The MainWindowTestAccess part sets
 * up a ready wallet and follows a snapshot reply from the window's handler through its worker to
 * installation. A QVERIFY that fails in a helper returns from that helper alone, so the calling
 * test runs on unless it checks for the failure itself.
 */
#include "support/uitest.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "dialogs/secretpassword.h"

#include "app/appearance.h"
#include "app/message.h"
#include "app/refresh.h"
#include "app/snapshotpreparer.h"
#include "dialogs/sendreview.h"
#include "dialogs/unlockwallet.h"
#include "service/request.h"
#include "service/servicesettings.h"
#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QLineEdit>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

namespace UiTest {

Account *heldAccount(const QList<TokenRecord> &tokens, const QList<NftRecord> &nfts)
{
    // The application object owns the account, so callers do not delete it; each call adds one
    // more that stays until the application goes.
    auto *account = new Account(qApp);
    AccountSnapshot snapshot;
    snapshot.tokenList = tokens;
    snapshot.nftList = nfts;
    account->accept(snapshot);
    return account;
}

QString primaryStyle()
{
    return QStringLiteral("height: 55px;\ntext-align: center;\ncolor: white;\nbackground-color: #4f5fc2;\n"
                          "border: none;");
}

bool isPrimary(const QPushButton *button)
{
    // A button on which the property was never set gives an invalid QVariant, which toBool() turns
    // into false.
    return button && button->property(Appearance::primaryButton).toBool() && button->styleSheet().isEmpty();
}

QColor buttonFace(QPushButton *button)
{
    // An invalid colour equals no drawn one, so a comparison with an expected face fails instead
    // of crashing.
    if (!button)
        return QColor();
    // Inside the focus outline, which is drawn over the edge, and well left of a centred text.
    return button->grab().toImage().pixelColor(6, 6);
}

void press(QAbstractButton *button)
{
    QVERIFY(button);
    // PM_CustomBase serves here as the mark for "no indicator": it stays for plain push buttons,
    // which are then clicked in the middle.
    QStyle::PixelMetric indicator = QStyle::PM_CustomBase;
    if (qobject_cast<QRadioButton *>(button))
        indicator = QStyle::PM_ExclusiveIndicatorWidth;
    else if (qobject_cast<QCheckBox *>(button))
        indicator = QStyle::PM_IndicatorWidth;
    if (indicator == QStyle::PM_CustomBase) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    // Just past the middle of an indicator drawn at the left edge: for one 16 pixels wide, x is 16
    // / 2 + 1 = 9, at half the button's height.
    const int x = button->style()->pixelMetric(indicator, nullptr, button) / 2 + 1;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(x, button->height() / 2));
}

void type(QWidget *widget, const QString &text)
{
    QVERIFY(widget);
    // With Qt::Key_unknown the event names no real key, so the widget has only the event's text to
    // go by.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

void doubleClick(QWidget *widget, QPoint position)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

void doubleClickRow(QTableView *view, int row)
{
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex index = view->model()->index(row, 0);
    // The row is where it is drawn only once the page's layout has settled.
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(index).center()));
    // visualRect() is in viewport coordinates and item views take their mouse events through the
    // viewport, so the click goes there and not to the view itself.
    doubleClick(view->viewport(), view->visualRect(index).center());
}

QString text(const Message *message)
{
    // A null message and one without a messageArea both give a null string.
    const auto *area = message ? message->findChild<QTextEdit *>(QStringLiteral("messageArea")) : nullptr;
    return area ? area->toPlainText() : QString();
}

void close(Message *message)
{
    press(find<QAbstractButton>(message, QStringLiteral("closeButton")));
}

// The action blocks in the message's own modal loop, so the closing has to come from inside that
// loop: a timer started beforehand looks for the message on each tick. The lambda's references
// stay valid because the timer is a local and goes when this function returns.
QString closeModalMessage(const std::function<void()> &action)
{
    QString seen;
    bool found = false;
    QTimer poll;
    int attempts = 0;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // 500 ticks of 10 ms make the five seconds. Ticks come only while an event loop runs, so
        // time the action spends before opening one is not counted.
        if (++attempts > 500) {
            poll.stop();
            return;
        }
        auto *message = qobject_cast<Message *>(QApplication::activeModalWidget());
        if (!message)
            return;
        // Stopping first limits the helper to one message: a second one opened by the same action
        // is not touched. The text is read before the close button is pressed, while the message
        // is sure to exist.
        poll.stop();
        found = true;
        seen = text(message);
        close(message);
    });
    poll.start();
    action();
    // The message may be deleted only once its modal loop has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return found ? seen : QString();
}

QString walletFile()
{
    return TestEnvironment::instance()->documents() + QStringLiteral("/wallets.db");
}

void storeWallet(const QString &address, const QString &sealedKey, const QString &digest,
                 const QString &file)
{
    const QString connection = QStringLiteral("storeWallet");
    {
        // The inner block ends the life of the query and the database handle before
        // removeDatabase() below, which requires that nothing still uses the connection.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(file);
        openWalletDatabase(database);
        // Row 1 as a run leaves it, whatever an earlier test left there.
        QSqlQuery query(database);
        query.prepare(QStringLiteral("INSERT OR REPLACE INTO WALLETS (ID, WALLET, ENC_PRIV_KEY, ENC_PASSWORD) "
                                     "VALUES (1, ?, ?, ?)"));
        query.addBindValue(address);
        query.addBindValue(sealedKey);
        query.addBindValue(digest);
        QVERIFY(query.exec());
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

SendReview *sendReview(const QWidget *sendPage)
{
    if (!sendPage)
        return nullptr;
    // The search covers all depths. isVisible() also needs every ancestor shown, so a review on a
    // hidden page counts as none.
    for (SendReview *review : sendPage->findChildren<SendReview *>()) {
        if (review->isVisible())
            return review;
    }
    return nullptr;
}

void confirmSend(const QWidget *sendPage)
{
    SendReview *review = sendReview(sendPage);
    QVERIFY2(review, "no review of the send is shown");
    press(find<QPushButton>(review, QStringLiteral("confirmSendButton")));
}

void restoreTimings()
{
    // The interval and the limits return to the program's own defaults, the pause to the shorter
    // one of the tests.
    Refresh::setIntervalMs(Refresh::defaultIntervalMs);
    Request::setLimits(Request::Limits());
    ServiceSettings::setRetryPauseMs(retryPauseMs);
}

QStackedWidget *mainStack(MainWindow &window)
{
    return find<QStackedWidget>(&window, QStringLiteral("stackedWidget"));
}

} // namespace UiTest

void MainWindowTestAccess::makeWalletReady(MainWindow &w, const QString &address, const QString &password)
{
    w.walletAddress = address;
    w.walletPassword = password;
    w.walletOpen = true;
    // The set-up page the window opened with goes as if it had been completed, without its close
    // handler, which would carry on with the set-up.
    QStackedWidget *stack = w.ui->stackedWidget;
    // Pages go from the top down until only index 0 is left: with three pages, index 2 and then 1.
    // removeWidget() does not delete a page, hence the explicit delete, and the disconnect must
    // precede it because deleting emits destroyed().
    while (stack->count() > 1) {
        QWidget *page = stack->widget(stack->count() - 1);
        QObject::disconnect(page, &QObject::destroyed, &w.pages, nullptr);
        stack->removeWidget(page);
        delete page;
    }
    w.pages.showMainPage();
    w.ui->showSendButton->setEnabled(true);
    w.ui->showWalletButton->setEnabled(true);
    w.startRefreshTimers();
}

void MainWindowTestAccess::handleSnapshotReply(MainWindow &w, const Request::Reply &reply,
                                               const QString &address)
{
    // Running out of time only logs a warning; a test that depends on the installation sees the
    // failure in its own checks.
    w.handleSnapshotReply(asAnswer(reply), address);
    if (!waitForSnapshotInstalled(w))
        qWarning("a snapshot reply was not installed in time");
}

int MainWindowTestAccess::snapshotsInPreparation(MainWindow &w)
{
    return w.snapshotPreparer ? w.snapshotPreparer->inPreparation() : 0;
}

bool MainWindowTestAccess::waitForSnapshotInstalled(MainWindow &w, int timeoutMs)
{
    // With nothing in preparation there may be no settled() to come, and the loop would then run
    // for the whole timeout.
    if (snapshotsInPreparation(w) == 0)
        return true;
    QEventLoop loop;
    QObject::connect(w.snapshotPreparer.get(), &SnapshotPreparer::settled, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The loop ends on the signal or on the timeout, so the count decides which result is
    // reported.
    return snapshotsInPreparation(w) == 0;
}

// Two semaphores, both starting at zero, tie the test to the worker: the worker releases m_reached
// on arriving and then blocks on m_gate. The task holds its own shared pointers, so the semaphores
// outlive this object if the worker is still using them.
MainWindowTestAccess::WorkerHold::WorkerHold(MainWindow &w)
    : m_gate(std::make_shared<QSemaphore>())
    , m_reached(std::make_shared<QSemaphore>())
{
    // Before the first reply the window has no preparer, so one is made here that installs into
    // the same window. The callback refers to the window, which must outlive it.
    if (!w.snapshotPreparer) {
        w.snapshotPreparer = std::make_unique<SnapshotPreparer>(
            [&w](PreparedSnapshot &prepared) { w.installSnapshot(prepared); });
    }
    // Blocks the worker, not this thread: the test goes on while the worker waits at the gate.
    w.snapshotPreparer->runOnWorker([gate = m_gate, reached = m_reached] {
        reached->release();
        gate->acquire();
    });
}

MainWindowTestAccess::WorkerHold::~WorkerHold()
{
    release();
}

void MainWindowTestAccess::WorkerHold::release()
{
    // The flag keeps the gate to a single permit, so an explicit release() followed by the
    // destructor is harmless.
    if (!m_released)
        m_gate->release();
    m_released = true;
}

bool MainWindowTestAccess::WorkerHold::waitUntilReached()
{
    // Blocks this thread without running its event loop. It also consumes the one permit the
    // worker gives, so a second call after a success waits the full ten seconds and returns false.
    return m_reached->tryAcquire(1, 10000);
}

void UiTest::revealSecret(QWidget *settingsPage, const char *button, const QString &password)
{
    press(find<QPushButton>(settingsPage, QLatin1String(button)));
    auto *stack = find<QStackedWidget>(settingsPage, QStringLiteral("stackedWidget"));
    QVERIFY(stack);
    QTRY_VERIFY(currentPage<SecretPassword>(stack));
    SecretPassword *ask = currentPage<SecretPassword>(stack);
    type(find<QLineEdit>(ask, QStringLiteral("secretPasswordEdit")), password);
    press(find<QPushButton>(ask, QStringLiteral("secretPasswordButton")));
    // Returns once the password page is no longer current; if it stays, as with a refused
    // password, the check fails.
    QTRY_VERIFY(!currentPage<SecretPassword>(stack));
}

namespace UiTest {

// Unlike revealSecret(), it does not wait for the page to go, so it suits a wrong password as
// well.
void unlock(MainWindow &window, const QString &password)
{
    QTRY_VERIFY(currentPage<UnlockWallet>(mainStack(window)));
    auto *page = currentPage<UnlockWallet>(mainStack(window));
    type(find<QLineEdit>(page, QStringLiteral("unlockEdit")), password);
    press(find<QPushButton>(page, QStringLiteral("unlockButton")));
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef Q_OS_UNIX
unsigned fileMode(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // The mask drops the file type and keeps the permission, set-id and sticky bits: a regular
    // file with st_mode 0100600 gives 0600.
    return status.st_mode & 07777;
}
#endif

} // namespace UiTest
