/*
 * Holds the interval, in milliseconds, that all callers in the process share.
 */
#include "app/refresh.h"

namespace Refresh {

namespace {
int currentIntervalMs = defaultIntervalMs;
}

int intervalMs()
{
    return currentIntervalMs;
}

void setIntervalMs(int ms)
{
    currentIntervalMs = ms;
}

} // namespace Refresh
