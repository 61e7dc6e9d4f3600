/*
 * Left-button releases and activation keys end in the same signal, and the focus mark is painted
 * over the label's own drawing.
 */
#include "app/qexlabel.h"

#include "app/focusmark.h"
#include "app/keyboardnavigation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

QExLabel::QExLabel(QWidget *parent)
    : QLabel(parent)
{
    // A QLabel takes no focus by default, so no key would reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void QExLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(this);
}

void QExLabel::keyPressEvent(QKeyEvent *event)
{
    if (KeyboardNavigation::isActivation(event)) {
        emit clicked(this);
        return;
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
