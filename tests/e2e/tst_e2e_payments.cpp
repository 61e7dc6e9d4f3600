#include "app/mainwindow.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "app/refresh.h"
#include "dialogs/sendreview.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "dialogs/walletform.h"
#include "devnetprocess.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/uitest.h"
#include "walletuser.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>

namespace {

using Fixtures::password;
const QString createdPrefix = QStringLiteral("Создана транзакция:\n");
const QString failedText = QStringLiteral("Ошибка отправки монет! Попробуйте еще раз!");
const QString tokenFailedText = QStringLiteral("Ошибка отправки токена! Попробуйте еще раз!");

// The address with one character swapped for another of the Base58 alphabet: the shape holds, the
// checksum does not.
QString mistyped(const QString &address)
{
    QString changed = address;
    changed[10] = changed.at(10) == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    return changed;
}

// The recipient and the amount typed into a send page, then its send button.
void fillAndSend(QWidget *page, const QString &recipient, const QString &amount)
{
    UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("addressEdit")), recipient);
    if (!amount.isEmpty())
        UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("amountEdit")), amount);
    UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("sendButton")));
    if (UiTest::sendReview(page))
        UiTest::confirmSend(page);
}

// The transaction id of a result message that reports a created transfer.
void readCreatedTransfer(QWidget *sendPage, QString *txId)
{
    QString text;
    WalletUser::closeResultMessage(sendPage, &text);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(text.startsWith(createdPrefix), qPrintable(text));
    *txId = text.mid(createdPrefix.size());
    QVERIFY(!txId->isEmpty());
}

} // namespace

// Payments from a new wallet to a second devnet wallet, through the real main window: the devnet's
// ledger shows what really moved, the window's next snapshot what the user then sees.
class PaymentStoriesTest : public QObject
{
    Q_OBJECT

private:
    DevnetProcess devnet;
    QString recipient;

    // A new wallet through the first run, with its first snapshot shown.
    void openNewWallet(MainWindow &window, QString *address)
    {
        window.show();
        WalletUser::makeNewWallet(window, password);
        if (QTest::currentTestFailed())
            return;
        *address = MainWindowTestAccess::walletAddress(window);
        WalletUser::waitForBalance(window, QStringLiteral("100.00000000 MVK"));
    }

    Tokens *openTokenList(MainWindow &window)
    {
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
        return UiTest::currentPage<Tokens>(UiTest::mainStack(window));
    }

    // From the main page to the send page of a token, the way a user goes: the token list, the
    // token's row, its details' send button. Each page is handed back as it opens.
    void openTokenSendPage(MainWindow &window, const QString &symbol, QPointer<Tokens> *list,
                           QPointer<ShowTokenForm> *details, QPointer<ShowSendToken> *page)
    {
        *list = openTokenList(window);
        QVERIFY2(*list, "the token list did not open");
        auto *listStack = UiTest::find<QStackedWidget>(list->data(), QStringLiteral("stackedWidget"));
        WalletUser::doubleClickRow(UiTest::find<QTableView>(list->data(), QStringLiteral("tokenView")), symbol);
        if (QTest::currentTestFailed())
            return;
        *details = UiTest::currentPage<ShowTokenForm>(listStack);
        QVERIFY2(*details, "the token details did not open");
        UiTest::press(UiTest::find<QPushButton>(details->data(), QStringLiteral("sendButton")));
        *page = UiTest::currentPage<ShowSendToken>(
            UiTest::find<QStackedWidget>(details->data(), QStringLiteral("stackedWidget")));
        QVERIFY2(*page, "the token send page did not open");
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

    void init()
    {
        // Someone else's wallet, made as the devnet makes any: with its own welcome grant.
        recipient = devnet.newAddress().first;
        QVERIFY(!recipient.isEmpty());
    }

    void cleanup()
    {
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
    }

    void coinsSentReachTheOtherWallet()
    {
        MainWindow window;
        QString address;
        E2E_STEP(openNewWallet(window, &address));

        QStackedWidget *stack = UiTest::mainStack(window);
        auto *sendButton = UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"));
        UiTest::press(sendButton);
        QPointer<ShowSend> page = UiTest::currentPage<ShowSend>(stack);
        QVERIFY2(page, "the send page did not open");
        fillAndSend(page, recipient, QStringLiteral("1.5"));
        QString txId;
        E2E_STEP(readCreatedTransfer(page, &txId));
        QCOMPARE(stack->currentIndex(), 0);
        QVERIFY(sendButton->isEnabled());

        // The ledger: both sides moved by exactly the amount, under the id the wallet was told.
        QCOMPARE(devnet.coinBalance(address), 98.5);
        QCOMPARE(devnet.coinBalance(recipient), 101.5);
        QVERIFY(devnet.transferHashes(address).contains(txId));
        QVERIFY(devnet.transferHashes(recipient).contains(txId));

        // The window: the next snapshot shows the new balance, its dollars, and the send on top.
        E2E_STEP(WalletUser::waitForBalance(window, QStringLiteral("98.50000000 MVK")));
        QCOMPARE(WalletUser::historyAmounts(window).value(0), QStringLiteral("-1.50000000 MVK"));
        QCOMPARE(WalletUser::historyHashes(window).value(0), txId);
        QCOMPARE(WalletUser::historyAmounts(window).size(), 7);
        QTRY_COMPARE_WITH_TIMEOUT(UiTest::find<QLabel>(&window, QStringLiteral("dollarsLable"))->text(),
                                  QStringLiteral("41.37 $"), WalletUser::snapshotMs);
    }

    // Wallet A asks for 1.25 MVK on its receive page; wallet B opens A's link as a browser hands it
    // over, sees the form filled and sends; A's balance grows by exactly the amount asked.
    void requestPaidByItsLinkArrivesWhole()
    {
        QString payee;
        QString link;
        const QString payeeFile = UiTest::walletFile() + QStringLiteral(".payee");
        {
            MainWindow window;
            E2E_STEP(openNewWallet(window, &payee));
            UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton")));
            QPointer<WalletForm> receive = UiTest::currentPage<WalletForm>(UiTest::mainStack(window));
            QVERIFY2(receive, "the receive page did not open");
            UiTest::type(UiTest::find<QLineEdit>(receive.data(), QStringLiteral("requestAmountEdit")), QStringLiteral("1.25"));
            UiTest::type(UiTest::find<QLineEdit>(receive.data(), QStringLiteral("requestMessageEdit")), QStringLiteral("За обед"));
            link = UiTest::find<QLineEdit>(receive.data(), QStringLiteral("requestUriEdit"))->text();
            QCOMPARE(link, "mvk:" + payee + "?amount=1.25&message=%D0%97%D0%B0%20%D0%BE%D0%B1%D0%B5%D0%B4");
            QTest::mouseClick(UiTest::find<QPushButton>(receive.data(), QStringLiteral("pushButton")), Qt::LeftButton);
            QTRY_VERIFY(receive.isNull());
        }
        // B gets a documents folder of its own; A's wallet file waits aside.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(payeeFile);
        QVERIFY(QFile::rename(UiTest::walletFile(), payeeFile));

        QString payer;
        {
            MainWindow window;
            E2E_STEP(openNewWallet(window, &payer));
            window.openPaymentLink(link);
            QPointer<ShowSend> page = UiTest::currentPage<ShowSend>(UiTest::mainStack(window));
            QVERIFY2(page, "the link opened no send page");
            QCOMPARE(UiTest::find<QLineEdit>(page.data(), QStringLiteral("addressEdit"))->text(), payee);
            QCOMPARE(UiTest::find<QLineEdit>(page.data(), QStringLiteral("amountEdit"))->text(), QStringLiteral("1.25"));
            QCOMPARE(UiTest::find<QLabel>(page.data(), QStringLiteral("requestInfoLabel"))->text(), QStringLiteral("Запрос: За обед"));
            // Filled, not sent: the ledger has not moved.
            QCOMPARE(devnet.coinBalance(payee), 100.0);

            UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("sendButton")));
            // The link's send is reviewed as any other: the recipient and the amount it came with.
            QVERIFY(UiTest::sendReview(page));
            QCOMPARE(UiTest::find<QLabel>(UiTest::sendReview(page), QStringLiteral("amountLabel"))->text(),
                     QStringLiteral("1.25 MVK"));
            QCOMPARE(devnet.coinBalance(payee), 100.0);
            UiTest::confirmSend(page);
            QString txId;
            E2E_STEP(readCreatedTransfer(page, &txId));
            QVERIFY(devnet.transferHashes(payee).contains(txId));
        }
        QCOMPARE(devnet.coinBalance(payee), 101.25);
        QCOMPARE(devnet.coinBalance(payer), 98.75);

        // A, started again on its own file, sees the payment in its balance.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
        QVERIFY(QFile::rename(payeeFile, UiTest::walletFile()));
        MainWindow window;
        window.show();
        E2E_STEP(WalletUser::unlock(window, password));
        E2E_STEP(WalletUser::waitForBalance(window, QStringLiteral("101.25000000 MVK")));
        QCOMPARE(WalletUser::historyAmounts(window).value(0), QStringLiteral("+1.25000000 MVK"));
    }

    void mistypedAddressMovesNothing()
    {
        MainWindow window;
        QString address;
        E2E_STEP(openNewWallet(window, &address));

        QStackedWidget *stack = UiTest::mainStack(window);
        UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton")));
        QPointer<ShowSend> page = UiTest::currentPage<ShowSend>(stack);
        QVERIFY2(page, "the send page did not open");

        // A 0 typed for an O is outside the alphabet: the page refuses it before anything is sent.
        QString zero = recipient;
        zero[10] = QLatin1Char('0');
        fillAndSend(page, zero, QStringLiteral("1.5"));
        Message *refused = WalletUser::messageOn(page);
        QVERIFY2(refused, "no message for an address with a 0");
        QCOMPARE(UiTest::text(refused), QStringLiteral("Адрес указан не верно!"));
        UiTest::close(refused);
        QTRY_VERIFY(!WalletUser::messageOn(page));

        // A valid character in the wrong place passes the page; the service refuses it, so the page
        // asks again and then reports the failure with the service's reason, the form kept.
        auto *addressEdit = UiTest::find<QLineEdit>(page.data(), QStringLiteral("addressEdit"));
        addressEdit->clear();
        UiTest::find<QLineEdit>(page.data(), QStringLiteral("amountEdit"))->clear();
        fillAndSend(page, mistyped(recipient), QStringLiteral("1,5"));
        QString text;
        E2E_STEP(WalletUser::closeRefusalMessage(page, &text));
        QCOMPARE(text, failedText
                           + QStringLiteral("\nthe recipient address fails its Base58Check decoding, version or checksum"));
        QCOMPARE(addressEdit->text(), mistyped(recipient));
        QCOMPARE(UiTest::find<QLineEdit>(page.data(), QStringLiteral("amountEdit"))->text(), QStringLiteral("1,5"));

        QCOMPARE(devnet.coinBalance(address), 100.0);
        QCOMPARE(devnet.coinBalance(recipient), 100.0);
        QCOMPARE(devnet.coinBalance(mistyped(recipient)), -1.0);
    }

    // DGLD has two decimals: the service refuses 1.555 with HTTP 400, "error" and its reason.
    void tokenAmountTheServiceRefusesMovesNothing()
    {
        MainWindow window;
        QString address;
        E2E_STEP(openNewWallet(window, &address));

        QPointer<Tokens> list;
        QPointer<ShowTokenForm> details;
        QPointer<ShowSendToken> page;
        E2E_STEP(openTokenSendPage(window, QStringLiteral("DGLD"), &list, &details, &page));

        fillAndSend(page, recipient, QStringLiteral("1.555"));
        QString text;
        E2E_STEP(WalletUser::closeRefusalMessage(page, &text));
        QCOMPARE(text, tokenFailedText + QStringLiteral("\nthe amount is not a positive number of DGLD with at most 2 decimals"));
        QCOMPARE(UiTest::find<QLineEdit>(page.data(), QStringLiteral("amountEdit"))->text(), QStringLiteral("1.555"));

        QCOMPARE(devnet.tokenBalance(address, QStringLiteral("DGLD")), 1000.0);
        QCOMPARE(devnet.tokenBalance(recipient, QStringLiteral("DGLD")), 1000.0);
        QCOMPARE(devnet.coinBalance(address), 100.0);
    }

    void tokenSentFromItsDetailsReachesTheOtherWallet()
    {
        MainWindow window;
        QString address;
        E2E_STEP(openNewWallet(window, &address));

        QPointer<Tokens> list;
        QPointer<ShowTokenForm> details;
        QPointer<ShowSendToken> page;
        E2E_STEP(openTokenSendPage(window, QStringLiteral("DGLD"), &list, &details, &page));
        QCOMPARE(UiTest::find<QLabel>(details.data(), QStringLiteral("balance"))->text(),
                 QStringLiteral("1000 DGLD"));
        auto *detailsStack = UiTest::find<QStackedWidget>(details.data(), QStringLiteral("stackedWidget"));
        fillAndSend(page, recipient, QStringLiteral("12.34"));
        QString txId;
        E2E_STEP(readCreatedTransfer(page, &txId));
        QVERIFY(details);
        QCOMPARE(detailsStack->currentIndex(), 0);

        QCOMPARE(devnet.tokenBalance(address, QStringLiteral("DGLD")), 987.66);
        QCOMPARE(devnet.tokenBalance(recipient, QStringLiteral("DGLD")), 1012.34);
        // Only the token moved.
        QCOMPARE(devnet.tokenBalance(address, QStringLiteral("DUSD")), 250.0);
        QCOMPARE(devnet.coinBalance(address), 100.0);
        QVERIFY(devnet.transferHashes(recipient).contains(txId));

        UiTest::press(UiTest::find<QPushButton>(details.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(details.isNull());
        UiTest::press(UiTest::find<QPushButton>(list.data(), QStringLiteral("pushButton")));
        QTRY_VERIFY(list.isNull());

        // The next snapshot has the send in the history, and the list opened again the balance
        // left. At the short refresh the send may come in the grant's second, whose transfers keep
        // the reply's order: the row is the send's, wherever that puts it.
        QTRY_VERIFY_WITH_TIMEOUT(WalletUser::historyHashes(window).contains(txId), WalletUser::snapshotMs);
        const qsizetype sentRow = WalletUser::historyHashes(window).indexOf(txId);
        QCOMPARE(WalletUser::historyAmounts(window).value(sentRow), QStringLiteral("-12.34 DGLD"));
        QCOMPARE(UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"))->text(),
                 QStringLiteral("100.00000000 MVK"));
        list = openTokenList(window);
        QVERIFY(list);
        E2E_STEP(WalletUser::doubleClickRow(UiTest::find<QTableView>(list.data(), QStringLiteral("tokenView")),
                                            QStringLiteral("DGLD")));
        details = UiTest::currentPage<ShowTokenForm>(
            UiTest::find<QStackedWidget>(list.data(), QStringLiteral("stackedWidget")));
        QVERIFY(details);
        QCOMPARE(UiTest::find<QLabel>(details.data(), QStringLiteral("balance"))->text(),
                 QStringLiteral("987.66 DGLD"));
    }
};

MORVEK_TEST_MAIN(PaymentStoriesTest)
#include "tst_e2e_payments.moc"
