/*
 * Keeps the process's connection to wallet-data.db and the outcome of its opening. The first call
 * of open, state, database, writeInTransaction or takeDamageReport runs openFile, which checks an
 * existing file before it creates tables; the outcome stays in the one Status object, where later
 * calls find it. Queries reach the file through the named connection that database hands out, and
 * reset drops both, so that the next call opens again.
 */
#include "store/walletdata.h"

#include "store/walletdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace WalletData {

namespace {

const QString connectionName = QStringLiteral("wallet-data");

struct Status
{
    bool opened = false;
    State state = State::Unavailable;
    bool damageToReport = false;
};

Status &status()
{
    static Status s;
    return s;
}

// Every table the file holds. New tables are added here, each made when it is missing, so that a
// file written by an older wallet simply gains them.
const QStringList &schema()
{
    static const QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS CONTACTS (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "NAME TEXT NOT NULL, ADDRESS TEXT NOT NULL UNIQUE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS PAID (ADDRESS TEXT PRIMARY KEY, FIRST_PAID INTEGER, "
                       "LAST_PAID INTEGER, TIMES INTEGER)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS NOTES (TX_HASH TEXT NOT NULL, KIND TEXT NOT NULL, "
                       "NOTE TEXT NOT NULL, PRIMARY KEY (TX_HASH, KIND))"),
    };
    return statements;
}

// SQLite opens any file lazily; a file that is no database, or whose pages are damaged, shows only
// when it is read. The integrity check reads every page before anything is written.
bool readable(QSqlDatabase &db)
{
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next())
        return false;
    return check.value(0).toString() == QLatin1String("ok");
}

State openFile()
{
    const QString fileName = filePath();
    if (fileName.isEmpty())
        return State::Unavailable;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // Taken before keepDatabaseFilePrivate, which creates a missing file: asked later, this would
    // be true for a new file too, and a failed open would count as Damaged instead of Unavailable.
    const bool existed = QFileInfo::exists(fileName);
    keepDatabaseFilePrivate(fileName);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(fileName);
    if (!db.open())
        return existed ? State::Damaged : State::Unavailable;
    if (existed && !readable(db)) {
        db.close();
        return State::Damaged;
    }
    for (const QString &statement : schema()) {
        if (!QSqlQuery(db).exec(statement)) {
            db.close();
            return existed ? State::Damaged : State::Unavailable;
        }
    }
    return State::Usable;
}

} // namespace

QString filePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/wallet-data.db");
}

State open()
{
    Status &s = status();
    if (!s.opened) {
        // Set whatever the outcome, so a failed opening is remembered as well and not tried again
        // until reset.
        s.opened = true;
        s.state = openFile();
        s.damageToReport = s.state == State::Damaged;
    }
    return s.state;
}

State state()
{
    return open();
}

QSqlDatabase database()
{
    if (open() != State::Usable)
        return QSqlDatabase();
    // False stops Qt from reopening a closed connection by itself.
    return QSqlDatabase::database(connectionName, false);
}

bool writeInTransaction(const std::function<bool(QSqlDatabase &)> &work)
{
    QSqlDatabase db = database();
    if (!db.isOpen() || !db.transaction())
        return false;
    if (work(db) && db.commit())
        return true;
    db.rollback();
    return false;
}

bool takeDamageReport()
{
    // Opening first makes the answer right even when nothing has used the file yet; the exchange
    // then clears the flag, so a second call returns false.
    open();
    Status &s = status();
    return std::exchange(s.damageToReport, false);
}

QString damageText()
{
    // The path replaces %1 after translation, so a translated text must keep that marker.
    return QCoreApplication::translate(
               "WalletData",
               "Файл данных кошелька поврежден или не читается: %1. Файл не изменен. Контакты, "
               "получатели и заметки недоступны, пока он не восстановлен; отправка работает как "
               "обычно.")
        .arg(QDir::toNativeSeparators(filePath()));
}

void reset()
{
    Status &s = status();
    if (QSqlDatabase::contains(connectionName)) {
        {
            // The handle lives in its own block because Qt wants no copy of the connection left
            // when removeDatabase runs, and warns otherwise.
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
    s = Status();
}

} // namespace WalletData
