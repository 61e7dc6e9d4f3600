// morvek-devnet: a local stand-in for the wallet service, the order book and the picture gateway,
// with a real ledger in an SQLite file, so a wallet can be tried end to end on one machine.

#include "devnetserver.h"
#include "formbody.h"
#include "keys.h"
#include "ledger.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTextStream>

#include <cmath>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint16 defaultPort = 18640;
constexpr double defaultRate = 0.42;

int signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    // Only a write is safe in a signal handler; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

bool installStopHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

int fail(const QString &message)
{
    QTextStream(stderr) << "morvek-devnet: " << message << Qt::endl;
    return 2;
}

bool isTokenText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9a-f]{40}\\z"));
    return pattern.match(text).hasMatch();
}

// The token is made once per data dir and kept there, so the wallet's settings stay valid across
// restarts. Only the owner may read it.
bool loadOrCreateToken(const QString &path, QString *token, QString *problem)
{
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *problem = QStringLiteral("cannot read %1").arg(path);
            return false;
        }
        *token = QString::fromLatin1(file.readAll()).trimmed();
        if (!isTokenText(*token)) {
            *problem = QStringLiteral("%1 does not hold 40 lower-case hex characters").arg(path);
            return false;
        }
        return true;
    }
    *token = Keys::randomTxId().left(40);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(token->toLatin1() + '\n') < 0 || !file.flush()) {
        *problem = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// "localhost" or a loopback address; anything else is refused, since the service takes private keys
// over plain HTTP.
bool loopbackAddress(const QString &host, QHostAddress *address)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        *address = QHostAddress(QHostAddress::LocalHost);
        return true;
    }
    const QHostAddress parsed(host);
    if (parsed.isNull() || !parsed.isLoopback())
        return false;
    *address = parsed;
    return true;
}

QString urlHost(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol
        ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
        : address.toString();
}

// The data dir is made on first use; the problem, if any, is already reported when this says false.
bool openLedger(Ledger &ledger, const QString &dataDir)
{
    QString problem;
    if (!QDir().mkpath(dataDir)) {
        fail(QStringLiteral("cannot create %1").arg(dataDir));
        return false;
    }
    if (!ledger.open(&problem)) {
        fail(QStringLiteral("cannot open the ledger: %1").arg(problem));
        return false;
    }
    return true;
}

int fund(Ledger &ledger, const QStringList &arguments)
{
    if (arguments.size() != 3)
        return fail(QStringLiteral("usage: morvek-devnet fund ADDRESS AMOUNT [--data DIR]"));
    const QString address = arguments.at(1);
    qint64 satoshi = 0;
    if (!Keys::isAddress(address))
        return fail(QStringLiteral("%1 is not an address").arg(address));
    // Credited, an address with a mistyped character would hold coins that no key can spend.
    if (!Keys::isCheckedAddress(address))
        return fail(QStringLiteral("%1 fails its Base58Check decoding, version or checksum").arg(address));
    if (!FormBody::parseAmount(arguments.at(2), Ledger::coinDecimals, &satoshi) || satoshi <= 0)
        return fail(QStringLiteral("\"%1\" is not a positive amount of MVK with at most 8 decimals")
                        .arg(arguments.at(2)));
    const Ledger::SendResult result = ledger.fund(address, satoshi);
    if (result.outcome != Ledger::Outcome::Accepted)
        return fail(result.reason);
    QTextStream(stdout) << result.txId << Qt::endl;
    return 0;
}

// QCommandLineParser reads any word that starts with "-" as an option, so "fund ADDRESS -3" would
// fail as an unknown option "3" instead of as an amount that cannot be funded. The two words after
// "fund" are therefore taken out before parsing, whatever they look like, unless they are a long
// option ("--data DIR" may come before them as well as after). `valueOptions` are the long options
// that take the following word as their value.
QStringList withoutFundOperands(const QStringList &arguments, const QStringList &valueOptions,
                                QStringList *operands)
{
    QStringList rest;
    bool commandSeen = false;
    bool fundOperands = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (i == 0) {   // the program
            rest.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {   // the parser's own end of the options
            rest.append(arguments.mid(i));
            break;
        }
        const bool longOption = argument.startsWith(QLatin1String("--"));
        if (fundOperands && !longOption) {
            operands->append(argument);
            fundOperands = operands->size() < 2;
            continue;
        }
        rest.append(argument);
        if (longOption) {
            if (!argument.contains(QLatin1Char('=')) && valueOptions.contains(argument.mid(2))
                && i + 1 < arguments.size())
                rest.append(arguments.at(++i));
            continue;
        }
        if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
            continue;   // a short option such as -h
        if (!commandSeen && argument == QLatin1String("fund"))
            fundOperands = true;
        commandSeen = true;
    }
    return rest;
}

}   // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("morvek-devnet"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A local wallet service, order book and IPFS gateway for Morvek Light.\n"
                       "  morvek-devnet [options]                         serve until SIGINT or SIGTERM\n"
                       "  morvek-devnet fund ADDRESS AMOUNT [--data DIR]  credit AMOUNT MVK to ADDRESS"));
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Loopback address to listen on (default 127.0.0.1)."),
                                        QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Port to listen on; 0 picks a free one (default %1).").arg(defaultPort),
        QStringLiteral("PORT"), QString::number(defaultPort));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Directory of the ledger and the token (default ./.devnet)."),
        QStringLiteral("DIR"), QStringLiteral("./.devnet"));
    const QCommandLineOption tokenOption(
        QStringLiteral("token"),
        QStringLiteral("API token for this run (40 lower-case hex characters); "
                       "by default the one kept in DIR/api-token."),
        QStringLiteral("HEX"));
    const QCommandLineOption rateOption(
        QStringLiteral("rate"), QStringLiteral("Bid price of MVK in TUSDT (default %1).").arg(defaultRate),
        QStringLiteral("RATE"), QString::number(defaultRate));
    parser.addOptions({hostOption, portOption, dataOption, tokenOption, rateOption});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("Optional: fund ADDRESS AMOUNT."),
                                 QStringLiteral("[fund ADDRESS AMOUNT]"));
    QStringList fundOperands;
    parser.process(withoutFundOperands(
        QCoreApplication::arguments(),
        {hostOption.names().first(), portOption.names().first(), dataOption.names().first(),
         tokenOption.names().first(), rateOption.names().first()},
        &fundOperands));

    QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty() && positional.first() == QLatin1String("fund"))
        positional = QStringList{positional.first()} + fundOperands + positional.mid(1);
    if (!positional.isEmpty() && positional.first() != QLatin1String("fund"))
        return fail(QStringLiteral("unknown command %1").arg(positional.first()));

    const QString dataDir = parser.value(dataOption);
    Ledger ledger(QDir(dataDir).filePath(QStringLiteral("ledger.sqlite")));
    if (!positional.isEmpty())
        return openLedger(ledger, dataDir) ? fund(ledger, positional) : 2;

    QHostAddress address;
    if (!loopbackAddress(parser.value(hostOption), &address))
        return fail(QStringLiteral("refusing to listen on %1: only loopback addresses are served")
                        .arg(parser.value(hostOption)));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(QStringLiteral("%1 is not a port").arg(parser.value(portOption)));
    bool rateOk = false;
    const double rate = parser.value(rateOption).toDouble(&rateOk);
    if (!rateOk || !std::isfinite(rate) || rate < 0)
        return fail(QStringLiteral("%1 is not a rate").arg(parser.value(rateOption)));

    if (parser.isSet(tokenOption) && !isTokenText(parser.value(tokenOption)))
        return fail(QStringLiteral("the token must be 40 lower-case hex characters"));

    if (!openLedger(ledger, dataDir))
        return 2;
    QString token = parser.value(tokenOption);
    QString problem;
    if (!parser.isSet(tokenOption)
        && !loadOrCreateToken(QDir(dataDir).filePath(QStringLiteral("api-token")), &token, &problem))
        return fail(problem);

    if (!installStopHandlers())
        return fail(QStringLiteral("cannot install the signal handlers"));
    QSocketNotifier stopNotifier(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });

    DevnetServer server(&ledger, token, rate);
    const quint16 listening = server.listen(address, quint16(port));
    if (listening == 0)
        return fail(QStringLiteral("cannot listen on %1:%2").arg(urlHost(address)).arg(port));
    QTextStream(stdout) << "listening on http://" << urlHost(address) << ':' << listening << Qt::endl;

    const int status = app.exec();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    return status;
}
