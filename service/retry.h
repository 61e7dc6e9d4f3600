#pragma once

#include <QObject>

#include <functional>

// How every request that is worth asking again is asked again: after a pause, from the event loop
// rather than nested in the handler that decided it, with the page (or window) that asked as the
// context, so a page that goes takes its pending repetition with it. A caller keeps one per flow;
// its handler decides on each answer whether to repeat, and the helper holds the count and the
// limit: a fixed number of repetitions, or unlimited for a flow that repeats until an answer it can
// use (or one that says no) comes.
class Retry
{
public:
    enum Pause {
        AfterPause,   // ServiceSettings::retryPauseMs(): a failing service is not flooded
        AtOnce,       // the next turn of the event loop
    };

    static constexpr int unlimited = -1;

    explicit Retry(int maxRepeats = unlimited, Pause pause = AfterPause);

    // Runs `request` after the pause, with `owner` as its context, unless the repetitions are used
    // up. Says whether it will run.
    bool repeat(QObject *owner, std::function<void()> request);

    // Repetitions scheduled since the last reset.
    int count() const { return m_count; }
    // A new flow starts: the next answer may be repeated the whole number of times again.
    void reset() { m_count = 0; }

private:
    int m_maxRepeats;
    Pause m_pause;
    int m_count = 0;
};
