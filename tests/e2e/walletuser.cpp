/*
 * Drives the wallet's window through its widgets, found by object name, and reads back what they
 * show. First-run steps go from the choice page to the password page and end at the main page,
 * while other helpers read the balance, history and address or deal with messages on a send page.
 * Nothing is kept between calls: the window's page stack holds the state, so a step needs its page
 * on top or about to come. QVERIFY and its kin return only from the function they stand in, so a
 * failure reaches the caller through QTest::currentTestFailed() alone.
 */
#include "walletuser.h"

#include "app/mainwindow.h"
#include "app/message.h"
#include "dialogs/firstrun.h"
#include "dialogs/password.h"
#include "dialogs/unlockwallet.h"
#include "dialogs/walletform.h"
#include "support/uitest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>

namespace WalletUser {

namespace {

bool buttonsEnabled(MainWindow &window)
{
    return UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"))->isEnabled()
           && UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton"))->isEnabled();
}

void chooseOnFirstRun(MainWindow &window, const QString &choice, const QString &field, const QString &typed)
{
    // The QPointer turns null when the page is destroyed, which is how the wait at the end knows
    // that the choice was taken.
    QPointer<FirstRun> page = UiTest::currentPage<FirstRun>(UiTest::mainStack(window));
    QVERIFY2(page, "the first-run page is not on top");
    UiTest::press(UiTest::find<QRadioButton>(page.data(), choice));
    // An empty field name means that the choice needs no text, as for a new wallet.
    if (!field.isEmpty())
        UiTest::find<QTextEdit>(page.data(), field)->setPlainText(typed);
    UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("nextButton")));
    QTRY_VERIFY(page.isNull());
}

void enterNewPassword(MainWindow &window, const QString &password)
{
    // An import asks the service first; the password page comes with its answer.
    QTRY_VERIFY_WITH_TIMEOUT(UiTest::currentPage<Password>(UiTest::mainStack(window)), answerMs);
    auto *page = UiTest::currentPage<Password>(UiTest::mainStack(window));
    UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("passwordInput")), password);
    UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("passwordInputConfirm")), password);
    UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("makeWalletButton")));
    QTRY_VERIFY_WITH_TIMEOUT(buttonsEnabled(window), answerMs);
    // A count of 1 means that the password page has left the stack and only the main page remains.
    QCOMPARE(UiTest::mainStack(window)->count(), 1);
}

QStringList historyColumn(MainWindow &window, int column)
{
    const QAbstractItemModel *model = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"))->model();
    QStringList texts;
    // A view without a model gives an empty list.
    for (int row = 0; model && row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

} // namespace

void makeNewWallet(MainWindow &window, const QString &password)
{
    chooseOnFirstRun(window, QStringLiteral("newWallet"), QString(), QString());
    // Without this check a failed first page would still lead to a wait of up to answerMs for a
    // password page.
    if (QTest::currentTestFailed())
        return;
    enterNewPassword(window, password);
}

void importWallet(MainWindow &window, const QString &choice, const QString &field, const QString &typed,
                  const QString &password)
{
    chooseOnFirstRun(window, choice, field, typed);
    if (QTest::currentTestFailed())
        return;
    enterNewPassword(window, password);
}

// Returns without waiting for the outcome, so the same step serves a right password and a wrong
// one; the caller checks what follows.
void unlock(MainWindow &window, const QString &password)
{
    QTRY_VERIFY(UiTest::currentPage<UnlockWallet>(UiTest::mainStack(window)));
    auto *page = UiTest::currentPage<UnlockWallet>(UiTest::mainStack(window));
    UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("unlockEdit")), password);
    UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("unlockButton")));
}

void readShownAddress(MainWindow &window, QString *address)
{
    QStackedWidget *stack = UiTest::mainStack(window);
    UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton")));
    QPointer<WalletForm> page = UiTest::currentPage<WalletForm>(stack);
    QVERIFY2(page, "the receive page did not open");
    *address = UiTest::find<QLineEdit>(page.data(), QStringLiteral("addressEdit"))->text();
    // The address is already copied out, since closing destroys the page and its line edit.
    QTest::mouseClick(UiTest::find<QPushButton>(page.data(), QStringLiteral("pushButton")), Qt::LeftButton);
    QTRY_VERIFY(page.isNull());
    QCOMPARE(stack->currentIndex(), 0);
}

void waitForBalance(MainWindow &window, const QString &balanceText)
{
    const QLabel *balance = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));
    // The label's text is read anew at each poll, so an older balance only prolongs the wait.
    QTRY_COMPARE_WITH_TIMEOUT(balance->text(), balanceText, snapshotMs);
}

QStringList historyAmounts(MainWindow &window)
{
    return historyColumn(window, 2);
}

QStringList historyHashes(MainWindow &window)
{
    return historyColumn(window, 1);
}

Message *messageOn(const QWidget *page)
{
    const auto *stack = page ? page->findChild<QStackedWidget *>(QStringLiteral("stackedWidget")) : nullptr;
    return stack ? UiTest::currentPage<Message>(stack) : nullptr;
}

void closeResultMessage(QWidget *sendPage, QString *text)
{
    const QPointer<QWidget> page(sendPage);
    // Either outcome ends the wait, so a page that closes early fails at once on the next check
    // instead of running into the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull() || messageOn(page), answerMs);
    QVERIFY2(page, "the send page closed without a result");
    Message *message = messageOn(page);
    *text = UiTest::text(message);
    UiTest::close(message);
    QTRY_VERIFY(page.isNull());
}

void closeRefusalMessage(QWidget *sendPage, QString *text)
{
    const QPointer<QWidget> page(sendPage);
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull() || messageOn(page), answerMs);
    QVERIFY2(page, "the send page closed without a result");
    Message *message = messageOn(page);
    *text = UiTest::text(message);
    UiTest::close(message);
    // This also holds once the page is gone, because messageOn() gives null for a null page; the
    // check below tells the two apart.
    QTRY_VERIFY(!messageOn(page));
    QVERIFY2(page, "the send page closed after a refusal");
}

void doubleClickRow(QTableView *view, const QString &text)
{
    QVERIFY(view);
    const QAbstractItemModel *model = view->model();
    // Searches the first column from the top and stops at one hit, so of several equal rows the
    // uppermost is used.
    const QModelIndexList rows = model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    QVERIFY2(!rows.isEmpty(), qPrintable(QStringLiteral("no row reads %1").arg(text)));
    UiTest::doubleClickRow(view, rows.first().row());
}

} // namespace WalletUser
