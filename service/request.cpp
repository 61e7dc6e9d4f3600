#include "service/request.h"

#include "service/servicesettings.h"

#include <QHostAddress>
#include <QIODevice>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtDebug>

#include <cstring>
#include <memory>
#include <optional>

namespace Request {

namespace {

Limits currentLimits;

// Set on a reply once the service's TLS handshake has begun.
constexpr char tlsStartedProperty[] = "morvekTlsStarted";

// The URL text of a request and the setting it came from, for telling why it is refused.
struct Target
{
    QString text;
    QString settingName;
    QString settingValue;
};

Target targetOf(Kind kind, const QString &method, const ServiceSettings &settings)
{
    switch (kind) {
    case ServicePost:
    case ServiceGet:
        return {settings.walletApiBaseUrl + QStringLiteral("/api/mvk/") + method,
                QStringLiteral("walletApiBaseUrl"), settings.walletApiBaseUrl};
    case OrderBookGet:
        return {settings.ratesUrl + QStringLiteral("/orderbook?pair=MVK/TUSDT"),
                QStringLiteral("ratesUrl"), settings.ratesUrl};
    case GatewayGet:
        return {settings.ipfsGatewayUrl + method, QStringLiteral("ipfsGatewayUrl"),
                settings.ipfsGatewayUrl};
    }
    return {};
}

// How a request leaves the machine, as the setting proxy says; nothing when the setting is none of
// its forms.
struct Route
{
    enum Way { System, Direct, Through };
    Way way = System;
    QNetworkProxy proxy;
};

std::optional<Route> routeOf(const QString &setting)
{
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return Route{Route::System, {}};
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return Route{Route::Direct, QNetworkProxy(QNetworkProxy::NoProxy)};
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool socks = scheme == QLatin1String("socks5");
    if (!url.isValid() || (!socks && scheme != QLatin1String("http")) || url.host().isEmpty()
        || url.port() <= 0 || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()
        || !(url.path().isEmpty() || url.path() == QLatin1String("/")))
        return std::nullopt;
    QNetworkProxy proxy(socks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, url.host(),
                        quint16(url.port()));
    // The proxy resolves the service's name, so that nothing is looked up on this machine (Tor
    // needs that, and a local resolver would tell whoever watches it where the wallet goes).
    proxy.setCapabilities(proxy.capabilities() | QNetworkProxy::HostNameLookupCapability
                          | QNetworkProxy::TunnelingCapability);
    return Route{Route::Through, proxy};
}

// The environment's proxies (http_proxy, https_proxy, no_proxy...) or the desktop's, asked for
// each request as Qt asks a factory. A service on this machine (the devnet) is reached directly:
// no proxy elsewhere can reach it, and a no_proxy that names only "localhost" would not spare it.
class SystemProxies : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        const QString host = query.peerHostName();
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
            || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

void takeRoute(QNetworkAccessManager *manager, const Route &route)
{
    if (route.way == Route::System)
        manager->setProxyFactory(new SystemProxies);   // the manager owns it
    else
        manager->setProxy(route.proxy);
}

} // namespace

// Keys and tokens must not cross the network in the clear; a service on this machine may still be
// reached over plain http, since nothing between the two ends can read it.
bool transportAllowed(const QUrl &url)
{
    const QString host = url.host();
    if (host.isEmpty())
        return false;
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || QHostAddress(host).isLoopback();
}

bool proxyUsable(const QString &setting)
{
    return routeOf(setting).has_value();
}

namespace {

SettingProblem problemOf(const Target &target, const ServiceSettings &settings)
{
    SettingProblem problem;
    if (!proxyUsable(settings.proxy)) {
        problem.setting = QStringLiteral("proxy");
        problem.reason = SettingProblem::BadProxy;
        return problem;
    }
    if (transportAllowed(QUrl(target.text, QUrl::TolerantMode)))
        return problem;
    problem.setting = target.settingName;
    problem.reason = target.settingValue.trimmed().isEmpty() ? SettingProblem::Missing
                                                             : SettingProblem::NotHttps;
    return problem;
}

// Names the setting, never its value: a URL can carry credentials, and the token is never printed.
void warnRefused(const Target &target, const SettingProblem &problem, const QString &proxy)
{
    // A request that fails is repeated, some every second; one line per refused value is enough.
    static QSet<QString> warned;
    const QString key = problem.reason == SettingProblem::BadProxy
                            ? QStringLiteral("proxy\n") + proxy
                            : target.settingName + QLatin1Char('\n') + target.text;
    if (warned.contains(key))
        return;
    warned.insert(key);
    if (problem.reason == SettingProblem::BadProxy) {
        qWarning().noquote() << QStringLiteral("The setting proxy is not empty, none, "
                                               "socks5://host:port or http://host:port (see %1); "
                                               "nothing is sent.")
                                    .arg(ServiceSettings::filePath());
        return;
    }
    if (QUrl(target.text, QUrl::TolerantMode).host().isEmpty()) {
        qWarning().noquote() << QStringLiteral("The setting %1 is missing or not a URL (see %2); "
                                               "nothing is sent.")
                                    .arg(target.settingName, ServiceSettings::filePath());
        return;
    }
    qWarning().noquote() << QStringLiteral("The setting %1 is not an https URL (plain http is "
                                           "accepted only for a loopback host); nothing is sent.")
                                .arg(target.settingName);
}

bool isSend(Kind kind, const QString &method)
{
    return kind == ServicePost
           && (method == QLatin1String("sendtoaddress") || method == QLatin1String("sendtoken"));
}

// The errors Qt makes of an HTTP error status once the whole answer has come (400 becomes
// ProtocolInvalidOperationError, 404 ContentNotFoundError, 5xx the server range...). Any other error
// is a transfer that broke: reset, lost, timed out, TLS, cut short, or a ProtocolFailure, even when
// a status line had already arrived. A proxy's 407 is not the service's answer and is not among them.
bool errorOfHttpStatus(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

// The HTTP status of a whole answer, or 0 when the transfer broke before one was complete.
int completeAnswerStatus(QNetworkReply *network)
{
    const QVariant status = network->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return 0;
    const QNetworkReply::NetworkError error = network->error();
    if (error != QNetworkReply::NoError && !errorOfHttpStatus(error))
        return 0;
    // An informational answer (102, 103) is never the answer: Qt 6.4 ends the reply at it and drops
    // the real one behind it. The request did arrive, so for a send it is "may have been carried
    // out", never a refusal to be asked again.
    const int code = status.toInt();
    if (code >= 100 && code <= 199)
        return 0;
    return code;
}

// Errors that come before a single byte of the request could leave for the service.
bool connectionNeverMade(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

// Once the service's TLS handshake has begun the tunnel was up, and whatever failed is the
// service's. Before that, what a proxy says about the service (no such host, the service refused
// the connection) comes as the errors a direct connection would give; what fails at the proxy
// itself comes as a proxy error or, for a SOCKS proxy that refuses the connection, as a generic one.
bool failedAtProxy(QNetworkReply *network)
{
    if (network->property(tlsStartedProperty).toBool())
        return false;
    switch (network->error()) {
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

// Set when the builder aborted the transfer itself, and why.
struct Cut
{
    enum Why { NotCut, Deadline, TooLarge, RefusedRedirect };
    Why why = NotCut;
};

Reply readReply(Kind kind, Reading reading, QNetworkReply *network, const Cut &cut,
                const Route &route)
{
    Reply reply;
    if (cut.why != Cut::NotCut) {
        reply.timedOut = cut.why == Cut::Deadline;
        return reply;
    }
    const int status = completeAnswerStatus(network);
    if (status == 0) {
        reply.atProxy = route.way == Route::Through && failedAtProxy(network);
        // An https request goes out only after its handshake, which never began here. (Plain http,
        // to this machine only, could have been sent before a generic error: it is not counted.)
        reply.neverSent = connectionNeverMade(network->error())
                          || (reply.atProxy
                              && network->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
        reply.certificateRefused = network->error() == QNetworkReply::SslHandshakeFailedError;
        return reply;
    }
    reply.body = network->readAll();
    reply.httpStatus = status;
    if (kind == GatewayGet) {
        reply.success = network->error() == QNetworkReply::NoError && reply.successStatus()
                        && !reply.body.isEmpty();
        return reply;
    }
    if (reading == BodyOnly) {
        reply.httpStatus = status;
        return reply;
    }
    Reply judged = judge(kind, reply.body);
    judged.httpStatus = status;
    return judged;
}

void setHeaders(Kind kind, QNetworkRequest &request, const ServiceSettings &settings)
{
    switch (kind) {
    case ServicePost:
    case ServiceGet:
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        request.setRawHeader("X-API-Token", settings.apiToken.toUtf8());
        break;
    case OrderBookGet:
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        break;
    case GatewayGet:
        break;
    }
}

// Bounds the transfer in time and size. Both end it through abort(), so the handler still runs,
// from the finished signal, and sees a failure.
void guard(Kind kind, const QString &method, QNetworkReply *reply, const std::shared_ptr<Cut> &cut)
{
    const auto cutFor = [reply, cut](Cut::Why why) {
        cut->why = why;
        reply->abort();
    };
    const auto cutShort = [cutFor] { cutFor(Cut::TooLarge); };

    QTimer::singleShot(isSend(kind, method) ? currentLimits.sendTimeoutMs
                                            : currentLimits.readTimeoutMs,
                       reply, [cutFor] { cutFor(Cut::Deadline); });

    // A handshake that reached the certificate check or got through got past any proxy.
    const auto tlsStarted = [reply] { reply->setProperty(tlsStartedProperty, true); };
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, tlsStarted);
    QObject::connect(reply, &QNetworkReply::encrypted, reply, tlsStarted);

    const qint64 cap = kind == GatewayGet ? currentLimits.pictureCap : currentLimits.jsonCap;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap, cutShort] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > cap)
            cutShort();
    });
    // The reply buffers the whole body until the handler reads it; bytesAvailable() is what it
    // holds after decompression, so a small compressed body cannot grow past the cap either.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, cap, cutShort] {
        if (reply->bytesAvailable() > cap)
            cutShort();
    });

    if (kind == ServicePost || kind == ServiceGet)
        return;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, cutFor](const QUrl &to) {
        if (transportAllowed(to))
            emit reply->redirectAllowed();
        else
            cutFor(Cut::RefusedRedirect);
    });
}

// A handler may wait by running the event loop, and whatever that destroys must not take the
// finished manager with it: Qt is still emitting finished() from the manager and its reply, and
// reads the reply again after the handler returns. The manager's only other owner is its parent, so
// the finished manager leaves it and lives until the release that follows the handler.
void keepUntilReleased(QNetworkAccessManager *manager)
{
    manager->setParent(nullptr);
}

// The body of a payment, readable once and never rewound. When a connection drops after a request
// went out and before its answer came, Qt's HTTP layer sends the request again by itself; for a
// payment that could pay twice. Unable to rewind this body, it ends the reply with
// ContentReSendError instead, and the page hears an unknown outcome.
class OneShotBody : public QIODevice
{
public:
    OneShotBody(const QByteArray &data, QObject *parent)
        : QIODevice(parent)
        , m_data(data)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_data.size() - m_position + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_data.size()) - m_position);
        if (count <= 0)
            return -1;
        memcpy(data, m_data.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_position = 0;
};

QNetworkReply *postOnce(QNetworkAccessManager *manager, QNetworkRequest request,
                        const QByteArray &body)
{
    // Unbuffered, so Qt keeps no copy of its own to send again; the length must then be given.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto *device = new OneShotBody(body, manager);
    QNetworkReply *reply = manager->post(request, device);
    device->setParent(reply);
    return reply;
}

bool needsEncoding(char byte)
{
    const auto code = static_cast<unsigned char>(byte);
    if (code == '\n' || code == '\r')
        return false;
    return code < 0x20 || code == 0x7f || code == '%' || code == '&' || code == '+' || code == '=';
}

} // namespace

SettingProblem settingProblem(Kind kind, const QString &method)
{
    return settingProblem(ServiceSettings::load(), kind, method);
}

SettingProblem settingProblem(const ServiceSettings &settings, Kind kind, const QString &method)
{
    return problemOf(targetOf(kind, method, settings), settings);
}

Refusals *refusals()
{
    static Refusals announcer;
    return &announcer;
}

Reply judge(Kind kind, const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // The envelope is one object; an array has no members to read, so it counts as unreadable.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return reply;
    reply.document = document;
    reply.readable = true;
    if (kind == OrderBookGet) {
        reply.success = true;   // the order book has no "status"
        return reply;
    }
    reply.success = document.object().value(QLatin1String("status"))
                    != QJsonValue(QStringLiteral("error"));
    return reply;
}

QByteArray formText(const Fields &fields)
{
    QByteArray text;
    for (const Field &field : fields) {
        if (!text.isEmpty())
            text += '&';
        text += field.name.toUtf8();
        text += '=';
        const QByteArray value = field.value.toUtf8();
        for (const char byte : value) {
            if (needsEncoding(byte)) {
                text += '%';
                text += QByteArray::number(static_cast<unsigned char>(byte), 16)
                            .rightJustified(2, '0')
                            .toUpper();
            } else {
                text += byte;
            }
        }
    }
    return text;
}

Limits limits()
{
    return currentLimits;
}

void setLimits(const Limits &limits)
{
    currentLimits = limits;
}

namespace {

// Whether a request kept back by its settings is announced through refusals().
enum Refusal { Announce, Quietly };

QNetworkAccessManager *dispatch(const ServiceSettings &settings, Refusal refusal, Kind kind,
                                const QString &method, const Fields &fields, QObject *issuer,
                                QObject *managerParent, Handler handler, Reading reading)
{
    Q_ASSERT(issuer);
    const Target target = targetOf(kind, method, settings);
    const QUrl url(target.text, QUrl::TolerantMode);

    QNetworkRequest request(url);
    setHeaders(kind, request, settings);
    // Service requests carry the token and often a private key: a redirect would hand both to a
    // host nobody configured. The other kinds may be redirected (gateways do) under the same rule.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         kind == ServicePost || kind == ServiceGet
                             ? QNetworkRequest::ManualRedirectPolicy
                             : QNetworkRequest::UserVerifiedRedirectPolicy);

    auto *manager = new QNetworkAccessManager(managerParent);

    if (const SettingProblem problem = problemOf(target, settings)) {
        if (refusal == Announce)
            warnRefused(target, problem, settings.proxy);
        // Later, from the event loop, like any reply: the caller stores the manager after send()
        // returns, and a handler that repeats the request must not recurse inside send(). Posted to
        // the manager so that it is released also when the issuer is gone.
        const QPointer<QObject> issuerAlive(issuer);
        QMetaObject::invokeMethod(
            manager,
            [manager, issuerAlive, handler, problem, refusal] {
                if (refusal == Announce)
                    emit refusals()->settingRefused(problem);
                if (issuerAlive) {
                    keepUntilReleased(manager);
                    Reply refused;
                    refused.neverSent = true;
                    handler(refused);
                }
                manager->deleteLater();
            },
            Qt::QueuedConnection);
        return manager;
    }

    // Plain http goes only to this machine, on the ground that nothing between the two ends can
    // read it; through a proxy the token and keys would cross the network in the clear after all.
    const bool plain = url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    const Route route = plain ? Route{Route::Direct, QNetworkProxy(QNetworkProxy::NoProxy)}
                              : *routeOf(settings.proxy);
    takeRoute(manager, route);

    QNetworkReply *reply = nullptr;
    if (isSend(kind, method))
        reply = postOnce(manager, request, formText(fields));
    else if (kind == ServicePost)
        reply = manager->post(request, formText(fields));
    else
        reply = manager->get(request);
    const auto cut = std::make_shared<Cut>();
    guard(kind, method, reply, cut);

    QObject::connect(manager, &QNetworkAccessManager::finished, issuer,
                     [manager, kind, reading, cut, handler, route](QNetworkReply *finished) {
                         keepUntilReleased(manager);
                         handler(readReply(kind, reading, finished, *cut, route));
                     });
    // Connected second, so it runs after the handler; connected to the manager, not the issuer, so
    // that it also runs when the issuer is gone and no handler ran. It releases the manager that
    // carried this reply, never one that the handler made for a repetition.
    QObject::connect(manager, &QNetworkAccessManager::finished, manager,
                     [manager](QNetworkReply *finished) {
                         finished->close();
                         manager->deleteLater();
                     });
    return manager;
}

} // namespace

QNetworkAccessManager *send(Kind kind, const QString &method, const Fields &fields,
                            QObject *issuer, QObject *managerParent, Handler handler,
                            Reading reading)
{
    return dispatch(ServiceSettings::load(), Announce, kind, method, fields, issuer, managerParent,
                    std::move(handler), reading);
}

QNetworkAccessManager *sendWith(const ServiceSettings &settings, Kind kind, const QString &method,
                                const Fields &fields, QObject *issuer, QObject *managerParent,
                                Handler handler, Reading reading)
{
    return dispatch(settings, Quietly, kind, method, fields, issuer, managerParent,
                    std::move(handler), reading);
}

} // namespace Request
