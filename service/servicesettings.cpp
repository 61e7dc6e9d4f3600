#include "service/servicesettings.h"

#include <QSettings>
#include <QStandardPaths>

QString ServiceSettings::filePath()
{
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when that is unset, on Linux.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/morvek-light/settings.ini");
}

ServiceSettings ServiceSettings::load()
{
    // A fresh QSettings each time: a file edited while the wallet runs is seen by the next request.
    QSettings file(filePath(), QSettings::IniFormat);
    ServiceSettings settings;
    settings.walletApiBaseUrl = file.value(QStringLiteral("walletApiBaseUrl")).toString();
    settings.apiToken = file.value(QStringLiteral("apiToken")).toString();
    settings.ratesUrl = file.value(QStringLiteral("ratesUrl")).toString();
    settings.ipfsGatewayUrl = file.value(QStringLiteral("ipfsGatewayUrl")).toString();
    return settings;
}
