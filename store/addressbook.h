#pragma once

#include <QList>
#include <QString>

#include <optional>

// The user's contacts and the recipients the wallet paid, in wallet-data.db (WalletData). Reading
// fails quietly to an empty answer when the file is not usable; every write is one transaction.
namespace AddressBook {

struct Contact
{
    qint64 id = 0;
    QString name;
    QString address;
};

struct Recipient
{
    QString address;
    qint64 firstPaid = 0;   // seconds since 1970-01-01 UTC
    qint64 lastPaid = 0;
    qint64 times = 0;
};

// The longest name, in characters, after trimming.
constexpr int maxNameLength = 64;
// The most recent recipients listed.
constexpr int maxRecentRecipients = 100;

// All contacts, by name as the user's language sorts them, case aside.
QList<Contact> contacts();
std::optional<Contact> contactWithAddress(const QString &address);
std::optional<Recipient> recipient(const QString &address);
// The recipients who are no contact, newest first, at most maxRecentRecipients.
QList<Recipient> recentRecipients();

// The name as it is kept: trimmed. Valid when it has 1 to maxNameLength characters and is one line
// without control or invisible format characters, which could make it show as another name.
QString keptName(const QString &typed);
bool isValidName(const QString &kept);

// False when the file is not usable or the address is already in the book.
bool addContact(const QString &name, const QString &address);
// All or none, in one transaction.
bool addContacts(const QList<Contact> &contacts);
bool renameContact(qint64 id, const QString &name);
bool removeContact(qint64 id);

// One more payment to `address` at `when`.
bool recordPayment(const QString &address, qint64 when);

// What the wallet knows of an address: a contact's name, or how often it was paid.
struct Acquaintance
{
    bool known = false;   // false when the file is not usable: nothing can be said
    QString contactName;  // empty when it is no contact
    qint64 timesPaid = 0;
};
Acquaintance acquaintance(const QString &address);

// Two different addresses that begin with the same four characters and end with the same four:
// what a user who checks only the ends takes for the same.
bool looksAlike(const QString &a, const QString &b);

// The contact or paid address that `recipient` looks like, when the recipient is itself neither:
// a contact first. `name` is empty for a recipient who is no contact.
struct LookAlike
{
    QString address;
    QString name;
};
std::optional<LookAlike> lookAlikeOf(const QString &recipient);

} // namespace AddressBook
