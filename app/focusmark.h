#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// The one mark of the widget that has the keyboard, drawn whether focus came by keyboard or mouse.
namespace FocusMark {

// The wallet's own blue, the colour of its buttons.
inline const QColor colour{0x4f, 0x5f, 0xc2};
// The band inside the blue one: one of the two shows on any picture, dark or light, blue or not.
inline const QColor halo{Qt::white};
// Of each band.
constexpr int width = 2;

// Two bands just inside `area` on its `edges`: the blue outside, the light one within.
void paint(QPainter &painter, const QRect &area, Qt::Edges edges = Qt::TopEdge | Qt::LeftEdge
                                                                    | Qt::RightEdge | Qt::BottomEdge);

} // namespace FocusMark
