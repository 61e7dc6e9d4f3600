#include "app/historymodel.h"

#include "app/amountmask.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QStandardItemModel>

namespace {

// A history cell: its text, centred. It keeps the two roles in members instead of QStandardItem's
// list of role values, which costs several allocations a cell to build and as many to free; for a
// long history that is most of a rebuild. Other roles go to QStandardItem as usual.
class HistoryCell : public QStandardItem
{
public:
    explicit HistoryCell(const QString &text, bool amount = false)
        : m_text(text)
        , m_amount(amount)
    {
    }

    QVariant data(int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // What every view, tooltip and screen reader reads.
            return m_amount ? AmountMask::shown(m_text) : m_text;
        case Qt::TextAlignmentRole:
            return m_alignment;
        default:
            return QStandardItem::data(role);
        }
    }

    void multiData(QModelRoleDataSpan roleDataSpan) const override
    {
        for (QModelRoleData &roleData : roleDataSpan)
            roleData.setData(data(roleData.role()));
    }

    void setData(const QVariant &value, int role) override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            m_text = value.toString();
            emitDataChanged();
            return;
        case Qt::TextAlignmentRole:
            m_alignment = value.toInt();
            emitDataChanged();
            return;
        default:
            QStandardItem::setData(value, role);
        }
    }

    QStandardItem *clone() const override { return new HistoryCell(*this); }

private:
    QString m_text;
    bool m_amount = false;
    int m_alignment = Qt::AlignCenter;   // what QStandardItem::setTextAlignment would store
};

// QStandardItemModel::itemData reads an item's stored role list directly rather than through
// data(); this puts the two roles a HistoryCell keeps in members back into it. The rows themselves
// answer the HistoryRole roles: their texts are shared with the cells, so keeping them costs a list
// and the search texts.
class HistoryModel : public QStandardItemModel
{
public:
    explicit HistoryModel(const QList<HistoryRow> &rows)
        : QStandardItemModel(rows.size(), 3)
        , m_rows(rows)
    {
        m_searchTexts.reserve(rows.size());
        const QLatin1Char separator('\n');
        for (const HistoryRow &row : rows)
            m_searchTexts.append((row.hash + separator + row.amount + separator + row.unit).toCaseFolded());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role < HistoryRole::TxHash || role > HistoryRole::SearchText)
            return QStandardItemModel::data(index, role);
        if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
            return QVariant();
        const HistoryRow &row = m_rows.at(index.row());
        switch (role) {
        case HistoryRole::TxHash:
            return row.hash;
        case HistoryRole::Unit:
            return row.unit;
        case HistoryRole::Kind:
            return row.kind;
        case HistoryRole::Amount:
            return row.amount;
        default:
            return m_searchTexts.at(index.row());
        }
    }

    QMap<int, QVariant> itemData(const QModelIndex &index) const override
    {
        QMap<int, QVariant> roles = QStandardItemModel::itemData(index);
        if (dynamic_cast<const HistoryCell *>(itemFromIndex(index))) {
            roles.insert(Qt::DisplayRole, data(index, Qt::DisplayRole));
            roles.insert(Qt::TextAlignmentRole, data(index, Qt::TextAlignmentRole));
        }
        return roles;
    }

private:
    const QList<HistoryRow> m_rows;
    QList<QString> m_searchTexts;
};

} // namespace

QStandardItemModel *newHistoryModel(const QList<HistoryRow> &rows)
{
    auto *model = new HistoryModel(rows);
    // Nothing is connected to a model this new but its own relay of dataChanged to itemChanged, and
    // nothing listens to that either; yet every setItem announces a layout change and a data change
    // through it, which for a long history costs more than making the cells.
    const QSignalBlocker quiet(model);
    for (int row = 0; row < rows.size(); ++row) {
        const HistoryRow &cells = rows.at(row);
        model->setItem(row, 0, new HistoryCell(cells.dateText));
        model->setItem(row, 1, new HistoryCell(cells.hash));
        model->setItem(row, HistoryAmountColumn, new HistoryCell(cells.amount, true));
    }
    model->setHorizontalHeaderItem(0, new QStandardItem(QCoreApplication::translate("HistoryModel", "Дата")));
    model->setHorizontalHeaderItem(1, new QStandardItem(QCoreApplication::translate("HistoryModel", "Транзакция")));
    model->setHorizontalHeaderItem(2, new QStandardItem(QCoreApplication::translate("HistoryModel", "Сумма")));
    return model;
}

HistoryRow historyRow(const QModelIndex &cell)
{
    if (!cell.isValid())
        return HistoryRow();
    const QModelIndex transaction = cell.siblingAtColumn(1);
    return {cell.siblingAtColumn(0).data().toString(), transaction.data().toString(),
            transaction.data(HistoryRole::Amount).toString(), transaction.data(HistoryRole::Unit).toString(),
            transaction.data(HistoryRole::Kind).toString()};
}
