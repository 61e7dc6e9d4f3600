#ifndef MORVEK_DEVNET_DEVNETSERVER_H
#define MORVEK_DEVNET_DEVNETSERVER_H

#include <QHash>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QObject>
#include <QString>

class Ledger;
class QHostAddress;
class QHttpServerRequest;

// The three remote ends a wallet talks to, served over plain HTTP on one port: the wallet service
// under /api/mvk/, the order book at /orderbook and the picture gateway under /ipfs/.
class DevnetServer : public QObject
{
    Q_OBJECT

public:
    // A body larger than this is refused unread; no field of the wallet's comes near it.
    static constexpr qsizetype maxBodySize = 64 * 1024;

    DevnetServer(Ledger *ledger, const QString &apiToken, double rateBid, QObject *parent = nullptr);

    // The port listened on, or 0 when the address cannot be bound.
    quint16 listen(const QHostAddress &address, quint16 port);

private:
    using Fields = QHash<QString, QString>;

    QHttpServerResponse serviceCall(const QString &method, const QHttpServerRequest &request);
    QHttpServerResponse orderBook(const QHttpServerRequest &request);
    QHttpServerResponse gateway(const QString &contentId, const QHttpServerRequest &request);

    QHttpServerResponse getNewAddress();
    QHttpServerResponse mnemonicToPriv(const Fields &fields);
    QHttpServerResponse privToMnemonic(const Fields &fields);
    QHttpServerResponse getAddressForMobile(const Fields &fields);
    QHttpServerResponse sendToAddress(const Fields &fields);
    QHttpServerResponse sendToken(const Fields &fields);

    bool tokenPresented(const QHttpServerRequest &request) const;

    Ledger *ledger;
    QString apiToken;
    double rateBid;
    QHttpServer server;
};

#endif
