#pragma once

#include <QString>

class QSqlDatabase;

// A new password for the stored wallet: the key unsealed with the current one, sealed anew under
// the new one, and written with the new digest in one transaction, so that at every moment exactly
// one of the two passwords opens the wallet.
namespace PasswordChange {

enum class Result {
    Changed,
    WrongPassword,   // the current password is not the one of the stored digest
    WriteFailed,     // the database would not take it; the row is as it was
};

Result change(QSqlDatabase &database, const QString &current, const QString &next);

} // namespace PasswordChange
