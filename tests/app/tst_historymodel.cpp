/*
 * Checks the transfer table on its own, inside the main window and under a search filter. reply()
 * builds a service body, readSnapshot() turns it into a reading, and the model built over that
 * reading's history is compared cell by cell and role by role with the expected texts. The swap
 * test sends its bodies through the window's reply handler instead, so the view and its selection
 * are covered too. The search test parses nothing: it writes its rows by hand, so ids and units
 * can hold characters chosen for how they fold.
 */
#include "app/historyfilter.h"
#include "app/historymodel.h"
#include "app/transfernotes.h"
#include "app/mainwindow.h"
#include "service/snapshotreading.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QDateTime>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

namespace {

const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");

// Both lists are spliced in as raw JSON: objects parted by commas, without the brackets. An empty
// array argument gives an empty list. A different balance makes a second body differ from the
// first while its transfers stay the same.
QByteArray reply(const QByteArray &txs, const QByteArray &txsToken, int balance = 1)
{
    return "{\"status\":\"ok\",\"balances\":{\"balance\":" + QByteArray::number(balance)
           + "},\"transactions\":{\"txs\":[" + txs + "],\"txs_token\":[" + txsToken + "]}}";
}

// No time zone is passed, so the text is in the local time of the machine running the test, and
// the expected date moves with that zone instead of being fixed in the data.
QString localDate(qint64 timestamp)
{
    return QDateTime::fromSecsSinceEpoch(timestamp).toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
}

} // namespace

// The history as txTableView is given it: a table over the reading's rows, each cell's text and
// the row's own roles, and a long history put in place in one step.
class HistoryModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Each data row puts one transfer in one of the two lists and leaves the other empty, so the
    // test can count on exactly one model row.
    void rowsShowWhatTheServiceSent_data()
    {
        QTest::addColumn<QByteArray>("txs");
        QTest::addColumn<QByteArray>("txsToken");
        QTest::addColumn<qint64>("timestamp");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("kind");

        // Values come in the smallest unit, and the coin has eight decimals: 1500000000 becomes
        // 15.00000000, with a plus sign put before what was received.
        QTest::newRow("coins received")
            << QByteArray(R"({"timestamp":1700000000,"hash":"h","value":"1500000000"})") << QByteArray()
            << qint64(1700000000) << "+15.00000000 MVK" << "MVK" << "MVK";
        QTest::newRow("coins sent")
            << QByteArray(R"({"timestamp":1700000000,"hash":"h","value":"-1"})") << QByteArray()
            << qint64(1700000000) << "-0.00000001 MVK" << "MVK" << "MVK";
        // %2 stands twice in the template, so the one arg(decimals) fills both the symbol and the
        // decimals: 18 gives the symbol T18 with 18 decimals.
        const auto token = [](int decimals, const char *value) {
            return QStringLiteral("{\"timestamp\":1700000000,\"hash\":\"h\",\"value\":\"%1\",\"symbol\":\"T%2\","
                                  "\"type\":\"yrc20\",\"decimals\":%2}")
                .arg(QLatin1String(value))
                .arg(decimals)
                .toUtf8();
        };
        QTest::newRow("a token of 0 decimals") << QByteArray() << token(0, "25") << qint64(1700000000)
                                               << "+25 T0" << "T0" << "yrc20";
        // The point goes in by decimals, and the sign stays in front: -12345 with 2 decimals is
        // -123.45.
        QTest::newRow("a token of 2 decimals") << QByteArray() << token(2, "-12345") << qint64(1700000000)
                                               << "-123.45 T2" << "T2" << "yrc20";
        QTest::newRow("a token of 8 decimals") << QByteArray() << token(8, "123456789") << qint64(1700000000)
                                               << "+1.23456789 T8" << "T8" << "yrc20";
        // Past 2^53 in the smallest unit: a double would change its last digits.
        QTest::newRow("a token of 18 decimals")
            << QByteArray() << token(18, "1234567890123456789") << qint64(1700000000)
            << "+1.234567890123456789 T18" << "T18" << "yrc20";
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: it would turn into a neighbour
        // such as 9007199254740992. The entry has no decimals field, and the id is shown whole
        // behind the plus sign.
        QTest::newRow("an NFT id past 2^53")
            << QByteArray()
            << QByteArray(R"({"timestamp":1700000000,"hash":"h","value":"9007199254740993","symbol":"ART",)"
                          R"("type":"yrc721","contract":"Zart"})")
            << qint64(1700000000) << "+9007199254740993 ART" << "ART" << "yrc721";
        // 2100-01-01 00:00:00 UTC, past the 32-bit seconds.
        QTest::newRow("a date past 2038")
            << QByteArray(R"({"timestamp":4102444800,"hash":"h","value":"100000000"})") << QByteArray()
            << qint64(4102444800) << "+1.00000000 MVK" << "MVK" << "MVK";
    }

    void rowsShowWhatTheServiceSent()
    {
        QFETCH(QByteArray, txs);
        QFETCH(QByteArray, txsToken);
        QFETCH(qint64, timestamp);
        QFETCH(QString, amount);
        QFETCH(QString, unit);
        QFETCH(QString, kind);
        const SnapshotReading reading = readSnapshot(reply(txs, txsToken), nullptr, walletAddress);
        // Checked before the model is built, so a body that was not read as expected fails here
        // and not as a puzzling row count.
        QCOMPARE(int(reading.verdict), int(SnapshotReading::Changed));
        const HistoryModel model(reading.history);

        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 3);
        const QStringList texts{model.index(0, 0).data().toString(), model.index(0, 1).data().toString(),
                                model.index(0, 2).data().toString()};
        QCOMPARE(texts, QStringList({localDate(timestamp), QStringLiteral("h"), amount}));
        for (int column = 0; column < 3; ++column) {
            const QModelIndex cell = model.index(0, column);
            QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            // Selected and read, never edited.
            QCOMPARE(model.flags(cell) & (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable),
                     Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            // The row's own values, from whichever column a filter looks at.
            QCOMPARE(cell.data(HistoryRole::TxHash).toString(), QStringLiteral("h"));
            QCOMPARE(cell.data(HistoryRole::Unit).toString(), unit);
            QCOMPARE(cell.data(HistoryRole::Kind).toString(), kind);
            QCOMPARE(cell.data(HistoryRole::Amount).toString(), amount);
            // For "coins received" the expected text is "h", "+15.00000000 mvk" and "mvk", joined
            // by line feeds and case-folded as one string.
            QCOMPARE(cell.data(HistoryRole::SearchText).toString(),
                     (QStringLiteral("h\n") + amount + QLatin1Char('\n') + unit).toCaseFolded());
        }
        const QStringList headers{model.headerData(0, Qt::Horizontal).toString(),
                                  model.headerData(1, Qt::Horizontal).toString(),
                                  model.headerData(2, Qt::Horizontal).toString()};
        QCOMPARE(headers, QStringList({"Дата", "Транзакция", "Сумма"}));
        // One past the last row and one past the last column must both give an invalid index.
        QVERIFY(!model.index(1, 0).isValid());
        QVERIFY(!model.index(0, 3).isValid());
    }

    // The window puts a long history in place in one step, and the one it replaces is gone at once.
    void aLongHistoryIsSwappedWithTheOldOneDeleted()
    {
        constexpr int transfers = 50000;
        QByteArray txs;
        // Only a starting size that saves reallocations; the array grows past it when the entries
        // need more.
        txs.reserve(transfers * 48);
        for (int i = 0; i < transfers; ++i) {
            if (i)
                txs += ',';
            // Timestamps rise with i, so the entry sent last is the newest. The order checks at
            // the end rest on this.
            txs += "{\"timestamp\":" + QByteArray::number(1700000000 + i) + ",\"hash\":\"h"
                   + QByteArray::number(i) + "\",\"value\":\"1\"}";
        }
        MainWindow window;
        auto *view = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        const auto feed = [&window](const QByteArray &body) {
            MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, body),
                                                      walletAddress);
        };
        feed(reply(txs, QByteArray(), 1));
        // A QPointer turns null when its object is destroyed, which is how the test sees the old
        // model go.
        const QPointer<QAbstractItemModel> first = MainWindowTestAccess::historyModel(window);
        QVERIFY(first);
        QCOMPARE(first->rowCount(), transfers);
        // Selects a row of the first model, so that the check after the swap has a selection to
        // lose.
        view->selectRow(7);
        QVERIFY(view->selectionModel()->hasSelection());

        feed(reply(txs, QByteArray(), 2));
        // A plain QVERIFY with no wait before it: a model left to deleteLater() would still be
        // alive here and fail the test.
        QVERIFY(first.isNull());
        QVERIFY(qobject_cast<HistoryModel *>(MainWindowTestAccess::historyModel(window)));
        QVERIFY(!view->selectionModel()->hasSelection());
        QCOMPARE(view->model()->rowCount(), transfers);
        // Newest first: h49999, sent last, is in row 0, and h0 is in the last row.
        QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("h%1").arg(transfers - 1));
        QCOMPARE(view->model()->index(transfers - 1, 1).data().toString(), QStringLiteral("h0"));
        QCOMPARE(MainWindowTestAccess::snapshot(window).txList.size(), transfers);
    }

    // The search folds case in every script, with no folded copy kept per row: ids and amounts of
    // ASCII are compared in place, others folded when searched, and a search across the line feeds
    // between id, amount and unit finds what the joined text holds.
    void searchFoldsCaseInEveryScript_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        const QString coin = QStringLiteral("+1.50000000 MVK");
        const QString gold = QStringLiteral("+2 ЗОЛОТО");
        const QString greek = QStringLiteral("-3 ΣΟΦΙΑ");
        QTest::newRow("ASCII unit, other case") << "mvk" << QStringList{coin};
        QTest::newRow("ASCII id, other case") << "C0FFEE" << QStringList{coin};
        const QString kelvin = QStringLiteral("+4 \u212A9");   // a Kelvin sign, folded to k
        // The Kelvin sign folds to an ASCII k, so it finds the plain MVK row as well as the row
        // whose unit holds the sign itself.
        QTest::newRow("Kelvin sign searched") << QString(QChar(0x212A)) << QStringList{coin, kelvin};
        QTest::newRow("Kelvin sign in the unit") << "k9" << QStringList{kelvin};
        QTest::newRow("long s in the id") << "s1" << QStringList{kelvin};
        QTest::newRow("Cyrillic unit") << "золото" << QStringList{gold};
        QTest::newRow("Cyrillic, mixed case") << "ЗоЛоТо" << QStringList{gold};
        QTest::newRow("Cyrillic id") << "ёж" << QStringList{greek};
        // Case folding takes both the final and the capital sigma to the same letter. Lower-casing
        // would leave the final one as it is and miss the row.
        QTest::newRow("final sigma folds to sigma") << "ςοφ" << QStringList{greek};
        // The first letter is a Cyrillic one that only looks like a Latin m. Folding joins cases,
        // not scripts, so nothing matches.
        QTest::newRow("Cyrillic against ASCII only") << "мvk" << QStringList();
        QTest::newRow("across id and amount") << "ffee\n+1.5" << QStringList{coin};
        // In the joined text 1.5 is followed by more zeros and the unit, so a line feed straight
        // after it matches nothing.
        QTest::newRow("a line feed where there is none") << "1.5\nmvk" << QStringList();
        QTest::newRow("amount, then its unit") << "золото\nзолото" << QStringList{gold};
    }

    void searchFoldsCaseInEveryScript()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        HistoryModel model({{QString(), QStringLiteral("c0ffee"), QStringLiteral("+1.50000000 MVK"),
                             QStringLiteral("MVK"), QStringLiteral("MVK")},
                            {QString(), QStringLiteral("ab12"), QStringLiteral("+2 ЗОЛОТО"),
                             QStringLiteral("ЗОЛОТО"), QStringLiteral("yrc20")},
                            {QString(), QStringLiteral("ЁЖ9"), QStringLiteral("-3 ΣΟΦΙΑ"),
                             QStringLiteral("ΣΟΦΙΑ"), QStringLiteral("yrc20")},
                            {QString(), QStringLiteral("\u017F1"), QStringLiteral("+4 \u212A9"),
                             QStringLiteral("\u212A9"), QStringLiteral("yrc20")}});
        // The test adds no notes, so the matches expected come from the rows' own text. The filter
        // is declared after the model and the notes it points to, and so is destroyed before them.
        TransferNotes notes;
        HistoryFilter filter(&notes);
        filter.setSourceModel(&model);
        filter.setSearch(text);
        QStringList amounts;
        for (int row = 0; row < filter.rowCount(); ++row)
            amounts << filter.index(row, 1).data(HistoryRole::Amount).toString();
        QCOMPARE(amounts, shown);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so moc's output for it has to be included below
// the class.
MORVEK_TEST_MAIN(HistoryModelTest)
#include "tst_historymodel.moc"
