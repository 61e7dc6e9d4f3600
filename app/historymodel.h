#pragma once

#include "service/snapshotreading.h"

#include <QList>

#include <Qt>

class QModelIndex;
class QStandardItemModel;

// What a history row gives beside its cells' texts, on an index of any of its columns. Views and
// proxies read a row through these and the cells' display texts only, whatever model holds it.
namespace HistoryRole {
enum : int {
    TxHash = Qt::UserRole + 1,   // the transaction id, as column 1 shows it
    Unit,                        // the unit as the amount names it (unitText)
    Kind,                        // the transfer's type: "MVK", "yrc20", "yrc721" or another
    // The amount as column 2 writes it while the figures are shown, also while the amount mask
    // hides them: for what the user does with a row (its details, a copy).
    Amount,
    // The transaction id, the amount text and the unit, case-folded (QString::toCaseFolded) and
    // joined by line feeds: what a search looks in, made once with the rows, not at each keystroke.
    SearchText,
};
}

// The column of the amounts, which show «•••» while the amount mask hides them.
constexpr int HistoryAmountColumn = 2;

// The model txTableView shows for these rows: three centred columns under "Дата", "Транзакция" and
// "Сумма". It has no parent and belongs to the calling thread, so a worker may build it and move it
// to the GUI thread.
QStandardItemModel *newHistoryModel(const QList<HistoryRow> &rows);

// The row of `cell` as the history shows it, read through its cells' display texts and the
// HistoryRole roles; empty for an invalid index.
HistoryRow historyRow(const QModelIndex &cell);
