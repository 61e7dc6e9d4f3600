/*
 * Builds a synthetic account reply as JSON, with token balances and a transfer history of a chosen
 * length, for timing runs that need a large body. One generator with a fixed seed feeds the random
 * fields, so a build repeats the same reply for the same arguments. Each draw advances that
 * generator, so adding or reordering draws changes the values after it.
 */
#include "benchreply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <random>

namespace BenchReply {

namespace {

// Takes the generator by reference so that its 64 draws move the caller's sequence on; with a
// copy, later draws would repeat the digits' values.
QString hex64(std::mt19937 &random)
{
    static const char digits[] = "0123456789abcdef";
    QString text(64, QLatin1Char('0'));
    for (QChar &c : text)
        c = QLatin1Char(digits[random() % 16]);
    return text;
}

// Two years' activity, in no particular time order, so the sort has work to do.
} // namespace

QByteArray generated(int transferCount, double balance)
{
    std::mt19937 random(20240601);
    const qint32 start = 1672531200;   // 2023-01-01
    // The latest timestamp is 1672531200 + 63072000 - 1 = 1735603199, which still fits a signed
    // 32-bit integer.
    const qint32 span = 2 * 365 * 24 * 3600;

    // Transfers below pick a token by the same index, so TK3 in the history has its balance entry,
    // 1003.5, here.
    QJsonArray yrc20;
    for (int i = 0; i < yrc20Count; ++i)
        yrc20.append(QJsonObject{{"contract", QStringLiteral("Zcontract20_%1").arg(i)},
                                 {"symbol", QStringLiteral("TK%1").arg(i)},
                                 {"balance", 1000.5 + i},
                                 {"description", QStringLiteral("Token number %1").arg(i)}});
    QJsonArray yrc721;
    for (int i = 0; i < yrc721Count; ++i)
        yrc721.append(QJsonObject{{"contract", QStringLiteral("Zcontract721_%1").arg(i)},
                                  {"symbol", QStringLiteral("ART%1").arg(i)},
                                  {"balance", 3 + i},
                                  {"description", QStringLiteral("Collection number %1").arg(i)}});

    QJsonArray txs;
    QJsonArray txsToken;
    for (int i = 0; i < transferCount; ++i) {
        const qint32 timestamp = start + qint32(random() % span);
        const qint64 amount = qint64(random() % 100000000000LL) * ((random() % 3) ? 1 : -1);
        // Half the transfers go to txs and a quarter to each token kind: ten give 6, 2 and 2.
        switch (i % 4) {
        case 0:
        case 1:
            txs.append(QJsonObject{{"timestamp", timestamp},
                                   {"hash", hex64(random)},
                                   {"value", QString::number(amount)}});
            break;
        case 2: {
            const int token = int(random() % yrc20Count);
            txsToken.append(QJsonObject{{"timestamp", timestamp},
                                        {"hash", hex64(random)},
                                        {"value", QString::number(amount)},
                                        {"symbol", QStringLiteral("TK%1").arg(token)},
                                        {"type", "yrc20"},
                                        {"decimals", token % 2 ? 6 : 2}});
            break;
        }
        default: {
            const int collection = int(random() % yrc721Count);
            const int id = int(random() % 100000);
            // The contract and symbol share one index, so they match a single entry of the yrc721
            // balances.
            txsToken.append(QJsonObject{
                {"timestamp", timestamp},
                {"hash", hex64(random)},
                {"value", QString::number(random() % 5 ? id : -id)},
                {"symbol", QStringLiteral("ART%1").arg(collection)},
                {"type", "yrc721"},
                {"contract", QStringLiteral("Zcontract721_%1").arg(collection)},
                {"uri", QStringLiteral("{'ipfs_url': 'Qm%1'}").arg(hex64(random).left(44))},
                {"name", QStringLiteral("Piece %1").arg(id)}});
            break;
        }
        }
    }

    const QJsonObject reply{
        {"status", "ok"},
        {"balances", QJsonObject{{"balance", balance}, {"tokens_yrc20", yrc20}, {"tokens_yrc721", yrc721}}},
        {"transactions", QJsonObject{{"txs", txs}, {"txs_token", txsToken}}}};
    // Compact output puts no space after a colon, and the soak bench relies on that when it
    // searches the text for "balance":1000001.
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

} // namespace BenchReply
