/*
 * Fills solid strips along the chosen edges of a rectangle, in two passes through one helper: the
 * outer colour first, then the halo on a rectangle shrunk by the first pass.
 */
#include "app/focusmark.h"

#include <QPainter>

namespace FocusMark {

namespace {

void band(QPainter &painter, const QRect &area, Qt::Edges edges, const QColor &bandColour)
{
    if (edges & Qt::TopEdge)
        painter.fillRect(QRect(area.left(), area.top(), area.width(), width), bandColour);
    // QRect's bottom() is the last row inside, hence the + 1: with rows 0 to 19 and width 2, the
    // strip starts at 18 and covers 18 and 19.
    if (edges & Qt::BottomEdge)
        painter.fillRect(QRect(area.left(), area.bottom() - width + 1, area.width(), width), bandColour);
    if (edges & Qt::LeftEdge)
        painter.fillRect(QRect(area.left(), area.top(), width, area.height()), bandColour);
    if (edges & Qt::RightEdge)
        painter.fillRect(QRect(area.right() - width + 1, area.top(), width, area.height()), bandColour);
}

} // namespace

void paint(QPainter &painter, const QRect &area, Qt::Edges edges)
{
    band(painter, area, edges, colour);
    // Only marked edges move in, so a cell with just top and bottom keeps its full width and its
    // halo meets the neighbouring cell's without a gap.
    const QRect inner = area.adjusted(edges & Qt::LeftEdge ? width : 0, edges & Qt::TopEdge ? width : 0,
                                      edges & Qt::RightEdge ? -width : 0, edges & Qt::BottomEdge ? -width : 0);
    band(painter, inner, edges, halo);
}

} // namespace FocusMark
