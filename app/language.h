#pragma once

#include <QStringList>

// The wallet speaks Russian, its texts' own language, or English. One choice covers both the
// wallet's texts and Qt's own (file dialog, the context menus of text fields).
enum class Language { Russian, English };

// The language for a list of preferred languages, most preferred first, as
// QLocale::uiLanguages() gives them ("en-US", "ru", "C" ...): English when an English entry comes
// before any Russian one, Russian otherwise. An empty list, C or POSIX, or only other languages,
// mean Russian.
Language languageFor(const QStringList &preferred);

// The language the desktop prefers: languageFor() of QLocale::system().uiLanguages(), which on
// Linux starts with the entries of LANGUAGE (so LANGUAGE=en or LANGUAGE=ru choose directly) and
// otherwise follows LC_ALL, LC_MESSAGES and LANG.
Language systemLanguage();

// Puts the language's translations into the application, replacing those an earlier call put in.
// Russian needs none of the wallet's own; Qt's own come from the Qt translations folder when the
// system has them. Needs a QCoreApplication.
void useLanguage(Language language);

// The language the last useLanguage() put in; Russian before any.
Language currentLanguage();

// What the program does at start: useLanguage(systemLanguage()).
void useSystemLanguage();

// The language a setting names: "ru" Russian, "en" English, anything else the desktop's.
Language chosenLanguage(const QString &setting);
