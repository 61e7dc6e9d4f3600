#pragma once

#include <QString>

// The four endpoint settings, the switch of the incoming-payment notification and that of the
// review before a send, read from
// $XDG_CONFIG_HOME/morvek-light/settings.ini (by default ~/.config/morvek-light/settings.ini).
// This is the one place that knows the file; nothing else parses it.
struct ServiceSettings
{
    QString walletApiBaseUrl;
    QString apiToken;          // a secret: never logged or shown
    QString ratesUrl;
    QString ipfsGatewayUrl;
    bool notifyIncoming = true;   // off only when the file says "false"
    // A review page before every send; off only when the file says "false". Even then an address
    // that looks like a known one, and is not, is shown for review.
    bool reviewSends = true;

    static QString filePath();
    static ServiceSettings load();

    // When there is no settings file, writes one with the four endpoint keys empty,
    // notifyIncoming=true and reviewSends=true, each under a comment saying what it holds, readable by its owner only,
    // so a new user finds what to fill in and where. An existing file, even an empty one, is never touched. Returns whether it wrote one.
    static bool writeTemplateIfMissing();

    // How long a request that failed on its way waits before it is asked again (Retry). Not in the
    // file: users always have the default; tests shorten it so that repetitions cost no real time.
    static constexpr int defaultRetryPauseMs = 1000;
    static int retryPauseMs();
    static void setRetryPauseMs(int ms);
};
