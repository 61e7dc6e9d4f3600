#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;

// The wallet's one row lives in table WALLETS of wallets.db, as row 1. A file holding more than one
// (two first runs at once, before this was guarded) is read at its first row, the one every start
// has opened. Failures are silent: a reader that cannot open the file returns an empty text.

// wallets.db in the user's documents folder, where every start looks for the wallet.
QString walletFilePath();

// What opening found.
enum class WalletFileState {
    Usable,    // opened, a new file included; or no file is there and none could be made
    Damaged,   // a file is there, but it cannot be opened as a database or its table be read
};

// Makes a missing database file empty and readable by its owner only, or narrows an existing one
// that others may read, before SQLite opens it; links are followed to the file they name. A file
// that is no database is left alone.
void keepDatabaseFilePrivate(const QString &fileName);

// Opens the connection and creates the table in a new file. The folder of the file is created
// first when it is missing: SQLite would otherwise fail to open and the wallet would not be kept.
// A damaged file is left exactly as it is, and the connection closed: it may be the only copy of a
// wallet, to be restored from a backup. A file without the table, or without row 1, is usable.
WalletFileState openWalletDatabase(QSqlDatabase &database);

QString readWalletAddress(QSqlDatabase &database);
QString readPasswordDigest(QSqlDatabase &database);
QString readSealedPrivateKey(QSqlDatabase &database);

// How many rows WALLETS holds; 0 when it cannot be read.
qint64 walletRowCount(QSqlDatabase &database);

// What storing a wallet came to. True only when it was stored, so that a wallet that exists only
// in memory is not kept quiet.
struct WalletInsert
{
    enum Outcome {
        Stored,
        // The file has a wallet already, stored meanwhile by another run of the program: that one
        // is the wallet, and nothing was written.
        AlreadyThere,
        Failed,
    };
    Outcome outcome = Failed;
    explicit operator bool() const { return outcome == Stored; }
};

// Stores the wallet as row 1, only into a WALLETS that holds no row, in one transaction: two runs
// storing at once make one row, and the other finds it there.
WalletInsert insertWallet(QSqlDatabase &database, const QString &address, const QString &sealedPrivateKey,
                          const QString &passwordDigest);

// Replaces the sealed key and the password digest of the wallet's row, the first one that every
// reader reads, in one transaction: both change or neither does, also when the program dies
// between the two writes. The row keeps its ID and address. False, with the row as it was, when
// either write fails or there is no row.
bool rewriteWalletSecrets(QSqlDatabase &database, const QString &sealedPrivateKey,
                          const QString &passwordDigest);

// For tests: runs inside that transaction between its two writes, where a test may kill the process
// or refuse the write by returning false. An empty function takes it away.
void setWalletSecretsHook(std::function<bool()> betweenWrites);
