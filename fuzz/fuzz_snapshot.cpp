// A getaddressformobile reply of any shape, as the request builder hands it over, through the
// reading the snapshot handler runs on its worker (readSnapshot) and the history model built from
// its rows. No window: the reading is all the handler does with a reply's content, and installing
// it is a handful of assignments.

#include "app/historymodel.h"
#include "service/plaintext.h"
#include "service/request.h"
#include "service/snapshotreading.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

namespace {

const QString address = QStringLiteral("ZfuzzWallet00000000000000000000000");

// A broken expectation is a finding like a sanitizer report: abort, so the fuzzer keeps the input.
void expect(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_snapshot: %s\n", what);
    std::abort();
}

void checkModel(const SnapshotReading &reading)
{
    const HistoryModel model(reading.history);
    expect(model.columnCount() == 3, "the history has not three columns");
    expect(model.rowCount() == reading.history.size(), "history rows and model rows differ");
    expect(model.headerData(2, Qt::Horizontal).toString() == QStringLiteral("Сумма"),
           "the amount column has not its header");
    // As a view's delegate reads the cells when it paints: both roles at once through multiData,
    // and itemData as a drag or a copy does.
    for (int row = 0; row < model.rowCount(); ++row) {
        const HistoryRow &expected = reading.history.at(row);
        const QString texts[] = {expected.dateText, expected.hash, expected.amount};
        for (int column = 0; column < 3; ++column) {
            const QModelIndex cell = model.index(row, column);
            QModelRoleData roles[] = {QModelRoleData(Qt::DisplayRole),
                                      QModelRoleData(Qt::TextAlignmentRole)};
            model.multiData(cell, roles);
            expect(roles[1].data().toInt() == Qt::AlignCenter, "a cell is not centred");
            expect(roles[0].data().toString() == texts[column], "a cell is not its row's text");
            expect(model.itemData(cell).value(Qt::DisplayRole) == roles[0].data(),
                   "itemData and multiData show different texts");
            // Any cell gives its row: what the search, the notes and the export read it by.
            expect(cell.data(HistoryRole::TxHash).toString() == expected.hash
                       && cell.data(HistoryRole::Unit).toString() == expected.unit
                       && cell.data(HistoryRole::Kind).toString() == expected.kind,
                   "a cell does not name its row");
            const QString searched = cell.data(HistoryRole::SearchText).toString();
            expect(searched.contains(expected.hash.toCaseFolded()) && searched.contains(expected.amount.toCaseFolded())
                       && searched.contains(expected.unit.toCaseFolded()),
                   "a row's search text misses its id, amount or unit");
        }
    }
}

// "timestamp" as the wallet takes it, read another way: a whole JSON number, or a text of ASCII
// digits (leading zeros and all: "00000000000266476310" is 266476310), from the 32-bit past to the
// end of year 9999; 0 for anything else.
qint64 expectedTimestamp(const QJsonValue &value)
{
    constexpr qint64 latest = 253402300799;
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number == std::floor(number) && number >= -2147483648.0 && number <= double(latest)
                   ? qint64(number)
                   : 0;
    }
    const QString text = value.toString();
    if (text.isEmpty())
        return 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    // Twelve significant digits at most fit below the latest; past them the text is no timestamp
    // whatever toLongLong would make of it.
    qsizetype first = 0;
    while (first + 1 < text.size() && text.at(first) == QLatin1Char('0'))
        ++first;
    const QString significant = text.mid(first);
    if (significant.size() > 12)
        return 0;
    const qint64 number = significant.toLongLong();
    return number <= latest ? number : 0;
}

// The texts of an entry as the records keep them: bounded and cleaned, a value too long for any
// amount read as none.
QString hashOf(const QJsonObject &entry)
{
    return oneLineText(entry.value(QLatin1String("hash")).toString(), maxIdLength);
}

QString valueOf(const QJsonObject &entry)
{
    const QString value = entry.value(QLatin1String("value")).toString();
    return value.size() <= maxValueLength ? value : QString();
}

// A token's transfer of another kind than the two the wallet knows never takes the coin's.
QString kindOf(const QString &type)
{
    if (type == QLatin1String("yrc20") || type == QLatin1String("yrc721"))
        return type;
    const QString kind = oneLineText(type, maxKindLength);
    return kind == QLatin1String("MVK") || readsAsCoin(kind) ? QStringLiteral("token") : kind;
}

// Every transfer as QJsonValue reads it, entry by entry, against the records in any order: the
// reading takes its texts and numbers through other accessors, which must agree.
void checkRecordsAgainstTheDocument(const AccountSnapshot &snapshot, const QJsonDocument &document)
{
    using Fields = std::tuple<qint64, QString, QString, QString, QString, qint32>;
    std::vector<Fields> expected;
    const QJsonObject transactions = document.object().value(QLatin1String("transactions")).toObject();
    for (const QJsonValue &value : transactions.value(QLatin1String("txs")).toArray()) {
        const QJsonObject entry = value.toObject();
        expected.emplace_back(expectedTimestamp(entry.value(QLatin1String("timestamp"))), hashOf(entry),
                              valueOf(entry), QStringLiteral("MVK"), QStringLiteral("MVK"), 8);
    }
    for (const QJsonValue &value : transactions.value(QLatin1String("txs_token")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString type = entry.value(QLatin1String("type")).toString();
        // A negative count of places reads as a bad one does.
        const qint32 decimals = type == QLatin1String("yrc20")
                                    ? std::max(0, entry.value(QLatin1String("decimals")).toInt())
                                    : type == QLatin1String("yrc721") ? 1 : 0;
        expected.emplace_back(expectedTimestamp(entry.value(QLatin1String("timestamp"))), hashOf(entry),
                              valueOf(entry),
                              oneLineText(entry.value(QLatin1String("symbol")).toString(), maxSymbolLength),
                              kindOf(type), decimals);
    }
    std::vector<Fields> records;
    for (const TxRecord &tx : snapshot.txList)
        records.emplace_back(tx.timestamp, tx.hash, tx.value, tx.symbol, tx.type, tx.decimals);
    std::sort(expected.begin(), expected.end());
    std::sort(records.begin(), records.end());
    expect(records == expected, "a record differs from its entry as QJsonValue reads it");
}

void checkChanged(const SnapshotReading &reading, const Request::Reply &reply)
{
    const AccountSnapshot &snapshot = reading.snapshot;
    expect(std::is_sorted(snapshot.txList.cbegin(), snapshot.txList.cend(),
                          [](const TxRecord &a, const TxRecord &b) { return a.timestamp > b.timestamp; }),
           "the transfers are not newest first");
    expect(reading.history.size() == snapshot.txList.size(), "history rows and transfers differ");
    for (qsizetype i = 0; i < reading.history.size(); ++i) {
        const HistoryRow &row = reading.history.at(i);
        const TxRecord &tx = snapshot.txList.at(i);
        expect(row.hash == tx.hash && row.dateText == tx.dateText && row.unit == noteUnit(tx) && row.kind == tx.type,
               "a row is not its transfer");
        expect(!row.amount.isEmpty(), "an amount is empty");
        // Bounded whatever "decimals" claims: at most 255 places, a sign, the digits sent (or those
        // of a double) before the point.
        expect(row.amount.size() <= 255 + qMax<qsizetype>(330, tx.value.size()) + 3 + unitText(tx).size(),
               "an amount text is unbounded");
        expect(tx.hash.size() <= maxIdLength && tx.symbol.size() <= maxSymbolLength
                   && tx.contract.size() <= maxIdLength && tx.value.size() <= maxValueLength,
               "a transfer's text is beyond its bound");
    }
    checkRecordsAgainstTheDocument(snapshot, reply.document);

    // Counted straight from the document: every entry makes its record, whatever its members hold.
    const QJsonObject root = reply.document.object();
    const QJsonObject balances = root.value(QLatin1String("balances")).toObject();
    const QJsonObject transactions = root.value(QLatin1String("transactions")).toObject();
    const QJsonArray txsToken = transactions.value(QLatin1String("txs_token")).toArray();
    expect(snapshot.tokenList.size()
               == balances.value(QLatin1String("tokens_yrc20")).toArray().size()
                      + balances.value(QLatin1String("tokens_yrc721")).toArray().size(),
           "a token entry made no record, or two");
    for (const TokenRecord &token : snapshot.tokenList)
        expect(token.ownerAddress == address,
               "a token record names another owner or carries a key");
    expect(snapshot.txList.size()
               == transactions.value(QLatin1String("txs")).toArray().size() + txsToken.size(),
           "a transfer made no record, or two");
    const auto nfts = std::count_if(txsToken.begin(), txsToken.end(), [](const QJsonValue &entry) {
        return entry.toObject().value(QLatin1String("type")) == QJsonValue(QStringLiteral("yrc721"));
    });
    expect(snapshot.nftList.size() == nfts, "a yrc721 transfer made no NFT record, or another did");
    // A balance given as text is the number the text spells.
    const QJsonValue balance = balances.value(QLatin1String("balance"));
    const double given = balance.isString() ? balance.toString().toDouble() : balance.toDouble();
    expect(snapshot.coinBalance == given, "the balance is not the reply's");
    // And shown as it was written, or in digits that read back as the number sent.
    // A text loses at most zeros in front; a number is written without an exponent.
    expect(snapshot.coinBalanceText.toDouble() == given
               && (balance.isString() ? balance.toString().endsWith(snapshot.coinBalanceText)
                                      : !snapshot.coinBalanceText.contains(QLatin1Char('e'))),
           "the balance's text is not the reply's");
    checkModel(reading);
}

} // namespace

extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    // The request builder's own verdict, against which the reading's is checked.
    const Request::Reply reply = Request::judge(Request::ServicePost, body);

    const SnapshotReading first = readSnapshot(body, nullptr, address);
    // Only an object with "balances" and a coin balance in it is the account.
    const QJsonValue balances = reply.document.object().value(QLatin1String("balances"));
    double balance = 0;
    const bool account = reply.success && balances.isObject()
                         && readCoinBalance(balances.toObject().value(QLatin1String("balance")), &balance);
    if (!account) {
        expect(first.verdict == SnapshotReading::Failed, "a failed reply was taken");
        expect(first.snapshot.txList.isEmpty() && first.history.isEmpty(),
               "a failed reply made records");
        return 0;
    }
    expect(first.verdict == SnapshotReading::Changed, "a readable reply was not taken");
    checkChanged(first, reply);

    // Read again against what it gave, as the next refresh does: an unchanged account.
    const SnapshotReading again = readSnapshot(body, &first.snapshot, address);
    expect(again.verdict == SnapshotReading::Unchanged, "the same reply again is not unchanged");
    expect(again.snapshot.txList.isEmpty() && again.history.isEmpty(),
           "an unchanged reply made records");
    return 0;
}
