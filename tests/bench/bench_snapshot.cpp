// What a changed snapshot reply of a busy account costs, step by step, next to parsing its body
// alone: the reading (readSnapshot, the worker's part), building the history model from its rows,
// freeing each, the whole way through the window until the new model is installed, and an identical
// reply. All with the body in hand, in one thread, one after the other; bench_soak measures the
// real path. Run it from a Release build; see docs/benchmarks.md.

#include "app/historymodel.h"
#include "app/mainwindow.h"
#include "benchreply.h"
#include "service/snapshotreading.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardItemModel>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using BenchReply::yrc20Count;
using BenchReply::yrc721Count;
constexpr int runs = 21;

const QString address = QStringLiteral("ZBenchAddress000000000000000000000");
const QString password = QStringLiteral("bench-password");
const QString privateKey = QStringLiteral("KbenchPrivateKey00000000000000000000000000000000000");

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    double readingMs = 0;     // readSnapshot: parse, records, sort, row texts
    double modelMs = 0;       // newHistoryModel from the rows
    double freeModelMs = 0;     // the model freed
    double freeReadingMs = 0;   // the reading freed: records, rows and document
    double installedMs = 0;   // handed to the window until its worker's result is installed
    double identicalMs = 0;   // the same body to the window again
};

class Bench
{
public:
    explicit Bench(MainWindow &window)
        : m_window(window)
    {
    }

    // The steps take turns, so a machine that gets busier meanwhile slows all alike. Each round's
    // reply differs from the one before it, so the window takes it.
    Row measure(int transfers)
    {
        const QByteArray first = BenchReply::generated(transfers, 1234.5);
        const QByteArray second = BenchReply::generated(transfers, 1234.25);
        Row row;
        row.transfers = transfers;
        row.bytes = first.size();
        std::vector<double> parse, reading, model, freeModel, freeReading, installed, identical;
        for (int round = 0; round < runs; ++round) {
            const QByteArray &body = round % 2 ? second : first;
            parse.push_back(elapsedMs([&body] {
                QJsonParseError error;
                const QJsonDocument document = QJsonDocument::fromJson(body, &error);
                if (error.error != QJsonParseError::NoError || document.isEmpty())
                    qFatal("the generated reply does not parse");
            }));

            auto read = std::make_unique<SnapshotReading>();
            reading.push_back(elapsedMs([&] { *read = readSnapshot(body, nullptr, address); }));
            if (read->verdict != SnapshotReading::Changed || read->history.size() != transfers)
                qFatal("the reading did not take the reply");
            std::unique_ptr<HistoryModel> built;
            model.push_back(elapsedMs([&] { built = std::make_unique<HistoryModel>(read->history); }));
            freeModel.push_back(elapsedMs([&] { built.reset(); }));
            freeReading.push_back(elapsedMs([&] { read.reset(); }));

            const QAbstractItemModel *before = MainWindowTestAccess::historyModel(m_window);
            installed.push_back(elapsedMs([&] { feed(body); }));
            const QAbstractItemModel *now = MainWindowTestAccess::historyModel(m_window);
            if (now == before || now->rowCount() != transfers)
                qFatal("the window did not take the reply");
            // What the view posted for its next paint, and the worker's release of the old model.
            QCoreApplication::sendPostedEvents();

            identical.push_back(elapsedMs([&] { feed(body); }));
            if (MainWindowTestAccess::historyModel(m_window) != now)
                qFatal("an identical reply rebuilt the history");
        }
        row.parseMs = median(parse);
        row.readingMs = median(reading);
        row.modelMs = median(model);
        row.freeModelMs = median(freeModel);
        row.freeReadingMs = median(freeReading);
        row.installedMs = median(installed);
        row.identicalMs = median(identical);
        return row;
    }

private:
    // As the request builder delivers a body it has read; returns once it is installed.
    void feed(const QByteArray &body)
    {
        Request::Reply reply;
        reply.body = body;
        MainWindowTestAccess::handleSnapshotReply(m_window, reply, address);
    }

    MainWindow &m_window;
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

    UiTest::storeWallet(address, MainWindow::sealPrivateKey(privateKey, password),
                        MainWindow::passwordDigest(password));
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

    Bench bench(window);
    std::vector<Row> rows;
    for (const int transfers : sizes)
        rows.push_back(bench.measure(transfers));

    std::printf("medians of %d rounds; %d tokens in every reply\n\n", runs, yrc20Count + yrc721Count);
    std::printf("%9s %6s %10s %18s %18s %18s %18s %18s %20s\n", "transfers", "MB", "bare parse",
                "reading", "model", "freeing model", "freeing reading", "until installed", "identical");
    for (const Row &row : rows) {
        const auto ratio = [&row](double ms) { return ms / row.parseMs; };
        std::printf("%9d %6.1f %7.1f ms %7.1f ms (%4.2fx) %7.1f ms (%4.2fx) %7.1f ms (%4.2fx) "
                    "%7.1f ms (%4.2fx) %7.1f ms (%4.2fx) %8.3f ms (%6.4fx)\n",
                    row.transfers, row.bytes / 1e6, row.parseMs, row.readingMs, ratio(row.readingMs),
                    row.modelMs, ratio(row.modelMs), row.freeModelMs, ratio(row.freeModelMs),
                    row.freeReadingMs, ratio(row.freeReadingMs), row.installedMs,
                    ratio(row.installedMs), row.identicalMs, ratio(row.identicalMs));
    }
    std::printf("\npeak RSS %.1f MB\n", peakRssKb() / 1024.0);
    return 0;
}
