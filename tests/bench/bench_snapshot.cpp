// How much a snapshot reply of a busy account costs the GUI thread, next to parsing its body alone:
// with the body in hand, and as it arrives from the in-process HTTPS test service on loopback.
// Run it from a Release build; see the Benchmark section of README.md.

#include "app/mainwindow.h"
#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include "support/testservice.h"
#include "benchreply.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QTableView>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

using BenchReply::yrc20Count;
using BenchReply::yrc721Count;
constexpr int runs = 21;
constexpr int deadlineMs = 60 * 1000;   // for one reply over TLS, far more than it ever takes

const QString address = QStringLiteral("ZBenchAddress000000000000000000000");
const QString password = QStringLiteral("bench-password");
const QString privateKey = QStringLiteral("KbenchPrivateKey00000000000000000000000000000000000");

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = timer.nsecsElapsed() / 1e6;
    // What the view posts for its next paint is the event loop's work, not the handler's.
    QCoreApplication::sendPostedEvents();
    return ms;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void storeWallet()
{
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        database.setDatabaseName(TestEnvironment::instance()->documents() + QStringLiteral("/wallets.db"));
        openWalletDatabase(database);
        insertWallet(database, address, MainWindow::sealPrivateKey(privateKey, password),
                     MainWindow::passwordDigest(password));
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;   // kilobytes on Linux
}

// The medians of one reply size.
struct Row
{
    int transfers = 0;
    qsizetype bytes = 0;
    double parseMs = 0;
    double inHandMs = 0;      // judged and handled, as the builder does with a body it has read
    double identicalMs = 0;   // the same body in hand again
    double overTlsMs = 0;     // from the reply's arrival to the handler's return
    double settledMs = 0;     // the same and what Qt posted meanwhile: the view's layout and paint
};

class Bench
{
public:
    Bench(MainWindow &window, TestService &service)
        : m_window(window)
        , m_service(service)
        , m_snapshot(MainWindowTestAccess::snapshot(window))
        , m_view(UiTest::find<QTableView>(&window, QStringLiteral("txTableView")))
    {
    }

    // The measurements take turns, so a machine that gets busier meanwhile slows all alike. Each
    // round's accepted reply differs from the one before it, so it rebuilds everything; the
    // identical one repeats it; the one over TLS differs from both, and from the next round's.
    Row measure(int transfers)
    {
        const QByteArray first = BenchReply::generated(transfers, 1234.5);
        const QByteArray second = BenchReply::generated(transfers, 1234.25);
        const QByteArray third = BenchReply::generated(transfers, 1234.75);
        Row row;
        row.transfers = transfers;
        row.bytes = first.size();
        std::vector<double> parse, inHand, identical, overTls, settled;
        for (int round = 0; round < runs; ++round) {
            const QByteArray &body = round % 2 ? second : first;
            parse.push_back(elapsedMs([&body] {
                QJsonParseError error;
                const QJsonDocument document = QJsonDocument::fromJson(body, &error);
                if (error.error != QJsonParseError::NoError || document.isEmpty())
                    qFatal("the generated reply does not parse");
            }));

            const QAbstractItemModel *before = m_view->model();
            inHand.push_back(elapsedMs([&] { feed(body); }));
            const QAbstractItemModel *installed = m_view->model();
            verifyTaken(before, transfers);

            identical.push_back(elapsedMs([&] { feed(body); }));
            if (m_view->model() != installed)
                qFatal("an identical reply rebuilt the history");

            const auto [handled, idle] = fetched(third, transfers);
            overTls.push_back(handled);
            settled.push_back(idle);
        }
        row.parseMs = median(parse);
        row.inHandMs = median(inHand);
        row.identicalMs = median(identical);
        row.overTlsMs = median(overTls);
        row.settledMs = median(settled);
        return row;
    }

private:
    // As the request builder delivers a body it has read: judged, then handled.
    void feed(const QByteArray &body)
    {
        MainWindowTestAccess::handleSnapshotReply(
            m_window, Request::judge(Request::ServicePost, body), address);
    }

    void verifyTaken(const QAbstractItemModel *before, int transfers) const
    {
        const QAbstractItemModel *installed = m_view->model();
        if (installed == before || installed->rowCount() != transfers
            || m_snapshot.txList.size() != transfers
            || m_snapshot.tokenList.size() != yrc20Count + yrc721Count)
            qFatal("the handler did not take the reply");
    }

    // One refresh through the real request path. The clock starts at the reply's
    // readChannelFinished, which Qt emits when the last byte of the body has arrived and been
    // decrypted, immediately before finished; it stops in a slot on the manager's finished signal
    // connected after the builder's, which runs once the handler has installed the new model and
    // returned. What Qt posts meanwhile (the view's layout and paint, the released manager) runs
    // afterwards, as it does in the wallet; the second time includes it.
    std::pair<double, double> fetched(const QByteArray &body, int transfers)
    {
        m_service.enqueue(QStringLiteral("/api/mvk/getaddressformobile"), body);
        const QAbstractItemModel *before = m_view->model();
        MainWindowTestAccess::requestSnapshot(m_window, address);
        QNetworkAccessManager *manager = MainWindowTestAccess::snapshotManager(m_window);
        auto *reply = manager ? manager->findChild<QNetworkReply *>() : nullptr;
        if (!reply)
            qFatal("the snapshot request was not sent");

        QElapsedTimer clock;
        double ms = -1;
        QObject::connect(reply, &QNetworkReply::readChannelFinished, reply, [&] {
            if (m_view->model() != before)
                qFatal("the history was installed before the reply arrived");
            clock.start();
        });
        // The loop sleeps until the reply is handled or the deadline passes.
        QEventLoop loop;
        QObject::connect(manager, &QNetworkAccessManager::finished, manager, [&] {
            if (!clock.isValid())
                qFatal("the reply finished without its readChannelFinished");
            ms = clock.nsecsElapsed() / 1e6;
            loop.quit();
        });
        QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
        loop.exec();
        if (ms < 0)
            qFatal("no reply from the test service in time");
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double settledMs = clock.nsecsElapsed() / 1e6;
        verifyTaken(before, transfers);
        return {ms, settledMs};
    }

    MainWindow &m_window;
    TestService &m_service;
    const AccountSnapshot &m_snapshot;
    const QTableView *m_view;
};

// The window's five-second refreshes would send requests of their own between the measured ones.
void stopRefreshTimers(MainWindow &window)
{
    for (QTimer *timer : window.findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        timer->stop();
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnvironment environment;   // a temporary home: the window opens wallets.db there
    QApplication application(argc, argv);

    TestService service;
    service.writeSettings();
    storeWallet();
    MainWindow window;
    MainWindowTestAccess::makeWalletReady(window, address, password);
    stopRefreshTimers(window);
    window.show();

    // Sizes may be named on the command line, e.g. "bench_snapshot 10000" under a profiler.
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        bool ok = false;
        const int transfers = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || transfers < 1)
            qFatal("usage: bench_snapshot [TRANSFERS...]");
        sizes.push_back(transfers);
    }
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    Bench bench(window, service);
    std::vector<Row> rows;
    long peakAt10k = 0;
    for (const int transfers : sizes) {
        rows.push_back(bench.measure(transfers));
        if (transfers == 10000)
            peakAt10k = peakRssKb();
    }

    std::printf("medians of %d rounds; %d tokens in every reply\n\n", runs, yrc20Count + yrc721Count);
    std::printf("%9s %6s %10s %19s %19s %19s %19s %11s\n", "transfers", "MB", "bare parse",
                "in hand", "identical", "over TLS", "TLS, settled", "TLS per 1k");
    for (const Row &row : rows) {
        std::printf("%9d %6.1f %7.1f ms %8.1f ms (%4.2fx) %8.1f ms (%4.2fx) %8.1f ms (%4.2fx) "
                    "%8.1f ms (%4.2fx) %8.2f ms\n",
                    row.transfers, row.bytes / 1e6, row.parseMs, row.inHandMs,
                    row.inHandMs / row.parseMs, row.identicalMs, row.identicalMs / row.parseMs,
                    row.overTlsMs, row.overTlsMs / row.parseMs, row.settledMs,
                    row.settledMs / row.parseMs, row.overTlsMs * 1000 / row.transfers);
    }
    if (peakAt10k)
        std::printf("\npeak RSS: %.1f MB up to the 10k row, ", peakAt10k / 1024.0);
    std::printf("%.1f MB at the end\n", peakRssKb() / 1024.0);
    return 0;
}
