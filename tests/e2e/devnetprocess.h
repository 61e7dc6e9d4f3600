#pragma once

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

// The real morvek-devnet, started for one test process on a free loopback port with a ledger of its
// own in a temporary folder, and the wallet's settings file pointing at it. The tests also talk to
// it directly, as a second party would: to make a second wallet and to read back what the ledger
// holds, which is the truth the window's labels are checked against.
class DevnetProcess
{
public:
    DevnetProcess();
    ~DevnetProcess();

    // Starts the devnet and writes the settings; empty on success, otherwise what went wrong.
    QString start();
    // Stops it with SIGTERM; true when it came down by itself with status 0.
    bool stop();

    QString url() const { return m_url; }

    // A new account with its welcome grant: the address and its private key.
    std::pair<QString, QString> newAddress();
    // The service's own answer about an address (balances and transfers); empty when it gave none.
    QJsonObject account(const QString &address);
    // The address and the phrase of a key, and the key and address of a phrase.
    QJsonObject privToMnemonic(const QString &privateKey);
    QJsonObject mnemonicToPriv(const QString &mnemonic);

    // Read from account(): the MVK balance, and the balance of a token by its symbol (for an NFT
    // collection the number held); -1 when the answer lacks it.
    double coinBalance(const QString &address);
    double tokenBalance(const QString &address, const QString &symbol);
    // Every transfer hash of the address, coins and tokens.
    QStringList transferHashes(const QString &address);

private:
    // One call to the wallet service, answered within the limit or not at all.
    QJsonObject call(const QString &method, const QList<std::pair<QString, QString>> &fields);

    QTemporaryDir m_data;
    QProcess m_process;
    QString m_url;
    QString m_token;
    QNetworkAccessManager m_network;
};
