#include "app/mainwindow.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "app/offlinemark.h"
#include "app/refresh.h"
#include "dialogs/firstrun.h"
#include "dialogs/password.h"
#include "dialogs/settings.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "dialogs/unlockwallet.h"
#include "dialogs/walletform.h"
#include "store/walletdatabase.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <optional>
#include <tuple>

Q_DECLARE_METATYPE(TestService::Reply)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QString newAddressPath = QStringLiteral("/api/mvk/getnewaddress");
const QString mnemonicPath = QStringLiteral("/api/mvk/mnemonictopriv");
const QString keyPath = QStringLiteral("/api/mvk/privtomnemonic");

const QString &serviceAddress = Fixtures::walletAddress;
const QString &serviceKey = Fixtures::walletKey;
const QString typedKey = QStringLiteral("l00L2fFYqcajSMEYXxuZbrF1mW5A8JJTgmLKU1WqS1PTf4Bvfx1A");
using Fixtures::password;

QStringList phraseWords()
{
    QStringList words;
    for (int i = 1; i <= 24; ++i)
        words << QStringLiteral("word%1").arg(i);
    return words;
}

// What the service gets for any of the typings below: the 24 words apart by single spaces.
QString sentPhrase()
{
    return phraseWords().join(QLatin1Char(' '));
}

// 24 words with one double space.
QString typedPhrase()
{
    return sentPhrase().replace(QStringLiteral("word7 "), QStringLiteral("word7  "));
}

// The same words typed on four lines, Return between them, with a tab and a space left over.
QString phraseOnFourLines()
{
    const QStringList words = phraseWords();
    QStringList lines;
    for (int line = 0; line < 4; ++line)
        lines << words.mid(line * 6, 6).join(QLatin1Char(' '));
    return lines.join(QLatin1Char('\n')).replace(QStringLiteral("word9 "), QStringLiteral("word9\t")) + QLatin1Char(' ');
}

QByteArray json(const QString &text)
{
    return text.toUtf8();
}

QString databaseFile()
{
    return TestEnvironment::instance()->documents() + QStringLiteral("/wallets.db");
}

struct StoredRow
{
    QString address;
    QString sealedKey;
    QString digest;
    int rows = 0;
};

// Read back through a connection of its own, as a later start of the program would.
StoredRow readStoredRow()
{
    StoredRow row;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        database.setDatabaseName(databaseFile());
        if (database.open()) {
            QSqlQuery query(QStringLiteral("SELECT WALLET, ENC_PRIV_KEY, ENC_PASSWORD FROM WALLETS"), database);
            while (query.next()) {
                if (++row.rows == 1) {
                    row.address = query.value(0).toString();
                    row.sealedKey = query.value(1).toString();
                    row.digest = query.value(2).toString();
                }
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return row;
}

// The one row as a later start reads it: the service's address, the digest of the password, and
// `key` sealed under the password.
void verifyStoredRow(const QString &key)
{
    const StoredRow row = readStoredRow();
    QCOMPARE(row.rows, 1);
    QCOMPARE(row.address, serviceAddress);
    QCOMPARE(row.digest, MainWindow::passwordDigest(password));
    QCOMPARE(MainWindow::unsealPrivateKey(row.sealedKey, password), key);
}

void storeWallet(const QString &digest)
{
    UiTest::storeWallet(serviceAddress, MainWindow::sealPrivateKey(serviceKey, password), digest);
}

// The two 5-second refresh timers run once the wallet is usable.
int runningRefreshTimers(MainWindow &window)
{
    int running = 0;
    for (QTimer *timer : window.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        running += timer->isActive() && timer->interval() == 5000;
    return running;
}

bool buttonsEnabled(MainWindow &window)
{
    return UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"))->isEnabled()
           && UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton"))->isEnabled();
}

bool anyButtonEnabled(MainWindow &window)
{
    return UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"))->isEnabled()
           || UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton"))->isEnabled();
}

bool mainPageShown(MainWindow &window)
{
    QStackedWidget *stack = UiTest::mainStack(window);
    return stack->currentIndex() == 0 && stack->widget(0)->isVisible();
}

// No message anywhere: neither a modal window nor a page of the main stack.
bool noMessage(MainWindow &window)
{
    if (qobject_cast<Message *>(QApplication::activeModalWidget()))
        return false;
    return window.findChildren<Message *>().isEmpty();
}

} // namespace

// An answer that every conversion can use: a new wallet, an imported one and the settings' phrase.
QByteArray usableConversionAnswer()
{
    return json(QStringLiteral(R"({"status":"ok","address":"%1","priv_key":"%2","mnemonic":"%3"})")
                    .arg(serviceAddress, serviceKey, sentPhrase()));
}

// The three first-run flows, the password step and unlocking, through the real main window against
// the test service.
class WalletSetupTest : public QObject
{
    Q_OBJECT

private:
    std::optional<TestService> service;

    FirstRun *firstRunPage(MainWindow &window) { return UiTest::currentPage<FirstRun>(UiTest::mainStack(window)); }

    // Makes a choice on the first-run page, types into its field and goes on.
    void chooseOnFirstRun(MainWindow &window, const QString &choice, const QString &field, const QString &typed)
    {
        FirstRun *page = firstRunPage(window);
        QVERIFY(page);
        UiTest::press(UiTest::find<QRadioButton>(page, choice));
        if (!field.isEmpty())
            UiTest::find<QTextEdit>(page, field)->setPlainText(typed);
        QPointer<FirstRun> alive(page);
        UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("nextButton")));
        QTRY_VERIFY(alive.isNull());
    }

    void enterNewPassword(MainWindow &window, const QString &text)
    {
        auto *page = UiTest::currentPage<Password>(UiTest::mainStack(window));
        QVERIFY(page);
        UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("passwordInput")), text);
        UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("passwordInputConfirm")), text);
        UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("makeWalletButton")));
    }

    // Types into the current unlock page and presses its button, or dismisses it with Escape.
    QPointer<UnlockWallet> unlockWith(MainWindow &window, const std::optional<QString> &typed)
    {
        QPointer<UnlockWallet> page = UiTest::currentPage<UnlockWallet>(UiTest::mainStack(window));
        if (!page)
            return page;
        if (typed) {
            UiTest::type(UiTest::find<QLineEdit>(page.data(), QStringLiteral("unlockEdit")), *typed);
            UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("unlockButton")));
        } else {
            QTest::keyClick(page.data(), Qt::Key_Escape);
        }
        return page;
    }

    QString documentsFolder() const { return TestEnvironment::instance()->documents(); }
    QString keptDocumentsFolder() const { return documentsFolder() + QStringLiteral(".kept"); }

    // A file where the documents folder should be: no folder and no database can be made there, also
    // for root, which any permission would let through. cleanup() puts the folder back.
    bool blockDocumentsFolder() const
    {
        if (!QDir().rename(documentsFolder(), keptDocumentsFolder()))
            return false;
        QFile blocker(documentsFolder());
        return blocker.open(QIODevice::WriteOnly);
    }

private slots:
    void init()
    {
        service.emplace();
        service->writeSettings();
    }

    void cleanup()
    {
        UiTest::restoreTimings();
        service.reset();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        if (QFileInfo(keptDocumentsFolder()).isDir()) {
            QFile::remove(documentsFolder());
            QDir().rename(keptDocumentsFolder(), documentsFolder());
        }
        QFile::remove(databaseFile());
    }

    // While a new wallet's address keeps being refused there is no account: the refreshes ask for
    // nothing (an address of "" would be answered with somebody's account), and neither the token
    // counter nor the gear opens a page. Once the address comes, the refreshes ask for it.
    void nothingIsAskedOrOpenedBeforeTheWalletExists()
    {
        Refresh::setIntervalMs(50);
        // A gateway that cannot reach the service: asked again after the pause, the wallet not there yet.
        const TestService::Reply unreachable =
            TestService::Reply::data("<html><body>502 Bad Gateway</body></html>", "text/html", 502);
        service->enqueue(newAddressPath, unreachable);
        // Held, so that the checks below run while the wallet surely does not exist yet.
        TestService::Reply held = unreachable;
        held.delayMs = 1500;
        service->enqueue(newAddressPath, held);
        service->enqueue(newAddressPath, json(QStringLiteral(R"({"status":"ok","address":"%1","priv_key":"%2"})")
                                                  .arg(serviceAddress, serviceKey)));
        // Somebody's account, as the service answers an empty address.
        service->setDefault(QStringLiteral("/api/mvk/getaddressformobile"),
                            R"({"status":"ok","balances":{"balance":100,)"
                            R"("tokens_yrc20":[{"contract":"Zc","symbol":"TK","balance":1}]}})");
        service->setDefault(QStringLiteral("/orderbook"), R"({"rate_bid":0.04})");

        MainWindow window;
        window.show();
        chooseOnFirstRun(window, QStringLiteral("newWallet"), QString(), QString());
        QTRY_VERIFY(UiTest::currentPage<Password>(UiTest::mainStack(window)));
        enterNewPassword(window, password);
        QTRY_VERIFY(mainPageShown(window));

        // The second failure is on its way: ticks have passed since the first.
        QTRY_COMPARE_WITH_TIMEOUT(service->requestsTo(newAddressPath).size(), 2, 10000);
        QVERIFY(service->requestsTo(QStringLiteral("/api/mvk/getaddressformobile")).isEmpty());
        QVERIFY(service->requestsTo(QStringLiteral("/orderbook")).isEmpty());
        QCOMPARE(UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"))->text(), QStringLiteral("—"));

        // The counter and the gear still take the click, and open nothing; the send button is off.
        auto *counter = UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel"));
        auto *gear = UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel"));
        QVERIFY(counter->isEnabled() && gear->isEnabled());
        QSignalSpy counterClicks(counter, &QExLabel::clicked);
        QTest::mouseClick(counter, Qt::LeftButton);
        QTest::mouseClick(gear, Qt::LeftButton);
        QCOMPARE(counterClicks.size(), 1);
        QCOMPARE(UiTest::mainStack(window)->count(), 1);
        QVERIFY(!UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"))->isEnabled());

        // The wallet exists: now the refreshes ask for its address.
        QTRY_VERIFY_WITH_TIMEOUT(!service->requestsTo(QStringLiteral("/api/mvk/getaddressformobile")).isEmpty(), 10000);
        for (const TestService::Request &request : service->requestsTo(QStringLiteral("/api/mvk/getaddressformobile")))
            QCOMPARE(request.body, "address=" + serviceAddress.toUtf8());
        QTest::mouseClick(counter, Qt::LeftButton);
        QTRY_VERIFY(UiTest::currentPage<Tokens>(UiTest::mainStack(window)));
    }

    void newWalletIsStoredFromTheServicesReply()
    {
        TestService::Reply reply = TestService::Reply::json(
            json(QStringLiteral(R"({"status":"ok","address":"%1","priv_key":"%2"})").arg(serviceAddress, serviceKey)));
        reply.delayMs = 300;   // room to see the main page waiting
        service->enqueue(newAddressPath, reply);

        MainWindow window;
        window.show();
        chooseOnFirstRun(window, QStringLiteral("newWallet"), QString(), QString());
        QTRY_VERIFY(UiTest::currentPage<Password>(UiTest::mainStack(window)));
        QVERIFY(service->requests().isEmpty());

        enterNewPassword(window, password);
        QTRY_COMPARE(service->requestsTo(newAddressPath).size(), 1);
        const TestService::Request request = service->requestsTo(newAddressPath).at(0);
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, newAddressPath);
        QCOMPARE(request.body, QByteArray());
        TestService::verifyServiceHeaders(request);

        // Waiting for the reply: the main page with its animation, nothing usable yet.
        QTRY_VERIFY(mainPageShown(window));
        QVERIFY(!anyButtonEnabled(window));
        QCOMPARE(runningRefreshTimers(window), 2);

        QTRY_VERIFY(buttonsEnabled(window));
        QCOMPARE(MainWindowTestAccess::walletAddress(window), serviceAddress);
        QCOMPARE(MainWindowTestAccess::walletPassword(window), password);
        QCOMPARE(MainWindowTestAccess::walletPrivateKey(window), QString());
        QCOMPARE(UiTest::mainStack(window)->count(), 1);
        QVERIFY(noMessage(window));

        verifyStoredRow(serviceKey);
        QCOMPARE(service->requestsTo(newAddressPath).size(), 1);
    }

    void importedWalletIsStoredAfterThePassword_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("walletKey");

        QTest::newRow("mnemonic phrase")
            << "importWallet" << "mnemonicEdit" << typedPhrase() << mnemonicPath
            << ("mnemonic=" + sentPhrase().toUtf8())
            << json(QStringLiteral(R"({"status":"ok","priv_key":"%1","address":"%2"})").arg(serviceKey, serviceAddress))
            << serviceKey;
        QTest::newRow("mnemonic phrase on four lines")
            << "importWallet" << "mnemonicEdit" << phraseOnFourLines() << mnemonicPath
            << ("mnemonic=" + sentPhrase().toUtf8())
            << json(QStringLiteral(R"({"status":"ok","priv_key":"%1","address":"%2"})").arg(serviceKey, serviceAddress))
            << serviceKey;
        // The reply carries a key of its own: the wallet's key is still the one typed.
        QTest::newRow("private key")
            << "importPrivate" << "privateEdit" << typedKey << keyPath
            << ("priv_key=" + typedKey.toUtf8())
            << json(QStringLiteral(R"({"status":"ok","address":"%1","mnemonic":"%2","priv_key":"%3"})")
                        .arg(serviceAddress, typedPhrase(), serviceKey))
            << typedKey;
    }

    void importedWalletIsStoredAfterThePassword()
    {
        QFETCH(QString, choice);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, reply);
        QFETCH(QString, walletKey);
        service->enqueue(path, reply);

        MainWindow window;
        window.show();
        chooseOnFirstRun(window, choice, field, typed);
        QTRY_VERIFY(UiTest::currentPage<Password>(UiTest::mainStack(window)));

        QCOMPARE(service->requestsTo(path).size(), 1);
        const TestService::Request request = service->requestsTo(path).at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, path);
        QCOMPARE(request.body, body);
        TestService::verifyServiceHeaders(request);
        QCOMPARE(MainWindowTestAccess::walletPrivateKey(window), walletKey);
        QCOMPARE(MainWindowTestAccess::walletAddress(window), serviceAddress);
        QVERIFY(!anyButtonEnabled(window));
        QCOMPARE(runningRefreshTimers(window), 0);

        enterNewPassword(window, password);
        QTRY_VERIFY(mainPageShown(window));
        QVERIFY(buttonsEnabled(window));
        QCOMPARE(runningRefreshTimers(window), 2);
        QCOMPARE(MainWindowTestAccess::walletPassword(window), password);
        QCOMPARE(UiTest::mainStack(window)->count(), 1);
        QVERIFY(noMessage(window));

        verifyStoredRow(walletKey);
        // One conversion, and no new address asked for.
        QCOMPARE(service->requestsTo(path).size(), 1);
        QCOMPARE(service->requestsTo(newAddressPath).size(), 0);

        // Stored, the plain key is dropped from memory, the typed one too; a page that needs the
        // key still gets it, unsealed from the row.
        QCOMPARE(MainWindowTestAccess::walletPrivateKey(window), QString());
        QCOMPARE(MainWindowTestAccess::importMnemonic(window), QString());
        QCOMPARE(MainWindowTestAccess::importPrivateKey(window), QString());
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel")), Qt::LeftButton);
        QTRY_VERIFY(UiTest::currentPage<Settings>(UiTest::mainStack(window)));
        auto *settings = UiTest::currentPage<Settings>(UiTest::mainStack(window));
        UiTest::revealSecret(settings, "showPrivateButton", password);
        QCOMPARE(UiTest::find<QTextEdit>(settings, QStringLiteral("privateEdit"))->toPlainText(), walletKey);
    }

    void failedConversionIsRepeatedQuietly_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<TestService::Reply>("failure");
        QTest::addColumn<QByteArray>("success");

        const TestService::Reply html =
            TestService::Reply::data("<html><body>502 Bad Gateway</body></html>", "text/html", 502);
        // An ordinary literal: the unbalanced brace inside a raw one trips up moc.
        const TestService::Reply cut = TestService::Reply::json("{\"status\":\"ok\",\"address\":\"Z");
        const TestService::Reply empty = TestService::Reply::data(QByteArray(), QByteArray(), 500);
        const QByteArray imported =
            json(QStringLiteral(R"({"status":"ok","priv_key":"%1","address":"%2"})").arg(serviceKey, serviceAddress));

        // A phrase or key that the service refuses in words is not asked again
        // (refusedImportKeepsWhatWasTyped), nor is a new address the service will not make
        // (refusedNewAddressReturnsToTheFirstRunPage); a failure on the way still is.
        QTest::newRow("phrase, HTML page") << "importWallet" << "mnemonicEdit" << typedPhrase() << mnemonicPath
                                           << html << imported;
        QTest::newRow("key, HTML page") << "importPrivate" << "privateEdit" << typedKey << keyPath
                                        << html << imported;
        QTest::newRow("key, body cut short") << "importPrivate" << "privateEdit" << typedKey << keyPath
                                             << cut << imported;
        QTest::newRow("new address, HTML page") << "newWallet" << "" << "" << newAddressPath
                                                << html << imported;
        QTest::newRow("new address, empty error") << "newWallet" << "" << "" << newAddressPath
                                                  << empty << imported;

        // "ok", but without what makes the wallet, is a refusal: conversionVerdictDecidesTheNextStep.
    }

    void failedConversionIsRepeatedQuietly()
    {
        QFETCH(QString, choice);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QFETCH(TestService::Reply, failure);
        QFETCH(QByteArray, success);
        const bool newWallet = choice == QLatin1String("newWallet");
        // Twice, so that a single repetition is not enough.
        service->enqueue(path, failure);
        service->enqueue(path, failure);
        service->enqueue(path, success);

        MainWindow window;
        window.show();

        // Each request's arrival, and what the user saw at the moment a repetition arrived.
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrivals;
        QStringList quietness;
        connect(&*service, &TestService::requestReceived, this, [&] {
            if (service->requests().constLast().path() != path)
                return;
            arrivals << clock.elapsed();
            if (arrivals.size() == 1)
                return;
            QStringList seen;
            if (!noMessage(window))
                seen << "a message";
            if (UiTest::currentPage<Password>(UiTest::mainStack(window)) && !newWallet)
                seen << "the password page";
            if (anyButtonEnabled(window))
                seen << "enabled buttons";
            if (newWallet ? QFile::exists(databaseFile()) && readStoredRow().rows
                          : !MainWindowTestAccess::walletAddress(window).isEmpty())
                seen << "a wallet";
            quietness << seen.join(", ");
        });

        chooseOnFirstRun(window, choice, field, typed);
        if (newWallet) {
            QTRY_VERIFY(UiTest::currentPage<Password>(UiTest::mainStack(window)));
            enterNewPassword(window, password);
        }

        QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 3, 10000);
        QCOMPARE(quietness, QStringList({"", ""}));
        for (int i = 1; i < arrivals.size(); ++i) {
            const qint64 gap = arrivals.at(i) - arrivals.at(i - 1);
            QVERIFY2(gap >= UiTest::shortestRetryGapMs && gap < 4000,
                     qPrintable(QStringLiteral("gap of %1 ms").arg(gap)));
        }
        const QList<TestService::Request> sent = service->requestsTo(path);
        QCOMPARE(sent.at(1).body, sent.at(0).body);
        QCOMPARE(sent.at(2).body, sent.at(0).body);

        // The third reply succeeds and the flow goes on, to one stored row that a later start
        // unlocks with the password: the service's key, or for a key import the one typed.
        if (!newWallet) {
            QTRY_VERIFY(UiTest::currentPage<Password>(UiTest::mainStack(window)));
            QVERIFY(!QFile::exists(databaseFile()) || readStoredRow().rows == 0);
            enterNewPassword(window, password);
        }
        QTRY_VERIFY(buttonsEnabled(window));
        QCOMPARE(MainWindowTestAccess::walletAddress(window), serviceAddress);
        QVERIFY(noMessage(window));
        verifyStoredRow(path == keyPath ? typedKey : serviceKey);
    }

    void refusedImportKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<TestService::Reply>("refusal");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kept");

        const QString phraseMessage =
            QStringLiteral("Сервис не принял мнемоническую фразу. Проверьте слова и их порядок.");
        const QString keyMessage =
            QStringLiteral("Сервис не принял приватный ключ. Проверьте, что он введен полностью.");
        const TestService::Reply refused = TestService::Reply::json(R"({"status":"error"})");
        // The refusal is in the body, whatever the HTTP status; the service's own words are not shown.
        const TestService::Reply refusedWith422 =
            TestService::Reply::json(R"({"status":"error","message":"checksum mismatch"})", 422);

        // The phrase comes back as it was sent, its words apart by single spaces.
        QTest::newRow("phrase") << "importWallet" << "mnemonicEdit" << typedPhrase() << mnemonicPath
                                << refused << phraseMessage << sentPhrase();
        QTest::newRow("key") << "importPrivate" << "privateEdit" << typedKey << keyPath << refused
                             << keyMessage << typedKey;
        QTest::newRow("phrase, HTTP 422 with a reason") << "importWallet" << "mnemonicEdit" << typedPhrase()
                                                        << mnemonicPath << refusedWith422 << phraseMessage
                                                        << sentPhrase();
        QTest::newRow("key, HTTP 422 with a reason") << "importPrivate" << "privateEdit" << typedKey << keyPath
                                                     << refusedWith422 << keyMessage << typedKey;
        // An "ok" whose address is no address is as good as a refusal: nothing of it is stored.
        const auto answered = [](const QString &address) {
            return TestService::Reply::json(json(QStringLiteral(R"({"status":"ok","priv_key":"%1","address":"%2"})")
                                                     .arg(serviceKey, address)));
        };
        const QList<QPair<const char *, QString>> addresses{
            {"an address of 4001 characters", QLatin1Char('Z') + QString(4000, QLatin1Char('a'))},
            {"an address of another coin", QStringLiteral("1TsuXnzFpiPo578VJan1kbSwL9TQQuyzJz")},
            {"an address with an O", QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJO")},
            {"an address with markup", QStringLiteral("Z<b>uXnzFpiPo578VJan1kbSwL9TQQuyzJz")},
        };
        for (const auto &[name, address] : addresses) {
            QTest::addRow("phrase, %s", name) << "importWallet" << "mnemonicEdit" << typedPhrase() << mnemonicPath
                                              << answered(address) << phraseMessage << sentPhrase();
            QTest::addRow("key, %s", name) << "importPrivate" << "privateEdit" << typedKey << keyPath
                                           << answered(address) << keyMessage << typedKey;
        }
        QTest::newRow("phrase, a key of 4001 characters")
            << "importWallet" << "mnemonicEdit" << typedPhrase() << mnemonicPath
            << TestService::Reply::json(json(QStringLiteral(R"({"status":"ok","priv_key":"%1","address":"%2"})")
                                                 .arg(QString(4001, QLatin1Char('K')), serviceAddress)))
            << phraseMessage << sentPhrase();
    }

    // A refused phrase or key comes back chosen and in its field, to be corrected rather than typed
    // again; the other field stays empty, and another choice made now does not send it.
    void refusedImportKeepsWhatWasTyped()
    {
        QFETCH(QString, choice);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QFETCH(TestService::Reply, refusal);
        QFETCH(QString, message);
        QFETCH(QString, kept);
        service->enqueue(path, refusal);
        // A repetition would get through and open the password page.
        service->setDefault(path, json(QStringLiteral(R"({"status":"ok","priv_key":"%1","address":"%2"})")
                                           .arg(serviceKey, serviceAddress)));

        MainWindow window;
        window.show();
        const QString ownTitle = window.windowTitle();
        QStackedWidget *stack = UiTest::mainStack(window);
        chooseOnFirstRun(window, choice, field, typed);

        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)), message);
        // Not asked again while the message is read: a repetition would have gone out after a pause.
        QSignalSpy more(&*service, &TestService::requestReceived);
        QVERIFY(!more.wait(UiTest::noRepetitionWaitMs));
        QCOMPARE(service->requestsTo(path).size(), 1);
        QVERIFY(!anyButtonEnabled(window));
        QCOMPARE(runningRefreshTimers(window), 0);
        QCOMPARE(MainWindowTestAccess::walletAddress(window), QString());
        QCOMPARE(MainWindowTestAccess::walletPrivateKey(window), QString());
        // The service answered: the connection is not what is wrong.
        QCOMPARE(window.windowTitle(), ownTitle);

        UiTest::close(UiTest::currentPage<Message>(stack));
        QTRY_VERIFY(firstRunPage(window));
        FirstRun *fresh = firstRunPage(window);
        for (const char *name : {"newWallet", "importWallet", "importPrivate"})
            QCOMPARE(UiTest::find<QRadioButton>(fresh, QLatin1String(name))->isChecked(), choice == QLatin1String(name));
        for (const char *name : {"mnemonicEdit", "privateEdit"}) {
            auto *edit = UiTest::find<QTextEdit>(fresh, QLatin1String(name));
            QCOMPARE(edit->toPlainText(), field == QLatin1String(name) ? kept : QString());
            QCOMPARE(edit->isEnabled(), field == QLatin1String(name));
        }
        QVERIFY(UiTest::find<QPushButton>(fresh, QStringLiteral("nextButton"))->isEnabled());
        QTRY_COMPARE(stack->count(), 2);
        QCOMPARE(MainWindowTestAccess::importMnemonic(window), QString());
        QCOMPARE(MainWindowTestAccess::importPrivateKey(window), QString());
        QVERIFY(!QFile::exists(databaseFile()) || readStoredRow().rows == 0);

        // What was refused is only in its field: the next choice is taken for what it is.
        chooseOnFirstRun(window, QStringLiteral("newWallet"), QString(), QString());
        QTRY_VERIFY(UiTest::currentPage<Password>(stack));
        QCOMPARE(service->requestsTo(path).size(), 1);
    }

    void refusedNewAddressReturnsToTheFirstRunPage_data()
    {
        QTest::addColumn<TestService::Reply>("refusal");
        const auto ok = [](const QString &members) {
            return TestService::Reply::json(json(QStringLiteral(R"({"status":"ok",%1})").arg(members)));
        };
        const QString key = QStringLiteral(R"("priv_key":"%1")").arg(serviceKey);
        const QString address = QStringLiteral(R"("address":"%1")").arg(serviceAddress);
        QTest::newRow("refused") << TestService::Reply::json(R"({"status":"error"})");
        QTest::newRow("refused, HTTP 422 with a reason")
            << TestService::Reply::json(R"({"status":"error","message":"keys exhausted"})", 422);
        QTest::newRow("refused, with both members")
            << TestService::Reply::json(
                   json(QStringLiteral(R"({"status":"error",%1,%2})").arg(key, address)));
        QTest::newRow("ok without address") << ok(key);
        QTest::newRow("ok with empty address") << ok(key + QStringLiteral(R"(,"address":"")"));
        QTest::newRow("ok without key") << ok(address);
        QTest::newRow("ok with empty key") << ok(address + QStringLiteral(R"(,"priv_key":"")"));
        QTest::newRow("ok, key a number") << ok(address + QStringLiteral(R"(,"priv_key":17)"));
        QTest::newRow("ok, address null") << ok(key + QStringLiteral(R"(,"address":null)"));
        QTest::newRow("ok, an address of 4001 characters")
            << ok(key + QStringLiteral(R"(,"address":"Z%1")").arg(QString(4000, QLatin1Char('a'))));
        QTest::newRow("ok, an address of another coin")
            << ok(key + QStringLiteral(R"(,"address":"1TsuXnzFpiPo578VJan1kbSwL9TQQuyzJz")"));
        QTest::newRow("ok, an address one character short")
            << ok(key + QStringLiteral(R"(,"address":"ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJ")"));
        QTest::newRow("ok, a key with a blank")
            << ok(address + QStringLiteral(R"(,"priv_key":"K1qCUgYmUQ0sgcM7m2R8 F938mGLRU71G8bQxpNBtwMhfG6THmhN")"));
        QTest::newRow("ok, a key of 4001 characters")
            << ok(address + QStringLiteral(R"(,"priv_key":"%1")").arg(QString(4001, QLatin1Char('K'))));
    }

    // A readable answer that makes no wallet is asked once: the user reads why, gets the first-run
    // page, and the next try (a new choice and password) asks once more and can succeed.
    void refusedNewAddressReturnsToTheFirstRunPage()
    {
        QFETCH(TestService::Reply, refusal);
        service->enqueue(newAddressPath, refusal);
        service->setDefault(newAddressPath,
                            json(QStringLiteral(R"({"status":"ok","address":"%1","priv_key":"%2"})")
                                     .arg(serviceAddress, serviceKey)));

        MainWindow window;
        window.show();
        const QString ownTitle = window.windowTitle();
        QStackedWidget *stack = UiTest::mainStack(window);
        chooseOnFirstRun(window, QStringLiteral("newWallet"), QString(), QString());
        QTRY_VERIFY(UiTest::currentPage<Password>(stack));
        enterNewPassword(window, password);

        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)),
                 QStringLiteral("Сервис не смог создать кошелек. Попробуйте еще раз позже."));
        QSignalSpy more(&*service, &TestService::requestReceived);
        QVERIFY(!more.wait(UiTest::noRepetitionWaitMs));
        QCOMPARE(service->requestsTo(newAddressPath).size(), 1);
        QVERIFY(!anyButtonEnabled(window));
        QCOMPARE(MainWindowTestAccess::walletAddress(window), QString());
        QVERIFY(!QFile::exists(databaseFile()) || readStoredRow().rows == 0);
        // The service answered: the connection is not what is wrong.
        QCOMPARE(window.windowTitle(), ownTitle);

        UiTest::close(UiTest::currentPage<Message>(stack));
        QTRY_VERIFY(firstRunPage(window));
        QVERIFY(!UiTest::find<QPushButton>(firstRunPage(window), QStringLiteral("nextButton"))->isEnabled());
        QCOMPARE(service->requestsTo(newAddressPath).size(), 1);

        chooseOnFirstRun(window, QStringLiteral("newWallet"), QString(), QString());
        QTRY_VERIFY(UiTest::currentPage<Password>(stack));
        enterNewPassword(window, password);
        QTRY_VERIFY(buttonsEnabled(window));
        QCOMPARE(service->requestsTo(newAddressPath).size(), 2);
        QCOMPARE(MainWindowTestAccess::walletAddress(window), serviceAddress);
        verifyStoredRow(serviceKey);
        // The second password page started no second pair of refresh timers.
        QCOMPARE(runningRefreshTimers(window), 2);
    }

    // Every conversion of the first run and of the settings page asks the same questions of its
    // answer: of the success range, readable, a refusal, with what the step needs. A usable answer
    // leads to the next step at once; a refusal, or "ok" without what is needed, is told once; what
    // says nothing certain is asked again after the pause and the usable answer that follows it is
    // taken.
    void conversionVerdictDecidesTheNextStep_data()
    {
        QTest::addColumn<QString>("conversion");
        QTest::addColumn<TestService::Reply>("answer");
        QTest::addColumn<QString>("step");

        const QByteArray usable = usableConversionAnswer();
        const auto redirect = [&usable] {
            TestService::Reply reply = TestService::Reply::json(usable, 302);
            reply.headers << qMakePair(QByteArray("Location"), QByteArray("/elsewhere"));
            return reply;
        };
        const QList<std::tuple<const char *, TestService::Reply, const char *>> answers = {
            {"200 usable", TestService::Reply::json(usable), "next"},
            {"200 refusal", TestService::Reply::json(R"({"status":"error"})"), "message"},
            {"200 ok without members", TestService::Reply::json(R"({"status":"ok"})"), "message"},
            {"200 ok, members empty",
             TestService::Reply::json(R"({"status":"ok","address":"","priv_key":"","mnemonic":""})"), "message"},
            {"200 ok, members not texts",
             TestService::Reply::json(R"({"status":"ok","address":1,"priv_key":null,"mnemonic":[]})"), "message"},
            {"422 refusal with a reason",
             TestService::Reply::json(R"({"status":"error","message":"checksum mismatch"})", 422), "message"},
            {"404 refusal", TestService::Reply::json(R"({"status":"error"})", 404), "message"},
            {"200 HTML page", TestService::Reply::data("<html>maintenance</html>", "text/html"), "repeated"},
            {"200 cut short", TestService::Reply::json("{\"status\":\"ok\",\"address\":\"Z"), "repeated"},
            {"404 HTML page", TestService::Reply::data("<html>not found</html>", "text/html", 404), "repeated"},
            {"502 refusal in JSON", TestService::Reply::json(R"({"status":"error"})", 502), "repeated"},
            {"503 usable body", TestService::Reply::json(usable, 503), "repeated"},
            {"302 to a usable body", redirect(), "repeated"},
            {"connection closed", TestService::Reply::close(), "repeated"},
        };
        for (const char *conversion : {"new address", "phrase", "key", "settings phrase"}) {
            for (const auto &[name, answer, step] : answers)
                QTest::addRow("%s, %s", conversion, name) << QString::fromLatin1(conversion) << answer << step;
        }
    }

    void conversionVerdictDecidesTheNextStep()
    {
        QFETCH(QString, conversion);
        QFETCH(TestService::Reply, answer);
        QFETCH(QString, step);
        const bool newWallet = conversion == QLatin1String("new address");
        const bool inSettings = conversion == QLatin1String("settings phrase");
        const QString path = newWallet ? newAddressPath
                             : conversion == QLatin1String("phrase") ? mnemonicPath : keyPath;
        service->enqueue(path, answer);
        service->setDefault(path, usableConversionAnswer());

        std::optional<MainWindow> window;
        std::optional<UiTest::PageFixture<Settings>> settings;
        QStackedWidget *stack = nullptr;
        QString refusal;
        std::function<bool()> nextStep;
        if (inSettings) {
            settings.emplace(new Settings);
            settings->page->setPrivateKeySource([] { return serviceKey; });
            settings->page->setPasswordCheck([](const QString &typed) { return typed == password; });
            stack = settings->widget<QStackedWidget>("stackedWidget");
            refusal = QStringLiteral("Сервис не смог показать мнемоническую фразу. Попробуйте еще раз позже.");
            auto *shown = settings->widget<QTextEdit>("mnemonicEdit");
            nextStep = [shown] { return shown->isVisible() && shown->toPlainText() == sentPhrase(); };
            UiTest::revealSecret(settings->page.data(), "showMnemoicButton", password);
        } else {
            window.emplace();
            window->show();
            stack = UiTest::mainStack(*window);
            if (newWallet) {
                refusal = QStringLiteral("Сервис не смог создать кошелек. Попробуйте еще раз позже.");
                nextStep = [&window] {
                    return buttonsEnabled(*window) && MainWindowTestAccess::walletAddress(*window) == serviceAddress;
                };
                chooseOnFirstRun(*window, QStringLiteral("newWallet"), QString(), QString());
                QTRY_VERIFY(UiTest::currentPage<Password>(stack));
                enterNewPassword(*window, password);
            } else {
                const bool phrase = path == mnemonicPath;
                refusal = phrase ? QStringLiteral("Сервис не принял мнемоническую фразу. Проверьте слова и их порядок.")
                                 : QStringLiteral("Сервис не принял приватный ключ. Проверьте, что он введен полностью.");
                nextStep = [stack] { return UiTest::currentPage<Password>(stack) != nullptr; };
                chooseOnFirstRun(*window, phrase ? QStringLiteral("importWallet") : QStringLiteral("importPrivate"),
                                 phrase ? QStringLiteral("mnemonicEdit") : QStringLiteral("privateEdit"),
                                 phrase ? typedPhrase() : typedKey);
            }
        }

        if (step == QLatin1String("message")) {
            QTRY_VERIFY(UiTest::currentPage<Message>(stack));
            QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)), refusal);
            QSignalSpy more(&*service, &TestService::requestReceived);
            QVERIFY(!more.wait(UiTest::noRepetitionWaitMs));
            QCOMPARE(service->requestsTo(path).size(), 1);
            QVERIFY(!nextStep());
            return;
        }
        QTRY_VERIFY(nextStep());
        QCOMPARE(service->requestsTo(path).size(), step == QLatin1String("repeated") ? 2 : 1);
        QVERIFY(!UiTest::currentPage<Message>(stack));
        if (newWallet)
            verifyStoredRow(serviceKey);
    }

    void connectionFailureIsStillRepeated_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("phrase") << "importWallet" << "mnemonicEdit" << typedPhrase();
        QTest::newRow("key") << "importPrivate" << "privateEdit" << typedKey;
    }

    void connectionFailureIsStillRepeated()
    {
        QFETCH(QString, choice);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        const QByteArray imported =
            json(QStringLiteral(R"({"status":"ok","priv_key":"%1","address":"%2"})").arg(serviceKey, serviceAddress));
        service->setDefault(mnemonicPath, imported);
        service->setDefault(keyPath, imported);

        // A port that takes each connection and drops it before the TLS handshake is done: nothing
        // of the request reaches a service, as when the service's host is down behind its address.
        QTcpServer dropping;
        QVERIFY(dropping.listen(QHostAddress::LocalHost));
        QElapsedTimer clock;
        clock.start();
        QList<qint64> attempts;
        connect(&dropping, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *socket = dropping.nextPendingConnection()) {
                attempts << clock.elapsed();
                socket->abort();
                socket->deleteLater();
            }
        });
        ServiceSettings unreachable = service->settings();
        unreachable.walletApiBaseUrl = QStringLiteral("https://127.0.0.1:%1").arg(dropping.serverPort());
        TestService::writeSettingsFile(unreachable);

        MainWindow window;
        window.show();
        chooseOnFirstRun(window, choice, field, typed);
        QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 3, 10000);
        for (int i = 1; i < attempts.size(); ++i) {
            const qint64 gap = attempts.at(i) - attempts.at(i - 1);
            QVERIFY2(gap >= UiTest::shortestRetryGapMs && gap < 4000,
                     qPrintable(QStringLiteral("gap of %1 ms").arg(gap)));
        }
        QVERIFY(noMessage(window));
        QVERIFY(!firstRunPage(window));
        QVERIFY(!UiTest::currentPage<Password>(UiTest::mainStack(window)));

        // Once the service can be reached, the next repetition goes through.
        service->writeSettings();
        QTRY_VERIFY_WITH_TIMEOUT(UiTest::currentPage<Password>(UiTest::mainStack(window)), 5000);
        QCOMPARE(MainWindowTestAccess::walletAddress(window), serviceAddress);
    }

    void lastingConversionFailureMarksTheTitle()
    {
        // Three refreshes of 100 ms: the second failure, a pause of 400 ms after the first, is past
        // them.
        Refresh::setIntervalMs(100);
        ServiceSettings::setRetryPauseMs(400);
        const TestService::Reply html =
            TestService::Reply::data("<html><body>502 Bad Gateway</body></html>", "text/html", 502);
        service->enqueue(mnemonicPath, html);
        service->enqueue(mnemonicPath, html);
        service->enqueue(mnemonicPath,
                         json(QStringLiteral(R"({"status":"ok","priv_key":"%1","address":"%2"})")
                                  .arg(serviceKey, serviceAddress)));

        MainWindow window;
        window.show();
        const QString ownTitle = window.windowTitle();
        // The title as each request goes out, that is after the failure before it was handled.
        QStringList titles;
        connect(&*service, &TestService::requestReceived, this, [&] { titles << window.windowTitle(); });

        chooseOnFirstRun(window, QStringLiteral("importWallet"), QStringLiteral("mnemonicEdit"), typedPhrase());
        QTRY_VERIFY_WITH_TIMEOUT(UiTest::currentPage<Password>(UiTest::mainStack(window)), 10000);
        QCOMPARE(titles, QStringList({ownTitle, ownTitle, ownTitle + OfflineMark::titleSuffix()}));
        // The answer that ends the repetition takes the mark away.
        QCOMPARE(window.windowTitle(), ownTitle);
        QCOMPARE(ownTitle, QStringLiteral("Кошелёк Morvek Light"));
    }

    // An import answered with a gateway's error in JSON is asked again, but an answer came: the title
    // is not marked, however long the repetition lasts.
    void answeredRepetitionDoesNotMarkTheTitle()
    {
        // Three refreshes of 100 ms are past at the second repetition, a pause of 400 ms later.
        Refresh::setIntervalMs(100);
        ServiceSettings::setRetryPauseMs(400);
        const TestService::Reply busy = TestService::Reply::json(R"({"status":"error","message":"busy"})", 503);
        service->enqueue(mnemonicPath, busy);
        service->enqueue(mnemonicPath, busy);
        service->enqueue(mnemonicPath,
                         json(QStringLiteral(R"({"status":"ok","priv_key":"%1","address":"%2"})")
                                  .arg(serviceKey, serviceAddress)));

        MainWindow window;
        window.show();
        const QString ownTitle = window.windowTitle();
        QStringList titles;
        connect(&*service, &TestService::requestReceived, this, [&] { titles << window.windowTitle(); });

        chooseOnFirstRun(window, QStringLiteral("importWallet"), QStringLiteral("mnemonicEdit"), typedPhrase());
        QTRY_VERIFY_WITH_TIMEOUT(UiTest::currentPage<Password>(UiTest::mainStack(window)), 10000);
        QCOMPARE(titles, QStringList({ownTitle, ownTitle, ownTitle}));
        QCOMPARE(window.windowTitle(), ownTitle);
    }

    void windowDeletedDuringARetryWaitSendsNothingMore()
    {
        service->setDefault(mnemonicPath, TestService::Reply::data("<html>502</html>", "text/html", 502));
        QPointer<MainWindow> window = new MainWindow;
        window->show();

        // 150 ms after the failure was answered its repetition waits for its pause of 400 ms.
        ServiceSettings::setRetryPauseMs(400);
        QPointer<QNetworkAccessManager> carrier;
        bool replyReceived = false;
        connect(&*service, &TestService::requestReceived, this, [&] {
            QTimer::singleShot(150, this, [&] {
                if (!window)
                    return;
                const auto *reply = carrier ? carrier->findChild<QNetworkReply *>() : nullptr;
                replyReceived = !reply || reply->isFinished();
                delete window;
            });
        });

        chooseOnFirstRun(*window, QStringLiteral("importWallet"), QStringLiteral("mnemonicEdit"), typedPhrase());
        carrier = MainWindowTestAccess::conversionManager(*window);
        QVERIFY(carrier);
        QTRY_VERIFY(window.isNull());
        QVERIFY(replyReceived);
        // The repetition would have gone out about a quarter of a second after the window went.
        QSignalSpy more(&*service, &TestService::requestReceived);
        QVERIFY(!more.wait(800));
        QCOMPARE(service->requestsTo(mnemonicPath).size(), 1);
    }

    void firstRunDismissedContinuesAsANewWallet()
    {
        MainWindow window;
        window.show();
        FirstRun *page = firstRunPage(window);
        QVERIFY(page);
        // Typed but never accepted: not written, not sent.
        UiTest::press(UiTest::find<QRadioButton>(page, QStringLiteral("importWallet")));
        UiTest::find<QTextEdit>(page, QStringLiteral("mnemonicEdit"))->setPlainText(typedPhrase());
        QTest::keyClick(page, Qt::Key_Escape);

        QTRY_VERIFY(UiTest::currentPage<Password>(UiTest::mainStack(window)));
        QCOMPARE(MainWindowTestAccess::importMnemonic(window), QString());
        QVERIFY(service->requests().isEmpty());

        enterNewPassword(window, password);
        QTRY_COMPARE(service->requestsTo(newAddressPath).size(), 1);
        QCOMPARE(service->requestsTo(mnemonicPath).size(), 0);
    }

    void passwordPageDismissedEndsTheProgram()
    {
        // The program really ends, so it is watched from outside: this test runs itself as a
        // child that dismisses the page within the application's own event loop, as the program
        // runs it; the loop must end with status 0, and the child then come down through every
        // destructor with nothing left for the leak checker to report.
        if (qEnvironmentVariableIsSet("MORVEK_DISMISS_PASSWORD_CHILD")) {
            MainWindow window;
            window.show();
            chooseOnFirstRun(window, QStringLiteral("newWallet"), QString(), QString());
            QTRY_VERIFY(UiTest::currentPage<Password>(UiTest::mainStack(window)));
            auto *page = UiTest::currentPage<Password>(UiTest::mainStack(window));
            UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("passwordInput")), password);
            QTest::keyClick(page, Qt::Key_Escape);
            // A program that went on would hang here: ended with another status instead.
            QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(3); });
            QCOMPARE(QApplication::exec(), 0);
            QVERIFY(!window.isVisible());
            return;
        }

        // The child's temporary home goes with its test; its temporary files with this folder.
        QTemporaryDir childTemp;
        QVERIFY(childTemp.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MORVEK_DISMISS_PASSWORD_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("TMPDIR"), childTemp.path());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("passwordPageDismissedEndsTheProgram")});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, output.constData());
        QVERIFY2(!output.contains("LeakSanitizer"), output.constData());
        QVERIFY2(output.contains("PASS   : WalletSetupTest::passwordPageDismissedEndsTheProgram()"), output.constData());
        QVERIFY2(!output.contains("FAIL"), output.constData());
    }

    void unsavedWalletIsReported_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("escape");
        QTest::newRow("new wallet") << "newWallet" << "" << "" << false;
        QTest::newRow("private key") << "importPrivate" << "privateEdit" << typedKey << false;
        QTest::newRow("new wallet, message dismissed with Escape") << "newWallet" << "" << "" << true;
    }

    void unsavedWalletIsReported()
    {
        QFETCH(QString, choice);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, escape);
        QVERIFY(blockDocumentsFolder());
        const QByteArray reply =
            json(QStringLiteral(R"({"status":"ok","address":"%1","priv_key":"%2"})").arg(serviceAddress, serviceKey));
        service->enqueue(newAddressPath, reply);
        service->enqueue(keyPath, reply);

        MainWindow window;
        window.show();
        chooseOnFirstRun(window, choice, field, typed);
        QTRY_VERIFY(UiTest::currentPage<Password>(UiTest::mainStack(window)));
        enterNewPassword(window, password);

        QTRY_VERIFY(UiTest::currentPage<Message>(UiTest::mainStack(window)));
        auto *message = UiTest::currentPage<Message>(UiTest::mainStack(window));
        QCOMPARE(UiTest::text(message),
                 QStringLiteral("Не удалось сохранить кошелёк! Он будет доступен только до закрытия программы."));
        // Everything else as with a stored wallet, for this run.
        QVERIFY(buttonsEnabled(window));
        QCOMPARE(MainWindowTestAccess::walletAddress(window), serviceAddress);
        QCOMPARE(MainWindowTestAccess::walletPassword(window), password);
        QCOMPARE(runningRefreshTimers(window), 2);

        if (escape)
            QTest::keyClick(message, Qt::Key_Escape);
        else
            UiTest::close(message);
        QTRY_VERIFY(mainPageShown(window));
        QCOMPARE(UiTest::mainStack(window)->count(), 1);
    }

    // The message says the wallet lasts for this run: then its key must, too. Every later use used
    // to read it from the row that was never written, and the funds sent to the shown address were
    // lost.
    void unstoredWalletKeepsItsKeyForTheRun_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::newRow("new wallet") << "newWallet" << "" << "" << serviceKey;
        QTest::newRow("private key") << "importPrivate" << "privateEdit" << typedKey << typedKey;
    }

    void unstoredWalletKeepsItsKeyForTheRun()
    {
        QFETCH(QString, choice);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        // The token records come with a snapshot: a short refresh brings one at once.
        Refresh::setIntervalMs(100);
        QVERIFY(blockDocumentsFolder());
        const QByteArray reply = json(QStringLiteral(R"({"status":"ok","address":"%1","priv_key":"%2","mnemonic":"one two"})")
                                          .arg(serviceAddress, serviceKey));
        service->enqueue(newAddressPath, reply);
        service->setDefault(keyPath, reply);
        service->setDefault(QStringLiteral("/api/mvk/getaddressformobile"),
                            R"({"status":"ok","balances":{"balance":5,)"
                            R"("tokens_yrc20":[{"contract":"Zc","symbol":"TK","balance":1,"description":"d"}]}})");
        service->setDefault(QStringLiteral("/api/mvk/sendtoaddress"), R"({"status":"ok","tx_id":"ab12"})");
        service->setDefault(QStringLiteral("/api/mvk/sendtoken"), R"({"status":"ok","tx_id":"cd34"})");

        MainWindow window;
        window.show();
        chooseOnFirstRun(window, choice, field, typed);
        QTRY_VERIFY(UiTest::currentPage<Password>(UiTest::mainStack(window)));
        enterNewPassword(window, password);
        QTRY_VERIFY(UiTest::currentPage<Message>(UiTest::mainStack(window)));
        UiTest::close(UiTest::currentPage<Message>(UiTest::mainStack(window)));
        QTRY_VERIFY(mainPageShown(window));

        // The settings page shows it, and the phrase is asked for with it.
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel")), Qt::LeftButton);
        QPointer<Settings> settings = UiTest::currentPage<Settings>(UiTest::mainStack(window));
        QVERIFY(settings);
        UiTest::revealSecret(settings.data(), "showPrivateButton", password);
        QCOMPARE(UiTest::find<QTextEdit>(settings.data(), QStringLiteral("privateEdit"))->toPlainText(), key);
        service->clearRequests();
        UiTest::revealSecret(settings.data(), "showMnemoicButton", password);
        QTRY_COMPARE(service->requestsTo(keyPath).size(), 1);
        QCOMPARE(service->requestsTo(keyPath).at(0).body, "priv_key=" + key.toUtf8());
        UiTest::press(UiTest::find<QPushButton>(settings.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(settings.isNull());

        // The token pages ask the window for it when their send page opens; no record holds it.
        const AccountSnapshot &snapshot = MainWindowTestAccess::snapshot(window);
        QTRY_VERIFY_WITH_TIMEOUT(!snapshot.tokenList.isEmpty(), 15000);
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
        QPointer<Tokens> tokens = UiTest::currentPage<Tokens>(UiTest::mainStack(window));
        QVERIFY(tokens);
        UiTest::doubleClickRow(UiTest::find<QTableView>(tokens.data(), QStringLiteral("tokenView")), 0);
        QPointer<ShowTokenForm> details = UiTest::currentPage<ShowTokenForm>(
            UiTest::find<QStackedWidget>(tokens.data(), QStringLiteral("stackedWidget")));
        QVERIFY(details);
        UiTest::press(UiTest::find<QPushButton>(details.data(), QStringLiteral("sendButton")));
        QPointer<ShowSendToken> tokenSend = UiTest::currentPage<ShowSendToken>(
            UiTest::find<QStackedWidget>(details.data(), QStringLiteral("stackedWidget")));
        QVERIFY(tokenSend);
        UiTest::type(UiTest::find<QLineEdit>(tokenSend.data(), QStringLiteral("addressEdit")), serviceAddress);
        UiTest::type(UiTest::find<QLineEdit>(tokenSend.data(), QStringLiteral("amountEdit")), QStringLiteral("1"));
        UiTest::press(UiTest::find<QPushButton>(tokenSend.data(), QStringLiteral("sendButton")));
        UiTest::confirmSend(tokenSend);
        QTRY_COMPARE(service->requestsTo(QStringLiteral("/api/mvk/sendtoken")).size(), 1);
        QVERIFY(service->requestsTo(QStringLiteral("/api/mvk/sendtoken")).at(0).body.endsWith("&priv_key=" + key.toUtf8()));
        QTRY_VERIFY(tokenSend->findChild<Message *>());
        UiTest::close(tokenSend->findChild<Message *>());
        QTRY_VERIFY(tokenSend.isNull());
        UiTest::press(UiTest::find<QPushButton>(details.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(details.isNull());
        UiTest::press(UiTest::find<QPushButton>(tokens.data(), QStringLiteral("pushButton")));
        QTRY_VERIFY(tokens.isNull());
        QTRY_VERIFY(mainPageShown(window));

        // A send carries it.
        UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton")));
        QPointer<ShowSend> send = UiTest::currentPage<ShowSend>(UiTest::mainStack(window));
        QVERIFY(send);
        UiTest::type(UiTest::find<QLineEdit>(send.data(), QStringLiteral("addressEdit")), serviceAddress);
        UiTest::type(UiTest::find<QLineEdit>(send.data(), QStringLiteral("amountEdit")), QStringLiteral("1"));
        UiTest::press(UiTest::find<QPushButton>(send.data(), QStringLiteral("sendButton")));
        UiTest::confirmSend(send);
        QTRY_COMPARE(service->requestsTo(QStringLiteral("/api/mvk/sendtoaddress")).size(), 1);
        QVERIFY(service->requestsTo(QStringLiteral("/api/mvk/sendtoaddress"))
                    .at(0)
                    .body.endsWith("&priv_key=" + key.toUtf8()));
        QTRY_VERIFY(send->findChild<Message *>());
        UiTest::close(send->findChild<Message *>());
        QTRY_VERIFY(send.isNull());

        // Locked, it has no row to come back from: the key waits sealed in memory, and the password
        // brings it back.
        MainWindowTestAccess::lockWallet(window);
        QVERIFY(MainWindowTestAccess::walletPrivateKey(window).isEmpty());
        QVERIFY(MainWindowTestAccess::walletPassword(window).isEmpty());
        auto *unlock = UiTest::currentPage<UnlockWallet>(UiTest::mainStack(window));
        QVERIFY(unlock);
        UiTest::type(UiTest::find<QLineEdit>(unlock, QStringLiteral("unlockEdit")), password);
        UiTest::press(UiTest::find<QPushButton>(unlock, QStringLiteral("unlockButton")));
        QTRY_VERIFY(mainPageShown(window));
        QCOMPARE(MainWindowTestAccess::walletPrivateKey(window), key);
    }

    // Another run of the program stored its wallet while this one made its own: this one finds it,
    // says so naming the file, and opens it as any start would, with its own password. The file
    // still holds the one wallet.
    void aWalletStoredMeanwhileElsewhereIsTheWallet_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::newRow("new") << "newWallet" << QString() << QString() << newAddressPath;
        QTest::newRow("phrase") << "importWallet" << "mnemonicEdit" << typedPhrase() << mnemonicPath;
        QTest::newRow("key") << "importPrivate" << "privateEdit" << typedKey << keyPath;
    }

    void aWalletStoredMeanwhileElsewhereIsTheWallet()
    {
        QFETCH(QString, choice);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, path);
        const QString mine = QStringLiteral("ZDsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
        service->setDefault(path, json(QStringLiteral(R"({"status":"ok","address":"%1","priv_key":"%2"})")
                                           .arg(mine, serviceKey)));
        MainWindow window;
        window.show();
        QStackedWidget *stack = UiTest::mainStack(window);
        chooseOnFirstRun(window, choice, field, typed);
        QTRY_VERIFY(UiTest::currentPage<Password>(stack));
        // The other run stores its wallet now, before this one stores its own.
        const QString otherPassword = QStringLiteral("other1");
        UiTest::storeWallet(serviceAddress, MainWindow::sealPrivateKey(serviceKey, otherPassword),
                            MainWindow::passwordDigest(otherPassword));
        enterNewPassword(window, password);

        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)),
                 QStringLiteral("Пока создавался этот кошелек, другой запуск программы сохранил в файле %1 "
                                "свой кошелек %2. В файле может быть только один кошелек: открывается "
                                "сохраненный, введите его пароль. Этот кошелек не сохранен.")
                     .arg(QDir::toNativeSeparators(databaseFile()), serviceAddress));
        QVERIFY(!anyButtonEnabled(window));
        QCOMPARE(MainWindowTestAccess::walletPrivateKey(window), QString());
        const StoredRow row = readStoredRow();
        QCOMPARE(row.rows, 1);
        QCOMPARE(row.address, serviceAddress);

        UiTest::close(UiTest::currentPage<Message>(stack));
        QTRY_VERIFY(UiTest::currentPage<UnlockWallet>(stack));
        // This run's password is not the stored wallet's.
        unlockWith(window, password);
        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        UiTest::close(UiTest::currentPage<Message>(stack));
        QTRY_VERIFY(UiTest::currentPage<UnlockWallet>(stack));
        unlockWith(window, otherPassword);
        QTRY_VERIFY(buttonsEnabled(window));
        QCOMPARE(MainWindowTestAccess::walletAddress(window), serviceAddress);
        QCOMPARE(readStoredRow().rows, 1);
    }

    // A file from before addresses were checked may hold any text as the address: the receive page
    // still opens, with a line where no QR code can be made.
    void aStoredTextNoQrCodeHoldsStillOpensTheReceivePage()
    {
        const QString stored = QLatin1Char('Z') + QString(4000, QLatin1Char('a'));
        UiTest::storeWallet(stored, MainWindow::sealPrivateKey(serviceKey, password),
                            MainWindow::passwordDigest(password));
        MainWindow window;
        window.show();
        unlockWith(window, password);
        QTRY_VERIFY(buttonsEnabled(window));
        UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton")));
        QPointer<WalletForm> receive = UiTest::currentPage<WalletForm>(UiTest::mainStack(window));
        QVERIFY(receive);
        QCOMPARE(UiTest::find<QLabel>(receive.data(), QStringLiteral("qrLabel"))->text(),
                 QStringLiteral("QR-код для этого адреса построить нельзя."));
        QCOMPARE(UiTest::find<QLineEdit>(receive.data(), QStringLiteral("addressEdit"))->text(), stored);
    }

    // A file left with two wallets is named once at the start; the first row opens, the other
    // stays as it is.
    void aFileWithTwoWalletsIsNamed()
    {
        storeWallet(MainWindow::passwordDigest(password));
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second"));
            database.setDatabaseName(databaseFile());
            QVERIFY(database.open());
            QVERIFY(QSqlQuery(QStringLiteral("INSERT INTO WALLETS (ID, WALLET) VALUES (2, 'Zsecond')"), database).isActive());
            database.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("second"));

        MainWindow window;
        window.show();
        QStackedWidget *stack = UiTest::mainStack(window);
        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)),
                 QStringLiteral("В файле кошелька %1 больше одного кошелька. Открывается первый из них; "
                                "остальные не изменены.")
                     .arg(QDir::toNativeSeparators(databaseFile())));
        UiTest::close(UiTest::currentPage<Message>(stack));
        QTRY_VERIFY(UiTest::currentPage<UnlockWallet>(stack));
        unlockWith(window, password);
        QTRY_VERIFY(buttonsEnabled(window));
        QCOMPARE(MainWindowTestAccess::walletAddress(window), serviceAddress);
        QCOMPARE(readStoredRow().rows, 2);
    }

    void rightPasswordUnlocks_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("readableByAll");   // as a file from before it was kept private
        QTest::newRow("six characters") << "Abc123" << false;
        QTest::newRow("six spaces") << "      " << false;
        QTest::newRow("file readable by all") << "Abc123" << true;
    }

    void rightPasswordUnlocks()
    {
        QFETCH(QString, stored);
        QFETCH(bool, readableByAll);
        storeWallet(MainWindow::passwordDigest(stored));
        constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (readableByAll)
            QVERIFY(QFile::setPermissions(databaseFile(), ownerOnly | QFileDevice::ReadGroup
                                                              | QFileDevice::ReadOther));
        MainWindow window;
#ifdef Q_OS_UNIX
        const QFileDevice::Permissions modeBits = QFileDevice::Permissions(0x7077);   // owner, group, others
        QCOMPARE(QFile::permissions(databaseFile()) & modeBits, ownerOnly);
#endif
        window.show();
        QPointer<UnlockWallet> page = unlockWith(window, stored);
        QVERIFY(page);

        QTRY_VERIFY(mainPageShown(window));
        QVERIFY(page.isNull());
        QCOMPARE(UiTest::mainStack(window)->count(), 1);
        QVERIFY(buttonsEnabled(window));
        QCOMPARE(runningRefreshTimers(window), 2);
        QCOMPARE(MainWindowTestAccess::walletPassword(window), stored);
        QCOMPARE(MainWindowTestAccess::walletAddress(window), serviceAddress);
        // Unlocking loads no key: it stays sealed until a page needs it.
        QCOMPARE(MainWindowTestAccess::walletPrivateKey(window), QString());
        QVERIFY(noMessage(window));
    }

    void wrongPasswordLeadsToAFreshUnlockPage_data()
    {
        QTest::addColumn<QString>("storedDigest");
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("rightPasswordThenUnlocks");
        QTest::addColumn<bool>("messageEscaped");
        const QString digest = MainWindow::passwordDigest(QStringLiteral("Abc123"));
        QTest::newRow("letter case differs") << digest << std::optional<QString>("abc123") << true << false;
        QTest::newRow("another password") << digest << std::optional<QString>("Abc1234") << true << false;
        QTest::newRow("dismissed with Escape") << digest << std::optional<QString>() << true << false;
        QTest::newRow("no stored digest") << "" << std::optional<QString>("Abc123") << false << false;
        QTest::newRow("message dismissed with Escape") << digest << std::optional<QString>("abc123") << true
                                                       << true;
    }

    void wrongPasswordLeadsToAFreshUnlockPage()
    {
        QFETCH(QString, storedDigest);
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, rightPasswordThenUnlocks);
        QFETCH(bool, messageEscaped);
        storeWallet(storedDigest);
        MainWindow window;
        window.show();
        QStackedWidget *stack = UiTest::mainStack(window);

        QPointer<UnlockWallet> first = unlockWith(window, typed);
        QVERIFY(first);
        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        QVERIFY(first.isNull());
        auto *message = UiTest::currentPage<Message>(stack);
        QCOMPARE(UiTest::text(message), QStringLiteral("Пароль введен не верно!"));
        QVERIFY(!anyButtonEnabled(window));
        QCOMPARE(runningRefreshTimers(window), 0);
        QCOMPARE(MainWindowTestAccess::walletPassword(window), QString());

        if (messageEscaped)
            QTest::keyClick(message, Qt::Key_Escape);
        else
            UiTest::close(message);
        QTRY_VERIFY(UiTest::currentPage<UnlockWallet>(stack));
        auto *fresh = UiTest::currentPage<UnlockWallet>(stack);
        QCOMPARE(UiTest::find<QLineEdit>(fresh, QStringLiteral("unlockEdit"))->text(), QString());
        QTRY_COMPARE(stack->count(), 2);

        // The new page is as good as the first one; without a stored digest nothing ever opens.
        unlockWith(window, QStringLiteral("Abc123"));
        if (rightPasswordThenUnlocks) {
            QTRY_VERIFY(mainPageShown(window));
            QVERIFY(buttonsEnabled(window));
            QCOMPARE(runningRefreshTimers(window), 2);
        } else {
            QTRY_VERIFY(UiTest::currentPage<Message>(stack));
            QVERIFY(!anyButtonEnabled(window));
            QCOMPARE(runningRefreshTimers(window), 0);
        }
    }

    void shortPasswordStaysOnTheUnlockPage()
    {
        storeWallet(MainWindow::passwordDigest(QStringLiteral("Abc12")));
        MainWindow window;
        window.show();
        // Five characters never reach the check, even when they are the stored password.
        QPointer<UnlockWallet> page = unlockWith(window, QStringLiteral("Abc12"));
        QVERIFY(page);
        QCOMPARE(UiTest::currentPage<UnlockWallet>(UiTest::mainStack(window)), page.data());
        auto *own = UiTest::find<QStackedWidget>(page.data(), QStringLiteral("stackedWidget"));
        QVERIFY(UiTest::currentPage<Message>(own));
        QCOMPARE(UiTest::find<QLineEdit>(page.data(), QStringLiteral("unlockEdit"))->text(), QString());
        QVERIFY(!anyButtonEnabled(window));
        QCOMPARE(MainWindowTestAccess::walletPassword(window), QString());
    }
};

MORVEK_TEST_MAIN(WalletSetupTest)
#include "tst_walletsetup.moc"
