#pragma once

// Waits the given whole number of seconds by running the event loop, so timers, replies and input
// are handled meanwhile. Callers must expect their own state to have changed when it returns.
void waitProcessingEvents(int seconds);
