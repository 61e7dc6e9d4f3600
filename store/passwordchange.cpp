/*
 * Checks the current password against the stored digest first, because unsealing with a wrong one
 * gives garbled text rather than an error, and only then reseals the key and writes.
 */
#include "store/passwordchange.h"

#include "app/mainwindow.h"
#include "store/walletdatabase.h"

namespace PasswordChange {

Result change(QSqlDatabase &database, const QString &current, const QString &next)
{
    const QString storedDigest = readPasswordDigest(database);
    // A missing row or an unreadable file reads as an empty digest and also ends here.
    if (storedDigest.isEmpty() || MainWindow::passwordDigest(current) != storedDigest)
        return Result::WrongPassword;
    const QString privateKey = MainWindow::unsealPrivateKey(readSealedPrivateKey(database), current);
    // Sealing an empty key would store a wallet that no password can open.
    if (privateKey.isEmpty())
        return Result::WriteFailed;
    if (!rewriteWalletSecrets(database, MainWindow::sealPrivateKey(privateKey, next),
                              MainWindow::passwordDigest(next)))
        return Result::WriteFailed;
    return Result::Changed;
}

} // namespace PasswordChange
