#pragma once

#include "service/servicesettings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <memory>

class QTcpSocket;
class QHttpServerRequest;

// The in-process HTTPS server that stands in for the wallet service, the order book and the IPFS
// gateway in every test. It listens on 127.0.0.1 only, with a certificate for 127.0.0.1,
// localhost and wallet.test (reached through SocksProxy, support/socksproxy.h) issued by a test CA that openssl creates once per test process; only this process
// trusts that CA (it is added to the default TLS configuration), and no key is kept on disk.
//
// Typical use:
//
//     TestService service;
//     service.writeSettings();    // all four settings now point here
//     service.enqueue("/api/mvk/mnemonictopriv", R"({"status":"ok","priv_key":"K..."})");
//     ... type the phrase and press the button that asks ...
//     QTRY_COMPARE(service.requests().size(), 1);
//     QCOMPARE(service.requests().at(0).body, QByteArray("mnemonic=one two"));
//
// Replies are scripted per path (the query is not part of it: the order book is "/orderbook").
// A request takes the first queued reply of its path, else the path's default, else gets 404 with
// an empty body. Every request is recorded, in arrival order, whatever it was answered with.
// A test of a silent or flooding service shortens the wallet's limits with Request::setLimits()
// (service/request.h) and restores the defaults afterwards.
class TestService : public QObject
{
    Q_OBJECT

public:
    enum Mode {
        Trusted,     // https, certificate issued by the CA this process trusts
        Untrusted,   // https, certificate for the same names from a CA nobody trusts: no handshake
        PlainHttp,   // http, for the loopback exception of the transport rule
    };

    struct Reply
    {
        enum Action {
            Answer,            // send status, headers and body
            NeverAnswer,       // keep the connection open and say nothing
            CloseConnection,   // close the connection without an answer
        };

        QByteArray body;
        int status = 200;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;   // extra ones, e.g. Location
        int delayMs = 0;              // wait this long before acting
        bool declareLength = true;    // false: no Content-Length; the connection closes after it
        QList<int> interim;           // informational answers (1xx) sent before the real one
        Action action = Answer;

        static Reply json(const QByteArray &body, int status = 200);
        static Reply data(const QByteArray &body, const QByteArray &contentType, int status = 200);
        static Reply never();
        static Reply close();
    };

    // What the server received, as it arrived.
    struct Request
    {
        QByteArray method;                              // "GET", "POST"
        QString target;                                 // path and query: "/orderbook?pair=..."
        QList<QPair<QByteArray, QByteArray>> headers;   // raw, in the order sent
        QByteArray body;

        QString path() const;                             // target without the query
        QByteArray header(const QByteArray &name) const;  // first value; name in any case
        QList<QByteArray> headerNames() const;            // in order
    };

    explicit TestService(Mode mode = Trusted, QObject *parent = nullptr);
    ~TestService() override;

    quint16 port() const;
    QString baseUrl() const;            // "https://127.0.0.1:<port>" (http for PlainHttp), no slash
    static QString token();             // the apiToken that writeSettings() writes

    // The four settings pointing at this service: walletApiBaseUrl and ratesUrl = baseUrl(),
    // apiToken = token(), ipfsGatewayUrl = baseUrl() + "/ipfs/".
    ServiceSettings settings() const;
    void writeSettings() const;
    // Writes the settings file with exactly these values, e.g. a changed copy of settings().
    static void writeSettingsFile(const ServiceSettings &settings);

    // Scripting. A path is the part of the URL before "?", e.g. "/api/mvk/sendtoaddress".
    void enqueue(const QString &path, const Reply &reply);
    void enqueue(const QString &path, const QByteArray &jsonBody, int status = 200);
    void setDefault(const QString &path, const Reply &reply);
    void setDefault(const QString &path, const QByteArray &jsonBody, int status = 200);
    void setDelay(const QString &path, int ms);   // added to every reply of the path
    void neverAnswer(const QString &path);        // default: silence, for a never-ending transfer
    void closeConnection(const QString &path);    // default: hang up without an answer
    // Requests to the path are recorded and answered only at release(), each with the reply it
    // would have had: a test decides when the answer comes instead of waiting out a delay.
    void hold(const QString &path);
    void release(const QString &path);
    void reset();                                 // forget every script and every request

    // The two headers of every wallet-service request, with their values, Content-Type first. A
    // failed comparison fails the calling test.
    static void verifyServiceHeaders(const Request &request);

    QList<Request> requests() const;
    QList<Request> requestsTo(const QString &path) const;
    void clearRequests();

signals:
    void requestReceived();   // after the request is recorded, before it is answered

private:
    class Server;
    friend class Server;

    void handle(const QHttpServerRequest &request, QTcpSocket *socket);

    std::unique_ptr<Server> m_server;
    Mode m_mode;
    quint16 m_port = 0;
    QHash<QString, QList<Reply>> m_queues;
    QHash<QString, Reply> m_defaults;
    QHash<QString, int> m_delays;
    struct Held
    {
        QPointer<QTcpSocket> socket;
        Reply reply;
    };
    QHash<QString, QList<Held>> m_held;   // a key for each path on hold
    QList<Request> m_requests;
};
