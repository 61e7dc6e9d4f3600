/*
 * Runs the devnet as a child process and queries it over HTTP. start() has to succeed before
 * anything else is asked: it learns the base URL from the child's first output line and the token
 * from a file, and call() builds its requests from both. The public queries go through call(),
 * which turns a failure of any kind into an empty object, and they pass that on as empty strings,
 * an empty list or -1.
 */
#include "devnetprocess.h"

#include "service/servicesettings.h"
#include "support/testservice.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <sys/prctl.h>

namespace {

// Generous: the devnet runs under the sanitizers too, on a machine other builds keep busy.
constexpr int startMs = 60000;
// Bounds a single request, while startMs also bounds the wait for the process to exit in stop().
constexpr int callMs = 20000;

} // namespace

DevnetProcess::DevnetProcess() = default;

DevnetProcess::~DevnetProcess()
{
    // Changes nothing after an explicit stop(), which leaves the process not running.
    stop();
}

QString DevnetProcess::start()
{
    if (!m_data.isValid())
        return QStringLiteral("no temporary data folder");
    m_process.setProgram(QStringLiteral(MORVEK_DEVNET_BINARY));
    // Port 0 lets the system choose a free port, so test processes running side by side don't
    // collide. The real number is known only from the line read below.
    m_process.setArguments({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                            QStringLiteral("0"), QStringLiteral("--data"), m_data.path()});
    // Its complaints, a sanitizer report among them, go where the test's own output goes.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test process that crashes never stops it; the kernel then does, so no devnet outlives the
    // run holding the test's output open.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start();
    if (!m_process.waitForStarted(startMs))
        return QStringLiteral("the devnet did not start: ") + m_process.errorString();

    const QDeadlineTimer deadline(startMs);
    // One read may bring only part of a line, hence the loop. It also ends when the process exits
    // or time runs out; whatever was printed is then read and quoted in the error.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running && !deadline.hasExpired())
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    static const QRegularExpression listening(QStringLiteral("^listening on (http://127\\.0\\.0\\.1:\\d+)$"));
    const QRegularExpressionMatch match = listening.match(line);
    if (!match.hasMatch())
        return QStringLiteral("the devnet said \"%1\" instead of where it listens").arg(line);
    m_url = match.captured(1);

    QFile tokenFile(m_data.filePath(QStringLiteral("api-token")));
    if (!tokenFile.open(QIODevice::ReadOnly))
        return QStringLiteral("the devnet kept no API token");
    m_token = QString::fromLatin1(tokenFile.readAll()).trimmed();

    // As run.sh writes them for the demo: the devnet is all three services.
    ServiceSettings settings;
    settings.walletApiBaseUrl = m_url;
    settings.apiToken = m_token;
    settings.ratesUrl = m_url;
    settings.ipfsGatewayUrl = m_url + QStringLiteral("/ipfs/");
    // Comes last, so a start that fails earlier writes no settings.
    TestService::writeSettingsFile(settings);
    return QString();
}

bool DevnetProcess::stop()
{
    // Covers a devnet that exited early, whose crash or non-zero status gives false, and one never
    // started, which counts as a clean stop.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    if (!m_process.waitForFinished(startMs)) {
        m_process.kill();
        m_process.waitForFinished(startMs);
        // A devnet that had to be killed is a failure, whatever status it leaves.
        return false;
    }
    // Dying of the unhandled signal counts as a crash exit, so the devnet has to catch SIGTERM and
    // return 0.
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QJsonObject DevnetProcess::call(const QString &method, const QList<std::pair<QString, QString>> &fields)
{
    QNetworkRequest request(QUrl(m_url + QStringLiteral("/api/mvk/") + method));
    request.setRawHeader("X-API-Token", m_token.toLatin1());
    QNetworkReply *reply = nullptr;
    // No fields means GET, otherwise a form is posted.
    if (fields.isEmpty()) {
        reply = m_network.get(request);
    } else {
        QByteArray body;
        for (const auto &[name, value] : fields) {
            if (!body.isEmpty())
                body += '&';
            // Encoding keeps a space, & or = inside a value from breaking the form; the spaces of
            // a phrase become %20.
            body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = m_network.post(request, body);
    }

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(callMs);
    // A reply that has already finished won't signal again, and the loop would then run until the
    // limit.
    if (!reply->isFinished())
        loop.exec();
    QJsonObject answer;
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
        answer = QJsonDocument::fromJson(reply->readAll()).object();
    // Cancels a request that hit the limit; the loop it may still signal is alive at this point.
    reply->abort();
    delete reply;
    // A refusal the service words in its JSON ends like a network error: the caller gets an empty
    // object and no reason.
    if (answer.value(QLatin1String("status")).toString() != QLatin1String("ok"))
        return QJsonObject();
    return answer;
}

std::pair<QString, QString> DevnetProcess::newAddress()
{
    const QJsonObject answer = call(QStringLiteral("getnewaddress"), {});
    return {answer.value(QLatin1String("address")).toString(), answer.value(QLatin1String("priv_key")).toString()};
}

QJsonObject DevnetProcess::account(const QString &address)
{
    return call(QStringLiteral("getaddressformobile"), {{QStringLiteral("address"), address}});
}

QJsonObject DevnetProcess::privToMnemonic(const QString &privateKey)
{
    return call(QStringLiteral("privtomnemonic"), {{QStringLiteral("priv_key"), privateKey}});
}

QJsonObject DevnetProcess::mnemonicToPriv(const QString &mnemonic)
{
    return call(QStringLiteral("mnemonictopriv"), {{QStringLiteral("mnemonic"), mnemonic}});
}

double DevnetProcess::coinBalance(const QString &address)
{
    // Missing keys yield undefined values down the chain, so an empty answer ends as -1, distinct
    // from a balance of 0.
    const QJsonValue balance = account(address)[QLatin1String("balances")][QLatin1String("balance")];
    return balance.isDouble() ? balance.toDouble() : -1;
}

double DevnetProcess::tokenBalance(const QString &address, const QString &symbol)
{
    const QJsonObject balances = account(address).value(QLatin1String("balances")).toObject();
    for (const char *list : {"tokens_yrc20", "tokens_yrc721"}) {
        for (const QJsonValue &token : balances.value(QLatin1String(list)).toArray()) {
            // The first match wins, with tokens_yrc20 searched first. Unlike in coinBalance(), a
            // balance that is no number reads as 0.
            if (token[QLatin1String("symbol")].toString() == symbol)
                return token[QLatin1String("balance")].toDouble();
        }
    }
    return -1;
}

QStringList DevnetProcess::transferHashes(const QString &address)
{
    const QJsonObject transactions = account(address).value(QLatin1String("transactions")).toObject();
    QStringList hashes;
    for (const char *list : {"txs", "txs_token"}) {
        // Coin transfers come before token transfers whatever their times, and repeated hashes are
        // kept.
        for (const QJsonValue &transfer : transactions.value(QLatin1String(list)).toArray())
            hashes << transfer[QLatin1String("hash")].toString();
    }
    return hashes;
}
