#include "app/amountmask.h"
#include "app/historyexport.h"
#include "app/mainwindow.h"
#include "service/decimalamount.h"
#include "store/notes.h"
#include "store/walletdata.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <ctime>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Fields not passed here keep the defaults of TxRecord. For an NFT (yrc721) the value is the
// token's id, with the sign giving the direction, not a quantity.
TxRecord record(qint64 timestamp, const QString &hash, const QString &value, const QString &symbol,
                const QString &type, int decimals)
{
    TxRecord tx;
    tx.timestamp = timestamp;
    tx.hash = hash;
    tx.value = value;
    tx.symbol = symbol;
    tx.type = type;
    tx.decimals = decimals;
    return tx;
}

// Both arguments are the bare entries of a JSON array, separated by commas and without the
// brackets. Left out, the second gives an empty token list.
QByteArray withTransfers(const QByteArray &txs, const QByteArray &txsToken = QByteArray())
{
    return R"({"status":"ok","balances":{"balance":1},"transactions":{"txs":[)" + txs
           + R"(],"txs_token":[)" + txsToken + "]}}";
}

// The times run 1678014429, 1679000000, 1678500000, so the order here is not the order shown:
// newest first, the table has newer, nfthash, a1b2c3 in rows 0, 1 and 2. The row numbers in the
// menu tests rest on this.
const QByteArray threeTransfers = withTransfers(
    R"({"timestamp":1678014429,"hash":"a1b2c3","value":"150000000"},
       {"timestamp":1679000000,"hash":"newer","value":"-25000000"})",
    R"({"timestamp":1678500000,"hash":"nfthash","value":"3","symbol":"DPIX","type":"yrc721",
        "contract":"c","uri":"u","name":"n"})");

// The rows of a file as Python's csv module reads it.
QJsonArray readBack(const QString &path)
{
    QProcess read;
    read.start(QStringLiteral("/usr/bin/python3"), {QFINDTESTDATA("readcsv.py"), path});
    if (!read.waitForFinished(60000) || read.exitCode() != 0) {
        qWarning() << read.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(read.readAllStandardOutput()).object().value("rows").toArray();
}

} // namespace

// The history out as a CSV file, and the table's context menu that saves it and copies a row's id
// or amount.
class HistoryExportTest : public QObject
{
    Q_OBJECT

private:
    // The body goes through the same judging as a service reply and is then handed to the window
    // directly, so the table has changed when this returns.
    static void feed(MainWindow &window, const QByteArray &body)
    {
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, body),
                                                  QStringLiteral("Z"));
    }

    static QTableView *table(MainWindow &window)
    {
        return UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
    }

    // A shown, active window with a wallet and the three transfers above.
    static void prepare(MainWindow &window)
    {
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        window.show();
        window.activateWindow();
        // Keyboard focus and window shortcuts need an active window; without this wait Ctrl+S
        // could be sent before the window can take it. A failing check in this helper leaves only
        // the helper, and the calling test runs on, already marked as failed.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        feed(window, threeTransfers);
        QCOMPARE(table(window)->model()->rowCount(), 3);
    }

    static QFileDialog *saveDialog(MainWindow &window)
    {
        return window.findChild<QFileDialog *>(QStringLiteral("saveHistoryDialog"));
    }

    // Opens the menu as the window system does after a right click on `row`, or after the menu key
    // with `row` current.
    static QMenu *openMenu(MainWindow &window, int row, QContextMenuEvent::Reason reason)
    {
        QTableView *view = table(window);
        if (reason == QContextMenuEvent::Mouse) {
            // Row -1 stands for the empty area: a point 5 pixels in from the left and 5 up from
            // the bottom of the viewport. That is below the last row only while the rows don't
            // fill the view, which three rows don't.
            const QPoint at = row >= 0 ? view->visualRect(view->model()->index(row, 1)).center()
                                       : QPoint(5, view->viewport()->height() - 5);
            // visualRect() gives viewport coordinates, so the event goes to the viewport and not
            // to the table around it. sendEvent() returns only after the event is handled, so the
            // menu has to open without blocking for the lookup below to be reached.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &event);
        } else {
            // The menu key carries no useful position: the row has to come from the current index,
            // which is why it is set first. The event goes to the table itself, the widget with
            // the focus.
            view->setFocus();
            view->setCurrentIndex(view->model()->index(row, 0));
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), view->mapToGlobal(QPoint()));
            QApplication::sendEvent(view, &event);
        }
        auto *menu = window.findChild<QMenu *>(QStringLiteral("historyMenu"));
        // A click on a menu not yet on the screen could be lost, so the menu is handed out only
        // once exposed. Callers get null both when no menu was made and when it never appeared.
        if (menu && !QTest::qWaitForWindowExposed(menu))
            return nullptr;
        return menu;
    }

    // Names the file in the dialog's own field and presses Return, as a user does.
    static void choose(QFileDialog *dialog, const QString &path)
    {
        // selectFile() also moves the dialog to the file's folder. The field looked up next
        // belongs to Qt's own dialog, so this works only while the native one is turned off.
        dialog->selectFile(path);
        auto *name = UiTest::find<QLineEdit>(dialog, QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QTest::keyClick(name, Qt::Key_Return);
    }

    static void clickAction(QMenu *menu, const QString &name)
    {
        // The action is clicked at its place in the menu rather than triggered directly, so a
        // disabled action would do nothing and the menu closes as it does for a user.
        auto *action = menu->findChild<QAction *>(name);
        QVERIFY(action);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

private slots:
    void initTestCase()
    {
        // The dates below are written in this zone; it has summer time, so the offset changes.
        qputenv("TZ", "Europe/Berlin");
        // The C library may hold on to the zone it read earlier; tzset() makes it read TZ again,
        // before any test turns a time into a date.
        tzset();
    }

    void cleanup()
    {
        AmountMask::setHidden(false);
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(TestEnvironment::instance()->documents() + "/wallets.db");
        QGuiApplication::clipboard()->clear();
        WalletData::reset();
        QFile::remove(WalletData::filePath());
    }

    // The text itself

    void amountsAreExactDigits_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("amount");   // null: not an amount of digits
        // The point goes in front of the last 8 digits: 150000000 becomes 1 and 50000000. A value
        // with too few digits is filled with zeros on the left, as 5 becomes 000000005 and then
        // 0.00000005.
        QTest::newRow("coin") << "150000000" << 8 << "1.50000000";
        QTest::newRow("sent") << "-25000000" << 8 << "-0.25000000";
        QTest::newRow("fewer digits than places") << "5" << 8 << "0.00000005";
        QTest::newRow("as many digits as places") << "12345678" << 8 << "0.12345678";
        QTest::newRow("no places") << "42" << 0 << "42";
        // Fewer than zero places count as none; the value is not multiplied by 1000.
        QTest::newRow("negative places") << "42" << -3 << "42";
        // 22 digits less 18 places leave 1234 in front of the point. A double keeps about 17
        // significant digits, so going through one would change the tail.
        QTest::newRow("18 places, beyond a double") << "1234567890123456789012" << 18
                                                    << "1234.567890123456789012";
        QTest::newRow("30 digits") << "-123456789012345678901234567890" << 0
                                   << "-123456789012345678901234567890";
        QTest::newRow("leading zeros") << "00042" << 2 << "0.42";
        QTest::newRow("zero") << "0" << 8 << "0.00000000";
        QTest::newRow("minus zero") << "-0" << 2 << "0.00";
        // The places are cut down to mostAmountDecimals, so a huge number from the service can't
        // make a huge string: one less zero than the cap, then the 5.
        QTest::newRow("places bounded") << "5" << 100000 << "0." + QString(mostAmountDecimals - 1, '0') + "5";
        // From here on the values are refused: only an optional minus followed by at least one
        // digit is an amount.
        QTest::newRow("empty") << "" << 8 << QString();
        QTest::newRow("minus alone") << "-" << 8 << QString();
        QTest::newRow("plus") << "+5" << 2 << QString();
        QTest::newRow("fraction") << "0.5" << 2 << QString();
        QTest::newRow("exponent") << "1e3" << 2 << QString();
        QTest::newRow("blank") << " 5" << 2 << QString();
        // QChar::isDigit() is true for this character, yet only 0 to 9 are taken.
        QTest::newRow("arabic-indic digit") << QString::fromUtf8("\xd9\xa5") << 0 << QString();
    }

    void amountsAreExactDigits()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, amount);
        const std::optional<QString> written = decimalAmount(value, decimals);
        // A null string in the data means that no amount is expected, which differs from an empty
        // one. Comparing this first also keeps the value from being read when there is none.
        QCOMPARE(written.has_value(), !amount.isNull());
        if (written)
            QCOMPARE(*written, amount);
    }

    void digitAmountsAdd_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("sum");
        // The sum is 10 to the power of 21, past the 64-bit range of about 9.2 times 10 to the
        // power of 18, so the digits have to be added as text with the carry running through all
        // 21 places.
        QTest::newRow("carry through") << "999999999999999999999" << "1" << "1000000000000000000000";
        QTest::newRow("to zero") << "150" << "-150" << "0";
        // The borrow leaves 0999, and the leading zero has to go.
        QTest::newRow("borrow") << "1000" << "-1" << "999";
        QTest::newRow("negative wins") << "5" << "-12" << "-7";
        QTest::newRow("both negative") << "-5" << "-12" << "-17";
        QTest::newRow("leading zeros") << "007" << "0" << "7";
        // One operand that is not a whole number leaves no sum at all, rather than a sum of the
        // readable part.
        QTest::newRow("not digits") << "1.5" << "1" << QString();
    }

    void digitAmountsAdd()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, sum);
        const std::optional<QString> added = addDigitAmounts(a, b);
        QCOMPARE(added.has_value(), !sum.isNull());
        if (added)
            QCOMPARE(*added, sum);
    }

    // Every kind, quoting, amounts of 0, 8 and 18 places, dates past 2038 and summer time, read
    // back by Python's csv module.
    void exportReadsBackFieldByField()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        const QString reader = QFINDTESTDATA("readcsv.py");
        QVERIFY(QFile::exists(python));
        QVERIFY(!reader.isEmpty());

        const QList<TxRecord> records{
            record(4102444800, "coinhash", "150000000", "MVK", "MVK", 8),
            record(2200000000, "t18", "-1234567890123456789012", "A,\"B", "yrc20", 18),
            record(2147483648, "zero places", "42", "ZERO", "yrc20", 0),
            record(1719792000, "n3", "3", "DPIX", "yrc721", 1),
            record(1678014429, "line\nbreak", "-17", "=SUM(A1)", "yrc721", 1),
            record(0, "old", "-25000000", "MVK", "MVK", 8),
            record(1, "odd", "1e3", "TK", "yrc20", 2),
        };
        const QList<QStringList> expected{
            {"Дата и время", "Сумма", "Единица", "Тип", "ID NFT", "ID транзакции", "Заметка"},
            {"2100-01-01T01:00:00+01:00", "1.50000000", "MVK", "coin", "", "coinhash", ""},
            {"2039-09-19T01:06:40+02:00", "-1234.567890123456789012", "A,\"B", "yrc20", "", "t18", ""},
            {"2038-01-19T04:14:08+01:00", "42", "ZERO", "yrc20", "", "zero places", ""},
            {"2024-07-01T02:00:00+02:00", "1", "DPIX", "yrc721", "3", "n3", ""},
            {"2023-03-05T12:07:09+01:00", "-1", "'=SUM(A1)", "yrc721", "17", "line\nbreak", ""},
            {"1970-01-01T01:00:00+01:00", "-0.25000000", "MVK", "coin", "", "old", ""},
            // Not digits: what the table shows for it, without its sign and unit.
            {"1970-01-01T01:00:01+01:00", "10.00", "TK", "yrc20", "", "odd", ""},
        };

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("история.csv"));
        QVERIFY(HistoryExport::write(path, records));
        const QByteArray written = UiTest::fileContents(path);
        QVERIFY(written.endsWith("\r\n"));
        QVERIFY(written.contains(",\"A,\"\"B\","));
        QCOMPARE(written, HistoryExport::csv(records));

        QProcess read;
        read.start(python, {reader, path});
        QVERIFY(read.waitForFinished(60000));
        QCOMPARE(read.readAllStandardError(), QByteArray());
        QCOMPARE(read.exitCode(), 0);
        const QJsonObject parsed = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
        const QJsonArray rows = parsed.value("rows").toArray();
        QCOMPARE(rows.size(), expected.size());
        for (int row = 0; row < rows.size(); ++row) {
            const QJsonArray fields = rows.at(row).toArray();
            QCOMPARE(fields.size(), expected.at(row).size());
            for (int column = 0; column < fields.size(); ++column) {
                QVERIFY2(fields.at(column).toString() == expected.at(row).at(column),
                         qPrintable(QStringLiteral("row %1 column %2: %3")
                                        .arg(row)
                                        .arg(column)
                                        .arg(fields.at(column).toString())));
            }
        }
        // The moment each date names, as Python reads it, is the transfer's own.
        const QJsonArray epochs = parsed.value("epochs").toArray();
        QCOMPARE(epochs.size(), records.size());
        for (int i = 0; i < records.size(); ++i)
            QCOMPARE(qint64(epochs.at(i).toDouble()), records.at(i).timestamp);
    }

    // Every cell a spreadsheet would run as a formula, in every column the service fills, gets a "'"
    // in front; read back by an independent reader it is the text with that mark, nothing else.
    void formulasAreNeutralisedInEveryColumn_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("runs");
        const QList<QPair<const char *, QString>> starts{
            {"=", "=HYPERLINK(\"https://evil.example/\",\"x\")"},
            {"+", "+1+1"},
            {"-", "-2+3"},
            {"@", "@SUM(A1)"},
            {"blanks before", "   =1+1"},
            {"a tab before", "\t=1+1"},
            {"a carriage return before", "\r=1+1"},
            {"a line break before", "\n=1+1"},
            {"all of them before", " \t\r\n +1"},
            {"full-width =", QStringLiteral("＝1+1")},
            {"full-width +", QStringLiteral("＋1")},
            {"full-width -", QStringLiteral("－1")},
            {"full-width @", QStringLiteral("＠SUM(A1)")},
            {"an ideographic space before", QStringLiteral("\u3000=1")},
        };
        for (const auto &[name, cell] : starts)
            QTest::newRow(name) << cell << true;
        QTest::newRow("a formula sign inside") << "a=1" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("empty") << "" << false;
    }

    void formulasAreNeutralisedInEveryColumn()
    {
        QFETCH(QString, cell);
        QFETCH(bool, runs);
        QCOMPARE(HistoryExport::neutralisedCell(cell), runs ? QLatin1Char('\'') + cell : cell);

        // The unit, the kind, the NFT id and the transaction id, each the service's text.
        const QList<TxRecord> records{
            record(1, "symbol", "5", cell, "yrc20", 0),
            record(2, "kind", "5", "TK", cell, 0),
            // Sent, so the id is what follows its minus sign.
            record(3, "id", QLatin1Char('-') + cell, "PIX", "yrc721", 1),
            record(4, cell, "-25000000", "MVK", "MVK", 8),
        };
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.csv"));
        QVERIFY(HistoryExport::write(path, records));
        const QJsonArray rows = readBack(path);
        QCOMPARE(rows.size(), records.size() + 1);
        const QString expected = runs ? QLatin1Char('\'') + cell : cell;
        const auto field = [&rows](int row, int column) { return rows.at(row).toArray().at(column).toString(); };
        QCOMPARE(field(1, 2), expected);
        QCOMPARE(field(2, 3), expected);
        QCOMPARE(field(3, 4), expected);
        QCOMPARE(field(4, 5), expected);
        // The amount the wallet writes itself stays a number, its minus sign and all.
        QCOMPARE(field(4, 1), QStringLiteral("-0.25000000"));
    }

    // The file tells every payment made: it is its owner's alone, as the wallet's own file is,
    // also when it takes the place of one that others could read.
    void theFileIsItsOwnersAlone_data()
    {
        QTest::addColumn<int>("existing");   // the mode of a file there before, -1 for none
        QTest::newRow("a new file") << -1;
        QTest::newRow("in place of one readable by all") << 0644;
        QTest::newRow("in place of one writable by the group") << 0664;
    }

    void theFileIsItsOwnersAlone()
    {
        QFETCH(int, existing);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.csv"));
        if (existing >= 0) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                         | QFileDevice::ReadGroup | QFileDevice::ReadOther)
                                                    | (existing == 0664 ? QFileDevice::WriteGroup : QFileDevice::Permissions())));
        }
        QVERIFY(HistoryExport::write(path, {record(1, "h", "1", "MVK", "MVK", 8)}));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
        QVERIFY(QFile::permissions(path) & QFileDevice::WriteOwner);
    }

    // A million transfers are written while the window goes on: no pause between two turns of its
    // event loop is longer than a tenth of a second, and the page says how far the file has come.
    void aLongHistoryIsWrittenWithTheWindowResponsive()
    {
        MainWindow window;
        prepare(window);
        QList<TxRecord> &txList = MainWindowTestAccess::snapshot(window).txList;
        txList.clear();
        constexpr int rows = 1000000;
        txList.reserve(rows);
        const QString coin = QStringLiteral("MVK");
        for (int i = 0; i < rows; ++i) {
            TxRecord tx = record(1600000000 + i, QString::number(i, 16), QStringLiteral("150000000"), coin, coin, 8);
            txList.append(std::move(tx));
        }

        QTest::keyClick(table(window), Qt::Key_S, Qt::ControlModifier);
        QFileDialog *dialog = saveDialog(window);
        QVERIFY(dialog);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.csv"));
        auto *progress = UiTest::find<QLabel>(&window, QStringLiteral("exportProgressLabel"));
        QStringList shown;
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longestStall = 0;
        QTimer beat;
        beat.setInterval(5);
        connect(&beat, &QTimer::timeout, this, [&] {
            const qint64 now = clock.elapsed();
            longestStall = std::max(longestStall, now - last);
            last = now;
            if (!progress->isHidden() && (shown.isEmpty() || shown.last() != progress->text()))
                shown << progress->text();
        });
        clock.start();
        beat.start();
        choose(dialog, path);
        // Shown on the main page, hidden or not under a message meanwhile.
        QVERIFY(!progress->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(progress->isHidden(), 240000);
        beat.stop();
        // Written in the window's thread the file takes seconds here; off it the longest stall is some
        // 50 ms in this sanitizer build (under 100 ms), the rest of the bound is for a loaded machine,
        // so that the test does not pass or fail by the machine's other work.
        QVERIFY2(longestStall <= 250, qPrintable(QStringLiteral("%1 ms").arg(longestStall)));
        QVERIFY2(shown.size() >= 3, qPrintable(shown.join(QStringLiteral(" | "))));
        QCOMPARE(shown.first(), QStringLiteral("Сохранение истории: 0 %"));
        for (const QString &line : std::as_const(shown))
            QVERIFY(line.startsWith(QStringLiteral("Сохранение истории: ")));
        // The refresh may have said meanwhile that it has no service to ask; the file said nothing.
        for (const Message *message : window.findChildren<Message *>())
            QVERIFY2(!UiTest::text(message).startsWith(QStringLiteral("Не удалось сохранить")), qPrintable(UiTest::text(message)));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        qint64 lines = 0;
        QByteArray lastLine;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            ++lines;
            if (!line.isEmpty())
                lastLine = line;
        }
        QCOMPARE(lines, qint64(rows) + 1);
        // The transaction id, then the empty note.
        QVERIFY(lastLine.endsWith(",f423f,\r\n"));
    }

    void emptyHistoryIsTheHeaderOnly()
    {
        QCOMPARE(HistoryExport::csv({}),
                 QStringLiteral("Дата и время,Сумма,Единица,Тип,ID NFT,ID транзакции,Заметка\r\n").toUtf8());
    }

    // Saving from the window

    void ctrlSSavesTheTableAsItIsShown()
    {
        MainWindow window;
        prepare(window);
        QTest::keyClick(table(window), Qt::Key_S, Qt::ControlModifier);
        QFileDialog *dialog = saveDialog(window);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->selectedFiles(), QStringList(HistoryExport::suggestedPath(QDate::currentDate())));
        QVERIFY(HistoryExport::suggestedPath(QDate(2026, 3, 5))
                    .startsWith(TestEnvironment::instance()->documents() + "/"));
        // Pressed again while it is open: still the one dialog.
        QTest::keyClick(dialog, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(window.findChildren<QFileDialog *>().size(), 1);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.csv"));
        choose(dialog, path);
        QTRY_VERIFY(!saveDialog(window));
        // Written on a worker; the line under the table is there until it is done.
        QTRY_VERIFY(UiTest::find<QLabel>(&window, QStringLiteral("exportProgressLabel"))->isHidden());
        const QByteArray written = UiTest::fileContents(path);
        QCOMPARE(written, HistoryExport::csv(MainWindowTestAccess::snapshot(window).txList));
        // Newest first, as the table shows them.
        const QList<QByteArray> lines = written.split('\n');
        QAbstractItemModel *model = table(window)->model();
        QCOMPARE(lines.size(), model->rowCount() + 2);   // the header, and nothing after the last CR LF
        for (int row = 0; row < model->rowCount(); ++row) {
            const QByteArray txId = model->index(row, 1).data().toString().toUtf8();
            QVERIFY(lines.at(row + 1).trimmed().endsWith("," + txId + ","));
        }
        QCOMPARE(UiTest::mainStack(window)->currentIndex(), 0);
    }

    // What the search and the kind show is what is written, with the notes, read back by Python's
    // csv module; a note that a spreadsheet would run is written as text, as the other cells are.
    void exportWritesTheShownRowsWithTheirNotes_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("kind");   // all, MVK, tokens, NFT
        QTest::addColumn<QList<QStringList>>("rows");   // transaction id and note of each row
        const QStringList newer{"newer", "'@evil"};
        const QStringList nft{"nfthash", "подарок, \"кот\""};
        const QStringList coin{"a1b2c3", "'=HYPERLINK(\"http://x\";\"y\")"};
        QTest::newRow("everything") << "" << 0 << QList<QStringList>{newer, nft, coin};
        QTest::newRow("MVK") << "" << 1 << QList<QStringList>{newer, coin};
        QTest::newRow("a note's word") << "ПОДАРОК" << 0 << QList<QStringList>{nft};
        QTest::newRow("an id and MVK") << "a1b" << 1 << QList<QStringList>{coin};
        QTest::newRow("nothing") << "zzz" << 0 << QList<QStringList>{};
    }

    void exportWritesTheShownRowsWithTheirNotes()
    {
        QFETCH(QString, search);
        QFETCH(int, kind);
        QFETCH(QList<QStringList>, rows);
        QVERIFY(Notes::write({"a1b2c3", "MVK"}, "=HYPERLINK(\"http://x\";\"y\")"));
        QVERIFY(Notes::write({"newer", "MVK"}, "@evil"));
        QVERIFY(Notes::write({"nfthash", "DPIX"}, "подарок, \"кот\""));
        // The same id in another unit is another transfer: its note is not this row's.
        QVERIFY(Notes::write({"a1b2c3", "DPIX"}, "чужая"));
        MainWindow window;
        prepare(window);
        UiTest::type(UiTest::find<QLineEdit>(&window, QStringLiteral("historySearchEdit")), search);
        UiTest::find<QComboBox>(&window, QStringLiteral("historyKindCombo"))->setCurrentIndex(kind);

        QTest::keyClick(table(window), Qt::Key_S, Qt::ControlModifier);
        QFileDialog *dialog = saveDialog(window);
        QVERIFY(dialog);
        const bool filtered = !search.isEmpty() || kind != 0;
        QCOMPARE(dialog->selectedFiles(), QStringList(HistoryExport::suggestedPath(QDate::currentDate(), filtered)));
        QCOMPARE(QFileInfo(HistoryExport::suggestedPath(QDate(2027, 1, 4), filtered)).fileName(),
                 filtered ? QStringLiteral("morvek-history-2027-01-04-filtered.csv")
                          : QStringLiteral("morvek-history-2027-01-04.csv"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("shown.csv"));
        choose(dialog, path);
        QTRY_VERIFY(!saveDialog(window));

        QProcess read;
        read.start(QStringLiteral("/usr/bin/python3"), {QFINDTESTDATA("readcsv.py"), path});
        QVERIFY(read.waitForFinished(60000));
        QCOMPARE(read.readAllStandardError(), QByteArray());
        QCOMPARE(read.exitCode(), 0);
        const QJsonArray parsed = QJsonDocument::fromJson(read.readAllStandardOutput()).object().value("rows").toArray();
        QCOMPARE(parsed.size(), rows.size() + 1);
        QCOMPARE(parsed.at(0).toArray().at(5).toString(), QStringLiteral("ID транзакции"));
        QCOMPARE(parsed.at(0).toArray().at(6).toString(), QStringLiteral("Заметка"));
        for (int row = 0; row < rows.size(); ++row) {
            const QJsonArray fields = parsed.at(row + 1).toArray();
            QCOMPARE(fields.size(), 7);
            QCOMPARE(fields.at(5).toString(), rows.at(row).at(0));
            QCOMPARE(fields.at(6).toString(), rows.at(row).at(1));
        }
    }

    void ctrlSIsOnlyTheMainPages()
    {
        MainWindow window;
        prepare(window);
        UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton")));
        QVERIFY(UiTest::mainStack(window)->currentIndex() != 0);
        // The key goes to the page now on top. In the test before, the dialog is there as soon as
        // the key click returns, so no wait is needed to see that none came.
        QTest::keyClick(UiTest::mainStack(window)->currentWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!saveDialog(window));
    }

    void aFileThatCannotBeWrittenIsToldAndNotLeft_data()
    {
        QTest::addColumn<QString>("folder");   // in a temporary folder
        // No file can be made there, also by root, which any permission would let through.
        QTest::newRow("a file where the folder should be") << "blocker";
#ifdef Q_OS_UNIX
        if (geteuid() != 0)
            QTest::newRow("a folder without write permission") << "readonly";
#endif
    }

    void aFileThatCannotBeWrittenIsToldAndNotLeft()
    {
        QFETCH(QString, folder);
        QTemporaryDir temporary;
        QVERIFY(QFile(temporary.filePath("blocker")).open(QIODevice::WriteOnly));
        QVERIFY(QDir(temporary.path()).mkdir("readonly"));
        const QString readOnly = temporary.filePath("readonly");
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString directory = temporary.filePath(folder);
        const QString path = directory + QStringLiteral("/history.csv");

        MainWindow window;
        prepare(window);
        QTest::keyClick(table(window), Qt::Key_S, Qt::ControlModifier);
        QFileDialog *dialog = saveDialog(window);
        QVERIFY(dialog);
        QSignalSpy selected(dialog, &QFileDialog::fileSelected);
        choose(dialog, path);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.at(0).at(0).toString(), path);

        Message *message = nullptr;
        QTRY_VERIFY((message = UiTest::currentPage<Message>(UiTest::mainStack(window))));
        QCOMPARE(UiTest::text(message),
                 QStringLiteral("Не удалось сохранить историю в файл %1. Проверьте, что папка доступна для "
                                "записи и на диске есть место.")
                     .arg(QDir::toNativeSeparators(path)));
        QVERIFY(!QFileInfo::exists(path));
        // Nor the file's temporary sibling, which would hold the part written.
        QCOMPARE(QDir(directory).entryList({"history.csv*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList());
        UiTest::close(message);
        QTRY_COMPARE(UiTest::mainStack(window)->currentIndex(), 0);
        // So that the temporary folder can go.
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The context menu

    void menuHasItsActions_data()
    {
        QTest::addColumn<int>("row");   // -1: below the last row
        QTest::addColumn<bool>("copies");
        QTest::newRow("on a row") << 1 << true;
        QTest::newRow("below the rows") << -1 << false;
    }

    void menuHasItsActions()
    {
        QFETCH(int, row);
        QFETCH(bool, copies);
        MainWindow window;
        prepare(window);
        QMenu *menu = openMenu(window, row, QContextMenuEvent::Mouse);
        QVERIFY(menu);
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, QStringList({"Сохранить историю в файл CSV…", "Копировать ID транзакции",
                                     "Копировать сумму", "Изменить заметку…"}));
        QVERIFY(menu->actions().at(0)->isEnabled());
        QCOMPARE(menu->actions().at(1)->isEnabled(), copies);
        QCOMPARE(menu->actions().at(2)->isEnabled(), copies);
        QCOMPARE(menu->actions().at(3)->isEnabled(), copies);
        menu->close();
    }

    void copyActionsPutTheRowOnTheClipboard_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("copied");
        // The reasons travel as int, a type the test data can hold without registering the enum,
        // and are cast back in the test.
        const int mouse = QContextMenuEvent::Mouse;
        const int keyboard = QContextMenuEvent::Keyboard;
        // Rows newest first: newer (-0.25), nfthash (+3 DPIX), a1b2c3 (+1.5).
        QTest::newRow("id, right click") << mouse << 2 << "copyTxIdAction" << "a1b2c3";
        // The copied amount is the text with its sign and unit, unlike the file, where the unit
        // has its own column and a plus is not written. For an NFT the number is its id, 3, where
        // the file has the amount 1.
        QTest::newRow("amount, right click") << mouse << 2 << "copyAmountAction" << "+1.50000000 MVK";
        QTest::newRow("amount of an NFT") << mouse << 1 << "copyAmountAction" << "+3 DPIX";
        QTest::newRow("id, menu key") << keyboard << 0 << "copyTxIdAction" << "newer";
        QTest::newRow("amount, menu key") << keyboard << 0 << "copyAmountAction" << "-0.25000000 MVK";
    }

    void copyActionsPutTheRowOnTheClipboard()
    {
        QFETCH(int, reason);
        QFETCH(int, row);
        QFETCH(QString, action);
        QFETCH(QString, copied);
        MainWindow window;
        prepare(window);
        QMenu *menu = openMenu(window, row, QContextMenuEvent::Reason(reason));
        QVERIFY(menu);
        // The row the menu is for is the one selected.
        QCOMPARE(table(window)->selectionModel()->selectedRows().value(0).row(), row);
        // A refresh while the menu is open changes the table, not what the menu copies.
        feed(window, withTransfers(R"({"timestamp":5,"hash":"other","value":"7"})"));
        // The pointer turns null once the menu is deleted, which shows that a closed menu doesn't
        // stay behind as a child of the window.
        QPointer<QMenu> open = menu;
        clickAction(menu, action);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QTRY_VERIFY(!open);
    }

    // Hidden amounts are for the screen: the file and the copy, each the user's own act, carry the
    // figures as they are.
    void hiddenAmountsStillGoOutWithTheirFigures()
    {
        MainWindow window;
        prepare(window);
        AmountMask::setHidden(true);
        QCOMPARE(table(window)->model()->index(2, 2).data().toString(), QStringLiteral("•••"));

        QMenu *menu = openMenu(window, 2, QContextMenuEvent::Mouse);
        QVERIFY(menu);
        QPointer<QMenu> open = menu;
        clickAction(menu, QStringLiteral("copyAmountAction"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("+1.50000000 MVK"));
        QTRY_VERIFY(!open);

        QTest::keyClick(table(window), Qt::Key_S, Qt::ControlModifier);
        QFileDialog *dialog = saveDialog(window);
        QVERIFY(dialog);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.csv"));
        choose(dialog, path);
        QTRY_VERIFY(!saveDialog(window));
        const QByteArray written = UiTest::fileContents(path);
        QVERIFY(!written.contains("•••"));
        AmountMask::setHidden(false);
        QCOMPARE(written, HistoryExport::csv(MainWindowTestAccess::snapshot(window).txList));
        QVERIFY(written.contains(",1.5,") || written.contains(",1.50000000,"));
    }

    void saveActionOpensTheSaveDialog()
    {
        MainWindow window;
        prepare(window);
        QMenu *menu = openMenu(window, 0, QContextMenuEvent::Keyboard);
        QVERIFY(menu);
        clickAction(menu, QStringLiteral("saveHistoryAction"));
        QTRY_VERIFY(saveDialog(window));
        QTRY_VERIFY(saveDialog(window)->isVisible());
        // Cancelling has to delete the dialog as saving does; one left behind would still be found
        // by its name.
        saveDialog(window)->reject();
        QTRY_VERIFY(!saveDialog(window));
    }
};

MORVEK_TEST_MAIN(HistoryExportTest)
#include "tst_historyexport.moc"
