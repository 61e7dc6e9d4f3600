#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// The one mark of the widget that has the keyboard, drawn whether focus came by keyboard or mouse.
namespace FocusMark {

// The wallet's own blue, the colour of its buttons.
inline const QColor colour{0x4f, 0x5f, 0xc2};
constexpr int width = 2;

// A frame just inside `area`.
void paint(QPainter &painter, const QRect &area);

} // namespace FocusMark
