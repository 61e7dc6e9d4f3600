/*
 * Takes account replies through the wallet at three depths: over HTTP from a TestService, straight
 * into a MainWindow through feed(), and into readSnapshot() without a window. A reply that is not
 * known by its bytes is prepared on a worker and then installed into the window's snapshot, labels
 * and history model; cases wait for that, or stop the worker with a WorkerHold to look at the
 * state in between. Dates depend on the process-wide TZ variable, which is set before the first
 * case and put back after each. Expected amounts and dates are mostly written out as full texts,
 * so a change of format fails here.
 */
#include "app/mainwindow.h"
#include "service/plaintext.h"
#include "service/snapshotreading.h"
#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSqlDatabase>
#include <QTableView>

#include <atomic>
#include <memory>

namespace {

const QString snapshotPath = QStringLiteral("/api/mvk/getaddressformobile");
// Sealed into the stored wallet and then searched for in token records, which must not contain it.
const QString plainKey = QStringLiteral("KxPlainPrivateKeyOfTheTestWallet0000000000000000000a");
const QString password = QStringLiteral("secret1");

// Whether any text of the record holds `text`.
bool holdsText(const TokenRecord &token, const QString &text)
{
    for (const QString &field : {token.contract, token.symbol, token.type, token.ownerAddress, token.description}) {
        if (field.contains(text))
            return true;
    }
    return false;
}

// A reply with the given entries of "txs" and "txs_token" and a balance of 1.
QByteArray withTransfers(const QByteArray &txs, const QByteArray &txsToken = QByteArray())
{
    // The entries are pasted in as they are, so they must be JSON already, with commas between
    // them; an empty argument gives an empty array. The spelling "balance":1 matters: two tests
    // search for exactly that text and replace the number.
    return R"({"status":"ok","balances":{"balance":1},"transactions":{"txs":[)" + txs
           + R"(],"txs_token":[)" + txsToken + "]}}";
}

// The value goes out as a JSON string and counts the smallest unit, with eight places to one coin:
// "150000000" is shown as 1.50000000 MVK. Hash and value are not escaped here.
QByteArray coin(int timestamp, const QByteArray &hash, const QByteArray &value)
{
    return QByteArray(R"({"timestamp":)") + QByteArray::number(timestamp) + R"(,"hash":")" + hash
           + R"(","value":")" + value + R"("})";
}

// Only the variable: reading it again is the wallet's part.
void setTimeZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
}

} // namespace

// The getaddressformobile request and the reply parser that rebuilds the snapshot.
class SnapshotTest : public QObject
{
    Q_OBJECT

private:
    QString databaseFile() const { return TestEnvironment::instance()->documents() + "/wallets.db"; }

    // A stored wallet whose key is sealed under `password`, as set-up leaves it.
    void storeWallet()
    {
        // The sealed key and the digest have to come from the same password, the one the tests set
        // as walletPassword. With a wallet that could not be unlocked, finding no key in the
        // records would prove nothing.
        UiTest::storeWallet(QStringLiteral("Zwallet"), MainWindow::sealPrivateKey(plainKey, password),
                            MainWindow::passwordDigest(password));
    }

    // The body is judged as the answer to a service request first, so an empty, broken or status
    // error body is sorted out before the window sees it. Callers read records and labels right
    // after this call without waiting, so the reply has to be installed or turned down by the time
    // it returns. The address ends up as the ownerAddress of the token records.
    static void feed(MainWindow &window, const QByteArray &body, const QString &address = "Zwallet")
    {
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, body),
                                                  address);
    }

    static QString labelText(MainWindow &window, const QString &name)
    {
        return UiTest::find<QLabel>(&window, name)->text();
    }

    // Null until a first reply has been installed, so a test has to feed one before it uses the
    // model.
    static QAbstractItemModel *historyModel(MainWindow &window)
    {
        return MainWindowTestAccess::historyModel(window);
    }

    // Goes by the model the view shows at that moment, not by historyModel(), so a view left on a
    // replaced model would be noticed. Column 0 is the date, 1 the hash and 2 the amount.
    static QString cellText(MainWindow &window, int row, int column)
    {
        QAbstractItemModel *model = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"))->model();
        return model->data(model->index(row, column)).toString();
    }

private slots:
    void initTestCase() { setTimeZone("UTC-3"); }   // POSIX: three hours east of Greenwich

    // The zone is put back because the date rows change it and later tests expect texts at UTC+3.
    // The connection is dropped before the file is deleted, so the next case cannot go on with the
    // old database through a connection that is still open.
    void cleanup()
    {
        setTimeZone("UTC-3");
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(databaseFile());
    }

    void requestIsSentOnceAndItsReplyTaken()
    {
        TestService service;
        service.writeSettings();
        service.enqueue(snapshotPath, R"({"status":"ok","balances":{"balance":2.5,)"
                                      R"("tokens_yrc20":[{"contract":"Zc","symbol":"TK","balance":1,"description":"d"}]}})");
        MainWindow window;
        // The wallet's own address differs from the one asked for below, so the checks on the
        // request body and on ownerAddress tell which of the two was used.
        MainWindowTestAccess::walletAddress(window) = QStringLiteral("Zwallet");
        // The reference is taken before the reply arrives and read after it, which works as long
        // as the window fills this one object and does not put another in its place.
        AccountSnapshot &snapshot = MainWindowTestAccess::snapshot(window);

        MainWindowTestAccess::requestSnapshot(window, QStringLiteral("Zasked"));
        QVERIFY(MainWindowTestAccess::snapshotRequestPending(window));
        MainWindowTestAccess::requestSnapshot(window, QStringLiteral("Zasked"));   // pending: nothing sent
        // The wait runs the event loop, and without that the reply could not come in. The flag
        // falls once the reply has been dealt with, so the label can be read on the next line.
        QTRY_VERIFY(!MainWindowTestAccess::snapshotRequestPending(window));

        QCOMPARE(labelText(window, "balanceLabel"), QStringLiteral("2.50000000 MVK"));
        const QList<TestService::Request> requests = service.requests();
        // Two calls were made, but the second met the pending flag, so the service saw a single
        // request.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).method, QByteArray("POST"));
        QCOMPARE(requests.at(0).target, snapshotPath);
        QCOMPARE(requests.at(0).body, QByteArray("address=Zasked"));
        QCOMPARE(requests.at(0).header("X-API-Token"), TestService::token().toUtf8());
        // The records name the address that was asked for, which the reply itself does not carry.
        QCOMPARE(snapshot.tokenList.size(), 1);
        QCOMPARE(snapshot.tokenList.at(0).ownerAddress, QStringLiteral("Zasked"));

        // The flag is down again, so the next request goes out.
        MainWindowTestAccess::requestSnapshot(window, QStringLiteral("Zasked"));
        // One reply was queued and it is used up. This request is just counted on arrival, so how
        // it is answered does not matter.
        QTRY_COMPARE(service.requests().size(), 2);
    }

    void tokensKeepTheReplyOrderAndCarryTheKey()
    {
        storeWallet();
        MainWindow window;
        MainWindowTestAccess::walletPassword(window) = password;
        // The second balance is sent as a text and the others as numbers. The records take their
        // type from the array they stand in, not from a member of their own.
        feed(window, R"({"status":"ok","balances":{"balance":1,
            "tokens_yrc20":[
                {"contract":"Zc1","symbol":"ONE","balance":10.5,"description":"first"},
                {"contract":"Zc2","symbol":"TWO","balance":"7","description":"second"}],
            "tokens_yrc721":[
                {"contract":"Zc3","symbol":"ART","balance":3,"description":"pictures"}]}})",
             QStringLiteral("Zowner"));

        QCOMPARE(labelText(window, "tokensLablel"), QStringLiteral("3 токен(ов)"));
        const QList<TokenRecord> &tokens = MainWindowTestAccess::snapshot(window).tokenList;
        QCOMPARE(tokens.size(), 3);
        const QStringList contracts{tokens.at(0).contract, tokens.at(1).contract, tokens.at(2).contract};
        // The yrc20 array is read before the yrc721 array, and each in its own order, hence Zc1,
        // Zc2, Zc3.
        QCOMPARE(contracts, QStringList({"Zc1", "Zc2", "Zc3"}));
        const QStringList types{tokens.at(0).type, tokens.at(1).type, tokens.at(2).type};
        QCOMPARE(types, QStringList({"yrc20", "yrc20", "yrc721"}));
        QCOMPARE(tokens.at(0).symbol, QStringLiteral("ONE"));
        // A balance is kept twice, as a double and as the text it was sent as; the text is what
        // keeps digits that a double would lose.
        QCOMPARE(tokens.at(0).balance, 10.5);
        QCOMPARE(tokens.at(0).balanceText, QStringLiteral("10.5"));
        // A balance sent as a decimal text reads as the coin balance does.
        QCOMPARE(tokens.at(1).balance, 7.0);
        QCOMPARE(tokens.at(1).balanceText, QStringLiteral("7"));
        QCOMPARE(tokens.at(2).description, QStringLiteral("pictures"));
        for (const TokenRecord &token : tokens) {
            QCOMPARE(token.ownerAddress, QStringLiteral("Zowner"));
            QVERIFY(!holdsText(token, plainKey));
        }
    }

    // Each row gives a body, the number kept in coinBalance and the label. The bodies have no
    // status member, so a reply is accepted without one as long as it has balances. A balance that
    // cannot be read is kept as 0.0 but shown as a dash, which keeps it apart from an actual zero,
    // shown as 0.00000000 MVK.
    void coinBalance_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << QByteArray(R"({"balances":{"balance":12.5}})") << 12.5 << "12.50000000 MVK";
        // The ninth decimal is a 9, so the eighth goes up from 8 to 9.
        QTest::newRow("rounded to 8 places") << QByteArray(R"({"balances":{"balance":0.123456789}})")
                                             << 0.123456789 << "0.12345679 MVK";
        // Dropping the ninth 9 carries through all eight decimals and over the point, so the whole
        // part grows from one digit to two. Rounding the decimals by themselves would give 9 or
        // lose the carry.
        QTest::newRow("rounded up through the point") << QByteArray(R"({"balances":{"balance":"9.999999999"}})")
                                                      << 9.999999999 << "10.00000000 MVK";
        // A double holds it as 101234669.09999999403953552.
        QTest::newRow("the digits sent, not the double's")
            << QByteArray(R"({"balances":{"balance":101234669.1}})") << 101234669.1 << "101234669.10000000 MVK";
        // The text has 19 significant digits, more than a double can keep, so the label has to be
        // made from the text. The number column holds the nearest double.
        QTest::newRow("the digits of a text, past a double's")
            << QByteArray(R"({"balances":{"balance":"92233720367.12345678"}})") << 92233720367.12345678
            << "92233720367.12345678 MVK";
        QTest::newRow("decimal string") << QByteArray(R"({"balances":{"balance":"12.5"}})") << 12.5 << "12.50000000 MVK";
        QTest::newRow("whole string") << QByteArray(R"({"balances":{"balance":"7"}})") << 7.0 << "7.00000000 MVK";
        QTest::newRow("zero") << QByteArray(R"({"balances":{"balance":0}})") << 0.0 << "0.00000000 MVK";
        // The two zeros compare equal as doubles, so it is the label that shows whether the sign
        // was dropped.
        QTest::newRow("minus zero shows no sign") << QByteArray(R"({"balances":{"balance":-0.0}})") << 0.0 << "0.00000000 MVK";
        // No account: the balance is still not known.
        QTest::newRow("missing") << QByteArray(R"({"balances":{}})") << 0.0 << "—";
        QTest::newRow("string that is no number") << QByteArray(R"({"balances":{"balance":"12,5"}})") << 0.0 << "—";
        // A balance sent as a text has to be plain digits with at most a point. The exponent is
        // refused here although a general number parser would read 1000.
        QTest::newRow("string with an exponent") << QByteArray(R"({"balances":{"balance":"1e3"}})") << 0.0 << "—";
        QTest::newRow("negative") << QByteArray(R"({"balances":{"balance":-1}})") << 0.0 << "—";
        QTest::newRow("beyond any balance") << QByteArray(R"({"balances":{"balance":1e300}})") << 0.0 << "—";
    }

    void coinBalance()
    {
        QFETCH(QByteArray, body);
        QFETCH(double, balance);
        QFETCH(QString, text);
        MainWindow window;
        feed(window, body);
        // QCOMPARE on doubles allows a relative difference of about one in 10^12, so the exact
        // digits are pinned by the label and not by this line.
        QCOMPARE(MainWindowTestAccess::snapshot(window).coinBalance, balance);
        QCOMPARE(labelText(window, "balanceLabel"), text);
    }

    // Coin transfers go into txs and token transfers into txs_token. Each row fills one of them
    // with a single entry of timestamp 5 and hash h, so the test can look at record 0 whichever
    // way the transfer came.
    void transferBecomesRecordAndRow_data()
    {
        QTest::addColumn<QByteArray>("txs");
        QTest::addColumn<QByteArray>("txsToken");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("amount");

        // The coin has 8 decimals: 150000000 / 10^8 is 1.5, written with all eight places and a
        // plus sign for money coming in.
        QTest::newRow("coin in") << coin(5, "h", "150000000") << QByteArray()
                                 << "150000000" << "MVK" << "MVK" << 8 << "+1.50000000 MVK";
        QTest::newRow("coin out") << coin(5, "h", "-25000000") << QByteArray()
                                  << "-25000000" << "MVK" << "MVK" << 8 << "-0.25000000 MVK";
        // The sign stands for the direction, and an amount of zero has none.
        QTest::newRow("coin zero has no sign") << coin(5, "h", "0") << QByteArray()
                                               << "0" << "MVK" << "MVK" << 8 << "0.00000000 MVK";
        // A value is taken from a JSON string alone. As a number it reads as an empty text, and
        // the amount is then zero.
        QTest::newRow("value as a JSON number")
            << QByteArray(R"({"timestamp":5,"hash":"h","value":150000000})") << QByteArray()
            << "" << "MVK" << "MVK" << 8 << "0.00000000 MVK";
        // The record keeps the text as sent, and just the displayed amount falls back to zero. The
        // transfer itself is not dropped.
        QTest::newRow("value not a number") << coin(5, "h", "lots") << QByteArray()
                                            << "lots" << "MVK" << "MVK" << 8 << "0.00000000 MVK";
        // Common text-to-double conversions accept nan, inf and infinity. Here they must count as
        // no number, just as "lots" does, or the row would show them as an amount.
        QTest::newRow("value nan") << coin(5, "h", "nan") << QByteArray()
                                   << "nan" << "MVK" << "MVK" << 8 << "0.00000000 MVK";
        QTest::newRow("value inf") << coin(5, "h", "inf") << QByteArray()
                                   << "inf" << "MVK" << "MVK" << 8 << "0.00000000 MVK";
        QTest::newRow("value -infinity") << coin(5, "h", "-infinity") << QByteArray()
                                         << "-infinity" << "MVK" << "MVK" << 8 << "0.00000000 MVK";
        // With 2 decimals the 5 means 5 / 100, so a zero has to be filled in after the point:
        // 0.05, not 0.5.
        QTest::newRow("yrc20, 2 decimals")
            << QByteArray()
            << QByteArray(R"({"timestamp":5,"hash":"h","value":"5","symbol":"TK","type":"yrc20","decimals":2})")
            << "5" << "TK" << "yrc20" << 2 << "+0.05 TK";
        QTest::newRow("yrc20, no decimals")
            << QByteArray()
            << QByteArray(R"({"timestamp":5,"hash":"h","value":"-42","symbol":"TK","type":"yrc20","decimals":0})")
            << "-42" << "TK" << "yrc20" << 0 << "-42 TK";
        // Without a count of places the value is shown undivided, the same as with decimals 0.
        QTest::newRow("yrc20, decimals missing")
            << QByteArray()
            << QByteArray(R"({"timestamp":5,"hash":"h","value":"42","symbol":"TK","type":"yrc20"})")
            << "42" << "TK" << "yrc20" << 0 << "+42 TK";
        // For a yrc721 the value is the id of the NFT. The record carries decimals 1, yet the id
        // is shown whole: +17 and not +1.7.
        QTest::newRow("yrc721 id 17")
            << QByteArray()
            << QByteArray(R"({"timestamp":5,"hash":"h","value":"17","symbol":"ART","type":"yrc721",)"
                          R"("contract":"Zc","uri":"{'ipfs_url':'Qm'}","name":"n"})")
            << "17" << "ART" << "yrc721" << 1 << "+17 ART";
        // A count of places no token can have reads as a bad value does, 0: the digits as they are.
        for (const char *decimals : {"-1", "-2147483648", "2147483648", "4294967304", "1e20", "-0.5"}) {
            // 4294967304 is 2^32 + 8: cut to 32 bits it would pass for 8 places and show
            // 0.00001234. 2147483648 is one past the largest int. All these counts have to end as
            // 0, which leaves the digits 1234 undivided.
            QTest::addRow("yrc20, decimals %s", decimals)
                << QByteArray()
                << QByteArray(R"({"timestamp":5,"hash":"h","value":"1234","symbol":"TK","type":"yrc20","decimals":)")
                       + decimals + "}"
                << "1234" << "TK" << "yrc20" << 0 << "+1234 TK";
        }
        // The coin's type marks the coin everywhere; a token's transfer never takes it.
        QTest::newRow("token transfer of type MVK")
            << QByteArray()
            << QByteArray(R"({"timestamp":5,"hash":"h","value":"7","symbol":"X","type":"MVK"})")
            << "7" << "X" << "token" << 0 << "+7 X";
        // Cleaning removes U+200B and leaves mvk, which must count as the coin's type in small
        // letters too. A comparison made before the cleaning would miss it. The type becomes
        // "token", which also means no decimals.
        QTest::newRow("token transfer of type m, zero width, vk")
            << QByteArray()
            << QByteArray(R"({"timestamp":5,"hash":"h","value":"7","symbol":"X","type":"m\u200bvk"})")
            << "7" << "X" << "token" << 0 << "+7 X";
        // YRC721 matches neither yrc20, whose decimals member is read, nor yrc721, which gets 1.
        // The 3 that was sent is therefore ignored and the count is 0.
        QTest::newRow("type compared exactly")
            << QByteArray()
            << QByteArray(R"({"timestamp":5,"hash":"h","value":"17","symbol":"ART","type":"YRC721","decimals":3})")
            << "17" << "ART" << "YRC721" << 0 << "+17 ART";
    }

    void transferBecomesRecordAndRow()
    {
        QFETCH(QByteArray, txs);
        QFETCH(QByteArray, txsToken);
        QFETCH(QString, value);
        QFETCH(QString, symbol);
        QFETCH(QString, type);
        QFETCH(int, decimals);
        QFETCH(QString, amount);

        MainWindow window;
        feed(window, withTransfers(txs, txsToken));
        const QList<TxRecord> &list = MainWindowTestAccess::snapshot(window).txList;
        // QCOMPARE leaves the test when it fails, so at(0) below is reached with a record in the
        // list.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).hash, QStringLiteral("h"));
        QCOMPARE(list.at(0).timestamp, 5);
        QCOMPARE(list.at(0).value, value);
        QCOMPARE(list.at(0).symbol, symbol);
        QCOMPARE(list.at(0).type, type);
        QCOMPARE(list.at(0).decimals, decimals);
        QCOMPARE(cellText(window, 0, 2), amount);
    }

    // Every text of a reply is bounded and cleaned as it is read, whatever its length or its
    // characters: what reaches the records is what the pages show.
    void textsAreBoundedAtReading_data()
    {
        QTest::addColumn<QByteArray>("text");     // JSON string contents, escaped as JSON
        QTest::addColumn<QString>("line");        // as a symbol or a name is read
        QTest::addColumn<QString>("idLine");      // as a hash or a contract is read
        const QString cut = QChar(0x2026);
        const QByteArray tenMegabytes(10 * 1024 * 1024, 'x');
        // A text over the limit is cut to one character less and closed with U+2026, so the result
        // is exactly as long as the limit. Ids have a limit of their own, hence the two expected
        // texts.
        QTest::newRow("10 MB") << tenMegabytes << QString(maxSymbolLength - 1, 'x') + cut
                               << QString(maxIdLength - 1, 'x') + cut;
        const QString markup = QStringLiteral("<h1>FAKE</h1><img src=\"file:///dev/zero\">");
        // Markup comes through unchanged: reading neither escapes nor strips it, so whatever shows
        // such a text has to show it as plain text.
        QTest::newRow("markup") << QByteArray("<h1>FAKE</h1><img src=\\\"file:///dev/zero\\\">") << markup << markup;
        // The invisible characters U+200B, U+202E and U+2066 go without leaving a blank, so the
        // letters close up to MVK.
        QTest::newRow("direction override and zero width")
            << QByteArray(R"(M\u200bV\u202eK\u2066)") << QStringLiteral("MVK") << QStringLiteral("MVK");
        // NUL and \n each turn into a blank, and \r\n together into one, not two.
        QTest::newRow("NUL and line breaks") << QByteArray(R"(a\u0000b\nc\r\nd)") << QStringLiteral("a b c d")
                                             << QStringLiteral("a b c d");
        // U+D800 is the first half of a surrogate pair and no character by itself, so it is
        // replaced by U+FFFD.
        QTest::newRow("lone surrogate") << QByteArray(R"(a\ud800b)") << QStringLiteral("a\uFFFDb")
                                        << QStringLiteral("a\uFFFDb");
    }

    void textsAreBoundedAtReading()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, line);
        QFETCH(QString, idLine);
        const QByteArray quoted = '"' + text + '"';
        // The same text goes into every text member of the token and of both transfers apart from
        // the values and the type, so one row tests all of these reading paths at once.
        const QByteArray body =
            R"({"status":"ok","balances":{"balance":1,"tokens_yrc20":[{"contract":)" + quoted + R"(,"symbol":)"
            + quoted + R"(,"balance":1,"description":)" + quoted + R"(}]},"transactions":{"txs":[{"timestamp":1,"hash":)"
            + quoted + R"(,"value":"1"}],"txs_token":[{"timestamp":2,"hash":)" + quoted + R"(,"value":"3","symbol":)"
            + quoted + R"(,"type":"yrc721","contract":)" + quoted + R"(,"uri":)" + quoted + R"(,"name":)" + quoted
            + "}]}}";
        // With no earlier snapshot to compare against, a readable body counts as Changed.
        const SnapshotReading reading = readSnapshot(body, nullptr, QStringLiteral("Z"));
        QCOMPARE(int(reading.verdict), int(SnapshotReading::Changed));
        const TokenRecord &token = reading.snapshot.tokenList.at(0);
        QCOMPARE(token.symbol, line);
        QCOMPARE(token.contract, idLine);
        // Only the length is checked, because a description follows another rule than the one-line
        // texts: it keeps its line breaks.
        QVERIFY(token.description.size() <= maxDescriptionLength);
        const QList<TxRecord> &txs = reading.snapshot.txList;
        QCOMPARE(txs.size(), 2);
        for (const TxRecord &tx : txs)
            QCOMPARE(tx.hash, idLine);
        // The token transfer has timestamp 2 and the coin transfer 1. Records are sorted newest
        // first, so index 0 is the token transfer, the one with a symbol and a contract from the
        // reply.
        QCOMPARE(txs.at(0).symbol, line);
        QCOMPARE(txs.at(0).contract, idLine);
        const NftRecord &nft = reading.snapshot.nftList.at(0);
        QCOMPARE(nft.symbol, line);
        QCOMPARE(nft.name, line);
        QCOMPARE(nft.contract, idLine);
        QVERIFY(nft.uri.size() <= maxUriLength);
        for (const HistoryRow &row : reading.history) {
            QCOMPARE(row.hash, idLine);
            // The numbers shown here are short, +3 and +0.00000001, so a longer amount would mean
            // that the symbol went in uncut. The 32 leaves room for sign, digits, point and blank.
            QVERIFY(row.amount.size() <= 32 + maxSymbolLength);
        }
    }

    // A description keeps its lines, and only them.
    void descriptionKeepsItsLines()
    {
        // The backslashes are doubled because JSON is to see the escapes. Then \r\n becomes one
        // line break and U+2028 another, the run of U+0007 and tab becomes a single blank, and
        // U+202E disappears: one, two, and "three four" on the last line.
        const QByteArray body = "{\"balances\":{\"balance\":1,\"tokens_yrc20\":[{\"symbol\":\"TK\",\"description\":"
                                "\"one\\r\\ntwo\\u2028three\\u0007\\t\\u202efour\"}]}}";
        const SnapshotReading reading = readSnapshot(body, nullptr, QStringLiteral("Z"));
        QCOMPARE(reading.snapshot.tokenList.at(0).description, QStringLiteral("one\ntwo\nthree four"));
    }

    // Each record is built afresh: one of a type without decimals does not inherit the previous one's.
    void unknownTokenTypeHasNoDecimals()
    {
        MainWindow window;
        // The yrc20 with 6 decimals stands right before the yrc1155. If its count were carried
        // over, the second 5 would be shown as 0.000005 and not as +5.
        feed(window, withTransfers({}, R"(
            {"timestamp":2,"hash":"a","value":"5","symbol":"SIX","type":"yrc20","decimals":6},
            {"timestamp":1,"hash":"b","value":"5","symbol":"MUL","type":"yrc1155"})"));
        const QList<TxRecord> &list = MainWindowTestAccess::snapshot(window).txList;
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1).type, QStringLiteral("yrc1155"));
        QCOMPARE(list.at(1).decimals, 0);
        QCOMPARE(cellText(window, 1, 2), QStringLiteral("+5 MUL"));
        // A record in nftList comes from type yrc721; other token types go into the history alone.
        QVERIFY(MainWindowTestAccess::snapshot(window).nftList.isEmpty());
    }

    void valueBeyondAnyNumberIsNoAmount()
    {
        MainWindow window;
        // One digit over the limit empties the value, while exactly maxValueLength digits are kept
        // whole. It is not cut like a name, because a shortened number would be a different
        // amount. Timestamps 5 and 4 put the overlong one first.
        feed(window, withTransfers(coin(5, "h", QByteArray(maxValueLength + 1, '9')) + ","
                                   + coin(4, "g", QByteArray(maxValueLength, '9'))));
        const QList<TxRecord> &list = MainWindowTestAccess::snapshot(window).txList;
        QCOMPARE(list.at(0).value, QString());
        QCOMPARE(list.at(1).value, QString(maxValueLength, '9'));
    }

    void tokenBalancesAreShownAsSent_data()
    {
        // The balance is pasted into the body as raw JSON, so a row chooses between a number and a
        // text by its own quotes.
        QTest::addColumn<QByteArray>("balance");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("a JSON number") << QByteArray("1005.25") << 1005.25 << "1005.25";
        // Through a double and eight decimals it read 101234669.09999999.
        QTest::newRow("a JSON number past a double's decimals") << QByteArray("101234669.1") << 101234669.1
                                                                << "101234669.1";
        QTest::newRow("a whole JSON number") << QByteArray("20") << 20.0 << "20";
        QTest::newRow("a decimal text") << QByteArray(R"("7.66")") << 7.66 << "7.66";
        // Zeros in front are dropped while the last zero of the fraction stays, since it was sent:
        // 007.50 becomes 7.50.
        QTest::newRow("a decimal text with zeros in front") << QByteArray(R"("007.50")") << 7.5 << "7.50";
        QTest::newRow("a text of zeros") << QByteArray(R"("000")") << 0.0 << "0";
        // One zero has to remain before the point, so 00.5 becomes 0.5 and not .5; for the same
        // reason 000 above ends as 0.
        QTest::newRow("a text below one") << QByteArray(R"("00.5")") << 0.5 << "0.5";
        // The text has to keep all 18 places. Put through eight decimals, as the coin is shown, it
        // would read as zero.
        QTest::newRow("a text with 18 decimals") << QByteArray(R"("0.000000000000000001")") << 1e-18
                                                 << "0.000000000000000001";
        // A token balance that cannot be read is shown as 0, unlike the coin balance, which then
        // shows a dash.
        QTest::newRow("a text that is no amount") << QByteArray(R"("7,66")") << 0.0 << "0";
        QTest::newRow("negative") << QByteArray("-1") << 0.0 << "0";
        QTest::newRow("missing") << QByteArray("null") << 0.0 << "0";
    }

    void tokenBalancesAreShownAsSent()
    {
        QFETCH(QByteArray, balance);
        QFETCH(double, number);
        QFETCH(QString, text);
        const QByteArray body = R"({"status":"ok","balances":{"balance":1,"tokens_yrc20":[{"contract":"Zc",)"
                                R"("symbol":"TK","balance":)"
                                + balance + "}]}}";
        const SnapshotReading reading = readSnapshot(body, nullptr, QStringLiteral("Zasked"));
        QCOMPARE(int(reading.verdict), int(SnapshotReading::Changed));
        QCOMPARE(reading.snapshot.tokenList.size(), 1);
        QCOMPARE(reading.snapshot.tokenList.at(0).balance, number);
        QCOMPARE(reading.snapshot.tokenList.at(0).balanceText, text);
    }

    // Taken together the rows allow an optional minus and then the digits 0 to 9. Leading zeros
    // are dropped, and zero itself or anything else gives an empty id. The minus of an NFT sent
    // away stays in the id, so -17 and 17 are different texts for the same NFT.
    void nftIdIsTheValueAsAWholeNumber_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tokenId");   // empty: no usable id
        QTest::newRow("17") << "17" << "17";
        QTest::newRow("sent away") << "-17" << "-17";
        // Above 2147483647, the largest 32-bit int, so an id passed through an int would come out
        // as another number or as none.
        QTest::newRow("beyond 32 bits") << "3000000000" << "3000000000";
        QTest::newRow("sent away beyond 32 bits") << "-3000000000" << "-3000000000";
        QTest::newRow("2^53") << "9007199254740992" << "9007199254740992";
        // A double would make it 9007199254740992, another NFT.
        QTest::newRow("2^53 + 1") << "9007199254740993" << "9007199254740993";
        // Past 2^64, so no built-in integer of 64 bits can carry it: the id has to be handled as a
        // row of digits.
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << "99999999999999999999999";
        QTest::newRow("beyond 64 bits sent away") << "-99999999999999999999999" << "-99999999999999999999999";
        QTest::newRow("leading zeros") << "007" << "7";
        QTest::newRow("leading zeros sent away") << "-007" << "-7";
        // Zero counts as no usable id, with a minus and more zeros as well.
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("zeros sent away") << "-00" << "";
        QTest::newRow("a lone minus") << "-" << "";
        QTest::newRow("a plus sign") << "+17" << "";
        QTest::newRow("a blank before") << " 17" << "";
        QTest::newRow("a blank after") << "17 " << "";
        QTest::newRow("not whole") << "1.5" << "";
        // Numerically this is 17, but the check goes by the characters and a point is not among
        // those allowed.
        QTest::newRow("a whole number with a point") << "17.0" << "";
        QTest::newRow("an exponent") << "1e3" << "";
        QTest::newRow("hexadecimal") << "0x11" << "";
        // These are digits by Unicode, and a test such as QChar::isDigit() would let them through.
        // Only the ASCII digits count here.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0667") << "";
        QTest::newRow("not a number") << "x17" << "";
        QTest::newRow("empty") << "" << "";
    }

    void nftIdIsTheValueAsAWholeNumber()
    {
        QFETCH(QString, value);
        QFETCH(QString, tokenId);
        MainWindow window;
        feed(window, withTransfers({}, R"({"timestamp":1700000000,"hash":"h","value":")" + value.toUtf8()
                                           + R"(","symbol":"ART","type":"yrc721","contract":"Zart",)"
                                             R"("uri":"{'ipfs_url': 'QmPicture'}","name":"Sunset"})"));
        const QList<NftRecord> &nfts = MainWindowTestAccess::snapshot(window).nftList;
        // A record is made even when the id is unusable; its other fields are filled in all the
        // same, as the checks below show for each row.
        QCOMPARE(nfts.size(), 1);
        QCOMPARE(nfts.at(0).tokenId, tokenId);
        QCOMPARE(nfts.at(0).symbol, QStringLiteral("ART"));
        QCOMPARE(nfts.at(0).contract, QStringLiteral("Zart"));
        QCOMPARE(nfts.at(0).uri, QStringLiteral("{'ipfs_url': 'QmPicture'}"));
        QCOMPARE(nfts.at(0).name, QStringLiteral("Sunset"));
        QCOMPARE(nfts.at(0).timestamp, 1700000000);
        // 1700000000 is 14-11-2023 22:13:20 UTC, and three hours later is already the next day, so
        // the date shows as well as the hour that local time is used.
        QCOMPARE(nfts.at(0).dateText, QStringLiteral("15-11-2023 01:13:20"));
    }

    // The NFT that came in as 9 and left as -9 stays two records, and the yrc20 transfer between
    // them adds none. nftList is therefore a list of transfers, and whoever wants to know what is
    // still held has to weigh the signs.
    void eachNftTransferIsOneRecord()
    {
        MainWindow window;
        feed(window, withTransfers({}, R"(
            {"timestamp":3,"hash":"a","value":"-9","symbol":"ART","type":"yrc721","contract":"Zart"},
            {"timestamp":2,"hash":"b","value":"5","symbol":"TK","type":"yrc20","decimals":2},
            {"timestamp":1,"hash":"c","value":"9","symbol":"ART","type":"yrc721","contract":"Zart"})"));
        const QList<NftRecord> &nfts = MainWindowTestAccess::snapshot(window).nftList;
        QCOMPARE(nfts.size(), 2);
        QCOMPARE(nfts.at(0).tokenId, QStringLiteral("-9"));   // reply order, not sorted like the history
        QCOMPARE(nfts.at(1).tokenId, QStringLiteral("9"));
    }

    void datesAreLocalTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("timestamp");
        QTest::addColumn<QString>("expected");   // empty: what QDateTime gives

        // In a POSIX zone text the sign is turned round: UTC-3 is three hours ahead of UTC, so
        // second 0 is 03:00 in the morning.
        QTest::newRow("epoch at UTC+3") << QByteArray("UTC-3") << 0 << "01-01-1970 03:00:00";
        QTest::newRow("afternoon at UTC+3") << QByteArray("UTC-3") << 1678014429 << "05-03-2023 14:07:09";
        QTest::newRow("epoch in New York") << QByteArray("America/New_York") << 0 << "31-12-1969 19:00:00";
        // Around the change to summer time in Berlin, 28 March 2021 at 01:00 UTC.
        QTest::newRow("Berlin before summer time") << QByteArray("Europe/Berlin") << 1616893199 << "28-03-2021 01:59:59";
        // One second after the row above, the clock goes from 01:59:59 to 03:00:00. An offset
        // remembered from the second before would give 02:00:00, a time that did not exist that
        // night.
        QTest::newRow("Berlin in summer time") << QByteArray("Europe/Berlin") << 1616893200 << "28-03-2021 03:00:00";
        // At this second the clock goes back from 03:00 to 02:00, so the hour after it occurs
        // twice and the offset has to come from the instant, not from the local time.
        QTest::newRow("Berlin back to winter time") << QByteArray("Europe/Berlin") << 1635642000 << "";
        // Summer time adds 30 minutes there, so code that takes the shift to be a full hour would
        // be wrong.
        QTest::newRow("Lord Howe half-hour summer time") << QByteArray("Australia/Lord_Howe") << 1664640000 << "";
        QTest::newRow("before 1970") << QByteArray("Europe/Moscow") << -1000000000 << "";
        // The lowest int cannot be written as one int literal: 2147483648 does not fit before the
        // minus is applied.
        QTest::newRow("first 32-bit second") << QByteArray("Europe/Moscow") << int(-2147483647 - 1) << "";
        QTest::newRow("last 32-bit second") << QByteArray("Asia/Kolkata") << 2147483647 << "";
    }

    // The dates are written without QDateTime for speed; they must still be exactly its texts.
    void datesAreLocalTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, timestamp);
        QFETCH(QString, expected);
        // The rows run in one process, so the zone changes after dates have been written in
        // another one. A conversion that held on to the first zone or to its offsets would fail
        // from the next zone on.
        setTimeZone(zone);
        MainWindow window;
        feed(window, withTransfers(QByteArray(R"({"timestamp":)") + QByteArray::number(timestamp)
                                   + R"(,"hash":"h","value":"1"})"));
        // Worked out here and not in the data function because QDateTime goes by the zone in force
        // at the time of the call, which has to be the zone of this row.
        if (expected.isEmpty()) {
            QDateTime local;
            local.setSecsSinceEpoch(timestamp);
            expected = local.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
        }
        QCOMPARE(MainWindowTestAccess::snapshot(window).txList.at(0).dateText, expected);
        QCOMPARE(cellText(window, 0, 0), expected);
    }

    void missingMembersGiveAnEmptySnapshot()
    {
        // The first reply brings a transfer, so the empty lists below are the work of the second
        // one, whose arrays are missing altogether and not just empty.
        MainWindow window;
        feed(window, withTransfers(coin(1, "a", "100")));
        feed(window, R"({"status":"ok","balances":{"balance":0}})");
        const AccountSnapshot &snapshot = MainWindowTestAccess::snapshot(window);
        QVERIFY(snapshot.txList.isEmpty());
        QVERIFY(snapshot.tokenList.isEmpty());
        QVERIFY(snapshot.nftList.isEmpty());
        QCOMPARE(snapshot.coinBalance, 0.0);
        QCOMPARE(MainWindowTestAccess::lastReplyBody(window), QByteArray(R"({"status":"ok","balances":{"balance":0}})"));
        QCOMPARE(labelText(window, "balanceLabel"), QStringLiteral("0.00000000 MVK"));
        QCOMPARE(labelText(window, "tokensLablel"), QStringLiteral("0 токен(ов)"));
        QCOMPARE(historyModel(window)->rowCount(), 0);
        // The column headings must still be there in a history without rows.
        QCOMPARE(historyModel(window)->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Сумма"));
    }

    void identicalReplyRebuildsNothing_data()
    {
        // Tells whether the reply has to go to the worker: false when its bytes equal the last
        // ones, true when only a parse can show that the content is the same.
        QTest::addColumn<QByteArray>("again");
        QTest::addColumn<bool>("parsed");
        const QByteArray body = withTransfers(coin(1, "a", "100"));
        // The same bytes are known as such before anything is parsed.
        QTest::newRow("same bytes") << body << false;
        // Another spelling of the same document is the same reply, found by the parse.
        QTest::newRow("same document") << QJsonDocument::fromJson(body).toJson(QJsonDocument::Indented)
                                       << true;
    }

    void identicalReplyRebuildsNothing()
    {
        QFETCH(QByteArray, again);
        QFETCH(bool, parsed);
        MainWindow window;
        feed(window, withTransfers(coin(1, "a", "100")));
        // The QPointer turns null if the model is deleted. With a plain pointer, a new model at
        // the same address could pass for the old one.
        const QPointer<QAbstractItemModel> model = historyModel(window);
        // A rebuild would give the account anew, and the pages following it would hear of it.
        QSignalSpy accepted(&MainWindowTestAccess::account(window), &Account::accepted);
        // Raised by hand, because the reply is handed over without a request having been sent. A
        // reply that changes nothing must still lower the flag, or no further request would go
        // out.
        MainWindowTestAccess::snapshotRequestPending(window) = true;

        // Unlike feed(), this returns before the worker is done, so the number of replies in
        // preparation can be checked next.
        MainWindowTestAccess::handOverSnapshotReply(window, Request::judge(Request::ServicePost, again),
                                                    QStringLiteral("Zwallet"));
        // Equal bytes are settled on the spot and leave 0 in preparation. The indented spelling
        // has other bytes, goes to the worker and counts as 1.
        QCOMPARE(MainWindowTestAccess::snapshotsInPreparation(window), parsed ? 1 : 0);
        QVERIFY(MainWindowTestAccess::waitForSnapshotInstalled(window));
        QCOMPARE(accepted.count(), 0);
        QVERIFY(model);
        QCOMPARE(historyModel(window), model.data());
        QVERIFY(!MainWindowTestAccess::snapshotRequestPending(window));
    }

    // Any difference is a new snapshot: the model it replaces goes, and the selection with it.
    void changedBalanceRebuildsTheHistory()
    {
        MainWindow window;
        auto *view = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        feed(window, withTransfers(coin(1, "a", "100")));
        QAbstractItemModel *model = historyModel(window);
        view->selectRow(0);
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
        // The worker frees the replaced model once the new one is installed, on its own thread: a
        // QPointer read here could meet the model half destroyed, its end is told by an atomic.
        auto modelGone = std::make_shared<std::atomic<bool>>(false);
        // The direct connection runs the lambda in whichever thread destroys the model, without
        // waiting for an event loop. The lambda shares ownership of the flag, so the flag is still
        // there should the model end after the test has returned.
        connect(model, &QObject::destroyed, model, [modelGone] { modelGone->store(true); },
                Qt::DirectConnection);

        QByteArray changed = withTransfers(coin(1, "a", "100"));
        // Nothing but the coin balance differs and the transfers are the same, yet the history
        // model has to be replaced: a snapshot is exchanged as a whole.
        changed.replace(R"("balance":1)", R"("balance":2)");
        feed(window, changed);
        // The old model is freed after the new one is installed, so the two exist side by side for
        // a while and cannot share an address.
        QVERIFY(historyModel(window) != model);
        QVERIFY(!view->selectionModel()->hasSelection());
        QTRY_VERIFY(modelGone->load());
        QVERIFY(view->model());
        QCOMPARE(view->model()->rowCount(), 1);
        QCOMPARE(labelText(window, "balanceLabel"), QStringLiteral("2.00000000 MVK"));
    }

    void failedReplyChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("HTML error page") << QByteArray("<html><body>502 Bad Gateway</body></html>");
        // The 40 bytes end at the comma right after the complete balances object. A reader that
        // used what it had up to there would find a balance of 1, so the whole document has to be
        // checked.
        QTest::newRow("cut short") << withTransfers(coin(9, "z", "1")).left(40);
        // The body is well formed and has a balance, so the status alone must stop it. Were it let
        // through, the label would show 99.
        QTest::newRow("status error") << QByteArray(R"({"status":"error","balances":{"balance":99}})");
    }

    void failedReplyChangesNothing()
    {
        QFETCH(QByteArray, body);
        MainWindow window;
        const QByteArray accepted = withTransfers(coin(1, "a", "100"));
        feed(window, accepted);
        AccountSnapshot &snapshot = MainWindowTestAccess::snapshot(window);
        const QPointer<QAbstractItemModel> model = historyModel(window);
        MainWindowTestAccess::snapshotRequestPending(window) = true;

        feed(window, body);
        // A failure has to lower the flag as well, or a single bad reply would stop all later
        // requests.
        QVERIFY(!MainWindowTestAccess::snapshotRequestPending(window));
        // The last accepted body stays in place, so a later copy of it is still recognised as
        // known.
        QCOMPARE(MainWindowTestAccess::lastReplyBody(window), QByteArray(accepted));
        QCOMPARE(snapshot.txList.size(), 1);
        QCOMPARE(snapshot.coinBalance, 1.0);
        QCOMPARE(labelText(window, "balanceLabel"), QStringLiteral("1.00000000 MVK"));
        QVERIFY(model);
        QCOMPARE(historyModel(window), model.data());
    }

    // Preparation on the worker

    // A reply handed over, then the window closed: while the reply waits for the worker, and once
    // the worker has made it ready but before the GUI thread could install it. Nothing may be
    // installed into the dying window, and nothing made for the reply may outlive it (a leak
    // report at exit would say so).
    void closingTheWindowDropsAReplyInPreparation_data()
    {
        // The two rows stop at different points: with the reply still waiting behind a hold, and
        // with the worker past it while the GUI thread has not taken the result yet.
        QTest::addColumn<bool>("madeReady");
        QTest::newRow("queued") << false;
        QTest::newRow("made ready") << true;
    }

    void closingTheWindowDropsAReplyInPreparation()
    {
        QFETCH(bool, madeReady);
        // Long enough that the worker is still at it when the window goes.
        QByteArray transfers;
        for (int i = 0; i < 3000; ++i)
            transfers += (i ? "," : "") + coin(i, "h" + QByteArray::number(i), "100");
        const QByteArray body = withTransfers(transfers);

        // On the heap, so the test decides at which moment the window is destroyed.
        auto *window = new MainWindow;
        {
            // The worker takes its jobs in order, so a hold placed first keeps the reply handed
            // over next in the queue.
            MainWindowTestAccess::WorkerHold before(*window);
            MainWindowTestAccess::handOverSnapshotReply(
                *window, Request::judge(Request::ServicePost, body), QStringLiteral("Zwallet"));
            QCOMPARE(MainWindowTestAccess::snapshotsInPreparation(*window), 1);
            if (madeReady) {
                // The second hold is queued behind the reply. Once the first is released, the
                // worker prepares the reply and then stops here, which is the point the test waits
                // for.
                MainWindowTestAccess::WorkerHold after(*window);
                before.release();
                // The worker is past the reply once it reaches the second hold.
                QVERIFY(after.waitUntilReached());
            }
        }
        // The GUI thread has run no events since the reply was handed over, so even a finished
        // snapshot cannot have been installed.
        QVERIFY(historyModel(*window) == nullptr);
        // Both holds ended with the scope above, so in the first row the worker may be just
        // starting on the reply while the window goes.
        delete window;
        // Delivers what was posted on behalf of the reply, so a late install aimed at the
        // destroyed window would show up now.
        QCoreApplication::sendPostedEvents();
        // Objects handed to deleteLater() are asked for by event type, since a general call
        // outside the event loop may leave them waiting, and they would then look like a leak at
        // exit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The reply stays pending while it is prepared: a tick then sends nothing.
    void tickDuringPreparationSendsNothing()
    {
        TestService service;
        service.writeSettings();
        service.enqueue(snapshotPath, withTransfers(coin(1, "a", "100")));
        MainWindow window;
        MainWindowTestAccess::walletAddress(window) = QStringLiteral("Zwallet");
        AccountSnapshot &snapshot = MainWindowTestAccess::snapshot(window);
        // Placed before the request goes out, so the reply is certain to find the worker stopped
        // when it arrives.
        MainWindowTestAccess::WorkerHold hold(window);

        MainWindowTestAccess::requestSnapshot(window, QStringLiteral("Zwallet"));
        // Waits until the reply has come over the network and reached the worker's queue. From
        // here on the request itself is over, and only the preparation keeps the flag up.
        QTRY_COMPARE(MainWindowTestAccess::snapshotsInPreparation(window), 1);
        QVERIFY(MainWindowTestAccess::snapshotRequestPending(window));
        // Requests are noticed by counting the network managers directly under the window, which
        // relies on a request adding one there. This shows at once, where watching the service
        // would mean waiting to see that nothing comes.
        const auto managers = [&window] {
            return window.findChildren<QNetworkAccessManager *>(QString(), Qt::FindDirectChildrenOnly).size();
        };
        const qsizetype before = managers();
        // The slot is called by name and in the same thread, so it has run when invokeMethod()
        // returns. A false result would mean that there is no such slot.
        QVERIFY(QMetaObject::invokeMethod(&window, "clockTimerTickSlot"));
        QCOMPARE(managers(), before);

        hold.release();
        QVERIFY(MainWindowTestAccess::waitForSnapshotInstalled(window));
        QVERIFY(!MainWindowTestAccess::snapshotRequestPending(window));
        QCOMPARE(snapshot.txList.size(), 1);
        // The count at the service confirms it from the other side: the tick during preparation
        // led to no second request.
        QCOMPARE(service.requestsTo(snapshotPath).size(), 1);
        // Installed, the next tick asks again.
        QVERIFY(QMetaObject::invokeMethod(&window, "clockTimerTickSlot"));
        QTRY_COMPARE(service.requestsTo(snapshotPath).size(), 2);
    }

    void changedRepliesInstallInOrderAndTheLastWins()
    {
        MainWindow window;
        const QByteArray first = withTransfers(coin(1, "first", "100"));
        QByteArray second = withTransfers(coin(2, "second", "100"));
        second.replace(R"("balance":1)", R"("balance":3)");
        {
            // The hold keeps the first reply from being finished before the second is handed over,
            // so both are in preparation together. The second must neither be dropped nor replace
            // the first in the queue.
            MainWindowTestAccess::WorkerHold hold(window);
            for (const QByteArray &body : {first, second})
                MainWindowTestAccess::handOverSnapshotReply(
                    window, Request::judge(Request::ServicePost, body), QStringLiteral("Zwallet"));
            QCOMPARE(MainWindowTestAccess::snapshotsInPreparation(window), 2);
        }
        // The hold is gone with its scope, and one wait covers both replies: the checks below
        // already expect the state after the second install.
        QVERIFY(MainWindowTestAccess::waitForSnapshotInstalled(window));
        const AccountSnapshot &snapshot = MainWindowTestAccess::snapshot(window);
        QCOMPARE(MainWindowTestAccess::lastReplyBody(window), QByteArray(second));
        QCOMPARE(snapshot.txList.size(), 1);
        QCOMPARE(snapshot.txList.at(0).hash, QStringLiteral("second"));
        QCOMPARE(cellText(window, 0, 1), QStringLiteral("second"));
        QCOMPARE(labelText(window, "balanceLabel"), QStringLiteral("3.00000000 MVK"));

        // The same bytes as the reply that won change nothing more.
        const QPointer<QAbstractItemModel> model = historyModel(window);
        MainWindowTestAccess::handOverSnapshotReply(window, Request::judge(Request::ServicePost, second),
                                                    QStringLiteral("Zwallet"));
        // The bytes equal the last accepted body, so nothing is sent to the worker and the count
        // can be checked at once, without a wait.
        QCOMPARE(MainWindowTestAccess::snapshotsInPreparation(window), 0);
        QCOMPARE(historyModel(window), model.data());
    }

    // The records of a snapshot never hold the key, however the wallet is unlocked: the token
    // pages ask the window for it when a send page opens.
    void tokenRecordsHoldNoKey()
    {
        storeWallet();
        MainWindow window;
        MainWindowTestAccess::walletPassword(window) = password;
        feed(window, withTransfers(coin(1, "a", "100")));
        // The first reply has no tokens, so the token in the next one arrives in a wallet that is
        // already in use, a second path on which a record is built.
        QVERIFY(MainWindowTestAccess::snapshot(window).tokenList.isEmpty());
        feed(window, R"({"balances":{"balance":1,"tokens_yrc20":[{"contract":"Zc","symbol":"TK","balance":1}]}})");
        QCOMPARE(MainWindowTestAccess::snapshot(window).tokenList.size(), 1);
        QVERIFY(!holdsText(MainWindowTestAccess::snapshot(window).tokenList.at(0), plainKey));
    }

    // The reading itself, without a window, on the examples of the account snapshot.

    void readingGivesRecordsAndSortedRows_data()
    {
        // An empty "last" means that there is no earlier snapshot; otherwise it is the reply that
        // the body is compared with. The expected dates rest on the zone UTC+3 that the other
        // cases leave behind.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QStringList>("tokens");   // "type contract symbol balance", reply order
        QTest::addColumn<QStringList>("rows");     // "date | hash | amount", newest first
        QTest::addColumn<QStringList>("nfts");     // "tokenId symbol", reply order

        // The end of an NFT entry, closing brace included. The rows below write the start up to
        // the value and add this, so it begins with a comma.
        const QByteArray art = R"(,"symbol":"ART","type":"yrc721","contract":"Zart","uri":"u","name":"n"})";
        QTest::newRow("two yrc20 and one yrc721, in order")
            << QByteArray(R"({"status":"ok","balances":{"balance":12.5,
                   "tokens_yrc20":[{"contract":"Z1","symbol":"ONE","balance":10.5},
                                   {"contract":"Z2","symbol":"TWO","balance":"7"}],
                   "tokens_yrc721":[{"contract":"Z3","symbol":"ART","balance":3}]}})")
            << QByteArray() << int(SnapshotReading::Changed) << 12.5
            << QStringList{"yrc20 Z1 ONE 10.5", "yrc20 Z2 TWO 7", "yrc721 Z3 ART 3"}
            << QStringList() << QStringList();
        // 1500000000 / 10^8 is 15, and second 0 is 03:00:00 in the zone of the tests.
        QTest::newRow("coin transfer in the smallest unit")
            << withTransfers(coin(0, "h", "1500000000")) << QByteArray() << int(SnapshotReading::Changed)
            << 1.0 << QStringList() << QStringList{"01-01-1970 03:00:00 | h | +15.00000000 MVK"}
            << QStringList();
        QTest::newRow("value as a JSON number reads as no text")
            << withTransfers(R"({"timestamp":0,"hash":"h","value":150000000})") << QByteArray()
            << int(SnapshotReading::Changed) << 1.0 << QStringList()
            << QStringList{"01-01-1970 03:00:00 | h | 0.00000000 MVK"} << QStringList();
        // The reply has second 100 before second 200, the rows have them the other way round: 200
        // seconds are 03:20 past the hour and 100 are 01:40.
        QTest::newRow("newest first")
            << withTransfers(coin(100, "older", "1") + "," + coin(200, "newer", "-1")) << QByteArray()
            << int(SnapshotReading::Changed) << 1.0 << QStringList()
            << QStringList{"01-01-1970 03:03:20 | newer | -0.00000001 MVK",
                           "01-01-1970 03:01:40 | older | +0.00000001 MVK"}
            << QStringList();
        // Three entries share second 7. Their order b, a, c is that of the reply with txs before
        // txs_token, so the sort has to be stable; one by time alone that may swap equals would
        // let rows jump between refreshes.
        QTest::newRow("the same second in the reply's order, coins before tokens")
            << withTransfers(coin(7, "b", "1") + "," + coin(9, "newest", "1") + "," + coin(7, "a", "1"),
                             R"({"timestamp":7,"hash":"c","value":"1","symbol":"T","type":"yrc20","decimals":0})")
            << QByteArray() << int(SnapshotReading::Changed) << 1.0 << QStringList()
            << QStringList{"01-01-1970 03:00:09 | newest | +0.00000001 MVK",
                           "01-01-1970 03:00:07 | b | +0.00000001 MVK",
                           "01-01-1970 03:00:07 | a | +0.00000001 MVK", "01-01-1970 03:00:07 | c | +1 T"}
            << QStringList();
        // The value 1.5 gives no id, so its text is just the blank and the symbol, while the
        // amount is rounded to a whole number and reads +2. The two equal ids 17 are not merged.
        QTest::newRow("the same NFT twice, an id past 32 bits and one that is no integer")
            << withTransfers({}, R"({"timestamp":3,"hash":"a","value":"17")" + art + ","
                                 + R"({"timestamp":2,"hash":"b","value":"17")" + art + ","
                                 + R"({"timestamp":1,"hash":"c","value":"2147483648")" + art + ","
                                 + R"({"timestamp":0,"hash":"d","value":"1.5")" + art)
            << QByteArray() << int(SnapshotReading::Changed) << 1.0 << QStringList()
            << QStringList{"01-01-1970 03:00:03 | a | +17 ART", "01-01-1970 03:00:02 | b | +17 ART",
                           "01-01-1970 03:00:01 | c | +2147483648 ART", "01-01-1970 03:00:00 | d | +2 ART"}
            << QStringList{"17 ART", "17 ART", "2147483648 ART", " ART"};
        // Numbers read as QJsonValue::toInt reads them: exact ints only, else 0.
        QTest::newRow("a timestamp of 2.0, one with a fraction and one past 32 bits")
            << withTransfers(R"({"timestamp":2.0,"hash":"two","value":"1"},)"
                             R"({"timestamp":1.5,"hash":"half","value":"1"},)"
                             R"({"timestamp":4294967296,"hash":"big","value":"1"})")
            << QByteArray() << int(SnapshotReading::Changed) << 1.0 << QStringList()
            << QStringList{"07-02-2106 09:28:16 | big | +0.00000001 MVK",
                           "01-01-1970 03:00:02 | two | +0.00000001 MVK",
                           "01-01-1970 03:00:00 | half | +0.00000001 MVK"}
            << QStringList();
        // Had either been taken as 2 places, 100 would read +1.00 instead of +100.
        QTest::newRow("decimals as text or with a fraction are none")
            << withTransfers({}, R"({"timestamp":2,"hash":"t","value":"100","symbol":"T","type":"yrc20","decimals":"2"},)"
                                 R"({"timestamp":1,"hash":"f","value":"100","symbol":"F","type":"yrc20","decimals":1.5})")
            << QByteArray() << int(SnapshotReading::Changed) << 1.0 << QStringList()
            << QStringList{"01-01-1970 03:00:02 | t | +100 T", "01-01-1970 03:00:01 | f | +100 F"}
            << QStringList();
        // A type and a hash written with escapes are the same texts.
        QTest::newRow("escaped texts")
            << withTransfers({}, R"({"timestamp":1,"hash":"\u0068\u00e9","value":"5","symbol":"ART",)"
                                 R"("type":"yrc\u0037\u0032\u0031","contract":"Zart","uri":"u","name":"n"},)"
                                 R"({"timestamp":0,"hash":"d","value":"250","symbol":"D","type":"yrc\u00320","decimals":2})")
            << QByteArray() << int(SnapshotReading::Changed) << 1.0 << QStringList()
            << QStringList{QStringLiteral("01-01-1970 03:00:01 | hé | +5 ART"), "01-01-1970 03:00:00 | d | +2.50 D"}
            << QStringList{"5 ART"};
        QTest::newRow("no balances is no account")
            << QByteArray(R"({"status":"ok"})") << QByteArray() << int(SnapshotReading::Failed) << 0.0
            << QStringList() << QStringList() << QStringList();
        QTest::newRow("status error") << QByteArray(R"({"status":"error","balances":{"balance":1}})")
                                      << QByteArray() << int(SnapshotReading::Failed) << 0.0
                                      << QStringList() << QStringList() << QStringList();
        // The status is compared exactly, so "error" in small letters fails and this spelling does
        // not.
        QTest::newRow("ERROR in capitals is a success")
            << QByteArray(R"({"status":"ERROR","balances":{"balance":2}})") << QByteArray()
            << int(SnapshotReading::Changed) << 2.0 << QStringList() << QStringList() << QStringList();
        QTest::newRow("cut short") << withTransfers(coin(1, "h", "1")).left(30) << QByteArray()
                                   << int(SnapshotReading::Failed) << 0.0 << QStringList()
                                   << QStringList() << QStringList();
        QTest::newRow("empty") << QByteArray() << QByteArray() << int(SnapshotReading::Failed) << 0.0
                               << QStringList() << QStringList() << QStringList();
        // An unchanged reading comes back without records: the body says 1, but the balance is 0.0
        // and the lists are empty. The caller has to look at the verdict first and keep the
        // snapshot it has.
        QTest::newRow("the last document in other spelling")
            << QByteArray(R"({ "balances" : { "balance" : 1 } })") << QByteArray(R"({"balances":{"balance":1}})")
            << int(SnapshotReading::Unchanged) << 0.0 << QStringList() << QStringList() << QStringList();
    }

    void readingGivesRecordsAndSortedRows()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, last);
        QFETCH(int, verdict);
        QFETCH(double, balance);
        QFETCH(QStringList, tokens);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, nfts);

        // For an empty "last" this reading fails, and the null pointer is passed on below. The
        // reading is kept in a variable because the second call gets a pointer into it.
        const SnapshotReading previous = readSnapshot(last, nullptr, QStringLiteral("Zasked"));
        const SnapshotReading reading = readSnapshot(
            body, previous.verdict == SnapshotReading::Changed ? &previous.snapshot : nullptr, QStringLiteral("Zasked"));
        QCOMPARE(int(reading.verdict), verdict);
        const AccountSnapshot &snapshot = reading.snapshot;
        QCOMPARE(snapshot.coinBalance, balance);
        QStringList tokenTexts;
        for (const TokenRecord &token : snapshot.tokenList) {
            tokenTexts << QStringList{token.type, token.contract, token.symbol, QString::number(token.balance)}.join(' ');
            QCOMPARE(token.ownerAddress, QStringLiteral("Zasked"));
        }
        QCOMPARE(tokenTexts, tokens);

        // The rows and txList have the same length and the same order, checked entry by entry
        // below, so a row number of the sorted history can be used to look up its record.
        QCOMPARE(reading.history.size(), snapshot.txList.size());
        QStringList rowTexts;
        for (int i = 0; i < reading.history.size(); ++i) {
            const HistoryRow &row = reading.history.at(i);
            rowTexts << row.dateText + " | " + row.hash + " | " + row.amount;
            QCOMPARE(row.hash, snapshot.txList.at(i).hash);
            QCOMPARE(row.dateText, snapshot.txList.at(i).dateText);
            QCOMPARE(row.unit, snapshot.txList.at(i).symbol);
            QCOMPARE(row.kind, snapshot.txList.at(i).type);
        }
        QCOMPARE(rowTexts, rows);

        QStringList nftTexts;
        for (const NftRecord &nft : snapshot.nftList)
            nftTexts << nft.tokenId + ' ' + nft.symbol;
        QCOMPARE(nftTexts, nfts);
    }
};

MORVEK_TEST_MAIN(SnapshotTest)
#include "tst_snapshot.moc"
