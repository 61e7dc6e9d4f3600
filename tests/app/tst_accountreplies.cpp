#include "app/elidedlabel.h"
#include "app/mainwindow.h"
#include "app/qexlabel.h"
#include "app/refresh.h"
#include "app/transaction.h"
#include "dialogs/nftshowform.h"
#include "dialogs/shownftform.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "service/plaintext.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include <sys/resource.h>

Q_DECLARE_METATYPE(TestService::Reply)

namespace {

const QString snapshotPath = QStringLiteral("/api/mvk/getaddressformobile");
const QString orderBookPath = QStringLiteral("/orderbook");
using Fixtures::walletAddress;
const QByteArray gold = "Zc0ntractDGLDxxxxxxxxxxxxxxxxxxxxx";
const QByteArray pixels = "Zc0ntractP1XExxxxxxxxxxxxxxxxxxxxx";

// An account with a coin balance, one token, and the given transfers of coins and NFTs.
QByteArray account(const QByteArray &balance, const QByteArray &txs = QByteArray(),
                   const QByteArray &goldBalance = "20", const QByteArray &txsToken = QByteArray())
{
    return "{\"status\":\"ok\",\"balances\":{\"balance\":" + balance
           + ",\"tokens_yrc20\":[{\"contract\":\"" + gold + "\",\"symbol\":\"DGLD\",\"balance\":" + goldBalance
           + ",\"description\":\"Devnet gold\"}],\"tokens_yrc721\":[{\"contract\":\"" + pixels
           + "\",\"symbol\":\"PIX\",\"balance\":2,\"description\":\"Devnet pixels\"}]},"
             "\"transactions\":{\"txs\":["
           + txs + "],\"txs_token\":[" + txsToken + "]}}";
}

QByteArray coin(const QByteArray &hash, int timestamp)
{
    return "{\"timestamp\":" + QByteArray::number(timestamp) + ",\"hash\":\"" + hash + "\",\"value\":\"100\"}";
}

// An NFT of the collection received (a positive id) or sent away (a negative one), without a picture.
QByteArray nft(const QByteArray &id, int timestamp)
{
    return "{\"timestamp\":" + QByteArray::number(timestamp) + ",\"hash\":\"n" + id + "\",\"value\":\"" + id
           + "\",\"symbol\":\"PIX\",\"type\":\"yrc721\",\"contract\":\"" + pixels
           + "\",\"uri\":\"\",\"name\":\"Pixels\"}";
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;   // kilobytes on Linux
}

// Lays the window out now, as the next pass of the event loop would.
void settleLayout()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

// What the main page and the token pages make of the service's answers: only the account is shown,
// whatever else arrives leaves the last one and counts as a failed refresh, no text widens the
// window, and open pages follow each account that is taken.
class AccountRepliesTest : public QObject
{
    Q_OBJECT

private:
    static void feed(MainWindow &window, const QByteArray &body)
    {
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, body),
                                                  walletAddress);
    }

    static QLabel *label(MainWindow &window, const char *name)
    {
        return UiTest::find<QLabel>(&window, QLatin1String(name));
    }

    static QString firstHash(MainWindow &window)
    {
        QAbstractItemModel *model = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"))->model();
        return model && model->rowCount() > 0 ? model->index(0, 1).data().toString() : QString();
    }

private slots:
    void cleanup()
    {
        UiTest::restoreTimings();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(TestEnvironment::instance()->documents() + "/wallets.db");
    }

    // Through the real request path: three answers in a row that are not the account put the
    // offline mark up with the last account still shown, untouched; the account after them is shown.
    void answerThatIsNotTheAccountIsAFailedRefresh_data()
    {
        QTest::addColumn<TestService::Reply>("answer");
        const auto json = [](const QByteArray &body, int status = 200) { return TestService::Reply::json(body, status); };
        QTest::newRow("503 from a proxy") << json(R"({"message":"Service Unavailable"})", 503);
        QTest::newRow("401") << json(R"({"detail":"Invalid token"})", 401);
        TestService::Reply moved = json(account("0"), 302);
        moved.headers.append(qMakePair(QByteArray("Location"), QByteArray("https://127.0.0.1:1/elsewhere")));
        QTest::newRow("302 with an account in its body") << moved;
        QTest::newRow("500 saying ok") << json(account("0"), 500);
        QTest::newRow("200 {}") << json("{}");
        QTest::newRow("balances not an object") << json(R"({"status":"ok","balances":[0]})");
        QTest::newRow("balance a word") << json(R"({"status":"ok","balances":{"balance":"zero"}})");
        QTest::newRow("negative balance") << json(account("-5"));
        QTest::newRow("NaN balance") << json(account("\"NaN\""));
        QTest::newRow("1e300 balance") << json(account("1e300"));
    }

    void answerThatIsNotTheAccountIsAFailedRefresh()
    {
        QFETCH(TestService::Reply, answer);
        Refresh::setIntervalMs(100);
        Request::Limits limits;
        limits.readTimeoutMs = 2000;
        Request::setLimits(limits);
        TestService service;
        service.writeSettings();
        service.enqueue(snapshotPath, account("12.5", coin("first", 100)));
        for (int i = 0; i < 3; ++i)
            service.enqueue(snapshotPath, answer);
        service.setDefault(snapshotPath, account("\"7\"", coin("second", 200)));
        service.setDefault(orderBookPath, R"({"rate_bid":0.04})");

        MainWindow window;
        struct Seen
        {
            int requests = 0;
            QString balance;
            QString tokens;
            QString hash;
            double coinBalance = 0;
        };
        QList<Seen> marks;
        connect(&window, &QWidget::windowTitleChanged, this, [&] {
            marks.append({int(service.requestsTo(snapshotPath).size()), label(window, "balanceLabel")->text(),
                          label(window, "tokensLablel")->text(), firstHash(window),
                          MainWindowTestAccess::snapshot(window).coinBalance});
        });
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        QTRY_COMPARE_WITH_TIMEOUT(marks.size(), 2, 20000);

        // Marked at the third answer that was not the account, the first account still shown.
        const Seen marked = marks.at(0);
        QCOMPARE(marked.requests, 4);
        QCOMPARE(marked.balance, QStringLiteral("12.50000000 MVK"));
        QCOMPARE(marked.coinBalance, 12.5);
        QCOMPARE(marked.tokens, QStringLiteral("2 токен(ов)"));
        QCOMPARE(marked.hash, QStringLiteral("first"));
        // The account again: the mark goes, and the new one (its balance given as text) is shown.
        QCOMPARE(marks.at(1).requests, 5);
        QTRY_COMPARE(label(window, "balanceLabel")->text(), QStringLiteral("7.00000000 MVK"));
        QCOMPARE(firstHash(window), QStringLiteral("second"));
        QTRY_COMPARE(label(window, "dollarsLable")->text(), QStringLiteral("0.28 $"));
    }

    // A reply of more transfers than are shown is refused before a record is made, and the parse
    // of a body of millions of tiny entries stays within memory; the GUI thread is not held up.
    void tooLongHistoryIsRefused_data()
    {
        QTest::addColumn<int>("coins");
        QTest::addColumn<int>("tokens");
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("10,000,000 empty transfers in 30 MB") << 10000000 << 0 << QByteArray("{}");
        QTest::newRow("one more than a million, both lists") << 500001 << 500000 << QByteArray("{}");
        // As many small objects as the parse is let to see: each costs it a block of its own.
        QTest::newRow("2,000,000 one-element arrays") << 1000000 << 1000000 << QByteArray("[0]");
    }

    void tooLongHistoryIsRefused()
    {
        QFETCH(int, coins);
        QFETCH(int, tokens);
        QFETCH(QByteArray, entry);
        MainWindow window;
        feed(window, account("12.5", coin("kept", 100)));
        QCOMPARE(label(window, "balanceLabel")->text(), QStringLiteral("12.50000000 MVK"));

        const auto entries = [&entry](int count) {
            QByteArray list;
            list.reserve((entry.size() + 1) * qsizetype(count));
            for (int i = 0; i < count; ++i) {
                if (i)
                    list += ',';
                list += entry;
            }
            return list;
        };
        Request::Reply reply;
        reply.body = account("1", entries(coins), "20", entries(tokens));
        reply.httpStatus = 200;
        QVERIFY(reply.body.size() < Request::limits().jsonCap);

        // The longest the GUI thread goes without running a timer, while the reply is worked on.
        QElapsedTimer sinceTick;
        qint64 longestStallMs = 0;
        QTimer ticker;
        ticker.setInterval(5);
        connect(&ticker, &QTimer::timeout, this, [&] {
            longestStallMs = qMax(longestStallMs, sinceTick.restart());
        });
        sinceTick.start();
        ticker.start();
        MainWindowTestAccess::handOverSnapshotReply(window, reply, walletAddress);
        QVERIFY(MainWindowTestAccess::waitForSnapshotInstalled(window, 120000));
        ticker.stop();
        longestStallMs = qMax(longestStallMs, sinceTick.elapsed());
        reply = Request::Reply();

        qInfo("peak RSS %ld MB, longest stall %lld ms", peakRssKb() / 1024, longestStallMs);
        QVERIFY2(peakRssKb() <= 1536 * 1024, qPrintable(QString::number(peakRssKb() / 1024) + " MB"));
        QVERIFY2(longestStallMs <= 100, qPrintable(QString::number(longestStallMs) + " ms"));
        QLabel *balance = label(window, "balanceLabel");
        QCOMPARE(balance->text(), QStringLiteral("12.50000000 MVK"));
        QCOMPARE(firstHash(window), QStringLiteral("kept"));
        QCOMPARE(MainWindowTestAccess::snapshot(window).txList.size(), 1);
        QVERIFY2(balance->toolTip().contains(QStringLiteral("История операций слишком длинная")),
                 qPrintable(balance->toolTip()));

        // The next account that can be shown takes the note away.
        feed(window, account("3", coin("next", 300)));
        QCOMPARE(balance->text(), QStringLiteral("3.00000000 MVK"));
        QCOMPARE(balance->toolTip(), QString());
    }

    // Whatever lengths the service's texts have, the window keeps the width it started with; what
    // is cut short shows whole in its tooltip.
    void hostileTextsKeepTheWindowWidth()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        settleLayout();
        QCOMPARE(window.width(), 645);

        const QByteArray longText(10 * 1024, 'W');
        const QByteArray body =
            "{\"status\":\"ok\",\"balances\":{\"balance\":92233720368,\"tokens_yrc20\":[{\"contract\":\"" + gold
            + "\",\"symbol\":\"" + longText + "\",\"balance\":1e300,\"description\":\"" + longText
            + "\"}],\"tokens_yrc721\":[{\"contract\":\"" + pixels + "\",\"symbol\":\"" + longText
            + "\",\"balance\":1}]},\"transactions\":{\"txs\":[{\"timestamp\":1,\"hash\":\"" + longText
            + "\",\"value\":\"" + QByteArray(5000, '9') + "\"}],\"txs_token\":[{\"timestamp\":2,\"hash\":\"n\","
              "\"value\":\"7\",\"symbol\":\"" + longText + "\",\"type\":\"yrc721\",\"contract\":\"" + pixels
            + "\",\"uri\":\"\",\"name\":\"" + longText + "\"}]}}";
        feed(window, body);
        MainWindowTestAccess::handleRateReply(window, Request::judge(Request::OrderBookGet, R"({"rate_bid":1e200})"));
        settleLayout();
        QCOMPARE(window.width(), 645);
        QLabel *dollars = label(window, "dollarsLable");
        QVERIFY(dollars->text().endsWith(QChar(0x2026)));
        QCOMPARE(dollars->toolTip(), QString::number(92233720368.0 * 1e200, 'f', 2) + QStringLiteral(" $"));

        // The details of the transfer with the long hash and amount.
        UiTest::doubleClickRow(UiTest::find<QTableView>(&window, QStringLiteral("txTableView")), 1);
        QPointer<Transaction> transfer = UiTest::currentPage<Transaction>(UiTest::mainStack(window));
        QVERIFY(transfer);
        QTRY_VERIFY(transfer->isVisible());
        settleLayout();
        QCOMPARE(window.width(), 645);
        UiTest::press(UiTest::find<QPushButton>(transfer.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(transfer.isNull());

        // The token list, the details of the token with the long description, the gallery and the
        // view of its NFT, each on the window's stack.
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
        QPointer<Tokens> list = UiTest::currentPage<Tokens>(UiTest::mainStack(window));
        QVERIFY(list);
        auto *view = UiTest::find<QTableView>(list.data(), QStringLiteral("tokenView"));
        auto *listStack = UiTest::find<QStackedWidget>(list.data(), QStringLiteral("stackedWidget"));
        settleLayout();
        QCOMPARE(window.width(), 645);
        // Both rows have the one symbol: the collection's is the one with the icon.
        const int goldRow = view->model()->index(0, 0).data(Qt::DecorationRole).isValid() ? 1 : 0;
        UiTest::doubleClickRow(view, goldRow);
        QPointer<ShowTokenForm> details = UiTest::currentPage<ShowTokenForm>(listStack);
        QVERIFY(details);
        QTRY_VERIFY(details->isVisible());
        settleLayout();
        QCOMPARE(window.width(), 645);
        auto *description = UiTest::find<QLabel>(details.data(), QStringLiteral("tokenDesk"));
        // Whole up to the bound of a description, and cut there.
        QCOMPARE(description->toolTip(), QString::fromLatin1(longText.left(maxDescriptionLength - 1)) + QChar(0x2026));
        QVERIFY(description->text().size() < longText.size());
        UiTest::press(UiTest::find<QPushButton>(details.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(details.isNull());

        UiTest::doubleClickRow(view, 1 - goldRow);
        QPointer<ShowNftForm> gallery = UiTest::currentPage<ShowNftForm>(listStack);
        QVERIFY(gallery);
        QTRY_VERIFY(gallery->isVisible());
        settleLayout();
        QCOMPARE(window.width(), 645);
        QExLabel *picture = gallery->findChild<QExLabel *>(QStringLiteral("0"));
        QVERIFY(picture);
        QTest::mouseClick(picture, Qt::LeftButton);
        auto *galleryStack = UiTest::find<QStackedWidget>(gallery.data(), QStringLiteral("stackedWidget"));
        QPointer<NftShowForm> nftView = UiTest::currentPage<NftShowForm>(galleryStack);
        QVERIFY(nftView);
        QTRY_VERIFY(nftView->isVisible());
        settleLayout();
        QCOMPARE(window.width(), 645);
        // The symbol as reading bounded it.
        QVERIFY(UiTest::find<QLabel>(nftView.data(), QStringLiteral("idLabel"))
                    ->toolTip()
                    .startsWith(QString(maxSymbolLength - 1, QLatin1Char('W')) + QChar(0x2026) + QStringLiteral(" ID: ")));
    }

    // While they are open, the token list, a token's details, the gallery and an NFT's view show
    // each account that is taken: a balance that changed, an NFT sent away.
    void openPagesFollowTheAccount()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        const QByteArray bothNfts = nft("1", 10) + "," + nft("2", 20);
        feed(window, account("1", {}, "20", bothNfts));

        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
        QPointer<Tokens> list = UiTest::currentPage<Tokens>(UiTest::mainStack(window));
        QVERIFY(list);
        auto *view = UiTest::find<QTableView>(list.data(), QStringLiteral("tokenView"));
        auto *listStack = UiTest::find<QStackedWidget>(list.data(), QStringLiteral("stackedWidget"));
        QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("DGLD"));
        QCOMPARE(view->model()->index(0, 1).data().toDouble(), 20.0);

        UiTest::doubleClickRow(view, 0);
        QPointer<ShowTokenForm> details = UiTest::currentPage<ShowTokenForm>(listStack);
        QVERIFY(details);
        auto *balance = UiTest::find<QLabel>(details.data(), QStringLiteral("balance"));
        QCOMPARE(balance->text(), QStringLiteral("20 DGLD"));

        // The contract selected to be copied, while 12.34 are sent: the details and the list
        // underneath show what is left, and the selection stays.
        auto *contract = UiTest::find<QTextEdit>(details.data(), QStringLiteral("contract"));
        contract->selectAll();
        const QString selected = contract->textCursor().selectedText();
        QVERIFY(!selected.isEmpty());
        feed(window, account("1", {}, "7.66", bothNfts));
        QCOMPARE(balance->text(), QStringLiteral("7.66 DGLD"));
        QCOMPARE(contract->textCursor().selectedText(), selected);
        QCOMPARE(view->model()->index(0, 1).data().toDouble(), 7.66);
        UiTest::press(UiTest::find<QPushButton>(details.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(details.isNull());

        UiTest::doubleClickRow(view, 1);
        QPointer<ShowNftForm> gallery = UiTest::currentPage<ShowNftForm>(listStack);
        QVERIFY(gallery);
        QVERIFY(gallery->findChild<QExLabel *>(QStringLiteral("0")));
        QExLabel *second = gallery->findChild<QExLabel *>(QStringLiteral("1"));
        QVERIFY(second);
        QTRY_VERIFY(second->isVisible());
        QTest::mouseClick(second, Qt::LeftButton);
        auto *galleryStack = UiTest::find<QStackedWidget>(gallery.data(), QStringLiteral("stackedWidget"));
        QPointer<NftShowForm> nftView = UiTest::currentPage<NftShowForm>(galleryStack);
        QVERIFY(nftView);
        auto *idLabel = UiTest::find<QLabel>(nftView.data(), QStringLiteral("idLabel"));
        auto *send = UiTest::find<QPushButton>(nftView.data(), QStringLiteral("sendButton"));
        QCOMPARE(idLabel->text(), QStringLiteral("PIX ID: 2"));
        QVERIFY(send->isEnabled());

        // Number 2 sent away: it leaves the gallery, and its open view says so and cannot send it.
        feed(window, account("1", {}, "7.66", bothNfts + "," + nft("-2", 30)));
        QVERIFY(gallery->findChild<QExLabel *>(QStringLiteral("0")));
        QVERIFY(!gallery->findChild<QExLabel *>(QStringLiteral("1")));
        QCOMPARE(ElidedLabel::text(idLabel), QStringLiteral("PIX ID: 2 — больше не принадлежит кошельку"));
        QVERIFY(!send->isEnabled());
        UiTest::press(send);
        QCOMPARE(galleryStack->currentWidget(), nftView.data());
        QCOMPARE(nftView->findChildren<QDialog *>().size(), 0);

        // Received back: it can be sent again.
        feed(window, account("1", {}, "7.66", bothNfts + "," + nft("-2", 30) + "," + nft("2", 40)));
        QCOMPARE(idLabel->text(), QStringLiteral("PIX ID: 2"));
        QVERIFY(send->isEnabled());
        QVERIFY(gallery->findChild<QExLabel *>(QStringLiteral("1")));
    }

    void openPagesStayAsTheyAreOnARefusedReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray other = account("9", {}, "1", nft("-1", 30));
        QTest::newRow("status error") << QByteArray(R"({"status":"error","balances":{"balance":9}})") << 200;
        QTest::newRow("a gateway's error page in JSON") << other << 502;
        QTest::newRow("no balances") << QByteArray(R"({"status":"ok"})") << 200;
        QTest::newRow("cut short") << other.left(other.size() / 2) << 200;
    }

    // A refused reply reaches no page: each shows the account it had. And a page that closed is no
    // longer among those the account tells.
    void openPagesStayAsTheyAreOnARefusedReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        feed(window, account("1", {}, "20", nft("1", 10) + "," + nft("2", 20)));
        QSignalSpy accepted(&MainWindowTestAccess::account(window), &Account::accepted);
        const int followers = MainWindowTestAccess::accountFollowers(window);
        Request::Reply refused = Request::judge(Request::ServicePost, body);
        refused.httpStatus = status;

        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
        QPointer<Tokens> list = UiTest::currentPage<Tokens>(UiTest::mainStack(window));
        QVERIFY(list);
        auto *view = UiTest::find<QTableView>(list.data(), QStringLiteral("tokenView"));
        auto *listStack = UiTest::find<QStackedWidget>(list.data(), QStringLiteral("stackedWidget"));
        UiTest::doubleClickRow(view, 0);
        QPointer<ShowTokenForm> details = UiTest::currentPage<ShowTokenForm>(listStack);
        QVERIFY(details);
        auto *balance = UiTest::find<QLabel>(details.data(), QStringLiteral("balance"));

        MainWindowTestAccess::handleSnapshotReply(window, refused, walletAddress);
        QCOMPARE(balance->text(), QStringLiteral("20 DGLD"));
        QCOMPARE(view->model()->rowCount(), 2);
        QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("20"));
        UiTest::press(UiTest::find<QPushButton>(details.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(details.isNull());

        UiTest::doubleClickRow(view, 1);
        QPointer<ShowNftForm> gallery = UiTest::currentPage<ShowNftForm>(listStack);
        QVERIFY(gallery);
        QExLabel *first = gallery->findChild<QExLabel *>(QStringLiteral("0"));
        QVERIFY(first);
        QTRY_VERIFY(first->isVisible());
        QTest::mouseClick(first, Qt::LeftButton);
        auto *galleryStack = UiTest::find<QStackedWidget>(gallery.data(), QStringLiteral("stackedWidget"));
        QPointer<NftShowForm> nftView = UiTest::currentPage<NftShowForm>(galleryStack);
        QVERIFY(nftView);
        QVERIFY(MainWindowTestAccess::accountFollowers(window) > followers);

        MainWindowTestAccess::handleSnapshotReply(window, refused, walletAddress);
        QCOMPARE(gallery->findChild<QExLabel *>(QStringLiteral("0")), first);
        QVERIFY(gallery->findChild<QExLabel *>(QStringLiteral("1")));
        QCOMPARE(UiTest::find<QLabel>(nftView.data(), QStringLiteral("idLabel"))->text(), QStringLiteral("PIX ID: 1"));
        QVERIFY(UiTest::find<QPushButton>(nftView.data(), QStringLiteral("sendButton"))->isEnabled());
        QCOMPARE(accepted.count(), 0);

        // Closed, every page stops following: the next account reaches none of them.
        UiTest::press(UiTest::find<QPushButton>(list.data(), QStringLiteral("pushButton")));
        QTRY_VERIFY(list.isNull());
        QVERIFY(gallery.isNull() && nftView.isNull());
        QCOMPARE(MainWindowTestAccess::accountFollowers(window), followers);
        feed(window, account("1", {}, "7", nft("1", 10)));
        QCOMPARE(accepted.count(), 1);
    }
};

MORVEK_TEST_MAIN(AccountRepliesTest)
#include "tst_accountreplies.moc"
