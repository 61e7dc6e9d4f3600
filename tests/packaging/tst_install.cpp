#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

// The wallet as a user gets it: installed into a root of its own, from this build tree and, when
// ./test.sh --package made one, from the Debian package, then started from there.
class InstallTest : public QObject
{
    Q_OBJECT

private:
    // Runs a tool to its end; the test fails when it cannot start, hangs, or fails.
    static QByteArray run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForStarted() || !process.waitForFinished(180000)) {
            qWarning("%s did not run to its end", qPrintable(program));
            return {};
        }
        const QByteArray output = process.readAll();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            qWarning("%s %s failed:\n%s", qPrintable(program), qPrintable(arguments.join(' ')),
                     output.constData());
            return {};
        }
        return output.isEmpty() ? QByteArray(" ") : output;
    }

    // The value of a key of the [Desktop Entry] group.
    static QString desktopValue(const QString &file, const QString &key)
    {
        QFile entry(file);
        if (!entry.open(QIODevice::ReadOnly))
            return {};
        const QString prefix = key + QLatin1Char('=');
        for (const QString &line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).trimmed();
        }
        return {};
    }

    static QString deb() { return qEnvironmentVariable("MORVEK_TEST_DEB"); }

private slots:
    void installedProgramStartsAndEndsWithStatusZero_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("cmake --install of this build") << QString();
        if (deb().isEmpty())
            qInfo("no package to check: ./test.sh --package builds one");
        else
            QTest::newRow("the .deb") << deb();
    }

    void installedProgramStartsAndEndsWithStatusZero()
    {
        QFETCH(QString, source);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString usr = root.path() + QStringLiteral("/usr");
        if (source.isEmpty())
            QVERIFY(!run(QStringLiteral(MORVEK_CMAKE_COMMAND),
                         {QStringLiteral("--install"), QStringLiteral(MORVEK_BUILD_DIR),
                          QStringLiteral("--prefix"), usr}).isEmpty());
        else
            QVERIFY(!run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), source, root.path()}).isEmpty());

        // The wallet alone: the devnet and the tests are development tools.
        QCOMPARE(QDir(usr + QStringLiteral("/bin")).entryList(QDir::Files), QStringList{QStringLiteral("morvek-light")});
        const QString program = usr + QStringLiteral("/bin/morvek-light");
        QVERIFY(QFileInfo(program).isExecutable());

        // The menu entry is valid and names the installed program and icon.
        const QString entry = usr + QStringLiteral("/share/applications/morvek-light.desktop");
        QVERIFY(QFile::exists(entry));
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: run scripts/install-deps.sh");
        QVERIFY(!run(validator, {entry}).isEmpty());
        // A browser or file manager hands the wallet the mvk: link it was asked to open.
        QCOMPARE(desktopValue(entry, QStringLiteral("Exec")), QStringLiteral("morvek-light %u"));
        QCOMPARE(desktopValue(entry, QStringLiteral("MimeType")), QStringLiteral("x-scheme-handler/mvk;"));
        const QString icon = desktopValue(entry, QStringLiteral("Icon"));
        QCOMPARE(icon, QStringLiteral("morvek-light"));
        const QImage picture(usr + QStringLiteral("/share/icons/hicolor/256x256/apps/") + icon + QStringLiteral(".png"));
        QCOMPARE(picture.size(), QSize(256, 256));

        // What Debian's checks look for besides the program: the copyright file in its
        // machine-readable form, the changelog of this version and the manual page, both compressed,
        // and AppStream metainfo that names the menu entry and shows pictures this tree has.
        const QString doc = usr + QStringLiteral("/share/doc/morvek-light/");
        QFile copyright(doc + QStringLiteral("copyright"));
        QVERIFY(copyright.open(QIODevice::ReadOnly));
        const QByteArray copyrightText = copyright.readAll();
        QVERIFY(copyrightText.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
        for (const char *files : {"Files: *\n", "Files: fonts/fantastic_sans_mono.ttf\n", "Files: resources/images/*"})
            QVERIFY2(copyrightText.contains(files), files);
        const QByteArray changelog = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), doc + QStringLiteral("changelog.gz")});
        QVERIFY2(changelog.startsWith("morvek-light (" MORVEK_VERSION ") "), changelog.left(80).constData());
        const QString manual = usr + QStringLiteral("/share/man/man1/morvek-light.1.gz");
        QVERIFY(!run(QStringLiteral("gzip"), {QStringLiteral("-t"), manual}).isEmpty());
        const QString metainfo = usr + QStringLiteral("/share/metainfo/io.github.morvek.morvek_light.metainfo.xml");
        const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        QVERIFY2(!appstream.isEmpty(), "appstreamcli is missing: run scripts/install-deps.sh");
        // Pedantic too: a note of any kind is a fault to mend, not one to live with.
        const QByteArray verdict =
            run(appstream, {QStringLiteral("validate"), QStringLiteral("--pedantic"), QStringLiteral("--no-net"), metainfo});
        QVERIFY2(!verdict.isEmpty() && !verdict.contains(": "), verdict.constData());
        QFile metainfoFile(metainfo);
        QVERIFY(metainfoFile.open(QIODevice::ReadOnly));
        const QString metainfoText = QString::fromUtf8(metainfoFile.readAll());
        // Software centres find the file by the id it holds.
        QVERIFY(metainfoText.contains(QStringLiteral("<id>io.github.morvek.morvek_light</id>")));
        QVERIFY(metainfoText.contains(QStringLiteral("<launchable type=\"desktop-id\">morvek-light.desktop</launchable>")));
        QVERIFY(metainfoText.contains(QStringLiteral("<mediatype>x-scheme-handler/mvk</mediatype>")));
        QVERIFY(metainfoText.contains(QStringLiteral("<release version=\"" MORVEK_VERSION "\"")));
        const QRegularExpression screenshot(QStringLiteral("<image>[^<]*/(docs/screenshots/[^</]+\\.png)</image>"));
        int screenshots = 0;
        for (const QRegularExpressionMatch &m : screenshot.globalMatch(metainfoText)) {
            QVERIFY2(QFile::exists(QStringLiteral(MORVEK_SOURCE_DIR "/") + m.captured(1)), qPrintable(m.captured(1)));
            ++screenshots;
        }
        QVERIFY(screenshots > 0);

        // Started as a user starts it, in an empty home: there is no wallet service to make a wallet
        // with, so the first thing shown says what to write where, in the settings file that the
        // program has just written for it. stderr carries the same words for a terminal start.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString settings = home.path() + QStringLiteral("/.config/morvek-light/settings.ini");
        QProcess wallet;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The words below are the Russian ones, whatever this machine's locale.
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ru"));
        wallet.setProcessEnvironment(environment);
        wallet.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        wallet.start(program, {});
        QVERIFY(wallet.waitForStarted());
        const QByteArray told = QStringLiteral("Не задан адрес сервиса кошелька (walletApiBaseUrl). Укажите его в "
                                               "параметрах программы или в файле настроек: %1.")
                                    .arg(settings)
                                    .toUtf8();
        QByteArray errors;
        QTRY_VERIFY_WITH_TIMEOUT((errors += wallet.readAllStandardError()).contains(told), 60000);
        QVERIFY(QFile::exists(home.path() + QStringLiteral("/Documents/wallets.db")));
        QFile written(settings);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray keys = written.readAll();
        for (const char *key : {"\nwalletApiBaseUrl=\n", "\napiToken=\n", "\nratesUrl=\n", "\nipfsGatewayUrl=\n"})
            QVERIFY2(keys.contains(key), key);
        // It will hold the API token: the owner's alone.
        constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(written.permissions() & others, QFileDevice::Permissions());
        // The program holds SIGTERM back from its first line, so the request below cannot be lost;
        // it closes the window, message and all, as the message's own button would.
        wallet.terminate();
        QVERIFY(wallet.waitForFinished(60000));
        QCOMPARE(wallet.exitStatus(), QProcess::NormalExit);
        QCOMPARE(wallet.exitCode(), 0);
    }

    // The packaged program is built the way Debian hardens its own (position-independent, bound
    // at start, stack canaries) and carries no symbols or notes.
    void packagedProgramIsHardenedAndStripped()
    {
        if (deb().isEmpty())
            QSKIP("no package: ./test.sh --package builds one");
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(!run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb(), root.path()}).isEmpty());
        const QString program = root.path() + QStringLiteral("/usr/bin/morvek-light");

        const QString dynamic = QString::fromUtf8(run(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), program}));
        QVERIFY2(dynamic.contains(QStringLiteral("BIND_NOW")), qPrintable(dynamic));
        QVERIFY2(dynamic.contains(QRegularExpression(QStringLiteral("FLAGS_1.*NOW.*PIE"))), qPrintable(dynamic));
        const QString segments = QString::fromUtf8(run(QStringLiteral("readelf"), {QStringLiteral("--segments"), program}));
        QVERIFY(segments.contains(QStringLiteral("GNU_RELRO")));
        QVERIFY(segments.contains(QStringLiteral("Elf file type is DYN")));

        const QString symbols = QString::fromUtf8(run(QStringLiteral("readelf"), {QStringLiteral("--dyn-syms"), QStringLiteral("--wide"), program}));
        QVERIFY(symbols.contains(QStringLiteral("__stack_chk_fail")));
        // Whether _FORTIFY_SOURCE took effect cannot be read off the binary: where the compiler
        // proves a call safe it calls the plain function, and this program has few such calls.

        const QString sections = QString::fromUtf8(run(QStringLiteral("readelf"), {QStringLiteral("--sections"), QStringLiteral("--wide"), program}));
        for (const char *section : {" .symtab ", " .comment ", " .note "})
            QVERIFY2(!sections.contains(QLatin1String(section)), section);
    }

    // The package's dependencies come from the libraries the program links, and name the SQLite
    // driver that Qt loads at run time.
    void packageNamesItsDependencies()
    {
        if (deb().isEmpty())
            QSKIP("no package: ./test.sh --package builds one");
        const QString control = QString::fromUtf8(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb()}));
        QVERIFY(control.contains(QStringLiteral("Package: morvek-light\n")));
        QVERIFY(control.contains(QStringLiteral("Version: " MORVEK_VERSION "\n")));
        QVERIFY(control.contains(QStringLiteral("Section: utils\n")));
        const QString depends = control.section(QStringLiteral("Depends: "), 1).section(QLatin1Char('\n'), 0, 0);
        for (const char *library : {"libqt6widgets6", "libqt6network6", "libqt6sql6 ", "libqt6sql6-sqlite",
                                    "libqt6core5compat6", "libqrcodegencpp", "libc6", "libstdc++6"})
            QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));
        QVERIFY(QFileInfo(deb()).fileName().startsWith(QStringLiteral("morvek-light_" MORVEK_VERSION "_")));
    }
};

MORVEK_TEST_MAIN(InstallTest)
#include "tst_install.moc"
