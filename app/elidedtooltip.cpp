#include "app/elidedtooltip.h"

#include "app/focusmark.h"
#include "service/plaintext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

void ElidedTextToolTipDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);

    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!view || !view->hasFocus() || !index.isValid() || view->currentIndex().row() != index.row())
        return;
    Qt::Edges edges = Qt::TopEdge | Qt::BottomEdge;
    if (index.column() == 0)
        edges |= Qt::LeftEdge;
    if (index.column() == index.model()->columnCount(index.parent()) - 1)
        edges |= Qt::RightEdge;
    painter->save();
    FocusMark::paint(*painter, option.rect, edges);
    painter->restore();
}

bool ElidedTextToolTipDelegate::isElided(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    // Fills the copy with the index's text and font, which the measuring below needs.
    initStyleOption(&item, index);
    if (item.text.isEmpty())
        return false;
    const QWidget *widget = item.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The style draws the text inside this rectangle, less a margin on either side, and elides
    // what does not fit.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(margin, 0, -margin, 0);
    return item.fontMetrics.horizontalAdvance(item.text) > textRect.width();
}

bool ElidedTextToolTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                          const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event && view && event->type() == QEvent::ToolTip && index.isValid()) {
        // The cell's own tooltip (a note) is plain text too; when the cell is cut short it comes
        // under the whole text.
        const QString own = index.data(Qt::ToolTipRole).toString();
        const bool elided = isElided(option, index);
        if (own.isEmpty() && !elided)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QString text = elided ? index.data(Qt::DisplayRole).toString() : QString();
        if (!own.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + own;
        // A cell's text is plain, as it is drawn; shown as it came, a tooltip would be read as markup.
        QToolTip::showText(event->globalPos(), toolTipText(text), view->viewport(), option.rect);
        event->accept();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
