#include "app/qexlabel.h"

#include <QMouseEvent>

QExLabel::QExLabel(QWidget *parent)
    : QLabel(parent)
{
}

void QExLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(this);
}
