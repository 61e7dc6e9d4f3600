// What a long run of refreshes costs the GUI thread, on the real path: the window shown offscreen,
// its own refresh timer, the HTTPS test service on loopback in a thread of its own. Changed replies
// of a busy account one refresh apart, then identical ones, then a few changed ones again with the
// stall probe off, for their CPU, each next to a bare parse of its body. Run it from a Release
// build; see docs/benchmarks.md.

#include "app/mainwindow.h"
#include "app/snapshotpreparer.h"
#include "benchreply.h"
#include "service/snapshotreading.h"
#include "store/walletdata.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const QString snapshotPath = QStringLiteral("/api/mvk/getaddressformobile");
const QString address = QStringLiteral("ZBenchAddress000000000000000000000");
const QString password = QStringLiteral("bench-password");
const QString privateKey = QStringLiteral("KbenchPrivateKey00000000000000000000000000000000000");

struct Options
{
    int transfers = 50000;
    int changed = 200;
    int identical = 50;
    int cpuChanged = 10;   // changed again, the probe off
    int intervalMs = 0;    // 0: the window's own five seconds
    // Coin transfers of a hash and a value only, the smallest a transfer is, so that the most the
    // wallet accepts fits in a reply the request builder takes.
    bool small = false;
};

Options parse(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i < argc; i += 2) {
        const QByteArray name = argv[i];
        if (name == "--small") {
            options.small = true;
            --i;
            continue;
        }
        if (i + 1 >= argc)
            qFatal("%s needs a value", name.constData());
        bool ok = false;
        const int value = QByteArray(argv[i + 1]).toInt(&ok);
        if (!ok || value < 0)
            qFatal("usage: bench_soak [--transfers N] [--changed N] [--identical N] [--cpu N] [--interval MS] "
                   "[--small]");
        if (name == "--transfers")
            options.transfers = value;
        else if (name == "--changed")
            options.changed = value;
        else if (name == "--identical")
            options.identical = value;
        else if (name == "--cpu")
            options.cpuChanged = value;
        else if (name == "--interval")
            options.intervalMs = value;
        else
            qFatal("unknown option %s", name.constData());
    }
    if (options.changed < 2 || options.transfers < 1)
        qFatal("at least two changed replies of at least one transfer");
    return options;
}

double cpuMs(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
}

double processCpuMs()
{
    return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

// The CPU time of each of the process's threads, in ms, summed by thread name: which part of a
// refresh is the GUI thread's, the worker's and Qt's HTTP thread's. Linux's scheduler counts it in
// nanoseconds per thread.
std::map<std::string, double> threadCpuMs()
{
    std::map<std::string, double> byName;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!comm.open(QIODevice::ReadOnly) || !schedstat.open(QIODevice::ReadOnly))
            continue;   // the thread ended meanwhile
        const std::string name = comm.readAll().trimmed().toStdString();
        byName[name] += schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return byName;
}

double rssMb()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// Bytes the allocator has handed out and not had back, where the C library can say.
double heapInUseMb()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return (info.uordblks + info.hblkhd) / (1024.0 * 1024);
#else
    return 0;
#endif
}

// The most the process has held resident, from the kernel's own count.
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// What is held now, once the allocator has given back to the system what it can: the figure to
// set against another such figure, without the pages a freed history left behind.
struct Held
{
    double rssMb = 0;
    double heapMb = 0;
};

Held heldNow()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return {rssMb(), heapInUseMb()};
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Parse
{
    double wallMs = 0;
    double cpuMs = 0;         // the parsing thread's, for the parse
    double threadCpuMs = 0;   // the parsing thread's, for everything, freeing the document too
};

// The bare parse of `body` in a thread just started, as a process that has done nothing else
// would.
Parse freshParse(const QByteArray &body)
{
    Parse parse;
    QThread *thread = QThread::create([&body, &parse] {
        const double cpuStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        {
            QElapsedTimer clock;
            clock.start();
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(body, &error);
            parse.wallMs = clock.nsecsElapsed() / 1e6;
            parse.cpuMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
            if (error.error != QJsonParseError::NoError || document.isEmpty())
                qFatal("the generated reply does not parse");
        }
        parse.threadCpuMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    });
    thread->start();
    thread->wait();
    delete thread;
    return parse;
}

// The median wall time of five.
double freshParseMs(const QByteArray &body)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back(freshParse(body).wallMs);
    return median(times);
}

// Reply n of the run: the same account with the balance n, so each differs from the one before.
struct Replies
{
    Replies(int transfers, bool small)
    {
        const QByteArray body = small ? smallTransfers(transfers) : BenchReply::generated(transfers, 1000001);
        const QByteArray marker = "\"balance\":1000001";
        const qsizetype at = body.indexOf(marker);
        if (at < 0)
            qFatal("the generated reply has no coin balance");
        prefix = body.left(at + marker.size() - 7);
        suffix = body.mid(at + marker.size());
    }
    QByteArray changed(int n) const { return prefix + QByteArray::number(1000000 + n) + suffix; }

    static QByteArray smallTransfers(int transfers)
    {
        QByteArray body = R"({"status":"ok","balances":{"balance":1000001},"transactions":{"txs":[)";
        body.reserve(body.size() + qsizetype(transfers) * 28 + 8);
        for (int i = 0; i < transfers; ++i) {
            if (i)
                body += ',';
            body += R"({"hash":")" + QByteArray::number(i, 36) + R"(","value":"1"})";
        }
        return body + "]}}";
    }

    QByteArray prefix;
    QByteArray suffix;
};

// The test service in a thread of its own, so that its TLS and sockets are neither the wallet's
// stalls nor its CPU. It answers request n with the reply the script gives for n.
class ServiceThread
{
public:
    explicit ServiceThread(std::function<QByteArray(int)> script)
        : m_script(std::move(script))
    {
        m_thread.setObjectName(QStringLiteral("service"));
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_anchor,
            [this] {
                pthread_getcpuclockid(pthread_self(), &m_cpuClock);
                m_service = new TestService;
                m_service->enqueue(snapshotPath, m_script(1));
                // The order book is asked too, at every rate tick; it gets the service's 404.
                QObject::connect(m_service, &TestService::requestReceived, m_service, [this] {
                    const bool snapshot = m_service->requests().constLast().path() == snapshotPath;
                    m_service->clearRequests();
                    if (!snapshot)
                        return;
                    const int received = ++m_received;
                    m_service->enqueue(snapshotPath, m_script(received + 1));
                });
            },
            Qt::BlockingQueuedConnection);
        m_service->writeSettings();
    }

    ~ServiceThread()
    {
        QMetaObject::invokeMethod(&m_anchor, [this] { delete m_service; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    int received() const { return m_received; }
    double cpuMs() const { return ::cpuMs(m_cpuClock); }

private:
    std::function<QByteArray(int)> m_script;
    QThread m_thread;
    QObject m_anchor;
    TestService *m_service = nullptr;
    clockid_t m_cpuClock{};
    std::atomic<int> m_received{0};
};

void storeWallet()
{
    UiTest::storeWallet(address, MainWindow::sealPrivateKey(privateKey, password),
                        MainWindow::passwordDigest(password));
}

struct Refresh
{
    double stallMs = 0;       // the longest the event loop did not run, tick to tick
    double handlerMs = -1;    // the reply's arrival to the handler's return, GUI thread
    double cpuMs = 0;         // every thread but the service's, tick to tick, less the bench's own
    double parseCpuMs = -1;   // a bare parse of the same body in a fresh thread, at the tick
    std::map<std::string, double> threadMs;   // the same, by thread name, the service's included
    bool installed = false;   // a new history model was shown
    double firstPaintMs = -1;   // the view's paint right after the new model was installed
    double repaintMs = -1;      // a plain repaint of the view, the model unchanged
    bool sent = false;
};

void printRow(const char *title, const std::vector<Refresh> &refreshes, int from, int to)
{
    std::printf("%s", title);
    double worst = 0;
    for (int i = from; i < to; ++i) {
        std::printf(" %.0f", refreshes[i].stallMs);
        worst = std::max(worst, refreshes[i].stallMs);
    }
    std::printf("  (worst %.1f ms)\n", worst);
}

// A note on every tenth transfer of the reply, written in one go, so the search has notes to read.
int storeNotes(const QByteArray &body)
{
    const SnapshotReading reading = readSnapshot(body, nullptr, address);
    int written = 0;
    WalletData::writeInTransaction([&](QSqlDatabase &db) {
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT OR REPLACE INTO NOTES (TX_HASH, KIND, NOTE) VALUES (?, ?, ?)"));
        for (qsizetype i = 0; i < reading.snapshot.txList.size(); i += 10) {
            const TxRecord &tx = reading.snapshot.txList.at(i);
            insert.addBindValue(tx.hash);
            insert.addBindValue(tx.symbol);
            insert.addBindValue(QStringLiteral("Invoice %1 for the shop, paid in full").arg(i));
            if (!insert.exec())
                return false;
            ++written;
        }
        return true;
    });
    return written;
}

// The longest the GUI thread was away from its event loop while `work` ran and the events it
// posted were handled, the view's paint included.
double stallMs(const std::function<void()> &work, QTableView *view)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QCoreApplication::sendPostedEvents();
    view->viewport()->repaint();
    return clock.nsecsElapsed() / 1e6;
}

// The longest gap between two runs of a zero-interval timer while a changed reply is handed over
// and installed.
double installStallMs(MainWindow &window, const QByteArray &body, QTableView *view)
{
    // Judged here, as the network layer would have it before the handler: not the wallet's stall.
    const Request::Reply reply = Request::judge(Request::ServicePost, body);
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    probe.start();
    MainWindowTestAccess::handOverSnapshotReply(window, reply, address);
    if (!MainWindowTestAccess::waitForSnapshotInstalled(window))
        qFatal("a reply was not installed");
    QCoreApplication::sendPostedEvents();
    view->viewport()->repaint();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return longest / 1e6;
}

// Typing into the search field and choosing kinds over the history the window shows, each
// keystroke's whole stall; then changed replies installed with no filter and with one.
void filterPhase(MainWindow &window, const Replies &replies, int firstReply)
{
    auto *view = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
    auto *search = UiTest::find<QLineEdit>(&window, QStringLiteral("historySearchEdit"));
    auto *kind = UiTest::find<QComboBox>(&window, QStringLiteral("historyKindCombo"));
    search->setFocus();
    const int all = view->model()->rowCount();

    std::vector<double> keys;
    QStringList shown;
    auto note = [&] {
        shown << QStringLiteral("\"%1\" %2 rows %3 ms")
                     .arg(search->text())
                     .arg(view->model()->rowCount())
                     .arg(keys.back(), 0, 'f', 1);
    };
    auto type = [&](const char *text) {
        for (const char *c = text; *c; ++c) {
            keys.push_back(stallMs([&] { QTest::keyClick(search, *c); }, view));
            note();
        }
    };
    auto press = [&](Qt::Key code, int times) {
        for (int i = 0; i < times; ++i) {
            keys.push_back(stallMs([&] { QTest::keyClick(search, code); }, view));
            note();
        }
    };
    // Narrowing from nearly every row to a few, widening back, a unit, a note's word, and Escape.
    type("7f3a");
    press(Qt::Key_Backspace, 4);
    type("tk1");
    press(Qt::Key_Escape, 1);
    type("shop");
    press(Qt::Key_Escape, 1);

    std::vector<double> kinds;
    for (int index : {1, 2, 3, 0})
        kinds.push_back(stallMs([&] { kind->setCurrentIndex(index); }, view));

    std::vector<double> plain, filtered;
    int reply = firstReply;
    for (int i = 0; i < 5; ++i)
        plain.push_back(installStallMs(window, replies.changed(reply++), view));
    search->setText(QStringLiteral("a"));
    kind->setCurrentIndex(1);
    const int kept = view->model()->rowCount();
    for (int i = 0; i < 5; ++i)
        filtered.push_back(installStallMs(window, replies.changed(reply++), view));
    if (view->model()->rowCount() != kept || search->text() != QLatin1String("a"))
        qFatal("a new snapshot lost the filter");

    std::printf("search over %d rows, the GUI thread per keystroke (paint included): median %.1f ms, "
                "worst %.1f ms (target ≤ 50 ms)\n  each: %s\n",
                all, median(keys), *std::max_element(keys.begin(), keys.end()),
                qPrintable(shown.join(QStringLiteral(", "))));
    std::printf("choice of kind, the same: median %.1f ms, worst %.1f ms\n", median(kinds),
                *std::max_element(kinds.begin(), kinds.end()));
    std::printf("a changed reply installed, longest GUI stall: %.1f ms (median of 5) with no filter, "
                "%.1f ms with \"a\" and MVK (%d rows shown)\n",
                median(plain), median(filtered), kept);
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnvironment environment;   // a temporary home: the window opens wallets.db there
    QApplication application(argc, argv);
    const Options options = parse(argc, argv);
    const Replies replies(options.transfers, options.small);
    const int last = options.changed;   // the reply the identical ones repeat
    const int identicalEnd = options.changed + options.identical;
    const int total = identicalEnd + options.cpuChanged;

    ServiceThread service([&](int n) {
        return replies.changed(n <= options.changed ? n : n <= identicalEnd ? last : n);
    });
    storeWallet();
    const int notes = storeNotes(replies.changed(1));
    const double startParse = freshParseMs(replies.changed(1));

    MainWindow window;
    MainWindowTestAccess::makeWalletReady(window, address, password);
    window.show();
    QTimer *snapshotTimer = window.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).value(0);
    if (!snapshotTimer)
        qFatal("no refresh timer");
    if (options.intervalMs > 0)
        snapshotTimer->setInterval(options.intervalMs);
    const auto *view = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));

    std::printf("%d transfers, %.1f MB a reply, a refresh every %d ms; %d changed, %d identical, "
                "%d changed for CPU\n",
                options.transfers, replies.changed(1).size() / 1e6, snapshotTimer->interval(),
                options.changed, options.identical, options.cpuChanged);
    std::fflush(stdout);

    std::vector<Refresh> refreshes;
    QElapsedTimer clock;
    clock.start();
    qint64 lastProbe = 0;
    qint64 longestGap = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastProbe);
        lastProbe = now;
    });

    double rssStart = 0, rssTenth = 0, rssChanged = 0, rssIdentical = 0;
    // Before the first reply, an account with nothing in it; after the identical replies, the
    // account of the last one, nothing else being built or freed.
    Held beforeAccount, withAccount;
    double periodCpu = 0, periodServiceCpu = 0;
    std::map<std::string, double> periodThreads;
    // What the bench itself spent at the tick that began the period, on the GUI thread and in the
    // thread of its bare parse.
    double periodBenchCpu = 0, periodParseCpu = 0;
    const QAbstractItemModel *periodModel = nullptr;
    bool firstPaintHooked = false;
    QEventLoop loop;

    // Connected after the window's own slot, so the tick's request is out when this runs.
    QObject::connect(snapshotTimer, &QTimer::timeout, &loop, [&] {
        const double handlerCpuStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double cpuNow = processCpuMs();
        const double serviceNow = service.cpuMs();
        const std::map<std::string, double> threadsNow = threadCpuMs();
        if (!refreshes.empty()) {
            Refresh &done = refreshes.back();
            done.stallMs = longestGap / 1e6;
            done.cpuMs = (cpuNow - periodCpu) - (serviceNow - periodServiceCpu) - periodBenchCpu
                         - periodParseCpu;
            for (const auto &[name, ms] : threadsNow)
                done.threadMs[name] = ms - periodThreads[name];
            done.threadMs["bench_soak"] -= periodBenchCpu;
            done.installed = MainWindowTestAccess::historyModel(window) != periodModel;
            const int n = int(refreshes.size());
            if (n == 1)
                rssStart = rssMb();
            if (n == 10)
                rssTenth = rssMb();
            if (n == options.changed)
                rssChanged = rssMb();
            if (n == identicalEnd) {
                rssIdentical = rssMb();
                withAccount = heldNow();
            }
            std::fprintf(stderr, "refresh %d: stall %.1f ms, handler %.1f ms, cpu %.1f ms, RSS %.0f MB, "
                                 "heap in use %.0f MB%s\n",
                         n, done.stallMs, done.handlerMs, done.cpuMs, rssMb(), heapInUseMb(),
                         done.installed ? "" : ", nothing installed");
            if (n == total) {
                loop.quit();
                return;
            }
        }
        if (refreshes.empty())
            beforeAccount = heldNow();
        refreshes.emplace_back();
        Refresh &current = refreshes.back();

        // The first paint after a model change, apart: forced at once from the install's signal,
        // so the view's own later paint is a plain one. Connected once the worker exists.
        if (SnapshotPreparer *preparer = MainWindowTestAccess::snapshotPreparer(window);
            preparer && !firstPaintHooked) {
            firstPaintHooked = true;
            QObject::connect(preparer, &SnapshotPreparer::settled, &loop, [&] {
                if (MainWindowTestAccess::historyModel(window) == periodModel || refreshes.empty())
                    return;
                QElapsedTimer paint;
                paint.start();
                view->viewport()->repaint();
                refreshes.back().firstPaintMs = paint.nsecsElapsed() / 1e6;
            });
        }
        // A paint the wallet would not do: only while the stall is measured, not in a refresh
        // whose CPU is counted.
        if (int(refreshes.size()) <= options.changed) {
            QElapsedTimer paint;
            paint.start();
            view->viewport()->repaint();
            current.repaintMs = paint.nsecsElapsed() / 1e6;
        }
        // In the phase whose CPU is counted, the same body parsed bare next to every refresh: the
        // machine's speed drifts within a run, so the ratio is taken against parses of the same
        // minutes. The parsing thread's CPU is not the wallet's.
        if (int(refreshes.size()) > identicalEnd) {
            const Parse parse = freshParse(replies.changed(int(refreshes.size())));
            current.parseCpuMs = parse.cpuMs;
            periodParseCpu = parse.threadCpuMs;
        } else {
            periodParseCpu = 0;
        }
        periodCpu = cpuNow;
        periodServiceCpu = serviceNow;
        periodThreads = threadsNow;
        periodModel = MainWindowTestAccess::historyModel(window);
        // The probe runs while the changed replies of the stall phase come in, and is off after:
        // a zero-interval timer keeps the GUI thread busy, which CPU figures must not count.
        if (int(refreshes.size()) <= options.changed) {
            if (!probe.isActive())
                probe.start();
        } else {
            probe.stop();
        }
        lastProbe = clock.nsecsElapsed();
        longestGap = 0;
        // What this handler spent so far is the bench's, not the wallet's; what follows is a
        // lookup and two connections.
        periodBenchCpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - handlerCpuStart;

        // The handler's own time: from the reply's last byte to the handler's return. A tick
        // while the last reply is pending sends nothing, and the window's pointer is then that of
        // a manager already gone: only a live child of the window is looked at.
        QNetworkAccessManager *manager = nullptr;
        for (QNetworkAccessManager *child : window.findChildren<QNetworkAccessManager *>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (child == MainWindowTestAccess::snapshotManager(window))
                manager = child;
        }
        auto *reply = manager ? manager->findChild<QNetworkReply *>() : nullptr;
        if (reply && !reply->url().path().endsWith(QLatin1String("getaddressformobile")))
            reply = nullptr;
        current.sent = reply != nullptr;
        if (!reply)
            return;
        auto arrived = std::make_shared<QElapsedTimer>();
        QObject::connect(reply, &QNetworkReply::readChannelFinished, reply, [arrived] { arrived->start(); });
        const int index = int(refreshes.size()) - 1;
        QObject::connect(manager, &QNetworkAccessManager::finished, manager, [arrived, index, &refreshes] {
            if (arrived->isValid())
                refreshes[index].handlerMs = arrived->nsecsElapsed() / 1e6;
        });
    });
    loop.exec();
    probe.stop();
    // The window's own refreshes would come between the keystrokes.
    snapshotTimer->stop();
    std::printf("%d notes\n", notes);
    filterPhase(window, replies, total + 1);

    const double endParse = freshParseMs(replies.changed(last));

    int notInstalled = 0;
    for (int i = 1; i < options.changed; ++i)   // the first may fall before the first tick's reply
        notInstalled += refreshes[i].installed ? 0 : 1;
    int installedIdentical = 0;
    std::vector<double> identicalHandler, identicalCpu, changedCpu;
    for (int i = options.changed; i < identicalEnd; ++i) {
        installedIdentical += refreshes[i].installed ? 1 : 0;
        identicalHandler.push_back(refreshes[i].handlerMs);
        identicalCpu.push_back(refreshes[i].cpuMs);
    }
    std::vector<double> besideParse;
    for (int i = identicalEnd; i < total; ++i) {
        changedCpu.push_back(refreshes[i].cpuMs);
        if (refreshes[i].parseCpuMs >= 0)
            besideParse.push_back(refreshes[i].parseCpuMs);
    }

    std::printf("bare parse in a fresh thread: %.1f ms at the start, %.1f ms at the end\n", startParse,
                endParse);
    const int shown = std::min(20, options.changed);
    std::printf("longest GUI stall per changed refresh, ms:\n");
    printRow("  first:", refreshes, 0, shown);
    printRow("  last: ", refreshes, options.changed - shown, options.changed);
    if (notInstalled)
        std::printf("  %d changed refreshes installed nothing (a tick while one was pending)\n", notInstalled);
    if (options.identical > 0)
        std::printf("identical: GUI thread %.3f ms a reply (%.4fx the bare parse), CPU %.1f ms a refresh "
                    "(medians); %d installed a model\n",
                    median(identicalHandler), median(identicalHandler) / endParse, median(identicalCpu),
                    installedIdentical);
    if (options.cpuChanged > 0) {
        const double parse = median(besideParse);
        std::printf("changed, probe off: CPU of all the wallet's threads %.1f ms a refresh, %.2fx the CPU of "
                    "a bare parse beside each (%.1f ms; medians of %zu)\n",
                    median(changedCpu), median(changedCpu) / parse, parse, changedCpu.size());
        // By thread; the test service's thread is not the wallet's.
        std::map<std::string, std::vector<double>> byThread;
        for (int i = identicalEnd; i < total; ++i) {
            for (const auto &[name, ms] : refreshes[i].threadMs)
                byThread[name].push_back(ms);
        }
        std::printf("  by thread (medians):");
        for (const auto &[name, times] : byThread) {
            if (median(times) >= 0.05 && name != "service")
                std::printf(" %s %.1f ms;", name.c_str(), median(times));
        }
        std::printf("\n");
    }
    // After the first refresh one history is alive; from the second on, the one being replaced
    // and its successor overlap while the worker builds, so the tenth is given too.
    std::printf("RSS: %.0f MB after the first refresh, %.0f MB after the tenth, %.0f MB after %d changed "
                "(%+.1f %% over the first, %+.1f %% over the tenth), %.0f MB after the identical ones\n",
                rssStart, rssTenth, rssChanged, options.changed, (rssChanged / rssStart - 1) * 100,
                (rssChanged / rssTenth - 1) * 100, rssIdentical);
    // The cost of holding the history: the account shown against none, per transfer.
    const double perTransferHeap = (withAccount.heapMb - beforeAccount.heapMb) * 1024 * 1024 / options.transfers;
    const double perTransferRss = (withAccount.rssMb - beforeAccount.rssMb) * 1024 * 1024 / options.transfers;
    std::printf("memory held for the account: %.0f MB resident against %.0f MB before it, heap %.0f MB "
                "against %.0f MB: %.0f bytes a transfer resident, %.0f on the heap; peak resident %.0f MB\n",
                withAccount.rssMb, beforeAccount.rssMb, withAccount.heapMb, beforeAccount.heapMb,
                perTransferRss, perTransferHeap, peakRssMb());
    std::vector<double> firstPaint, repaint;
    for (int i = 0; i < options.changed; ++i) {
        if (refreshes[i].firstPaintMs >= 0)
            firstPaint.push_back(refreshes[i].firstPaintMs);
        if (refreshes[i].repaintMs >= 0)
            repaint.push_back(refreshes[i].repaintMs);
    }
    if (!firstPaint.empty())
        std::printf("the view's first paint after a new model: median %.1f ms, worst %.1f ms; a plain repaint: "
                    "median %.1f ms\n",
                    median(firstPaint), *std::max_element(firstPaint.begin(), firstPaint.end()),
                    median(repaint));
    int skipped = 0;
    for (const Refresh &refresh : refreshes)
        skipped += refresh.sent ? 0 : 1;
    if (skipped)
        std::printf("%d ticks sent nothing: the reply before was still pending\n", skipped);
    return 0;
}
