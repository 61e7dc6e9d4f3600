#include "app/mainwindow.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QFile>
#include <QLabel>
#include <QSqlDatabase>

namespace {

// The balance is spliced in unquoted, so "12.5" arrives as a JSON number and not as a string.
QByteArray balanceReply(const QByteArray &balance)
{
    return R"({"status":"ok","balances":{"balance":)" + balance + "}}";
}

} // namespace

// The order-book request and the dollar value it gives the balance.
class RateTest : public QObject
{
    Q_OBJECT

private:
    // Goes through the same judging and handler as a service answer but without a network, so the
    // label can be read as soon as this returns.
    static void feedBalance(MainWindow &window, const QByteArray &balance)
    {
        MainWindowTestAccess::handleSnapshotReply(
            window, Request::judge(Request::ServicePost, balanceReply(balance)), QStringLiteral("Z"));
    }

    static void feedRate(MainWindow &window, const QByteArray &body)
    {
        MainWindowTestAccess::handleRateReply(window, Request::judge(Request::OrderBookGet, body));
    }

    static QString dollars(MainWindow &window)
    {
        return UiTest::find<QLabel>(&window, QStringLiteral("dollarsLable"))->text();
    }

private slots:
    // Qt Test runs this after every test function and every data row, when the row's window is
    // already destroyed. The connection goes before its database file, so the next window starts
    // without a stored wallet.
    void cleanup()
    {
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(TestEnvironment::instance()->documents() + "/wallets.db");
    }

    void requestIsSentOnceAndItsReplyTaken()
    {
        TestService service;
        service.writeSettings();
        service.setDefault(QStringLiteral("/orderbook"), R"({"rate_bid":0.04})");
        MainWindow window;
        feedBalance(window, "12.5");

        MainWindowTestAccess::requestRate(window);
        QVERIFY(MainWindowTestAccess::rateRequestPending(window));
        MainWindowTestAccess::requestRate(window);   // pending: nothing sent
        QTRY_VERIFY(!MainWindowTestAccess::rateRequestPending(window));

        QCOMPARE(dollars(window), QStringLiteral("0.50 $"));
        const QList<TestService::Request> requests = service.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).method, QByteArray("GET"));
        QCOMPARE(requests.at(0).target, QStringLiteral("/orderbook?pair=MVK/TUSDT"));
        QCOMPARE(requests.at(0).header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(!requests.at(0).headerNames().contains("X-API-Token"));

        MainWindowTestAccess::requestRate(window);
        QTRY_COMPARE(service.requests().size(), 2);
    }

    void dollarsFollowBalanceAndRate_data()
    {
        // A first snapshot and rate (none when `firstBalance` is empty), then a second pair.
        QTest::addColumn<QByteArray>("firstBalance");
        QTest::addColumn<QByteArray>("firstRate");
        QTest::addColumn<QByteArray>("balance");
        QTest::addColumn<QByteArray>("rate");
        QTest::addColumn<QString>("text");

        QTest::newRow("before the first snapshot")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray(R"({"rate_bid":0.04})") << "—";
        QTest::newRow("12.5 at 0.04")
            << QByteArray() << QByteArray() << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.04})") << "0.50 $";
        QTest::newRow("a product of 0.004 is written")
            << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.1})")
            << QByteArray("0.1") << QByteArray(R"({"rate_bid":0.04})") << "0.00 $";
        // The balance is shown in dollars at the last good rate as soon as it comes.
        QTest::newRow("balance fallen to 0 shows 0.00")
            << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.04})")
            << QByteArray("0") << QByteArray(R"({"rate_bid":0.04})") << "0.00 $";
        QTest::newRow("balance fallen to 0, the rate gone")
            << QByteArray("50") << QByteArray(R"({"rate_bid":0.04})")
            << QByteArray("0") << QByteArray("<html>502</html>") << "0.00 $";
        // Then a rate that is none leaves what the new balance showed.
        QTest::newRow("array reply")
            << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.04})")
            << QByteArray("25") << QByteArray(R"([{"rate_bid":0.04}])") << "1.00 $";
        QTest::newRow("rate as a string")
            << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.04})")
            << QByteArray("25") << QByteArray(R"({"rate_bid":"0.04"})") << "1.00 $";
        QTest::newRow("negative rate")
            << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.04})")
            << QByteArray("25") << QByteArray(R"({"rate_bid":-0.04})") << "1.00 $";
        QTest::newRow("zero rate")
            << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.04})")
            << QByteArray("25") << QByteArray(R"({"rate_bid":0})") << "1.00 $";
        QTest::newRow("null rate")
            << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.04})")
            << QByteArray("25") << QByteArray(R"({"rate_bid":null})") << "1.00 $";
        QTest::newRow("no rate")
            << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.04})")
            << QByteArray("25") << QByteArray(R"({"rate_ask":0.05})") << "1.00 $";
        QTest::newRow("unreadable")
            << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.04})")
            << QByteArray("25") << QByteArray("<html>502</html>") << "1.00 $";
        QTest::newRow("a product beyond any double")
            << QByteArray("12.5") << QByteArray(R"({"rate_bid":0.04})")
            << QByteArray("25") << QByteArray(R"({"rate_bid":1e308})") << "1.00 $";
        QTest::newRow("status error is not read")
            << QByteArray() << QByteArray()
            << QByteArray("25") << QByteArray(R"({"status":"error","rate_bid":0.04})") << "1.00 $";
    }

    void dollarsFollowBalanceAndRate()
    {
        QFETCH(QByteArray, firstBalance);
        QFETCH(QByteArray, firstRate);
        QFETCH(QByteArray, balance);
        QFETCH(QByteArray, rate);
        QFETCH(QString, text);

        MainWindow window;
        if (!firstBalance.isEmpty()) {
            feedBalance(window, firstBalance);
            feedRate(window, firstRate);
        }
        if (!balance.isEmpty())
            feedBalance(window, balance);
        MainWindowTestAccess::rateRequestPending(window) = true;
        feedRate(window, rate);
        QCOMPARE(dollars(window), text);
        QVERIFY(!MainWindowTestAccess::rateRequestPending(window));
    }

    void aRateInAnErrorAnswerIsNotTaken_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("a redirect") << 302;
        QTest::newRow("not found") << 404;
        QTest::newRow("a server error") << 500;
        QTest::newRow("a proxy's unavailable") << 503;
    }

    void aRateInAnErrorAnswerIsNotTaken()
    {
        QFETCH(int, status);
        TestService service;
        service.writeSettings();
        service.setDefault(QStringLiteral("/orderbook"),
                           TestService::Reply::data(R"({"rate_bid":0.04})", "application/json", status));
        MainWindow window;
        feedBalance(window, "50");
        feedRate(window, R"({"rate_bid":0.02})");
        QCOMPARE(dollars(window), QStringLiteral("1.00 $"));

        MainWindowTestAccess::requestRate(window);
        QTRY_VERIFY(!MainWindowTestAccess::rateRequestPending(window));
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(dollars(window), QStringLiteral("1.00 $"));
        // Nor is it the rate the next balance is shown at.
        feedBalance(window, "25");
        QCOMPARE(dollars(window), QStringLiteral("0.50 $"));
    }

    // A rate that cannot turn the balance into a number is not taken: the next balance is shown at
    // the last good one.
    void unusableRateIsNotKept()
    {
        MainWindow window;
        feedBalance(window, "50");
        feedRate(window, R"({"rate_bid":0.04})");
        QCOMPARE(dollars(window), QStringLiteral("2.00 $"));
        feedRate(window, R"({"rate_bid":1e308})");
        QCOMPARE(dollars(window), QStringLiteral("2.00 $"));
        // A stored 1e308 would overflow for 25 as well and could not give the 1.00 that 0.04 does.
        feedBalance(window, "25");
        QCOMPARE(dollars(window), QStringLiteral("1.00 $"));
    }
};

MORVEK_TEST_MAIN(RateTest)
#include "tst_rate.moc"
