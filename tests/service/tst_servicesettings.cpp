/*
 * Saves and loads settings against a file on disk: a case puts bytes there or none, goes through
 * ServiceSettings, then compares exact bytes, loaded fields, the file mode or a signal count. The
 * cases share the one path ServiceSettings::filePath(), so each starts without a file because
 * cleanup() removes it after the case before. Comparing bytes pins the layout as well as the
 * values, so a change in how lines are written shows up here. The cases about modes and links are
 * built on Unix alone.
 */
#include "service/servicesettings.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Makes the folder first, because opening a file does not create its parents, and replaces what
// the file held. A failed QVERIFY or QCOMPARE returns from this helper alone: the failure is
// recorded, but the calling test goes on to its next line.
void writeFile(const QByteArray &data)
{
    const QString path = ServiceSettings::filePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The QFile closes and flushes as it goes out of scope, so the bytes are in the file once the
    // helper returns.
    QCOMPARE(file.write(data), data.size());
}


} // namespace

// The settings file's one writer: what it keeps of a file it did not write, what it writes, and
// that the wallet and any other INI reader read back the same values.
class TestServiceSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row as well as after each plain test. Where the path is a
    // symbolic link, the link goes and its target stays, so the link test removes the target
    // itself.
    void cleanup() { QFile::remove(ServiceSettings::filePath()); }

    void saveKeepsCommentsUnknownKeysAndOtherSections_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        // The proxy under [window] is another key, so the save has to add its own. It goes after
        // myOwnKey and before the blank line; put at the end of the file, it would be read as a
        // key of [window].
        QTest::newRow("values in place, new key before the first section")
            << QByteArray("; my wallet, set up by hand\n"
                          "walletApiBaseUrl=https://old.example\n"
                          "# the token from the operator\n"
                          "apiToken=aaaa\n"
                          "myOwnKey=keep me\n"
                          "\n"
                          "[window]\n"
                          "proxy=not the wallet's\n")
            << QByteArray("; my wallet, set up by hand\n"
                          "walletApiBaseUrl=https://new.example\n"
                          "# the token from the operator\n"
                          "apiToken=aaaa\n"
                          "myOwnKey=keep me\n"
                          "proxy=none\n"
                          "\n"
                          "[window]\n"
                          "proxy=not the wallet's\n");
        // Another INI writer puts the keys under [General]; they are the same keys.
        QTest::newRow("keys under General")
            << QByteArray("[General]\nwalletApiBaseUrl=https://old.example\n[other]\nx=1\n")
            << QByteArray("[General]\nwalletApiBaseUrl=https://new.example\nproxy=none\n[other]\nx=1\n");
        // Whichever copy a reader takes, it is the new value.
        QTest::newRow("a key twice")
            << QByteArray("walletApiBaseUrl=https://a.example\nwalletApiBaseUrl=https://b.example\n")
            << QByteArray("walletApiBaseUrl=https://new.example\nwalletApiBaseUrl=https://new.example\nproxy=none\n");
        // The added line takes over the \r\n of the lines around it, so the file does not end up
        // with two kinds of line end.
        QTest::newRow("Windows line ends")
            << QByteArray("; note\r\nwalletApiBaseUrl=https://old.example\r\n")
            << QByteArray("; note\r\nwalletApiBaseUrl=https://new.example\r\nproxy=none\r\n");
        // A line end has to be added after the URL first, or proxy=none would run on into its
        // value.
        QTest::newRow("no line end at the end")
            << QByteArray("walletApiBaseUrl=https://old.example")
            << QByteArray("walletApiBaseUrl=https://new.example\nproxy=none\n");
        // The null array tells the test body to write no file. An array that is empty but not null
        // would create an empty file instead.
        QTest::newRow("no file") << QByteArray()
                                 << QByteArray("walletApiBaseUrl=https://new.example\nproxy=none\n");
    }

    void saveKeepsCommentsUnknownKeysAndOtherSections()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        if (!before.isNull())
            writeFile(before);
        QString error;
        QVERIFY(ServiceSettings::save({{QStringLiteral("walletApiBaseUrl"), QStringLiteral("https://new.example")},
                                       {QStringLiteral("proxy"), QStringLiteral("none")}},
                                      &error));
        QCOMPARE(error, QString());
        QCOMPARE(UiTest::fileContents(ServiceSettings::filePath()), after);
        // The right bytes do not show that the reader finds the keys, for instance under
        // [General], so load() has to return both values too.
        QCOMPARE(ServiceSettings::load().walletApiBaseUrl, QStringLiteral("https://new.example"));
        QCOMPARE(ServiceSettings::load().proxy, QStringLiteral("none"));
    }

    // What is written reads back as it was, for the wallet and for QSettings alike.
    void savedValuesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("url") << "https://wallet.example:8443/base";
        QTest::newRow("empty") << "";
        QTest::newRow("semicolon starts a comment unquoted") << "https://a.example/x;y";
        QTest::newRow("comma makes a list unquoted") << "https://a.example/x,y";
        QTest::newRow("quote and backslash") << "a\"b\\c";
        // QSettings gives a leading @ a meaning of its own: written as it stands, this text would
        // come back as a byte array holding x.
        QTest::newRow("leading at") << "@ByteArray(x)";
        // Blanks around an unquoted value are trimmed on reading, so these last only if the writer
        // protects them.
        QTest::newRow("spaces at the ends") << "  spaced  ";
        QTest::newRow("not ASCII") << "https://кошелек.example";
        QTest::newRow("hash and equals") << "a#b=c";
    }

    void savedValuesReadBackAsWritten()
    {
        QFETCH(QString, value);
        QVERIFY(ServiceSettings::setValue(QStringLiteral("ratesUrl"), value));
        QCOMPARE(ServiceSettings::load().ratesUrl, value);
        // A copy of its own for each case: QSettings caches a file by its path, and may take a
        // rewrite of the same size in the same instant for the file it read before.
        const QString copy = TestEnvironment::instance()->home() + QStringLiteral("/read-by-qsettings-")
                             + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini");
        // QFile::copy() does not overwrite, so a copy left by an earlier run would make it fail.
        QFile::remove(copy);
        QVERIFY(QFile::copy(ServiceSettings::filePath(), copy));
        QSettings other(copy, QSettings::IniFormat);
        // A comma left unquoted makes QSettings return a list of two, and toString() of such a
        // list is empty, so the comparison catches it.
        QCOMPARE(other.value(QStringLiteral("ratesUrl")).toString(), value);
    }

    // A rewrite of the same size in the same instant is seen all the same: a cache that goes by
    // size and time would keep the value before.
    void everySaveIsSeenByTheNextLoad()
    {
        // The three ports have the same length, so the file keeps its size from one pass to the
        // next and differs in content alone.
        for (const QString &port : {QStringLiteral("1111"), QStringLiteral("2222"), QStringLiteral("3333")}) {
            QVERIFY(ServiceSettings::setValue(QStringLiteral("walletApiBaseUrl"), "https://127.0.0.1:" + port));
            QCOMPARE(ServiceSettings::load().walletApiBaseUrl, "https://127.0.0.1:" + port);
        }
    }

    void aValueNoReaderAgreesOnIsRefusedAndNothingWritten()
    {
        writeFile("apiToken=before\n");
        QSignalSpy saved(ServiceSettings::changes(), &ServiceSettingsChanges::saved);
        QString error;
        // The literal is split because a hex escape takes all hex digits that follow: \x01b would
        // be the single character 0x1b, not the character 1 and then a b.
        QVERIFY(!ServiceSettings::setValue(QStringLiteral("apiToken"), QStringLiteral("a\x01""b"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(UiTest::fileContents(ServiceSettings::filePath()), QByteArray("apiToken=before\n"));
        QCOMPARE(saved.count(), 0);
        // A good value afterwards shows that the refusal blocks nothing later, and that the spy
        // does hear saves: without this, the count of 0 above could come from a signal that never
        // arrives.
        QVERIFY(ServiceSettings::setValue(QStringLiteral("apiToken"), QStringLiteral("after")));
        QCOMPARE(saved.count(), 1);
    }

#ifdef Q_OS_UNIX
    void savedFileIsPrivateToItsOwner_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("file readable by all before") << true;
    }

    void savedFileIsPrivateToItsOwner()
    {
        QFETCH(bool, existing);
        if (existing) {
            writeFile("walletApiBaseUrl=https://old.example\n");
            // The mode writeFile() leaves depends on the umask, so 0644 is set outright. The save
            // then has to narrow a file that exists, not just create a new one with 0600.
            QVERIFY(::chmod(QFile::encodeName(ServiceSettings::filePath()).constData(), 0644) == 0);
        }
        QVERIFY(ServiceSettings::setValue(QStringLiteral("apiToken"), QStringLiteral("secret")));
        QCOMPARE(UiTest::fileMode(ServiceSettings::filePath()), 0600u);
    }

    // No save takes place here: keepPrivate() alone has to bring the mode from 0664 to 0600 and
    // leave the bytes as they were.
    void anOpenFileIsNarrowedToItsOwner()
    {
        writeFile("apiToken=secret\n");
        QVERIFY(::chmod(QFile::encodeName(ServiceSettings::filePath()).constData(), 0664) == 0);
        ServiceSettings::keepPrivate();
        QCOMPARE(UiTest::fileMode(ServiceSettings::filePath()), 0600u);
        QCOMPARE(UiTest::fileContents(ServiceSettings::filePath()), QByteArray("apiToken=secret\n"));
    }

    // A settings file kept elsewhere and linked in stays where it is kept: the link is followed,
    // not replaced by a file of its own.
    void aLinkedFileIsWrittenWhereItLives()
    {
        const QString kept = TestEnvironment::instance()->home() + QStringLiteral("/dotfiles-settings.ini");
        QFile::remove(kept);
        {
            // The inner scope closes the file, so its text is written out before the save reads it
            // through the link.
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("; mine\nwalletApiBaseUrl=https://old.example\n");
        }
        QDir().mkpath(QFileInfo(ServiceSettings::filePath()).path());
        QVERIFY(QFile::link(kept, ServiceSettings::filePath()));
        QVERIFY(ServiceSettings::setValue(QStringLiteral("walletApiBaseUrl"), QStringLiteral("https://new.example")));
        // Two checks are needed: the path must still be a link, and the new value must be in the
        // file it points to. A save that put a new file over the path would fail both.
        QVERIFY(QFileInfo(ServiceSettings::filePath()).isSymLink());
        QCOMPARE(UiTest::fileContents(kept), QByteArray("; mine\nwalletApiBaseUrl=https://new.example\n"));
        QFile::remove(kept);
    }
#endif

    void proxyAndLanguageAreRead()
    {
        writeFile("proxy = socks5://127.0.0.1:9050 ; Tor\nlanguage=en\n");
        const ServiceSettings settings = ServiceSettings::load();
        QCOMPARE(settings.proxy, QStringLiteral("socks5://127.0.0.1:9050"));
        QCOMPARE(settings.language, QStringLiteral("en"));
    }
};

MORVEK_TEST_MAIN(TestServiceSettings)
#include "tst_servicesettings.moc"
