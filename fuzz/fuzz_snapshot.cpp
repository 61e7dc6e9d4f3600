// A getaddressformobile reply of any shape, as the request builder hands it over, through the real
// snapshot handler and history rebuild of a main window made ready the way the tests make it.

#include "app/mainwindow.h"
#include "service/request.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QTableView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString address = QStringLiteral("ZfuzzWallet00000000000000000000000");
const QString password = QStringLiteral("fuzz-password");
const QString privateKey = QStringLiteral("KfuzzPrivateKey0000000000000000000000000000000000000");

// Made once and never torn down. libFuzzer leaves through exit(), and Qt's globals that the run
// made after the window (the empty model a view falls back on, among others) are gone by the time
// static objects go, so a window destroyed then would use freed memory. Only the temporary home is
// removed at exit; it needs nothing of the window's.
struct Harness
{
    int argc = 1;
    char programName[16] = "fuzz_snapshot";
    char *argv[2] = {programName, nullptr};
    QApplication application{argc, argv};
    MainWindow *window = nullptr;   // after the application, and once the wallet is stored
    QTableView *view = nullptr;
    QLabel *tokens = nullptr;
    QLabel *balance = nullptr;
};

Harness *harness = nullptr;

// A broken expectation is a finding like a sanitizer report: abort, so the fuzzer keeps the input.
void expect(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_snapshot: %s\n", what);
    std::abort();
}

void feed(const Request::Reply &reply)
{
    MainWindowTestAccess::handleSnapshotReply(*harness->window, reply, address);
}

// What the event loop would do next: deliver what the view posted, free what went with deleteLater.
// The refresh timers never fire, since no event loop runs.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A reply that differs from the input, fed before it: the handler skips a reply equal to the last
// one it took, and libFuzzer runs an input more than once (to confirm a leak, to minimise a crash),
// so without it the second run would hide all the work of the first.
const Request::Reply &resetBefore(const QJsonDocument &input)
{
    static const Request::Reply one
        = Request::judge(Request::ServicePost, R"({"status":"ok","balances":{"balance":1}})");
    static const Request::Reply two
        = Request::judge(Request::ServicePost, R"({"status":"ok","balances":{"balance":2}})");
    return input == one.document ? two : one;
}

void checkAccepted(const Request::Reply &reply)
{
    const AccountSnapshot &snapshot = MainWindowTestAccess::snapshot(*harness->window);
    const QAbstractItemModel *model = harness->view->model();
    expect(model && model->columnCount() == 3, "the history has not three columns");
    expect(model->rowCount() == snapshot.txList.size(), "history rows and transfers differ");
    expect(std::is_sorted(snapshot.txList.cbegin(), snapshot.txList.cend(),
                          [](const TxRecord &a, const TxRecord &b) { return a.timestamp > b.timestamp; }),
           "the transfers are not newest first");
    // As a view's delegate reads the cells when it paints: both roles at once through multiData,
    // and itemData as a drag or a copy does. The window stays hidden, since painting is Qt's work
    // and would cost more than ten times the handler's.
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < 3; ++column) {
            const QModelIndex cell = model->index(row, column);
            QModelRoleData roles[] = {QModelRoleData(Qt::DisplayRole),
                                      QModelRoleData(Qt::TextAlignmentRole)};
            model->multiData(cell, roles);
            expect(roles[1].data().toInt() == Qt::AlignCenter, "a cell is not centred");
            expect(model->itemData(cell).value(Qt::DisplayRole) == roles[0].data(),
                   "itemData and multiData show different texts");
        }
        expect(!model->index(row, 2).data().toString().isEmpty(), "an amount cell is empty");
    }
    expect(harness->tokens->text()
               == QString::number(snapshot.tokenList.size()) + QStringLiteral(" токен(ов)"),
           "the token count is not the number of tokens");
    expect(snapshot.lastReply == reply.document, "an accepted reply did not become the last one");

    // Counted straight from the document: every entry makes its record, whatever its members hold.
    const QJsonObject root = reply.document.object();
    const QJsonObject balances = root.value(QLatin1String("balances")).toObject();
    const QJsonObject transactions = root.value(QLatin1String("transactions")).toObject();
    const QJsonArray txsToken = transactions.value(QLatin1String("txs_token")).toArray();
    expect(snapshot.tokenList.size()
               == balances.value(QLatin1String("tokens_yrc20")).toArray().size()
                      + balances.value(QLatin1String("tokens_yrc721")).toArray().size(),
           "a token entry made no record, or two");
    expect(snapshot.txList.size()
               == transactions.value(QLatin1String("txs")).toArray().size() + txsToken.size(),
           "a transfer made no record, or two");
    const auto nfts = std::count_if(txsToken.begin(), txsToken.end(), [](const QJsonValue &entry) {
        return entry.toObject().value(QLatin1String("type")) == QJsonValue(QStringLiteral("yrc721"));
    });
    expect(snapshot.nftList.size() == nfts, "a yrc721 transfer made no NFT record, or another did");
    expect(harness->balance->text()
               == QString::number(snapshot.coinBalance, 'f', 8) + QStringLiteral(" MVK"),
           "the balance label is not the balance");
}

} // namespace

// The first input that measures a text makes fontconfig build its font set, which it holds where
// the leak checker cannot see it; Qt frees it with the platform integration, long after the input
// whose leak check reports it. That one library is not the wallet's leak to report.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Never a real display, whatever the calling shell has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static TestEnvironment environment;   // before the application: the window's home
    harness = new Harness;
    UiTest::storeWallet(address, MainWindow::sealPrivateKey(privateKey, password),
                        MainWindow::passwordDigest(password));
    harness->window = new MainWindow;
    MainWindowTestAccess::makeWalletReady(*harness->window, address, password);
    harness->view = UiTest::find<QTableView>(harness->window, QStringLiteral("txTableView"));
    harness->tokens = UiTest::find<QLabel>(harness->window, QStringLiteral("tokensLablel"));
    harness->balance = UiTest::find<QLabel>(harness->window, QStringLiteral("balanceLabel"));
    expect(harness->view && harness->tokens && harness->balance,
           "the main page lacks its history table or a label");
    settle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy: the window keeps the body of the reply it took, and libFuzzer reuses its buffer.
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const Request::Reply reply = Request::judge(Request::ServicePost, body);

    feed(resetBefore(reply.document));
    const QAbstractItemModel *before = harness->view->model();
    feed(reply);
    const QAbstractItemModel *after = harness->view->model();
    if (reply.success) {
        expect(after != before, "an accepted reply did not rebuild the history");
        checkAccepted(reply);
    } else {
        expect(after == before, "a failed reply rebuilt the history");
    }

    // The same reply again is the cheap path of an unchanged account: nothing may be rebuilt.
    feed(reply);
    expect(harness->view->model() == after, "the same reply again rebuilt the history");
    settle();
    return 0;
}
