// Changes the password of the wallet file given, as the wallet does, in a process of its own that
// a test can lose in the middle of the change: with "--killed-between-writes" it kills itself
// between the two writes of the transaction, as a power cut or a kill -9 would.
//
//     secretsrewritechild FILE CURRENT NEXT [--killed-between-writes]
//
// Exits 0 when the change was made, 1 when it was refused, 2 on bad arguments.

#include "store/passwordchange.h"
#include "store/walletdatabase.h"

#include <QCoreApplication>
#include <QSqlDatabase>

#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4)
        return 2;
    if (arguments.value(4) == QLatin1String("--killed-between-writes")) {
        setWalletSecretsHook([] {
#ifdef Q_OS_UNIX
            ::kill(::getpid(), SIGKILL);
#endif
            // Nothing of the process runs on: no destructor, no rollback, no commit.
            std::_Exit(9);
            return true;
        });
    }
    bool changed = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("child"));
        database.setDatabaseName(arguments.at(1));
        openWalletDatabase(database);
        changed = PasswordChange::change(database, arguments.at(2), arguments.at(3)) == PasswordChange::Result::Changed;
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("child"));
    return changed ? 0 : 1;
}
