#pragma once

#include "service/snapshotreading.h"

#include <QAbstractTableModel>
#include <QList>

#include <Qt>

class QModelIndex;

// What a history row gives beside its cells' texts, on an index of any of its columns. Views and
// proxies read a row through these and the cells' display texts only, whatever model holds it.
namespace HistoryRole {
enum : int {
    TxHash = Qt::UserRole + 1,   // the transaction id, as column 1 shows it
    Unit,                        // the unit the transfer's note is kept under (noteUnit)
    Kind,                        // the transfer's type: "MVK", "yrc20", "yrc721" or another
    // The amount as column 2 writes it while the figures are shown, also while the amount mask
    // hides them: for what the user does with a row (its details, a copy).
    Amount,
    // The transaction id, the amount text and the unit, case-folded (QString::toCaseFolded) and
    // joined by line feeds. Made when asked: a row keeps no folded copy of its texts, which would
    // cost a long history a fifth of its memory (the amount ends with the unit as shown, so a
    // search that does not span a line feed needs only TxHash and Amount).
    SearchText,
};
}

// The column of the amounts, which show «•••» while the amount mask hides them.
constexpr int HistoryAmountColumn = 2;

// The history as txTableView shows it: three centred columns under "Дата", "Транзакция" and "Сумма",
// one row per transfer, newest first. A view of the prepared rows: every text is made with the rows,
// so a paint costs a lookup, and the model costs its rows, nothing per cell.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        DateColumn,
        HashColumn,
        AmountColumn = HistoryAmountColumn,
        ColumnCount,
    };

    explicit HistoryModel(QList<HistoryRow> rows = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Gives up the rows, leaving the model empty, so that a caller may free them elsewhere.
    QList<HistoryRow> takeRows();

private:
    QList<HistoryRow> m_rows;
};

// The row of `cell` as the history shows it, read through its cells' display texts and the
// HistoryRole roles; empty for an invalid index.
HistoryRow historyRow(const QModelIndex &cell);
