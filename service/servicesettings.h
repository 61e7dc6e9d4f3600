#pragma once

#include <QString>

// The four endpoint settings, read from
// $XDG_CONFIG_HOME/morvek-light/settings.ini (by default ~/.config/morvek-light/settings.ini).
// This is the one place that knows the file; nothing else parses it.
struct ServiceSettings
{
    QString walletApiBaseUrl;
    QString apiToken;          // a secret: never logged or shown
    QString ratesUrl;
    QString ipfsGatewayUrl;

    static QString filePath();
    static ServiceSettings load();
};
