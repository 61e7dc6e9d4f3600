#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// Says when the settings file has been saved, so that whatever judges a service can tell when the
// service changed. Emitted after the file is in place.
class ServiceSettingsChanges : public QObject
{
    Q_OBJECT

signals:
    void saved();
};

// The endpoint settings, the proxy, the switch of the incoming-payment notification, the
// auto-lock's minutes, whether amounts are hidden, the language and the review before a send, read
// from $XDG_CONFIG_HOME/morvek-light/settings.ini (by default ~/.config/morvek-light/settings.ini). This is the one place that knows the file: it reads it and
// it is the one writer of it; nothing else parses it.
struct ServiceSettings
{
    QString walletApiBaseUrl;
    QString apiToken;          // a secret: never logged or shown
    QString ratesUrl;
    QString ipfsGatewayUrl;
    // How every request leaves the machine: empty for the system's proxy (the environment's
    // http_proxy, https_proxy, no_proxy...), "none" for a direct connection, "socks5://host:port"
    // (names resolved by the proxy) or "http://host:port".
    QString proxy;
    bool notifyIncoming = true;   // off only when the file says "false"
    // A review page before every send; off only when the file says "false". Even then an address
    // that looks like a known one, and is not, is shown for review.
    bool reviewSends = true;
    // Minutes without input before the wallet locks itself; 0 never. A value that is no whole number
    // of minutes in range counts as the default, and lockAfterMinutesValid tells it was one.
    int lockAfterMinutes = defaultLockAfterMinutes;
    bool lockAfterMinutesValid = true;
    bool hideAmounts = false;     // on only when the file says "true"

    static constexpr int defaultLockAfterMinutes = 10;
    static constexpr int longestLockAfterMinutes = 24 * 60;

    // "ru", "en", or empty for the desktop's language; taken at start.
    QString language;

    static QString filePath();
    static ServiceSettings load();

    // A key and its value as the file holds them; keys are the names above.
    using Value = QPair<QString, QString>;

    // Writes the values into the file in one atomic step, readable by its owner only. Every other
    // line stays as it was: comments, keys the wallet does not know, sections of others. A key the
    // file has gets its value in place; one it lacks is added to the keys outside any section.
    // Returns false, with the file as it was, when it cannot be read or written; `error` then
    // says why, in the user's words.
    static bool save(const QList<Value> &values, QString *error = nullptr);
    static bool setValue(const QString &key, const QString &value, QString *error = nullptr);
    // Every setting of `settings` that the window edits.
    static bool save(const ServiceSettings &settings, QString *error = nullptr);

    // When there is no settings file, writes one with the four endpoint keys empty,
    // notifyIncoming=true, lockAfterMinutes=10, hideAmounts=false and reviewSends=true, each under a comment saying what it holds, readable by its owner only,
    // so a new user finds what to fill in and where. An existing file, even an empty one, is never
    // touched. Returns whether it wrote one.
    static bool writeTemplateIfMissing();
    // The file holds the API token: one left readable by others (an older run, an editor that
    // kept the mode of a copy) is made private to its owner.
    static void keepPrivate();

    // Says when save() has written the file.
    static ServiceSettingsChanges *changes();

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
