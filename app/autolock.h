#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Locks the wallet after a while without keyboard or mouse input in its window: one single-shot
// timer, started again by every such event that reaches the window or a dialog of it. Nothing
// polls; an idle wallet costs nothing until the timer fires.
class AutoLock : public QObject
{
    Q_OBJECT

public:
    explicit AutoLock(QWidget *window);
    ~AutoLock() override;

    // Waits `minutes` of ServiceSettings::lockMinuteMs() from now; 0 waits for ever.
    void start(int minutes);
    void stop();
    bool waiting() const { return m_timer.isActive(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void idle();

private:
    bool insideWindow(QObject *object) const;

    QPointer<QWidget> m_window;
    QTimer m_timer;
    bool m_filtering = false;
};
