#pragma once

#include "app/historymodel.h"
#include "app/mainwindow.h"

#include <QAbstractButton>
#include <QStandardItemModel>
#include <QColor>
#include <QPointer>
#include <QSemaphore>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>

class Message;
class SendReview;
class QPushButton;
class QTableView;
class SnapshotPreparer;

// The tests' view into the main window's state. Tests drive the window through its widgets; this
// only lets them see what the widgets cannot show (the wallet state held in memory).
struct MainWindowTestAccess
{
    static QString &walletAddress(MainWindow &w) { return w.walletAddress; }
    static QString &walletPrivateKey(MainWindow &w) { return w.walletPrivateKey; }
    static QString &walletPassword(MainWindow &w) { return w.walletPassword; }
    static QString &importMnemonic(MainWindow &w) { return w.importMnemonic; }
    static QString &importPrivateKey(MainWindow &w) { return w.importPrivateKey; }
    // The account's last accepted snapshot, to read or to put a fixture in place without a reply.
    static AccountSnapshot &snapshot(MainWindow &w) { return w.account.m_snapshot; }
    static Account &account(MainWindow &w) { return w.account; }
    // How many receivers hear each accepted snapshot: the window's own and those of open pages.
    static int accountFollowers(MainWindow &w) { return w.account.receivers(SIGNAL(accepted())); }
    static QByteArray &lastReplyBody(MainWindow &w) { return w.lastReplyBody; }
    static bool &snapshotRequestPending(MainWindow &w) { return w.snapshotRequestPending; }
    static bool &rateRequestPending(MainWindow &w) { return w.rateRequestPending; }
    static QSqlDatabase &database(MainWindow &w) { return w.database; }
    static QNetworkAccessManager *conversionManager(MainWindow &w) { return w.conversionManager.data(); }
    static QNetworkAccessManager *snapshotManager(MainWindow &w) { return w.snapshotManager.data(); }
    // The model built from the last accepted reply, beneath the filter txTableView shows; null
    // before the first.
    static QAbstractItemModel *historyModel(MainWindow &w) { return w.historyModel.get(); }

    // The wallet as set-up or unlocking leaves it, without going through those pages: address and
    // password in memory, the set-up page gone, the main page current with both action buttons on,
    // the refresh timers started.
    static void makeWalletReady(MainWindow &w, const QString &address, const QString &password);

    // What the two refresh ticks call, for sending one request without waiting for a tick.
    static void requestSnapshot(MainWindow &w, const QString &address) { w.requestSnapshot(address); }
    static void requestRate(MainWindow &w) { w.requestRate(); }

    // The reply handlers, for feeding a reply straight in (see Request::judge). The snapshot's
    // returns once what the reply brings is installed (or found to bring nothing): the handler
    // itself hands a changed reply to the window's worker and returns before that. A body fed in
    // without an HTTP status stands for a whole answer of 200, as the service gives it.
    static void handleSnapshotReply(MainWindow &w, const Request::Reply &reply, const QString &address);
    // Only the handler: the reply may still be in preparation when this returns.
    static void handOverSnapshotReply(MainWindow &w, const Request::Reply &reply, const QString &address)
    {
        w.handleSnapshotReply(asAnswer(reply), address);
    }
    static Request::Reply asAnswer(Request::Reply reply)
    {
        if (reply.httpStatus == 0 && !reply.body.isEmpty())
            reply.httpStatus = 200;
        return reply;
    }
    // Waits, by running the event loop, until every snapshot reply handed over is installed; false
    // when that takes longer than `timeoutMs`.
    static bool waitForSnapshotInstalled(MainWindow &w, int timeoutMs = 30000);
    // Snapshot replies handed to the worker and not yet installed.
    static int snapshotsInPreparation(MainWindow &w);
    // The window's snapshot worker; null until the first reply.
    static SnapshotPreparer *snapshotPreparer(MainWindow &w) { return w.snapshotPreparer.get(); }

    // Keeps the window's snapshot worker busy until the hold is destroyed, so that a reply handed
    // over meanwhile is certainly still in preparation. Destroy it before the window.
    struct WorkerHold
    {
        explicit WorkerHold(MainWindow &w);
        ~WorkerHold();
        WorkerHold(const WorkerHold &) = delete;
        WorkerHold &operator=(const WorkerHold &) = delete;
        void release();
        // Waits until the worker has got as far as this hold; false after ten seconds.
        bool waitUntilReached();

    private:
        std::shared_ptr<QSemaphore> m_gate;
        std::shared_ptr<QSemaphore> m_reached;
        bool m_released = false;
    };
    // What Ctrl+L, lockButton and the auto-lock call.
    static void lockWallet(MainWindow &w) { w.lockWallet(); }
    static bool locked(MainWindow &w) { return w.locked; }
    static void handleRateReply(MainWindow &w, const Request::Reply &reply)
    {
        w.handleRateReply(asAnswer(reply));
    }
};

namespace UiTest {

// An account that has accepted a snapshot of `tokens` and `nfts`, for a page made without a window.
// It lasts as long as the application, so a page made from it may live as long as it likes.
Account *heldAccount(const QList<TokenRecord> &tokens, const QList<NftRecord> &nfts = {});

// The pause before a repetition that every test runs with (set by the test main): short, so that
// repetitions cost no real time, yet long enough to tell a repetition after the pause from one at
// once.
constexpr int retryPauseMs = 100;
// How long a test listens to be sure that no repetition follows: a repetition would arrive one
// pause and one exchange after the answer before it.
constexpr int noRepetitionWaitMs = 3 * retryPauseMs;
// A pause measured between two arrivals: a coarse timer may fire up to 5 % early.
constexpr int shortestRetryGapMs = retryPauseMs * 95 / 100;

// The refresh interval, the request limits and the retry pause as every test starts with them. A
// test that changes one holds a TimingGuard, or its cleanup() calls restoreTimings(), so that a
// test that fails half-way leaves none of them changed for the next.
void restoreTimings();
struct TimingGuard
{
    TimingGuard() = default;
    ~TimingGuard() { restoreTimings(); }
    TimingGuard(const TimingGuard &) = delete;
    TimingGuard &operator=(const TimingGuard &) = delete;
};

// The style sheet every primary button once carried as its own: the reference the shared rule
// must still draw, pixel for pixel, on an enabled button.
QString primaryStyle();

// A button of the primary look: it carries the property the shared rule selects on, and no style
// sheet of its own, which would win over the rule.
bool isPrimary(const QPushButton *button);

// The colour of a button's face as it is drawn now, taken beside its edge and away from its text.
QColor buttonFace(QPushButton *button);

// A widget of the given class and object name below `parent`; the test fails without one.
template <typename T>
T *find(const QObject *parent, const QString &name)
{
    T *widget = parent->findChild<T *>(name);
    if (!widget)
        qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return widget;
}

// Presses and releases a button as a user does; pages act on pressed(). A radio button or check box
// is hit on its indicator: a layout stretches it wider than its text, and its middle may be empty.
void press(QAbstractButton *button);

// Types text into the widget one key at a time, as a user does; unlike QTest::keyClicks it takes
// any Unicode text, not Latin-1 only.
void type(QWidget *widget, const QString &text);

// A double click as the window system delivers it: press, release, double-click, release.
// QTest::mouseDClick alone sends only the double-click event, which an item view takes for a press.
void doubleClick(QWidget *widget, QPoint position);

// A double click on a row of a table in a shown window, where a user would make it.
void doubleClickRow(QTableView *view, int row);

// A page alone, as its opener makes it: deleted when it closes, and shown.
template <typename Page>
struct PageFixture
{
    explicit PageFixture(Page *made)
        : page(made)
    {
        page->setAttribute(Qt::WA_DeleteOnClose);
        page->show();
    }
    ~PageFixture() { delete page; }

    template <typename T>
    T *widget(const char *name) const { return find<T>(page.data(), QLatin1String(name)); }

    QPointer<Page> page;
};

// A password or unlock page that records, in order, what it reports: "accepted <password>" and
// "destroyed".
template <typename Page>
struct PasswordPageFixture : PageFixture<Page>
{
    PasswordPageFixture()
        : PageFixture<Page>(new Page)
    {
        QObject::connect(this->page, &Page::passwordAccepted,
                         [this](const QString &password) { events << "accepted " + password; });
        QObject::connect(this->page, &QObject::destroyed, [this] { events << "destroyed"; });
    }
    // The page goes before `events`, which its destruction still writes to.
    ~PasswordPageFixture() { delete this->page; }

    QStringList events;
};

// The page a stacked widget shows now, as the given class (null when it is another one).
template <typename T>
T *currentPage(const QStackedWidget *stack)
{
    return qobject_cast<T *>(stack->currentWidget());
}

// The text of a message dialog, and closing it with its own button.
QString text(const Message *message);
void close(Message *message);

// Runs `action`, which is expected to open one modal Message; the message is closed with its button
// as soon as it shows. Returns its text, or a null string when none appeared within five seconds.
QString closeModalMessage(const std::function<void()> &action);

// The review a send page shows before it sends, while it is on screen; null otherwise.
SendReview *sendReview(const QWidget *sendPage);
// Confirms the review the send page shows, with the mouse as a user does; the test fails without
// one. The review's keys are held at first; the mouse is not.
void confirmSend(const QWidget *sendPage);

// The wallet file of the test home, where the main window looks for it.
QString walletFile();

// Writes the wallet row into `file` through a connection of its own, as an earlier run left it.
void storeWallet(const QString &address, const QString &sealedKey, const QString &digest,
                 const QString &file = walletFile());

// Presses the button of a secret on a settings page (showPrivateButton, showMnemoicButton) and
// answers the password page it opens on the page's own stack with `password`.
void revealSecret(QWidget *settingsPage, const char *button, const QString &password);

// The main window's stack, for following the page-stack convention from a test.
QStackedWidget *mainStack(MainWindow &window);

// Waits for the unlock page on the main window's stack, types `password` and presses «Разблокировать»
// (whatever comes of it is the caller's to check).
void unlock(MainWindow &window, const QString &password);

// What the file at `path` holds; empty when it cannot be read.
QByteArray fileContents(const QString &path);

#ifdef Q_OS_UNIX
// The file's permission bits as the system keeps them (0600 for a private file); 0 when it is not
// there.
unsigned fileMode(const QString &path);
#endif


} // namespace UiTest
