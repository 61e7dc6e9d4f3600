/*
 * Follows the file behind WalletData through three states: newly made, written in transactions,
 * and damaged before it was first opened. The tests work on one path under the test's own home,
 * and cleanup resets WalletData and removes the file, so that each open starts anew.
 */
#include "store/walletdata.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

// The wallet's own file beside the wallet: where it lives, who may read it, and that a damaged one
// is reported once and never written.
class WalletDataTest : public QObject
{
    Q_OBJECT

private:
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void cleanup()
    {
        WalletData::reset();
        QFile::remove(WalletData::filePath());
    }

    void newFileIsPrivateAndOutsideTheDocuments()
    {
        QCOMPARE(WalletData::open(), WalletData::State::Usable);
        const QString path = WalletData::filePath();
        QVERIFY(path.startsWith(TestEnvironment::instance()->home() + QStringLiteral("/.local/share/")));
        QVERIFY(path.endsWith(QStringLiteral("/wallet-data.db")));
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(TestEnvironment::instance()->documents() + QStringLiteral("/wallet-data.db")));
#ifdef Q_OS_UNIX
        // Qt reports the current user's rights in flags of their own beside the owner's. They are
        // masked out, and what is left must be the owner's read and write, with nothing for group
        // or others.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
        QVERIFY(!WalletData::takeDamageReport());
    }

    void writesAreOneTransaction()
    {
        QVERIFY(WalletData::writeInTransaction([](QSqlDatabase &db) {
            return QSqlQuery(db).exec(QStringLiteral(
                "INSERT INTO CONTACTS (NAME, ADDRESS) VALUES ('Анна', 'Z1')"));
        }));
        // The second insert breaks the unique address: the first of the pair must not stay either.
        QVERIFY(!WalletData::writeInTransaction([](QSqlDatabase &db) {
            // The result of the second insert is the result of the function, and that false is
            // what must undo 'Борис', already inserted. Only 'Анна' remains, hence the count of 1.
            return QSqlQuery(db).exec(QStringLiteral(
                       "INSERT INTO CONTACTS (NAME, ADDRESS) VALUES ('Борис', 'Z2')"))
                && QSqlQuery(db).exec(QStringLiteral(
                       "INSERT INTO CONTACTS (NAME, ADDRESS) VALUES ('Вера', 'Z1')"));
        }));
        QSqlQuery count(QStringLiteral("SELECT COUNT(*) FROM CONTACTS"), WalletData::database());
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);
    }

    void damagedFileIsReportedOnceAndKept()
    {
        const QString path = WalletData::filePath();
        // The file is planted before WalletData has opened anything, so its folder may not be
        // there yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray garbage = QByteArray("not a database, but somebody's only copy\n").repeated(200);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        QCOMPARE(WalletData::open(), WalletData::State::Damaged);
        QVERIFY(!WalletData::database().isOpen());
        // The function itself reports success, so the refusal can only come from the state of the
        // file.
        QVERIFY(!WalletData::writeInTransaction([](QSqlDatabase &) { return true; }));
        QVERIFY(WalletData::damageText().contains(QDir::toNativeSeparators(path)));
        QVERIFY(WalletData::takeDamageReport());
        // Taking the report clears it: the second call finds none.
        QVERIFY(!WalletData::takeDamageReport());
        QCOMPARE(contents(path), garbage);
    }
};

MORVEK_TEST_MAIN(WalletDataTest)
#include "tst_walletdata.moc"
