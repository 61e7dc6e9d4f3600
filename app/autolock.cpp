#include "app/autolock.h"

#include "service/servicesettings.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <utility>

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

} // namespace

AutoLock::AutoLock(QWidget *window)
    : m_window(window)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AutoLock::idle);
}

AutoLock::~AutoLock()
{
    stop();
}

void AutoLock::start(int minutes)
{
    stop();
    if (minutes <= 0)
        return;
    // On the application: input goes first to the widget under the mouse or with the keyboard, and
    // a filter of the window alone would not see it. 1440 minutes of 60000 ms still fit an int.
    m_timer.setInterval(minutes * ServiceSettings::lockMinuteMs());
    qApp->installEventFilter(this);
    m_filtering = true;
    m_timer.start();
}

void AutoLock::stop()
{
    m_timer.stop();
    if (std::exchange(m_filtering, false))
        qApp->removeEventFilter(this);
}

bool AutoLock::insideWindow(QObject *object) const
{
    // By parents, not by QWidget::window(): a menu or a file dialog of the window is a window of
    // its own, and what the user does in it is as much use of the wallet.
    for (; object; object = object->parent()) {
        if (object == m_window)
            return true;
    }
    return false;
}

bool AutoLock::eventFilter(QObject *watched, QEvent *event)
{
    if (isInput(event->type()) && watched->isWidgetType() && insideWindow(watched))
        m_timer.start();
    return false;
}
