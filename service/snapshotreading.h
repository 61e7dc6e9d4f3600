#pragma once

#include "service/accountsnapshot.h"

#include <QByteArray>
#include <QJsonDocument>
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
};

struct SnapshotReading
{
    enum Verdict {
        Failed,      // unreadable, or "status" is "error": nothing changes
        Unchanged,   // the same document as the last accepted reply: nothing changes
        Changed,     // a new snapshot
    };
    Verdict verdict = Failed;

    // When Changed: the three lists, txList newest first, the coin balance, and lastReply set to
    // the reply's document. The request flags keep their defaults. Each TokenRecord names the
    // address asked for and has no private key: the key comes from the wallet database, which is
    // the window's to read.
    AccountSnapshot snapshot;
    // When Changed: one row per entry of snapshot.txList, in the same order.
    QList<HistoryRow> history;
};

// Reads `body` as the wallet service's reply for `address`; `lastReply` is the last accepted
// document (null before the first).
SnapshotReading readSnapshot(const QByteArray &body, const QJsonDocument &lastReply,
                             const QString &address);

// The amount text of a history row: the value in whole units with the token's decimals, signed,
// then the symbol.
QString amountText(const TxRecord &tx);

// 10 to the power n; 1 for n of 0 or less.
double decimalScale(int n);
