#pragma once

#include "app/appearance.h"
#include "app/language.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

// Gives the test process a home of its own before QApplication exists, so nothing a test does can
// reach the user's documents or configuration folders (QStandardPaths' test mode leaves the
// documents folder where it is).
class TestEnvironment
{
public:
    TestEnvironment();

    // The temporary home; Documents and .config inside it exist.
    QString home() const { return m_home.path(); }
    QString documents() const;
    QString configHome() const;

    static TestEnvironment *instance();

private:
    QTemporaryDir m_home;
};

#define MORVEK_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestEnvironment environment;                                                               \
        QApplication application(argc, argv);                                                      \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        Appearance::install(application);                                                          \
        /* The tests read the texts as written, whatever the machine's locale. */                  \
        useLanguage(Language::Russian);                                                            \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
