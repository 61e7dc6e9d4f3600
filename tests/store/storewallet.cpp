// Not a test: one run of the program storing its first wallet, for tst_walletdatabase to start
// twice at once. It opens the file as the program does, says "ready", waits for a line on its
// input so that both runs store at the same moment, stores, and says what storing came to.
#include "store/walletdatabase.h"

#include <QCoreApplication>
#include <QSqlDatabase>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    int outcome = WalletInsert::Failed;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        database.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        openWalletDatabase(database);
        std::cout << "ready" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        outcome = insertWallet(database, QString::fromLocal8Bit(argv[2]), QStringLiteral("sealed"),
                               QStringLiteral("digest"))
                      .outcome;
        database.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    static const char *const said[] = {"stored", "already there", "failed"};
    std::cout << said[outcome] << std::endl;
    return 0;
}
