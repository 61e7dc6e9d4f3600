#include "app/mainwindow.h"
#include "dialogs/firstrun.h"
#include "dialogs/unlockwallet.h"
#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

// The main window's form and its first-start decision.
class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    QString databaseFile() const { return TestEnvironment::instance()->documents() + "/wallets.db"; }

    void storeWallet(const QString &address)
    {
        UiTest::storeWallet(address, QStringLiteral("sealed"), QStringLiteral("digest"));
    }

private slots:
    void cleanup()
    {
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(databaseFile());
    }

    void formHasItsNamesAndTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("balance") << "balanceLabel" << "0.00 MVK";
        QTest::newRow("dollars") << "dollarsLable" << "0.00 $";
        QTest::newRow("tokens") << "tokensLablel" << "0 токен(ов)";
        QTest::newRow("loading") << "loadingLabel" << "";
        QTest::newRow("receive") << "showWalletButton" << "Получить";
        QTest::newRow("send") << "showSendButton" << "Отправить";
    }

    void formHasItsNamesAndTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        MainWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Кошелёк Morvek Light"));
        QCOMPARE(window.size(), QSize(645, 747));
        QWidget *widget = window.findChild<QWidget *>(name);
        QVERIFY(widget);
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->text(), text);
        else
            QCOMPARE(qobject_cast<QPushButton *>(widget)->text(), text);
    }

    void mainPageIsSetUpForTheLoadingState()
    {
        MainWindow window;
        auto *loading = UiTest::find<QLabel>(&window, QStringLiteral("loadingLabel"));
        QVERIFY(loading->movie());
        QCOMPARE(loading->movie()->state(), QMovie::Running);
        QCOMPARE(loading->movie()->scaledSize(), QSize(80, 80));
        QCOMPARE(loading->movie()->cacheMode(), QMovie::CacheAll);
        QVERIFY(!UiTest::find<QLabel>(&window, QStringLiteral("settingLabel"))->pixmap().isNull());
        QVERIFY(UiTest::mainStack(window)->widget(0)->isHidden());
        for (const char *button : {"showSendButton", "showWalletButton"})
            QCOMPARE(UiTest::find<QPushButton>(&window, QLatin1String(button))->styleSheet(), UiTest::primaryStyle());
    }

    void withoutAWalletTheFirstRunPageComesFirst()
    {
        QVERIFY(!QFile::exists(databaseFile()));
        MainWindow window;
        QVERIFY(QFile::exists(databaseFile()));
        QVERIFY(UiTest::currentPage<FirstRun>(UiTest::mainStack(window)));
        QCOMPARE(MainWindowTestAccess::walletAddress(window), QString());
    }

    void withAStoredWalletTheUnlockPageComesFirst()
    {
        storeWallet(QStringLiteral("Zstored"));
        MainWindow window;
        QVERIFY(UiTest::currentPage<UnlockWallet>(UiTest::mainStack(window)));
        QCOMPARE(MainWindowTestAccess::walletAddress(window), QStringLiteral("Zstored"));
    }

    void actionButtonsWaitForTheWalletButTheLabelsDoNot_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("first start") << "";
        QTest::newRow("later start") << "Zstored";
    }

    void actionButtonsWaitForTheWalletButTheLabelsDoNot()
    {
        QFETCH(QString, stored);
        if (!stored.isEmpty())
            storeWallet(stored);
        MainWindow window;
        QVERIFY(!UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"))->isEnabled());
        QVERIFY(!UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton"))->isEnabled());
        QVERIFY(UiTest::find<QLabel>(&window, QStringLiteral("settingLabel"))->isEnabled());
        QVERIFY(UiTest::find<QLabel>(&window, QStringLiteral("tokensLablel"))->isEnabled());
    }
};

MORVEK_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
