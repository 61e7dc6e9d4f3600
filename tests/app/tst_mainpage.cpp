/*
 * Checks the main page in three areas: the history table with its amounts and dates, the refresh
 * timers with the title mark for a service out of reach, and the transaction details page. Table
 * tests hand a JSON reply straight to the window through feed() and read the cells back from the
 * model, so they need no network. Refresh tests run a TestService, call makeWalletReady() to start
 * the timers, and judge by the requests that arrive. Service settings, refresh interval and
 * request limits have to be in place before that call; cleanup() puts the shortened timings back
 * after each test. Expected amounts come from referenceAmount(), a second implementation kept
 * separate from the window's own.
 */
#include "app/mainwindow.h"
#include "app/offlinemark.h"
#include "app/refresh.h"
#include "app/transaction.h"
#include "service/snapshotreading.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTableView>
#include <QTcpServer>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <random>

// Lets a Reply be a column of test data, which QTest stores as a variant. The macro has to stand
// at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(TestService::Reply)

namespace {

const QString snapshotPath = QStringLiteral("/api/mvk/getaddressformobile");
const QString orderBookPath = QStringLiteral("/orderbook");
// Together with the rate below this gives a dollar value that is easy to check: 12.5 * 0.04 =
// 0.50.
const QByteArray snapshotBody = R"({"status":"ok","balances":{"balance":12.5}})";
const QByteArray rateBody = R"({"rate_bid":0.04})";

// The value is written as a JSON string, so its digits reach the window untouched, while the
// decimals are a number. Nothing is escaped: a hash or value with a quote or backslash in it would
// break the reply.
QByteArray tokenTransfer(int timestamp, const QByteArray &hash, const QString &value, int decimals,
                         const QByteArray &type)
{
    return QByteArray(R"({"timestamp":)") + QByteArray::number(timestamp) + R"(,"hash":")" + hash
           + R"(","value":")" + value.toUtf8() + R"(","symbol":"TK","type":")" + type
           + R"(","decimals":)" + QByteArray::number(decimals) + "}";
}

// Both arguments are the inside of a JSON array: objects joined by commas, or nothing for an empty
// list. The first holds transfers of the coin itself, the second those of tokens.
QByteArray withTransfers(const QByteArray &txs, const QByteArray &txsToken = QByteArray())
{
    return R"({"status":"ok","balances":{"balance":1},"transactions":{"txs":[)" + txs
           + R"(],"txs_token":[)" + txsToken + "]}}";
}

// The amount text as the main page describes it, computed the plain way: a value of plain digits
// with the point put in among them, anything else through a double.
QString referenceAmount(const QString &value, int decimals, const QString &type, const QString &symbol)
{
    const bool nft = type == QLatin1String("yrc721");
    // Static, so the pattern is compiled once although one test calls this function three thousand
    // times. A plus sign, blanks, a fraction or an exponent does not match, and such values take
    // the way through a double below.
    static const QRegularExpression plainDigits(QStringLiteral("^-?[0-9]+$"));
    if (plainDigits.match(value).hasMatch()) {
        const bool negative = value.startsWith(QLatin1Char('-'));
        QString digits = value.mid(negative ? 1 : 0);
        // Leading zeros go, but the last digit stays: "00042" becomes "42" and "000" becomes "0".
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        const bool zero = digits == QLatin1String("0");
        // An NFT's value is an id and gets no decimal point. For other tokens a negative count of
        // decimals acts as 0 and anything above 255 as 255, which bounds the length of the text.
        const int places = nft ? 0 : qBound(0, decimals, 255);
        // Zeros are added until one digit is left before the point. "5" with 8 places is padded to
        // nine digits, 000000005, and becomes 0.00000005.
        if (digits.size() <= places)
            digits.prepend(QString(places + 1 - digits.size(), QLatin1Char('0')));
        QString text = places > 0 ? digits.left(digits.size() - places) + QLatin1Char('.') + digits.right(places)
                                  : digits;
        // Zero carries no sign, not even when it was sent as "-0": with 2 decimals that reads
        // 0.00.
        if (!zero)
            text.prepend(negative ? QLatin1Char('-') : QLatin1Char('+'));
        return text + QLatin1Char(' ') + symbol;
    }
    // Text that is no number converts to 0. "nan" and values too large for a double are not finite
    // and are set to 0 here, so the page shows a zero amount for them.
    double amount = value.toDouble();
    if (!std::isfinite(amount))
        amount = 0;
    // The divisor is read from the text "1" followed by the zeros, which gives the double nearest
    // to that power of ten. "1e3" with 2 decimals is 1000 / 100 and ends as +10.00.
    if (!nft)
        amount /= (QLatin1Char('1') + QString(qMax(decimals, 0), QLatin1Char('0'))).toDouble();
    // QString::number() writes the minus sign itself, so only the plus has to be added.
    QString text = QString::number(amount, 'f', nft ? 0 : decimals) + QLatin1Char(' ') + symbol;
    if (amount > 0)
        text.prepend(QLatin1Char('+'));
    return text;
}

// The timers are recognised by what they are: active, repeating, direct children of the window,
// with an interval of 5000 ms. The function therefore finds nothing once a test has changed the
// refresh interval.
QList<QTimer *> refreshTimers(MainWindow &window)
{
    QList<QTimer *> timers;
    for (QTimer *timer : window.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (timer->isActive() && timer->interval() == 5000 && !timer->isSingleShot())
            timers.append(timer);
    }
    return timers;
}

} // namespace

// The main page: its labels, the history table, the two refresh timers and the details page.
class MainPageTest : public QObject
{
    Q_OBJECT

private:
    // No request is made: the body is judged as the reply to a service POST would be and then
    // passed to the window's snapshot handler. The effect is there when the call returns, so
    // callers check without waiting.
    static void feed(MainWindow &window, const QByteArray &body)
    {
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, body),
                                                  QStringLiteral("Z"));
    }

    static QTableView *table(MainWindow &window)
    {
        return UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
    }

    // The table has no model until the first accepted snapshot, so a test must have fed one before
    // it reads cells. Columns are date, hash and amount, and row 0 is the newest transfer.
    static QString cellText(MainWindow &window, int row, int column)
    {
        QAbstractItemModel *model = table(window)->model();
        return model->data(model->index(row, column)).toString();
    }

    static QStringList rowTexts(MainWindow &window, int row)
    {
        return {cellText(window, row, 0), cellText(window, row, 1), cellText(window, row, 2)};
    }

private slots:
    void cleanup()
    {
        // Several tests shorten the refresh interval and the request timeout, which are
        // process-wide; without this the next test would run at their pace.
        UiTest::restoreTimings();
        // The database connection goes first, because an open file cannot be deleted on every
        // platform.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(TestEnvironment::instance()->documents() + "/wallets.db");
    }

    // History table

    void tableIsPreparedOnce()
    {
        MainWindow window;
        QTableView *view = table(window);
        QVERIFY(!view->model());
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(view->verticalHeader()->isHidden());
        QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);

        // The hash and the amount share the width, for every model the table gets; the date keeps
        // the width of a date and its time, however narrow the window.
        window.resize(400, window.height());
        for (int round = 0; round < 2; ++round) {
            // The timestamp differs between the rounds, because an unchanged reply leaves the page
            // as it is. The second round thus brings new content, and the header settings have to
            // survive it.
            feed(window, withTransfers(QStringLiteral(R"({"timestamp":%1,"hash":"h","value":"1"})")
                                           .arg(1700000000 + round)
                                           .toUtf8()));
            QHeaderView *header = view->horizontalHeader();
            QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
            QCOMPARE(header->sectionResizeMode(1), QHeaderView::Stretch);
            QCOMPARE(header->sectionResizeMode(2), QHeaderView::Stretch);
            const QString date = view->model()->index(0, 0).data().toString();
            // The length of a date written as dd-MM-yyyy hh:mm:ss. The column must be strictly
            // wider than that text, which leaves some room around it inside the cell.
            QCOMPARE(date.size(), 19);
            QVERIFY(view->columnWidth(0) > view->fontMetrics().horizontalAdvance(date));
        }
    }

    void emptyHistoryHasTheHeadersOnly()
    {
        MainWindow window;
        feed(window, withTransfers({}));
        QAbstractItemModel *model = table(window)->model();
        // A valid reply without transfers still gives the table its model, unlike a window that
        // has received nothing yet, where the model is null.
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(model->columnCount(), 3);
        const QStringList headers{model->headerData(0, Qt::Horizontal).toString(),
                                  model->headerData(1, Qt::Horizontal).toString(),
                                  model->headerData(2, Qt::Horizontal).toString()};
        QCOMPARE(headers, QStringList({"Дата", "Транзакция", "Сумма"}));
    }

    void historyIsNewestFirst()
    {
        MainWindow window;
        // The token transfer's time, 200, lies between the two coin transfers. Appending one list
        // to the other without sorting would therefore give a different order from the one
        // expected below.
        feed(window, withTransfers(R"({"timestamp":100,"hash":"old","value":"1"},
                                      {"timestamp":300,"hash":"new","value":"3"})",
                                   tokenTransfer(200, "middle", "2", 0, "yrc20")));
        const QList<TxRecord> &list = MainWindowTestAccess::snapshot(window).txList;
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).timestamp, 300);   // the list itself is sorted too
        QCOMPARE(list.at(2).timestamp, 100);
        QCOMPARE(table(window)->model()->rowCount(), 3);
        const QStringList hashes{cellText(window, 0, 1), cellText(window, 1, 1), cellText(window, 2, 1)};
        QCOMPARE(hashes, QStringList({"new", "middle", "old"}));
        QCOMPARE(rowTexts(window, 1), QStringList({list.at(1).dateText, "middle", "+2 TK"}));
        // Every cell holds its text and the centre alignment, whichever way the model is asked.
        QAbstractItemModel *model = table(window)->model();
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const QModelIndex index = model->index(row, column);
                QCOMPARE(model->data(index, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
                // The whole role map is compared, so a cell that is missing one of the two roles
                // fails, and so does one that sets a further role.
                const QMap<int, QVariant> roles{{Qt::DisplayRole, model->data(index).toString()},
                                                {Qt::TextAlignmentRole, int(Qt::AlignCenter)}};
                QCOMPARE(model->itemData(index), roles);
            }
        }
    }

    void amountTextFollowsTheRule_data()
    {
        // The rows cover both ways through referenceAmount(). "plus sign" to "exponent", "nft not
        // whole", "nan" and "huge" are not plain digits and go through a double; the others are
        // handled digit by digit.
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QByteArray>("type");

        QTest::newRow("8 decimals") << "150000000" << 8 << QByteArray("yrc20");
        QTest::newRow("fewer digits than decimals") << "5" << 8 << QByteArray("yrc20");
        QTest::newRow("negative") << "-25000000" << 8 << QByteArray("yrc20");
        QTest::newRow("leading zeros") << "00042" << 2 << QByteArray("yrc20");
        QTest::newRow("zero") << "0" << 2 << QByteArray("yrc20");
        QTest::newRow("minus zero") << "-0" << 2 << QByteArray("yrc20");
        QTest::newRow("plus sign") << "+5" << 2 << QByteArray("yrc20");
        QTest::newRow("blanks around") << " 5 " << 2 << QByteArray("yrc20");
        QTest::newRow("fraction") << "0.5" << 2 << QByteArray("yrc20");
        QTest::newRow("exponent") << "1e3" << 2 << QByteArray("yrc20");
        QTest::newRow("15 digits") << "999999999999999" << 8 << QByteArray("yrc20");
        QTest::newRow("16 digits") << "9999999999999999" << 8 << QByteArray("yrc20");
        // 2^53 + 1, the first whole number a double cannot hold: it would be shown ending in 992.
        QTest::newRow("beyond 2^53") << "9007199254740993" << 0 << QByteArray("yrc20");
        QTest::newRow("22 decimals") << "123456789012345" << 22 << QByteArray("yrc20");
        QTest::newRow("23 decimals") << "123456789012345" << 23 << QByteArray("yrc20");
        QTest::newRow("255 decimals") << "5" << 255 << QByteArray("yrc20");
        QTest::newRow("negative decimals") << "5" << -2 << QByteArray("yrc20");
        QTest::newRow("nft") << "17" << 1 << QByteArray("yrc721");
        QTest::newRow("nft sent") << "-17" << 1 << QByteArray("yrc721");
        QTest::newRow("nft not whole") << "1.7" << 1 << QByteArray("yrc721");
        QTest::newRow("nan") << "nan" << 8 << QByteArray("yrc20");
        QTest::newRow("huge") << "1e400" << 8 << QByteArray("yrc20");
    }

    void amountTextFollowsTheRule()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QByteArray, type);
        MainWindow window;
        feed(window, withTransfers({}, tokenTransfer(1, "h", value, decimals, type)));
        const int effective = type == "yrc721" ? 1 : decimals;
        // The window is held against the plain computation instead of a fixed text. The exact
        // texts for the hardest values are written out in digitValuesAreShownExactly_data().
        QCOMPARE(cellText(window, 0, 2), referenceAmount(value, effective, type, "TK"));
    }

    // Every digit the service sent, whatever a double would make of it.
    void digitValuesAreShownExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("text");
        // Nineteen digits, more than a double can keep: the nearest one is 1234567890123456768.
        // Any detour through floating point changes the last digits of the expected texts.
        const QString big = QStringLiteral("1234567890123456789");
        QTest::newRow("0 decimals") << big << 0 << QByteArray("yrc20") << "+1234567890123456789 TK";
        QTest::newRow("2 decimals") << big << 2 << QByteArray("yrc20") << "+12345678901234567.89 TK";
        QTest::newRow("8 decimals") << big << 8 << QByteArray("yrc20") << "+12345678901.23456789 TK";
        QTest::newRow("18 decimals") << big << 18 << QByteArray("yrc20") << "+1.234567890123456789 TK";
        QTest::newRow("18 decimals, sent") << "-" + big << 18 << QByteArray("yrc20") << "-1.234567890123456789 TK";
        QTest::newRow("18 decimals, a thousandth of a token")
            << "1000000000000001" << 18 << QByteArray("yrc20") << "+0.001000000000000001 TK";
        // Forty digits do not fit a 64-bit integer either, so the amount has to be handled as
        // text.
        QTest::newRow("40 digits")
            << "1234567890123456789012345678901234567890" << 2 << QByteArray("yrc20")
            << "+12345678901234567890123456789012345678.90 TK";
        QTest::newRow("zero with 18 decimals") << "000" << 18 << QByteArray("yrc20")
                                               << "0." + QString(18, QLatin1Char('0')) + " TK";
        QTest::newRow("minus zero") << "-0" << 2 << QByteArray("yrc20") << "0.00 TK";
        // An id past 2^53 keeps its last digit and gets no decimal point, although the transfer
        // states one decimal.
        QTest::newRow("NFT id past 2^53") << "9007199254740993" << 1 << QByteArray("yrc721") << "+9007199254740993 TK";
        QTest::newRow("NFT id past 2^53, sent") << "-9007199254740993" << 1 << QByteArray("yrc721") << "-9007199254740993 TK";
    }

    void digitValuesAreShownExactly()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QByteArray, type);
        QFETCH(QString, text);
        MainWindow window;
        feed(window, withTransfers({}, tokenTransfer(1, "h", value, decimals, type)));
        QCOMPARE(cellText(window, 0, 2), text);
        // The one formatting the history, the details and an export take.
        QCOMPARE(amountText(MainWindowTestAccess::snapshot(window).txList.at(0)), text);
    }

    // Past 19 January 2038 and up to the last second of 9999, given as a number or as digits.
    void datesPast2038AreShownAndSorted()
    {
        // One second more than a signed 32-bit count of seconds can hold.
        const qint64 y2038 = qint64(1) << 31;
        const qint64 y2100 = 4102444800;
        const qint64 y9999 = 253402300799;
        // "timestamp" as written in the reply, then the hash.
        const auto entry = [](const QByteArray &timestamp, const QByteArray &hash) {
            return "{\"timestamp\":" + timestamp + ",\"hash\":\"" + hash + "\",\"value\":\"1\"}";
        };
        // The transfers are given out of order and in both notations. The entry "past 9999" is one
        // second beyond the last accepted time, and a quoted "-5" is not plain digits; both are
        // expected to count as having no timestamp.
        const QByteArray txs = entry(QByteArray::number(y2038), "2038") + ","
                               + entry("1700000000", "2023") + ","
                               + entry("\"" + QByteArray::number(y9999) + "\"", "9999") + ","
                               + entry(QByteArray::number(y2100), "2100") + ","
                               + entry("253402300800", "past 9999") + ","
                               + entry("\"-5\"", "signed text");
        MainWindow window;
        feed(window, withTransfers(txs));
        // Expected dates are formatted in the time zone of the machine, as the page does, so the
        // test holds in any zone.
        const auto local = [](qint64 seconds) {
            QDateTime dateTime;
            dateTime.setSecsSinceEpoch(seconds);
            return dateTime.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
        };
        // Newest first. The last two both end up with time 0, so their order shows that the sort
        // keeps equal entries in the order of the reply.
        const QList<QStringList> expected = {
            {local(y9999), "9999"}, {local(y2100), "2100"}, {local(y2038), "2038"},
            {local(1700000000), "2023"},
            // No such timestamp: as one that is missing, in the reply's order.
            {local(0), "past 9999"}, {local(0), "signed text"},
        };
        QCOMPARE(table(window)->model()->rowCount(), expected.size());
        for (int row = 0; row < expected.size(); ++row) {
            QCOMPARE(cellText(window, row, 1), expected.at(row).at(1));
            QCOMPARE(cellText(window, row, 0), expected.at(row).at(0));
        }
        QCOMPARE(local(y2038), QDateTime::fromSecsSinceEpoch(y2038).toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")));
        QVERIFY(!local(y2100).endsWith(QStringLiteral("1970 03:00:00")));
        // The list keeps the full number of seconds, which needs 64 bits; a correct date text
        // alone would not prove that.
        QCOMPARE(MainWindowTestAccess::snapshot(window).txList.at(0).timestamp, y9999);
    }

    void absurdDecimalsGiveABoundedText()
    {
        MainWindow window;
        feed(window, withTransfers({}, tokenTransfer(1, "h", "5", 1000000000, "yrc20")));
        // A billion decimals are cut to 255, so the text is "0." with 254 zeros and the 5. Without
        // the limit, one reply could ask for a text of a billion characters.
        QCOMPARE(cellText(window, 0, 2), QStringLiteral("+0.") + QString(254, QLatin1Char('0')) + "5 TK");
    }

    // The same comparison over a spread of whole numbers, the shape nearly every real value has.
    void amountTextFollowsTheRuleForManyValues()
    {
        // The seed is fixed, so every run checks the same 3000 transfers and a failure can be
        // repeated.
        std::mt19937_64 random(7);
        QByteArray transfers;
        QHash<QByteArray, QString> expected;
        for (int i = 0; i < 3000; ++i) {
            const int digits = 1 + int(random() % 17);
            // The first digit is drawn from 1 to 9, so the values have no leading zeros and are
            // never zero. They get 1 to 17 digits, which reaches past what a double holds exactly.
            QString value = QString::number(random() % 9 + 1);
            while (value.size() < digits)
                value += QString::number(random() % 10);
            if (random() % 2)
                value.prepend(QLatin1Char('-'));
            const int decimals = int(random() % 25);
            // The remainder is zero about once in five draws, and that is the case that makes an
            // NFT.
            const QByteArray type = random() % 5 ? "yrc20" : "yrc721";
            // The index serves as hash and as timestamp. The table shows the highest first, so row
            // 0 holds number 2999, and the expected text is looked up by the hash in the row and
            // not by the row number.
            const QByteArray hash = QByteArray::number(i);
            if (!transfers.isEmpty())
                transfers += ',';
            transfers += tokenTransfer(i, hash, value, decimals, type);
            expected.insert(hash, referenceAmount(value, type == "yrc721" ? 1 : decimals, type, "TK"));
        }
        MainWindow window;
        feed(window, withTransfers({}, transfers));
        QAbstractItemModel *model = table(window)->model();
        QCOMPARE(model->rowCount(), 3000);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QByteArray hash = cellText(window, row, 1).toUtf8();
            QCOMPARE(cellText(window, row, 2), expected.value(hash));
        }
    }

    void decimalScaleIsTenToThePower_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("scale");
        // Negative counts give a scale of 1. 10^22 is the last power of ten a double holds
        // exactly, so 23 shows whether the nearest double is found; 10^308 is the last finite one,
        // and from 309 on the scale is infinite.
        QTest::newRow("negative") << -3 << 1.0;
        QTest::newRow("0") << 0 << 1.0;
        QTest::newRow("8") << 8 << 1e8;
        QTest::newRow("22") << 22 << 1e22;
        QTest::newRow("23") << 23 << 1e23;
        QTest::newRow("308") << 308 << 1e308;
        QTest::newRow("309") << 309 << qInf();
        QTest::newRow("largest") << std::numeric_limits<int>::max() << qInf();
    }

    void decimalScaleIsTenToThePower()
    {
        QFETCH(int, n);
        QFETCH(double, scale);
        QCOMPARE(MainWindow::decimalScale(n), scale);
    }

    void loadingAnimationGoesWithTheFirstAcceptedSnapshot()
    {
        MainWindow window;
        auto *loading = UiTest::find<QLabel>(&window, QStringLiteral("loadingLabel"));
        feed(window, R"({"status":"error"})");
        // isHidden() is used because the window is not shown in this test: isVisible() would be
        // false for the label from the start and would prove nothing.
        QVERIFY(!loading->isHidden());
        QCOMPARE(loading->movie()->state(), QMovie::Running);

        feed(window, snapshotBody);
        QVERIFY(loading->isHidden());
        QCOMPARE(loading->movie()->state(), QMovie::NotRunning);

        // A later failure must not bring the animation back: it goes with the first accepted
        // snapshot and stays away.
        feed(window, R"({"status":"error"})");
        feed(window, withTransfers({}));
        QVERIFY(loading->isHidden());
        QCOMPARE(loading->movie()->state(), QMovie::NotRunning);
    }

    // Refresh timers, through the test service

    void nothingIsAskedBeforeTheWalletIsReady()
    {
        MainWindow window;
        // Neither timer runs in a new window; makeWalletReady() starts both, one for the snapshot
        // and one for the rate.
        QVERIFY(refreshTimers(window).isEmpty());
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        QCOMPARE(refreshTimers(window).size(), 2);
    }

    // The first requests go out at the first tick, five seconds after the wallet is ready: the
    // timers' own interval says when, and their ticks are given here instead of waited for.
    void firstRequestsGoOutAtTheFirstTick()
    {
        TestService service;
        service.writeSettings();
        service.setDefault(snapshotPath, snapshotBody);
        service.setDefault(orderBookPath, rateBody);
        MainWindow window;
        auto *balance = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));

        const QList<QTimer *> timers = refreshTimers(window);
        QCOMPARE(timers.size(), 2);
        // Each timer has only just started, so nearly all of its five seconds should be left; the
        // spare second is for a slow machine.
        for (const QTimer *timer : timers)
            QVERIFY2(timer->remainingTime() > 4000, qPrintable(QString::number(timer->remainingTime())));
        // Nothing is asked before the first tick.
        QSignalSpy arrivals(&service, &TestService::requestReceived);
        // wait() returns false when its time runs out without a signal, which is the result wanted
        // here.
        QVERIFY(!arrivals.wait(UiTest::noRepetitionWaitMs));
        QCOMPARE(service.requests().size(), 0);

        const auto tick = [&timers] {
            // QTimer::timeout has a private argument and cannot be emitted from outside the class,
            // but it can be invoked by name through the meta-object.
            for (QTimer *timer : timers)
                QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        };
        tick();
        QTRY_VERIFY(!service.requestsTo(snapshotPath).isEmpty() && !service.requestsTo(orderBookPath).isEmpty());
        // Exactly one request to each address: one tick of both timers asks for nothing twice.
        QCOMPARE(service.requests().size(), 2);
        QCOMPARE(service.requestsTo(snapshotPath).at(0).body, QByteArray("address=Zready"));

        // The rate may have been answered before the balance arrived; the next tick has both.
        QTRY_COMPARE(balance->text(), QStringLiteral("12.50000000 MVK"));
        tick();
        QTRY_COMPARE(UiTest::find<QLabel>(&window, QStringLiteral("dollarsLable"))->text(), QStringLiteral("0.50 $"));
    }

    void pendingRequestSuppressesTheNextTick_data()
    {
        QTest::addColumn<QString>("silent");
        QTest::addColumn<QString>("answered");
        QTest::newRow("snapshot") << snapshotPath << orderBookPath;
        QTest::newRow("rate") << orderBookPath << snapshotPath;
    }

    void pendingRequestSuppressesTheNextTick()
    {
        QFETCH(QString, silent);
        QFETCH(QString, answered);
        // Set before the wallet is made ready, so both timers start with the short interval.
        Refresh::setIntervalMs(100);
        TestService service;
        service.writeSettings();
        service.neverAnswer(silent);
        service.setDefault(answered, answered == snapshotPath ? snapshotBody : rateBody);
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));

        // The two timers tick together: requests of the answered kind count the ticks.
        QTRY_VERIFY_WITH_TIMEOUT(service.requestsTo(answered).size() >= 4, 10000);
        // Four requests of the answered kind mean that at least four ticks have passed. The silent
        // request was still out at each later one, so it was not repeated.
        QCOMPARE(service.requestsTo(silent).size(), 1);
    }

    // The service out of reach

    void failedSnapshotsInARowMarkTheTitle_data()
    {
        QTest::addColumn<QList<TestService::Reply>>("replies");   // to the snapshot requests, in order
        // The third failure in a row sets the mark. After one good reply that is request 4. In the
        // row with two failures, a good reply and three more failures it is request 1 + 2 + 1 + 3
        // = 7, because the good reply starts the count again.
        QTest::addColumn<int>("markedAt");                        // requests sent when it is marked
        QTest::addColumn<QString>("balance");                     // what the label shows meanwhile

        const TestService::Reply ok = TestService::Reply::json(snapshotBody);
        const TestService::Reply gateway =
            TestService::Reply::data("<html><body>502 Bad Gateway</body></html>", "text/html", 502);
        const TestService::Reply refused = TestService::Reply::json(R"({"status":"error"})");
        const TestService::Reply silent = TestService::Reply::never();
        const QString kept = QStringLiteral("12.50000000 MVK");

        QTest::newRow("gateway page") << QList{ok, gateway, gateway, gateway} << 4 << kept;
        QTest::newRow("status error") << QList{ok, refused, refused, refused} << 4 << kept;
        // Silence counts once a request has outlived its timeout, which ends it as a failure: the
        // refreshes that find it still out do not count, or a slow service would be marked.
        QTest::newRow("no answer, three timeouts") << QList{ok, silent, silent, silent} << 4 << kept;
        // An unchanged reply changes nothing on the page, but it is an answer all the same.
        QTest::newRow("two failures, an unchanged reply, three failures")
            << QList{ok, gateway, gateway, ok, gateway, gateway, gateway} << 7 << kept;
        QTest::newRow("no answer since the start")
            << QList{gateway, gateway, gateway} << 3 << QStringLiteral("—");
    }

    void failedSnapshotsInARowMarkTheTitle()
    {
        QFETCH(QList<TestService::Reply>, replies);
        QFETCH(int, markedAt);
        QFETCH(QString, balance);
        // Long enough that a failure is always answered before the next refresh: one that is not
        // makes that refresh count as failed too, and the count would be off.
        Refresh::setIntervalMs(250);
        Request::Limits limits;
        // Longer than two refreshes: a request sent at 0 ms is found still out at 250 and 500 ms
        // and times out at 700. If those two ticks counted as failures, the mark would come too
        // early.
        limits.readTimeoutMs = 700;
        Request::setLimits(limits);
        TestService service;
        service.writeSettings();
        // Queued replies are used up in this order, one per snapshot request; after them the
        // default set below answers the rest.
        for (const TestService::Reply &reply : replies)
            service.enqueue(snapshotPath, reply);
        // Then the service is back, with the account as it was.
        service.setDefault(snapshotPath, snapshotBody);
        service.setDefault(orderBookPath, rateBody);

        MainWindow window;
        const QString ownTitle = window.windowTitle();
        auto *balanceLabel = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));
        // Taken as the title changes: the ticks go on meanwhile.
        struct Seen
        {
            int requests = 0;
            QString balance;
            QString toolTip;
            QDateTime at;
        };
        QList<Seen> changes;
        // The values are copied inside the signal, because later ticks would change them. This
        // also fixes an order for the mark: the tooltip has to be set, or cleared, before the
        // title changes.
        connect(&window, &QWidget::windowTitleChanged, this, [&] {
            changes.append({int(service.requestsTo(snapshotPath).size()), balanceLabel->text(),
                            balanceLabel->toolTip(), QDateTime::currentDateTime()});
        });

        // One second is taken off because the tooltip gives whole seconds: a balance received at
        // 5.8 s is written as 5, which would otherwise seem earlier than a start at 5.7 s.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        // Exactly two title changes are expected, the mark appearing and the mark going. An early
        // mark or a second one would upset the comparisons below.
        QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 20000);
        QCOMPARE(window.windowTitle(), ownTitle);
        QCOMPARE(ownTitle, QStringLiteral("Кошелёк Morvek Light"));

        const Seen marked = changes.at(0);
        QCOMPARE(marked.requests, markedAt);
        QCOMPARE(marked.balance, balance);
        if (balance == QStringLiteral("—")) {
            // No balance was ever received, so there is no time to give for it.
            QCOMPARE(marked.toolTip, QString());
        } else {
            const QString prefix = QStringLiteral("Баланс на ");
            QVERIFY2(marked.toolTip.startsWith(prefix), qPrintable(marked.toolTip));
            const QDateTime received = QDateTime::fromString(marked.toolTip.mid(prefix.size()),
                                                             QStringLiteral("dd-MM-yyyy hh:mm:ss"));
            QVERIFY2(received.isValid(), qPrintable(marked.toolTip));
            QVERIFY(received >= started && received <= marked.at);
        }

        // The first reply after the script takes the mark away, changed or not.
        const Seen restored = changes.at(1);
        // The first request beyond the script: with four scripted replies the mark goes at request
        // 5.
        QCOMPARE(restored.requests, int(replies.size()) + 1);
        QCOMPARE(restored.toolTip, QString());
        // Awaited because in the row without any earlier answer this is the first balance to
        // arrive, and the label may be filled after the title is restored.
        QTRY_COMPARE(balanceLabel->text(), QStringLiteral("12.50000000 MVK"));
    }

    void onlyFailedOrTimedOutRequestsMarkTheTitle_data()
    {
        QTest::addColumn<TestService::Reply>("reply");   // to every snapshot request
        QTest::addColumn<bool>("marked");

        // The timeout shortened to 750 ms stands for the real 30 s: 500 ms is a 20 s answer, 600 ms
        // a 24 s one. Refreshes every 100 ms find each of them out several times.
        TestService::Reply slow = TestService::Reply::json(snapshotBody);
        slow.delayMs = 500;
        TestService::Reply slower = slow;
        slower.delayMs = 600;
        QTest::newRow("answered at two thirds of the timeout") << slow << false;
        QTest::newRow("answered at four fifths of the timeout") << slower << false;
        // A dropped connection fails right away, while silence takes three timeouts of 750 ms,
        // about two and a half seconds with the ticks between them. Both fit into the ten seconds
        // the test allows.
        QTest::newRow("connection dropped") << TestService::Reply::close() << true;
        QTest::newRow("never answered") << TestService::Reply::never() << true;
    }

    // A slow service that answers is never marked, however many refreshes its answers take;
    // requests that fail, or outlive their own timeout, are.
    void onlyFailedOrTimedOutRequestsMarkTheTitle()
    {
        QFETCH(TestService::Reply, reply);
        QFETCH(bool, marked);
        Refresh::setIntervalMs(100);
        Request::Limits limits;
        limits.readTimeoutMs = 750;
        Request::setLimits(limits);
        TestService service;
        service.writeSettings();
        service.setDefault(snapshotPath, reply);
        service.setDefault(orderBookPath, rateBody);
        MainWindow window;
        const QString ownTitle = window.windowTitle();
        // Every change is collected, so a mark that appeared and vanished again between two checks
        // would still be noticed.
        QStringList titles;
        connect(&window, &QWidget::windowTitleChanged, this, [&](const QString &title) { titles << title; });

        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        if (marked) {
            QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), ownTitle + OfflineMark::titleSuffix(), 10000);
            return;
        }
        auto *balanceLabel = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));
        QTRY_COMPARE_WITH_TIMEOUT(balanceLabel->text(), QStringLiteral("12.50000000 MVK"), 5000);
        // Three answers, each found out by several refreshes, and the title never changed.
        QTRY_VERIFY_WITH_TIMEOUT(service.requestsTo(snapshotPath).size() >= 4, 10000);
        QCOMPARE(titles, QStringList());
        QCOMPARE(window.windowTitle(), ownTitle);
        QCOMPARE(balanceLabel->toolTip(), QString());
    }

    void unreachableServiceMarksTheTitleUntilItIsBack()
    {
        Refresh::setIntervalMs(100);
        TestService service;
        service.writeSettings();
        service.setDefault(snapshotPath, snapshotBody);
        service.setDefault(orderBookPath, rateBody);
        MainWindow window;
        const QString ownTitle = window.windowTitle();
        auto *balanceLabel = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        // A balance has to be there before the service stops; the tooltip checked further down
        // gives its time and stays empty without one.
        QTRY_COMPARE(balanceLabel->text(), QStringLiteral("12.50000000 MVK"));
        QCOMPARE(window.windowTitle(), ownTitle);

        // The service stops: a port where nothing listens any more.
        ServiceSettings stopped = service.settings();
        {
            // listen() without a port lets the system choose a free one. The block then destroys
            // the server, so the port is closed again before the settings that name it are
            // written.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            stopped.walletApiBaseUrl = QStringLiteral("https://127.0.0.1:%1").arg(probe.serverPort());
        }
        // Only the file changes and the window is not told. The mark can appear only if a running
        // wallet picks up the new address at one of its next refreshes.
        TestService::writeSettingsFile(stopped);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), ownTitle + OfflineMark::titleSuffix(), 5000);
        QVERIFY(balanceLabel->toolTip().startsWith(QStringLiteral("Баланс на ")));
        // The last known balance stays on the page; the tooltip is what tells how old it is.
        QCOMPARE(balanceLabel->text(), QStringLiteral("12.50000000 MVK"));

        service.writeSettings();
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), ownTitle, 5000);
        QCOMPARE(balanceLabel->toolTip(), QString());
    }

    // The mark counts the failures of the service the settings name now, and says where the last
    // one happened: failures of a service the user has replaced say nothing of the new one.
    void theMarkJudgesTheServiceNamedNow_data()
    {
        // Three failures set the mark and c sets the count back to zero. "ffcf" thus ends with a
        // count of one and no mark, while "ppf" reaches three and names the service, because its
        // last failure was not at the proxy.
        QTest::addColumn<QString>("steps");   // f: failed, p: failed at the proxy, c: service changed
        QTest::addColumn<QString>("suffix");  // "": no mark
        QTest::newRow("three failures") << "fff" << OfflineMark::titleSuffix();
        QTest::newRow("three at the proxy") << "ppp" << OfflineMark::proxyTitleSuffix();
        QTest::newRow("the last one decides") << "ppf" << OfflineMark::titleSuffix();
        QTest::newRow("a new service counts afresh") << "ffcf" << QString();
        QTest::newRow("and is marked in its turn") << "ffcfff" << OfflineMark::titleSuffix();
    }

    void theMarkJudgesTheServiceNamedNow()
    {
        QFETCH(QString, steps);
        QFETCH(QString, suffix);
        // A bare widget is enough: the mark is driven by direct calls, so no wallet, timer or
        // network takes part.
        QWidget window;
        window.setWindowTitle(QStringLiteral("Кошелёк"));
        OfflineMark mark(&window);
        for (const QChar step : steps) {
            if (step == QLatin1Char('c'))
                mark.serviceChanged();
            else
                mark.snapshotReplied(false, step == QLatin1Char('p'));
        }
        QCOMPARE(window.windowTitle(), QStringLiteral("Кошелёк") + suffix);
    }

    // Transaction details

    void detailsFormHasItsNamesAndTexts()
    {
        Transaction page;
        QCOMPARE(page.objectName(), QStringLiteral("Transaction"));
        QCOMPARE(page.size(), QSize(579, 563));
        QCOMPARE(page.windowTitle(), QStringLiteral("Транзация"));

        auto *outer = UiTest::find<QGridLayout>(&page, QStringLiteral("gridLayout_2"));
        auto *inner = UiTest::find<QGridLayout>(&page, QStringLiteral("gridLayout"));
        auto *column = UiTest::find<QVBoxLayout>(&page, QStringLiteral("verticalLayout"));
        // Three layouts sit inside each other: the outer grid holds the inner one in its first
        // cell, and the inner grid holds the column in its second row. Everything below the column
        // is placed in the outer grid directly.
        QCOMPARE(outer->itemAtPosition(0, 0)->layout(), inner);
        QCOMPARE(inner->itemAtPosition(1, 0)->layout(), column);
        QCOMPARE(outer->itemAtPosition(1, 0)->widget(), UiTest::find<QLabel>(&page, QStringLiteral("txDateLabel")));
        // The note, its caption and the line that says when it could not be kept, under the date.
        QCOMPARE(outer->itemAtPosition(2, 0)->widget(), UiTest::find<QLabel>(&page, QStringLiteral("noteLabel")));
        QCOMPARE(outer->itemAtPosition(3, 0)->widget(), UiTest::find<QLineEdit>(&page, QStringLiteral("noteEdit")));
        QCOMPARE(outer->itemAtPosition(4, 0)->widget(), UiTest::find<QLabel>(&page, QStringLiteral("noteStatusLabel")));
        // The expanding spacer takes up the spare height, so the fields stay together at the top
        // and the close button stays at the bottom.
        QVERIFY(outer->itemAtPosition(5, 0)->spacerItem());
        QCOMPARE(outer->itemAtPosition(5, 0)->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        auto *close = UiTest::find<QPushButton>(&page, QStringLiteral("closeButton"));
        QCOMPARE(outer->itemAtPosition(6, 0)->widget(), close);

        const QStringList order{"label_2", "label", "txEdit", "label_4", "txAmountLabel", "label_6"};
        QStringList names;
        for (int i = 0; i < column->count(); ++i)
            names << column->itemAt(i)->widget()->objectName();
        QCOMPARE(names, order);

        auto *title = UiTest::find<QLabel>(&page, QStringLiteral("label_2"));
        QCOMPARE(title->text(), QStringLiteral("Данные транзакции"));
        QCOMPARE(title->alignment(), Qt::AlignCenter);
        QCOMPARE(title->margin(), 10);
        QCOMPARE(UiTest::find<QLabel>(&page, QStringLiteral("label"))->text(), QStringLiteral("TX ID:"));
        QCOMPARE(UiTest::find<QLabel>(&page, QStringLiteral("label_4"))->text(), QStringLiteral("Сумма:"));
        QCOMPARE(UiTest::find<QLabel>(&page, QStringLiteral("label_6"))->text(), QStringLiteral("Дата и время:"));
        QCOMPARE(UiTest::find<QLabel>(&page, QStringLiteral("noteLabel"))->text(), QStringLiteral("Заметка"));
        // The caption is tied to its field as its buddy, which lets the label's shortcut and
        // assistive tools lead to the field.
        QCOMPARE(UiTest::find<QLabel>(&page, QStringLiteral("noteLabel"))->buddy(),
                 UiTest::find<QLineEdit>(&page, QStringLiteral("noteEdit")));
        // The text of an unfilled form; the page gets the real amount when a row is opened.
        QCOMPARE(UiTest::find<QLabel>(&page, QStringLiteral("txAmountLabel"))->text(), QStringLiteral("TextLabel"));
        QCOMPARE(close->text(), QStringLiteral("Закрыть"));
        QVERIFY(UiTest::isPrimary(close));
        auto *hash = UiTest::find<QTextEdit>(&page, QStringLiteral("txEdit"));
        QVERIFY(hash->isReadOnly());
        // Equal minimum and maximum fix the height, so the box keeps its size however long the
        // hash is.
        QCOMPARE(hash->minimumHeight(), 90);
        QCOMPARE(hash->maximumHeight(), 90);
    }

    void doubleClickShowsTheRowAndCloseReturns()
    {
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        window.show();
        // The cell position is computed from the view's geometry, so the window has to be on
        // screen before anything is clicked.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // By time the middle of the three is the one under test, so it lands in row 1 although it
        // comes first in the reply. Code that opened the first row, or went by the reply's order,
        // would show another transfer.
        feed(window, withTransfers(R"({"timestamp":1678014429,"hash":"a1b2c3","value":"150000000"},
                                      {"timestamp":1678000000,"hash":"older","value":"-1"},
                                      {"timestamp":1679000000,"hash":"newer","value":"2"})"));
        QStackedWidget *stack = UiTest::mainStack(window);
        QTableView *view = table(window);
        const QStringList row = rowTexts(window, 1);
        QCOMPARE(row.at(1), QStringLiteral("a1b2c3"));
        // A coin transfer names neither decimals nor a symbol; the page takes 8 decimals and MVK,
        // so 150000000 becomes 1.50000000.
        QCOMPARE(row.at(2), QStringLiteral("+1.50000000 MVK"));

        // The amount column is clicked on purpose: a double-click anywhere in the row has to open
        // that row's date, hash and amount together.
        const QRect cell = view->visualRect(view->model()->index(1, 2));
        UiTest::doubleClick(view->viewport(), cell.center());
        QPointer<Transaction> page = UiTest::currentPage<Transaction>(stack);
        QVERIFY(page);
        QVERIFY(stack->widget(0)->isHidden());
        auto *hash = UiTest::find<QTextEdit>(page, QStringLiteral("txEdit"));
        QCOMPARE(UiTest::find<QLabel>(page, QStringLiteral("txDateLabel"))->text(), row.at(0));
        QCOMPARE(hash->toPlainText(), row.at(1));
        QCOMPARE(UiTest::find<QLabel>(page, QStringLiteral("txAmountLabel"))->text(), row.at(2));

        // The hash can be copied but not changed.
        hash->setFocus();
        // The keys go to the field itself, so an unchanged text shows that the field refuses them.
        QTest::keyClicks(hash, "xyz");
        QCOMPARE(hash->toPlainText(), row.at(1));
        hash->selectAll();
        hash->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), row.at(1));

        // The page holds copies: a rebuild while it is open leaves it as it was.
        feed(window, withTransfers(R"({"timestamp":5,"hash":"other","value":"7"})"));
        QCOMPARE(hash->toPlainText(), row.at(1));

        // Taken after the rebuild and held by a QPointer, which tells both things checked at the
        // end: that closing the page did not destroy the model, and that the window still uses
        // this same one.
        const QPointer<QAbstractItemModel> model = MainWindowTestAccess::historyModel(window);
        const QStringList shown = rowTexts(window, 0);
        UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("closeButton")));
        // The page is deleted after the click has been handled, so its end is awaited; the stack
        // is checked only then.
        QTRY_VERIFY(!page);
        QCOMPARE(stack->currentIndex(), 0);
        QVERIFY(stack->widget(0)->isVisible());
        QCOMPARE(stack->count(), 1);
        QVERIFY(model);
        QCOMPARE(MainWindowTestAccess::historyModel(window), model.data());
        QCOMPARE(rowTexts(window, 0), shown);
    }
};

MORVEK_TEST_MAIN(MainPageTest)
#include "tst_mainpage.moc"
