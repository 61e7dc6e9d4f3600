#include "app/offlinemark.h"
#include "app/refresh.h"
#include "service/request.h"
#include "service/servicesettings.h"
#include "support/socksproxy.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

Q_DECLARE_METATYPE(Request::Kind)

namespace {

const QString snapshotPath = QStringLiteral("/api/mvk/getaddressformobile");
const QString orderBookPath = QStringLiteral("/orderbook");
const QString picturePath = QStringLiteral("/ipfs/QmPicture");
const QByteArray snapshotBody = R"({"status":"ok","balances":{"balance":12.5},"transactions":[]})";
const QByteArray rateBody = R"({"rate_bid":0.5})";
// A name no resolver of this machine knows; only the test proxy does.
const QString serviceName = QStringLiteral("wallet.test");

// The service's three settings by a name only the proxy resolves, through the proxy.
ServiceSettings byName(const TestService &service, const SocksProxy &proxy, const QString &name = serviceName)
{
    ServiceSettings settings = service.settings();
    const QString base = QStringLiteral("https://%1:%2").arg(name).arg(service.port());
    settings.walletApiBaseUrl = base;
    settings.ratesUrl = base;
    settings.ipfsGatewayUrl = base + QStringLiteral("/ipfs/");
    settings.proxy = proxy.setting();
    return settings;
}

// Sends one request as the file says and waits for its handler.
Request::Reply sendAndWait(Request::Kind kind, const QString &method)
{
    QObject issuer;
    std::optional<Request::Reply> got;
    Request::send(kind, method, {{QStringLiteral("address"), QStringLiteral("Zaddress")}}, &issuer,
                  nullptr, [&](const Request::Reply &reply) { got = reply; });
    if (!QTest::qWaitFor([&] { return got.has_value(); }, 20000))
        qWarning("no reply");
    return got.value_or(Request::Reply());
}

} // namespace

// Every request through the proxy the settings name, by name, with the certificate checked as
// without one; and a proxy that cannot be reached told apart from a service that cannot be.
class TestProxy : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        service.reset();
        service.setDefault(snapshotPath, snapshotBody);
        service.setDefault(orderBookPath, rateBody);
        service.setDefault(picturePath, TestService::Reply::data("GIF89a", "image/gif"));
        proxy.setMode(SocksProxy::Forward);
        proxy.clear();
        proxy.addName(serviceName, QHostAddress::LocalHost);
        proxy.addName(QStringLiteral("other.test"), QHostAddress::LocalHost);
    }

    void cleanup()
    {
        qunsetenv("https_proxy");
        Refresh::setIntervalMs(Refresh::defaultIntervalMs);
        QFile::remove(ServiceSettings::filePath());
    }

    void everyKindGoesThroughTheSocksProxyByName_data()
    {
        QTest::addColumn<Request::Kind>("kind");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("http");
        QTest::newRow("snapshot") << Request::ServicePost << "getaddressformobile" << snapshotPath << false;
        QTest::newRow("rate") << Request::OrderBookGet << QString() << orderBookPath << false;
        QTest::newRow("gateway picture") << Request::GatewayGet << "QmPicture" << picturePath << false;
        // An HTTP proxy tunnels the https request; the name goes in its CONNECT line.
        QTest::newRow("snapshot, HTTP proxy") << Request::ServicePost << "getaddressformobile" << snapshotPath << true;
    }

    void everyKindGoesThroughTheSocksProxyByName()
    {
        QFETCH(Request::Kind, kind);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, http);
        ServiceSettings settings = byName(service, proxy);
        if (http)
            settings.proxy = proxy.httpSetting();
        TestService::writeSettingsFile(settings);

        const Request::Reply reply = sendAndWait(kind, method);
        QVERIFY(reply.success);
        QCOMPARE(reply.httpStatus, 200);
        // The name went to the proxy as a name, to be resolved there: nothing was looked up here,
        // and no resolver here could have found it.
        QCOMPARE(proxy.connects(), QStringList({QStringLiteral("%1:%2").arg(serviceName).arg(service.port())}));
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(service.requests().at(0).path(), path);
        // The service is asked for by its own name, as without a proxy.
        QCOMPARE(service.requests().at(0).header("Host"),
                 QStringLiteral("%1:%2").arg(serviceName).arg(service.port()).toUtf8());
    }

    // Tunnelled or not, the certificate must be the service's: a proxy that hands the connection
    // to another server (here: one whose certificate is not for the name asked) gets no request.
    void theCertificateIsCheckedForTheServicesName()
    {
        TestService::writeSettingsFile(byName(service, proxy, QStringLiteral("other.test")));
        const Request::Reply reply = sendAndWait(Request::ServicePost, QStringLiteral("getaddressformobile"));
        QVERIFY(!reply.success);
        QVERIFY(reply.certificateRefused);
        QVERIFY(!reply.atProxy);
        QCOMPARE(proxy.connects().size(), 1);
        QCOMPARE(service.requests().size(), 0);
    }

    void withoutAProxyNothingGoesThroughOne_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("none") << "none";
        // The system's proxy: the test environment has none.
        QTest::newRow("empty") << "";
    }

    void withoutAProxyNothingGoesThroughOne()
    {
        QFETCH(QString, setting);
        ServiceSettings settings = service.settings();
        settings.proxy = setting;
        TestService::writeSettingsFile(settings);
        QVERIFY(sendAndWait(Request::ServicePost, QStringLiteral("getaddressformobile")).success);
        QVERIFY(sendAndWait(Request::OrderBookGet, QString()).success);
        QVERIFY(sendAndWait(Request::GatewayGet, QStringLiteral("QmPicture")).success);
        QCOMPARE(service.requests().size(), 3);
        QCOMPARE(proxy.connects(), QStringList());
    }

    // Empty is the system's proxy, here the environment's: a service elsewhere is reached through
    // it, one on this machine directly, since no proxy elsewhere could reach it.
    void anEmptySettingTakesTheEnvironmentsProxy()
    {
        qputenv("https_proxy", proxy.httpSetting().toLatin1());
        ServiceSettings settings = byName(service, proxy);
        settings.proxy.clear();
        TestService::writeSettingsFile(settings);
        const Request::Reply named = sendAndWait(Request::ServicePost, QStringLiteral("getaddressformobile"));
        TestService::writeSettingsFile(service.settings());
        const Request::Reply loopback = sendAndWait(Request::ServicePost, QStringLiteral("getaddressformobile"));
        qunsetenv("https_proxy");
        QVERIFY(named.success);
        QVERIFY(loopback.success);
        QCOMPARE(proxy.connects(), QStringList({QStringLiteral("%1:%2").arg(serviceName).arg(service.port())}));
        QCOMPARE(service.requests().size(), 2);
    }

    // Plain http is let through only to this machine, where nothing between the two ends can read
    // it: a proxy would carry the token and the keys in the clear, so it is never asked.
    void plainHttpToThisMachineNeverGoesThroughAProxy()
    {
        TestService plain(TestService::PlainHttp);
        plain.setDefault(snapshotPath, snapshotBody);
        ServiceSettings settings = plain.settings();
        settings.proxy = proxy.setting();
        TestService::writeSettingsFile(settings);
        QVERIFY(sendAndWait(Request::ServicePost, QStringLiteral("getaddressformobile")).success);
        QCOMPARE(plain.requests().size(), 1);
        QCOMPARE(proxy.connects(), QStringList());
    }

    // A proxy written wrong by hand must not mean "go out directly": nothing is sent, and the
    // window is told which setting to put right.
    void aProxySettingOfNoFormSendsNothing_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("no port") << "socks5://127.0.0.1";
        QTest::newRow("other scheme") << "socks4://127.0.0.1:9050";
        QTest::newRow("no scheme") << "127.0.0.1:9050";
        QTest::newRow("a path") << "http://127.0.0.1:8080/proxy";
        QTest::newRow("credentials") << "socks5://user:pass@127.0.0.1:9050";
        QTest::newRow("words") << "tor please";
    }

    void aProxySettingOfNoFormSendsNothing()
    {
        QFETCH(QString, setting);
        ServiceSettings settings = service.settings();
        settings.proxy = setting;
        TestService::writeSettingsFile(settings);
        QSignalSpy refused(Request::refusals(), &Request::Refusals::settingRefused);
        const Request::Reply reply = sendAndWait(Request::ServicePost, QStringLiteral("getaddressformobile"));
        QVERIFY(!reply.success);
        QVERIFY(reply.neverSent);
        QCOMPARE(refused.count(), 1);
        const auto problem = refused.at(0).at(0).value<Request::SettingProblem>();
        QCOMPARE(problem.reason, Request::SettingProblem::BadProxy);
        QCOMPARE(problem.setting, QStringLiteral("proxy"));
        QCOMPARE(service.requests().size(), 0);
        QCOMPARE(proxy.connects(), QStringList());
    }

    // Where the connection failed decides what the title says: at the proxy (not there, or
    // hanging up), or behind it at the service, which the proxy could not reach.
    void theTitleSaysWhetherTheProxyOrTheServiceCannotBeReached_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("proxyThere");
        QTest::addColumn<bool>("atProxy");
        QTest::addColumn<bool>("http");
        QTest::newRow("nothing listens where the proxy should") << int(SocksProxy::Forward) << false << true << false;
        QTest::newRow("the proxy hangs up") << int(SocksProxy::HangUp) << true << true << false;
        QTest::newRow("the proxy cannot reach the service") << int(SocksProxy::RefuseConnect) << true << false << false;
        QTest::newRow("nothing listens where the HTTP proxy should") << int(SocksProxy::Forward) << false << true << true;
        QTest::newRow("the HTTP proxy cannot reach the service") << int(SocksProxy::RefuseConnect) << true << true << true;
    }

    void theTitleSaysWhetherTheProxyOrTheServiceCannotBeReached()
    {
        QFETCH(int, mode);
        QFETCH(bool, proxyThere);
        QFETCH(bool, atProxy);
        QFETCH(bool, http);
        proxy.setMode(SocksProxy::Mode(mode));
        ServiceSettings settings = byName(service, proxy);
        if (http)
            settings.proxy = proxy.httpSetting();
        if (!proxyThere)
            settings.proxy = QStringLiteral("%1://127.0.0.1:%2")
                                 .arg(http ? QStringLiteral("http") : QStringLiteral("socks5"))
                                 .arg(SocksProxy::closedPort());
        TestService::writeSettingsFile(settings);

        const Request::Reply reply = sendAndWait(Request::ServicePost, QStringLiteral("getaddressformobile"));
        QVERIFY(!reply.success);
        QCOMPARE(reply.atProxy, atProxy);
        // Not a byte reached the service, so a payment could be sent again without paying twice.
        QVERIFY(reply.neverSent);

        Refresh::setIntervalMs(50);
        MainWindow window;
        const QString ownTitle = window.windowTitle();
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        const QString expected = ownTitle + (atProxy ? OfflineMark::proxyTitleSuffix() : OfflineMark::titleSuffix());
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), expected, 10000);
        QCOMPARE(service.requests().size(), 0);
    }

    // Through a working proxy the main page is what it is without one.
    void theMainPageRefreshesThroughTheProxy()
    {
        TestService::writeSettingsFile(byName(service, proxy));
        Refresh::setIntervalMs(50);
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zready"), QStringLiteral("secret1"));
        auto *balance = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));
        auto *dollars = UiTest::find<QLabel>(&window, QStringLiteral("dollarsLable"));
        QTRY_COMPARE_WITH_TIMEOUT(balance->text(), QStringLiteral("12.50000000 MVK"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(dollars->text(), QStringLiteral("6.25 $"), 10000);
        QVERIFY(!proxy.connects().isEmpty());
        for (const QString &target : proxy.connects())
            QCOMPARE(target, QStringLiteral("%1:%2").arg(serviceName).arg(service.port()));
    }

private:
    TestService service;
    SocksProxy proxy;
};

MORVEK_TEST_MAIN(TestProxy)
#include "tst_proxy.moc"
