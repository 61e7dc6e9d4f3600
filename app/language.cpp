/*
 * Maps locale names or a stored setting to Russian or English and switches the application's
 * translators to match. Both routes end in a Language value for useLanguage(), which replaces the
 * file's shared translators and current language and sets the display style.
 */
#include "app/language.h"

#include "service/displayformat.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// The translators in the application now, owned by it; null after the application is gone.
QPointer<QTranslator> ownTranslator;
QPointer<QTranslator> qtTranslator;
Language current = Language::Russian;

void drop(QPointer<QTranslator> &translator)
{
    if (!translator)
        return;
    // Removed before it is deleted; the delete also nulls the QPointer, so a second drop() does
    // nothing.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// A translator holding `file` from `folder`, installed; null when there is no such file.
QTranslator *install(const QString &file, const QString &folder)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file, folder) || !QCoreApplication::installTranslator(translator)) {
        // Its parent is the application, so a failed translator would otherwise linger until exit.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace

Language languageFor(const QStringList &preferred)
{
    for (const QString &entry : preferred) {
        // "en", "en-US", "en_GB.UTF-8", "ru-Cyrl-RU": the language is what comes before the first
        // separator.
        const QString language = entry.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        // "en_GB.UTF-8" has no hyphen, so the cut at the underscore gives "en"; "C" matches
        // neither language and the loop moves on.
        if (language == QLatin1String("en"))
            return Language::English;
        if (language == QLatin1String("ru"))
            return Language::Russian;
    }
    return Language::Russian;
}

Language systemLanguage()
{
    return languageFor(QLocale::system().uiLanguages());
}

void useLanguage(Language language)
{
    // Both go first: the Russian branch never assigns ownTranslator, so English texts would
    // otherwise stay installed.
    drop(ownTranslator);
    drop(qtTranslator);
    current = language;
    DisplayFormat::setStyle(language == Language::English ? DisplayFormat::Style::English
                                                          : DisplayFormat::Style::Russian);
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (language == Language::English) {
        ownTranslator = install(QStringLiteral("morvek-light_en"), QStringLiteral(":/i18n"));
        qtTranslator = install(QStringLiteral("qtbase_en"), qtFolder);
    } else {
        qtTranslator = install(QStringLiteral("qtbase_ru"), qtFolder);
    }
}

Language currentLanguage()
{
    return current;
}

void useSystemLanguage()
{
    useLanguage(systemLanguage());
}

Language chosenLanguage(const QString &setting)
{
    if (setting == QLatin1String("ru"))
        return Language::Russian;
    if (setting == QLatin1String("en"))
        return Language::English;
    // The match is exact, so an empty setting or "EN" also lands here.
    return systemLanguage();
}
