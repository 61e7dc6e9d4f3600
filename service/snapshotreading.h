#pragma once

#include "service/accountsnapshot.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QString>

// Turning a getaddressformobile reply into the account's picture, apart from showing it: no window,
// no widget, no database, so it can run on any thread and be fed by the fuzzers and benchmarks.

// One row of the history table, as it is shown.
struct HistoryRow
{
    QString dateText;
    QString hash;
    QString amount;
    QString unit;   // as noteUnit gives it: MVK, the token's symbol, or a look-alike with its contract
    QString kind;   // the transfer's type: "MVK", "yrc20", "yrc721", or what else the service named
};

// The most transfers a reply may list, coin and token transfers together. Beyond it the records,
// their texts and the history model would take gigabytes; a reply with more is not shown at all.
constexpr qsizetype maxTransfers = 1000000;

struct SnapshotReading
{
    enum Verdict {
        // Not the account: unreadable, "status" "error", "balances" no object, "balance" no amount
        // (a finite number of at least 0, or the decimal text of one), or a history beyond
        // maxTransfers. Nothing changes.
        Failed,
        Unchanged,   // the same account as the last accepted snapshot: nothing changes
        Changed,     // a new snapshot
    };
    Verdict verdict = Failed;
    // Failed because the reply lists more transfers than the wallet shows (maxTransfers).
    bool historyTooLong = false;

    // When Changed: the three lists, txList newest first, and the coin balance. Each TokenRecord
    // names the address asked for and has no private key: the key comes from the wallet database,
    // which is the window's to read.
    AccountSnapshot snapshot;
    // When Changed: one row per entry of snapshot.txList, in the same order.
    QList<HistoryRow> history;
};

// Reads `body` as the wallet service's reply for `address`; `last` is the last accepted snapshot
// (null before the first). A reply is compared by what it makes of the account, not by its
// document, so that no document need be kept beside the records for the comparison.
SnapshotReading readSnapshot(const QByteArray &body, const AccountSnapshot *last, const QString &address);

// The amount text of a transfer: the value in whole units with the token's decimals, signed, then
// the symbol. A value of plain digits is written from its digits, so every one the service sent is
// shown, however many there are.
QString amountText(const TxRecord &tx);

// The unit an amount is counted in, as every page shows it: «MVK» for the coin, a token's symbol
// for a token, and for a token whose symbol reads as the coin's (format characters gone, case
// folded, look-alike letters taken for what they look like) the symbol with the contract's start
// beside it, «MVK (токен c0ffee…)», so that no token passes for the coin.
QString unitText(const QString &symbol, const QString &type, const QString &contract);
QString unitText(const TxRecord &tx);
QString unitText(const TokenRecord &token);
// The unit as unitText gives it in the wallet's own words, whatever the language of the start: what
// a transfer's note is kept under, so that a look-alike's note does not go when the language does.
QString noteUnit(const TxRecord &tx);
// Whether a symbol reads as the coin's.
bool readsAsCoin(const QString &symbol);

// The longest "value" kept as the digits of an amount or an id: more than any 256-bit number has.
// A longer one is no amount, and is read as the empty text.
constexpr qsizetype maxValueLength = 100;

// The longest "uri" of an NFT that is read; a longer one names no picture.
constexpr qsizetype maxUriLength = 4096;

// The coin balance of a reply's "balances"/"balance": a JSON number, or a text of decimal digits
// with an optional point, that is finite, at least 0 and at most maxCoinBalance. False for anything
// else, which makes the reply no account. `text`, when given, receives the balance as the service
// wrote it (balanceText).
bool readCoinBalance(const QJsonValue &value, double *balance, QString *text = nullptr);

// An amount the service gave as a JSON number or a decimal text, written for showing: a text as it
// came (without zeros in front of its first digit), a number in the shortest digits that read back as that number, without an exponent, so the
// 101234669.1 sent shows as 101234669.1 and not as the double's 101234669.09999999.
QString balanceText(const QJsonValue &value);

// `decimalText` (digits, optionally a point and digits) with exactly `places` decimals: zeros added,
// or the rest rounded half up, on the digits.
QString withDecimals(const QString &decimalText, int places);
// A balance counts satoshis (10^-8 MVK) that fit in 63 bits: beyond that it is no balance.
constexpr double maxCoinBalance = 92233720368.0;

// The latest timestamp a transfer may carry: 9999-12-31 23:59:59 UTC.
constexpr qint64 latestTimestamp = 253402300799;

// 10 to the power n; 1 for n of 0 or less.
double decimalScale(int n);
