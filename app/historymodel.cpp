#include "app/historymodel.h"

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
            return row.amount;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case HashRole:
        return row.hash;
    case UnitRole:
        return row.unit;
    case KindRole:
        return row.kind;
    case AmountRole:
        // The amount text ends in " " and the unit.
        return row.amount.chopped(qMin(row.amount.size(), row.unit.size() + 1));
    }
    return QVariant();
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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

QHash<int, QByteArray> HistoryModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(HashRole, "hash");
    names.insert(UnitRole, "unit");
    names.insert(KindRole, "kind");
    names.insert(AmountRole, "amount");
    return names;
}

QList<HistoryRow> HistoryModel::takeRows()
{
    beginResetModel();
    QList<HistoryRow> rows = std::exchange(m_rows, {});
    endResetModel();
    return rows;
}
