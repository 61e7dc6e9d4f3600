#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// One running wallet per wallet file. A later start on the same file hands its link (or nothing)
// to the running wallet through a local socket and ends; the running wallet comes to the front
// and opens the link.
//
// The socket lies in XDG_RUNTIME_DIR, else in a folder of the user's own in the temporary folder,
// readable by its owner only, so another user can neither reach it nor put one of theirs in its
// place. What arrives on it is untrusted: one bounded line per connection, a link or nothing, and
// anything else is dropped unread.
class RunningWallet : public QObject
{
    Q_OBJECT

public:
    // The most bytes a start may send: a link of the longest length, every character escaped.
    static constexpr qint64 maxMessageBytes = 16 * 1024;
    // Later starts served at one time; more are turned away until one of them is done.
    static constexpr int maxConnections = 8;
    // How long a later start has to send its line.
    static constexpr int connectionTimeoutMs = 5000;

    explicit RunningWallet(QObject *parent = nullptr);
    ~RunningWallet() override;

    // Where the socket of the wallet file `walletFile` lies; empty when no folder private to the
    // user can be had, and the wallet then runs on its own.
    static QString socketPath(const QString &walletFile);

    // For a later start: hands `link` (empty for none) to the wallet running on `walletFile`. True
    // once the running wallet has it all; false when none runs or it does not take it in time.
    static bool handOver(const QString &walletFile, const QString &link, int timeoutMs = 3000);

    // Serves later starts on `walletFile`, taking the place of a socket left by a wallet that is
    // gone. False when it cannot.
    bool listen(const QString &walletFile);
    QString serverPath() const;

    // Who takes what later starts hand over: a link, or an empty text for a start without one.
    // What came before there was anyone is given at once: the last link, or the wish to be shown.
    void setReceiver(std::function<void(const QString &link)> receiver);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);
    void deliver(const QByteArray &line);

    QLocalServer *server = nullptr;
    int openConnections = 0;
    std::function<void(const QString &)> receiver;
    bool arrivedBeforeReceiver = false;
    QString waitingLink;
};
