#include "service/request.h"
#include "service/servicesettings.h"
#include "support/socksproxy.h"
#include "support/testmain.h"
#include "support/testservice.h"

#include <QtTest>

#include <memory>
#include <optional>

class TestProxy : public QObject
{
    Q_OBJECT

private slots:
    void experiment_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("serviceMode");
        QTest::newRow("forward") << int(SocksProxy::Forward) << false << "wallet.test" << int(TestService::Trusted);
        QTest::newRow("forward untrusted") << int(SocksProxy::Forward) << false << "wallet.test" << int(TestService::Untrusted);
        QTest::newRow("forward other name") << int(SocksProxy::Forward) << false << "other.test" << int(TestService::Trusted);
        QTest::newRow("unknown name") << int(SocksProxy::Forward) << false << "nowhere.test" << int(TestService::Trusted);
        QTest::newRow("refuse") << int(SocksProxy::RefuseConnect) << false << "wallet.test" << int(TestService::Trusted);
        QTest::newRow("hangup") << int(SocksProxy::HangUp) << false << "wallet.test" << int(TestService::Trusted);
        QTest::newRow("closed") << int(SocksProxy::Forward) << true << "wallet.test" << int(TestService::Trusted);
        QTest::newRow("closed service port") << int(SocksProxy::Forward) << false << "dead.test" << int(TestService::Trusted);
    }
    void experiment()
    {
        QFETCH(int, mode);
        QFETCH(bool, closed);
        QFETCH(QString, host);
        QFETCH(int, serviceMode);
        TestService service{TestService::Mode(serviceMode)};
        service.setDefault("/api/mvk/getaddressformobile", R"({"status":"ok"})");
        SocksProxy proxy{SocksProxy::Mode(mode)};
        proxy.addName("wallet.test", QHostAddress::LocalHost);
        proxy.addName("other.test", QHostAddress::LocalHost);
        proxy.addName("dead.test", QHostAddress::LocalHost);
        ServiceSettings settings = service.settings();
        const quint16 port = host == "dead.test" ? SocksProxy::closedPort() : service.port();
        settings.walletApiBaseUrl = QStringLiteral("https://%1:%2").arg(host).arg(port);
        settings.proxy = closed ? QStringLiteral("socks5://127.0.0.1:%1").arg(SocksProxy::closedPort()) : proxy.setting();
        QObject issuer;
        std::optional<Request::Reply> got;
        Request::sendWith(settings, Request::ServicePost, "getaddressformobile", {}, &issuer, nullptr,
                          [&](const Request::Reply &r) { got = r; });
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 20000);
        qDebug() << "success" << got->success << "status" << got->httpStatus << "neverSent" << got->neverSent << "atProxy" << got->atProxy << proxy.connects() << service.requests().size();
    }
};

MORVEK_TEST_MAIN(TestProxy)
#include "tst_proxy.moc"
