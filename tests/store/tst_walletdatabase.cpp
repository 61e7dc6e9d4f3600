/*
 * Runs the wallet file through opening, storing the first wallet and reading it back, on new,
 * existing, linked, unrelated and impossible paths. Most tests call start, which puts a new
 * default connection on a path, then use insertWallet and the read functions on it; rows looks at
 * the same file through a second connection, and so sees only what was committed. The race between
 * two runs needs separate processes, started from the storewallet program. The tests share one
 * temporary folder, and cleanup drops the connection before it removes the file.
 */
#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// The wallet row through the application's default connection, as the main window uses it.
class WalletDatabaseTest : public QObject
{
    Q_OBJECT

private:
    // Made once for the whole class. cleanup removes the wallet file but not the Documents folder,
    // so the first test, which needs that folder missing, has to stay ahead of those that create
    // it.
    QTemporaryDir folder;
    QString file() const { return folder.path() + QStringLiteral("/Documents/wallets.db"); }

    // A fresh default connection on `path`, opened and with the table, as at start-up.
    QSqlDatabase start(const QString &path)
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        database.setDatabaseName(path);
        // The state returned is not looked at here: a test that expects a refusal checks the
        // connection, or calls openWalletDatabase itself.
        openWalletDatabase(database);
        return database;
    }

    // Reads with a connection of its own, as another program would.
    static QStringList rows(const QString &path, const QString &statement)
    {
        // Gives the first column of each row as text, and an empty list when the file cannot be
        // opened or the statement fails. The inner block matters: the query and the connection
        // object must be gone before removeDatabase, or Qt warns that the connection is still in
        // use.
        QStringList result;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
            other.setDatabaseName(path);
            if (other.open()) {
                QSqlQuery query(statement, other);
                while (query.next())
                    result << query.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
        return result;
    }

    void closeDefault()
    {
        // The false keeps Qt from opening the connection just to close it. With no default
        // connection left both calls do nothing, so a test may call this itself before cleanup
        // does.
        QSqlDatabase::database(QSqlDatabase::defaultConnection, false).close();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    }

private slots:
    void cleanup()
    {
        closeDefault();
        QFile::remove(file());
    }

    void missingFileIsCreatedWithTheTableInItsMissingFolder()
    {
        QVERIFY(!QDir(folder.path() + QStringLiteral("/Documents")).exists());
        QSqlDatabase database = start(file());
        QVERIFY(QFile::exists(file()));
        QCOMPARE(readWalletAddress(database), QString());
        QCOMPARE(readPasswordDigest(database), QString());
        QCOMPARE(readSealedPrivateKey(database), QString());
        // SQLite keeps the text of the CREATE statement as it was given, so this pins the table to
        // the letter: even a changed blank between two columns fails here.
        QCOMPARE(rows(file(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name='WALLETS'")),
                 QStringList{QStringLiteral("CREATE TABLE WALLETS (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                            "WALLET TEXT, ENC_PRIV_KEY TEXT, ENC_PASSWORD TEXT)")});
    }

    void rowSurvivesARestart()
    {
        {
            // The block lets go of the handle before closeDefault removes the connection, so that
            // the second start reads from the file and not through a connection left over.
            QSqlDatabase database = start(file());
            QVERIFY(insertWallet(database, QStringLiteral("Zaddress"), QStringLiteral("sealed"),
                                 QStringLiteral("digest")));
        }
        closeDefault();
        QSqlDatabase database = start(file());
        QCOMPARE(readWalletAddress(database), QStringLiteral("Zaddress"));
        QCOMPARE(readSealedPrivateKey(database), QStringLiteral("sealed"));
        QCOMPARE(readPasswordDigest(database), QStringLiteral("digest"));
        QCOMPARE(rows(file(), QStringLiteral("SELECT COUNT(*) FROM WALLETS")), QStringList{"1"});
    }

    void theFirstRowIsTheWallet_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("address");
        // Row 1 gone (by hand, or by a tool): the wallet left is still the wallet.
        QTest::newRow("row with another id") << "INSERT INTO WALLETS (ID, WALLET) VALUES (2, 'Zother')" << "Zother";
        // An empty or NULL address reads as an empty string, the same answer as for a file with no
        // rows.
        QTest::newRow("row 1 with empty address") << "INSERT INTO WALLETS (ID, WALLET) VALUES (1, '')" << "";
        QTest::newRow("row 1 with NULL address") << "INSERT INTO WALLETS (ID) VALUES (1)" << "";
        // The lowest ID decides, not the row added last.
        QTest::newRow("second row after row 1") << "INSERT INTO WALLETS (ID, WALLET) VALUES (1, 'Zfirst'), (2, 'Zsecond')"
                                                 << "Zfirst";
    }

    void theFirstRowIsTheWallet()
    {
        QFETCH(QString, setup);
        QFETCH(QString, address);
        QSqlDatabase database = start(file());
        QVERIFY(QSqlQuery(database).exec(setup));
        QCOMPARE(readWalletAddress(database), address);
    }

    // The first wallet goes only into a file without one; into any other, nothing is written.
    void aWalletIsStoredOnlyIntoAFileWithoutOne_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("after");   // the rows afterwards, by ID
        QTest::newRow("empty") << "" << int(WalletInsert::Stored) << QStringList{"1 Znew"};
        QTest::newRow("a wallet there") << "INSERT INTO WALLETS (ID, WALLET) VALUES (1, 'Zfirst')"
                                        << int(WalletInsert::AlreadyThere) << QStringList{"1 Zfirst"};
        // The row counts, not its address: readWalletAddress would give an empty string here, yet
        // storing is refused. The row reads back as "1 " because the query turns NULL into an
        // empty string.
        QTest::newRow("a row without an address") << "INSERT INTO WALLETS (ID) VALUES (1)"
                                                  << int(WalletInsert::AlreadyThere) << QStringList{"1 "};
        // Row 1 was deleted by hand: the sequence would give the next row ID 2; the wallet is row 1.
        QTest::newRow("emptied by hand") << "INSERT INTO WALLETS (ID, WALLET) VALUES (5, 'Zold'); DELETE FROM WALLETS"
                                         << int(WalletInsert::Stored) << QStringList{"1 Znew"};
    }

    void aWalletIsStoredOnlyIntoAFileWithoutOne()
    {
        QFETCH(QString, setup);
        QFETCH(int, outcome);
        QFETCH(QStringList, after);
        QSqlDatabase database = start(file());
        // Qt's SQLite driver runs one statement per exec, so the setup is split at "; ". The empty
        // setup yields no parts and leaves the new table as it is.
        for (const QString &statement : setup.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            QVERIFY(QSqlQuery(database).exec(statement));
        QCOMPARE(int(insertWallet(database, QStringLiteral("Znew"), QStringLiteral("k"), QStringLiteral("d")).outcome),
                 outcome);
        QCOMPARE(rows(file(), QStringLiteral("SELECT ID || ' ' || IFNULL(WALLET, '') FROM WALLETS ORDER BY ID")),
                 after);
        // No transaction is left open: the next write goes through.
        QVERIFY(QSqlQuery(database).exec(QStringLiteral("CREATE TABLE AFTER (A)")));
    }

    // Two runs of the program storing their first wallet at the same moment: one stores, the other
    // finds that wallet, and the file holds one row.
    void twoRunsStoringAtOnceMakeOneRow()
    {
        QVERIFY(QDir().mkpath(QFileInfo(file()).path()));
        closeDefault();
        // Chance decides which run gets to the file first, so the race is repeated, each time on a
        // file that does not exist yet.
        for (int round = 0; round < 5; ++round) {
            QFile::remove(file());
            QList<QProcess *> runs;
            for (const char *address : {"Zone", "Ztwo"}) {
                // The test object is the parent, so a process is still deleted when a failed check
                // returns before the delete below.
                auto *run = new QProcess(this);
                run->start(QStringLiteral(MORVEK_STOREWALLET_BINARY), {file(), QLatin1String(address)});
                runs << run;
            }
            // Both runs must have opened the file and said "ready" before either is told to go on;
            // releasing them one by one would let the first finish before the second is there.
            for (QProcess *run : std::as_const(runs)) {
                QVERIFY(run->waitForStarted(30000));
                // waitForReadyRead may return with only part of the line, so it is called until a
                // whole one has come.
                while (!run->canReadLine())
                    QVERIFY(run->waitForReadyRead(30000));
                QCOMPARE(run->readLine(), QByteArray("ready\n"));
            }
            for (QProcess *run : std::as_const(runs))
                run->write("go\n");
            QStringList said;
            for (QProcess *run : std::as_const(runs)) {
                QVERIFY(run->waitForFinished(30000));
                QCOMPARE(run->exitCode(), 0);
                said << QString::fromLatin1(run->readAll()).trimmed();
                delete run;
            }
            // Either run may win, so the answers are sorted before they are compared. A run that
            // met a locked file and gave up would say "failed" and break the match.
            said.sort();
            QCOMPARE(said, (QStringList{"already there", "stored"}));
            QCOMPARE(rows(file(), QStringLiteral("SELECT COUNT(*) FROM WALLETS")), QStringList{"1"});
        }
    }

    void valuesAreStoredUnchanged()
    {
        // Put into the statement as text, this address would end the string at its quote and could
        // drop the table; it has to come back as plain data.
        const QString address = QStringLiteral("Z'quoted\" ; DROP TABLE WALLETS; --");
        const QString key = QStringLiteral("key with 'quotes' and \"doubles\"");
        const QString digest = QStringLiteral("пароль'");
        QSqlDatabase database = start(file());
        QVERIFY(insertWallet(database, address, key, digest));
        QCOMPARE(readWalletAddress(database), address);
        QCOMPARE(readSealedPrivateKey(database), key);
        QCOMPARE(readPasswordDigest(database), digest);
    }

    void readersLeaveTheConnectionOpen()
    {
        QSqlDatabase database = start(file());
        // A temporary table lives as long as the connection that made it: it shows that the
        // connection is still the one opened at start, not one opened anew by each operation.
        QVERIFY(QSqlQuery(database).exec(QStringLiteral("CREATE TEMP TABLE MARK (A TEXT)")));
        QVERIFY(insertWallet(database, QStringLiteral("Za"), QStringLiteral("k"), QStringLiteral("d")));
        // The second pass would fail if a read of the first had closed the connection behind it.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(readWalletAddress(database), QStringLiteral("Za"));
            QCOMPARE(readPasswordDigest(database), QStringLiteral("d"));
            QCOMPARE(readSealedPrivateKey(database), QStringLiteral("k"));
            QVERIFY(database.isOpen());
        }
        QVERIFY(QSqlQuery(database).exec(QStringLiteral("SELECT A FROM MARK")));
    }

#ifdef Q_OS_UNIX
    void onlyTheOwnerCanReadTheFile_data()
    {
        QTest::addColumn<int>("existingMode");   // -1: no file before the start
        QTest::newRow("new file") << -1;
        QTest::newRow("existing, readable by all") << 0644;
        QTest::newRow("existing, writable by the group") << 0620;
        QTest::newRow("existing, already private") << 0600;
        // Rights are only taken away, never added: a file its owner may only read stays 0400.
        QTest::newRow("existing, owner may only read") << 0400;
    }

    void onlyTheOwnerCanReadTheFile()
    {
        QFETCH(int, existingMode);
        // The file is made with a wallet in it and closed before its mode is changed, so the start
        // below meets it as one left by an earlier run.
        if (existingMode >= 0) {
            {
                QSqlDatabase database = start(file());
                QVERIFY(insertWallet(database, QStringLiteral("Za"), QStringLiteral("k"), QStringLiteral("d")));
            }
            closeDefault();
            QVERIFY(::chmod(QFile::encodeName(file()).constData(), mode_t(existingMode)) == 0);
        }
        const mode_t expected = existingMode == 0400 ? 0400 : 0600;

        QSqlDatabase database = start(file());
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(file()).constData(), &status) == 0);
        // The mask drops the bits for the file type and keeps the permissions: 0644 and 0620 both
        // have to come out as 0600.
        QCOMPARE(status.st_mode & 07777, expected);
        // Narrowed, not rewritten: the row is still there.
        if (existingMode >= 0)
            QCOMPARE(readWalletAddress(database), QStringLiteral("Za"));
        else
            QCOMPARE(readWalletAddress(database), QString());
    }
#endif

#ifdef Q_OS_UNIX
    void aLinkedFileIsMadeOrNarrowedOnlyAsADatabase_data()
    {
        QTest::addColumn<QString>("target");   // "none", "database", "empty" or "unrelated"
        QTest::addColumn<bool>("usable");
        QTest::addColumn<int>("mode");         // of the target afterwards
        QTest::newRow("dangling link: its target is made private") << "none" << true << 0600;
        QTest::newRow("link to a wallet readable by all") << "database" << true << 0600;
        QTest::newRow("link to an empty file readable by all") << "empty" << true << 0600;
        // The one target that is refused, and the one that keeps 0644: the mode may be changed
        // only once the file has proved to be a database.
        QTest::newRow("link to an unrelated file") << "unrelated" << false << 0644;
    }

    void aLinkedFileIsMadeOrNarrowedOnlyAsADatabase()
    {
        QFETCH(QString, target);
        QFETCH(bool, usable);
        QFETCH(int, mode);
        const QString elsewhere = folder.path() + QStringLiteral("/elsewhere");
        const QString targetFile = elsewhere + QStringLiteral("/target");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir().mkpath(QFileInfo(file()).path()));
        const QByteArray unrelated("export PATH=$HOME/bin:$PATH\n");
        if (target == QLatin1String("database"))
            UiTest::storeWallet(QStringLiteral("Za"), QStringLiteral("k"), QStringLiteral("d"), targetFile);
        // A file of no bytes is a valid empty database to SQLite, so "empty" is usable where
        // "unrelated" is not.
        if (target == QLatin1String("empty") || target == QLatin1String("unrelated")) {
            QFile text(targetFile);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(target == QLatin1String("unrelated") ? unrelated : QByteArray());
        }
        if (target != QLatin1String("none"))
            QVERIFY(::chmod(QFile::encodeName(targetFile).constData(), 0644) == 0);
        // Relative, as links usually are: it is resolved from the folder of the link.
        QVERIFY(QFile::link(QStringLiteral("../elsewhere/target"), file()));

        // Not through start, because the state that openWalletDatabase returns is what is compared
        // here.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        database.setDatabaseName(file());
        QCOMPARE(openWalletDatabase(database) == WalletFileState::Usable, usable);

        struct stat status {};
        // stat follows the link, so this is the mode of the target, which for "none" also shows
        // that opening has created it.
        QVERIFY(::stat(QFile::encodeName(targetFile).constData(), &status) == 0);
        QCOMPARE(int(status.st_mode & 07777), mode);
        // The link must remain a link: putting a new file in its place would leave the wallet at
        // the target behind.
        QVERIFY(QFileInfo(file()).isSymLink());
        if (target == QLatin1String("unrelated")) {
            QFile text(targetFile);
            QVERIFY(text.open(QIODevice::ReadOnly));
            QCOMPARE(text.readAll(), unrelated);
        } else {
            QCOMPARE(readWalletAddress(database), target == QLatin1String("database") ? QStringLiteral("Za") : QString());
            // Into the wallet there, nothing is stored: the file has its wallet.
            QCOMPARE(insertWallet(database, QStringLiteral("Zb"), QStringLiteral("k"), QStringLiteral("d")).outcome,
                     target == QLatin1String("database") ? WalletInsert::AlreadyThere : WalletInsert::Stored);
            // The journal SQLite wrote beside the target took its mode; the target is still private.
            QVERIFY(::stat(QFile::encodeName(targetFile).constData(), &status) == 0);
            QCOMPARE(int(status.st_mode & 07777), 0600);
        }
        closeDefault();
        // cleanup removes only the link, so the target goes here. Otherwise a later row would find
        // it, and "none" would no longer be a dangling link.
        QVERIFY(QDir(elsewhere).removeRecursively());
    }

    void anUnrelatedFileKeepsItsModeAndContent()
    {
        // Not a link: a file that is no database where the wallet should be is left exactly so.
        QVERIFY(QDir().mkpath(QFileInfo(file()).path()));
        const QByteArray text("not a database, and readable by all\n");
        {
            QFile plain(file());
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write(text);
        }
        QVERIFY(::chmod(QFile::encodeName(file()).constData(), 0644) == 0);
        QSqlDatabase database = start(file());
        // A refused file leaves the connection closed, so no later write can reach it through this
        // connection.
        QVERIFY(!database.isOpen());
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(file()).constData(), &status) == 0);
        QCOMPARE(int(status.st_mode & 07777), 0644);
        QFile plain(file());
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), text);
    }
#endif

    void aFileWithoutTheTableIsAWalletFileWithNoWallet()
    {
        {
            // Builds a valid database that has a table, but not WALLETS, under a connection name
            // of its own so that the default one stays free for the wallet.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            QDir().mkpath(QFileInfo(file()).path());
            other.setDatabaseName(file());
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE NOTES (TEXT TEXT)")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        database.setDatabaseName(file());
        QCOMPARE(openWalletDatabase(database), WalletFileState::Usable);
        QCOMPARE(readWalletAddress(database), QString());
        // Storing works straight after opening, so the missing table has been made by then, beside
        // the table that was there.
        QVERIFY(insertWallet(database, QStringLiteral("Za"), QStringLiteral("k"), QStringLiteral("d")));
    }

    void unwritableFolderReadsEmptyAndStoresNothing()
    {
        // A file standing where the folder should be: neither the folder nor the database can exist.
        const QString blocker = folder.path() + QStringLiteral("/blocked");
        QFile(blocker).open(QIODevice::WriteOnly);
        // Opening fails here, and the calls that follow must bear a closed connection: reading
        // gives an empty string and storing reports failure.
        QSqlDatabase database = start(blocker + QStringLiteral("/wallets.db"));
        QCOMPARE(readWalletAddress(database), QString());
        QVERIFY(!insertWallet(database, QStringLiteral("Za"), QStringLiteral("k"), QStringLiteral("d")));
    }
};

// The class with Q_OBJECT is declared in this source file, so the code moc generates for it is
// included below, after the declaration it needs.
MORVEK_TEST_MAIN(WalletDatabaseTest)
#include "tst_walletdatabase.moc"
