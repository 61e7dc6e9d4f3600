/*
 * Builds a real main window, drives it to a chosen page through its own controls, deletes it, and
 * then counts the page widgets still alive. The data rows each supply a wallet file state, a
 * settings state and a function that opens the page, and one shared test body runs them all. Files
 * and settings are laid out before the window is constructed, because its first page follows from
 * them. A second test does the same with a network request still unanswered, and watches the
 * request's manager instead of the pages. The wallet file is the state that rows could pass on to
 * each other, so it is deleted after every run.
 */
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/transaction.h"
#include "dialogs/firstrun.h"
#include "dialogs/nftshowform.h"
#include "dialogs/password.h"
#include "dialogs/shownftform.h"
#include "dialogs/settings.h"
#include "dialogs/showsend.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "dialogs/unlockwallet.h"
#include "dialogs/walletform.h"
#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QTextEdit>
#include <QTableView>
#include <QNetworkAccessManager>

namespace {

QString databaseFile()
{
    return TestEnvironment::instance()->documents() + QStringLiteral("/wallets.db");
}

// The digest and the sealed key come from the same password, so the password that passes the
// unlock check also unseals the key.
void storeWallet(const QString &password)
{
    UiTest::storeWallet(QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz"),
                        MainWindow::sealPrivateKey(QStringLiteral("K1oLKeUaRS7vefI3a7E5iH184oGUYB32T8uJorLNvfTvlY6URdaI"),
                                                   password),
                        MainWindow::passwordDigest(password));
}

// Every page kind the window can have on its stack; one left behind by a handler that ran during
// teardown would show up here (or as a leak report).
int pagesAlive()
{
    int count = 0;
    // allWidgets() also lists hidden widgets and those without a parent, so a page that has left
    // its stack is still counted. Nested pages count separately: token details inside the token
    // list make at least 2.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (qobject_cast<FirstRun *>(widget) || qobject_cast<Password *>(widget)
            || qobject_cast<UnlockWallet *>(widget) || qobject_cast<Message *>(widget)
            || qobject_cast<Transaction *>(widget) || qobject_cast<WalletForm *>(widget)
            || qobject_cast<Settings *>(widget) || qobject_cast<ShowSend *>(widget)
            || qobject_cast<Tokens *>(widget) || qobject_cast<ShowTokenForm *>(widget)
            || qobject_cast<ShowNftForm *>(widget) || qobject_cast<NftShowForm *>(widget))
            ++count;
    }
    return count;
}

// With the wallet ready and `record` its one token, opens the token list and double-clicks the row;
// returns the page that the list then shows on its own stack.
QWidget *openFromTheTokenList(MainWindow &window, const TokenRecord &record, const QList<NftRecord> &nfts = {})
{
    MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
    // The records go into the snapshot before the click that opens the list, so that row 0 exists
    // for the double-click.
    MainWindowTestAccess::snapshot(window).tokenList = {record};
    MainWindowTestAccess::snapshot(window).nftList = nfts;
    QTest::mouseClick(UiTest::find<QLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
    UiTest::doubleClickRow(UiTest::find<QTableView>(&window, QStringLiteral("tokenView")), 0);
    // If the list did not open, the result is null; the caller's qobject_cast then gives null as
    // well and its QVERIFY reports it.
    auto *list = window.findChild<Tokens *>();
    return list ? UiTest::find<QStackedWidget>(list, QStringLiteral("stackedWidget"))->currentWidget() : nullptr;
}

} // namespace

// Lets QTest store the setup functions in a data column and fetch them again. The macro
// specializes a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(std::function<void(MainWindow &)>)

// Quitting with a page open: the window's destruction takes its pages with it, and none of their
// close handlers runs on the half-destroyed window (a handler that did would push a page into the
// dying stack, read the database, or end the process from inside the destructor).
class TeardownTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The default connection is registered for the whole process and would outlast the window,
        // so it is dropped before its file is deleted. This runs after each data row; where no
        // file was made, the failed removal is simply ignored.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(databaseFile());
    }

    void destroyingTheWindowRunsNoPageHandler_data()
    {
        using Setup = std::function<void(MainWindow &)>;
        QTest::addColumn<QString>("walletFile");   // "none", "stored" (a wallet) or "damaged"
        QTest::addColumn<bool>("configured");   // the settings name a wallet service
        QTest::addColumn<Setup>("open");
        // Class name of the main stack's current page. A page or message opened on another page's
        // own stack does not change it: ShowTokenForm inside the list still reads "Tokens".
        QTest::addColumn<QString>("current");

        QTest::newRow("first-run page") << "none" << true << Setup([](MainWindow &) {}) << "FirstRun";
        QTest::newRow("password page") << "none" << true << Setup([](MainWindow &window) {
            UiTest::press(UiTest::find<QRadioButton>(&window, QStringLiteral("newWallet")));
            UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("nextButton")));
        }) << "Password";
        QTest::newRow("unlock page") << "stored" << true << Setup([](MainWindow &) {}) << "UnlockWallet";
        QTest::newRow("message on the unlock page's own stack") << "stored" << true << Setup([](MainWindow &window) {
            // Three characters are too few to be checked as a password, so the message appears on
            // the unlock page's own stack and the page stays current.
            UiTest::type(UiTest::find<QLineEdit>(&window, QStringLiteral("unlockEdit")), QStringLiteral("abc"));
            UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("unlockButton")));
        }) << "UnlockWallet";
        QTest::newRow("wrong-password message") << "stored" << true << Setup([](MainWindow &window) {
            // Long enough to be checked, but not the stored "right password": this time the
            // message takes the unlock page's place on the main stack.
            UiTest::type(UiTest::find<QLineEdit>(&window, QStringLiteral("unlockEdit")), QStringLiteral("wrong password"));
            UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("unlockButton")));
        }) << "Message";
        QTest::newRow("transaction details") << "none" << true << Setup([](MainWindow &window) {
            MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
            const QByteArray body = R"({"balances":{"balance":1},"transactions":{"txs":[)"
                                    R"({"timestamp":100,"hash":"a1b2c3","value":"150000000"}]}})";
            // The reply is handed straight to the window, for the same address the wallet was made
            // ready with, so the row needs no refresh to get its one transaction.
            MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, body),
                                                      QStringLiteral("Zready"));
            auto *view = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
            // visualRect() needs a table that has been laid out, hence the wait. A QVERIFY in a
            // setup function returns only from that function; the test body carries on, with the
            // failure recorded.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            UiTest::doubleClick(view->viewport(), view->visualRect(view->model()->index(0, 1)).center());
        }) << "Transaction";
        QTest::newRow("receive page") << "none" << true << Setup([](MainWindow &window) {
            MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
            UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton")));
        }) << "WalletForm";
        QTest::newRow("settings page") << "stored" << true << Setup([](MainWindow &window) {
            MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("right password"));
            QTest::mouseClick(UiTest::find<QLabel>(&window, QStringLiteral("settingLabel")), Qt::LeftButton);
        }) << "Settings";
        QTest::newRow("message on the send page's own stack") << "stored" << true << Setup([](MainWindow &window) {
            MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("right password"));
            UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton")));
            // Pressed with nothing typed, so the page answers with a message on its own stack and
            // ShowSend stays current.
            UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("sendButton")));
        }) << "ShowSend";
        QTest::newRow("token list") << "none" << true << Setup([](MainWindow &window) {
            MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
            QTest::mouseClick(UiTest::find<QLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
        }) << "Tokens";
        QTest::newRow("token details on the list's stack") << "none" << true << Setup([](MainWindow &window) {
            TokenRecord gold;
            gold.symbol = QStringLiteral("DGLD");
            gold.type = QStringLiteral("yrc20");
            gold.balance = 1;
            QVERIFY(qobject_cast<ShowTokenForm *>(openFromTheTokenList(window, gold)));
        }) << "Tokens";
        QTest::newRow("NFT gallery on the list's stack") << "none" << true << Setup([](MainWindow &window) {
            TokenRecord pixels;
            pixels.symbol = QStringLiteral("DPIX");
            // The type decides which page the double-click opens: "yrc20" above leads to
            // ShowTokenForm, "yrc721" here to ShowNftForm.
            pixels.type = QStringLiteral("yrc721");
            pixels.contract = QStringLiteral("c0ffee");
            pixels.balance = 1;
            NftRecord held;
            held.contract = pixels.contract;
            held.tokenId = QStringLiteral("1");
            // The test service has no picture for it, so its fetch fails and it is decoded as nothing.
            held.uri = QStringLiteral("{'ipfs_url': 'QmYwAPJzv5CZsnA625s3Xf2nemtYgPpHdWEz79ojWnPbdG'}");
            QVERIFY(qobject_cast<ShowNftForm *>(openFromTheTokenList(window, pixels, {held})));
        }) << "Tokens";
        QTest::newRow("settings message at the first start") << "none" << false << Setup([](MainWindow &) {})
                                                              << "Message";
        QTest::newRow("damaged wallet file message") << "damaged" << true << Setup([](MainWindow &) {})
                                                      << "Message";
    }

    void destroyingTheWindowRunsNoPageHandler()
    {
        QFETCH(QString, walletFile);
        QFETCH(bool, configured);
        QFETCH(std::function<void(MainWindow &)>, open);
        QFETCH(QString, current);
        if (walletFile == QLatin1String("stored"))
            storeWallet(QStringLiteral("right password"));
        if (walletFile == QLatin1String("damaged")) {
            // 4096 bytes without the SQLite header, so the file exists but is no database. The
            // QFile closes at the end of this block, which puts the bytes on disk before the
            // window looks for them.
            QFile garbage(databaseFile());
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(4096, 'x'));
        }
        TestService service;
        // cleanup() leaves the settings file alone, so an unconfigured row has to remove what an
        // earlier row may have written.
        if (configured)
            service.writeSettings();
        else
            QFile::remove(ServiceSettings::filePath());

        // On the heap, so that the test picks the moment of destruction.
        QPointer<MainWindow> window = new MainWindow;
        window->show();
        open(*window);
        QTRY_COMPARE(QString::fromLatin1(UiTest::mainStack(*window)->currentWidget()->metaObject()->className()),
                     current);
        // Without an open page, the zero expected below would prove nothing.
        QVERIFY(pagesAlive() > 0);

        delete window;
        // Objects given to deleteLater() go only when this event is delivered. Sending it by hand
        // keeps pages already on their way out from being counted as survivors.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(pagesAlive(), 0);
    }

    // The window closed while an import waits for the service: nothing of the request may outlive
    // it (a leak report at exit would say so), and its reply could not reach the window anyway.
    void destroyingTheWindowEndsItsConversionInFlight()
    {
        TestService service;
        service.writeSettings();
        const QString path = QStringLiteral("/api/mvk/mnemonictopriv");
        service.neverAnswer(path);

        QPointer<MainWindow> window = new MainWindow;
        window->show();
        UiTest::press(UiTest::find<QRadioButton>(window, QStringLiteral("importWallet")));
        // 23 times "w " and a last "w" make 24 words with no trailing space.
        UiTest::type(UiTest::find<QTextEdit>(window, QStringLiteral("mnemonicEdit")),
                     QStringLiteral("w ").repeated(23) + QStringLiteral("w"));
        UiTest::press(UiTest::find<QPushButton>(window, QStringLiteral("nextButton")));
        // Only once the service has the request is the conversion really in flight; deleting the
        // window earlier would test something else.
        QTRY_COMPARE(service.requestsTo(path).size(), 1);
        // Fetched while the window still exists. The QPointer does not own the manager, it only
        // turns null when the manager is destroyed.
        QPointer<QNetworkAccessManager> manager = MainWindowTestAccess::conversionManager(*window);
        // A pointer that was null from the start would let the last check pass for no reason.
        QVERIFY(manager);

        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Replies are children of their manager, so with it gone the unanswered one is gone too.
        QVERIFY(manager.isNull());
    }
};

MORVEK_TEST_MAIN(TeardownTest)
#include "tst_teardown.moc"
