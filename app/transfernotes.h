#pragma once

#include "store/notes.h"

#include <QObject>
#include <QString>

// The notes on transfers as the window knows them: read from wallet-data.db once, at the first
// question, and held in memory from then on, so that showing or searching a long history asks the
// file nothing.
class TransferNotes : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The note of the transfer `txHash` in `unit`; empty when it has none.
    QString note(const QString &txHash, const QString &unit) const;
    bool isEmpty() const;

    // Whether notes can be kept at all: false when wallet-data.db is damaged or cannot be made.
    bool canKeep() const;

    // Keeps `text` (as Notes::normalized makes it) as the transfer's note, an empty one removing
    // it; changed() follows when the note is not what it was. False when it could not be written:
    // the note then stays as it was, in the file and here.
    bool setNote(const QString &txHash, const QString &unit, const QString &text);

    // Everything held, for the export.
    const Notes::Map &all() const;

signals:
    void changed(const QString &txHash, const QString &unit);

private:
    void load() const;

    mutable bool m_loaded = false;
    mutable Notes::Map m_notes;
};
