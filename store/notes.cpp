/*
 * Stores one note per transfer and unit, and passes text through the same normalization on the way
 * in and on the way out. A text that normalizes to nothing counts as no note: writing it deletes
 * the row, and reading skips it.
 */
#include "store/notes.h"

#include "store/walletdata.h"

#include <QSqlQuery>
#include <QVariant>

namespace Notes {

QString normalized(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    line = line.trimmed();
    if (line.size() > maxLength) {
        qsizetype end = maxLength;
        // With a high surrogate at index 199, the cut moves to 199 so the pair is dropped whole.
        if (line.at(end - 1).isHighSurrogate())
            --end;
        line.truncate(end);
        // The cut may fall just after a blank, so the end is trimmed again.
        line = line.trimmed();
    }
    return line;
}

Map readAll()
{
    Map notes;
    QSqlQuery query(WalletData::database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT TX_HASH, KIND, NOTE FROM NOTES")))
        return notes;
    while (query.next()) {
        // Another program may have written the file: what it holds is held to the same rule as
        // what is typed.
        const QString note = normalized(query.value(2).toString());
        if (!note.isEmpty())
            notes.insert({query.value(0).toString(), query.value(1).toString()}, note);
    }
    return notes;
}

bool write(const Key &key, const QString &text)
{
    const QString note = normalized(text);
    return WalletData::writeInTransaction([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // Both statements take hash and unit first; only the insert has a third placeholder.
        // Deleting a note that doesn't exist still succeeds.
        if (note.isEmpty()) {
            query.prepare(QStringLiteral("DELETE FROM NOTES WHERE TX_HASH = ? AND KIND = ?"));
        } else {
            query.prepare(QStringLiteral("INSERT OR REPLACE INTO NOTES (TX_HASH, KIND, NOTE) VALUES (?, ?, ?)"));
        }
        query.addBindValue(key.txHash);
        query.addBindValue(key.unit);
        if (!note.isEmpty())
            query.addBindValue(note);
        return query.exec();
    });
}

} // namespace Notes
