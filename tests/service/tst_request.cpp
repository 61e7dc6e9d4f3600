/*
 * Drives Request::send() against a local TestService and checks the outcome from both ends: the
 * Reply handed to the handler and the request the service recorded. Before each data row init()
 * starts a new service, points the settings file at it and resets the limits. A test then queues
 * an answer for a path and sends, usually through call(), which runs the event loop until the
 * handler has stored its reply. Tests that need another target rewrite the settings file before
 * they send. A few cases skip the network and check the form encoding and the settings file
 * directly.
 */
#include "service/request.h"
#include "service/servicesettings.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

// QFETCH and addColumn() carry these types through QVariant, so they must be known to the
// meta-type system. The macro specialises a Qt template and therefore has to stand at global
// scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(TestService::Reply)
Q_DECLARE_METATYPE(Request::Kind)
Q_DECLARE_METATYPE(Request::Fields)

using Headers = QList<QPair<QByteArray, QByteArray>>;

namespace {

// For service requests the last path segment is the method name given to Request::send(), so an
// answer queued here is meant for a call with "getaddressformobile". A changed method name in a
// test needs the matching path.
const QString snapshotPath = QStringLiteral("/api/mvk/getaddressformobile");
const QString sendPath = QStringLiteral("/api/mvk/sendtoaddress");
const QByteArray okBody = R"({"status":"ok"})";

// The headers the wallet itself sets; Qt adds its own (Host, Connection, ...) around them.
Headers walletHeaders(const TestService::Request &request)
{
    // Names are matched without regard to case but copied as they arrived, in order and with any
    // repeats. A comparison with an expected list therefore also notices a changed spelling, a
    // swapped order or a header sent twice.
    Headers own;
    for (const auto &header : request.headers) {
        if (header.first.compare("Content-Type", Qt::CaseInsensitive) == 0
            || header.first.compare("X-API-Token", Qt::CaseInsensitive) == 0)
            own.append(header);
    }
    return own;
}

// Collects the warnings printed while it exists, so a test can read what reached stderr.
class WarningCapture
{
public:
    // The current object is set before the handler is installed, because handle() dereferences it
    // on the first warning. Keep to one capture at a time: a second one would overwrite both
    // static members, and its saved "previous" would be handle() itself.
    WarningCapture()
    {
        current = this;
        previous = qInstallMessageHandler(&WarningCapture::handle);
    }
    // The old handler goes back first, so that no warning can reach handle() once current is null.
    ~WarningCapture()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    QStringList warnings;

private:
    // Warnings are stored and not passed on, so they do not show up in the test log while a
    // capture exists. Messages of other types go to the handler that was installed before.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg)
            current->warnings.append(text);
        else
            previous(type, context, text);
    }
    // Qt takes a plain function pointer as message handler, which cannot carry an object along.
    // These static members are how handle() finds the capture and the earlier handler.
    static inline WarningCapture *current = nullptr;
    static inline QtMessageHandler previous = nullptr;
};

} // namespace

// QtTest finds the tests through the private slots: a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. init() and cleanup() are recognised by name
// and run around each of those rows, not once per table.
class TestRequest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commonRule_data();
    void commonRule();
    void wholeAnswerIsJudgedByItsBodyWhateverItsStatus_data();
    void wholeAnswerIsJudgedByItsBodyWhateverItsStatus();
    void interimAnswersAreNoAnswer_data();
    void interimAnswersAreNoAnswer();
    void requestShape_data();
    void requestShape();
    void formText_data();
    void formText();
    void settingsFile();
    void notifyIncomingIsOnUnlessFalse_data();
    void notifyIncomingIsOnUnlessFalse();

    void replyAfterIssuerDestroyedRunsNothing_data();
    void replyAfterIssuerDestroyedRunsNothing();
    void retryManagerSurvivesReleaseOfFinishedOne();
    void managerParentDestroyedWhileHandlerWaits();

    void untrustedCertificateGetsNoBody();
    void transportRule_data();
    void transportRule();
    void refusalNamesTheSettingOfItsKind_data();
    void refusalNamesTheSettingOfItsKind();
    void plainHttpReachesLoopbackService();
    void redirects_data();
    void redirects();

    void timeout_data();
    void timeout();
    void sizeCap_data();
    void sizeCap();
    void sendIsNeverRepeatedByTheTransport_data();
    void sendIsNeverRepeatedByTheTransport();
    void neverSentOnlyWhenNoConnectionWasMade_data();
    void neverSentOnlyWhenNoConnectionWasMade();

private:
    // Sends and waits for the handler; nullopt when it did not run within ten seconds.
    std::optional<Request::Reply> call(Request::Kind kind, const QString &method,
                                       const Request::Fields &fields = {});

    // An optional, so that init() can construct the service anew and cleanup() can destroy it at a
    // chosen moment. Recorded requests and queued answers thus do not carry over from one row to
    // the next.
    std::optional<TestService> service;
    // New for every test function: a handler that a failed test left behind runs nothing later.
    std::unique_ptr<QObject> issuer;
};

// The limits are set through a static function and outlast a single test. Without the reset, the
// 300 ms read timeout of timeout() or the 64 KiB cap of sizeCap() would still apply to the tests
// that follow.
void TestRequest::init()
{
    issuer = std::make_unique<QObject>();
    service.emplace();
    service->writeSettings();
    Request::setLimits(Request::Limits());
}

// The issuer goes before the service. Tearing down the service can break a request still in
// flight, and with the issuer already gone the resulting reply runs no handler, whose captured
// locals would no longer exist.
void TestRequest::cleanup()
{
    UiTest::restoreTimings();
    issuer.reset();
    service.reset();
}

// The handler writes into a local variable by reference, so a caller that gets nullopt must end
// its test at once, as QVERIFY does. cleanup() then destroys the issuer, and a handler that comes
// late cannot write to the dead variable.
std::optional<Request::Reply> TestRequest::call(Request::Kind kind, const QString &method,
                                                const Request::Fields &fields)
{
    std::optional<Request::Reply> received;
    Request::send(kind, method, fields, issuer.get(), nullptr,
                  [&received](const Request::Reply &reply) { received = reply; });
    // Waiting this way runs the event loop, which the client and the service in this process both
    // need in order to make progress. The ten seconds must stay above the longest timeout a test
    // sets, which is 3 s in timeout().
    if (!QTest::qWaitFor([&received] { return received.has_value(); }, 10 * 1000))
        qWarning("the handler of %s did not run within ten seconds", qPrintable(method));
    return received;
}

void TestRequest::commonRule_data()
{
    QTest::addColumn<Request::Kind>("kind");
    QTest::addColumn<TestService::Reply>("answer");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("success");

    using R = TestService::Reply;
    // In these rows a service answer counts as readable when it came whole and holds a JSON
    // object, and as a success unless its "status" is exactly the string "error". The HTTP status
    // plays no part: {"status":"ok"} with 500 succeeds, {"status":"error"} with 200 does not.
    const auto post = Request::ServicePost;
    QTest::newRow("status other text")
        << post << R::json(R"({"status":"pending"})") << true << true;
    // A number is not the string "error", so even 0 counts as success.
    QTest::newRow("status a number") << post << R::json(R"({"status":0})") << true << true;
    QTest::newRow("status missing") << post << R::json(R"({"address":"Z"})") << true << true;
    QTest::newRow("status error") << post << R::json(R"({"status":"error"})") << true << false;
    // The comparison is case-sensitive: "ERROR" is just another text and counts as success.
    QTest::newRow("status ERROR") << post << R::json(R"({"status":"ERROR"})") << true << true;
    QTest::newRow("status error, HTTP 500")
        << post << R::json(R"({"status":"error"})", 500) << true << false;
    QTest::newRow("JSON object with HTTP 500") << post << R::json(okBody, 500) << true << true;
    // How a service says that it will not take what it was given (Qt files 400 among the protocol
    // errors, but the answer is whole).
    QTest::newRow("status error, HTTP 400")
        << post << R::json(R"({"status":"error","error":"the private key is malformed"})", 400) << true
        << false;
    QTest::newRow("status error, HTTP 422")
        << post << R::json(R"({"status":"error"})", 422) << true << false;
    // From here on the body is no JSON object, or there is no body at all. Such an answer is
    // unreadable and can never be a success.
    QTest::newRow("empty body") << post << R::json("") << false << false;
    QTest::newRow("HTML page")
        << post << R::data("<html><body>Bad Gateway</body></html>", "text/html", 502) << false
        << false;
    QTest::newRow("body cut short") << post << R::json(R"({"status":"ok","tx_id":"ab)") << false
                                    << false;
    // Valid JSON is not enough. The top level must be an object, even if the array holds one with
    // a good status.
    QTest::newRow("JSON array") << post << R::json(R"([{"status":"ok"}])") << false << false;
    QTest::newRow("connection closed") << post << R::close() << false << false;

    // The transfer broke after a whole object: the object is a fragment of something longer.
    R truncated = R::json(okBody);
    // The service is kept from declaring the true length, and a hand-written header announces 100
    // bytes while okBody has 15. The client sees the connection end 85 bytes early, although what
    // it holds parses as a complete object.
    truncated.declareLength = false;
    truncated.headers = {{"Content-Length", "100"}};
    QTest::newRow("transfer broken after an object") << post << truncated << false << false;
    // The same break with an error status: 18 of 100 announced bytes arrive. Here the broken
    // transfer has to win over the readable refusal, which would otherwise be reported as a
    // definite "no" from the service.
    R truncatedRefusal = R::json(R"({"status":"error"})", 400);
    truncatedRefusal.declareLength = false;
    truncatedRefusal.headers = {{"Content-Length", "100"}};
    QTest::newRow("transfer broken after an object, HTTP 400")
        << post << truncatedRefusal << false << false;

    QTest::newRow("service GET, status error")
        << Request::ServiceGet << R::json(R"({"status":"error"})") << true << false;
    // The order book has no "status"; a member of that name means nothing there.
    QTest::newRow("order book, status error")
        << Request::OrderBookGet << R::json(R"({"status":"error","rate_bid":0.5})") << true
        << true;
    QTest::newRow("order book, HTML page")
        << Request::OrderBookGet << R::data("<html></html>", "text/html", 404) << false << false;
}

void TestRequest::commonRule()
{
    QFETCH(Request::Kind, kind);
    QFETCH(TestService::Reply, answer);
    QFETCH(bool, readable);
    QFETCH(bool, success);

    // The order book has a fixed path and takes nothing from the method name. The service kinds in
    // this table build their path from it, hence the one queue path for both.
    const QString path =
        kind == Request::OrderBookGet ? QStringLiteral("/orderbook") : snapshotPath;
    service->enqueue(path, answer);
    const auto reply = call(kind, QStringLiteral("getaddressformobile"), {{"address", "Z"}});
    QVERIFY(reply);
    QCOMPARE(reply->readable, readable);
    QCOMPARE(reply->success, success);
    // The document is null exactly when the answer was unreadable, so a handler may test either
    // one.
    QCOMPARE(reply->document.isNull(), !readable);
    if (readable)
        QCOMPARE(reply->body, answer.body);
}

// Qt turns an error status into a network error of its own (400 into one of its protocol range):
// the body still came whole and is judged like any other. A transfer that broke stays broken, also
// after a status line.
void TestRequest::wholeAnswerIsJudgedByItsBodyWhateverItsStatus_data()
{
    // This table adds the reported HTTP status to the rule of commonRule(). A whole answer keeps
    // its status even when its body is unreadable, while a broken one reports 0.
    QTest::addColumn<Request::Kind>("kind");
    QTest::addColumn<TestService::Reply>("answer");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("httpStatus");   // 0: no whole answer

    using R = TestService::Reply;
    const QByteArray error = R"({"status":"error"})";
    const auto post = Request::ServicePost;
    // The same refusal under many statuses, 200 included, must give the same verdict. Qt maps
    // several of these codes to different network errors, so a rule that looked at the error code
    // would treat some of them differently.
    for (const int status : {200, 400, 401, 403, 404, 405, 409, 410, 418, 422, 500, 501, 502, 503, 504}) {
        QTest::addRow("service POST, %d, status error", status)
            << post << R::json(error, status) << true << false << status;
    }
    QTest::newRow("service POST, 400, status ok") << post << R::json(okBody, 400) << true << true << 400;
    // Following the Location would lead to port 1 on loopback, and the row could not end with
    // status 307. Readable with 307 therefore shows that the redirect itself was taken as the
    // answer and judged by its own body.
    R redirect = R::json(okBody, 307);
    redirect.headers = {{"Location", "https://127.0.0.1:1/api/mvk/getaddressformobile"}};
    QTest::newRow("service POST, 307, not followed") << post << redirect << true << true << 307;
    // Whole but not JSON: unreadable, yet the status is still reported as 400. Compare the last
    // row, where the same status line is followed by a cut body and 0 is reported.
    QTest::newRow("service POST, 400, HTML page")
        << post << R::data("<html>Bad Request</html>", "text/html", 400) << false << false << 400;
    QTest::newRow("service GET, 400, status error")
        << Request::ServiceGet << R::json(error, 400) << true << false << 400;
    QTest::newRow("order book, 400, JSON object")
        << Request::OrderBookGet << R::json(R"({"rate_bid":0.5})", 400) << true << true << 400;

    R cut = R::json(error, 400);
    cut.declareLength = false;
    cut.headers = {{"Content-Length", "100"}};
    QTest::newRow("service POST, 400, body shorter than announced") << post << cut << false << false << 0;
}

void TestRequest::wholeAnswerIsJudgedByItsBodyWhateverItsStatus()
{
    QFETCH(Request::Kind, kind);
    QFETCH(TestService::Reply, answer);
    QFETCH(bool, readable);
    QFETCH(bool, success);
    QFETCH(int, httpStatus);

    const QString path = kind == Request::OrderBookGet ? QStringLiteral("/orderbook") : snapshotPath;
    service->enqueue(path, answer);
    const auto reply = call(kind, QStringLiteral("getaddressformobile"), {{"address", "Z"}});
    QVERIFY(reply);
    QCOMPARE(reply->readable, readable);
    QCOMPARE(reply->success, success);
    QCOMPARE(reply->httpStatus, httpStatus);
    // Holds for the cut body too: once a status line came back the request did reach the service,
    // so it must not be called unsent.
    QVERIFY(!reply->neverSent);
}

void TestRequest::interimAnswersAreNoAnswer_data()
{
    QTest::addColumn<QList<int>>("interim");
    QTest::addColumn<int>("status");
    // Three interim sequences times two final statuses give six rows. Each code is added to the
    // name with a trailing space, so the last row reads "102 103 before 400".
    for (const QList<int> &interim : {QList<int>{102}, QList<int>{103}, QList<int>{102, 103}}) {
        for (const int status : {200, 400}) {
            QByteArray informational;
            for (const int code : interim)
                informational += QByteArray::number(code) + ' ';
            QTest::addRow("%sbefore %d", informational.constData(), status) << interim << status;
        }
    }
}

// An informational answer (102 Processing, 103 Early Hints) says the request arrived, nothing
// more. Qt 6.4's HTTP layer ends the reply at the first one, with no body, and never reads the real
// answer behind it; a Qt that reads on gives the real one. Either way nothing of the interim
// answer passes for the answer: it is the real one, judged as such, or no whole answer at all, which
// a send takes for "may have been carried out" and never repeats.
void TestRequest::interimAnswersAreNoAnswer()
{
    QFETCH(QList<int>, interim);
    QFETCH(int, status);
    // The body matches the status, okBody for 200 and a refusal for 400, so that the expected
    // success further down can be derived from the status alone.
    TestService::Reply answer = TestService::Reply::json(status == 200 ? okBody : R"({"status":"error"})", status);
    answer.interim = interim;
    service->enqueue(snapshotPath, answer);
    const auto reply = call(Request::ServicePost, QStringLiteral("getaddressformobile"), {{"address", "Z"}});
    QVERIFY(reply);
    QVERIFY(!reply->neverSent);
    // Status 0 stands for "no whole answer". Both branches are accepted because the Qt version
    // decides which one happens, but a mixture is not: for example, status 102 or a readable reply
    // with status 0 would fail.
    if (reply->httpStatus == 0) {
        QVERIFY(!reply->readable);
        QVERIFY(!reply->success);
        QVERIFY(reply->body.isEmpty());
    } else {
        QCOMPARE(reply->httpStatus, status);
        QVERIFY(reply->readable);
        QCOMPARE(reply->success, status == 200);
    }
    // Whichever way the answer was read, the request went out once. An interim answer must not
    // make the transport send it again.
    QCOMPARE(service->requestsTo(snapshotPath).size(), 1);
}

void TestRequest::requestShape_data()
{
    QTest::addColumn<Request::Kind>("kind");
    QTest::addColumn<QString>("method");
    QTest::addColumn<Request::Fields>("fields");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("target");
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<QByteArray>("body");

    const QByteArray token = TestService::token().toUtf8();
    // This local hides the fixture's service member within the function. The order of the two
    // headers matters, because requestShape() compares whole lists.
    const Headers service = {{"Content-Type", "application/x-www-form-urlencoded"},
                             {"X-API-Token", token}};
    const QString from = QStringLiteral("Zb1nM4Lh7oFZrVAYpJ5Xq3EUcT2KDyWs9g");
    const QString to = QStringLiteral("ZQ8rT5nVmWk2Hx7cYJpL3aEsD9fGu4Bz6N");
    const QString key = QStringLiteral("Kx3Nq7Vb2Lm9Pd4Rs6Tf8Wh1Yj5Zk3Ac7Eg9Hi2Jm4Np6Qr8St1Uv");

    // Spaces inside a value go out as plain spaces, neither as "+" nor as "%20", although the
    // content type names the form encoding.
    QTest::newRow("service POST, phrase with single spaces")
        << Request::ServicePost << QStringLiteral("mnemonictopriv")
        << Request::Fields{{"mnemonic", "abandon ability able about above absent"}}
        << QByteArray("POST") << QStringLiteral("/api/mvk/mnemonictopriv") << service
        << QByteArray("mnemonic=abandon ability able about above absent");
    // Fields are joined in the order given, so the list built by the caller decides the order on
    // the wire.
    QTest::newRow("service POST, four fields in order")
        << Request::ServicePost << QStringLiteral("sendtoaddress")
        << Request::Fields{{"from_address", from}, {"to_address", to}, {"amount", "0.00000001"},
                           {"priv_key", key}}
        << QByteArray("POST") << QStringLiteral("/api/mvk/sendtoaddress") << service
        << ("from_address=" + from + "&to_address=" + to + "&amount=0.00000001&priv_key=" + key)
               .toUtf8();
    // The typed "&" becomes %26 and the typed "=" becomes %3D. The service thus sees a single
    // mnemonic field and not a second one named priv_key.
    QTest::newRow("service POST, typed & cannot add a field")
        << Request::ServicePost << QStringLiteral("mnemonictopriv")
        << Request::Fields{{"mnemonic", "one two&priv_key=" + key}} << QByteArray("POST")
        << QStringLiteral("/api/mvk/mnemonictopriv") << service
        << ("mnemonic=one two%26priv_key%3D" + key).toUtf8();
    // A service GET carries the same two headers as a POST, the form content type included, even
    // though its body is empty.
    QTest::newRow("service GET") << Request::ServiceGet << QStringLiteral("getnewaddress")
                                 << Request::Fields() << QByteArray("GET")
                                 << QStringLiteral("/api/mvk/getnewaddress") << service
                                 << QByteArray();
    // The method is empty here, and the pair in the query comes from the request code itself. The
    // token belongs to the wallet service and must not be given to the rates host.
    QTest::newRow("order-book GET, no token")
        << Request::OrderBookGet << QString() << Request::Fields() << QByteArray("GET")
        << QStringLiteral("/orderbook?pair=MVK/TUSDT")
        << Headers{{"Content-Type", "application/x-www-form-urlencoded"}} << QByteArray();
    // For the gateway the method is the content identifier, appended to the configured base.
    // Neither the token nor a content type goes along.
    QTest::newRow("gateway GET, no headers")
        << Request::GatewayGet << QStringLiteral("QmYwAPJzv5CZsnAzt8auVZRn1pfejgqGKoHcmNfXB5KzTj")
        << Request::Fields() << QByteArray("GET")
        << QStringLiteral("/ipfs/QmYwAPJzv5CZsnAzt8auVZRn1pfejgqGKoHcmNfXB5KzTj") << Headers()
        << QByteArray();
}

void TestRequest::requestShape()
{
    QFETCH(Request::Kind, kind);
    QFETCH(QString, method);
    QFETCH(Request::Fields, fields);
    QFETCH(QByteArray, verb);
    QFETCH(QString, target);
    QFETCH(Headers, headers);
    QFETCH(QByteArray, body);

    // No answer is queued, so what the handler is told does not matter here. It only has to run,
    // which shows that the exchange is over and the recorded request can be looked at.
    QVERIFY(call(kind, method, fields));
    QCOMPARE(service->requests().size(), 1);
    const TestService::Request request = service->requests().at(0);
    QCOMPARE(request.method, verb);
    QCOMPARE(request.target, target);
    QCOMPARE(walletHeaders(request), headers);
    QCOMPARE(request.body, body);
}

void TestRequest::formText_data()
{
    QTest::addColumn<Request::Fields>("fields");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("no fields") << Request::Fields() << QByteArray();
    // An empty value keeps its name and "=", so the service can tell an empty field from an absent
    // one.
    QTest::newRow("empty value") << Request::Fields{{"address", ""}} << QByteArray("address=");
    QTest::newRow("order kept, no leading &")
        << Request::Fields{{"b", "2"}, {"a", "1"}, {"c", "3"}} << QByteArray("b=2&a=1&c=3");
    QTest::newRow("spaces untouched, no trimming")
        << Request::Fields{{"mnemonic", " one  two "}} << QByteArray("mnemonic= one  two ");
    // The four characters with a meaning in a form are encoded: "%" to %25, "&" to %26, "+" to %2B
    // and "=" to %3D. Were "%" left alone, a typed "%26" would be decoded into "&" on the other
    // side.
    QTest::newRow("form structure encoded")
        << Request::Fields{{"v", "a%b&c+d=e"}} << QByteArray("v=a%25b%26c%2Bd%3De");
    // Carriage return and line feed pass through as they are, unlike the tab and the other control
    // characters in the next row.
    QTest::newRow("line breaks as typed")
        << Request::Fields{{"mnemonic", "one\ntwo\r\nthree"}}
        << QByteArray("mnemonic=one\ntwo\r\nthree");
    // The literal is split after \x01 and \x7f because a hex escape takes in every hex digit that
    // follows, and the "c" and "d" behind them would become part of the number. The expected
    // escapes use capital digits: %7F and %1F.
    QTest::newRow("other control characters encoded")
        << Request::Fields{{"v", QString::fromLatin1("a\tb\x01" "c\x7f" "d\x1f")}}
        << QByteArray("v=a%09b%01c%7Fd%1F");
    // Characters beyond ASCII go out as raw UTF-8 bytes with no percent encoding.
    QTest::newRow("UTF-8 as typed") << Request::Fields{{"v", QStringLiteral("пароль €")}}
                                    << QStringLiteral("v=пароль €").toUtf8();
}

void TestRequest::formText()
{
    QFETCH(Request::Fields, fields);
    QFETCH(QByteArray, text);
    QCOMPARE(Request::formText(fields), text);
}

void TestRequest::settingsFile()
{
    // The path has to lie under the configuration directory of the test environment, since this
    // test overwrites and deletes the file there.
    QCOMPARE(ServiceSettings::filePath(),
             TestEnvironment::instance()->configHome() + "/morvek-light/settings.ini");

    // Truncates what init() wrote. The keys are written as plain lines without a section, which is
    // the format load() has to read.
    QFile file(ServiceSettings::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("walletApiBaseUrl=https://wallet.example\n"
               "apiToken=00112233445566778899aabbccddeeff00112233\n"
               "ratesUrl=https://rates.example\n"
               "ipfsGatewayUrl=https://gateway.example/ipfs/\n");
    file.close();

    // Values come back exactly as written; the gateway address keeps its trailing slash.
    const ServiceSettings settings = ServiceSettings::load();
    QCOMPARE(settings.walletApiBaseUrl, QStringLiteral("https://wallet.example"));
    QCOMPARE(settings.apiToken, QStringLiteral("00112233445566778899aabbccddeeff00112233"));
    QCOMPARE(settings.ratesUrl, QStringLiteral("https://rates.example"));
    QCOMPARE(settings.ipfsGatewayUrl, QStringLiteral("https://gateway.example/ipfs/"));

    // No built-in host or token.
    QVERIFY(QFile::remove(ServiceSettings::filePath()));
    // With the file gone load() still returns an object, with the four strings empty. Sending with
    // such settings is refused as Missing, as refusalNamesTheSettingOfItsKind() shows for single
    // settings.
    const ServiceSettings none = ServiceSettings::load();
    QVERIFY(none.walletApiBaseUrl.isEmpty() && none.apiToken.isEmpty() && none.ratesUrl.isEmpty()
            && none.ipfsGatewayUrl.isEmpty());
}

void TestRequest::notifyIncomingIsOnUnlessFalse_data()
{
    // The column relies on QString telling null from empty: QString() leaves the key out, while ""
    // writes the key with an empty value.
    QTest::addColumn<QString>("written");   // null: no such key
    QTest::addColumn<bool>("on");
    QTest::newRow("not written") << QString() << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("empty") << "" << true;
    // Only the exact text "false" switches notifications off. "0" and "False" are not recognised
    // as a negative and leave them on.
    QTest::newRow("0") << "0" << true;
    QTest::newRow("False") << "False" << true;
}

void TestRequest::notifyIncomingIsOnUnlessFalse()
{
    QFETCH(QString, written);
    QFETCH(bool, on);
    {
        // Through QSettings, which caches the file in this process and so sees every rewrite.
        QSettings file(ServiceSettings::filePath(), QSettings::IniFormat);
        // Drops the keys written by init(), so that the file holds just what this row sets. The
        // object lives in its own block because its destructor writes pending changes to disk, and
        // load() below must find them there.
        file.clear();
        file.setValue(QStringLiteral("walletApiBaseUrl"), QStringLiteral("https://wallet.example"));
        if (!written.isNull())
            file.setValue(QStringLiteral("notifyIncoming"), written);
    }
    QCOMPARE(ServiceSettings::load().notifyIncoming, on);
    QVERIFY(QFile::remove(ServiceSettings::filePath()));
}

void TestRequest::replyAfterIssuerDestroyedRunsNothing_data()
{
    QTest::addColumn<bool>("parentedToIssuer");
    QTest::addColumn<bool>("refusedUrl");
    QTest::newRow("manager without parent") << false << false;
    QTest::newRow("manager parented to the issuer") << true << false;
    // A refused request has no network reply to wait for. Its handler and the release of its
    // manager are still deferred, so the issuer can vanish in between just as well.
    QTest::newRow("refused URL, manager without parent") << false << true;
}

void TestRequest::replyAfterIssuerDestroyedRunsNothing()
{
    QFETCH(bool, parentedToIssuer);
    QFETCH(bool, refusedUrl);

    if (refusedUrl) {
        ServiceSettings settings = service->settings();
        settings.walletApiBaseUrl = QStringLiteral("http://issuer-gone.example");
        TestService::writeSettingsFile(settings);
        // Announces the expected warning to QtTest, which fails the test if it does not arrive.
        // The refusal must therefore still be reported although the issuer is gone by then.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("walletApiBaseUrl")));
    }
    TestService::Reply late = TestService::Reply::json(okBody);
    // Long enough for the page to be deleted after the request has arrived and before its answer
    // does.
    late.delayMs = 300;
    service->enqueue(snapshotPath, late);

    // The handler reads a member of its issuer, as a page's handler would. Run after the delete,
    // it would touch freed memory.
    struct Page : QObject
    {
        int shown = 1;
    };
    auto *page = new Page;
    bool ran = false;
    // The QPointer turns null when the manager is destroyed, which is how the test observes a
    // release that happens inside the request code.
    QPointer<QNetworkAccessManager> manager =
        Request::send(Request::ServicePost, QStringLiteral("getaddressformobile"),
                      {{"address", "Z"}}, page, parentedToIssuer ? page : nullptr,
                      [&ran, page](const Request::Reply &) { ran = page->shown == 1; });
    // Waits until the service holds the request, so the page is deleted with the request truly in
    // flight. With a refused URL nothing will arrive, and the page is deleted before the event
    // loop has run at all.
    if (!refusedUrl)
        QTRY_COMPARE(service->requests().size(), 1);
    delete page;

    // Released even though no handler ran, once the answer came (or at once, with its parent).
    QTRY_VERIFY(manager.isNull());
    QVERIFY(!ran);
}

// A handler starts a second request while the first is still finishing. Releasing the finished
// manager must neither take the new one with it nor cancel its request.
void TestRequest::retryManagerSurvivesReleaseOfFinishedOne()
{
    // The two answers queued for the same path are used in order: the refusal for the first
    // request, the success for the retry.
    service->enqueue(snapshotPath, R"({"status":"error"})");
    TestService::Reply second = TestService::Reply::json(okBody);
    second.delayMs = 300;   // still in flight when the first manager is released
    service->enqueue(snapshotPath, second);

    QList<bool> outcomes;
    QPointer<QNetworkAccessManager> first;
    QPointer<QNetworkAccessManager> retry;
    // Kept in a named std::function, captured by reference, so that it can pass itself on to the
    // retry. It ends after two rounds because the second answer is a success and starts nothing
    // further.
    std::function<void(const Request::Reply &)> handler = [&](const Request::Reply &reply) {
        outcomes.append(reply.success);
        if (!reply.success)
            retry = Request::send(Request::ServicePost, QStringLiteral("getaddressformobile"),
                                  {{"address", "Z"}}, issuer.get(), nullptr, handler);
    };
    first = Request::send(Request::ServicePost, QStringLiteral("getaddressformobile"),
                          {{"address", "Z"}}, issuer.get(), nullptr, handler);

    // When the first manager is gone the second answer is still being held back. The retry must be
    // alive at that point, with just one outcome recorded.
    QTRY_VERIFY(first.isNull());
    QVERIFY(retry);
    QCOMPARE(outcomes, QList<bool>{false});
    QTRY_COMPARE(outcomes, (QList<bool>{false, true}));
    // The manager of the retry is released in its turn once its handler has run, so a chain of
    // retries does not pile up managers.
    QTRY_VERIFY(retry.isNull());
    QCOMPARE(service->requests().size(), 2);
}

// The window is the manager's parent but not the issuer, so its deletion does not silence the
// handler. By the time the handler runs, the manager must no longer depend on that parent for its
// lifetime.
void TestRequest::managerParentDestroyedWhileHandlerWaits()
{
    service->enqueue(snapshotPath, okBody);
    auto *window = new QObject;
    int runs = 0;
    bool managerOutlivedWait = false;
    QPointer<QNetworkAccessManager> manager;
    manager = Request::send(
        Request::ServicePost, QStringLiteral("getaddressformobile"), {{"address", "Z"}},
        issuer.get(), window, [&](const Request::Reply &) {
            ++runs;
            // A handler that waits by running the event loop, during which the manager's parent
            // goes away. Had the manager and its reply gone with it, Qt, still emitting finished()
            // from them, would read the freed reply after this returns.
            QEventLoop wait;
            // The timer fires inside wait.exec(), that is, while the handler is still on the
            // stack. Giving the loop as context object ties the timer to it, so it cannot fire
            // after the loop is gone.
            QTimer::singleShot(0, &wait, [&] {
                delete window;
                wait.quit();
            });
            wait.exec();
            // Read after the parent has been deleted and before the handler returns, the stretch
            // in which Qt still needs the reply.
            managerOutlivedWait = !manager.isNull();
        });
    QTRY_COMPARE(runs, 1);
    QVERIFY(managerOutlivedWait);
    // Outliving the parent must not turn into a leak: the manager still goes away once the handler
    // is done.
    QTRY_VERIFY(manager.isNull());
}

// With a certificate the client does not accept, the connection has to end before any HTTP is
// written. The key in the form therefore never leaves the client.
void TestRequest::untrustedCertificateGetsNoBody()
{
    TestService untrusted(TestService::Untrusted);
    TestService::writeSettingsFile(untrusted.settings());
    // The service would answer with a success, so a client that went on in spite of the
    // certificate would be caught by the checks on both sides.
    untrusted.setDefault(sendPath, R"({"status":"ok","tx_id":"ab"})");

    const auto reply = call(Request::ServicePost, QStringLiteral("sendtoaddress"),
                            {{"from_address", "Z1"}, {"priv_key", "secret"}});
    QVERIFY(reply);
    QVERIFY(!reply->success);
    QVERIFY(reply->body.isEmpty());
    QVERIFY(untrusted.requests().isEmpty());
}

void TestRequest::transportRule_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("reason");   // what the refusal announces (Request::SettingProblem)

    const int none = Request::SettingProblem::None;
    const int notHttps = Request::SettingProblem::NotHttps;
    // Here "sent" means that the request was handed to Qt, not that an answer came: these
    // addresses use port 1 and the exchange is expected to fail. The rule being tested is that
    // https may go anywhere, plain http to loopback only.
    QTest::newRow("https") << QStringLiteral("https://127.0.0.1:1") << true << none;
    QTest::newRow("HTTPS in capitals") << QStringLiteral("HTTPS://127.0.0.1:1") << true << none;
    QTest::newRow("http to 127.0.0.1") << QStringLiteral("http://127.0.0.1:1") << true << none;
    QTest::newRow("http to 127.1.2.3") << QStringLiteral("http://127.1.2.3:1") << true << none;
    QTest::newRow("http to ::1") << QStringLiteral("http://[::1]:1") << true << none;
    QTest::newRow("http to localhost") << QStringLiteral("http://localhost:1") << true << none;
    QTest::newRow("http to a remote host") << QStringLiteral("http://wallet.example") << false << notHttps;
    // A private network address is not loopback: the request would still cross a network
    // unencrypted.
    QTest::newRow("http to a private address") << QStringLiteral("http://10.0.0.1:1") << false << notHttps;
    // The whole host has to be judged. A check of the beginning alone would accept this name, as
    // it would the localhost one after it.
    QTest::newRow("http to a host named like loopback")
        << QStringLiteral("http://127.0.0.1.wallet.example") << false << notHttps;
    QTest::newRow("http to a localhost subdomain")
        << QStringLiteral("http://localhost.wallet.example") << false << notHttps;
    QTest::newRow("another scheme") << QStringLiteral("ftp://127.0.0.1") << false << notHttps;
    QTest::newRow("no scheme") << QStringLiteral("wallet.example") << false << notHttps;
    QTest::newRow("not set") << QString() << false << int(Request::SettingProblem::Missing);
    // Blanks count as nothing entered, so the reason is Missing and not NotHttps.
    QTest::newRow("only blanks") << QStringLiteral("  ") << false << int(Request::SettingProblem::Missing);
}

void TestRequest::transportRule()
{
    QFETCH(QString, base);
    QFETCH(bool, sent);
    QFETCH(int, reason);

    ServiceSettings settings = service->settings();
    settings.walletApiBaseUrl = base;
    TestService::writeSettingsFile(settings);
    // settingProblem() gives the verdict from the settings without sending anything, and has to
    // agree with what send() announces below.
    QCOMPARE(int(Request::settingProblem(Request::ServicePost, QStringLiteral("privtomnemonic")).reason),
             reason);

    WarningCapture capture;
    QSignalSpy announced(Request::refusals(), &Request::Refusals::settingRefused);
    std::optional<Request::Reply> received;
    // Starts at -1 so that a handler that has not run cannot be mistaken for one that ran with no
    // announcement.
    int announcedBeforeHandler = -1;
    QNetworkAccessManager *manager =
        Request::send(Request::ServicePost, QStringLiteral("privtomnemonic"),
                      {{"priv_key", "secret"}}, issuer.get(), nullptr,
                      [&](const Request::Reply &reply) {
                          received = reply;
                          announcedBeforeHandler = int(announced.count());
                      });
    // Qt makes a reply a child of the manager that created it. A child right after send() shows
    // that the request was handed over; a refused one leaves the manager without any.
    QCOMPARE(manager->findChild<QNetworkReply *>() != nullptr, sent);
    QVERIFY2(!received, "the handler must not run inside send()");
    QVERIFY2(announced.isEmpty(), "the refusal must not be announced inside send()");

    QTRY_VERIFY(received);
    // True of the permitted rows as well, since their address gives no successful answer. The
    // difference between the two groups lies in the announcement and the warning.
    QVERIFY(!received->success);
    QVERIFY(received->body.isEmpty());

    // The window hears which setting to blame, before the handler runs.
    QCOMPARE(announced.count(), sent ? 0 : 1);
    QCOMPARE(announcedBeforeHandler, sent ? 0 : 1);
    if (!sent) {
        const auto problem = announced.at(0).at(0).value<Request::SettingProblem>();
        QCOMPARE(problem.setting, QStringLiteral("walletApiBaseUrl"));
        QCOMPARE(int(problem.reason), reason);
    }

    // A refusal names the setting once; neither its value, the token nor the body appears.
    const QStringList naming = capture.warnings.filter(QStringLiteral("walletApiBaseUrl"));
    QCOMPARE(naming.size(), sent ? 0 : 1);
    // All captured warnings are checked, not just the one naming the setting, so that text coming
    // from Qt cannot leak these values either.
    for (const QString &warning : capture.warnings) {
        QVERIFY2(!warning.contains(TestService::token()), qPrintable(warning));
        QVERIFY2(!warning.contains(QStringLiteral("secret")), qPrintable(warning));
        // The empty base is left out because every string contains the empty string, which would
        // fail the "not set" row for no reason.
        QVERIFY2(base.isEmpty() || !warning.contains(base), qPrintable(warning));
    }
}

void TestRequest::refusalNamesTheSettingOfItsKind_data()
{
    // Each kind takes its base address from a setting of its own. The kind is stored as an int and
    // cast back for the call.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("setting");   // the one left empty
    QTest::newRow("service GET") << int(Request::ServiceGet) << "walletApiBaseUrl";
    QTest::newRow("order book") << int(Request::OrderBookGet) << "ratesUrl";
    QTest::newRow("gateway") << int(Request::GatewayGet) << "ipfsGatewayUrl";
}

void TestRequest::refusalNamesTheSettingOfItsKind()
{
    QFETCH(int, kind);
    QFETCH(QString, setting);
    ServiceSettings settings = service->settings();
    // Just one setting is emptied and the other two still point at the running service. A kind
    // that looked at the wrong setting would then go through and be noticed.
    if (setting == QLatin1String("walletApiBaseUrl"))
        settings.walletApiBaseUrl.clear();
    else if (setting == QLatin1String("ratesUrl"))
        settings.ratesUrl.clear();
    else
        settings.ipfsGatewayUrl.clear();
    TestService::writeSettingsFile(settings);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(setting));

    // For the gateway the method is a content identifier: alone it is no URL to send to.
    const QString method = QStringLiteral("QmYwAPJzv5CZsnA625s3Xf2nemtYgPpHdWEz79ojWnPbdG");
    QSignalSpy announced(Request::refusals(), &Request::Refusals::settingRefused);
    bool ran = false;
    Request::send(Request::Kind(kind), method, {}, issuer.get(), nullptr,
                  [&ran](const Request::Reply &) { ran = true; });
    QTRY_VERIFY(ran);
    // One announcement for one refused request, so the user is not told twice.
    QCOMPARE(announced.count(), 1);
    const auto problem = announced.at(0).at(0).value<Request::SettingProblem>();
    QCOMPARE(problem.setting, setting);
    QCOMPARE(problem.reason, Request::SettingProblem::Missing);
    // The refused request must not have gone to the service through one of the settings that are
    // still valid.
    QVERIFY(service->requests().isEmpty());
}

void TestRequest::plainHttpReachesLoopbackService()
{
    // A second service next to the fixture's own, which stays up but is no longer in the settings.
    // The request count at the end is taken from this one, to show that the request went where the
    // settings point.
    TestService plain(TestService::PlainHttp);
    plain.writeSettings();
    plain.enqueue(snapshotPath, okBody);

    const auto reply = call(Request::ServicePost, QStringLiteral("getaddressformobile"),
                            {{"address", "Z"}});
    QVERIFY(reply);
    QVERIFY(reply->success);
    QCOMPARE(plain.requests().size(), 1);
}

void TestRequest::redirects_data()
{
    QTest::addColumn<Request::Kind>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("location");   // "%1" is the service's base URL
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("requests");

    // The token and the keys stay with the configured host.
    QTest::newRow("service POST is not redirected")
        << Request::ServicePost << snapshotPath << QStringLiteral("%1/elsewhere") << false << 1;
    QTest::newRow("gateway follows an https redirect")
        << Request::GatewayGet << QStringLiteral("/ipfs/Qm1") << QStringLiteral("%1/elsewhere")
        << true << 2;
    // An https gateway must not be able to move the download to plain http. The request count of 1
    // shows that the redirect was not followed on this service.
    QTest::newRow("gateway refuses a redirect to plain http")
        << Request::GatewayGet << QStringLiteral("/ipfs/Qm1")
        << QStringLiteral("http://gateway.example/elsewhere") << false << 1;
}

void TestRequest::redirects()
{
    QFETCH(Request::Kind, kind);
    QFETCH(QString, from);
    QFETCH(QString, location);
    QFETCH(bool, success);
    QFETCH(int, requests);

    TestService::Reply moved = TestService::Reply::data("moved", "text/plain", 307);
    // The base URL is not known when the table is built, so it is filled in here. Addresses
    // without the placeholder are skipped because arg() would print a warning for them.
    if (location.contains(QStringLiteral("%1")))
        location = location.arg(service->baseUrl());
    moved.headers = {{"Location", location.toUtf8()}};
    service->enqueue(from, moved);
    // The body is a JSON success under a picture type, so it would pass as a success for either
    // kind. If the POST were redirected by mistake, its row would fail on success as well as on
    // the count.
    service->enqueue(QStringLiteral("/elsewhere"),
                     TestService::Reply::data(R"({"status":"ok"})", "image/png"));

    const bool gateway = kind == Request::GatewayGet;
    const auto reply =
        call(kind, gateway ? QStringLiteral("Qm1") : QStringLiteral("getaddressformobile"));
    QVERIFY(reply);
    QCOMPARE(reply->success, success);
    // Counts both hops: the redirect alone gives 1, the redirect and its target give 2.
    QCOMPARE(service->requests().size(), requests);
}

void TestRequest::timeout_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<TestService::Reply>("answer");
    QTest::addColumn<bool>("success");

    // Read timeout 300 ms, send timeout 3 s: an answer after one second tells them apart.
    TestService::Reply slow = TestService::Reply::json(okBody);
    slow.delayMs = 1000;
    // 1000 ms is beyond the 300 ms read timeout, so the answer comes too late although it would
    // have been a success.
    QTest::newRow("read slower than its timeout")
        << QStringLiteral("getaddressformobile") << slow << false;
    // The same delay is well within the 3000 ms send timeout. The method name picks the limit:
    // both of these rows use the same kind of request as the read above.
    QTest::newRow("send within its longer timeout")
        << QStringLiteral("sendtoaddress") << slow << true;
    QTest::newRow("token send within its longer timeout")
        << QStringLiteral("sendtoken") << slow << true;
    // The service holds the connection open and says nothing, so nothing but the timeout can end
    // the request. Without one, call() would give up after ten seconds and the test would fail on
    // the absent reply.
    QTest::newRow("read never answered")
        << QStringLiteral("getaddressformobile") << TestService::Reply::never() << false;
    QTest::newRow("send never answered")
        << QStringLiteral("sendtoaddress") << TestService::Reply::never() << false;
}

void TestRequest::timeout()
{
    QFETCH(QString, method);
    QFETCH(TestService::Reply, answer);
    QFETCH(bool, success);

    // Far shorter than a user would need, to keep the test quick, yet far enough apart that a
    // one-second answer falls clearly between them.
    Request::Limits limits;
    limits.readTimeoutMs = 300;
    limits.sendTimeoutMs = 3000;
    Request::setLimits(limits);
    service->enqueue("/api/mvk/" + method, answer);

    const auto reply = call(Request::ServicePost, method, {{"address", "Z"}});
    QVERIFY(reply);
    QCOMPARE(reply->success, success);
}

void TestRequest::sizeCap_data()
{
    QTest::addColumn<Request::Kind>("kind");
    QTest::addColumn<TestService::Reply>("answer");
    QTest::addColumn<bool>("success");

    // Caps of 64 KiB for JSON and 256 KiB for pictures.
    const auto jsonOf = [](int size) {
        QByteArray body = okBody;
        return body + QByteArray(size - body.size(), ' ');
    };
    // The cap is inclusive: exactly 65536 bytes pass, and 65537 in the next row do not.
    QTest::newRow("JSON at the cap")
        << Request::ServicePost << TestService::Reply::json(jsonOf(64 * 1024)) << true;
    QTest::newRow("JSON one byte over, declared")
        << Request::ServicePost << TestService::Reply::json(jsonOf(64 * 1024 + 1)) << false;
    // 8 MiB is 128 times the cap, and no length is declared. The excess can only be noticed while
    // reading, so the client has to count what arrives and stop.
    TestService::Reply flood = TestService::Reply::json(jsonOf(8 * 1024 * 1024));
    flood.declareLength = false;
    QTest::newRow("JSON flood of unknown length") << Request::ServicePost << flood << false;
    // 200 KiB would break the JSON cap but stays under the 256 KiB for pictures, which shows that
    // the kind of request selects the cap.
    QTest::newRow("picture under its own cap")
        << Request::GatewayGet
        << TestService::Reply::data(QByteArray(200 * 1024, 'p'), "image/png") << true;
    TestService::Reply bigPicture =
        TestService::Reply::data(QByteArray(8 * 1024 * 1024, 'p'), "image/png");
    bigPicture.declareLength = false;
    QTest::newRow("picture flood of unknown length") << Request::GatewayGet << bigPicture << false;
}

void TestRequest::sizeCap()
{
    QFETCH(Request::Kind, kind);
    QFETCH(TestService::Reply, answer);
    QFETCH(bool, success);

    Request::Limits limits;
    limits.jsonCap = 64 * 1024;
    limits.pictureCap = 256 * 1024;
    Request::setLimits(limits);
    const bool picture = kind == Request::GatewayGet;
    service->enqueue(picture ? QStringLiteral("/ipfs/QmPicture") : snapshotPath, answer);

    const auto reply = call(kind, picture ? QStringLiteral("QmPicture")
                                          : QStringLiteral("getaddressformobile"),
                            {{"address", "Z"}});
    QVERIFY(reply);
    QCOMPARE(reply->success, success);
    // An answer over its cap hands out no body at all. A handler must not receive a truncated
    // piece that it could take for the whole.
    QCOMPARE(reply->body.isEmpty(), !success);
    if (success)
        QCOMPARE(reply->body, answer.body);
}

void TestRequest::sendIsNeverRepeatedByTheTransport_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("coins") << QStringLiteral("sendtoaddress");
    QTest::newRow("token") << QStringLiteral("sendtoken");
}

// The hang-up is set as the default answer of the path and not queued for one request, so that a
// repetition by the transport would meet the same treatment and be counted. For a payment a second
// request could mean paying twice.
void TestRequest::sendIsNeverRepeatedByTheTransport()
{
    QFETCH(QString, method);
    // The service took the request and hung up before answering: it may have paid.
    service->setDefault("/api/mvk/" + method, TestService::Reply::close());
    const QByteArray body = "from_address=Z1&amount=1.50000000&priv_key=K";
    const auto reply = call(Request::ServicePost, method,
                            {{"from_address", "Z1"}, {"amount", "1.50000000"}, {"priv_key", "K"}});
    QVERIFY(reply);
    // The sender is told the outcome is unknown: no readable answer, but also no promise that
    // nothing was sent. Claiming neverSent here would invite a second payment.
    QVERIFY(!reply->readable);
    QVERIFY(!reply->neverSent);
    // Anything Qt would send again arrives within moments of the first.
    QSignalSpy more(&*service, &TestService::requestReceived);
    // A false result from wait() means that half a second passed with no further request, which is
    // what is wanted.
    QVERIFY(!more.wait(500));
    QCOMPARE(service->requests().size(), 1);
    QCOMPARE(service->requests().at(0).body, body);
    // The one request arrived whole: the declared length equals the 44 bytes of the body.
    QCOMPARE(service->requests().at(0).header("Content-Length"), QByteArray::number(body.size()));
}

void TestRequest::neverSentOnlyWhenNoConnectionWasMade_data()
{
    // neverSent tells a caller that trying again cannot repeat a payment. It may be true only
    // where no request can have left, so every doubtful outcome has to come out as false.
    QTest::addColumn<QString>("where");   // "service", "closed port", "untrusted", "remote http"
    QTest::addColumn<TestService::Reply>("answer");
    QTest::addColumn<bool>("neverSent");

    const TestService::Reply ok = TestService::Reply::json(R"({"status":"ok","tx_id":"ab"})");
    // Nothing can have reached a service: a repetition cannot pay twice.
    QTest::newRow("refused by the transport rule") << "remote http" << ok << true;
    QTest::newRow("connection refused") << "closed port" << ok << true;
    QTest::newRow("TLS handshake failed") << "untrusted" << ok << true;
    // The request may have arrived; only its answer is unknown or negative.
    QTest::newRow("answered") << "service" << ok << false;
    QTest::newRow("answered with an error")
        << "service" << TestService::Reply::json(R"({"status":"error"})", 500) << false;
    QTest::newRow("answered with an HTML page")
        << "service" << TestService::Reply::data("<html>502</html>", "text/html", 502) << false;
    // From the client's side silence looks the same whether the service paid or not, so a timeout
    // after connecting must not count as unsent.
    QTest::newRow("never answered") << "service" << TestService::Reply::never() << false;
    QTest::newRow("connection closed after the request")
        << "service" << TestService::Reply::close() << false;
}

void TestRequest::neverSentOnlyWhenNoConnectionWasMade()
{
    QFETCH(QString, where);
    QFETCH(TestService::Reply, answer);
    QFETCH(bool, neverSent);

    Request::Limits limits;
    // Shortens the wait for the row that is never answered.
    limits.sendTimeoutMs = 500;
    Request::setLimits(limits);
    service->enqueue(sendPath, answer);

    // Declared out here and not in the branch below, because the service has to stay up until
    // call() has returned.
    std::optional<TestService> untrusted;
    ServiceSettings settings = service->settings();
    if (where == QLatin1String("untrusted")) {
        untrusted.emplace(TestService::Untrusted);
        settings = untrusted->settings();
    } else if (where == QLatin1String("closed port")) {
        // A port that was just free on loopback: nothing listens there.
        QTcpServer probe;
        // Listening without a port number lets the system choose a free one. The probe closes at
        // the end of this block, before the request is sent, so the connection is refused.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        settings.walletApiBaseUrl = QStringLiteral("https://127.0.0.1:%1").arg(probe.serverPort());
    } else if (where == QLatin1String("remote http")) {
        // Stopped by the transport rule before a connection is tried. No outside host is
        // contacted, and the name need not resolve.
        settings.walletApiBaseUrl = QStringLiteral("http://wallet.example");
    }
    TestService::writeSettingsFile(settings);

    const auto reply = call(Request::ServicePost, QStringLiteral("sendtoaddress"), {{"amount", "1"}});
    QVERIFY(reply);
    QCOMPARE(reply->neverSent, neverSent);
}

// The .moc include after this line is needed because the Q_OBJECT class is defined in a source
// file and not in a header. Without it the meta-object code of TestRequest would be absent at link
// time.
MORVEK_TEST_MAIN(TestRequest)
#include "tst_request.moc"
