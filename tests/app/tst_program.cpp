#include "app/commandline.h"
#include "dialogs/settings.h"
#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <csignal>

// The real program, run as a user runs it, in a home of its own.
class ProgramTest : public QObject
{
    Q_OBJECT

private:
    // Whether the process holds SIGTERM back yet, so a termination request cannot be lost before
    // the program can close its window.
    static bool holdsTermination(qint64 pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigBlk:"))
                return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1));
        }
        return false;
    }

    static void storeWallet(const QString &file)
    {
        UiTest::storeWallet(QStringLiteral("Zstored"), QStringLiteral("sealed"), QStringLiteral("digest"), file);
    }

private slots:
    // The options print and end the run before any window: no display is named, and the home has
    // no settings, so a window would have to be made and would say so.
    void optionsPrintAndExitWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");   // what stdout starts with; empty when nothing
        QTest::addColumn<QString>("err");   // what stderr contains; empty when nothing
        const QString usage = QStringLiteral("Usage: ");
        const QString version = QStringLiteral("morvek-light %1\n").arg(QString::fromLatin1(CommandLine::version()));
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QString();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString() << QStringLiteral("--version");
        QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << QString() << QStringLiteral("--help");
        QTest::newRow("an argument") << QStringList{"wallet.db"} << 2 << QString() << QStringLiteral("--help");
        // One link at most: which of two to open nobody could tell.
        QTest::newRow("two links") << QStringList{"mvk:a", "mvk:b"} << 2 << QString() << QStringLiteral("mvk:b");
        QTest::newRow("a link and an option") << QStringList{"mvk:a", "--bogus"} << 2 << QString() << QStringLiteral("--help");
    }

    void optionsPrintAndExitWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        // Without a display a window could not even be made: only a run that makes none ends well.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // In English, Qt's own words of the help ("Usage:") are there whether or not the system
        // has Qt's translations.
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MORVEK_LIGHT_BINARY), arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        if (out.isEmpty())
            QCOMPARE(printed, QString());
        else
            QVERIFY2(printed.startsWith(out), qPrintable(printed));
        // The wallet's own words of the help follow the language too.
        if (out.startsWith(QLatin1String("Usage"))) {
            QVERIFY2(printed.contains(QLatin1String("a light wallet for the MVK coin")), qPrintable(printed));
            // The one argument it takes is said in the usage line and explained under it.
            QVERIFY2(printed.contains(QStringLiteral("[options] [mvk:…]")), qPrintable(printed));
            QVERIFY2(printed.contains(QLatin1String("payment link")), qPrintable(printed));
        }
        if (err.isEmpty())
            QCOMPARE(errors, QString());
        else
            QVERIFY2(errors.contains(err), qPrintable(errors));
        // No settings template: the wallet never started.
        QVERIFY(!QFile::exists(home.path() + QStringLiteral("/.config/morvek-light/settings.ini")));
    }

    // What --version prints is what the settings page says, in its readable form.
    void versionTextsAgree()
    {
        QCOMPARE(QString::fromLatin1(CommandLine::version()), QStringLiteral("0.5~beta"));
        QCOMPARE(CommandLine::versionForDisplay(), QStringLiteral("0.5 Beta"));
        Settings page;
        const QString said = UiTest::find<QLabel>(&page, QStringLiteral("label"))->text();
        QVERIFY2(said.contains(QStringLiteral(" v. ") + CommandLine::versionForDisplay() + QLatin1Char(' ')), qPrintable(said));
    }

    // The language chosen on the preferences page is taken at the start, over the desktop's.
    void theChosenLanguageIsTakenAtStart_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("told");   // %1: the settings file
        QTest::newRow("as in the system") << QByteArray("language=\n")
                                          << "Не задан адрес сервиса кошелька (walletApiBaseUrl). Укажите его в "
                                             "параметрах программы или в файле настроек: %1.";
        QTest::newRow("English") << QByteArray("language=en\n")
                                 << "The wallet service address (walletApiBaseUrl) is not set. Set it in the "
                                    "program's preferences or in the settings file: %1.";
    }

    void theChosenLanguageIsTakenAtStart()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QString, told);
        QTemporaryDir home;
        const QString settings = home.path() + QStringLiteral("/.config/morvek-light/settings.ini");
        QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
        {
            QFile written(settings);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(setting);
        }
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The desktop asks for Russian.
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ru"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        program.start(QStringLiteral(MORVEK_LIGHT_BINARY), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY(holdsTermination(program.processId()));
        QByteArray errors;
        QTRY_VERIFY_WITH_TIMEOUT((errors += program.readAllStandardError()).contains(told.arg(settings).toUtf8()), 60000);
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
    }

    void closingTheWindowEndsWithStatusZero_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("configured");   // a settings file names a wallet service
        QTest::newRow("at the settings message, empty home") << false << false;
        QTest::newRow("at the first-run page") << false << true;
        QTest::newRow("at the unlock page") << true << true;
    }

    void closingTheWindowEndsWithStatusZero()
    {
        QFETCH(bool, stored);
        QFETCH(bool, configured);
        QTemporaryDir home;
        const QString file = home.path() + QStringLiteral("/Documents/wallets.db");
        const QString settings = home.path() + QStringLiteral("/.config/morvek-light/settings.ini");
        if (stored)
            storeWallet(file);
        if (configured) {
            QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
            QFile written(settings);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write("walletApiBaseUrl=https://127.0.0.1:1\n");
        }

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The words below are the Russian ones, whatever this machine's locale.
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ru"));
        program.setProcessEnvironment(environment);
        // stderr is read where it carries what the user is told, and shows in the test's own otherwise.
        program.setProcessChannelMode(configured ? QProcess::ForwardedChannels : QProcess::ForwardedOutputChannel);
        program.start(QStringLiteral(MORVEK_LIGHT_BINARY), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY(holdsTermination(program.processId()));
        if (!configured) {
            // The window shows what to write where; a start from a terminal prints it as well.
            QByteArray errors;
            const QByteArray told = QStringLiteral("Не задан адрес сервиса кошелька (walletApiBaseUrl). Укажите "
                                                   "его в параметрах программы или в файле настроек: %1.")
                                        .arg(settings)
                                        .toUtf8();
            QTRY_VERIFY_WITH_TIMEOUT((errors += program.readAllStandardError()).contains(told), 60000);
            QVERIFY(QFile::exists(settings));
        }

        // Closes the window as a session ending does; the program must come down through its own
        // teardown, with the pages still on its stack.
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QVERIFY(QFile::exists(file));
    }

    // The program speaks the language the desktop asks for from its first words: in an empty home
    // it tells, on stderr as in its window, what to write into the settings file.
    void startsInTheDesktopsLanguage_data()
    {
        QTest::addColumn<QStringList>("variables");   // NAME=value; the locale's others are unset
        QTest::addColumn<QString>("told");
        const QString russian = QStringLiteral("Не задан адрес сервиса кошелька (walletApiBaseUrl).");
        const QString english = QStringLiteral("The wallet service address (walletApiBaseUrl) is not set.");
        QTest::newRow("LANGUAGE=en") << QStringList{"LANGUAGE=en", "LANG=ru_RU.UTF-8"} << english;
        QTest::newRow("LANGUAGE=ru") << QStringList{"LANGUAGE=ru", "LANG=en_US.UTF-8"} << russian;
        QTest::newRow("LANG=en_GB") << QStringList{"LANG=en_GB.UTF-8"} << english;
        QTest::newRow("LC_ALL=C") << QStringList{"LC_ALL=C"} << russian;
        QTest::newRow("LANG=POSIX") << QStringList{"LANG=POSIX"} << russian;
        QTest::newRow("nothing set") << QStringList() << russian;
        QTest::newRow("German, then English") << QStringList{"LANGUAGE=de:en:ru", "LANG=de_DE.UTF-8"} << english;
        QTest::newRow("German, then Russian") << QStringList{"LANGUAGE=de:ru:en", "LANG=de_DE.UTF-8"} << russian;
    }

    void startsInTheDesktopsLanguage()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, told);
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QString::fromLatin1(name));
        for (const QString &variable : std::as_const(variables))
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        program.start(QStringLiteral(MORVEK_LIGHT_BINARY), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY(holdsTermination(program.processId()));
        QByteArray errors;
        QTRY_VERIFY_WITH_TIMEOUT((errors += program.readAllStandardError()).contains(told.toUtf8()), 60000);
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
    }
};

MORVEK_TEST_MAIN(ProgramTest)
#include "tst_program.moc"
