#pragma once

#include "store/addressbook.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QFileDialog;
class QWidget;

// The contacts as a spreadsheet file, "Имя,Адрес" and one line per contact: UTF-8, lines ended by
// CR LF, cells by the history export's rules (a name that starts like a formula gets a "'"); the file
// is readable by its owner only.
namespace ContactsFile {

QByteArray csv(const QList<AddressBook::Contact> &contacts);
// Whole or not at all: on failure whatever was at `path` stays as it was.
bool write(const QString &path, const QList<AddressBook::Contact> &contacts);

// The largest file read, and the most lines taken from it: an address book, not a database.
constexpr qint64 maxFileBytes = 1024 * 1024;
constexpr int maxRecords = 10000;

// One record of a file, with the line it starts on (the first line is 1).
struct Record
{
    int line = 0;
    QStringList fields;
};

// The records of an RFC 4180 text: fields split by commas, quoted ones taking commas, doubled quotes
// and line breaks; CR LF or LF ends a record; blank lines are skipped. False when the text is not
// UTF-8, a quote is left open, or there are more than maxRecords.
bool readRecords(const QByteArray &text, QList<Record> *records);

// What an import found: new contacts to add, and what was left out.
struct Import
{
    QList<AddressBook::Contact> added;
    int duplicates = 0;    // addresses already in the book, or earlier in the file
    int refused = 0;       // not two cells, a name or address the page would refuse
    int firstRefusedLine = 0;
};

// Sorts the records of a file against the book (`known` addresses) and the wallet's own address;
// a first line that is the header is no contact.
Import sort(const QList<Record> &records, const QStringList &known, const QString &walletAddress);

// The name as the file holds it, back as the user wrote it: the "'" put before a formula goes.
QString nameFromCell(const QString &cell);

// The window-modal dialogs, not yet shown, deleting themselves when they close; not the desktop's
// own, for the same reason as the history's.
QFileDialog *newSaveDialog(QWidget *parent);
QFileDialog *newOpenDialog(QWidget *parent);

} // namespace ContactsFile
