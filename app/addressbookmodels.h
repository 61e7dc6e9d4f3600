#pragma once

#include "store/addressbook.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

// The contacts page's two tables as views of the address book's records; each cell's text is made
// in data(), and the records are all a model holds.

// «Имя», «Адрес»; the name is edited in place. A name typed there goes to `rename`, which keeps it
// or refuses it, and the page then shows the book again.
class ContactsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, AddressColumn, ColumnCount };
    using Rename = std::function<bool(const AddressBook::Contact &, const QString &)>;

    explicit ContactsModel(Rename rename, QObject *parent = nullptr);

    void setContacts(const QList<AddressBook::Contact> &contacts);
    // No name is taken any more: its page is going, and an editor still open commits as it goes.
    void stopRenaming() { rename = nullptr; }
    const AddressBook::Contact *contact(int row) const;
    // The row of the contact with that address, or -1.
    int rowOf(const QString &address) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QList<AddressBook::Contact> records;
    Rename rename;
};

// «Адрес», «Раз», «Последний платеж», newest first.
class RecentRecipientsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { AddressColumn, TimesColumn, LastPaidColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRecipients(const QList<AddressBook::Recipient> &recipients);
    const AddressBook::Recipient *recipient(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<AddressBook::Recipient> records;
};
