#include "app/mainwindow.h"
#include "app/message.h"
#include "app/offlinemark.h"
#include "app/qexlabel.h"
#include "app/refresh.h"
#include "dialogs/firstrun.h"
#include "dialogs/settings.h"
#include "dialogs/unlockwallet.h"
#include "dialogs/walletform.h"
#include "devnetprocess.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/uitest.h"
#include "walletuser.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>

namespace {

using Fixtures::password;

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Where the wallet keeps its database; a story that needs a fresh one moves the folder aside.
QString documentsFolder()
{
    return TestEnvironment::instance()->documents();
}

// The wallet's own connection goes with the window; the next window opens it again.
void forgetConnection()
{
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

// A fresh documents folder, as on another computer; the one in use is kept beside it.
bool freshDocumentsFolder(const QString &keptAs)
{
    forgetConnection();
    return QDir().rename(documentsFolder(), documentsFolder() + keptAs) && QDir().mkpath(documentsFolder());
}

} // namespace

// A user's own wallet against the real devnet, through the real main window: made new, received
// at, revealed, imported elsewhere by its phrase or key, and unlocked after a restart.
class WalletStoriesTest : public QObject
{
    Q_OBJECT

private:
    DevnetProcess devnet;

    // The settings page: the key it reveals and the phrase it asks the service for.
    void revealSecrets(MainWindow &window, QString *key, QString *phrase)
    {
        QStackedWidget *stack = UiTest::mainStack(window);
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel")), Qt::LeftButton);
        QPointer<Settings> page = UiTest::currentPage<Settings>(stack);
        QVERIFY2(page, "the settings page did not open");
        auto *keyEdit = UiTest::find<QTextEdit>(page.data(), QStringLiteral("privateEdit"));
        auto *phraseEdit = UiTest::find<QTextEdit>(page.data(), QStringLiteral("mnemonicEdit"));
        QVERIFY(!keyEdit->isVisible());
        QVERIFY(!phraseEdit->isVisible());

        UiTest::revealSecret(page.data(), "showPrivateButton", password);
        QVERIFY(keyEdit->isVisible());
        *key = keyEdit->toPlainText();
        UiTest::revealSecret(page.data(), "showMnemoicButton", password);
        QTRY_VERIFY_WITH_TIMEOUT(phraseEdit->isVisible(), WalletUser::answerMs);
        *phrase = phraseEdit->toPlainText();

        UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(page.isNull());
        QCOMPARE(stack->currentIndex(), 0);
    }

private slots:
    void initTestCase()
    {
        Refresh::setIntervalMs(WalletUser::refreshMs);
        const QString problem = devnet.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void cleanupTestCase()
    {
        QVERIFY2(devnet.stop(), "the devnet did not stop cleanly");
    }

    void cleanup()
    {
        forgetConnection();
        QFile::remove(UiTest::walletFile());
        const QDir home(TestEnvironment::instance()->home());
        for (const QString &kept : home.entryList({QStringLiteral("Documents.*")}, QDir::Dirs))
            QDir(home.filePath(kept)).removeRecursively();
    }

    // The first snapshot shows what the devnet granted the new address, and the receive page gives
    // that address, as text and as a QR code that scans back to it.
    void newWalletShowsItsWelcomeGrantAndReceivesAtItsAddress()
    {
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        QVERIFY2(!zbarimg.isEmpty(), "zbarimg not found; scripts/install-deps.sh installs zbar-tools");

        MainWindow window;
        window.show();
        E2E_STEP(WalletUser::makeNewWallet(window, password));
        const QString address = MainWindowTestAccess::walletAddress(window);
        QCOMPARE(devnet.coinBalance(address), 100.0);

        E2E_STEP(WalletUser::waitForBalance(window, QStringLiteral("100.00000000 MVK")));
        QCOMPARE(UiTest::find<QLabel>(&window, QStringLiteral("tokensLablel"))->text(),
                 QStringLiteral("3 токен(ов)"));
        QVERIFY(UiTest::find<QLabel>(&window, QStringLiteral("loadingLabel"))->isHidden());
        // The rate comes from the devnet's order book, 0.42 by default.
        QTRY_COMPARE_WITH_TIMEOUT(UiTest::find<QLabel>(&window, QStringLiteral("dollarsLable"))->text(),
                                  QStringLiteral("42.00 $"), WalletUser::snapshotMs);

        // The welcome grant, transfer by transfer: the coins, both tokens in their own decimals and
        // the three NFTs by their ids, with the devnet's own hashes.
        QStringList welcome = {QStringLiteral("+100.00000000 MVK"), QStringLiteral("+1000.00 DGLD"),
                               QStringLiteral("+250.000000 DUSD")};
        const QJsonArray tokenTransfers = devnet.account(address)[QLatin1String("transactions")]
                                                                 [QLatin1String("txs_token")].toArray();
        for (const QJsonValue &transfer : tokenTransfers) {
            if (transfer[QLatin1String("type")].toString() == QLatin1String("yrc721"))
                welcome << QStringLiteral("+%1 DPIX").arg(transfer[QLatin1String("value")].toString());
        }
        QCOMPARE(welcome.size(), 6);
        QCOMPARE(sorted(WalletUser::historyAmounts(window)), sorted(welcome));
        QCOMPARE(sorted(WalletUser::historyHashes(window)), sorted(devnet.transferHashes(address)));

        QStackedWidget *stack = UiTest::mainStack(window);
        UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton")));
        QPointer<WalletForm> receive = UiTest::currentPage<WalletForm>(stack);
        QVERIFY(receive);
        QCOMPARE(UiTest::find<QLineEdit>(receive.data(), QStringLiteral("addressEdit"))->text(), address);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("receive.png"));
        QVERIFY(receive->grab().save(file));
        QProcess scan;
        scan.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), file});
        QVERIFY2(scan.waitForFinished(30000), "zbarimg did not finish");
        QVERIFY2(scan.exitCode() == 0, scan.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(scan.readAllStandardOutput()), address);

        QTest::mouseClick(UiTest::find<QPushButton>(receive.data(), QStringLiteral("pushButton")), Qt::LeftButton);
        QTRY_VERIFY(receive.isNull());
        QCOMPARE(stack->currentIndex(), 0);
    }

    // What the settings page reveals is the wallet itself: the phrase and the key each bring back
    // the same address on another computer, with its balance.
    void revealedPhraseAndKeyImportTheSameWallet()
    {
        QString address;
        QString key;
        QString phrase;
        {
            MainWindow window;
            window.show();
            E2E_STEP(WalletUser::makeNewWallet(window, password));
            address = MainWindowTestAccess::walletAddress(window);
            E2E_STEP(revealSecrets(window, &key, &phrase));
        }
        QCOMPARE(phrase.split(QLatin1Char(' ')).size(), 24);
        // The devnet agrees that both belong to the address.
        QCOMPARE(devnet.privToMnemonic(key)[QLatin1String("address")].toString(), address);
        // Compared without printing: a failure must not put a key or a phrase into the test log.
        QVERIFY2(devnet.privToMnemonic(key)[QLatin1String("mnemonic")].toString() == phrase,
                 "the phrase shown is not the key's");

        const struct {
            const char *choice;
            const char *field;
            QString typed;
        } imports[] = {{"importWallet", "mnemonicEdit", phrase}, {"importPrivate", "privateEdit", key}};
        for (const auto &import : imports) {
            QVERIFY(freshDocumentsFolder(QStringLiteral(".") + QLatin1String(import.choice)));
            MainWindow window;
            window.show();
            E2E_STEP(WalletUser::importWallet(window, QLatin1String(import.choice), QLatin1String(import.field),
                                              import.typed, password));
            QString shown;
            E2E_STEP(WalletUser::readShownAddress(window, &shown));
            QCOMPARE(shown, address);
            E2E_STEP(WalletUser::waitForBalance(window, QStringLiteral("100.00000000 MVK")));
            QString importedKey;
            QString importedPhrase;
            E2E_STEP(revealSecrets(window, &importedKey, &importedPhrase));
            QVERIFY2(importedKey == key, "the imported wallet shows another key");
            QVERIFY2(importedPhrase == phrase, "the imported wallet shows another phrase");
        }
    }

    // After a restart the stored wallet opens with its password only: a wrong one is refused and
    // asked again, the right one brings the same wallet back with its balance.
    void restartUnlocksWithThePasswordOnly()
    {
        QString address;
        {
            MainWindow window;
            window.show();
            E2E_STEP(WalletUser::makeNewWallet(window, password));
            address = MainWindowTestAccess::walletAddress(window);
        }
        forgetConnection();

        MainWindow window;
        window.show();
        QStackedWidget *stack = UiTest::mainStack(window);
        auto *send = UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"));
        auto *receive = UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton"));
        E2E_STEP(WalletUser::unlock(window, password + QStringLiteral("x")));
        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)), QStringLiteral("Пароль введен не верно!"));
        QVERIFY(!send->isEnabled());
        QVERIFY(!receive->isEnabled());
        UiTest::close(UiTest::currentPage<Message>(stack));
        QTRY_VERIFY(UiTest::currentPage<UnlockWallet>(stack));

        E2E_STEP(WalletUser::unlock(window, password));
        QTRY_COMPARE(stack->count(), 1);
        QVERIFY(send->isEnabled());
        QVERIFY(receive->isEnabled());
        QString shown;
        E2E_STEP(WalletUser::readShownAddress(window, &shown));
        QCOMPARE(shown, address);
        E2E_STEP(WalletUser::waitForBalance(window, QStringLiteral("100.00000000 MVK")));
    }

    // A phrase with a mistyped word or a key with its last character changed is refused by the
    // service: the wallet says so, comes back to the first-run page with the text in its field to be
    // corrected, and the right text then brings the wallet.
    void mistypedPhraseOrKeyReturnsToTheFirstRunPage()
    {
        const auto [address, key] = devnet.newAddress();
        const QString phrase = devnet.privToMnemonic(key)[QLatin1String("mnemonic")].toString();
        QCOMPARE(phrase.split(QLatin1Char(' ')).size(), 24);
        QString mistypedPhrase = phrase;
        mistypedPhrase.insert(phrase.indexOf(QLatin1Char(' ')), QLatin1Char('x'));
        QString mistypedKey = key;
        mistypedKey.back() = key.back() == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

        const struct {
            const char *choice;
            const char *field;
            QString mistyped;
            QString right;
            QString message;
        } imports[] = {
            {"importWallet", "mnemonicEdit", mistypedPhrase, phrase,
             QStringLiteral("Сервис не принял мнемоническую фразу. Проверьте слова и их порядок.")},
            {"importPrivate", "privateEdit", mistypedKey, key,
             QStringLiteral("Сервис не принял приватный ключ. Проверьте, что он введен полностью.")},
        };
        for (const auto &import : imports) {
            QVERIFY(freshDocumentsFolder(QStringLiteral(".mistyped-") + QLatin1String(import.choice)));
            MainWindow window;
            window.show();
            QStackedWidget *stack = UiTest::mainStack(window);
            QPointer<FirstRun> page = UiTest::currentPage<FirstRun>(stack);
            QVERIFY(page);
            UiTest::press(UiTest::find<QRadioButton>(page.data(), QLatin1String(import.choice)));
            UiTest::find<QTextEdit>(page.data(), QLatin1String(import.field))->setPlainText(import.mistyped);
            UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("nextButton")));

            QTRY_VERIFY_WITH_TIMEOUT(UiTest::currentPage<Message>(stack), WalletUser::answerMs);
            QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)), import.message);
            UiTest::close(UiTest::currentPage<Message>(stack));
            QTRY_VERIFY(UiTest::currentPage<FirstRun>(stack));
            QCOMPARE(UiTest::find<QTextEdit>(UiTest::currentPage<FirstRun>(stack), QLatin1String(import.field))
                         ->toPlainText(),
                     import.mistyped);
            QCOMPARE(MainWindowTestAccess::walletAddress(window), QString());

            E2E_STEP(WalletUser::importWallet(window, QLatin1String(import.choice), QLatin1String(import.field),
                                              import.right, password));
            QCOMPARE(MainWindowTestAccess::walletAddress(window), address);
            E2E_STEP(WalletUser::waitForBalance(window, QStringLiteral("100.00000000 MVK")));
        }
    }

    // The devnet stopped while the main page is open: within three refreshes the title says that
    // the service cannot be reached and the balance says since when it is known; started again,
    // the next refresh takes the mark away. Last, since it stops the devnet the others use.
    void stoppedServiceIsMarkedInTheTitleUntilItIsBack()
    {
        MainWindow window;
        window.show();
        E2E_STEP(WalletUser::makeNewWallet(window, password));
        E2E_STEP(WalletUser::waitForBalance(window, QStringLiteral("100.00000000 MVK")));
        const QString ownTitle = window.windowTitle();
        const auto *balance = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));

        QVERIFY2(devnet.stop(), "the devnet did not stop cleanly");
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), ownTitle + OfflineMark::titleSuffix(), 20000);
        QVERIFY2(balance->toolTip().startsWith(QStringLiteral("Баланс на ")), qPrintable(balance->toolTip()));
        QCOMPARE(balance->text(), QStringLiteral("100.00000000 MVK"));

        const QString problem = devnet.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), ownTitle, 20000);
        QCOMPARE(balance->toolTip(), QString());
    }
};

MORVEK_TEST_MAIN(WalletStoriesTest)
#include "tst_e2e_wallet.moc"
