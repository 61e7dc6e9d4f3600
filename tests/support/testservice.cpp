#include "support/testservice.h"

#include <QAbstractHttpServer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QProcess>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {

struct Credentials
{
    QSslCertificate certificate;
    QSslKey key;
};

// Two server identities made the same way. They differ only in whether testPki() adds their CA to
// the default configuration, so a client using that configuration accepts the first and rejects
// the second.
struct TestPki
{
    Credentials trusted;
    Credentials untrusted;
};

// Runs one command in the directory and waits up to a minute for it. Not starting, crashing,
// running out of time and a non-zero exit code all give false, with the output in a warning;
// stderr is merged in, as that is where openssl explains itself.
bool openssl(const QString &directory, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60 * 1000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << "openssl" << arguments.join(QLatin1Char(' ')) << "failed:"
                             << process.readAll();
        return false;
    }
    return true;
}

// A file that can't be opened gives an empty array, from which issue() gets a null certificate or
// key and stops there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A CA of its own and a server certificate for 127.0.0.1, localhost and wallet.test (the name a
// test proxy resolves) issued by it. Returns the
// CA certificate; the server's certificate and key go to `server`.
QSslCertificate issue(const QString &directory, const QString &name, Credentials &server)
{
    // Shared by the CA's and the server's request. -nodes leaves the key unencrypted, so it can be
    // read back without a passphrase.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"),
                               QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"),
                               QStringLiteral("-nodes")};
    const QString ca = name + QStringLiteral("-ca");
    // With -x509 the request signs itself, which makes it the CA. Files are named after the
    // identity: "trusted" gives trusted-ca.key and trusted-ca.pem here, trusted.key and
    // trusted.pem for the server.
    bool ok = openssl(directory,
                      QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                          + QStringList{QStringLiteral("-keyout"), ca + QStringLiteral(".key"),
                                        QStringLiteral("-out"), ca + QStringLiteral(".pem"),
                                        QStringLiteral("-days"), QStringLiteral("2"),
                                        QStringLiteral("-subj"),
                                        QStringLiteral("/CN=Morvek Light %1 test CA").arg(name),
                                        QStringLiteral("-addext"),
                                        QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                        QStringLiteral("-addext"),
                                        QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    // Each step runs only if those before it succeeded, so one check at the end covers the whole
    // chain.
    ok = ok
         && openssl(directory,
                    QStringList{QStringLiteral("req")} + ecKey
                        + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                      QStringLiteral("-out"), name + QStringLiteral(".csr"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    QFile extensions(directory + QLatin1Char('/') + name + QStringLiteral(".ext"));
    // Clients match the host against subjectAltName, so an address or name missing here would fail
    // verification even with a trusted CA.
    ok = ok && extensions.open(QIODevice::WriteOnly)
         && extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:wallet.test\n"
                             "basicConstraints=critical,CA:FALSE\n"
                             "keyUsage=critical,digitalSignature\n"
                             "extendedKeyUsage=serverAuth\n")
                > 0;
    // Closing writes out the buffer; openssl reads this file in the next step.
    extensions.close();
    ok = ok
         && openssl(directory,
                    {QStringLiteral("x509"), QStringLiteral("-req"),
                     QStringLiteral("-in"), name + QStringLiteral(".csr"),
                     QStringLiteral("-CA"), ca + QStringLiteral(".pem"),
                     QStringLiteral("-CAkey"), ca + QStringLiteral(".key"),
                     QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-days"), QStringLiteral("2"),
                     QStringLiteral("-extfile"), name + QStringLiteral(".ext"),
                     QStringLiteral("-out"), name + QStringLiteral(".pem")});
    if (!ok)
        qFatal("TestService: cannot create the test certificates with openssl");

    const QString base = directory + QLatin1Char('/');
    server.certificate = QSslCertificate(readFile(base + name + QStringLiteral(".pem")));
    // The algorithm has to agree with the key made above, or the key comes out null.
    server.key = QSslKey(readFile(base + name + QStringLiteral(".key")), QSsl::Ec);
    const QSslCertificate authority(readFile(base + ca + QStringLiteral(".pem")));
    if (server.certificate.isNull() || server.key.isNull() || authority.isNull())
        qFatal("TestService: cannot read the test certificates");
    return authority;
}

// Made once per test process. The keys live only in memory: the directory goes as soon as they
// are read.
const TestPki &testPki()
{
    // A static local, so the first caller pays for the openssl runs and later services reuse the
    // same certificates.
    static const TestPki pki = [] {
        QTemporaryDir directory;
        if (!directory.isValid())
            qFatal("TestService: no temporary directory for the test certificates");
        TestPki made;
        const QSslCertificate trustedCa =
            issue(directory.path(), QStringLiteral("trusted"), made.trusted);
        // The returned CA is dropped on purpose of the mode: nothing adds it to the configuration,
        // so this server's certificate stays unverifiable.
        issue(directory.path(), QStringLiteral("untrusted"), made.untrusted);

        // The default configuration holds for the whole process. It is copied, extended and set
        // back, and connections that start from it afterwards accept the trusted CA.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(trustedCa);
        QSslConfiguration::setDefaultConfiguration(configuration);
        return made;
    }();
    return pki;
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// Codes not listed get a filler phrase; clients go by the number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    default: return "Status";
    }
}

// Writes a reply as raw HTTP/1.1 text. Composing it here is what allows interim responses before
// the final one and a body without a declared length.
void act(const TestService::Reply &reply, QTcpSocket *socket)
{
    switch (reply.action) {
    // The socket stays open and silent, so the client waits until its own timeout.
    case TestService::Reply::NeverAnswer:
        return;
    case TestService::Reply::CloseConnection:
        socket->disconnectFromHost();
        return;
    case TestService::Reply::Answer:
        break;
    }
    QByteArray head;
    // Each interim response is a status line and an empty line, ahead of the final head. With
    // {103} and status 200 the client reads "HTTP/1.1 103 Early Hints", an empty line, then
    // "HTTP/1.1 200 OK".
    for (const int status : reply.interim)
        head += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n\r\n";
    head += "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    // Without a length the body ends where the connection does, so the header announces the close
    // and the socket is closed after the body below.
    if (reply.declareLength)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    else
        head += "Connection: close\r\n";
    head += "\r\n";
    socket->write(head);
    socket->write(reply.body);
    if (!reply.declareLength)
        socket->disconnectFromHost();   // sends what is buffered first
}

} // namespace

// Hands the requests Qt has parsed to the service that owns it, bypassing any routing.
class TestService::Server : public QAbstractHttpServer
{
public:
    explicit Server(TestService *owner) : m_owner(owner) {}

protected:
    // True says the request is taken, even if its reply is delayed, held or never sent; with false
    // Qt would go on to missingHandler().
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        m_owner->handle(request, socket);
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    // Not owned: the service holds this server and so outlives it.
    TestService *m_owner;
};

TestService::Reply TestService::Reply::json(const QByteArray &body, int status)
{
    Reply reply;
    reply.body = body;
    reply.status = status;
    return reply;
}

// An empty content type makes act() leave the header out.
TestService::Reply TestService::Reply::data(const QByteArray &body, const QByteArray &contentType,
                                            int status)
{
    Reply reply = json(body, status);
    reply.contentType = contentType;
    return reply;
}

TestService::Reply TestService::Reply::never()
{
    Reply reply;
    reply.action = NeverAnswer;
    return reply;
}

TestService::Reply TestService::Reply::close()
{
    Reply reply;
    reply.action = CloseConnection;
    return reply;
}

// "/ipfs/abc?x=1" gives "/ipfs/abc"; a target without a question mark is returned whole.
QString TestService::Request::path() const
{
    return target.section(QLatin1Char('?'), 0, 0);
}

// The first match counts, whatever its case. A missing header and one with an empty value both
// give an empty array.
QByteArray TestService::Request::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

// In the order received, duplicates included; verifyServiceHeaders() relies on that order.
QList<QByteArray> TestService::Request::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &header : headers)
        names.append(header.first);
    return names;
}

TestService::TestService(Mode mode, QObject *parent)
    : QObject(parent), m_server(std::make_unique<Server>(this)), m_mode(mode)
{
    // Made even for PlainHttp, so the CA is trusted before any test's first https request.
    const TestPki &pki = testPki();
    // TLS has to be set up before listen(), which opens the port as plain or encrypted
    // accordingly.
    if (mode != PlainHttp) {
        const Credentials &credentials = mode == Trusted ? pki.trusted : pki.untrusted;
        m_server->sslSetup(credentials.certificate, credentials.key);
    }
    // Port 0 asks the system for a free one; as a result 0 means that listening failed.
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qFatal("TestService: cannot listen on 127.0.0.1");
}

// Defined here, where Server is a complete type, as the unique_ptr needs that to delete it.
TestService::~TestService() = default;

quint16 TestService::port() const
{
    return m_port;
}

QString TestService::baseUrl() const
{
    return (m_mode == PlainHttp ? QStringLiteral("http://127.0.0.1:%1")
                                : QStringLiteral("https://127.0.0.1:%1"))
        .arg(m_port);
}

QString TestService::token()
{
    return QStringLiteral("0123456789abcdef0123456789abcdef01234567");
}

// Points the wallet's API, the rates and the IPFS gateway at this one service, so their requests
// land in the same record and are told apart by path.
ServiceSettings TestService::settings() const
{
    ServiceSettings settings;
    settings.walletApiBaseUrl = baseUrl();
    settings.apiToken = token();
    settings.ratesUrl = baseUrl();
    settings.ipfsGatewayUrl = baseUrl() + QStringLiteral("/ipfs/");
    return settings;
}

void TestService::writeSettings() const
{
    writeSettingsFile(settings());
}

void TestService::writeSettingsFile(const ServiceSettings &settings)
{
    QDir().mkpath(QFileInfo(ServiceSettings::filePath()).path());
    // Through QSettings, not QFile: QSettings caches files per process and would not notice a
    // rewrite of the same size within the same second.
    QSettings file(ServiceSettings::filePath(), QSettings::IniFormat);
    // Drops keys left by an earlier call; otherwise an optional setting skipped below would keep
    // its old value.
    file.clear();
    file.setValue(QStringLiteral("walletApiBaseUrl"), settings.walletApiBaseUrl);
    file.setValue(QStringLiteral("apiToken"), settings.apiToken);
    file.setValue(QStringLiteral("ratesUrl"), settings.ratesUrl);
    file.setValue(QStringLiteral("ipfsGatewayUrl"), settings.ipfsGatewayUrl);
    // From here on a key is written only if its value departs from the one tested for; a key left
    // out leaves the reader to its own default.
    if (!settings.proxy.isEmpty())
        file.setValue(QStringLiteral("proxy"), settings.proxy);
    if (!settings.notifyIncoming)
        file.setValue(QStringLiteral("notifyIncoming"), QStringLiteral("false"));
    if (!settings.reviewSends)
        file.setValue(QStringLiteral("reviewSends"), QStringLiteral("false"));
    if (settings.lockAfterMinutes != ServiceSettings::defaultLockAfterMinutes)
        file.setValue(QStringLiteral("lockAfterMinutes"), QString::number(settings.lockAfterMinutes));
    if (settings.hideAmounts)
        file.setValue(QStringLiteral("hideAmounts"), QStringLiteral("true"));
    // QSettings may put off writing. sync() does it now, so the file is there for the next reader
    // and status() reports this write.
    file.sync();
    if (file.status() != QSettings::NoError)
        qFatal("TestService: cannot write %s", qPrintable(ServiceSettings::filePath()));
}

// Queued replies are used once each, in order, and come before the path's default. Two queued and
// a default give first, second, then the default for as long as requests come.
void TestService::enqueue(const QString &path, const Reply &reply)
{
    m_queues[path].append(reply);
}

void TestService::enqueue(const QString &path, const QByteArray &jsonBody, int status)
{
    enqueue(path, Reply::json(jsonBody, status));
}

void TestService::setDefault(const QString &path, const Reply &reply)
{
    m_defaults.insert(path, reply);
}

void TestService::setDefault(const QString &path, const QByteArray &jsonBody, int status)
{
    setDefault(path, Reply::json(jsonBody, status));
}

// Added to the reply's own delay, and it stays in force for the path until reset().
void TestService::setDelay(const QString &path, int ms)
{
    m_delays.insert(path, ms);
}

// Sets the default only, so replies already queued for the path are still given first.
void TestService::neverAnswer(const QString &path)
{
    setDefault(path, Reply::never());
}

void TestService::closeConnection(const QString &path)
{
    setDefault(path, Reply::close());
}

// The lookup creates an empty entry, and its presence is what marks the path as held. Calling this
// again keeps the requests already waiting.
void TestService::hold(const QString &path)
{
    m_held[path];
}

// take() removes the entry as well, so later requests are answered normally. The waiting ones get,
// in arrival order and without any delay, the reply picked when they came in. For a path that
// isn't held nothing happens.
void TestService::release(const QString &path)
{
    const QList<Held> held = m_held.take(path);
    for (const Held &request : held) {
        if (request.socket)
            act(request.reply, request.socket);
    }
}

// Held requests are forgotten without an answer. The server goes on listening on the same port, so
// base URLs handed out stay valid.
void TestService::reset()
{
    m_held.clear();
    m_queues.clear();
    m_defaults.clear();
    m_delays.clear();
    m_requests.clear();
}

QList<TestService::Request> TestService::requests() const
{
    return m_requests;
}

QList<TestService::Request> TestService::requestsTo(const QString &path) const
{
    QList<Request> matching;
    for (const Request &request : m_requests) {
        if (request.path() == path)
            matching.append(request);
    }
    return matching;
}

// Forgets the record only; queues, defaults, delays and holds stay, unlike with reset().
void TestService::clearRequests()
{
    m_requests.clear();
}

void TestService::handle(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Request recorded;
    recorded.method = methodName(request.method());
    const QUrl url = request.url();
    // Fully encoded, so an escape such as "%20" is recorded as such and not as a space.
    recorded.target = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        recorded.target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Recorded before a reply is picked, so requests that are held or never answered show up too.
    m_requests.append(recorded);

    const QString path = recorded.path();
    Reply reply;
    // Queue first, then the default, then an empty 404 for a path no one has set up. The lookup
    // adds an empty queue for a new path, which counts as none.
    QList<Reply> &queue = m_queues[path];
    if (!queue.isEmpty())
        reply = queue.takeFirst();
    else if (m_defaults.contains(path))
        reply = m_defaults.value(path);
    else
        reply = Reply::data(QByteArray(), QByteArray(), 404);
    // A path without a delay counts as 0: a reply with 50 ms on a path with 200 ms goes out after
    // 250.
    const int delay = reply.delayMs + m_delays.value(path);

    // The reply and delay are settled by now, but the hold isn't checked yet. A directly connected
    // slot that enqueues a reply affects the next request, while one that calls hold() still
    // catches this one.
    emit requestReceived();

    if (m_held.contains(path)) {
        m_held[path].append({socket, reply});
        return;
    }
    if (delay <= 0) {
        act(reply, socket);
        return;
    }
    // The socket as context: a client that hung up meanwhile takes the answer with it.
    QTimer::singleShot(delay, socket, [reply, socket] { act(reply, socket); });
}

// For use within a running test: a failed check marks the test as failed and returns from here,
// but the caller goes on.
void TestService::verifyServiceHeaders(const Request &request)
{
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(request.header("X-API-Token"), token().toUtf8());
    const QList<QByteArray> names = request.headerNames();
    // -1 stands for not found; if a header is repeated, its last position counts.
    qsizetype contentType = -1;
    qsizetype apiToken = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare("Content-Type", Qt::CaseInsensitive) == 0)
            contentType = i;
        if (names.at(i).compare("X-API-Token", Qt::CaseInsensitive) == 0)
            apiToken = i;
    }
    QVERIFY(contentType >= 0);
    // Also catches a missing token: its position stays -1, which no found position is below.
    QVERIFY(contentType < apiToken);
}
