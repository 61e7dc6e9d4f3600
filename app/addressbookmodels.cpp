/*
 * Feeds two Qt tables, contacts and recent recipients, from lists that are replaced whole inside a
 * model reset. The row accessors contact() and recipient() do the bounds checks, and data() relies
 * on their null for a bad index. An edited contact name goes out through the `rename` callback and
 * leaves the model's own list alone; the new name appears when setContacts() is called again.
 */
#include "app/addressbookmodels.h"

#include <QDateTime>

#include <utility>

ContactsModel::ContactsModel(Rename rename, QObject *parent)
    : QAbstractTableModel(parent)
    , rename(std::move(rename))
{
}

void ContactsModel::setContacts(const QList<AddressBook::Contact> &contacts)
{
    // Views drop their indexes and selection on a reset. Pointers got earlier from contact() point
    // into the old list and must not be used after this.
    beginResetModel();
    records = contacts;
    endResetModel();
}

const AddressBook::Contact *ContactsModel::contact(int row) const
{
    // An invalid index has row -1 and so ends up as null here.
    return row >= 0 && row < records.size() ? &records.at(row) : nullptr;
}

int ContactsModel::rowOf(const QString &address) const
{
    // Compares exactly, case included, and takes the first match.
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).address == address)
            return int(i);
    }
    return -1;
}

int ContactsModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children; a count for a valid parent would make the table look like a tree.
    return parent.isValid() ? 0 : int(records.size());
}

int ContactsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ContactsModel::data(const QModelIndex &index, int role) const
{
    const AddressBook::Contact *c = contact(index.row());
    // The edit role gets the same text as the display, so the editor opens with the current name
    // in it.
    if (!c || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return QVariant();
    return index.column() == NameColumn ? c->name : c->address;
}

QVariant ContactsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == NameColumn ? tr("Имя") : tr("Адрес");
}

Qt::ItemFlags ContactsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Views open an editor only on cells with this flag; setData() checks the column again for
    // callers that skip it.
    if (index.isValid() && index.column() == NameColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ContactsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const AddressBook::Contact *c = contact(index.row());
    // `rename` is empty after stopRenaming(), and calling an empty std::function throws.
    if (!c || !rename || role != Qt::EditRole || index.column() != NameColumn)
        return false;
    // A copy: the page may show the book again, records and all, before this returns.
    const AddressBook::Contact edited = *c;
    return rename(edited, value.toString());
}

void RecentRecipientsModel::setRecipients(const QList<AddressBook::Recipient> &recipients)
{
    beginResetModel();
    records = recipients;
    endResetModel();
}

const AddressBook::Recipient *RecentRecipientsModel::recipient(int row) const
{
    return row >= 0 && row < records.size() ? &records.at(row) : nullptr;
}

int RecentRecipientsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(records.size());
}

int RecentRecipientsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecentRecipientsModel::data(const QModelIndex &index, int role) const
{
    const AddressBook::Recipient *r = recipient(index.row());
    // No edit role here, since nothing in this table is edited.
    if (!r || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    switch (index.column()) {
    case AddressColumn:
        return r->address;
    case TimesColumn:
        return QString::number(r->times);
    case LastPaidColumn:
        // The stored seconds since the epoch are shown in the computer's local time zone.
        return QDateTime::fromSecsSinceEpoch(r->lastPaid).toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
    default:
        return QVariant();
    }
}

QVariant RecentRecipientsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case AddressColumn:
        return tr("Адрес");
    case TimesColumn:
        return tr("Раз");
    case LastPaidColumn:
        return tr("Последний платеж");
    default:
        return QVariant();
    }
}
