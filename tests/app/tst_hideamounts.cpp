/*
 * Drives a real main window against a local test service to check that hiding amounts masks the
 * fixture's figures and leaves the send check on the real balance. Before each test row init
 * writes the service settings, the canned answers and a stored wallet, and openWallet then unlocks
 * that wallet and waits for the first snapshot. The masking test walks from page to page with one
 * window, searching each page's readable texts for the figures, then builds a second window to see
 * the mode restored. The mask, the refresh interval and the default database connection outlive a
 * window, so cleanup has to put them back.
 */
#include "app/amountmask.h"
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "app/refresh.h"
#include "app/transaction.h"
#include "dialogs/settings.h"
#include "dialogs/showsend.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "dialogs/unlockwallet.h"
#include "service/servicesettings.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QAbstractItemView>
#include <QTableView>

#include <memory>
#include <optional>

namespace {

const QString walletKey = QStringLiteral("K1qCUgYmUQ0sgcM7m2R8xF938mGLRU71G8bQxpNBtwMhfG6THmhN");
const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QString recipient = QStringLiteral("ZLwJ8Bnz3TtPmFTnbsYBNPJPjwsD8zfz4G");
// The same password seals the key in init and is typed in openWallet, so the two uses have to stay
// equal.
const QString password = QStringLiteral("Secret1");
const QString snapshotPath = QStringLiteral("/api/mvk/getaddressformobile");

// Figures that show nowhere else on the pages: the balance, its value at a bid of 3, the token's
// balance, the collection's count and the transfer's amount.
const QByteArray account = "{\"status\":\"ok\",\"balances\":{\"balance\":5.4321,"
                           "\"tokens_yrc20\":[{\"contract\":\"Zc\",\"symbol\":\"TK\",\"balance\":7.125,\"description\":\"d\"}],"
                           "\"tokens_yrc721\":[{\"contract\":\"Zn\",\"symbol\":\"PIX\",\"balance\":38,\"description\":\"n\"}]},"
                           "\"transactions\":{\"txs\":[{\"timestamp\":1000,\"hash\":\"h1\",\"value\":\"246800000\"}]}}";
// Matched as substrings, so 5.4321 also finds "5.43210000 MVK". The value is 5.4321 * 3 = 16.2963,
// shown as 16.30, and the transfer is 246800000 with eight decimal places, 2.468. A new fixture
// text that happens to contain one of these, 38 above all, would count as a figure left showing.
const QStringList figures = {QStringLiteral("5.4321"), QStringLiteral("16.30"), QStringLiteral("7.125"),
                             QStringLiteral("38"), QStringLiteral("2.468")};

// Every text a screen reader or a tooltip would give of `root` and what is inside it.
QStringList readableTexts(QWidget *root)
{
    QStringList texts;
    // Walks the accessibility tree with an explicit stack instead of recursion. The order of the
    // texts doesn't matter, as the callers only look for figures in them.
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(root)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeLast();
        // The query for an interface can give null, and so can a child, so both are dropped here
        // before use.
        if (!node || !node->isValid())
            continue;
        for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            texts << node->text(kind);
        // isHidden is about the widget's own state, not its parents'. Only the tooltip depends on
        // it: the accessible texts above are taken from hidden widgets too.
        if (QWidget *widget = qobject_cast<QWidget *>(node->object()); widget && !widget->isHidden())
            texts << widget->toolTip();
        if (QAccessibleTableInterface *table = node->tableInterface()) {
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int column = 0; column < table->columnCount(); ++column) {
                    QAccessibleInterface *cell = table->cellAt(row, column);
                    if (cell)
                        texts << cell->text(QAccessible::Name) << cell->text(QAccessible::Description);
                    // Any item view: the history's table, and the list of the kind's choice.
                    const auto *view = qobject_cast<QAbstractItemView *>(node->object());
                    // Tables that aren't item views have no model to ask, so their accessible cell
                    // texts are all there is.
                    if (!view || !view->model())
                        continue;
                    const QModelIndex index = view->model()->index(row, column);
                    // The model is read directly as well, since a figure could sit in its display
                    // or tooltip data without being part of the cell's accessible text.
                    texts << index.data(Qt::DisplayRole).toString() << index.data(Qt::ToolTipRole).toString();
                }
            }
        }
        for (int i = 0; i < node->childCount(); ++i)
            pending << node->child(i);
    }
    return texts;
}

// The figures found among the readable texts of `root`.
QStringList shownFigures(QWidget *root)
{
    // A text holding two figures is listed twice. That does no harm, as the tests only ask whether
    // the list is empty and print it when it isn't.
    QStringList found;
    for (const QString &text : readableTexts(root)) {
        for (const QString &figure : figures) {
            if (text.contains(figure))
                found << text;
        }
    }
    return found;
}

} // namespace

// Amounts hidden from someone looking over the user's shoulder: every page, the keys and the
// check box, the mode kept over a restart, and a send still checked against the real balance.
class HideAmountsTest : public QObject
{
    Q_OBJECT

private:
    // Optional, so that init can build a fresh service for each row and cleanup can destroy it
    // before the next one.
    std::optional<TestService> service;

    static QStackedWidget *stack(MainWindow &window) { return UiTest::mainStack(window); }
    static QLabel *label(MainWindow &window, const char *name)
    {
        return UiTest::find<QLabel>(&window, QLatin1String(name));
    }

    static void openWallet(MainWindow &window)
    {
        window.show();
        window.activateWindow();
        // Key presses such as Ctrl+Shift+M reach a shortcut only in an active window, so nothing
        // is typed before this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        UiTest::unlock(window, password);
        QTRY_COMPARE(stack(window)->count(), 1);
        // The model is waited for first because the next line dereferences it. One row is the
        // fixture's single transfer, the sign that the first snapshot has been taken in.
        QTRY_VERIFY(UiTest::find<QTableView>(&window, QStringLiteral("txTableView"))->model());
        QTRY_COMPARE(UiTest::find<QTableView>(&window, QStringLiteral("txTableView"))->model()->rowCount(), 1);
    }

    // The mode flipped as the user does it: the keys, or the settings page's box.
    static void flip(MainWindow &window, bool byBox)
    {
        if (!byBox) {
            QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
            return;
        }
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel")), Qt::LeftButton);
        // A QPointer turns null when the page is destroyed, which is what the wait at the end of
        // this method relies on.
        QPointer<Settings> settings = UiTest::currentPage<Settings>(stack(window));
        QVERIFY(settings);
        auto *box = UiTest::find<QCheckBox>(settings.data(), QStringLiteral("hideAmountsBox"));
        // Compared with its earlier state, not with a fixed one, so the method works for hiding
        // and for showing.
        const bool was = box->isChecked();
        UiTest::press(box);
        QCOMPARE(box->isChecked(), !was);
        UiTest::press(UiTest::find<QPushButton>(settings.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(settings.isNull());
    }

private slots:
    void init()
    {
        // Short enough for the masking test to wait through several refreshes; cleanup restores
        // the default.
        Refresh::setIntervalMs(100);
        service.emplace();
        service->writeSettings();
        // The service, its settings and its answers have to be ready before a test creates its
        // window, which starts asking once the wallet is open.
        service->setDefault(snapshotPath, account);
        service->setDefault(QStringLiteral("/orderbook"), QByteArray(R"({"rate_bid":3})"));
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, password),
                            MainWindow::passwordDigest(password));
    }

    void cleanup()
    {
        Refresh::setIntervalMs(Refresh::defaultIntervalMs);
        // The mode belongs to the process, not to a window, so a test that ends hidden would
        // otherwise start the next one masked.
        AmountMask::setHidden(false);
        service.reset();
        // The connection is dropped before its file is removed, so that the next window doesn't go
        // on with a connection to the deleted wallet.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
        QFile::remove(ServiceSettings::filePath());
    }

    void everyFigureIsMaskedOnEveryPage_data()
    {
        // Only the first hiding differs between the rows; the later switches in the test all use
        // the keys.
        QTest::addColumn<bool>("byBox");
        QTest::newRow("Ctrl+Shift+M") << false;
        QTest::newRow("hideAmountsBox") << true;
    }

    void everyFigureIsMaskedOnEveryPage()
    {
        QFETCH(bool, byBox);
        // On the heap, so that the window can be destroyed halfway to play the restart.
        auto window = std::make_unique<MainWindow>();
        openWallet(*window);
        // Needs both the balance and the bid, which come from separate requests, hence the wait.
        // Once it shows, the balance label can be compared at once.
        QTRY_COMPARE(label(*window, "dollarsLable")->text(), QStringLiteral("16.30 $"));
        QCOMPARE(label(*window, "balanceLabel")->text(), QStringLiteral("5.43210000 MVK"));
        // The fixture's figures are there to be found while shown.
        QVERIFY(!shownFigures(window.get()).isEmpty());

        flip(*window, byBox);
        QVERIFY(AmountMask::hidden());
        QCOMPARE(label(*window, "balanceLabel")->text(), QStringLiteral("••• MVK"));
        QCOMPARE(label(*window, "dollarsLable")->text(), QStringLiteral("••• $"));
        auto *history = UiTest::find<QTableView>(window.get(), QStringLiteral("txTableView"));
        QCOMPARE(history->model()->index(0, 2).data().toString(), QStringLiteral("•••"));
        QStringList found = shownFigures(window.get());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));
        // Each refresh keeps them hidden.
        const int asked = service->requestsTo(snapshotPath).size();
        // Waits for two more requests, not one: with 4 asked before, until there are 6. A request
        // is counted when it arrives, before its answer can have reached the label.
        QTRY_VERIFY(service->requestsTo(snapshotPath).size() > asked + 1);
        QCOMPARE(label(*window, "balanceLabel")->text(), QStringLiteral("••• MVK"));

        // The transfer's details.
        UiTest::doubleClickRow(history, 0);
        QPointer<Transaction> transaction = UiTest::currentPage<Transaction>(stack(*window));
        QVERIFY(transaction);
        QCOMPARE(UiTest::find<QLabel>(transaction.data(), QStringLiteral("txAmountLabel"))->text(), QStringLiteral("•••"));
        found = shownFigures(transaction.data());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));
        // Shown again while the page is open, as everywhere.
        QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        // Compared without waiting: the open page has to follow the switch at once. 246800000 with
        // eight places is 2.46800000, and the plus marks it as received.
        QCOMPARE(UiTest::find<QLabel>(transaction.data(), QStringLiteral("txAmountLabel"))->text(),
                 QStringLiteral("+2.46800000 MVK"));
        // Hidden again, so that the token pages below are opened while masked.
        QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        UiTest::press(UiTest::find<QPushButton>(transaction.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(transaction.isNull());

        // The token list, a collection's count included, and a token's details.
        QTest::mouseClick(UiTest::find<QExLabel>(window.get(), QStringLiteral("tokensLablel")), Qt::LeftButton);
        QPointer<Tokens> tokens = UiTest::currentPage<Tokens>(stack(*window));
        QVERIFY(tokens);
        auto *tokenView = UiTest::find<QTableView>(tokens.data(), QStringLiteral("tokenView"));
        // One row for the token and one for the collection, whose count of 38 is an amount to mask
        // too.
        QCOMPARE(tokenView->model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row)
            QCOMPARE(tokenView->model()->index(row, 1).data().toString(), QStringLiteral("•••"));
        found = shownFigures(tokens.data());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));
        UiTest::doubleClickRow(tokenView, 1);   // TK, after PIX
        // The details are a child of the token page, so they are looked for there and not on the
        // main stack.
        QPointer<ShowTokenForm> details = tokens->findChild<ShowTokenForm *>();
        QVERIFY(details);
        auto *balance = UiTest::find<QLabel>(details.data(), QStringLiteral("balance"));
        QCOMPARE(balance->text(), QStringLiteral("••• TK"));
        found = shownFigures(details.data());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));

        // Shown again on the pages that are open.
        QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!AmountMask::hidden());
        // A token's balance is shown as the service gave it, 7.125, without the padding to eight
        // places that the wallet's balance gets.
        QCOMPARE(balance->text(), QStringLiteral("7.125 TK"));
        QCOMPARE(tokenView->model()->index(1, 1).data().toString(), QStringLiteral("7.125"));
        QCOMPARE(label(*window, "balanceLabel")->text(), QStringLiteral("5.43210000 MVK"));

        // Kept over a restart.
        QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(AmountMask::hidden());
        // The old window goes before its database connection is removed, as the connection must
        // not be in use then.
        window.reset();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        // Clears the mode held in memory. Without this the check after the new window is built
        // would pass even if nothing had been stored.
        AmountMask::setHidden(false);
        window = std::make_unique<MainWindow>();
        // Checked before the wallet is unlocked: building the window is enough to restore the
        // mode.
        QVERIFY(AmountMask::hidden());
        openWallet(*window);
        QTRY_COMPARE(label(*window, "balanceLabel")->text(), QStringLiteral("••• MVK"));
        found = shownFigures(window.get());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));
    }

    // Hidden on the screen, the balance still decides: more than there is is refused, and what
    // there is goes out.
    void sendStillChecksTheRealBalance_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("sent");
        // Just 0.0001 above the balance, so a check against a rounded figure would let it through.
        QTest::newRow("more than the balance") << "5.4322" << false;
        QTest::newRow("the whole balance") << "5.4321" << true;
    }

    void sendStillChecksTheRealBalance()
    {
        QFETCH(QString, amount);
        QFETCH(bool, sent);
        service->setDefault(QStringLiteral("/api/mvk/sendtoaddress"), QByteArray(R"({"status":"ok","tx_id":"ab12"})"));
        MainWindow window;
        openWallet(window);
        // The real balance has to be in before the mode is switched on: afterwards the label shows
        // only dots and can't tell whether it has arrived.
        QTRY_COMPARE(label(window, "balanceLabel")->text(), QStringLiteral("5.43210000 MVK"));
        AmountMask::choose(true);
        UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton")));
        auto *send = UiTest::currentPage<ShowSend>(stack(window));
        QVERIFY(send);
        UiTest::type(UiTest::find<QLineEdit>(send, QStringLiteral("addressEdit")), recipient);
        UiTest::type(UiTest::find<QLineEdit>(send, QStringLiteral("amountEdit")), amount);
        UiTest::press(UiTest::find<QPushButton>(send, QStringLiteral("sendButton")));
        // A form that passes its checks is reviewed first.
        if (sent)
            UiTest::confirmSend(send);
        // The send page has a stack of its own, and both outcomes end in a message there, so
        // waiting for one serves either row.
        auto *sendStack = UiTest::find<QStackedWidget>(send, QStringLiteral("stackedWidget"));
        QTRY_VERIFY(UiTest::currentPage<Message>(sendStack));
        if (sent) {
            // Exactly one request, so a confirmed payment isn't sent twice. The typed 5.4321 goes
            // out with eight places.
            QCOMPARE(service->requestsTo(QStringLiteral("/api/mvk/sendtoaddress")).size(), 1);
            QVERIFY(service->requestsTo(QStringLiteral("/api/mvk/sendtoaddress")).at(0).body.contains("amount=5.43210000"));
        } else {
            QCOMPARE(UiTest::text(UiTest::currentPage<Message>(sendStack)), QStringLiteral("Недостаточно баланса!"));
            // The refusal comes from the wallet itself: the service is never asked to send.
            QVERIFY(service->requestsTo(QStringLiteral("/api/mvk/sendtoaddress")).isEmpty());
        }
    }
};

MORVEK_TEST_MAIN(HideAmountsTest)
#include "tst_hideamounts.moc"
