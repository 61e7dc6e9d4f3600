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

QString radioButtonStyle()
{
    return QStringLiteral("QRadioButton { border: %1px solid transparent; padding: 2px; }\n"
                          "QRadioButton:focus { border-color: %2; }")
        .arg(width)
        .arg(colour.name());
}

} // namespace FocusMark
