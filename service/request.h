#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QUrl;
struct ServiceSettings;

// The one convention every remote call follows. A caller names the kind, the method and the fields;
// the builder adds URL, headers, a manager of its own, the issuer as context, a timeout and a size
// cap, releases the reply and the manager on every path, and hands the handler the verdict.
namespace Request {

enum Kind {
    ServicePost,   // walletApiBaseUrl + "/api/mvk/" + method, form body, token header
    ServiceGet,    // walletApiBaseUrl + "/api/mvk/" + method, token header
    OrderBookGet,  // ratesUrl + "/orderbook?pair=MVK/TUSDT"; method is unused
    GatewayGet,    // ipfsGatewayUrl + method (the content identifier), no headers
};

struct Field
{
    QString name;
    QString value;
};
using Fields = QList<Field>;

// What a handler gets. A transfer that failed, timed out, was refused by the transport rule or grew
// past the size cap arrives with an empty body and no status, so it is unreadable and a failure. A
// whole HTTP answer is judged by its body whatever its status, an error status (400 included) too.
struct Reply
{
    QByteArray body;          // the whole body (picture data for a gateway GET)
    QJsonDocument document;   // parsed body; null when unreadable or for a gateway GET
    bool readable = false;    // the body parsed as one JSON object (an array or a scalar does not)
    // Service kinds: readable, and "status" is not the JSON string "error". Order book: readable.
    // Gateway: no network error, HTTP status 2xx, and a non-empty body within the cap.
    bool success = false;
    // The request certainly never reached the service: it was refused by the transport rule, or no
    // connection could be made (host not found, connection refused, TLS handshake failed). Not set
    // when it may have arrived and only the answer was lost: timed out, connection dropped, cut.
    bool neverSent = false;
    // Through a proxy, the connection failed at the proxy: it could not be reached, refused the
    // connection, or broke it before the service's TLS handshake began.
    bool atProxy = false;
    // The service's certificate was not one the system trusts for its host name.
    bool certificateRefused = false;
    // The transfer outlived its deadline (Limits) and was cut.
    bool timedOut = false;
    // The HTTP status of a whole answer; 0 when none came (broken, cut, refused, or a body judged
    // on its own).
    int httpStatus = 0;

    // A whole answer of the success range (2xx). A proxy's or a server's own error page may be JSON
    // too: what must be the service's own answer asks for this besides the body.
    bool successStatus() const { return httpStatus >= 200 && httpStatus <= 299; }
};

using Handler = std::function<void(const Reply &reply)>;

// What the builder does with a JSON body before the handler gets it. A handler that can often tell
// from the bytes alone that there is nothing to do, or that parses elsewhere, takes the body as it
// came and judges it itself (judge() below): a failed transfer still arrives with an empty body.
enum Reading {
    Judged,     // parsed, with readable and success set
    BodyOnly,   // only body and neverSent are set
};

// Sends one request. The handler runs with `issuer` as context object, so a reply that outlives its
// issuer runs nothing; it never runs inside send(). A handler that asks again does it through Retry
// (service/retry.h): from the event loop after the pause, never by waiting inside the handler.
//
// `managerParent` is the parent of the new manager (null for none). Returns the manager so the
// caller can keep its pointer where it needs it, but the builder owns its end: after the handler
// has returned (or when the reply finishes after the issuer is gone) it closes the reply and
// releases the manager with deleteLater. The caller never deletes it.
//
// A URL that is not https (plain http only to 127.0.0.0/8, ::1 or localhost) sends nothing: the
// handler gets a failure, refusals() announces the setting to blame, and stderr gets a warning
// naming it (once per refused value, so a repeating request does not flood it). Service requests
// follow no redirects, so the token and private keys go only to the configured host; the other
// kinds follow redirects that pass the same transport rule.
//
// Every kind goes out the way the setting proxy says (see ServiceSettings); a proxy setting that is
// none of its forms sends nothing, as an unusable URL does: a user who asked for a proxy must not
// go out directly instead. Through a proxy the certificate is still checked for the URL's host.
QNetworkAccessManager *send(Kind kind, const QString &method, const Fields &fields,
                            QObject *issuer, QObject *managerParent, Handler handler,
                            Reading reading = Judged);

// The same with settings that are not the file's, e.g. values typed and not yet saved. A request
// they keep back is not announced through refusals(): there is no setting to blame yet.
QNetworkAccessManager *sendWith(const ServiceSettings &settings, Kind kind, const QString &method,
                                const Fields &fields, QObject *issuer, QObject *managerParent,
                                Handler handler, Reading reading = Judged);

// Why requests of a kind are kept back with the settings as they are now: the setting they are built
// on is empty, or its URL is not one the transport rule lets a request go to.
struct SettingProblem
{
    enum Reason {
        None,       // the request would be sent
        Missing,    // the setting is empty or absent
        NotHttps,   // not https, nor plain http to this machine (or no URL at all)
        BadProxy,   // the proxy is none of empty, "none", "socks5://host:port", "http://host:port"
    };

    Reason reason = None;
    // "walletApiBaseUrl", "ratesUrl", "ipfsGatewayUrl" or "proxy"; empty for None
    QString setting;

    explicit operator bool() const { return reason != None; }
};

// `method` is the method name, or the content identifier of a gateway GET.
SettingProblem settingProblem(Kind kind, const QString &method = QString());
SettingProblem settingProblem(const ServiceSettings &settings, Kind kind,
                              const QString &method = QString());

// The transport rule: https with a host, or plain http to 127.0.0.0/8, ::1 or localhost.
bool transportAllowed(const QUrl &url);

// Whether a proxy setting is one of its forms (empty and "none" included).
bool proxyUsable(const QString &setting);

// Announces every request that send() keeps back, so the window can tell the user which setting to
// fix; a request layer has no window to show it in. The signal is emitted from the event loop, just
// before the request's handler runs (also when its issuer is gone), never inside send().
class Refusals : public QObject
{
    Q_OBJECT

signals:
    void settingRefused(const Request::SettingProblem &problem);
};

Refusals *refusals();

// The common rule on a whole JSON body: readable when it is one JSON object; a service reply is then
// a failure only when "status" is the JSON string "error", an order-book reply never is.
Reply judge(Kind kind, const QByteArray &body);

// The form text of a service POST: "name=value" pairs in order, joined by "&", UTF-8. Values go
// as typed, spaces and line breaks included, except "%", "&", "+", "=" and control characters
// other than line breaks, which are percent-encoded: a typed value can neither add a field nor
// change its meaning for a form decoder.
QByteArray formText(const Fields &fields);

// How long a transfer may take and how large its reply may grow before it is aborted and handled as
// a failure. The defaults suit the real services; tests shorten them so that a silent or flooding
// server ends a test in bounded time and memory.
struct Limits
{
    int readTimeoutMs = 30 * 1000;             // every request but the two sends
    int sendTimeoutMs = 120 * 1000;            // sendtoaddress and sendtoken sign and broadcast
    qint64 jsonCap = 32 * 1024 * 1024;         // every kind but the gateway GET
    qint64 pictureCap = 16 * 1024 * 1024;      // gateway GET
};

Limits limits();
void setLimits(const Limits &limits);

} // namespace Request
