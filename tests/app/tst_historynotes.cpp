/*
 * Drives notes on transfers, and the search and kind choice above the history, through a real main
 * window. Many tests start with prepare(), which makes a wallet ready and feeds a fixed reply of
 * four transfers; they then act on widgets found by object name and read back the table's cells or
 * the stored notes. Rows are named by their amount text, which rowOf() turns into the row number
 * of the moment. Notes live on disk, so cleanup() drops the database connection and deletes the
 * files after each test. Tests that play a restart do the dropping themselves, between two
 * windows, and leave the files in place.
 */
#include "app/historyexport.h"
#include "app/language.h"
#include "app/mainwindow.h"
#include "app/transaction.h"
#include "store/notes.h"
#include "store/walletdata.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolTip>

namespace {

// Takes the contents of the two JSON lists without their brackets; an empty argument makes an
// empty list, which is how the empty history is fed.
QByteArray withTransfers(const QByteArray &txs, const QByteArray &txsToken, int balance = 1)
{
    return R"({"status":"ok","balances":{"balance":)" + QByteArray::number(balance)
           + R"(},"transactions":{"txs":[)" + txs + R"(],"txs_token":[)" + txsToken + "]}}";
}

// A coin transfer, a token transfer and a coin transfer of one transaction, and an NFT.
QByteArray history(int balance = 1)
{
    // The times 500, 400, 300 and 200 alternate between the two lists, so the expected order of
    // rows holds only if both are merged by time. The hash shared77 stands in both lists, which
    // gives two rows with one id but different units.
    return withTransfers(
        R"({"timestamp":500,"hash":"C0ffee01","value":"150000000"},
           {"timestamp":300,"hash":"shared77","value":"-25000000"})",
        R"({"timestamp":400,"hash":"shared77","value":"5","symbol":"GOLD","type":"yrc20","decimals":2},
           {"timestamp":200,"hash":"abcnft","value":"17","symbol":"ART","type":"yrc721",
            "contract":"c","uri":"u","name":"n"})",
        balance);
}

// The amounts as the table shows them, worked out from the fixture: 150000000 with the coin's
// eight decimals is 1.50000000, and 5 with GOLD's two decimals is 0.05. The NFT's 17 is its id,
// shown whole. Each text is unique, so it can name its row.
const QString coinRow = QStringLiteral("+1.50000000 MVK");
const QString goldRow = QStringLiteral("+0.05 GOLD");
const QString sentRow = QStringLiteral("-0.25000000 MVK");
const QString nftRow = QStringLiteral("+17 ART");

} // namespace

// Notes on transfers, and the search and the choice of kind above the history.
class HistoryNotesTest : public QObject
{
    Q_OBJECT

private:
    // Hands the body to the window as a judged service answer, under the same address the tests
    // give to makeWalletReady().
    static void feed(MainWindow &window, const QByteArray &body)
    {
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, body),
                                                  QStringLiteral("Zready"));
    }

    static QTableView *table(MainWindow &window)
    {
        return UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
    }

    static QLineEdit *search(MainWindow &window)
    {
        return UiTest::find<QLineEdit>(&window, QStringLiteral("historySearchEdit"));
    }

    static QComboBox *kinds(MainWindow &window)
    {
        return UiTest::find<QComboBox>(&window, QStringLiteral("historyKindCombo"));
    }

    // isVisible() is true only when the window is shown as well, so a test has to show its window
    // before a true answer can be expected.
    static bool nothingFoundShown(MainWindow &window)
    {
        return UiTest::find<QLabel>(&window, QStringLiteral("nothingFoundLabel"))->isVisible();
    }

    // The amounts of the rows shown, top to bottom: each row of the fixture has its own.
    static QStringList shownAmounts(MainWindow &window)
    {
        QStringList amounts;
        // This is the model the view shows, after search and kind, so rows that are filtered out
        // are not listed.
        QAbstractItemModel *model = table(window)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            amounts << model->index(row, 2).data().toString();
        return amounts;
    }

    // Gives -1 when no shown row has this amount. The number holds only until the next snapshot or
    // change of filter, so it is asked for anew at each use.
    static int rowOf(MainWindow &window, const QString &amount)
    {
        return int(shownAmounts(window).indexOf(amount));
    }

    // A shown, active window with a wallet and the fixture's history.
    static void prepare(MainWindow &window)
    {
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        window.show();
        window.activateWindow();
        // Key presses and focus checks need an active window, not merely a visible one.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        feed(window, history());
        // Settles the starting order, newest first, before a test relies on it.
        QCOMPARE(shownAmounts(window), QStringList({coinRow, goldRow, sentRow, nftRow}));
    }

    // The double click goes through the view, so the row number is that of the filtered table.
    // Callers check the returned page before using it.
    static Transaction *openDetails(MainWindow &window, int row)
    {
        UiTest::doubleClickRow(table(window), row);
        return UiTest::currentPage<Transaction>(UiTest::mainStack(window));
    }

    static QLineEdit *noteEdit(Transaction *page)
    {
        return UiTest::find<QLineEdit>(page, QStringLiteral("noteEdit"));
    }

    static QMenu *openMenu(MainWindow &window, int row)
    {
        QTableView *view = table(window);
        // The event is sent to the viewport, in whose coordinates visualRect() answers, and aims
        // at the middle of the row's id cell. The row therefore has to be in view.
        const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        // The menu is looked up after sendEvent() has returned, so the window must open it without
        // blocking. The result is null if there is no such menu or it never gets on screen.
        auto *menu = window.findChild<QMenu *>(QStringLiteral("historyMenu"));
        if (menu && !QTest::qWaitForWindowExposed(menu))
            return nullptr;
        return menu;
    }

    // What the row of `amount` shows of a note: its mark, its tooltip, and what a screen reader
    // reads of the transaction id's cell.
    static void verifyNoteShown(MainWindow &window, const QString &amount, const QString &note)
    {
        const int row = rowOf(window, amount);
        // Without this check a missing row would pass for a row without a note, since an invalid
        // index has neither tooltip nor mark.
        QVERIFY(row >= 0);
        const QModelIndex cell = table(window)->model()->index(row, 1);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), note);
        QCOMPARE(cell.data(Qt::DecorationRole).isValid(), !note.isEmpty());
        QAccessibleTableInterface *accessible = QAccessible::queryAccessibleInterface(table(window))->tableInterface();
        QVERIFY(accessible);
        const QString spoken = accessible->cellAt(row, 1)->text(QAccessible::Name);
        // The spoken text keeps the transaction id in front and adds the note to it. Without a
        // note it must be the id alone, with nothing left over.
        QVERIFY(spoken.startsWith(cell.data().toString()));
        if (note.isEmpty())
            QCOMPARE(spoken, cell.data().toString());
        else
            QVERIFY(spoken.contains(note));
    }

private slots:
    // Qt Test runs this after each test function and each of its data rows, when the test's own
    // windows are already gone. Connections are let go before their files are removed, because
    // some systems, Windows among them, refuse to delete a file that is open.
    void cleanup()
    {
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(TestEnvironment::instance()->documents() + "/wallets.db");
        WalletData::reset();
        QFile::remove(WalletData::filePath());
    }

    // Notes

    void noteIsWrittenOnTheDetailsPage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Return") << "Return";
        QTest::newRow("close button") << "close";
        QTest::newRow("Escape") << "Escape";
    }

    void noteIsWrittenOnTheDetailsPage()
    {
        QFETCH(QString, how);
        MainWindow window;
        prepare(window);
        // A QPointer, because closing the page destroys it: the pointer turning null is the sign
        // that the page is gone.
        QPointer<Transaction> page = openDetails(window, rowOf(window, coinRow));
        QVERIFY(page);
        QLineEdit *note = noteEdit(page);
        QCOMPARE(note->text(), QString());
        QVERIFY(note->isEnabled());
        QCOMPARE(note->placeholderText(), QStringLiteral("Для чего был этот перевод"));
        note->setFocus();
        UiTest::type(note, QStringLiteral("За кофе, =2 чашки"));
        if (how == QLatin1String("Return")) {
            QTest::keyClick(note, Qt::Key_Return);
            // Kept at once, the page still open.
            QVERIFY(page);
            QCOMPARE(Notes::readAll().value({"C0ffee01", "MVK"}), QStringLiteral("За кофе, =2 чашки"));
            UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("closeButton")));
        } else if (how == QLatin1String("close")) {
            UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("closeButton")));
        } else {
            // Escape leaves the page but does not discard the text: the checks below expect the
            // note to be stored as with the other two ways.
            QTest::keyClick(note, Qt::Key_Escape);
        }
        // Waits, since the page may be destroyed only once the event loop has run.
        QTRY_VERIFY(!page);
        QCOMPARE(UiTest::mainStack(window)->currentIndex(), 0);
        const Notes::Map stored = Notes::readAll();
        // However the page was left, there is one entry, keyed by transaction id and unit
        // together.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.value({"C0ffee01", "MVK"}), QStringLiteral("За кофе, =2 чашки"));
        verifyNoteShown(window, coinRow, QStringLiteral("За кофе, =2 чашки"));
        verifyNoteShown(window, goldRow, QString());
    }

    // The page hands its note on at Return and as it goes, each change once, until it is kept; what
    // could not be kept is said on the page.
    void detailsPageHandsOnEachChangeUntilKept()
    {
        // The callback below records each call in given and answers with keep, both held by
        // reference, so changing keep changes later answers. They are declared before the host so
        // that they outlive the page, which may still call back as it goes.
        QStringList given;
        bool keep = false;
        // A page of a stack, as the window shows it: no window of its own, whose Return would press
        // a default button.
        QStackedWidget host;
        // addWidget() makes the stack the page's owner, so the page is not deleted here.
        auto *page = new Transaction;
        host.addWidget(page);
        page->setNote(QStringLiteral("аренда"), [&](const QString &note) {
            given << note;
            return keep;
        });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QLineEdit *note = noteEdit(page);
        auto *status = UiTest::find<QLabel>(page, QStringLiteral("noteStatusLabel"));
        note->setFocus();
        // Puts the cursor at the end with nothing selected, so that typing adds to the given note
        // and does not replace it.
        note->end(false);
        QTest::keyClick(note, Qt::Key_Return);
        QCOMPARE(given, QStringList());   // as it was given: nothing to keep

        UiTest::type(note, QStringLiteral(" за март"));
        QTest::keyClick(note, Qt::Key_Return);
        // The change was handed on but refused, so the page must show its message and still count
        // the note as unkept.
        QCOMPARE(given, QStringList({"аренда за март"}));
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), Transaction::noteNotKeptText());

        keep = true;
        QTest::keyClick(note, Qt::Key_Return);
        // The same text is handed on a second time only because the first try was refused. Once it
        // is accepted, the message goes.
        QCOMPARE(given, QStringList({"аренда за март", "аренда за март"}));
        QVERIFY(!status->isVisible());
        QTest::keyClick(note, Qt::Key_Return);
        // Hiding the host hides the page too, which counts as the page going. Neither this nor the
        // Return before it may call again for a note already kept.
        host.hide();
        QCOMPARE(given.size(), 2);   // kept already

        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        note->setFocus();
        UiTest::type(note, QStringLiteral("!"));
        // This change had no Return: the hiding alone must hand it on, as the third and last call.
        host.hide();
        QCOMPARE(given, QStringList({"аренда за март", "аренда за март", "аренда за март!"}));
    }

    // The menu opens the row's details with the keyboard in the note; a transaction's coin and
    // token rows keep notes of their own.
    void menuOpensTheNoteOfItsRow()
    {
        MainWindow window;
        prepare(window);
        // The GOLD row shares its transaction id with the sent coin row, so a note stored by id
        // alone would show up on both.
        QMenu *menu = openMenu(window, rowOf(window, goldRow));
        QVERIFY(menu);
        auto *edit = menu->findChild<QAction *>(QStringLiteral("editNoteAction"));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("Изменить заметку…"));
        QVERIFY(edit->isEnabled());
        // A refresh while the menu is open: the page is still the row's the menu was opened on.
        feed(window, history(2));
        // Clicks the entry where it is drawn, as a user would. The refresh above came in between,
        // so the menu cannot lean on a row or index of the table it was opened over.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(edit).center());
        QPointer<Transaction> page;
        QTRY_VERIFY((page = UiTest::currentPage<Transaction>(UiTest::mainStack(window))));
        // The id alone does not tell the GOLD row from the coin row; the stored key at the end of
        // the test does.
        QCOMPARE(UiTest::find<QTextEdit>(page, QStringLiteral("txEdit"))->toPlainText(), QStringLiteral("shared77"));
        // Unlike in the tests that open the page by double click, setFocus() is not called here:
        // the menu entry itself has to put the keyboard in the note.
        QCOMPARE(QApplication::focusWidget(), noteEdit(page));
        UiTest::type(noteEdit(page), QStringLiteral("Аренда за март"));
        QTest::keyClick(noteEdit(page), Qt::Key_Escape);
        QTRY_VERIFY(!page);

        verifyNoteShown(window, goldRow, QStringLiteral("Аренда за март"));
        verifyNoteShown(window, sentRow, QString());
        QCOMPARE(Notes::readAll().keys(), QList<Notes::Key>({{"shared77", "GOLD"}}));
    }

    void emptyNoteRemovesIt()
    {
        // Written before the window exists, so the note shown below comes from storage and not
        // from typing.
        QVERIFY(Notes::write({"abcnft", "ART"}, QStringLiteral("подарок")));
        MainWindow window;
        prepare(window);
        verifyNoteShown(window, nftRow, QStringLiteral("подарок"));
        QPointer<Transaction> page = openDetails(window, rowOf(window, nftRow));
        QVERIFY(page);
        QCOMPARE(noteEdit(page)->text(), QStringLiteral("подарок"));
        noteEdit(page)->setFocus();
        noteEdit(page)->selectAll();
        QTest::keyClick(noteEdit(page), Qt::Key_Delete);
        // Three blanks count as no note: the entry has to vanish from the store, not stay there as
        // blank text.
        UiTest::type(noteEdit(page), QStringLiteral("   "));
        UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("closeButton")));
        QTRY_VERIFY(!page);
        QVERIFY(Notes::readAll().isEmpty());
        verifyNoteShown(window, nftRow, QString());
    }

    void noteKeepsTwoHundredCharacters()
    {
        MainWindow window;
        prepare(window);
        QPointer<Transaction> page = openDetails(window, rowOf(window, sentRow));
        QVERIFY(page);
        noteEdit(page)->setFocus();
        // Types 250 characters: the field keeps the first 200, which are the 150 of a and 50 of
        // the 100 of b, and drops the rest.
        UiTest::type(noteEdit(page), QString(150, QLatin1Char('a')) + QString(100, QLatin1Char('b')));
        QCOMPARE(noteEdit(page)->text().size(), Notes::maxLength);
        UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("closeButton")));
        QTRY_VERIFY(!page);
        QCOMPARE(Notes::readAll().value({"shared77", "MVK"}),
                 QString(150, QLatin1Char('a')) + QString(50, QLatin1Char('b')));
    }

    // Notes are the file's: a new snapshot and a new run show them again.
    void notesOutliveASnapshotAndARestart()
    {
        {
            MainWindow window;
            prepare(window);
            QPointer<Transaction> page = openDetails(window, rowOf(window, nftRow));
            QVERIFY(page);
            noteEdit(page)->setFocus();
            UiTest::type(noteEdit(page), QStringLiteral("из коллекции Пети"));
            QTest::keyClick(noteEdit(page), Qt::Key_Return);
            UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("closeButton")));
            QTRY_VERIFY(!page);
            // Same transfers with another balance: the rows are set up anew, and the note has to
            // find its row again.
            feed(window, history(2));
            verifyNoteShown(window, nftRow, QStringLiteral("из коллекции Пети"));
        }
        // Plays a restart: the first window is gone with its block, then the connection and the
        // state held by WalletData are dropped, so the next window has to read the note from the
        // file.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        WalletData::reset();

        MainWindow window;
        prepare(window);
        verifyNoteShown(window, nftRow, QStringLiteral("из коллекции Пети"));
        QPointer<Transaction> page = openDetails(window, rowOf(window, nftRow));
        QVERIFY(page);
        QCOMPARE(noteEdit(page)->text(), QStringLiteral("из коллекции Пети"));
    }

    // A token posing as the coin is shown with its contract in the words of the start's language;
    // its note, and the coin's of the same transaction, are each its own whatever that language.
    void noteOfATokenPosingAsTheCoinOutlivesTheLanguage()
    {
        // The token has the coin's symbol and the same transaction id, so id and symbol alone
        // could not keep the two notes apart.
        const QByteArray twins = withTransfers(
            R"({"timestamp":500,"hash":"twin01","value":"100000000"})",
            R"({"timestamp":400,"hash":"twin01","value":"7","symbol":"MVK","type":"yrc20",
                "decimals":0,"contract":"c0ffee99aa"})");
        const QString coin = QStringLiteral("+1.00000000 MVK");
        // A guard and not a last line, because a failing check returns from the test early and the
        // tests after this one expect Russian texts.
        const auto restoreRussian = qScopeGuard([] { useLanguage(Language::Russian); });
        useLanguage(Language::English);
        {
            MainWindow window;
            MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
            window.show();
            feed(window, twins);
            // The contract c0ffee99aa is cut to its first six characters and an ellipsis. The word
            // before it is the part that changes with the language.
            const QString token = QStringLiteral("+7 MVK (token c0ffee\u2026)");
            QCOMPARE(shownAmounts(window), QStringList({coin, token}));
            for (const auto &[amount, note] : {std::pair(coin, QStringLiteral("coins")),
                                               std::pair(token, QStringLiteral("the look-alike"))}) {
                QPointer<Transaction> page = openDetails(window, rowOf(window, amount));
                QVERIFY(page);
                noteEdit(page)->setFocus();
                UiTest::type(noteEdit(page), note);
                QTest::keyClick(noteEdit(page), Qt::Key_Return);
                UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("closeButton")));
                QTRY_VERIFY(!page);
            }
            verifyNoteShown(window, coin, QStringLiteral("coins"));
            verifyNoteShown(window, token, QStringLiteral("the look-alike"));
        }
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        WalletData::reset();

        // The notes were written under English labels and are now looked up under Russian ones.
        // They are found only if the key does not depend on the shown text.
        useLanguage(Language::Russian);
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        window.show();
        feed(window, twins);
        const QString token = QStringLiteral("+7 MVK (токен c0ffee\u2026)");
        QCOMPARE(shownAmounts(window), QStringList({coin, token}));
        verifyNoteShown(window, coin, QStringLiteral("coins"));
        verifyNoteShown(window, token, QStringLiteral("the look-alike"));
        search(window)->setText(QStringLiteral("look-alike"));
        QCOMPARE(shownAmounts(window), QStringList({token}));
        const QByteArray file = HistoryExport::csv(MainWindowTestAccess::snapshot(window).txList, Notes::readAll());
        // The export uses the label in the language of the moment too, and puts the look-alike's
        // note on the look-alike's line.
        QVERIFY2(file.contains(",MVK (токен c0ffee…),yrc20,,twin01,the look-alike"), file.constData());
    }

    // A damaged file is said once as the wallet opens, never written, and the history goes on
    // without notes.
    void damagedFileIsReportedAndKept()
    {
        const QString path = WalletData::filePath();
        // The file is planted before a window or the store has run in this test, so its folder may
        // not exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The length 31 is given because the text holds a zero byte, at which a plain C string
        // would end. The first 16 bytes are the genuine SQLite header and the rest is not, so the
        // file looks like a database only at its start.
        const QByteArray garbage = QByteArray("SQLite format 3\0 but not really", 31).repeated(64);
        {
            // The block closes the file, and so writes it out, before the window can open it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        // Stores a sealed wallet in place of calling makeWalletReady(), so that the test passes
        // the real unlock page, after which the damage is reported.
        UiTest::storeWallet(QStringLiteral("Zready"), MainWindow::sealPrivateKey(QStringLiteral("key"), QStringLiteral("secret1")),
                            MainWindow::passwordDigest(QStringLiteral("secret1")));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStackedWidget *stack = UiTest::mainStack(window);
        auto *unlock = UiTest::find<QLineEdit>(stack->currentWidget(), QStringLiteral("unlockEdit"));
        QVERIFY(unlock);
        UiTest::type(unlock, QStringLiteral("secret1"));
        UiTest::press(UiTest::find<QPushButton>(stack->currentWidget(), QStringLiteral("unlockButton")));
        Message *message = nullptr;
        // The message page comes after the unlock, so the test waits for it; closing it must lead
        // on to the main page.
        QTRY_VERIFY((message = UiTest::currentPage<Message>(stack)));
        QCOMPARE(UiTest::text(message), WalletData::damageText());
        UiTest::close(message);
        QTRY_COMPARE(stack->currentIndex(), 0);

        feed(window, history());
        QCOMPARE(shownAmounts(window), QStringList({coinRow, goldRow, sentRow, nftRow}));
        verifyNoteShown(window, coinRow, QString());
        QPointer<Transaction> page = openDetails(window, rowOf(window, coinRow));
        QVERIFY(page);
        // With the store unusable the note field is switched off, and its placeholder gives the
        // reason.
        QVERIFY(!noteEdit(page)->isEnabled());
        QCOMPARE(noteEdit(page)->placeholderText(), Transaction::notesUnavailableText());
        UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("closeButton")));
        QTRY_VERIFY(!page);
        // Searching needs no notes either.
        UiTest::type(search(window), QStringLiteral("c0f"));
        QCOMPARE(shownAmounts(window), QStringList({coinRow}));
        // Said once a run: the next unlock says nothing.
        QVERIFY(!WalletData::takeDamageReport());
        // The bytes on disk are still the planted ones, after the unlock, a snapshot, an opened
        // details page and a search.
        QCOMPARE(UiTest::fileContents(path), garbage);
    }

    // The hover shows the note; a transaction id cut short is shown whole above it.
    void hoveringTheIdShowsItsNote_data()
    {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("tooltip");
        const QString note = QStringLiteral("Аренда");
        QTest::newRow("an id that fits") << "a1b2c3" << note;
        // 64 characters are too wide for the id column, so the tooltip has to give the whole id, a
        // line feed and then the note. For the short id the note alone is enough.
        const QString longHash = QString(64, QLatin1Char('f'));
        QTest::newRow("an id cut short") << longHash << longHash + "\n" + note;
    }

    void hoveringTheIdShowsItsNote()
    {
        QFETCH(QString, hash);
        QFETCH(QString, tooltip);
        QVERIFY(Notes::write({hash, "MVK"}, QStringLiteral("Аренда")));
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        feed(window, withTransfers(R"({"timestamp":5,"hash":")" + hash.toUtf8() + R"(","value":"7"})", ""));
        QTableView *view = table(window);
        const QPoint at = view->visualRect(view->model()->index(0, 1)).center();
        // Sends the tooltip event straight to the viewport, which spares the test from moving the
        // mouse and waiting for the hover delay.
        QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &event);
        QVERIFY(event.isAccepted());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tooltip);
        // The tooltip belongs to the application, not to this window, so it is hidden before the
        // next data row looks at it.
        QToolTip::hideText();
    }

    // Search and kind

    void searchAndKindShowTheirRows_data()
    {
        QTest::addColumn<QString>("text");
        // A row of this table combines a search text with a kind, and a transfer has to pass both
        // to be shown.
        QTest::addColumn<int>("kind");   // the combo's index: all, MVK, tokens, NFT
        QTest::addColumn<QStringList>("shown");
        const QStringList all{coinRow, goldRow, sentRow, nftRow};
        QTest::newRow("nothing typed") << "" << 0 << all;
        // Blanks around the text are dropped, so blanks alone filter nothing.
        QTest::newRow("blanks only") << "   " << 0 << all;
        QTest::newRow("id prefix, other case") << "c0F" << 0 << QStringList{coinRow};
        QTest::newRow("id of two rows") << "SHARED77" << 0 << QStringList{goldRow, sentRow};
        // The match may start anywhere in the id: fee0 lies inside C0ffee01.
        QTest::newRow("id inside") << "fee0" << 0 << QStringList{coinRow};
        QTest::newRow("amount text") << "1.5" << 0 << QStringList{coinRow};
        QTest::newRow("amount with its sign") << "-0.25" << 0 << QStringList{sentRow};
        QTest::newRow("unit") << "gold" << 0 << QStringList{goldRow};
        QTest::newRow("unit of the coin") << "mvk" << 0 << QStringList{coinRow, sentRow};
        QTest::newRow("note") << "аренда" << 0 << QStringList{goldRow};
        QTest::newRow("note, mixed case") << "ЗА мАрТ" << 0 << QStringList{goldRow};
        QTest::newRow("blanks round the text") << "  аренда " << 0 << QStringList{goldRow};
        QTest::newRow("MVK") << "" << 1 << QStringList{coinRow, sentRow};
        QTest::newRow("tokens") << "" << 2 << QStringList{goldRow};
        QTest::newRow("NFT") << "" << 3 << QStringList{nftRow};
        // The id finds two rows, and the kind then leaves one of them.
        QTest::newRow("id and MVK") << "shared" << 1 << QStringList{sentRow};
        QTest::newRow("id and tokens") << "shared" << 2 << QStringList{goldRow};
        QTest::newRow("no match") << "zzz" << 0 << QStringList();
        QTest::newRow("note, not of this kind") << "аренда" << 3 << QStringList();
    }

    void searchAndKindShowTheirRows()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QStringList, shown);
        // Only the GOLD row has a note, and it is stored before the window opens. The searches for
        // its words can match through nothing else.
        QVERIFY(Notes::write({"shared77", "GOLD"}, QStringLiteral("Аренда за март")));
        MainWindow window;
        prepare(window);
        QVERIFY(!nothingFoundShown(window));
        // Remembered to show that search and kind narrow the table only and leave the balance
        // alone.
        const QString balance = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"))->text();

        UiTest::type(search(window), text);
        kinds(window)->setCurrentIndex(kind);
        QCOMPARE(shownAmounts(window), shown);
        // The line shows exactly when no row is left; in the other cases it has to stay hidden.
        QCOMPARE(nothingFoundShown(window), shown.isEmpty());
        QCOMPARE(UiTest::find<QLabel>(&window, QStringLiteral("nothingFoundLabel"))->text(),
                 QStringLiteral("Ничего не найдено"));
        QCOMPARE(UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"))->text(), balance);

        // A new snapshot: the same choice over the new rows.
        feed(window, history(2));
        // The fed 2 is read as whole coins, unlike the transfers' values. The new text proves that
        // the second reply was taken in before the filter is checked again.
        QCOMPARE(UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"))->text(),
                 QStringLiteral("2.00000000 MVK"));
        QCOMPARE(search(window)->text(), text);
        QCOMPARE(kinds(window)->currentIndex(), kind);
        QCOMPARE(shownAmounts(window), shown);
        QCOMPARE(nothingFoundShown(window), shown.isEmpty());

        // Back to everything.
        search(window)->clear();
        kinds(window)->setCurrentIndex(0);
        QCOMPARE(shownAmounts(window), QStringList({coinRow, goldRow, sentRow, nftRow}));
        QVERIFY(!nothingFoundShown(window));
    }

    void kindChoiceHasItsTexts()
    {
        MainWindow window;
        QStringList texts;
        for (int i = 0; i < kinds(window)->count(); ++i)
            texts << kinds(window)->itemText(i);
        // The order matters as well as the words: the search test picks kinds by index, so a new
        // or moved entry shifts its numbers.
        QCOMPARE(texts, QStringList({"Все", "MVK", "Токены", "NFT"}));
        QCOMPARE(search(window)->placeholderText(), QStringLiteral("Поиск: ID, сумма, заметка"));
    }

    // An empty history is no failed search: the line is for a search that finds nothing.
    void emptyHistorySaysNothingUntilSearched()
    {
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        feed(window, withTransfers("", ""));
        QVERIFY(!nothingFoundShown(window));
        // One letter turns an empty history into a search without a result, and only then may the
        // line appear.
        UiTest::type(search(window), QStringLiteral("a"));
        QVERIFY(nothingFoundShown(window));
    }

    // Ctrl+F anywhere on the main page, Escape in the field; Tab runs search, kind, table.
    void searchIsReachedByKeyboard()
    {
        MainWindow window;
        prepare(window);
        QTableView *view = table(window);
        view->setFocus();
        // The key goes to the table, which has the focus, so the shortcut must work from a child
        // of the main page and not just from the window itself.
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), search(window));
        UiTest::type(search(window), QStringLiteral("zzz"));
        QVERIFY(nothingFoundShown(window));
        // The first Escape in a filled field clears the search and brings back all four rows,
        // without leaving the main page.
        QTest::keyClick(search(window), Qt::Key_Escape);
        QCOMPARE(search(window)->text(), QString());
        QCOMPARE(shownAmounts(window).size(), 4);
        QCOMPARE(UiTest::mainStack(window)->currentIndex(), 0);

        QTest::keyClick(search(window), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), kinds(window));
        QTest::keyClick(kinds(window), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
        // The same way back, so the order holds in both directions.
        QTest::keyClick(view, Qt::Key_Backtab);
        QTest::keyClick(kinds(window), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), search(window));

        // Ctrl+F is the main page's: with another page shown it does nothing.
        UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton")));
        QVERIFY(UiTest::mainStack(window)->currentIndex() != 0);
        // Whatever has the focus on the covering page must still have it after Ctrl+F; the hidden
        // search field may not take it.
        QWidget *covering = QApplication::focusWidget();
        QTest::keyClick(UiTest::mainStack(window)->currentWidget(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), covering);
    }

    // Opening a row shows that row, also when the search has moved it.
    void filteredRowOpensItsOwnDetails()
    {
        MainWindow window;
        prepare(window);
        // Leaves the NFT row alone, moving it from row 3 to row 0. If the view's row were taken
        // for the history's, the details would be those of C0ffee01.
        kinds(window)->setCurrentIndex(3);
        QCOMPARE(shownAmounts(window), QStringList({nftRow}));
        QPointer<Transaction> page = openDetails(window, 0);
        QVERIFY(page);
        QCOMPARE(UiTest::find<QTextEdit>(page, QStringLiteral("txEdit"))->toPlainText(), QStringLiteral("abcnft"));
        QCOMPARE(UiTest::find<QLabel>(page, QStringLiteral("txAmountLabel"))->text(), nftRow);
    }

    // The main page is as tall as before: the search row's height comes out of the table's.
    void searchRowKeepsTheWindowsSize()
    {
        MainWindow window;
        prepare(window);
        // The exact size is the check: a change to the main page's layout that makes the window
        // grow fails here.
        QCOMPARE(window.size(), QSize(645, 747));
        // The search field has to end above the table's top edge, so the two do not overlap within
        // that size.
        QVERIFY(search(window)->geometry().bottom() < table(window)->geometry().top());
    }
};

MORVEK_TEST_MAIN(HistoryNotesTest)
#include "tst_historynotes.moc"
