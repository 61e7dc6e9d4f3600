#include "app/runningwallet.h"

#include "service/paymentlink.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>

#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// A socket's path must fit sockaddr_un's 108 bytes, its final zero included.
constexpr int longestSocketPath = 100;

// A folder, not a link to one, of this user's, that nobody else may enter or list.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
           && (info.st_mode & 077) == 0;
}

QString privateFolder(const QString &socketName)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime)
        && runtime.size() + 1 + socketName.toLocal8Bit().size() <= longestSocketPath)
        return QString::fromLocal8Bit(runtime);
    // The temporary folder is everyone's: a folder named for the user, made private, and refused
    // when somebody else made it first or opened it.
    const QString folder = QDir::tempPath() + QStringLiteral("/morvek-light-%1").arg(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    if (!isPrivateFolder(path) || path.size() + 1 + socketName.toLocal8Bit().size() > longestSocketPath)
        return QString();
    return folder;
}
#endif

// Whether a line from the socket is a link, or empty: anything else is not ours to read.
std::optional<QString> messageText(const QByteArray &line)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = QString(decoder.decode(line)).trimmed();
    if (decoder.hasError())
        return std::nullopt;
    if (text.isEmpty())
        return text;
    if (!PaymentLink::looksLikeLink(text))
        return std::nullopt;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    return text;
}

} // namespace

RunningWallet::RunningWallet(QObject *parent)
    : QObject(parent)
{
}

RunningWallet::~RunningWallet() = default;

QString RunningWallet::socketPath(const QString &walletFile)
{
    // One socket per wallet file: wallets of different files are different wallets.
    const QByteArray file = QFileInfo(walletFile).absoluteFilePath().toUtf8();
    const QString name = QStringLiteral("morvek-light-%1.socket")
                             .arg(QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256)
                                                          .toHex()
                                                          .left(16)));
#ifdef Q_OS_UNIX
    const QString folder = privateFolder(name);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
#else
    // A named pipe, which QLocalServer's UserAccessOption keeps to its user.
    return name;
#endif
}

bool RunningWallet::handOver(const QString &walletFile, const QString &link, int timeoutMs)
{
    const QString path = socketPath(walletFile);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::connected, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);

    deadline.start(timeoutMs);
    socket.connectToServer(path);
    if (socket.state() == QLocalSocket::ConnectingState)
        loop.exec();
    if (socket.state() != QLocalSocket::ConnectedState)
        return false;

    socket.write(link.toUtf8() + '\n');
    // Closing waits for what is still to be written; the line is handed over once it is gone.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState && deadline.isActive())
        loop.exec();
    return socket.state() == QLocalSocket::UnconnectedState && socket.bytesToWrite() == 0
           && socket.error() != QLocalSocket::SocketTimeoutError && deadline.isActive();
}

bool RunningWallet::listen(const QString &walletFile)
{
    const QString path = socketPath(walletFile);
    if (path.isEmpty())
        return false;
    // Listening would put a new socket in the place of any there, a running wallet's too; only one
    // that nobody answers on, left by a wallet that ended without removing it, is taken over.
    if (QFileInfo::exists(path)) {
        if (handOver(walletFile, QString(), 1000))
            return false;
        QLocalServer::removeServer(path);
    }
    delete server;
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &RunningWallet::acceptConnections);
    if (!server->listen(path))
        return false;
#ifdef Q_OS_UNIX
    // The folder already keeps others out; the socket says so too.
    ::chmod(QFile::encodeName(server->fullServerName()).constData(), 0600);
#endif
    return true;
}

QString RunningWallet::serverPath() const
{
    return server ? server->fullServerName() : QString();
}

void RunningWallet::setReceiver(std::function<void(const QString &)> taker)
{
    receiver = std::move(taker);
    if (receiver && std::exchange(arrivedBeforeReceiver, false))
        receiver(std::exchange(waitingLink, QString()));
}

void RunningWallet::acceptConnections()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        if (openConnections >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++openConnections;
        // The line and its end are all a start sends; nothing more is kept.
        socket->setReadBufferSize(maxMessageBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this] { --openConnections; });
        // A start that says nothing leaves.
        QTimer::singleShot(connectionTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        readFrom(socket);
    }
}

void RunningWallet::readFrom(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxMessageBytes) {
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    const QByteArray line = socket->readLine(maxMessageBytes + 2).chopped(1);
    // One line a start; whatever follows is not read.
    socket->abort();
    socket->deleteLater();
    deliver(line);
}

void RunningWallet::deliver(const QByteArray &line)
{
    const std::optional<QString> text = messageText(line);
    if (!text)
        return;
    if (receiver) {
        receiver(*text);
        return;
    }
    arrivedBeforeReceiver = true;
    if (!text->isEmpty())
        waitingLink = *text;
}
