#include "service/retry.h"

#include "service/servicesettings.h"

#include <QTimer>

#include <utility>

Retry::Retry(int maxRepeats, Pause pause)
    : m_maxRepeats(maxRepeats)
    , m_pause(pause)
{
}

bool Retry::repeat(QObject *owner, std::function<void()> request)
{
    if (m_maxRepeats != unlimited && m_count >= m_maxRepeats)
        return false;
    ++m_count;
    // A timer, not a wait: the handler returns at once, nothing runs nested in it, and a timer
    // whose context is gone never fires.
    QTimer::singleShot(m_pause == AfterPause ? ServiceSettings::retryPauseMs() : 0, owner,
                       std::move(request));
    return true;
}
