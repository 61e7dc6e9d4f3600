#include "service/servicesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The file as a new one is written: comment lines in the user's language, the keys empty. Comment
// lines start with ";", which QSettings skips; the keys come before any group, where load() reads them.
QByteArray settingsTemplate()
{
    const auto comment = [](const char *text) {
        return "; " + QCoreApplication::translate("ServiceSettings", text).toUtf8() + '\n';
    };
    return comment(QT_TRANSLATE_NOOP("ServiceSettings",
                                     "Настройки Morvek Light. Впишите значения после «=», сохраните файл "
                                     "и перезапустите программу."))
           + comment(QT_TRANSLATE_NOOP("ServiceSettings", "Адрес сервиса кошелька, https://…, без «/» в конце."))
           + "walletApiBaseUrl=\n"
           + comment(QT_TRANSLATE_NOOP("ServiceSettings",
                                       "Ключ доступа к сервису кошелька: 40 шестнадцатеричных знаков."))
           + "apiToken=\n"
           + comment(QT_TRANSLATE_NOOP("ServiceSettings", "Адрес сервиса курса MVK, https://…, без «/» в конце."))
           + "ratesUrl=\n"
           + comment(QT_TRANSLATE_NOOP("ServiceSettings",
                                       "Адрес шлюза IPFS для картинок NFT, https://…, оканчивается на /ipfs/."))
           + "ipfsGatewayUrl=\n"
           + comment(QT_TRANSLATE_NOOP("ServiceSettings", "Уведомлять о входящих переводах: true или false."))
           + "notifyIncoming=true\n"
           + comment(QT_TRANSLATE_NOOP("ServiceSettings",
                                       "Показывать перевод для проверки перед каждой отправкой: true или false."))
           + "reviewSends=true\n";
}

int currentRetryPauseMs = ServiceSettings::defaultRetryPauseMs;

} // namespace

int ServiceSettings::retryPauseMs()
{
    return currentRetryPauseMs;
}

void ServiceSettings::setRetryPauseMs(int ms)
{
    currentRetryPauseMs = ms;
}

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
    settings.notifyIncoming = file.value(QStringLiteral("notifyIncoming")).toString() != QLatin1String("false");
    settings.reviewSends = file.value(QStringLiteral("reviewSends")).toString() != QLatin1String("false");
    return settings;
}

bool ServiceSettings::writeTemplateIfMissing()
{
    const QString path = filePath();
    // A dangling link counts as a file: what it points at is not ours to create.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // NewOnly: should another start write the file between the check and here, it stays as it is.
    // The file will hold the API token, so it is made private before anything is in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray text = settingsTemplate();
    return file.write(text) == text.size();
}
