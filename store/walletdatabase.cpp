#include "store/walletdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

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

// The file holds the sealed key and the digest of the password: anyone who can copy it can try
// passwords at leisure. Only its owner may read it; the format stays exactly as it is.
void keepPrivate(const QString &fileName)
{
#ifdef Q_OS_UNIX
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(fileName);
    if (!file.exists()) {
        // Made here rather than by SQLite, which would create it with the default mode; SQLite takes
        // an empty file for a new database, and gives its journal the mode of the file.
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
        return;
    }
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (file.permissions() & others)
        file.setPermissions(ownerOnly);
#else
    // On Windows the user's profile folders are closed to other users by their access lists.
    Q_UNUSED(fileName);
#endif
}

} // namespace

void openWalletDatabase(QSqlDatabase &database)
{
    const QString folder = QFileInfo(database.databaseName()).absolutePath();
    QDir().mkpath(folder);
    keepPrivate(database.databaseName());
    if (!database.open())
        return;
    // Fails harmlessly when the table is already there, so it runs at every start.
    QSqlQuery(database).exec(QStringLiteral(
        "CREATE TABLE WALLETS (ID INTEGER PRIMARY KEY AUTOINCREMENT, WALLET TEXT, ENC_PRIV_KEY TEXT, "
        "ENC_PASSWORD TEXT);"));
}

QString readWalletAddress(QSqlDatabase &database)
{
    return readFirstRow(database, QStringLiteral("SELECT WALLET FROM WALLETS WHERE ID=1"));
}

QString readPasswordDigest(QSqlDatabase &database)
{
    return readFirstRow(database, QStringLiteral("SELECT ENC_PASSWORD FROM WALLETS WHERE ID=1"));
}

QString readSealedPrivateKey(QSqlDatabase &database)
{
    return readFirstRow(database, QStringLiteral("SELECT ENC_PRIV_KEY FROM WALLETS WHERE ID=1"));
}

bool insertWallet(QSqlDatabase &database, const QString &address, const QString &sealedPrivateKey,
                  const QString &passwordDigest)
{
    if (!ensureOpen(database))
        return false;
    QSqlQuery query(database);
    query.prepare(QStringLiteral(
        "INSERT INTO WALLETS (WALLET, ENC_PRIV_KEY, ENC_PASSWORD) VALUES (:wallet, :key, :password)"));
    query.bindValue(QStringLiteral(":wallet"), address);
    query.bindValue(QStringLiteral(":key"), sealedPrivateKey);
    query.bindValue(QStringLiteral(":password"), passwordDigest);
    return query.exec();
}
