#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// A SOCKS5 proxy of the tests' own (RFC 1928, no authentication, CONNECT only), on 127.0.0.1; on
// the same port it is an HTTP proxy too, for the tunnels of "CONNECT host:port". It
// resolves the names it is given, and only those, so a request that reaches a service by such a
// name (say "wallet.test") can only have gone through it: no resolver of the machine knows them.
// It records the host and port of every CONNECT as the client sent them, a name as a name, and
// forwards the bytes both ways.
//
//     SocksProxy proxy;
//     proxy.addName("wallet.test", QHostAddress::LocalHost);
//     ... proxy=socks5://127.0.0.1:<proxy.port()>, walletApiBaseUrl=https://wallet.test:<port> ...
//     QTRY_COMPARE(proxy.connects(), QStringList({"wallet.test:<port>"}));
class SocksProxy : public QObject
{
    Q_OBJECT

public:
    enum Mode {
        Forward,           // connect where asked and pass the bytes on
        RefuseConnect,     // answer every CONNECT with "connection refused" (reply 5; HTTP: 502)
        HangUp,            // accept the connection and close it at once, saying nothing
    };

    explicit SocksProxy(Mode mode = Forward, QObject *parent = nullptr);
    ~SocksProxy() override;

    quint16 port() const;
    // "socks5://127.0.0.1:<port>", as the setting proxy takes it; "http://..." for the HTTP proxy.
    QString setting() const;
    QString httpSetting() const;
    void setMode(Mode mode) { m_mode = mode; }

    // Names this proxy resolves; any other name gets "host unreachable" (reply 4).
    void addName(const QString &name, const QHostAddress &address);

    // "host:port" of every CONNECT, in arrival order; an address as its text.
    QStringList connects() const { return m_connects; }
    void clear() { m_connects.clear(); }

    // A port of 127.0.0.1 nothing listens on: taken from the system and let go again.
    static quint16 closedPort();

signals:
    void connected();   // a CONNECT was recorded

private:
    struct Session;
    void serve(QTcpSocket *client);
    // Connects to the service and passes the bytes both ways; `established` tells the client the
    // tunnel is up, `refuse` that it could not be.
    void relay(QTcpSocket *client, const std::shared_ptr<Session> &session, const QHostAddress &address,
               quint16 port, const QByteArray &early, const QByteArray &established,
               const std::function<void()> &refuse);

    QTcpServer *m_server = nullptr;
    Mode m_mode;
    QHash<QString, QHostAddress> m_names;
    QStringList m_connects;
};
