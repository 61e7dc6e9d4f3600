/*
 * Listens on a loopback port and turns client connections into tunnels, speaking SOCKS5 or HTTP
 * CONNECT as the client's first bytes ask. serve() gathers a client's bytes in its Session until
 * the handshake can be read, records the target, then refuses or hands over to relay(), which
 * connects upstream and copies bytes both ways. It all runs from socket signals, so it needs a
 * running event loop and copes with a handshake that arrives in pieces. The connections share the
 * mode, the known names and the list of recorded targets.
 */
#include "support/socksproxy.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

// Replies to a CONNECT: the version, the code, a reserved byte and a bound address of 0.0.0.0:0.
QByteArray connectReply(char code)
{
    // The lengths are given because the bytes hold zeros, at which a plain literal would end. 1 +
    // 1 + 8 makes the 10 bytes of a reply with an IPv4 address.
    return QByteArray("\x05", 1) + code + QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
}

constexpr char succeeded = 0x00;
constexpr char generalFailure = 0x01;
constexpr char hostUnreachable = 0x04;
constexpr char connectionRefused = 0x05;
constexpr char commandNotSupported = 0x07;
constexpr char addressNotSupported = 0x08;

} // namespace

// What a client has said so far, in the order its protocol has it said.
struct SocksProxy::Session
{
    // Moves forward only: SOCKS5 passes through each stage, an HTTP tunnel jumps from Greeting to
    // Relaying.
    enum Stage { Greeting, Request, Relaying };
    Stage stage = Greeting;
    // Bytes received but not parsed yet, since TCP may split a message over several reads.
    QByteArray pending;
    // Set by relay(); a child of the client socket, so it is deleted with it.
    QTcpSocket *upstream = nullptr;
};

SocksProxy::SocksProxy(Mode mode, QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_mode(mode)
{
    // Port 0 has the system pick a free one, which lets several proxies run side by side.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("SocksProxy: cannot listen on 127.0.0.1");
    // One signal may stand for several waiting clients, so the queue is emptied.
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = m_server->nextPendingConnection())
            serve(client);
    });
}

SocksProxy::~SocksProxy() = default;

quint16 SocksProxy::port() const
{
    return m_server->serverPort();
}

QString SocksProxy::setting() const
{
    return QStringLiteral("socks5://127.0.0.1:%1").arg(port());
}

QString SocksProxy::httpSetting() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void SocksProxy::addName(const QString &name, const QHostAddress &address)
{
    // Lower-cased here and at each lookup, so the case in which a client writes a name doesn't
    // matter.
    m_names.insert(name.toLower(), address);
}

quint16 SocksProxy::closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        qFatal("SocksProxy: cannot find a free port");
    return server.serverPort();
}

void SocksProxy::serve(QTcpSocket *client)
{
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    // HangUp is looked at when a client connects, RefuseConnect only when its request has been
    // read, so setMode() can still refuse a client that is already connected.
    if (m_mode == HangUp) {
        client->abort();
        client->deleteLater();
        return;
    }
    // Shared with the readyRead handler below, which keeps it alive as long as the client socket
    // has that connection.
    auto session = std::make_shared<Session>();

    // disconnectFromHost() sends what is buffered before closing, so the reply still reaches the
    // client; abort() would drop it.
    const auto fail = [client](char code) {
        client->write(connectReply(code));
        client->disconnectFromHost();
    };

    connect(client, &QTcpSocket::readyRead, this, [this, client, session, fail] {
        if (session->stage == Session::Relaying) {
            if (session->upstream)
                session->upstream->write(client->readAll());
            return;
        }
        session->pending += client->readAll();
        // A SOCKS5 greeting starts with byte 5, so the two can't be confused. A cut-off "CO" falls
        // through to the SOCKS branch and waits there: 'O' is 79, read as 79 methods, so 81 bytes
        // are wanted, and the next read tests for "CONNECT " again.
        if (session->stage == Session::Greeting && session->pending.startsWith("CONNECT ")) {
            // An HTTP proxy's tunnel: "CONNECT host:port HTTP/1.1", headers, an empty line.
            const qsizetype end = session->pending.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // "CONNECT " is 8 characters. In "CONNECT wallet.test:443 HTTP/1.1" the next space is
            // at 23, so 15 characters are taken: "wallet.test:443".
            const QByteArray target = session->pending.mid(8, session->pending.indexOf(' ', 8) - 8);
            const QByteArray early = session->pending.mid(end + 4);
            session->pending.clear();
            const qsizetype colon = target.lastIndexOf(':');
            const QString host = QString::fromLatin1(target.left(colon));
            const quint16 port = target.mid(colon + 1).toUShort();
            // Recorded before the mode and the name are checked, so refused targets are listed
            // too.
            m_connects.append(host + QLatin1Char(':') + QString::number(port));
            emit connected();
            const auto refuse = [client] {
                client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
                client->disconnectFromHost();
            };
            // An address in text form is used as it is; anything else must be a name from
            // addName(), or the lookup gives a null address.
            QHostAddress address(host);
            if (address.isNull())
                address = m_names.value(host.toLower());
            if (m_mode == RefuseConnect || address.isNull()) {
                refuse();
                return;
            }
            relay(client, session, address, port, early, "HTTP/1.1 200 Connection established\r\n\r\n", refuse);
            return;
        }
        if (session->stage == Session::Greeting) {
            // VER NMETHODS METHODS...: only "no authentication" (0) is offered back.
            if (session->pending.size() < 2)
                return;
            // Through quint8, as a plain char above 127 could turn negative.
            const int methods = quint8(session->pending.at(1));
            if (session->pending.size() < 2 + methods)
                return;
            const QByteArray offered = session->pending.mid(2, methods);
            session->pending.remove(0, 2 + methods);
            if (!offered.contains('\x00')) {
                client->write(QByteArray("\x05\xff", 2));
                client->disconnectFromHost();
                return;
            }
            client->write(QByteArray("\x05\x00", 2));
            // No return here: a client may send its request right behind the greeting, and no
            // further readyRead need come for bytes already read.
            session->stage = Session::Request;
        }
        // VER CMD RSV ATYP ADDR PORT
        const QByteArray request = session->pending;
        // Five bytes reach the type at 3 and, for a name, its length at 4.
        if (request.size() < 5)
            return;
        const char type = request.at(3);
        int addressEnd = 0;
        QString host;
        if (type == 0x01) {
            addressEnd = 4 + 4;
            if (request.size() < addressEnd + 2)
                return;
            host = QHostAddress(quint32(quint8(request.at(4))) << 24 | quint32(quint8(request.at(5))) << 16
                                | quint32(quint8(request.at(6))) << 8 | quint32(quint8(request.at(7))))
                       .toString();
        } else if (type == 0x03) {
            // The length byte comes first: "wallet.test" has 11 characters, so the name fills 5 to
            // 15 and the port is at 16 and 17.
            addressEnd = 5 + quint8(request.at(4));
            if (request.size() < addressEnd + 2)
                return;
            host = QString::fromLatin1(request.mid(5, quint8(request.at(4))));
        } else if (type == 0x04) {
            addressEnd = 4 + 16;
            if (request.size() < addressEnd + 2)
                return;
            host = QHostAddress(reinterpret_cast<const quint8 *>(request.constData() + 4)).toString();
        } else {
            fail(addressNotSupported);
            return;
        }
        // High byte first: 0x01 0xBB is 443.
        const quint16 port = quint16(quint8(request.at(addressEnd)) << 8 | quint8(request.at(addressEnd + 1)));
        const QByteArray early = request.mid(addressEnd + 2);
        session->pending.clear();
        m_connects.append(host + QLatin1Char(':') + QString::number(port));
        emit connected();

        if (request.at(1) != 0x01) {
            fail(commandNotSupported);
            return;
        }
        if (m_mode == RefuseConnect) {
            fail(connectionRefused);
            return;
        }
        QHostAddress address(host);
        if (address.isNull()) {
            address = m_names.value(host.toLower());
            if (address.isNull()) {
                fail(hostUnreachable);
                return;
            }
        }
        relay(client, session, address, port, early, connectReply(succeeded),
              [fail] { fail(generalFailure); });
    });
}

void SocksProxy::relay(QTcpSocket *client, const std::shared_ptr<Session> &session,
                       const QHostAddress &address, quint16 port, const QByteArray &early,
                       const QByteArray &established, const std::function<void()> &refuse)
{
    // Set before connecting, so bytes that come meanwhile aren't parsed as a handshake.
    session->stage = Session::Relaying;
    auto *upstream = new QTcpSocket(client);
    session->upstream = upstream;
    // Shared by the two handlers below: before the connection is up an error is answered with a
    // refusal, afterwards the client is just closed, as a reply would land among the tunnel's
    // bytes.
    auto up = std::make_shared<bool>(false);
    connect(upstream, &QTcpSocket::connected, client, [client, upstream, early, established, up] {
        *up = true;
        client->write(established);
        if (!early.isEmpty())
            upstream->write(early);
        if (client->bytesAvailable() > 0)
            upstream->write(client->readAll());
    });
    connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::errorOccurred, client, [client, up, refuse] {
        if (*up)
            client->disconnectFromHost();
        else
            refuse();
    });
    connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    // Last, when the handlers for success and failure are in place.
    upstream->connectToHost(address, port);
}
