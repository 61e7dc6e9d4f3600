#include "service/servicesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVariant>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <cctype>

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file as a new one is written: comment lines in the user's language, the keys empty. Comment
// lines start with ";"; the keys come before any section, where load() reads them.
QByteArray settingsTemplate()
{
    const auto comment = [](const char *text) {
        return "; " + QCoreApplication::translate("ServiceSettings", text).toUtf8() + '\n';
    };
    return comment(QT_TRANSLATE_NOOP("ServiceSettings",
                                     "Настройки Morvek Light. Их можно задать в программе: «Настройки», "
                                     "«Параметры», или вписать здесь после «=»."))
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
           + comment(QT_TRANSLATE_NOOP("ServiceSettings",
                                       "Прокси: пусто — как в системе, none — напрямую, socks5://127.0.0.1:9050 "
                                       "— через Tor, или http://узел:порт."))
           + "proxy=\n"
           + comment(QT_TRANSLATE_NOOP("ServiceSettings", "Уведомлять о входящих переводах: true или false."))
           + "notifyIncoming=true\n"
           + comment(QT_TRANSLATE_NOOP("ServiceSettings",
                                       "Через сколько минут без действий кошелек блокируется: от 0 до 1440, "
                                       "0 — никогда."))
           + "lockAfterMinutes=" + QByteArray::number(ServiceSettings::defaultLockAfterMinutes) + '\n'
           + comment(QT_TRANSLATE_NOOP("ServiceSettings", "Скрывать суммы: true или false."))
           + "hideAmounts=false\n"
           + comment(QT_TRANSLATE_NOOP("ServiceSettings",
                                       "Показывать перевод для проверки перед каждой отправкой: true или false."))
           + "reviewSends=true\n";
}

int currentRetryPauseMs = ServiceSettings::defaultRetryPauseMs;
int currentLockMinuteMs = ServiceSettings::defaultLockMinuteMs;

const QString hideAmountsKey = QStringLiteral("hideAmounts");

// One line of the file as the INI format reads it. Keys outside any section, and those of the
// section "General" (where other INI writers put them), are the wallet's.
struct IniLine
{
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QString name;    // the section's or the key's
    QString value;   // a key's, unquoted and unescaped
};

bool isTopLevel(const QString &section)
{
    return section.isEmpty() || section == QLatin1String("General");
}

// A value as the INI format writes it: quotes group, "\" escapes, ";" outside quotes starts a
// comment, and whitespace outside quotes at either end is not part of it.
QString unescapedValue(const QString &raw)
{
    QString value;
    int solid = 0;   // the length of the value without trailing unquoted whitespace
    bool quoted = false;
    for (int i = 0; i < raw.size(); ++i) {
        QChar c = raw.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            solid = value.size();
            continue;
        }
        if (!quoted && c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            c = raw.at(++i);
            switch (c.unicode()) {
            case 'n': c = QLatin1Char('\n'); break;
            case 'r': c = QLatin1Char('\r'); break;
            case 't': c = QLatin1Char('\t'); break;
            case 'a': c = QLatin1Char('\a'); break;
            case 'b': c = QLatin1Char('\b'); break;
            case 'f': c = QLatin1Char('\f'); break;
            case 'v': c = QLatin1Char('\v'); break;
            case 'x': {
                uint code = 0;
                int digits = 0;
                while (i + 1 < raw.size() && digits < 4 && isxdigit(raw.at(i + 1).toLatin1())) {
                    code = code * 16 + uint(QString(raw.at(++i)).toUInt(nullptr, 16));
                    ++digits;
                }
                c = QChar(char16_t(code));
                break;
            }
            default:
                break;   // \\, \", \' and \? stand for themselves, as does anything unknown
            }
            value += c;
            solid = value.size();
            continue;
        }
        value += c;
        if (quoted || !c.isSpace())
            solid = value.size();
    }
    value.truncate(solid);
    // A leading "@" marks a typed value; a text that begins with one is written "@@".
    if (value.startsWith(QLatin1String("@@")))
        value.remove(0, 1);
    return value;
}

IniLine readLine(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes).trimmed();
    IniLine line;
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#')))
        return line;
    if (text.startsWith(QLatin1Char('['))) {
        line.kind = IniLine::Section;
        line.name = text.mid(1, text.indexOf(QLatin1Char(']')) - 1).trimmed();
        return line;
    }
    const int equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return line;
    line.kind = IniLine::Key;
    line.name = text.left(equals).trimmed();
    line.value = unescapedValue(text.mid(equals + 1).trimmed());
    return line;
}

// Written bare when the reader would give it back as it is; quoted otherwise. A leading "@" is
// doubled, or it would read as the mark of a typed value.
QByteArray escapedValue(const QString &text)
{
    static const QString bare = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                               "0123456789:/._-~?&=%+!*'()$#[]@|^{}<>`");
    const QString value = text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
    bool plain = true;
    for (const QChar c : value)
        plain = plain && bare.contains(c);
    if (plain)
        return value.toUtf8();
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            quoted += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            quoted += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            quoted += QStringLiteral("\\t");
        else
            quoted += c;
    }
    return (quoted + QLatin1Char('"')).toUtf8();
}

// Other control characters have no escape every INI reader agrees on.
bool writable(const QString &value)
{
    for (const QChar c : value) {
        if ((c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r')
             && c != QLatin1Char('\t'))
            || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool validKey(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (const QChar c : key) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

// The wallet's keys of the file, each a text, the last of a repeated one winning, as for any INI
// reader.
QVariantHash readValues(const QString &path)
{
    QVariantHash values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QString section;
    for (const QByteArray &bytes : file.readAll().split('\n')) {
        const IniLine line = readLine(bytes);
        if (line.kind == IniLine::Section)
            section = line.name;
        else if (line.kind == IniLine::Key && isTopLevel(section))
            values.insert(line.name, line.value);
    }
    return values;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

int ServiceSettings::retryPauseMs()
{
    return currentRetryPauseMs;
}

void ServiceSettings::setRetryPauseMs(int ms)
{
    currentRetryPauseMs = ms;
}

int ServiceSettings::lockMinuteMs()
{
    return currentLockMinuteMs;
}

void ServiceSettings::setLockMinuteMs(int ms)
{
    currentLockMinuteMs = ms;
}

QString ServiceSettings::filePath()
{
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when that is unset, on Linux.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/morvek-light/settings.ini");
}

ServiceSettings ServiceSettings::load()
{
    // Read afresh each time: a file saved or edited while the wallet runs is seen by the next
    // request. Not through QSettings, whose cache in this process can miss a rewrite of the same
    // size within the file system's clock tick.
    const QVariantHash file = readValues(filePath());
    ServiceSettings settings;
    settings.walletApiBaseUrl = file.value(QStringLiteral("walletApiBaseUrl")).toString();
    settings.apiToken = file.value(QStringLiteral("apiToken")).toString();
    settings.ratesUrl = file.value(QStringLiteral("ratesUrl")).toString();
    settings.ipfsGatewayUrl = file.value(QStringLiteral("ipfsGatewayUrl")).toString();
    settings.proxy = file.value(QStringLiteral("proxy")).toString().trimmed();
    settings.notifyIncoming = file.value(QStringLiteral("notifyIncoming")).toString() != QLatin1String("false");
    settings.reviewSends = file.value(QStringLiteral("reviewSends")).toString() != QLatin1String("false");
    // Absent or empty is the default as it stands; anything else must be whole minutes in range.
    const QString minutes = file.value(QStringLiteral("lockAfterMinutes")).toString().trimmed();
    if (!minutes.isEmpty()) {
        bool whole = false;
        const int value = minutes.toInt(&whole);
        settings.lockAfterMinutesValid = whole && value >= 0 && value <= longestLockAfterMinutes;
        if (settings.lockAfterMinutesValid)
            settings.lockAfterMinutes = value;
    }
    settings.hideAmounts = file.value(hideAmountsKey).toString() == QLatin1String("true");
    settings.language = file.value(QStringLiteral("language")).toString().trimmed();
    return settings;
}

bool ServiceSettings::save(const QList<Value> &values, QString *error)
{
    for (const Value &value : values) {
        if (!validKey(value.first) || !writable(value.second)) {
            setError(error, QCoreApplication::translate("ServiceSettings",
                                                        "Значение нельзя записать в файл настроек."));
            return false;
        }
    }

    const QString path = filePath();
    const QString shownPath = QDir::toNativeSeparators(path);
    QByteArray old;
    if (QFileInfo::exists(path)) {
        QFile existing(path);
        // What cannot be read cannot be kept: writing over it would lose what the user had there.
        if (!existing.open(QIODevice::ReadOnly)) {
            setError(error, QCoreApplication::translate("ServiceSettings",
                                                        "Файл настроек не читается: %1.")
                                .arg(shownPath));
            return false;
        }
        old = existing.readAll();
    }

    const QByteArray lineEnd = old.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QList<QByteArray> lines = old.split('\n');
    if (old.isEmpty() || old.endsWith('\n'))
        lines.removeLast();

    QHash<QString, QString> wanted;
    for (const Value &value : values)
        wanted.insert(value.first, value.second);
    QSet<QString> found;
    QString section;
    int insertAt = -1;   // where the keys outside any section end
    for (int i = 0; i < lines.size(); ++i) {
        const IniLine line = readLine(lines.at(i));
        if (line.kind == IniLine::Section) {
            if (insertAt < 0 && isTopLevel(section) && !isTopLevel(line.name))
                insertAt = i;
            section = line.name;
            continue;
        }
        if (line.kind != IniLine::Key || !isTopLevel(section) || !wanted.contains(line.name))
            continue;
        // Every copy, so that whichever one a reader takes is the new value.
        const bool carriageReturn = lines.at(i).endsWith('\r');
        lines[i] = line.name.toUtf8() + '=' + escapedValue(wanted.value(line.name))
                   + (carriageReturn ? "\r" : "");
        found.insert(line.name);
    }
    if (insertAt < 0)
        insertAt = int(lines.size());
    // New keys go right after the last line of the keys before a section, not after the blank
    // lines or comments that lead into it.
    while (insertAt > 0 && readLine(lines.at(insertAt - 1)).kind == IniLine::Other
           && lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    for (const Value &value : values) {
        if (found.contains(value.first))
            continue;
        found.insert(value.first);
        lines.insert(insertAt++, value.first.toUtf8() + '=' + escapedValue(value.second)
                                     + (lineEnd == "\r\n" ? "\r" : ""));
    }
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + '\n';

    QDir().mkpath(QFileInfo(path).absolutePath());
    // The new text is written beside the file and takes its place in one rename: a crash or a full
    // disk leaves the old file whole. It holds the token, so it is private before it is in place.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(ownerOnly)
                         && file.write(text) == text.size() && file.commit();
    if (!written) {
        setError(error, QCoreApplication::translate("ServiceSettings",
                                                    "Не удалось записать файл настроек %1: %2.")
                            .arg(shownPath, file.errorString()));
        return false;
    }
    emit changes()->saved();
    return true;
}

bool ServiceSettings::setValue(const QString &key, const QString &value, QString *error)
{
    return save(QList<Value>{{key, value}}, error);
}

bool ServiceSettings::save(const ServiceSettings &settings, QString *error)
{
    return save(QList<Value>{
                    {QStringLiteral("walletApiBaseUrl"), settings.walletApiBaseUrl},
                    {QStringLiteral("apiToken"), settings.apiToken},
                    {QStringLiteral("ratesUrl"), settings.ratesUrl},
                    {QStringLiteral("ipfsGatewayUrl"), settings.ipfsGatewayUrl},
                    {QStringLiteral("proxy"), settings.proxy},
                    {QStringLiteral("notifyIncoming"),
                     settings.notifyIncoming ? QStringLiteral("true") : QStringLiteral("false")},
                    {QStringLiteral("language"), settings.language},
                },
                error);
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        return false;
    const QByteArray text = settingsTemplate();
    return file.write(text) == text.size();
}

bool ServiceSettings::saveHideAmounts(bool hide)
{
    // The file holds the API token: when it is missing it is made private first, as at the start,
    // and the value written into it, the rest of the file as it was.
    writeTemplateIfMissing();
    return setValue(hideAmountsKey, hide ? QStringLiteral("true") : QStringLiteral("false"));
}

void ServiceSettings::keepPrivate()
{
#ifdef Q_OS_UNIX
    // A link is followed: the token is in the file it names in the end.
    const QFileInfo info(QFileInfo(filePath()).canonicalFilePath());
    if (info.filePath().isEmpty() || !info.isFile())
        return;
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile file(info.filePath());
    const QFileDevice::Permissions permissions = file.permissions();
    if (permissions & others)
        file.setPermissions(permissions
                            & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
#endif
}

ServiceSettingsChanges *ServiceSettings::changes()
{
    static ServiceSettingsChanges announcer;
    return &announcer;
}
