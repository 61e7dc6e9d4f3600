/*
 * Keeps contacts and paid recipients in two tables, CONTACTS and PAID, and answers from them how
 * familiar an address is. Reads run on the shared WalletData connection and turn a failed query
 * into an empty result. Writes go through WalletData::writeInTransaction with a lambda whose false
 * return reports failure. The look-alike check builds on the others: it first asks whether the
 * address is already known, and only for a stranger searches both tables for one with the same
 * ends.
 */
#include "store/addressbook.h"

#include "store/walletdata.h"

#include <QCollator>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace AddressBook {

namespace {

// How many characters at each end a user is taken to compare.
constexpr int comparedEnd = 4;

// For reads only: the write helpers take the connection handed to their transaction instead.
// Callers bind their values in the order of the placeholders, then run exec().
QSqlQuery prepared(const QString &statement)
{
    QSqlQuery query(WalletData::database());
    query.prepare(statement);
    return query;
}

// Reads columns by position, so each SELECT passed here must list ADDRESS, FIRST_PAID, LAST_PAID,
// TIMES in that order, and the query must already stand on a row.
Recipient recipientOf(const QSqlQuery &query)
{
    Recipient r;
    r.address = query.value(0).toString();
    r.firstPaid = query.value(1).toLongLong();
    r.lastPaid = query.value(2).toLongLong();
    r.times = query.value(3).toLongLong();
    return r;
}

bool insertContact(QSqlDatabase &db, const QString &name, const QString &address)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO CONTACTS (NAME, ADDRESS) VALUES (?, ?)"));
    query.addBindValue(name);
    query.addBindValue(address);
    return query.exec();
}

// A statement that must change exactly one row.
bool changeOne(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // A statement can succeed and still match nothing, such as a rename with an id that is gone;
    // the row count turns that into a failure.
    return query.exec() && query.numRowsAffected() == 1;
}

} // namespace

QList<Contact> contacts()
{
    QList<Contact> list;
    QSqlQuery query = prepared(QStringLiteral("SELECT ID, NAME, ADDRESS FROM CONTACTS"));
    if (!query.exec())
        return list;
    while (query.next())
        list.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()});
    // SQLite folds the case of ASCII letters only; a Cyrillic name would sort by its code points.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare equal, so the address decides between them: "Anna"
    // and "anna" keep the same order on every load, whatever order the rows come in.
    std::stable_sort(list.begin(), list.end(), [&collator](const Contact &a, const Contact &b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.address < b.address;
    });
    return list;
}

std::optional<Contact> contactWithAddress(const QString &address)
{
    QSqlQuery query = prepared(QStringLiteral("SELECT ID, NAME, ADDRESS FROM CONTACTS WHERE ADDRESS = ?"));
    query.addBindValue(address);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return Contact{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()};
}

std::optional<Recipient> recipient(const QString &address)
{
    QSqlQuery query = prepared(
        QStringLiteral("SELECT ADDRESS, FIRST_PAID, LAST_PAID, TIMES FROM PAID WHERE ADDRESS = ?"));
    query.addBindValue(address);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return recipientOf(query);
}

QList<Recipient> recentRecipients()
{
    QList<Recipient> list;
    // The address breaks ties between recipients last paid in the same second, so the list and its
    // cut at the limit don't vary between calls.
    QSqlQuery query = prepared(QStringLiteral(
        "SELECT ADDRESS, FIRST_PAID, LAST_PAID, TIMES FROM PAID "
        "WHERE ADDRESS NOT IN (SELECT ADDRESS FROM CONTACTS) ORDER BY LAST_PAID DESC, ADDRESS LIMIT ?"));
    query.addBindValue(maxRecentRecipients);
    if (!query.exec())
        return list;
    while (query.next())
        list.append(recipientOf(query));
    return list;
}

QString keptName(const QString &typed)
{
    return typed.trimmed();
}

bool isValidName(const QString &kept)
{
    // Counted in code points, not UTF-16 units: a character outside the basic plane takes two
    // QChars but counts as one towards maxNameLength. Blanks at the ends are not rejected here, so
    // pass the name through keptName first.
    const QList<uint> characters = kept.toUcs4();
    if (characters.isEmpty() || characters.size() > maxNameLength)
        return false;
    for (const uint c : characters) {
        switch (QChar::category(char32_t(c))) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Surrogate:
            return false;
        default:
            break;
        }
    }
    return true;
}

bool addContact(const QString &name, const QString &address)
{
    return WalletData::writeInTransaction(
        [&](QSqlDatabase &db) { return insertContact(db, name, address); });
}

bool addContacts(const QList<Contact> &list)
{
    return WalletData::writeInTransaction([&](QSqlDatabase &db) {
        for (const Contact &contact : list) {
            // The first insert that fails ends the loop, and its false reaches the caller as the
            // result for the whole list. Only name and address are written; the id in each given
            // Contact is ignored.
            if (!insertContact(db, contact.name, contact.address))
                return false;
        }
        return true;
    });
}

bool renameContact(qint64 id, const QString &name)
{
    return WalletData::writeInTransaction([&](QSqlDatabase &db) {
        return changeOne(db, QStringLiteral("UPDATE CONTACTS SET NAME = ? WHERE ID = ?"), {name, id});
    });
}

bool removeContact(qint64 id)
{
    return WalletData::writeInTransaction([&](QSqlDatabase &db) {
        return changeOne(db, QStringLiteral("DELETE FROM CONTACTS WHERE ID = ?"), {id});
    });
}

bool recordPayment(const QString &address, qint64 when)
{
    return WalletData::writeInTransaction([&](QSqlDatabase &db) {
        // The upsert touches one row whether it inserts or updates, so changeOne fits both.
        // FIRST_PAID is left out of the update and keeps the first time: payments at 100 and then
        // 250 leave FIRST_PAID 100, LAST_PAID 250, TIMES 2.
        return changeOne(db,
                         QStringLiteral("INSERT INTO PAID (ADDRESS, FIRST_PAID, LAST_PAID, TIMES) "
                                        "VALUES (?, ?, ?, 1) ON CONFLICT (ADDRESS) DO UPDATE SET "
                                        "LAST_PAID = excluded.LAST_PAID, TIMES = TIMES + 1"),
                         {address, when, when});
    });
}

Acquaintance acquaintance(const QString &address)
{
    Acquaintance known;
    if (WalletData::state() != WalletData::State::Usable)
        return known;
    // Set before the lookups, so a stranger comes back with known true, no name and zero payments,
    // which differs from a file that can't be read.
    known.known = true;
    if (const std::optional<Contact> contact = contactWithAddress(address))
        known.contactName = contact->name;
    if (const std::optional<Recipient> paid = recipient(address))
        known.timesPaid = paid->times;
    return known;
}

bool looksAlike(const QString &a, const QString &b)
{
    // Below eight characters the two ends would overlap and compare the same characters twice.
    // With ten, "abcd11wxyz" and "abcd22wxyz" look alike.
    if (a == b || a.size() < 2 * comparedEnd || b.size() < 2 * comparedEnd)
        return false;
    return a.left(comparedEnd) == b.left(comparedEnd) && a.right(comparedEnd) == b.right(comparedEnd);
}

std::optional<LookAlike> lookAlikeOf(const QString &recipientAddress)
{
    const Acquaintance known = acquaintance(recipientAddress);
    if (!known.known || !known.contactName.isEmpty() || known.timesPaid > 0)
        return std::nullopt;
    // The ends are compared in SQL, the whole rule again here: the book may hold anything.
    const QString first = recipientAddress.left(comparedEnd);
    const QString last = recipientAddress.right(comparedEnd);
    // CONTACTS is searched first, so a contact wins over a paid address with the same ends. The
    // table name and end length are put into the text from constants here; the address parts are
    // bound as values.
    for (const char *table : {"CONTACTS", "PAID"}) {
        const bool contactsTable = qstrcmp(table, "CONTACTS") == 0;
        QSqlQuery query = prepared(
            QStringLiteral("SELECT ADDRESS%1 FROM %2 WHERE substr(ADDRESS, 1, %3) = ? AND substr(ADDRESS, -%3) = ? "
                           "ORDER BY ADDRESS")
                .arg(contactsTable ? QStringLiteral(", NAME") : QString(), QLatin1String(table))
                .arg(comparedEnd));
        query.addBindValue(first);
        query.addBindValue(last);
        // A failure on one table still leaves the other to be searched.
        if (!query.exec())
            continue;
        while (query.next()) {
            const QString address = query.value(0).toString();
            if (looksAlike(recipientAddress, address))
                return LookAlike{address, contactsTable ? query.value(1).toString() : QString()};
        }
    }
    return std::nullopt;
}

} // namespace AddressBook
