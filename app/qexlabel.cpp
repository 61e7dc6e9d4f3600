#include "app/qexlabel.h"

#include "app/focusmark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

QExLabel::QExLabel(QWidget *parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void QExLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(this);
}

void QExLabel::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (modifiers == Qt::NoModifier) {
            emit clicked(this);
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void QExLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    FocusMark::paint(painter, rect());
}
