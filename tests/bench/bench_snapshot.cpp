// How much a snapshot reply of a busy account costs the GUI thread, next to parsing its body alone.
// Run it from a Release build; see the Benchmark section of README.md.

#include "app/mainwindow.h"
#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QTableView>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int transferCount = 10000;
constexpr int yrc20Count = 15;
constexpr int yrc721Count = 5;
constexpr int runs = 21;

const QString address = QStringLiteral("ZBenchAddress000000000000000000000");
const QString password = QStringLiteral("bench-password");
const QString privateKey = QStringLiteral("KbenchPrivateKey00000000000000000000000000000000000");

QString hex64(std::mt19937 &random)
{
    static const char digits[] = "0123456789abcdef";
    QString text(64, QLatin1Char('0'));
    for (QChar &c : text)
        c = QLatin1Char(digits[random() % 16]);
    return text;
}

// An account of two years' activity: coin, yrc20 and yrc721 transfers mixed, in no particular time
// order, so the sort has work to do. `balance` tells two otherwise equal replies apart.
QByteArray generatedReply(double balance)
{
    std::mt19937 random(20240601);
    const qint32 start = 1672531200;   // 2023-01-01
    const qint32 span = 2 * 365 * 24 * 3600;

    QJsonArray yrc20;
    for (int i = 0; i < yrc20Count; ++i)
        yrc20.append(QJsonObject{{"contract", QStringLiteral("Zcontract20_%1").arg(i)},
                                 {"symbol", QStringLiteral("TK%1").arg(i)},
                                 {"balance", 1000.5 + i},
                                 {"description", QStringLiteral("Token number %1").arg(i)}});
    QJsonArray yrc721;
    for (int i = 0; i < yrc721Count; ++i)
        yrc721.append(QJsonObject{{"contract", QStringLiteral("Zcontract721_%1").arg(i)},
                                  {"symbol", QStringLiteral("ART%1").arg(i)},
                                  {"balance", 3 + i},
                                  {"description", QStringLiteral("Collection number %1").arg(i)}});

    QJsonArray txs;
    QJsonArray txsToken;
    for (int i = 0; i < transferCount; ++i) {
        const qint32 timestamp = start + qint32(random() % span);
        const qint64 amount = qint64(random() % 100000000000LL) * ((random() % 3) ? 1 : -1);
        switch (i % 4) {
        case 0:
        case 1:
            txs.append(QJsonObject{{"timestamp", timestamp},
                                   {"hash", hex64(random)},
                                   {"value", QString::number(amount)}});
            break;
        case 2: {
            const int token = int(random() % yrc20Count);
            txsToken.append(QJsonObject{{"timestamp", timestamp},
                                        {"hash", hex64(random)},
                                        {"value", QString::number(amount)},
                                        {"symbol", QStringLiteral("TK%1").arg(token)},
                                        {"type", "yrc20"},
                                        {"decimals", token % 2 ? 6 : 2}});
            break;
        }
        default: {
            const int collection = int(random() % yrc721Count);
            const int id = int(random() % 100000);
            txsToken.append(QJsonObject{
                {"timestamp", timestamp},
                {"hash", hex64(random)},
                {"value", QString::number(random() % 5 ? id : -id)},
                {"symbol", QStringLiteral("ART%1").arg(collection)},
                {"type", "yrc721"},
                {"contract", QStringLiteral("Zcontract721_%1").arg(collection)},
                {"uri", QStringLiteral("{'ipfs_url': 'Qm%1'}").arg(hex64(random).left(44))},
                {"name", QStringLiteral("Piece %1").arg(id)}});
            break;
        }
        }
    }

    const QJsonObject reply{
        {"status", "ok"},
        {"balances", QJsonObject{{"balance", balance}, {"tokens_yrc20", yrc20}, {"tokens_yrc721", yrc721}}},
        {"transactions", QJsonObject{{"txs", txs}, {"txs_token", txsToken}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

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

} // namespace

int main(int argc, char *argv[])
{
    TestEnvironment environment;   // a temporary home: the window opens wallets.db there
    QApplication application(argc, argv);

    const QByteArray first = generatedReply(1234.5);
    const QByteArray second = generatedReply(1234.25);

    storeWallet();
    MainWindow window;
    // The refresh timers it starts never fire: the event loop does not run here.
    MainWindowTestAccess::makeWalletReady(window, address, password);
    window.show();

    // As the request builder delivers a reply: parsed and judged, then handled.
    const auto feed = [&window](const QByteArray &body) {
        MainWindowTestAccess::handleSnapshotReply(
            window, Request::judge(Request::ServicePost, body), address);
    };
    const AccountSnapshot &snapshot = MainWindowTestAccess::snapshot(window);
    const auto *view = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));

    // The three measurements take turns, so a machine that gets busier meanwhile slows all alike.
    // Each round's accepted reply differs from the one before it, so it rebuilds everything; the
    // identical one repeats it.
    std::vector<double> parse, accepted, identical;
    for (int round = 0; round < runs; ++round) {
        const QByteArray &body = round % 2 ? second : first;
        parse.push_back(elapsedMs([&body] {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(body, &error);
            if (error.error != QJsonParseError::NoError || document.isEmpty())
                qFatal("the generated reply does not parse");
        }));

        const QAbstractItemModel *before = view->model();
        accepted.push_back(elapsedMs([&] { feed(body); }));
        const QAbstractItemModel *installed = view->model();
        if (installed == before || installed->rowCount() != transferCount
            || snapshot.txList.size() != transferCount
            || snapshot.tokenList.size() != yrc20Count + yrc721Count)
            qFatal("the handler did not take the reply");

        identical.push_back(elapsedMs([&] { feed(body); }));
        if (view->model() != installed)
            qFatal("an identical reply rebuilt the history");
    }
    const double parseMs = median(parse);
    const double acceptedMs = median(accepted);
    const double identicalMs = median(identical);

    std::printf("reply: %d transfers, %d tokens, %lld bytes\n", transferCount, yrc20Count + yrc721Count,
                static_cast<long long>(first.size()));
    std::printf("bare QJsonDocument::fromJson: %8.2f ms\n", parseMs);
    std::printf("accepted reply:               %8.2f ms  (%.2fx the bare parse)\n", acceptedMs,
                acceptedMs / parseMs);
    std::printf("identical reply:              %8.2f ms  (%.2fx the bare parse)\n", identicalMs,
                identicalMs / parseMs);
    std::printf("peak RSS:                     %8.1f MB\n", peakRssKb() / 1024.0);
    return 0;
}
