/*
 * Writes contacts as CSV, reads them back and builds the file dialogs for both. An import takes
 * two steps: readRecords() splits the bytes into records that know their line, then sort() divides
 * those into new, duplicate and refused without touching the address book. nameCell() and
 * nameFromCell() are a pair: a change to how one marks formulas needs the same change in the
 * other.
 */
#include "app/contactsfile.h"

#include "app/historyexport.h"
#include "service/payment.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringDecoder>

namespace ContactsFile {

namespace {

QString header()
{
    return QCoreApplication::translate("ContactsFile", "Имя,Адрес");
}

// "''=1+1" becomes "=1+1"; a name of nothing but quotes becomes empty.
QString withoutLeadingQuotes(const QString &name)
{
    qsizetype i = 0;
    while (i < name.size() && name.at(i) == QLatin1Char('\''))
        ++i;
    return name.mid(i);
}

// A name behind which a spreadsheet would see a formula, once the "'"s before it are read as the
// marks the export puts there.
bool hidesFormula(const QString &name)
{
    const QString rest = withoutLeadingQuotes(name);
    return HistoryExport::neutralisedCell(rest) != rest;
}

// "=1+1" is written as "'=1+1", and a name that is already "'=1+1" as "''=1+1". nameFromCell()
// takes one quote off either, so the two stay distinct.
QString nameCell(const QString &name)
{
    // A name that itself starts with "'" before a formula gets one more, so reading it back takes
    // off only the mark.
    if (name.startsWith(QLatin1Char('\'')) && hidesFormula(name))
        return QLatin1Char('\'') + name;
    return HistoryExport::neutralisedCell(name);
}

// The header is written in the interface's language, so the Russian line is accepted as well: a
// file saved under a Russian interface is still recognised under another.
bool isHeader(const QStringList &fields)
{
    const QString line = fields.join(QLatin1Char(','));
    return line.compare(header(), Qt::CaseInsensitive) == 0
           || line == QStringLiteral("Имя,Адрес");
}

} // namespace

QByteArray csv(const QList<AddressBook::Contact> &contacts)
{
    QByteArray text = header().toUtf8() + "\r\n";
    for (const AddressBook::Contact &contact : contacts)
        text += HistoryExport::line({nameCell(contact.name), contact.address});
    return text;
}

bool write(const QString &path, const QList<AddressBook::Contact> &contacts)
{
    // QSaveFile writes to a temporary file and puts it in place of `path` only in commit(), so the
    // early returns leave the old file alone.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Who the user pays is theirs alone, as in the history's file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = csv(contacts);
    // A short write, as on a full disk, counts as a failure.
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Walks the text once with two flags: `quoted` while inside quotes, `fieldStarted` once the field
// has a character or an opening quote. The line `"a ""b""",x` gives the fields `a "b"` and `x`.
// After a false result `records` may hold what was read so far, so check the result first.
bool readRecords(const QByteArray &bytes, QList<Record> *records)
{
    records->clear();
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    // A byte-order mark, as spreadsheets write one, is no part of the first name.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);

    int line = 1;
    Record record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const auto endField = [&] {
        record.fields.append(field);
        field.clear();
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        endField();
        // A blank line ends as one empty field and is dropped, though its line is counted. A line
        // with just a comma has two empty fields and is kept, for sort() to refuse.
        const bool blank = record.fields.size() == 1 && record.fields.front().isEmpty();
        if (!blank)
            records->append(record);
        record = Record();
        // Checked after the append: 10000 records pass, the next one stops the reading.
        return records->size() <= maxRecords;
    };
    record.line = line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Breaks inside quotes count too, so the records after this one keep their true
                // line numbers.
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        // Only a quote at the start of a field opens quoting; in `ab"c` it is an ordinary
        // character.
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF is taken as one break; otherwise each line would count twice.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!endRecord())
                return false;
            record.line = ++line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        return false;
    // The last line may lack a line break. After a closing break all three conditions are false
    // and no extra record is made, while a final `a,` still gets its empty second field.
    if (fieldStarted || !field.isEmpty() || !record.fields.isEmpty())
        return endRecord();
    return true;
}

QString nameFromCell(const QString &cell)
{
    // "'=1+1" loses its quote, but a quote with no formula behind it belongs to the name and
    // stays.
    if (cell.startsWith(QLatin1Char('\'')) && hidesFormula(cell))
        return cell.mid(1);
    return cell;
}

// Past the header, each record lands in exactly one of added, duplicates or refused. Validity is
// tested first, so a bad name with a known address counts as refused, not as a duplicate.
Import sort(const QList<Record> &records, const QStringList &known, const QString &walletAddress)
{
    Import result;
    QSet<QString> seen(known.cbegin(), known.cend());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Record &record = records.at(i);
        // Blank lines are already gone, so the header is found even when some precede it.
        if (i == 0 && isHeader(record.fields))
            continue;
        const QString name = record.fields.size() == 2 ? AddressBook::keptName(nameFromCell(record.fields.at(0)))
                                                       : QString();
        // value() gives an empty string where there is no second cell; at() would go out of
        // bounds.
        const QString address = record.fields.value(1);
        if (record.fields.size() != 2 || !AddressBook::isValidName(name) || !Payment::isAddress(address)
            || address == walletAddress) {
            // Only the first refusal sees 0 here, so later ones do not overwrite its line.
            if (result.refused++ == 0)
                result.firstRefusedLine = record.line;
            continue;
        }
        if (seen.contains(address)) {
            ++result.duplicates;
            continue;
        }
        // When an address repeats within the file, the first name given for it wins.
        seen.insert(address);
        result.added.append({0, name, address});
    }
    return result;
}

namespace {

QFileDialog *newDialog(QWidget *parent, const QString &title, const QString &name)
{
    auto *dialog = new QFileDialog(parent, title);
    dialog->setObjectName(name);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QCoreApplication::translate("ContactsFile", "Файлы CSV (*.csv)"));
    // An empty path results if the system names no documents folder.
    dialog->setDirectory(QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0));
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

} // namespace

QFileDialog *newSaveDialog(QWidget *parent)
{
    QFileDialog *dialog = newDialog(parent, QCoreApplication::translate("ContactsFile", "Сохранить контакты"),
                                    QStringLiteral("exportContactsDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets one: "friends" is saved as "friends.csv".
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(QStringLiteral("morvek-contacts.csv"));
    return dialog;
}

QFileDialog *newOpenDialog(QWidget *parent)
{
    QFileDialog *dialog = newDialog(parent, QCoreApplication::translate("ContactsFile", "Открыть контакты"),
                                    QStringLiteral("importContactsDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return dialog;
}

} // namespace ContactsFile
