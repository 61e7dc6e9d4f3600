#pragma once

#include <QStyledItemDelegate>

// Draws cells as the standard delegate does and, when a cell's text does not fit its width and is
// shown cut short, gives the whole text as the cell's tooltip, with the cell's own tooltip under it.
// Cells that fit get only their own, so hovering over the table shows only what the table cannot.
// While the view has the keyboard, its current row wears the focus mark across all its cells, in
// place of the pale frame of one cell.
class ElidedTextToolTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    // Whether the cell's text is cut short when drawn with `option`.
    bool isElided(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
