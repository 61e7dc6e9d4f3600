#include "service/snapshotreading.h"

#include "service/decimalamount.h"
#include "service/digits.h"
#include "service/displayformat.h"
#include "service/nfttokenid.h"
#include "service/plaintext.h"
#include "service/request.h"
#include "service/walletrules.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Local time as DisplayFormat writes it: the text QDateTime gives for a local-time value set with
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

QString dateText(qint64 timestamp)
{
    const time_t seconds = time_t(timestamp);
    tm local{};
    const bool converted = qint64(seconds) == timestamp && toLocalTime(seconds, local);
    const qint64 year = qint64(local.tm_year) + 1900;
    // Four digits are written below; the last hours of 9999 in a zone east of UTC are the next
    // year, which QDateTime writes as it does.
    if (!converted || year < 1000 || year > 9999) {
        QDateTime dateTime;
        dateTime.setSecsSinceEpoch(timestamp);
        return DisplayFormat::dateTime(dateTime);
    }
    return DisplayFormat::dateTime(int(year), local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                   local.tm_sec);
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

// The service's texts as the pages show them: one bounded line, or for a description a few bounded
// lines. Made once here, on the worker, so that a field of megabytes costs the repaint nothing.
QString lineOf(const QCborMap &entry, QLatin1String key, int most)
{
    return oneLineText(textOf(entry, key), most);
}

// A text that is used as it is, never shown cut: longer than `most` it is no such text at all.
QString wholeTextOf(const QCborMap &entry, QLatin1String key, qsizetype most)
{
    QString text = textOf(entry, key);
    return text.size() <= most ? text : QString();
}

// QJsonValue::toInt: a JSON number that is exactly an int, else 0.
int intOf(const QCborMap &entry, QLatin1String key)
{
    const QCborValue value = entry.value(key);
    return value.isInteger() || value.isDouble() ? value.toJsonValue().toInt() : 0;
}

// Older replies gave 32-bit timestamps, negative ones included; those keep their dates.
constexpr qint64 earliestTimestamp = std::numeric_limits<qint32>::min();

// "timestamp" as whole seconds: a JSON number that is a whole number, or a text of digits, from
// earliestTimestamp to latestTimestamp. Anything else reads as 0, as a missing one does.
qint64 timestampOf(const QCborMap &entry)
{
    const QCborValue value = entry.value(QLatin1String("timestamp"));
    qint64 seconds = 0;
    if (value.isInteger()) {
        seconds = value.toInteger();
    } else if (value.isDouble()) {
        const double number = value.toDouble();
        // Compared as doubles first: a double beyond 64 bits does not convert.
        if (!(number >= double(earliestTimestamp) && number <= double(latestTimestamp))
            || number != std::floor(number))
            return 0;
        seconds = qint64(number);
    } else if (value.isString()) {
        const std::optional<qint64> written = Digits::upTo(value.toString(), latestTimestamp);
        if (!written)
            return 0;
        seconds = *written;
    } else {
        return 0;
    }
    return seconds >= earliestTimestamp && seconds <= latestTimestamp ? seconds : 0;
}

QCborArray arrayOf(const QCborMap &entry, QLatin1String key)
{
    return entry.value(key).toArray();
}

bool readBalance(const QJsonValue &value, double *balance, QString *text, double most);

TokenRecord tokenRecord(const QCborMap &entry, const QString &type, const QString &ownerAddress)
{
    TokenRecord token;
    token.contract = lineOf(entry, QLatin1String("contract"), maxIdLength);
    token.symbol = lineOf(entry, QLatin1String("symbol"), maxSymbolLength);
    // Read as the coin balance is; a balance that is none of its forms is none held.
    if (!readBalance(entry.value(QLatin1String("balance")).toJsonValue(), &token.balance,
                     &token.balanceText, std::numeric_limits<double>::max())) {
        token.balance = 0;
        token.balanceText = QStringLiteral("0");
    }
    token.type = type;
    token.ownerAddress = ownerAddress;
    token.description = plainText(textOf(entry, QLatin1String("description")), maxDescriptionLength);
    return token;
}

// The fields every transfer has, coin or token.
TxRecord transfer(const QCborMap &entry)
{
    TxRecord tx;
    tx.timestamp = timestampOf(entry);
    tx.dateText = dateText(tx.timestamp);
    tx.hash = lineOf(entry, QLatin1String("hash"), maxIdLength);
    tx.value = wholeTextOf(entry, QLatin1String("value"), maxValueLength);
    return tx;
}

// The objects and arrays of a JSON text, counted without parsing it: brackets outside strings. One pass over the bytes and no allocation; it tells a body whose parse alone would take
// gigabytes before it is parsed.
qsizetype containerCount(const QByteArray &body, qsizetype stopAfter)
{
    qsizetype count = 0;
    bool inString = false;
    const char *p = body.constData();
    const char *const end = p + body.size();
    for (; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\')
                ++p;   // the escaped character, a quotation mark included
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if ((c == '{' || c == '[') && ++count > stopAfter) {
            break;
        }
    }
    return count;
}

// Beside the transfers, the few objects and arrays a reply has: the envelope, the token entries.
constexpr qsizetype maxOtherContainers = 100000;

// A decimal text of an amount: digits, then optionally a point and digits; no sign, no blanks, no
// exponent. Longer than any balance that passes the bound.
bool isDecimalText(const QString &text)
{
    constexpr qsizetype mostCharacters = 64;
    if (text.isEmpty() || text.size() > mostCharacters)
        return false;
    qsizetype i = 0;
    const auto digits = [&text, &i] {
        const qsizetype count = Digits::run(text, i);
        i += count;
        return count > 0;
    };
    if (!digits())
        return false;
    if (i == text.size())
        return true;
    if (text.at(i) != QLatin1Char('.'))
        return false;
    ++i;
    return digits() && i == text.size();
}

// A balance: a JSON number, or a decimal text, finite, from 0 to `most`.
bool readBalance(const QJsonValue &value, double *balance, QString *text, double most)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        const QString digits = value.toString();
        if (!isDecimalText(digits))
            return false;
        number = digits.toDouble();
    } else {
        return false;
    }
    if (!std::isfinite(number) || number < 0 || number > most)
        return false;
    // -0 is 0, and shows without a sign.
    *balance = number + 0.0;
    if (text)
        *text = balanceText(value);
    return true;
}

} // namespace

// The history shows amounts in whole units: the service sends them in the smallest one.
QString amountText(const TxRecord &tx)
{
    const bool nft = WalletRules::tokenKind(tx.type) == WalletRules::TokenKind::Yrc721;
    const int precision = nft ? 0 : std::min(tx.decimals, mostAmountDecimals);

    // Plain digits are put in place as they came: through a double, a value past 2^53 (an 18-decimal
    // token passes it at 0.009 of a token) would lose its last digits.
    if (const std::optional<QString> digits = decimalAmount(tx.value, precision)) {
        const bool zero = std::none_of(digits->cbegin(), digits->cend(),
                                       [](QChar c) { return c >= u'1' && c <= u'9'; });
        const QString unit = unitText(tx);
        QString text;
        text.reserve(1 + digits->size() + 1 + unit.size());
        if (!zero && !digits->startsWith(QLatin1Char('-')))
            text += QLatin1Char('+');
        text += *digits;
        text += QLatin1Char(' ');
        text += unit;
        return text;
    }

    double amount = tx.value.toDouble();
    // QString::toDouble reads "nan" and "inf" as numbers; they are no more an amount than any
    // other text that is not one.
    if (!std::isfinite(amount))
        amount = 0;
    if (!nft)
        amount /= decimalScale(tx.decimals);

    QString text = QString::number(amount, 'f', precision) + QLatin1Char(' ') + unitText(tx);
    if (amount > 0)
        text.prepend(QLatin1Char('+'));
    return text;
}

bool readsAsCoin(const QString &symbol)
{
    // Almost every symbol is plain ASCII, read at every row of a long history.
    if (std::all_of(symbol.cbegin(), symbol.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; }))
        return symbol.compare(QLatin1String("MVK"), Qt::CaseInsensitive) == 0;
    // Full-width and other compatibility forms become the letters they stand for; the Cyrillic and
    // Greek capitals that are drawn as M, V and K are taken for them.
    const QString folded = symbol.normalized(QString::NormalizationForm_KC).toCaseFolded();
    QString plain;
    for (const QChar c : folded) {
        if (c.category() == QChar::Other_Format || c.isSpace())
            continue;
        switch (c.unicode()) {
        case 0x043C:   // м
        case 0x03BC:   // μ
            plain += QLatin1Char('m');
            break;
        case 0x0475:   // ѵ
        case 0x03BD:   // ν
            plain += QLatin1Char('v');
            break;
        case 0x043A:   // к
        case 0x03BA:   // κ
            plain += QLatin1Char('k');
            break;
        default:
            plain += c;
        }
        if (plain.size() > 3)
            return false;
    }
    return plain == QLatin1String("mvk");
}

namespace {

QString unitText(const QString &symbol, const QString &type, const QString &contract, bool translated)
{
    if (type == QLatin1String("MVK") || !readsAsCoin(symbol))
        return symbol;
    constexpr int shownContract = 6;
    const auto words = [translated](const char *text) {
        return translated ? QCoreApplication::translate("Unit", text) : QString::fromUtf8(text);
    };
    if (contract.isEmpty())
        return words(QT_TRANSLATE_NOOP("Unit", "%1 (токен)")).arg(symbol);
    const QString start = contract.size() > shownContract ? contract.left(shownContract) + QChar(0x2026) : contract;
    return words(QT_TRANSLATE_NOOP("Unit", "%1 (токен %2)")).arg(symbol, start);
}

} // namespace

QString unitText(const QString &symbol, const QString &type, const QString &contract)
{
    return unitText(symbol, type, contract, true);
}

QString noteUnit(const TxRecord &tx)
{
    return unitText(tx.symbol, tx.type, tx.contract, false);
}

QString unitText(const TxRecord &tx)
{
    return unitText(tx.symbol, tx.type, tx.contract);
}

QString unitText(const TokenRecord &token)
{
    return unitText(token.symbol, token.type, token.contract);
}

double decimalScale(int n)
{
    // Past 308 zeros the text reads as infinity; saying so directly spares building a text of up to
    // two thousand million characters for a "decimals" that no real token has.
    if (n > std::numeric_limits<double>::max_exponent10)
        return std::numeric_limits<double>::infinity();
    return (QLatin1Char('1') + QString(qMax(n, 0), QLatin1Char('0'))).toDouble();
}

bool readCoinBalance(const QJsonValue &value, double *balance, QString *text)
{
    return readBalance(value, balance, text, maxCoinBalance);
}

QString balanceText(const QJsonValue &value)
{
    if (value.isString()) {
        // Its digits as they came, but for zeros in front of the first: "007.5" is 7.5.
        QString text = value.toString();
        qsizetype zeros = 0;
        while (zeros + 1 < text.size() && text.at(zeros) == QLatin1Char('0') && text.at(zeros + 1).isDigit())
            ++zeros;
        return text.mid(zeros);
    }
    // -0 is 0, and shows without a sign.
    return QString::number(value.toDouble() + 0.0, 'f', QLocale::FloatingPointShortest);
}

QString withDecimals(const QString &decimalText, int places)
{
    places = qMax(places, 0);
    const qsizetype point = decimalText.indexOf(QLatin1Char('.'));
    QString digits = point < 0 ? decimalText : decimalText.left(point);
    const QString fraction = point < 0 ? QString() : decimalText.mid(point + 1);
    digits += fraction.left(places).leftJustified(places, QLatin1Char('0'));
    // Rounded half up on the digits, as QString::number rounds: 0.123456789 gives 0.12345679.
    if (fraction.size() > places && fraction.at(places) >= QLatin1Char('5')) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i >= 0)
            digits[i] = QChar(digits.at(i).unicode() + 1);
        else
            digits.prepend(QLatin1Char('1'));
    }
    const qsizetype whole = digits.size() - places;
    return places == 0 ? digits : digits.left(whole) + QLatin1Char('.') + digits.mid(whole);
}

SnapshotReading readSnapshot(const QByteArray &body, const AccountSnapshot *last, const QString &address)
{
    SnapshotReading reading;
    // Each object or array costs its parse a block of its own: a body of millions of small ones,
    // well under the size cap, would take gigabytes before its transfers could be counted.
    // Room for a transfer that carries an object of its own, too: the count only keeps the parse
    // within hundreds of megabytes, the transfers are counted exactly once it is done.
    const qsizetype mostContainers = 2 * maxTransfers + maxOtherContainers;
    if (containerCount(body, mostContainers) > mostContainers) {
        reading.historyTooLong = true;
        return reading;
    }
    AccountSnapshot &snapshot = reading.snapshot;
    QList<TxRecord> unsorted;
    // The document lives only while the records are read from it: the sort and the rows that
    // follow, for a long history hundreds of megabytes, need it no more.
    {
        const Request::Reply reply = Request::judge(Request::ServicePost, body);
        if (!reply.success)
            return reading;

        const QCborMap root = QCborMap::fromJsonObject(reply.document.object());
        // A proxy's or a server's own page in JSON is an object too; only the account has these.
        const QCborValue balancesValue = root.value(QLatin1String("balances"));
        if (!balancesValue.isMap())
            return reading;
        const QCborMap balances = balancesValue.toMap();
        double coinBalance = 0;
        QString coinBalanceText;
        if (!readCoinBalance(balances.value(QLatin1String("balance")).toJsonValue(), &coinBalance,
                             &coinBalanceText))
            return reading;

        const QCborMap transactions = root.value(QLatin1String("transactions")).toMap();
        const QCborArray txs = arrayOf(transactions, QLatin1String("txs"));
        const QCborArray txsToken = arrayOf(transactions, QLatin1String("txs_token"));
        if (txs.size() + txsToken.size() > maxTransfers) {
            reading.historyTooLong = true;
            return reading;
        }

        snapshot.coinBalance = coinBalance;
        snapshot.coinBalanceText = coinBalanceText;

        const QCborArray yrc20 = arrayOf(balances, QLatin1String("tokens_yrc20"));
        const QCborArray yrc721 = arrayOf(balances, QLatin1String("tokens_yrc721"));
        snapshot.tokenList.reserve(yrc20.size() + yrc721.size());
        const QString yrc20Type = WalletRules::yrc20Type;
        const QString yrc721Type = WalletRules::yrc721Type;
        for (const QCborValue &entry : yrc20)
            snapshot.tokenList.append(tokenRecord(entry.toMap(), yrc20Type, address));
        for (const QCborValue &entry : yrc721)
            snapshot.tokenList.append(tokenRecord(entry.toMap(), yrc721Type, address));

        unsorted.reserve(txs.size() + txsToken.size());

        // Once per reply; QDateTime would read it again for every date.
        readTimeZone();
        const QString coin = QStringLiteral("MVK");
        for (const QCborValue &value : txs) {
            TxRecord tx = transfer(value.toMap());
            tx.symbol = coin;
            tx.decimals = WalletRules::coinDecimals;
            tx.type = coin;
            unsorted.append(std::move(tx));
        }

        // The two types the wallet knows are told apart without a copy of the text, and share one.
        const QCborValue yrc20Value(yrc20Type);
        const QCborValue yrc721Value(yrc721Type);
        for (const QCborValue &value : txsToken) {
            const QCborMap entry = value.toMap();
            TxRecord tx = transfer(entry);
            tx.symbol = lineOf(entry, QLatin1String("symbol"), maxSymbolLength);
            tx.contract = lineOf(entry, QLatin1String("contract"), maxIdLength);
            const QCborValue type = entry.value(QLatin1String("type"));
            if (type == yrc20Value) {
                tx.type = yrc20Type;
                // A negative count of places is no count: read as a bad value is, 0, and the amount
                // shown from its digits as they are.
                tx.decimals = std::max(0, intOf(entry, QLatin1String("decimals")));
            } else if (type == yrc721Value) {
                tx.type = yrc721Type;
                tx.decimals = 1;
                NftRecord nft;
                nft.symbol = tx.symbol;
                nft.contract = tx.contract;
                nft.tokenId = nftTokenId(tx.value);
                nft.uri = wholeTextOf(entry, QLatin1String("uri"), maxUriLength);
                nft.name = lineOf(entry, QLatin1String("name"), maxSymbolLength);
                nft.dateText = tx.dateText;
                nft.timestamp = tx.timestamp;
                snapshot.nftList.append(std::move(nft));
            } else {
                // A token's transfer of a kind the wallet does not know; it is never the coin's, whose
                // type marks the coin everywhere.
                tx.type = oneLineText(type.toString(), maxKindLength);
                if (tx.type == coin || readsAsCoin(tx.type))
                    tx.type = QStringLiteral("token");
                // The service names no decimals for other types; a fixed value keeps a record from
                // depending on whichever transfer happened to come before it.
                tx.decimals = 0;
            }
            unsorted.append(std::move(tx));
        }
    }

    // Newest first, and transfers of the same second in the reply's order, so that they do not
    // change places from one refresh to the next. The records are put in order once each, by an
    // index sorted on the timestamps, instead of being swapped about by the sort.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(unsorted.size()));
    for (qsizetype i = 0; i < unsorted.size(); ++i)
        order.emplace_back(unsorted.at(i).timestamp, i);
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    snapshot.txList.reserve(unsorted.size());
    for (const auto &[timestamp, index] : order)
        snapshot.txList.append(std::move(unsorted[index]));

    if (last && snapshot == *last) {
        reading.verdict = SnapshotReading::Unchanged;
        reading.snapshot = AccountSnapshot();
        return reading;
    }
    reading.verdict = SnapshotReading::Changed;
    reading.history.reserve(snapshot.txList.size());
    for (const TxRecord &tx : std::as_const(snapshot.txList))
    {
        // The texts shared with the record (date, id, type, and the unit for most tokens) cost the
        // row nothing; only the amount is its own.
        reading.history.append({tx.dateText, tx.hash, amountText(tx), noteUnit(tx), tx.type});
    }
    return reading;
}
