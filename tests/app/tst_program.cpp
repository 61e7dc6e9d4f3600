#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QFile>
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
    void closingTheWindowEndsWithStatusZero_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("at the first-run page, empty home") << false;
        QTest::newRow("at the unlock page") << true;
    }

    void closingTheWindowEndsWithStatusZero()
    {
        QFETCH(bool, stored);
        QTemporaryDir home;
        const QString file = home.path() + QStringLiteral("/Documents/wallets.db");
        if (stored)
            storeWallet(file);

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(MORVEK_LIGHT_BINARY), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY(holdsTermination(program.processId()));

        // Closes the window as a session ending does; the program must come down through its own
        // teardown, with the pages still on its stack.
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QVERIFY(QFile::exists(file));
    }
};

MORVEK_TEST_MAIN(ProgramTest)
#include "tst_program.moc"
