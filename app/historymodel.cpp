/*
 * Serves a prepared list of transfer rows to table views and reads one back from an index. Cell
 * texts depend on the column, while the HistoryRole values are the same across a row. historyRow
 * goes through the index alone, so it also works on a proxy's index.
 */
#include "app/historymodel.h"

#include "app/amountmask.h"

#include <utility>

HistoryModel::HistoryModel(QList<HistoryRow> rows, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows))
{
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    // Keeps the at() below in range: an invalid, foreign or out-of-range index gets an empty
    // value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const HistoryRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case DateColumn:
            return row.dateText;
        case HashColumn:
            return row.hash;
        case AmountColumn:
            // What every view, tooltip and screen reader reads.
            return AmountMask::shown(row.amount);
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case HistoryRole::TxHash:
        return row.hash;
    case HistoryRole::Unit:
        return row.unit;
    case HistoryRole::Kind:
        return row.kind;
    case HistoryRole::Amount:
        return row.amount;
    case HistoryRole::SearchText:
        // Hash "AB", amount "1.5 MVK" and unit "MVK" give "ab", "1.5 mvk" and "mvk" on separate
        // lines, so "ab1" matches nothing.
        return QString(row.hash + QLatin1Char('\n') + row.amount + QLatin1Char('\n') + row.unit).toCaseFolded();
    }
    return QVariant();
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class numbers the rows from 1 in the vertical header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn:
        return tr("Дата");
    case HashColumn:
        return tr("Транзакция");
    case AmountColumn:
        return tr("Сумма");
    }
    return QVariant();
}

QList<HistoryRow> HistoryModel::takeRows()
{
    // The rows must go between begin and end, so that views drop their indexes and never ask for a
    // row already taken.
    beginResetModel();
    QList<HistoryRow> rows = std::exchange(m_rows, {});
    endResetModel();
    return rows;
}

HistoryRow historyRow(const QModelIndex &cell)
{
    HistoryRow row;
    if (!cell.isValid())
        return row;
    // The literal columns 0 and 1 must stay in step with DateColumn and HashColumn.
    const QModelIndex transaction = cell.siblingAtColumn(1);
    row.dateText = cell.siblingAtColumn(0).data().toString();
    row.hash = transaction.data().toString();
    // Column 2's display text would give the mask while amounts are hidden.
    row.amount = transaction.data(HistoryRole::Amount).toString();
    row.unit = transaction.data(HistoryRole::Unit).toString();
    row.kind = transaction.data(HistoryRole::Kind).toString();
    return row;
}
