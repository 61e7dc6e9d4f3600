#include "app/focusmark.h"

#include <QPainter>
#include <QPen>

namespace FocusMark {

void paint(QPainter &painter, const QRect &area)
{
    QPen pen(colour);
    pen.setWidth(width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its line: half a width in keeps all of it inside.
    painter.drawRect(area.adjusted(width / 2, width / 2, -(width + 1) / 2, -(width + 1) / 2));
}

} // namespace FocusMark
