#pragma once

#include "store/notes.h"

#include <QIcon>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

class TransferNotes;

// The history as the main page shows it: the rows that match the search and the kind chosen, each
// with its note. It reads the history model only through its cells' display texts and the
// HistoryRole roles, and the notes only from memory, so a keystroke over a long history is one pass
// over texts made beforehand.
class HistoryFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum Kind {
        AllKinds,
        Coin,     // MVK
        Tokens,   // every token that is no NFT
        Nfts,     // yrc721
    };
    Q_ENUM(Kind)

    explicit HistoryFilter(const TransferNotes *notes, QObject *parent = nullptr);

    // Rows whose transaction id, amount text, unit or note holds `text`, in any case; all rows for
    // a text of blanks only.
    void setSearch(const QString &text);
    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    // Whether some row may be left out: a search or a kind other than all.
    bool isFiltering() const;

    // A row with a note has a mark in its transaction id's cell, the note as that cell's tooltip,
    // and the note in what a screen reader says of it.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The note of a row of this model, as the row is shown.
    QString note(const QModelIndex &index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // A note was written or removed: its row's texts change, and whether it matches may too.
    void noteChanged();
    bool kindAccepts(const QString &kind) const;
    // Whether the search is in the row's id, amount or unit, `transaction` being its id's cell.
    bool searchMatches(const QModelIndex &transaction) const;
    // The notes are few beside the rows: the ones that hold the search are found once, and a row
    // is looked up among them only when there are any.
    void findMatchingNotes();

    const TransferNotes *m_notes;
    QString m_search;   // trimmed and case-folded
    bool m_searchIsAscii = true;
    Kind m_kind = AllKinds;
    QSet<Notes::Key> m_matchingNotes;
    QIcon m_noteMark;
};
