/*
 * Drives the preferences page through its widgets and judges it by what the settings file, the
 * page's messages and local TestService servers show afterwards. The first tests put the page
 * alone in a Fixture: they write the file, build the page, type or press, then read the file again
 * or look at the Message in the page's own stack. The later ones start a MainWindow and reach the
 * page from the settings page or from a notice. The file and the request and refresh timings are
 * shared by all tests, so each test sets them before it builds a page or window, and cleanup()
 * puts them back.
 */
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "app/refresh.h"
#include "dialogs/firstrun.h"
#include "dialogs/preferences.h"
#include "dialogs/settings.h"
#include "service/servicesettings.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Lets a Reply travel as a test data column: addColumn and QFETCH store values in a QVariant,
// which needs the type declared. The macro specialises a Qt template, so it has to stand outside
// the unnamed namespace below.
Q_DECLARE_METATYPE(TestService::Reply)

namespace {

// The two paths double as keys: a test sets the canned reply for a path with setDefault() and
// later counts what arrived there with requestsTo().
const QString snapshotPath = QStringLiteral("/api/mvk/getaddressformobile");
const QString orderBookPath = QStringLiteral("/orderbook");
const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QByteArray rateBody = R"({"rate_bid":0.5})";
// Differs from the token in handWritten, so finding it in the file or in a request header shows
// that it came from the field and not from what was saved before.
const QString typedToken = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98");

// The balance goes in without quotes, as a JSON number: "12.5" gives {"balance":12.5}, which the
// pages then show with eight decimals as 12.50000000 MVK.
QByteArray snapshotBody(const QByteArray &balance)
{
    return R"({"status":"ok","balances":{"balance":)" + balance + R"(},"transactions":[]})";
}

// Replaces the whole settings file, making its directory first if need be. It returns void because
// QVERIFY and QCOMPARE leave a function with a bare return. The data is flushed when `file` is
// destroyed at the end, so a page built after the call reads all of it.
void writeFile(const QByteArray &data)
{
    const QString path = ServiceSettings::filePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}


// A file as a user left it: a comment, every setting, and a key of their own.
const QByteArray handWritten = "; set up by hand\n"
                               "walletApiBaseUrl=https://wallet.example\n"
                               "apiToken=0123456789abcdef0123456789abcdef01234567\n"
                               "ratesUrl=https://rates.example\n"
                               "ipfsGatewayUrl=https://gateway.example/ipfs/\n"
                               "myOwnKey=kept\n";

// The page alone, as its opener makes it.
struct Fixture : UiTest::PageFixture<Preferences>
{
    // Builds the page at once, so a test that needs certain settings has to write the file before
    // it declares its Fixture.
    Fixture()
        : UiTest::PageFixture<Preferences>(new Preferences)
    {
    }

    // Takes a QString where the helpers below take a literal, because the field name often comes
    // from a data column or from the list in type().
    QLineEdit *edit(const QString &name) const { return UiTest::find<QLineEdit>(page.data(), name); }
    QPushButton *button(const char *name) const { return widget<QPushButton>(name); }
    QStackedWidget *stack() const { return widget<QStackedWidget>("stackedWidget"); }
    // Looks in the page's own stack, where its refusals and its "saved" message appear, not in a
    // window's main stack. Tests check the result with QVERIFY before they use it, so a message
    // that never came fails there and not on a null pointer.
    Message *message() const { return UiTest::currentPage<Message>(stack()); }

    // Fills the five fields with `settings` as a user would, replacing what they show.
    void type(const ServiceSettings &settings) const
    {
        // Maps each edit's object name to the setting it holds. The language and the notification
        // switch are not text fields and are left as the page shows them.
        const QList<QPair<QString, QString>> fields = {
            {QStringLiteral("serviceUrlEdit"), settings.walletApiBaseUrl},
            {QStringLiteral("apiTokenEdit"), settings.apiToken},
            {QStringLiteral("ratesUrlEdit"), settings.ratesUrl},
            {QStringLiteral("gatewayUrlEdit"), settings.ipfsGatewayUrl},
            {QStringLiteral("proxyEdit"), settings.proxy},
        };
        // Select all and Delete come first because an empty value types nothing: without them a
        // field meant to end up empty would keep its old text.
        for (const auto &[name, value] : fields) {
            edit(name)->selectAll();
            QTest::keyClick(edit(name), Qt::Key_Delete);
            UiTest::type(edit(name), value);
        }
    }
};

} // namespace

// The preferences page on its own against the test service, and where the window opens it.
class PreferencesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and after each data row, also when one has
    // failed, so a shortened timeout, a fast refresh or a leftover file does not reach the next
    // one. theStartUpNoticeOpensThePreferences() counts on it, as it needs to start with no
    // settings file.
    void cleanup()
    {
        Request::setLimits(Request::Limits());
        Refresh::setIntervalMs(Refresh::defaultIntervalMs);
        // Removing a file that does not exist only returns false, so tests that stored no wallet
        // need no case of their own.
        QFile::remove(ServiceSettings::filePath());
        QFile::remove(UiTest::walletFile());
    }

    void eachFieldShowsTodaysValue()
    {
        // handWritten ends with a newline, so the added keys start on a line of their own. They
        // are the three settings it leaves out, each with a value that can be told apart on the
        // page.
        writeFile(handWritten + "proxy=socks5://127.0.0.1:9050\nnotifyIncoming=false\nlanguage=en\n");
        Fixture f;
        QCOMPARE(f.page->windowTitle(), QStringLiteral("Параметры"));
        QCOMPARE(f.edit("serviceUrlEdit")->text(), QStringLiteral("https://wallet.example"));
        QCOMPARE(f.edit("apiTokenEdit")->text(), QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
        QCOMPARE(f.edit("ratesUrlEdit")->text(), QStringLiteral("https://rates.example"));
        QCOMPARE(f.edit("gatewayUrlEdit")->text(), QStringLiteral("https://gateway.example/ipfs/"));
        QCOMPARE(f.edit("proxyEdit")->text(), QStringLiteral("socks5://127.0.0.1:9050"));
        QVERIFY(!f.widget<QCheckBox>("notifyIncomingBox")->isChecked());
        QCOMPARE(f.widget<QComboBox>("languageCombo")->currentText(), QStringLiteral("English"));
        QCOMPARE(f.widget<QCheckBox>("notifyIncomingBox")->text(), QStringLiteral("Уведомлять о поступлениях"));
        QCOMPARE(f.button("checkConnectionButton")->text(), QStringLiteral("Проверить соединение"));
        QCOMPARE(f.button("saveButton")->text(), QStringLiteral("Сохранить"));
        QCOMPARE(f.button("closeButton")->text(), QStringLiteral("Закрыть"));
        auto *languages = f.widget<QComboBox>("languageCombo");
        // The order matters beyond this test: theSwitchAndTheLanguageAreSaved() picks Russian and
        // English by their indexes, 1 and 2.
        QCOMPARE(languages->count(), 3);
        QCOMPARE(languages->itemText(0), QStringLiteral("Как в системе"));
        QCOMPARE(languages->itemText(1), QStringLiteral("Русский"));
        QCOMPARE(languages->itemText(2), QStringLiteral("English"));
    }

    // Each field's good and bad values: a good one is saved (as it is used), a bad one marks its
    // field, names it, and leaves the file exactly as it was.
    void aFieldIsSavedOrRefusedByName_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        // Null and empty differ here. QString() means the value must be refused, while "" means it
        // is accepted and stored as empty, as in the "proxy empty" row.
        QTest::addColumn<QString>("stored");   // null: refused
        QTest::addColumn<QString>("named");    // how the refusal begins

        const QString service = QStringLiteral("walletApiBaseUrl");
        QTest::newRow("service https") << "serviceUrlEdit" << "https://other.example:8443" << service
                                       << "https://other.example:8443" << "";
        // Plain http passes for the loopback address, while the same scheme with another host is
        // refused in the "service http elsewhere" row.
        QTest::newRow("service http to this machine") << "serviceUrlEdit" << "http://127.0.0.1:8080" << service
                                                      << "http://127.0.0.1:8080" << "";
        // The service address loses its final slash when saved, and the gateway further down gains
        // one if it was typed without. The stored column therefore holds the form after saving,
        // not the typed text.
        QTest::newRow("service with a slash at the end") << "serviceUrlEdit" << "https://other.example/" << service
                                                         << "https://other.example" << "";
        QTest::newRow("service http elsewhere") << "serviceUrlEdit" << "http://other.example" << service
                                                << QString() << "Адрес сервиса кошелька:";
        QTest::newRow("service empty") << "serviceUrlEdit" << "" << service << QString() << "Адрес сервиса кошелька:";
        QTest::newRow("service without scheme") << "serviceUrlEdit" << "other.example" << service << QString()
                                                << "Адрес сервиса кошелька:";
        QTest::newRow("service with a query") << "serviceUrlEdit" << "https://other.example/?a=1" << service
                                              << QString() << "Адрес сервиса кошелька:";

        const QString token = QStringLiteral("apiToken");
        QTest::newRow("token") << "apiTokenEdit" << typedToken << token << typedToken << "";
        QTest::newRow("token with a space") << "apiTokenEdit" << "fedcba98 76543210" << token << QString()
                                            << "Ключ доступа к сервису:";

        QTest::newRow("rates https") << "ratesUrlEdit" << "https://rates.other.example" << "ratesUrl"
                                     << "https://rates.other.example" << "";
        QTest::newRow("rates ftp") << "ratesUrlEdit" << "ftp://rates.example" << "ratesUrl" << QString()
                                   << "Адрес сервиса курса:";

        QTest::newRow("gateway") << "gatewayUrlEdit" << "https://gw.example/ipfs/" << "ipfsGatewayUrl"
                                 << "https://gw.example/ipfs/" << "";
        QTest::newRow("gateway without its slash") << "gatewayUrlEdit" << "https://gw.example/ipfs"
                                                   << "ipfsGatewayUrl" << "https://gw.example/ipfs/" << "";
        QTest::newRow("gateway not a URL") << "gatewayUrlEdit" << "ipfs" << "ipfsGatewayUrl" << QString()
                                           << "Адрес шлюза IPFS:";

        // An empty proxy and the word "none" are separate values, and each is stored as typed.
        // Anything else needs a known scheme and a port, as the two refused rows show.
        QTest::newRow("proxy empty") << "proxyEdit" << "" << "proxy" << "" << "";
        QTest::newRow("proxy none") << "proxyEdit" << "none" << "proxy" << "none" << "";
        QTest::newRow("proxy Tor") << "proxyEdit" << "socks5://127.0.0.1:9050" << "proxy"
                                   << "socks5://127.0.0.1:9050" << "";
        QTest::newRow("proxy http") << "proxyEdit" << "http://proxy.example:3128" << "proxy"
                                    << "http://proxy.example:3128" << "";
        QTest::newRow("proxy without port") << "proxyEdit" << "socks5://127.0.0.1" << "proxy" << QString()
                                            << "Прокси:";
        QTest::newRow("proxy of another kind") << "proxyEdit" << "socks4://127.0.0.1:9050" << "proxy"
                                               << QString() << "Прокси:";
    }

    void aFieldIsSavedOrRefusedByName()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, named);
        // Has to come before the Fixture, and it gives each row the same known bytes, against
        // which a refusal is compared below.
        writeFile(handWritten);
        Fixture f;
        // A widget has keyboard focus only while its window is active, so without this wait the
        // hasFocus() check after a refusal could not succeed.
        f.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.page.data()));
        QLineEdit *edit = f.edit(field);
        edit->selectAll();
        // Clears the field even for the "service empty" row, where the typing that follows adds
        // nothing.
        QTest::keyClick(edit, Qt::Key_Delete);
        UiTest::type(edit, typed);
        UiTest::press(f.button("saveButton"));

        Message *message = f.message();
        QVERIFY(message);
        // isNull(), not isEmpty(): the "proxy empty" row has an empty but non-null string and
        // belongs to the accepted branch.
        if (stored.isNull()) {
            QVERIFY2(UiTest::text(message).startsWith(named), qPrintable(UiTest::text(message)));
            // Compares the whole file byte for byte, so rewriting it with the same settings in
            // another order or without the comment would fail too.
            QCOMPARE(UiTest::fileContents(ServiceSettings::filePath()), handWritten);
            // A dynamic property on the edit, which carries the field's refused state. An accepted
            // value must leave it false or unset, as checked further down.
            QVERIFY(edit->property("invalid").toBool());
            // The message covers the page while it is open, so the focus can return to the field
            // only after it is closed. That may take a turn of the event loop, hence the QTRY.
            UiTest::close(message);
            // Back in the field to put right.
            QTRY_VERIFY(edit->hasFocus());
            return;
        }
        QVERIFY2(UiTest::text(message).startsWith(QStringLiteral("Параметры сохранены.")),
                 qPrintable(UiTest::text(message)));
        QVERIFY(!edit->property("invalid").toBool());
        // Loads the settings afresh from disk, so the comparison is with what was written and not
        // with what the page still holds.
        const ServiceSettings read = ServiceSettings::load();
        const QHash<QString, QString> values = {{"walletApiBaseUrl", read.walletApiBaseUrl},
                                                {"apiToken", read.apiToken},
                                                {"ratesUrl", read.ratesUrl},
                                                {"ipfsGatewayUrl", read.ipfsGatewayUrl},
                                                {"proxy", read.proxy}};
        QCOMPARE(values.value(key), stored);
        // What the page does not own stays as it was.
        const QByteArray after = UiTest::fileContents(ServiceSettings::filePath());
        QVERIFY(after.startsWith("; set up by hand\n"));
        // The newline on both sides makes this match a complete line: the user's key must keep its
        // value and must not be joined to a neighbour.
        QVERIFY(after.contains("\nmyOwnKey=kept\n"));
#ifdef Q_OS_UNIX
        // Octal: the owner may read and write, and nobody else has access, since the file holds
        // the token.
        QCOMPARE(UiTest::fileMode(ServiceSettings::filePath()), 0600u);
#endif
    }

    // Return in a field saves, as the page's main action; on another button it presses that one.
    void returnSaves()
    {
        writeFile(handWritten);
        Fixture f;
        f.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.page.data()));
        QLineEdit *proxy = f.edit("proxyEdit");
        proxy->setFocus();
        // handWritten has no proxy line, so this field is typed into without being cleared first.
        // Any text already in it would make the saved value differ from "none".
        UiTest::type(proxy, QStringLiteral("none"));
        QTest::keyClick(proxy, Qt::Key_Return);
        QVERIFY(f.message());
        QCOMPARE(ServiceSettings::load().proxy, QStringLiteral("none"));
    }

    void theSwitchAndTheLanguageAreSaved()
    {
        writeFile(handWritten);
        Fixture f;
        auto *note = f.widget<QLabel>("languageNoteLabel");
        // The test speaks Russian: choosing it changes nothing, English takes the next start.
        f.widget<QComboBox>("languageCombo")->setCurrentIndex(1);
        QVERIFY(!note->isVisible());
        // Index 2 is English. Unlike the step before, this differs from the language the test runs
        // in, so the note has to appear.
        f.widget<QComboBox>("languageCombo")->setCurrentIndex(2);
        // Said before the choice is saved: the texts change at the next start.
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("Язык сменится при следующем запуске программы."));
        // One press has to switch the box off, though handWritten says nothing about
        // notifications. The test therefore also holds the page to showing them as on when the key
        // is absent.
        UiTest::press(f.widget<QCheckBox>("notifyIncomingBox"));
        UiTest::press(f.button("saveButton"));
        QVERIFY(f.message());
        // The message starts with the usual "saved" sentence and ends with the note, which is
        // added because the language differs from the running one.
        QVERIFY(UiTest::text(f.message()).endsWith(QStringLiteral("Язык сменится при следующем запуске программы.")));
        const ServiceSettings read = ServiceSettings::load();
        QCOMPARE(read.language, QStringLiteral("en"));
        QVERIFY(!read.notifyIncoming);
    }

    // The token is a secret: dots on screen until asked for, and never in a name, a description or
    // a tooltip that a screen reader or a hover would give away.
    void theTokenIsShownOnlyWhenAskedFor()
    {
        writeFile(handWritten);
        Fixture f;
        QLineEdit *token = f.edit("apiTokenEdit");
        QCOMPARE(token->echoMode(), QLineEdit::Password);
        // The button is a toggle: the first press shows the text and the second hides it again, so
        // the field does not stay readable once it has been shown.
        UiTest::press(f.widget<QPushButton>("showTokenButton"));
        QCOMPARE(token->echoMode(), QLineEdit::Normal);
        UiTest::press(f.widget<QPushButton>("showTokenButton"));
        QCOMPARE(token->echoMode(), QLineEdit::Password);

        // A refusal of the token field describes the field, not what is in it.
        token->setText(QStringLiteral("secret with spaces"));
        // The spaces make this token invalid, as in the "token with a space" row, so the press
        // leads to a refusal, the moment when a careless message might quote the value.
        UiTest::press(f.button("saveButton"));
        QVERIFY(f.message());
        // Goes through every descendant of the page, the open message included, so a widget added
        // later is covered without a change here.
        for (const QWidget *widget : f.page->findChildren<QWidget *>()) {
            for (const QString &said : {widget->accessibleName(), widget->accessibleDescription(), widget->toolTip()}) {
                // Looks for the first 16 characters of the saved token, so a text that shows only
                // its beginning is caught as well as one that shows it all. The next line does the
                // same for the text just entered.
                QVERIFY2(!said.contains(QStringLiteral("0123456789abcdef")), qPrintable(widget->objectName()));
                QVERIFY2(!said.contains(QStringLiteral("secret with")), qPrintable(widget->objectName()));
            }
        }
        QVERIFY(!UiTest::text(f.message()).contains(QStringLiteral("secret with")));
    }

    // The check asks the typed service and order book with the typed token and proxy, says in one
    // line what came back, and installs nothing: the file stays, and the file's service is not asked.
    void checkingTheConnectionSaysWhatCameBack_data()
    {
        // An int and not the enum, so that -1 can stand for a case the enum does not have.
        QTest::addColumn<int>("mode");   // TestService::Mode; -1: nothing listens
        QTest::addColumn<TestService::Reply>("snapshot");
        QTest::addColumn<TestService::Reply>("rate");
        QTest::addColumn<QString>("line");

        const auto trusted = int(TestService::Trusted);
        QTest::newRow("an account") << trusted << TestService::Reply::json(snapshotBody("12.5"))
                                    << TestService::Reply::json(rateBody)
                                    << "Сервис кошелька: счет получен, баланс 12.50000000 MVK. Курс: 0.5 $ за MVK.";
        QTest::newRow("a refusal") << trusted << TestService::Reply::json(R"({"status":"error"})", 403)
                                   << TestService::Reply::json("{}", 502)
                                   << "Сервис кошелька: отказ (HTTP 403). Курс: отказ (HTTP 502).";
        // The HTTP status is 200 but the body reports an error, and the page has to call that a
        // refusal too. The body decides, not the status alone.
        QTest::newRow("an error status") << trusted << TestService::Reply::json(R"({"status":"error"})")
                                         << TestService::Reply::json(rateBody)
                                         << "Сервис кошелька: отказ (HTTP 200). Курс: 0.5 $ за MVK.";
        // The empty replies are only placeholders: in this row the page is given an address where
        // nobody listens, so no reply is sent.
        QTest::newRow("no connection") << -1 << TestService::Reply() << TestService::Reply()
                                       << "Сервис кошелька: нет связи. Курс: нет связи.";
        // The replies are good ones, so only the certificate can cause the failure. Both halves of
        // the line must name it, as the service and the order book are on the same server.
        QTest::newRow("a self-signed certificate")
            << int(TestService::Untrusted) << TestService::Reply::json(snapshotBody("12.5"))
            << TestService::Reply::json(rateBody)
            << "Сервис кошелька: сертификат сервера не заслуживает доверия системы. Курс: сертификат "
               "сервера не заслуживает доверия системы.";
        // never() keeps the snapshot unanswered, so the wait ends at the read timeout of 300 ms
        // that the test sets, shown as 0.3 с. The rate still arrives, which shows that one failure
        // does not hide the other result.
        QTest::newRow("a slow answer") << trusted << TestService::Reply::never()
                                       << TestService::Reply::json(rateBody)
                                       << "Сервис кошелька: нет ответа за 0.3 с. Курс: 0.5 $ за MVK.";
    }

    void checkingTheConnectionSaysWhatCameBack()
    {
        QFETCH(int, mode);
        QFETCH(TestService::Reply, snapshot);
        QFETCH(TestService::Reply, rate);
        QFETCH(QString, line);
        Request::Limits limits;
        // Short enough for the "a slow answer" row to end quickly, and the expected text there
        // contains this number, so the two have to change together. cleanup() restores the usual
        // limits.
        limits.readTimeoutMs = 300;
        Request::setLimits(limits);

        // Two servers keep the sources apart: `saved` is the one in the file and must stay
        // unasked, while `typed` is the one entered in the fields.
        TestService saved;
        saved.writeSettings();
        const QByteArray before = UiTest::fileContents(ServiceSettings::filePath());
        // The mode -1 is no valid enum value, so a trusted server is started in that case too. It
        // goes unused, because the addresses are replaced below.
        TestService typed(mode < 0 ? TestService::Trusted : TestService::Mode(mode));
        typed.setDefault(snapshotPath, snapshot);
        typed.setDefault(orderBookPath, rate);
        ServiceSettings settings = typed.settings();
        settings.apiToken = typedToken;
        settings.proxy = QStringLiteral("none");
        if (mode < 0) {
            // Listening without a fixed number makes the system pick a free port. The probe closes
            // at the end of this block, so the address then points to a port where nothing listens
            // and the connection fails at once instead of timing out.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            settings.walletApiBaseUrl = settings.ratesUrl = QStringLiteral("https://127.0.0.1:%1").arg(probe.serverPort());
        }

        Fixture f;
        // The check asks the service about an account, so the page needs an address first. The
        // same address is expected in the request body below.
        f.page->setWalletAddress(walletAddress);
        f.type(settings);
        UiTest::press(f.button("checkConnectionButton"));
        auto *result = f.widget<QLabel>("checkResultLabel");
        QTRY_COMPARE_WITH_TIMEOUT(result->text(), line, 10000);
        // Said again where the keyboard is.
        QCOMPARE(f.button("checkConnectionButton")->accessibleDescription(), line);

        // Only these rows get as far as an HTTP request to `typed`: with an untrusted certificate
        // the connection ends before one is sent, and with -1 another port is asked.
        if (mode == trustedMode()) {
            const QList<TestService::Request> asked = typed.requestsTo(snapshotPath);
            // Exactly one, in the refused and the slow rows too: the check does not try again by
            // itself.
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.at(0).body, "address=" + walletAddress.toUtf8());
            QCOMPARE(asked.at(0).header("X-API-Token"), typedToken.toUtf8());
            QCOMPARE(typed.requestsTo(orderBookPath).size(), 1);
        }
        QCOMPARE(UiTest::fileContents(ServiceSettings::filePath()), before);
        // `saved` is the server named in the file, so a single request here would mean that the
        // check used the stored settings instead of the typed ones.
        QCOMPARE(saved.requests().size(), 0);
    }

    // A bad field is refused before anything is asked.
    void aBadFieldIsNamedBeforeAnyCheck()
    {
        TestService service;
        service.setDefault(snapshotPath, snapshotBody("12.5"));
        service.setDefault(orderBookPath, rateBody);
        service.writeSettings();
        Fixture f;
        // Neither empty, "none" nor an address with a scheme and a port, so the proxy field is
        // refused although the service and order book fields are valid.
        f.edit("proxyEdit")->setText(QStringLiteral("tor"));
        UiTest::press(f.button("checkConnectionButton"));
        QVERIFY(f.message());
        QVERIFY(UiTest::text(f.message()).startsWith(QStringLiteral("Прокси:")));
        UiTest::close(f.message());

        // Put right, the check asks once each: the refused press had asked nothing.
        f.edit("proxyEdit")->setText(QStringLiteral("none"));
        UiTest::press(f.button("checkConnectionButton"));
        // The rate is the last part of the line, so this ending appears only when the whole result
        // is there. By then both requests have been made and can be counted.
        QTRY_VERIFY(f.widget<QLabel>("checkResultLabel")->text().endsWith(QStringLiteral("$ за MVK.")));
        QCOMPARE(service.requestsTo(snapshotPath).size(), 1);
        QCOMPARE(service.requestsTo(orderBookPath).size(), 1);
    }

    // The next refresh asks the service just saved, with no restart; until it answers the main page
    // keeps the last account, and the check on the way there installs nothing.
    void aSavedServiceIsUsedByTheNextRefresh()
    {
        // Set before the window exists, so that its refreshes follow each other quickly enough for
        // the waits below.
        Refresh::setIntervalMs(100);
        TestService first;
        first.setDefault(snapshotPath, snapshotBody("12.5"));
        first.setDefault(orderBookPath, rateBody);
        first.writeSettings();
        TestService second;
        second.setDefault(snapshotPath, TestService::Reply::json(snapshotBody("3")));
        // Holds back the answer for longer than a refresh interval, which leaves a clear span in
        // which the new service has been asked but the old balance must still be shown.
        second.setDelay(snapshotPath, 300);
        second.setDefault(orderBookPath, rateBody);

        // The wallet has to be stored before the window is built. The key is sealed and the digest
        // made with the same password that makeWalletReady() is given below.
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(QStringLiteral("K"), QStringLiteral("secret1")),
                            MainWindow::passwordDigest(QStringLiteral("secret1")));
        MainWindow window;
        window.show();
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        auto *balance = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));
        // The first service's balance has to be on screen before anything changes, or the later
        // checks that it stays would prove nothing.
        QTRY_COMPARE(balance->text(), QStringLiteral("12.50000000 MVK"));

        QStackedWidget *stack = UiTest::mainStack(window);
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel")), Qt::LeftButton);
        auto *settingsPage = UiTest::currentPage<Settings>(stack);
        QVERIFY(settingsPage);
        UiTest::press(UiTest::find<QPushButton>(settingsPage, QStringLiteral("preferencesButton")));
        // The page opens in the settings page's own stack, not in the main one, so it is looked
        // for there. In the two tests that open it from a notice it is in the main stack.
        auto *settingsStack = UiTest::find<QStackedWidget>(settingsPage, QStringLiteral("stackedWidget"));
        QPointer<Preferences> page = UiTest::currentPage<Preferences>(settingsStack);
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        auto *serviceEdit = UiTest::find<QLineEdit>(page.data(), QStringLiteral("serviceUrlEdit"));
        serviceEdit->setText(second.baseUrl());

        // A check asks the second service, and the account on the main page stays the first's.
        UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("checkConnectionButton")));
        QTRY_VERIFY(UiTest::find<QLabel>(page.data(), QStringLiteral("checkResultLabel"))->text().contains(QStringLiteral("3.00000000 MVK")));
        QCOMPARE(ServiceSettings::load().walletApiBaseUrl, first.baseUrl());
        QCOMPARE(balance->text(), QStringLiteral("12.50000000 MVK"));
        // Forgets the request made by the check. Otherwise the handler below could take it for the
        // first refresh and read the balance before anything was saved.
        second.clearRequests();

        // What the page shows as the new service is first asked, before it can have answered.
        QString shownWhenAsked;
        // Runs when a request reaches the second server and notes the balance only once, at the
        // first snapshot request. Reading it after a wait instead could miss that moment. The
        // captured locals have to outlive the event loop runs below, which they do as they belong
        // to this function.
        connect(&second, &TestService::requestReceived, this, [&] {
            if (shownWhenAsked.isNull() && !second.requestsTo(snapshotPath).isEmpty())
                shownWhenAsked = balance->text();
        });
        UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("saveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!shownWhenAsked.isNull(), 5000);
        // The last account stays until the new service's first answer.
        QCOMPARE(shownWhenAsked, QStringLiteral("12.50000000 MVK"));
        QTRY_COMPARE_WITH_TIMEOUT(balance->text(), QStringLiteral("3.00000000 MVK"), 5000);
        // Counted only after the new balance is shown, so requests the first service received
        // before the change do not matter. While the second collects at least three, this number
        // must not grow.
        const int firstAsked = int(first.requestsTo(snapshotPath).size());
        QTRY_VERIFY_WITH_TIMEOUT(second.requestsTo(snapshotPath).size() >= 3, 5000);
        QCOMPARE(first.requestsTo(snapshotPath).size(), firstAsked);
    }

    // A first start without a usable service is finished in the window: the notice opens the page,
    // and once the service is saved the first run begins.
    void theStartUpNoticeOpensThePreferences()
    {
        // writeSettings() is deliberately not called: with no settings file the window has to
        // start with the notice. The service's values are entered by hand later.
        TestService service;
        MainWindow window;
        window.show();
        QStackedWidget *stack = UiTest::mainStack(window);
        Message *notice = UiTest::currentPage<Message>(stack);
        QVERIFY(notice);
        auto *action = UiTest::find<QPushButton>(notice, QStringLiteral("actionButton"));
        QVERIFY(action && action->isVisible());
        QCOMPARE(action->text(), QStringLiteral("Параметры"));

        // Closed without saving: the notice again, since the file is as it was.
        UiTest::press(action);
        QPointer<Preferences> page;
        // The assignment is part of the condition, so each retry looks the page up again until it
        // is there. The extra parentheses mark it as intended.
        QTRY_VERIFY((page = UiTest::currentPage<Preferences>(stack)));
        UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        // Looked up again because the notice shown now need not be the object from the start, and
        // the old pointer may no longer be valid.
        notice = UiTest::currentPage<Message>(stack);

        UiTest::press(UiTest::find<QPushButton>(notice, QStringLiteral("actionButton")));
        QTRY_VERIFY((page = UiTest::currentPage<Preferences>(stack)));
        ServiceSettings settings = service.settings();
        // The proxy is left out, so its field keeps what the page shows when there is no file.
        for (const auto &[name, value] : QList<QPair<QString, QString>>{
                 {QStringLiteral("serviceUrlEdit"), settings.walletApiBaseUrl},
                 {QStringLiteral("apiTokenEdit"), settings.apiToken},
                 {QStringLiteral("ratesUrlEdit"), settings.ratesUrl},
                 {QStringLiteral("gatewayUrlEdit"), settings.ipfsGatewayUrl}})
            UiTest::find<QLineEdit>(page.data(), name)->setText(value);
        UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("saveButton")));
        auto *pageStack = UiTest::find<QStackedWidget>(page.data(), QStringLiteral("stackedWidget"));
        QVERIFY(UiTest::currentPage<Message>(pageStack));
        // The "saved" message lies over the page in the page's own stack, so it is closed before
        // the page's close button is pressed.
        UiTest::close(UiTest::currentPage<Message>(pageStack));
        UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("closeButton")));
        // Closing the page leads here only because a usable service is now saved. The same button
        // led back to the notice earlier in this test.
        QTRY_VERIFY(UiTest::currentPage<FirstRun>(stack));
        QCOMPARE(ServiceSettings::load().walletApiBaseUrl, service.baseUrl());
        QVERIFY(window.isVisible());
    }

    // A setting found missing while the wallet runs is one press from the page that sets it.
    void aRefusalWhileRunningOpensThePreferences()
    {
        Refresh::setIntervalMs(50);
        TestService service;
        service.setDefault(snapshotPath, snapshotBody("12.5"));
        ServiceSettings settings = service.settings();
        // Everything but the rates address is valid, so the window starts normally and the lack
        // shows up only in a refresh. That is why the notice is waited for and not expected at
        // once.
        settings.ratesUrl.clear();
        TestService::writeSettingsFile(settings);
        MainWindow window;
        window.show();
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        QStackedWidget *stack = UiTest::mainStack(window);
        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        Message *notice = UiTest::currentPage<Message>(stack);
        // The text names the key as it stands in the file, so the message must be about the one
        // setting that was removed.
        QVERIFY(UiTest::text(notice).startsWith(QStringLiteral("Не задан адрес сервиса курса (ratesUrl).")));
        UiTest::press(UiTest::find<QPushButton>(notice, QStringLiteral("actionButton")));
        QPointer<Preferences> page;
        QTRY_VERIFY((page = UiTest::currentPage<Preferences>(stack)));
        QTRY_VERIFY(page->isVisible());
        QCOMPARE(UiTest::find<QLineEdit>(page.data(), QStringLiteral("ratesUrlEdit"))->text(), QString());
        UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("closeButton")));
        // The QPointer turns null when the page is deleted, so this checks that closing destroys
        // the page and does not merely hide it.
        QTRY_VERIFY(page.isNull());
        // Index 0 is the main page: the user is back where the notice interrupted, not on the
        // notice again.
        QCOMPARE(stack->currentIndex(), 0);
        QVERIFY(stack->widget(0)->isVisible());
    }

#ifdef Q_OS_UNIX
    // The file holds the token: one readable by others is narrowed as the window starts.
    void anExistingFileIsNarrowedAtStart()
    {
        writeFile(handWritten);
        // Sets the mode outright, as the one a new file gets depends on the umask. 0644 lets
        // everyone read it, so the 0600 below can only come from the window. The path is encoded
        // because chmod() takes bytes, not a QString.
        QVERIFY(::chmod(QFile::encodeName(ServiceSettings::filePath()).constData(), 0644) == 0);
        // Building the window is enough, it is never shown: the mode has to be narrowed by the
        // time the constructor returns.
        MainWindow window;
        QCOMPARE(UiTest::fileMode(ServiceSettings::filePath()), 0600u);
        // Only the permissions may change. The comment, the order and the user's own key stay as
        // they were.
        QCOMPARE(UiTest::fileContents(ServiceSettings::filePath()), handWritten);
    }
#endif

private:
    // The mode column is an int, so the enum value is converted once here for the comparison in
    // checkingTheConnectionSaysWhatCameBack().
    static int trustedMode() { return int(TestService::Trusted); }
};

// The test class is defined in this source file and has Q_OBJECT, so the output of moc is included
// after it. Without that include its slots and meta-object would be undefined at link time.
MORVEK_TEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
