#include "service/snapshotreading.h"

#include "service/nfttokenid.h"
#include "service/request.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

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

// The reply is read through QCborMap and QCborArray views of the parsed document. They share its
// storage, as QJsonObject and QJsonArray do, but look a key up without the QJsonValue that
// QJsonObject::value makes and drops each time, and compare a string without copying it out, so
// the token types need no text of their own per transfer. The numbers are taken as QJsonValue
// takes them, so a reply reads the same either way.
QString textOf(const QCborMap &entry, QLatin1String key)
{
    return entry.value(key).toString();
}

double numberOf(const QCborMap &entry, QLatin1String key)
{
    return entry.value(key).toDouble();
}

// QJsonValue::toInt: a JSON number that is exactly an int, else 0.
int intOf(const QCborMap &entry, QLatin1String key)
{
    const QCborValue value = entry.value(key);
    return value.isInteger() || value.isDouble() ? value.toJsonValue().toInt() : 0;
}

QCborArray arrayOf(const QCborMap &entry, QLatin1String key)
{
    return entry.value(key).toArray();
}

TokenRecord tokenRecord(const QCborMap &entry, const QString &type, const QString &ownerAddress)
{
    TokenRecord token;
    token.contract = textOf(entry, QLatin1String("contract"));
    token.symbol = textOf(entry, QLatin1String("symbol"));
    token.balance = numberOf(entry, QLatin1String("balance"));
    token.type = type;
    token.ownerAddress = ownerAddress;
    token.description = textOf(entry, QLatin1String("description"));
    return token;
}

// The fields every transfer has, coin or token.
TxRecord transfer(const QCborMap &entry)
{
    TxRecord tx;
    tx.timestamp = intOf(entry, QLatin1String("timestamp"));
    tx.dateText = dateText(tx.timestamp);
    tx.hash = textOf(entry, QLatin1String("hash"));
    tx.value = textOf(entry, QLatin1String("value"));
    return tx;
}

// The value of a transfer when it is a plain whole number of at most 15 digits other than zero.
// Zero is left to the general way, which decides what "-0" shows.
bool exactWholeNumber(const QString &text, qint64 *number)
{
    const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digits = text.size() - first;
    if (digits < 1 || digits > 15)
        return false;
    qint64 magnitude = 0;
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
    }
    if (magnitude == 0)
        return false;
    *number = first ? -magnitude : magnitude;
    return true;
}

} // namespace

// The history shows amounts in whole units: the service sends them in the smallest one.
QString amountText(const TxRecord &tx)
{
    const bool nft = tx.type == QLatin1String("yrc721");
    // Token standards keep decimals in one byte; a reply claiming millions of them would otherwise
    // make a text that long, row after row, every five seconds.
    constexpr int mostDecimals = 255;
    const int precision = nft ? 0 : std::min(tx.decimals, mostDecimals);

    // For a whole number below 10^15 and at most 22 places (10^22 is the last power of ten a double
    // holds exactly), value / 10^places is within a fraction of a unit in the last place of the
    // exact quotient, so QString::number(..., 'f', places) prints exactly the value's digits with
    // the point put in. Writing them directly spares a text-to-number-to-text round trip per row,
    // which over a long history costs about as much as parsing the whole reply.
    qint64 whole = 0;
    if (precision >= 0 && precision <= 22 && exactWholeNumber(tx.value, &whole)) {
        // Written into one text of its final length: a long history has one per row.
        char16_t digits[16];
        int count = 0;
        for (qint64 rest = whole < 0 ? -whole : whole; rest > 0; rest /= 10)
            digits[count++] = char16_t(u'0' + rest % 10);   // least significant first
        const int integral = std::max(count - precision, 1);
        const int length = 1 + integral + (precision > 0 ? 1 + precision : 0) + 1 + int(tx.symbol.size());
        QString text(length, Qt::Uninitialized);
        QChar *out = text.data();
        *out++ = whole < 0 ? QLatin1Char('-') : QLatin1Char('+');
        // Place p counts down from the most significant written; places beyond the digits are 0.
        for (int place = integral + precision - 1; place >= 0; --place) {
            *out++ = place < count ? QChar(digits[place]) : QLatin1Char('0');
            if (place == precision && precision > 0)
                *out++ = QLatin1Char('.');
        }
        *out++ = QLatin1Char(' ');
        std::copy(tx.symbol.cbegin(), tx.symbol.cend(), out);
        return text;
    }

    double amount = tx.value.toDouble();
    // QString::toDouble reads "nan" and "inf" as numbers; they are no more an amount than any
    // other text that is not one.
    if (!std::isfinite(amount))
        amount = 0;
    if (!nft)
        amount /= decimalScale(tx.decimals);

    QString text = QString::number(amount, 'f', precision) + QLatin1Char(' ') + tx.symbol;
    if (amount > 0)
        text.prepend(QLatin1Char('+'));
    return text;
}

double decimalScale(int n)
{
    // Past 308 zeros the text reads as infinity; saying so directly spares building a text of up to
    // two thousand million characters for a "decimals" that no real token has.
    if (n > std::numeric_limits<double>::max_exponent10)
        return std::numeric_limits<double>::infinity();
    return (QLatin1Char('1') + QString(qMax(n, 0), QLatin1Char('0'))).toDouble();
}

SnapshotReading readSnapshot(const QByteArray &body, const QJsonDocument &lastReply,
                             const QString &address)
{
    SnapshotReading reading;
    const Request::Reply reply = Request::judge(Request::ServicePost, body);
    if (!reply.success)
        return reading;
    if (reply.document == lastReply) {
        reading.verdict = SnapshotReading::Unchanged;
        return reading;
    }
    reading.verdict = SnapshotReading::Changed;
    AccountSnapshot &snapshot = reading.snapshot;

    const QCborMap root = QCborMap::fromJsonObject(reply.document.object());
    const QCborMap balances = root.value(QLatin1String("balances")).toMap();
    snapshot.coinBalance = numberOf(balances, QLatin1String("balance"));

    const QCborArray yrc20 = arrayOf(balances, QLatin1String("tokens_yrc20"));
    const QCborArray yrc721 = arrayOf(balances, QLatin1String("tokens_yrc721"));
    snapshot.tokenList.reserve(yrc20.size() + yrc721.size());
    const QString yrc20Type = QStringLiteral("yrc20");
    const QString yrc721Type = QStringLiteral("yrc721");
    for (const QCborValue &entry : yrc20)
        snapshot.tokenList.append(tokenRecord(entry.toMap(), yrc20Type, address));
    for (const QCborValue &entry : yrc721)
        snapshot.tokenList.append(tokenRecord(entry.toMap(), yrc721Type, address));

    const QCborMap transactions = root.value(QLatin1String("transactions")).toMap();
    const QCborArray txs = arrayOf(transactions, QLatin1String("txs"));
    const QCborArray txsToken = arrayOf(transactions, QLatin1String("txs_token"));
    QList<TxRecord> unsorted;
    unsorted.reserve(txs.size() + txsToken.size());

    // Once per reply; QDateTime would read it again for every date.
    readTimeZone();
    const QString coin = QStringLiteral("MVK");
    for (const QCborValue &value : txs) {
        TxRecord tx = transfer(value.toMap());
        tx.symbol = coin;
        tx.decimals = 8;
        tx.type = coin;
        unsorted.append(std::move(tx));
    }

    // The two types the wallet knows are told apart without a copy of the text, and share one.
    const QCborValue yrc20Value(yrc20Type);
    const QCborValue yrc721Value(yrc721Type);
    for (const QCborValue &value : txsToken) {
        const QCborMap entry = value.toMap();
        TxRecord tx = transfer(entry);
        tx.symbol = textOf(entry, QLatin1String("symbol"));
        const QCborValue type = entry.value(QLatin1String("type"));
        if (type == yrc20Value) {
            tx.type = yrc20Type;
            tx.decimals = intOf(entry, QLatin1String("decimals"));
        } else if (type == yrc721Value) {
            tx.type = yrc721Type;
            tx.decimals = 1;
            NftRecord nft;
            nft.symbol = tx.symbol;
            nft.contract = textOf(entry, QLatin1String("contract"));
            nft.tokenId = nftTokenId(tx.value);
            nft.uri = textOf(entry, QLatin1String("uri"));
            nft.name = textOf(entry, QLatin1String("name"));
            nft.dateText = tx.dateText;
            nft.timestamp = tx.timestamp;
            snapshot.nftList.append(std::move(nft));
        } else {
            tx.type = type.toString();
            // The service names no decimals for other types; a fixed value keeps a record from
            // depending on whichever transfer happened to come before it.
            tx.decimals = 0;
        }
        unsorted.append(std::move(tx));
    }

    // Newest first, and transfers of the same second in the reply's order, so that they do not
    // change places from one refresh to the next. The records are put in order once each, by an
    // index sorted on the timestamps, instead of being swapped about by the sort.
    std::vector<std::pair<qint32, qsizetype>> order;
    order.reserve(size_t(unsorted.size()));
    for (qsizetype i = 0; i < unsorted.size(); ++i)
        order.emplace_back(unsorted.at(i).timestamp, i);
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    snapshot.txList.reserve(unsorted.size());
    for (const auto &[timestamp, index] : order)
        snapshot.txList.append(std::move(unsorted[index]));

    reading.history.reserve(snapshot.txList.size());
    for (const TxRecord &tx : std::as_const(snapshot.txList))
        reading.history.append({tx.dateText, tx.hash, amountText(tx)});

    snapshot.lastReply = reply.document;
    return reading;
}
