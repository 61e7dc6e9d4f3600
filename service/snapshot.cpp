#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "service/nfttokenid.h"
#include "store/walletdatabase.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMovie>

#include <ctime>

namespace {

// Local time as "dd-MM-yyyy hh:mm:ss": the text QDateTime gives for a local-time value set with
// setSecsSinceEpoch, which Qt takes from the C library's local time. Doing the same here, with tzset() once per
// reply instead of once per date and the digits written directly, keeps a history of thousands of
// transfers from costing several times the parse of its reply.
bool toLocalTime(time_t seconds, tm &local)
{
#if defined(Q_OS_UNIX)
    return localtime_r(&seconds, &local) != nullptr;
#elif defined(Q_OS_WIN)
    return localtime_s(&local, &seconds) == 0;
#else
    Q_UNUSED(seconds);
    Q_UNUSED(local);
    return false;   // every date through QDateTime
#endif
}

// The conversions above read the time zone only when told to.
void readTimeZone()
{
#if defined(Q_OS_UNIX)
    tzset();
#elif defined(Q_OS_WIN)
    _tzset();
#endif
}

QString dateText(qint32 timestamp)
{
    const time_t seconds = timestamp;
    tm local{};
    if (!toLocalTime(seconds, local)) {
        QDateTime dateTime;
        dateTime.setSecsSinceEpoch(timestamp);
        return dateTime.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
    }
    char16_t text[19];
    const auto two = [&text](int at, int value) {
        text[at] = char16_t(u'0' + value / 10);
        text[at + 1] = char16_t(u'0' + value % 10);
    };
    const int year = local.tm_year + 1900;   // 1901 to 2038 for a 32-bit timestamp
    two(0, local.tm_mday);
    text[2] = u'-';
    two(3, local.tm_mon + 1);
    text[5] = u'-';
    two(6, year / 100);
    two(8, year % 100);
    text[10] = u' ';
    two(11, local.tm_hour);
    text[13] = u':';
    two(14, local.tm_min);
    text[16] = u':';
    two(17, local.tm_sec);
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

TokenRecord tokenRecord(const QJsonObject &entry, const QString &type, const QString &ownerAddress,
                        const QString &privateKey)
{
    TokenRecord token;
    token.contract = entry.value(QLatin1String("contract")).toString();
    token.symbol = entry.value(QLatin1String("symbol")).toString();
    token.balance = entry.value(QLatin1String("balance")).toDouble();
    token.type = type;
    token.ownerAddress = ownerAddress;
    token.privateKey = privateKey;
    token.description = entry.value(QLatin1String("description")).toString();
    return token;
}

// The fields every transfer has, coin or token.
TxRecord transfer(const QJsonObject &entry)
{
    TxRecord tx;
    tx.timestamp = entry.value(QLatin1String("timestamp")).toInt();
    tx.dateText = dateText(tx.timestamp);
    tx.hash = entry.value(QLatin1String("hash")).toString();
    tx.value = entry.value(QLatin1String("value")).toString();
    return tx;
}

} // namespace

void MainWindow::requestSnapshot(const QString &address)
{
    if (snapshot.snapshotRequestPending) {
        offlineMark.snapshotOverdue();
        return;
    }
    snapshot.snapshotRequestPending = true;
    snapshotManager = Request::send(Request::ServicePost, QStringLiteral("getaddressformobile"),
                                    {{QStringLiteral("address"), address}}, this, this,
                                    [this, address](const Request::Reply &reply) {
                                        // Whether the service is reached at all, apart from
                                        // whether the reply changes anything.
                                        offlineMark.snapshotReplied(reply.success);
                                        handleSnapshotReply(reply, address);
                                    });
}

// Runs to the end without yielding to the event loop, so no other handler sees the lists half built.
// The request builder closes the reply and releases its manager once this returns.
void MainWindow::handleSnapshotReply(const Request::Reply &reply, const QString &address)
{
    // An unchanged account costs this one comparison: nothing below runs for it. The same bytes
    // parse to the same document, and comparing bytes is far cheaper than comparing two large
    // documents, which costs about as much as the parse itself.
    if (!reply.success || reply.body == lastReplyBody || reply.document == snapshot.lastReply) {
        snapshot.snapshotRequestPending = false;
        return;
    }

    snapshot.txList.clear();
    snapshot.tokenList.clear();
    snapshot.nftList.clear();

    const QJsonObject balances = reply.document.object().value(QLatin1String("balances")).toObject();
    snapshot.coinBalance = balances.value(QLatin1String("balance")).toDouble();
    ui->balanceLabel->setText(QString::number(snapshot.coinBalance, 'f', 8) + QStringLiteral(" MVK"));

    // Once per reply, not per token: every record carries the same key.
    const QString privateKey = storedPrivateKey();

    const QJsonArray yrc20 = balances.value(QLatin1String("tokens_yrc20")).toArray();
    const QJsonArray yrc721 = balances.value(QLatin1String("tokens_yrc721")).toArray();
    snapshot.tokenList.reserve(yrc20.size() + yrc721.size());
    const QString yrc20Type = QStringLiteral("yrc20");
    const QString yrc721Type = QStringLiteral("yrc721");
    for (const QJsonValue &entry : yrc20)
        snapshot.tokenList.append(tokenRecord(entry.toObject(), yrc20Type, address, privateKey));
    for (const QJsonValue &entry : yrc721)
        snapshot.tokenList.append(tokenRecord(entry.toObject(), yrc721Type, address, privateKey));
    ui->tokensLablel->setText(QString::number(snapshot.tokenList.size())
                              + QStringLiteral(" токен(ов)"));

    const QJsonObject transactions
        = reply.document.object().value(QLatin1String("transactions")).toObject();
    const QJsonArray txs = transactions.value(QLatin1String("txs")).toArray();
    const QJsonArray txsToken = transactions.value(QLatin1String("txs_token")).toArray();
    snapshot.txList.reserve(txs.size() + txsToken.size());

    // Once per reply; QDateTime would read it again for every date.
    readTimeZone();
    const QString coin = QStringLiteral("MVK");
    for (const QJsonValue &value : txs) {
        TxRecord tx = transfer(value.toObject());
        tx.symbol = coin;
        tx.decimals = 8;
        tx.type = coin;
        snapshot.txList.append(std::move(tx));
    }

    for (const QJsonValue &value : txsToken) {
        const QJsonObject entry = value.toObject();
        TxRecord tx = transfer(entry);
        tx.symbol = entry.value(QLatin1String("symbol")).toString();
        tx.type = entry.value(QLatin1String("type")).toString();
        if (tx.type == yrc20Type) {
            tx.decimals = entry.value(QLatin1String("decimals")).toInt();
        } else if (tx.type == yrc721Type) {
            tx.decimals = 1;
            NftRecord nft;
            nft.symbol = tx.symbol;
            nft.contract = entry.value(QLatin1String("contract")).toString();
            nft.tokenId = nftTokenId(tx.value);
            nft.uri = entry.value(QLatin1String("uri")).toString();
            nft.name = entry.value(QLatin1String("name")).toString();
            nft.dateText = tx.dateText;
            nft.timestamp = tx.timestamp;
            snapshot.nftList.append(std::move(nft));
        } else {
            // The service names no decimals for other types; a fixed value keeps a record from
            // depending on whichever transfer happened to come before it.
            tx.decimals = 0;
        }
        snapshot.txList.append(std::move(tx));
    }

    rebuildHistory(snapshot.txList);

    snapshot.lastReply = reply.document;
    lastReplyBody = reply.body;
    loadingMovie->stop();
    ui->loadingLabel->hide();
    snapshot.snapshotRequestPending = false;
}
