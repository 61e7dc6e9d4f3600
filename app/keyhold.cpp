#include "app/keyhold.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void KeyHold::hold(QWidget *widget, int ms)
{
    if (widget)
        new KeyHold(widget, ms);
}

KeyHold::KeyHold(QWidget *widget, int ms)
    : QObject(widget)
    , held(widget)
{
    // On the application, not on the widget: a key goes first to the widget with focus, a button
    // inside, which would act on it before a filter of the widget saw it.
    qApp->installEventFilter(this);
    timer.setSingleShot(true);
    // A coarse timer may end the hold a little early; the half second is a promise to the user.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, [this] {
        qApp->removeEventFilter(this);
        deleteLater();
    });
    timer.start(ms);
}

bool KeyHold::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    return held && target && (target == held || held->isAncestorOf(target));
}
