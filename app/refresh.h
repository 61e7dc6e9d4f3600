#pragma once

// How often the main page asks for the account snapshot and the rate, and how many of those asks
// may fail in a row before the window says that the service cannot be reached.
namespace Refresh {

constexpr int defaultIntervalMs = 5000;
constexpr int failuresBeforeOffline = 3;

// The interval of the refresh timers started from now on. Users always have the default; tests
// shorten it so that a run of ticks takes a fraction of a second.
int intervalMs();
void setIntervalMs(int ms);

} // namespace Refresh
