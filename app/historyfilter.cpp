#include "app/historyfilter.h"

#include "app/focusmark.h"
#include "app/historymodel.h"
#include "app/transfernotes.h"
#include "service/walletrules.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int transactionColumn = 1;

bool isAscii(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// A sheet with two lines of writing, in the wallet's blue: small enough to sit beside a transaction
// id without taking its room.
QIcon noteMark()
{
    QPixmap sheet(16, 16);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(FocusMark::colour, 1.2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
    painter.drawLine(QPointF(5, 6), QPointF(11, 6));
    painter.drawLine(QPointF(5, 9), QPointF(11, 9));
    painter.drawLine(QPointF(5, 12), QPointF(9, 12));
    painter.end();
    return QIcon(sheet);
}

} // namespace

HistoryFilter::HistoryFilter(const TransferNotes *notes, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_notes(notes)
    , m_noteMark(noteMark())
{
    connect(m_notes, &TransferNotes::changed, this, &HistoryFilter::noteChanged);
}

void HistoryFilter::setSearch(const QString &text)
{
    const QString search = text.trimmed().toCaseFolded();
    if (search == m_search)
        return;
    m_search = search;
    m_searchIsAscii = isAscii(m_search);
    findMatchingNotes();
    invalidate();
}

void HistoryFilter::findMatchingNotes()
{
    m_matchingNotes.clear();
    if (m_search.isEmpty())
        return;
    const Notes::Map &notes = m_notes->all();
    for (auto note = notes.cbegin(); note != notes.cend(); ++note) {
        if (note.value().toCaseFolded().contains(m_search))
            m_matchingNotes.insert(note.key());
    }
}

void HistoryFilter::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    invalidate();
}

bool HistoryFilter::isFiltering() const
{
    return !m_search.isEmpty() || m_kind != AllKinds;
}

bool HistoryFilter::kindAccepts(const QString &kind) const
{
    switch (m_kind) {
    case AllKinds:
        return true;
    case Coin:
        return kind == QLatin1String("MVK");
    case Nfts:
        return kind == WalletRules::yrc721Type;
    case Tokens:
        return kind != QLatin1String("MVK") && kind != WalletRules::yrc721Type;
    }
    return true;
}

namespace {

// Whether `text` holds `folded`, a case-folded search, as the folded text would. A text of ASCII
// alone (nearly every id and amount) is compared in place, its folding being its lower case, so
// that nothing is made per row at a keystroke; a search with anything else is not in it.
bool foldedContains(const QString &text, const QString &folded, bool foldedIsAscii)
{
    if (!isAscii(text))
        return text.toCaseFolded().contains(folded);
    if (!foldedIsAscii)
        return false;
    const auto lower = [](QChar c) {
        const char16_t code = c.unicode();
        return code >= u'A' && code <= u'Z' ? char16_t(code + 32) : code;
    };
    const qsizetype length = folded.size();
    const QChar *needle = folded.constData();
    const QChar *start = text.constData();
    for (qsizetype at = 0; at + length <= text.size(); ++at) {
        qsizetype matched = 0;
        while (matched < length && lower(start[at + matched]) == needle[matched].unicode())
            ++matched;
        if (matched == length)
            return true;
    }
    return false;
}

} // namespace

// The same as looking in the row's SearchText: the amount ends with the unit as the table writes
// it, so only a search that spans a line feed needs the joined text.
bool HistoryFilter::searchMatches(const QModelIndex &transaction) const
{
    if (m_search.contains(QLatin1Char('\n')))
        return transaction.data(HistoryRole::SearchText).toString().contains(m_search);
    return foldedContains(transaction.data(HistoryRole::TxHash).toString(), m_search, m_searchIsAscii)
        || foldedContains(transaction.data(HistoryRole::Amount).toString(), m_search, m_searchIsAscii);
}

bool HistoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!isFiltering())
        return true;
    const QModelIndex transaction = sourceModel()->index(sourceRow, transactionColumn, sourceParent);
    if (m_kind != AllKinds && !kindAccepts(transaction.data(HistoryRole::Kind).toString()))
        return false;
    if (m_search.isEmpty() || searchMatches(transaction))
        return true;
    return !m_matchingNotes.isEmpty()
        && m_matchingNotes.contains({transaction.data(HistoryRole::TxHash).toString(),
                                     transaction.data(HistoryRole::Unit).toString()});
}

QString HistoryFilter::note(const QModelIndex &index) const
{
    if (!index.isValid() || m_notes->isEmpty())
        return QString();
    return m_notes->note(index.data(HistoryRole::TxHash).toString(), index.data(HistoryRole::Unit).toString());
}

QVariant HistoryFilter::data(const QModelIndex &index, int role) const
{
    if (index.column() != transactionColumn
        || (role != Qt::DecorationRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole))
        return QSortFilterProxyModel::data(index, role);
    const QString text = note(index);
    if (text.isEmpty())
        return QSortFilterProxyModel::data(index, role);
    switch (role) {
    case Qt::DecorationRole:
        return m_noteMark;
    case Qt::ToolTipRole:
        return text;
    default:
        return tr("%1, заметка: %2").arg(QSortFilterProxyModel::data(index, Qt::DisplayRole).toString(), text);
    }
}

void HistoryFilter::noteChanged()
{
    findMatchingNotes();
    if (isFiltering()) {
        invalidate();
        return;
    }
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, transactionColumn), index(rows - 1, transactionColumn),
                         {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleTextRole});
}
