#include "app/elidedtooltip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

bool ElidedTextToolTipDelegate::isElided(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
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
    if (event && view && event->type() == QEvent::ToolTip && index.isValid() && isElided(option, index)) {
        // The cell's own tooltip, when it has one, comes under the whole text.
        QString text = index.data(Qt::DisplayRole).toString();
        const QString own = index.data(Qt::ToolTipRole).toString();
        if (!own.isEmpty())
            text += QLatin1Char('\n') + own;
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
        event->accept();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
