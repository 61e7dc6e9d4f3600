#include "app/waitprocessingevents.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

void waitProcessingEvents(int seconds)
{
    // A monotonic deadline rather than the time of day: a wait that spans midnight would otherwise
    // end at once, and a clock set back would stretch it.
    const QDeadlineTimer deadline(qint64(seconds) * 1000, Qt::PreciseTimer);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}
