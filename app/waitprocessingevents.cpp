#include "app/waitprocessingevents.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

void waitProcessingEvents(int seconds)
{
    // A monotonic deadline rather than the time of day: a wait that spans midnight would otherwise
    // end at once, and a clock set back would stretch it.
    const QDeadlineTimer deadline(qint64(seconds) * 1000, Qt::PreciseTimer);

    // A local event loop blocks until an event or the timer arrives, so the process sleeps while
    // timers, replies and input are still handled; polling processEvents would keep a core busy.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    bool timerFired = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timerFired = true;
        loop.quit();
    });
    while (!deadline.hasExpired()) {
        timerFired = false;
        timer.start(int(deadline.remainingTime()));
        loop.exec();
        // Only the application's exit ends this loop otherwise, and then every nested loop must give
        // way to it: waiting on would keep the program from ending.
        if (!timerFired)
            return;
    }
}
