#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// What the wallet keeps of its own beside the wallet: contacts, the recipients it paid, notes on
// transfers. wallets.db is the format other programs read and stays exactly as it is; this file,
// wallet-data.db in the application's data folder, is ours alone. It holds no secret, yet who was
// paid and why is private, so only its owner may read it, as wallets.db.
//
// One connection for the process, opened at the first use. A damaged file is never written: it is
// closed, left byte for byte as it was, and everything that needs it goes on without it.
namespace WalletData {

enum class State {
    Usable,
    Damaged,       // a file is there, but it is no database or its tables cannot be read
    Unavailable,   // no file could be made (no data folder, a read-only disk)
};

QString filePath();

// Opens the file and makes its tables, once a run; later calls return what the first one found.
State open();
State state();

// The open connection; an invalid one when the file is not usable, so queries on it simply fail.
QSqlDatabase database();

// Runs `work` inside one transaction, committed only when it returns true and the commit succeeds;
// anything else rolls it back. False when the file is not usable.
bool writeInTransaction(const std::function<bool(QSqlDatabase &)> &work);

// True once a run, when the file was found damaged: the caller tells the user, and nobody again.
bool takeDamageReport();
// «… wallet-data.db … Файл не изменен …», naming the file.
QString damageText();

// Closes the connection and forgets what open() found, so that a test can start again with another
// file or another home.
void reset();

} // namespace WalletData
