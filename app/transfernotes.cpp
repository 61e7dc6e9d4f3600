/*
 * Answers note lookups from a map that is filled from the store on first use. A change goes to the
 * store, then to the map, then out as a signal.
 */
#include "app/transfernotes.h"

#include "store/walletdata.h"

void TransferNotes::load() const
{
    if (m_loaded)
        return;
    // Set whatever the read returns, so an empty result is not read again.
    m_loaded = true;
    m_notes = Notes::readAll();
}

QString TransferNotes::note(const QString &txHash, const QString &unit) const
{
    load();
    if (m_notes.isEmpty())
        return QString();
    return m_notes.value({txHash, unit});
}

bool TransferNotes::isEmpty() const
{
    load();
    return m_notes.isEmpty();
}

bool TransferNotes::canKeep() const
{
    return WalletData::state() == WalletData::State::Usable;
}

const Notes::Map &TransferNotes::all() const
{
    load();
    return m_notes;
}

bool TransferNotes::setNote(const QString &txHash, const QString &unit, const QString &text)
{
    load();
    const Notes::Key key{txHash, unit};
    const QString note = Notes::normalized(text);
    // An absent key reads as empty, so clearing a missing note succeeds without a write.
    if (m_notes.value(key) == note)
        return true;
    if (!Notes::write(key, note))
        return false;
    if (note.isEmpty())
        m_notes.remove(key);
    else
        m_notes.insert(key, note);
    // Sent after the map is updated, so a slot calling note() gets the new text.
    emit changed(txHash, unit);
    return true;
}
