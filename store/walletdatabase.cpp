#include "store/walletdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace {

std::function<bool()> &secretsHook()
{
    static std::function<bool()> hook;
    return hook;
}

// One column of the first row, the one the readers read; true only when a row was there to take it.
bool updateFirstRow(QSqlDatabase &database, const QString &statement, const QString &value)
{
    QSqlQuery query(database);
    query.prepare(statement);
    query.bindValue(QStringLiteral(":value"), value);
    return query.exec() && query.numRowsAffected() == 1;
}

// QSqlDatabase::open() on an open SQLite connection closes it and opens the file anew. The wallet
// keeps its one connection for the whole run, so one that is open is used as it is.
bool ensureOpen(QSqlDatabase &database)
{
    return database.isOpen() || database.open();
}

QString readFirstRow(QSqlDatabase &database, const QString &statement)
{
    QString result;
    if (!ensureOpen(database))
        return result;
    QSqlQuery query(database);
    if (!query.exec(statement))
        return result;
    while (query.next())
        result = query.value(0).toString();
    return result;
}

#ifdef Q_OS_UNIX
// Links are followed as far as the system itself would follow them before giving up.
constexpr int maxLinkHops = 40;

// The file that a path names in the end, links followed; the path itself when it is no link.
QString finalTarget(const QString &fileName)
{
    QString target = fileName;
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

// Whether SQLite takes the file for a database: its 16-byte header, or no content yet (SQLite then
// makes it one).
bool isDatabaseFile(const QString &fileName)
{
    static constexpr char header[] = "SQLite format 3";   // with its NUL, the 16 bytes
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(sizeof header);
    return start.isEmpty() || start == QByteArray(header, sizeof header);
}
#endif

// The file holds the sealed key and the digest of the password: anyone who can copy it can try
// passwords at leisure. Only its owner may read it; the format stays exactly as it is.
void keepPrivate(const QString &fileName)
{
#ifdef Q_OS_UNIX
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // SQLite follows a link and would create a missing target itself, so what is made or narrowed
    // here is the file the path names in the end.
    const QString target = finalTarget(fileName);
    const QFileInfo info(target);
    if (info.isSymLink())
        return;   // a loop of links: SQLite cannot open it either
    QFile file(target);
    if (!info.exists()) {
        // Made here rather than by SQLite, which would create it with the default mode; SQLite takes
        // an empty file for a new database, and gives its journal the mode of the file.
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
        return;
    }
    // A link may point at any file of the user's; only a database is the wallet's to narrow.
    if (!info.isFile() || !isDatabaseFile(target))
        return;
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (file.permissions() & others)
        file.setPermissions(ownerOnly);
#else
    // On Windows the user's profile folders are closed to other users by their access lists.
    Q_UNUSED(fileName);
#endif
}

// Reads what the wallet will read, before anything could write: the list of tables, which fails on
// a file that is no database, and row 1 of WALLETS when there is such a table.
bool walletTableReadable(QSqlDatabase &database)
{
    QSqlQuery tables(database);
    if (!tables.exec(QStringLiteral(
            "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='WALLETS'"))
        || !tables.next())
        return false;
    if (tables.value(0).toInt() == 0)
        return true;
    QSqlQuery row(database);
    if (!row.exec(QStringLiteral("SELECT WALLET, ENC_PRIV_KEY, ENC_PASSWORD FROM WALLETS ORDER BY ID LIMIT 1")))
        return false;
    while (row.next()) {
    }
    // A damaged page shows only while the rows are stepped through.
    return !row.lastError().isValid();
}

} // namespace

void keepDatabaseFilePrivate(const QString &fileName)
{
    keepPrivate(fileName);
}

QString walletFilePath()
{
    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    return documents.value(0) + QStringLiteral("/wallets.db");
}

WalletFileState openWalletDatabase(QSqlDatabase &database)
{
    const QString fileName = database.databaseName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // A dangling link is no file yet: its target is made below, as a new file would be.
    const bool existed = QFileInfo::exists(fileName);
    keepDatabaseFilePrivate(fileName);
    if (!database.open())
        return existed ? WalletFileState::Damaged : WalletFileState::Usable;
    if (existed && !walletTableReadable(database)) {
        database.close();
        return WalletFileState::Damaged;
    }
    // Fails harmlessly when the table is already there, so it runs at every start.
    QSqlQuery(database).exec(QStringLiteral(
        "CREATE TABLE WALLETS (ID INTEGER PRIMARY KEY AUTOINCREMENT, WALLET TEXT, ENC_PRIV_KEY TEXT, "
        "ENC_PASSWORD TEXT);"));
    return WalletFileState::Usable;
}

QString readWalletAddress(QSqlDatabase &database)
{
    return readFirstRow(database, QStringLiteral("SELECT WALLET FROM WALLETS ORDER BY ID LIMIT 1"));
}

QString readPasswordDigest(QSqlDatabase &database)
{
    return readFirstRow(database, QStringLiteral("SELECT ENC_PASSWORD FROM WALLETS ORDER BY ID LIMIT 1"));
}

QString readSealedPrivateKey(QSqlDatabase &database)
{
    return readFirstRow(database, QStringLiteral("SELECT ENC_PRIV_KEY FROM WALLETS ORDER BY ID LIMIT 1"));
}

qint64 walletRowCount(QSqlDatabase &database)
{
    if (!ensureOpen(database))
        return 0;
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM WALLETS")) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

WalletInsert insertWallet(QSqlDatabase &database, const QString &address, const QString &sealedPrivateKey,
                          const QString &passwordDigest)
{
    WalletInsert result;
    if (!ensureOpen(database))
        return result;
    // Taken before the count is read, so that no other run can store between the look and the
    // write; another run's transaction is waited for (the driver's busy timeout) rather than failed.
    QSqlQuery begin(database);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return result;
    const auto rollBack = [&database] { QSqlQuery(database).exec(QStringLiteral("ROLLBACK")); };
    QSqlQuery count(database);
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM WALLETS")) || !count.next()) {
        rollBack();
        return result;
    }
    if (count.value(0).toLongLong() > 0) {
        count.finish();
        rollBack();
        result.outcome = WalletInsert::AlreadyThere;
        return result;
    }
    count.finish();
    QSqlQuery query(database);
    query.prepare(QStringLiteral("INSERT INTO WALLETS (ID, WALLET, ENC_PRIV_KEY, ENC_PASSWORD) "
                                 "VALUES (1, :wallet, :key, :password)"));
    query.bindValue(QStringLiteral(":wallet"), address);
    query.bindValue(QStringLiteral(":key"), sealedPrivateKey);
    query.bindValue(QStringLiteral(":password"), passwordDigest);
    if (!query.exec()) {
        rollBack();
        return result;
    }
    query.finish();
    if (!QSqlQuery(database).exec(QStringLiteral("COMMIT"))) {
        rollBack();
        return result;
    }
    result.outcome = WalletInsert::Stored;
    return result;
}

bool rewriteWalletSecrets(QSqlDatabase &database, const QString &sealedPrivateKey,
                          const QString &passwordDigest)
{
    if (!ensureOpen(database) || !database.transaction())
        return false;
    const bool written
        = updateFirstRow(database, QStringLiteral("UPDATE WALLETS SET ENC_PRIV_KEY=:value WHERE ID=(SELECT MIN(ID) FROM WALLETS)"),
                       sealedPrivateKey)
          && (!secretsHook() || secretsHook()())
          && updateFirstRow(database, QStringLiteral("UPDATE WALLETS SET ENC_PASSWORD=:value WHERE ID=(SELECT MIN(ID) FROM WALLETS)"),
                          passwordDigest)
          && database.commit();
    if (!written)
        database.rollback();
    return written;
}

void setWalletSecretsHook(std::function<bool()> betweenWrites)
{
    secretsHook() = std::move(betweenWrites);
}
