#pragma once

#include <QString>

// The four endpoint settings, the switch of the incoming-payment notification, the auto-lock's
// minutes and whether amounts are hidden, read from
// $XDG_CONFIG_HOME/morvek-light/settings.ini (by default ~/.config/morvek-light/settings.ini).
// This is the one place that knows the file; nothing else parses it.
struct ServiceSettings
{
    QString walletApiBaseUrl;
    QString apiToken;          // a secret: never logged or shown
    QString ratesUrl;
    QString ipfsGatewayUrl;
    bool notifyIncoming = true;   // off only when the file says "false"
    // Minutes without input before the wallet locks itself; 0 never. A value that is no whole number
    // of minutes in range counts as the default, and lockAfterMinutesValid tells it was one.
    int lockAfterMinutes = defaultLockAfterMinutes;
    bool lockAfterMinutesValid = true;
    bool hideAmounts = false;     // on only when the file says "true"

    static constexpr int defaultLockAfterMinutes = 10;
    static constexpr int longestLockAfterMinutes = 24 * 60;

    static QString filePath();
    static ServiceSettings load();

    // When there is no settings file, writes one with the four endpoint keys empty,
    // notifyIncoming=true, lockAfterMinutes=10 and hideAmounts=false, each under a comment saying what it holds, readable by its owner only,
    // so a new user finds what to fill in and where. An existing file, even an empty one, is never touched. Returns whether it wrote one.
    static bool writeTemplateIfMissing();

    // Keeps the user's choice of hidden amounts in the file for the next start.
    static bool saveHideAmounts(bool hide);

    // How long a request that failed on its way waits before it is asked again (Retry). Not in the
    // file: users always have the default; tests shorten it so that repetitions cost no real time.
    static constexpr int defaultRetryPauseMs = 1000;
    static int retryPauseMs();
    static void setRetryPauseMs(int ms);

    // The length of the minute that lockAfterMinutes counts, likewise: a real one for users, a few
    // milliseconds in tests.
    static constexpr int defaultLockMinuteMs = 60 * 1000;
    static int lockMinuteMs();
    static void setLockMinuteMs(int ms);
};
