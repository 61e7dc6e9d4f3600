#include "app/mainwindow.h"
#include "app/message.h"
#include "app/pagestack.h"
#include "app/transaction.h"
#include "dialogs/password.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/unlockwallet.h"
#include "service/request.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QString walletKey = QStringLiteral("K1qCUgYmUQ0sgcM7m2R8xF938mGLRU71G8bQxpNBtwMhfG6THmhN");
const QString recipient = QStringLiteral("Zrecipient1L23456789abcdefghjkmnpq");
const QString password = QStringLiteral("Secret1");

// A key as the user presses it: to whatever widget has the keyboard now.
void keyToFocus(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, "no widget has the keyboard");
    QTest::keyClick(focus, key);
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// A page as the wallet shows it: pushed on a stack in a window that has the keyboard, not a window
// of its own (a dialog that is a window picks a default button by itself; a page must name it).
template <typename Page>
struct StackedPage
{
    explicit StackedPage(Page *made)
        : stack(new QStackedWidget(&window))
        , page(made)
    {
        (new QVBoxLayout(&window))->addWidget(stack);
        stack->addWidget(new QWidget);
        pages.setStack(stack);
        pages.push(page.data(), this, &StackedPage::closed);
        window.show();
        window.activateWindow();
    }

    void closed() { ++closedCount; }

    template <typename T>
    T *widget(const char *name) const { return UiTest::find<T>(page.data(), QLatin1String(name)); }

    QWidget window;
    QStackedWidget *stack;
    QPointer<Page> page;
    int closedCount = 0;
    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};

} // namespace

// The keyboard on its own: Enter presses a page's main button, Escape closes what can be closed,
// Tab runs through a page's fields top to bottom.
class KeyboardTest : public QObject
{
    Q_OBJECT

private:
    std::optional<TestService> service;

private slots:
    void init()
    {
        service.emplace();
        service->writeSettings();
    }

    void cleanup() { service.reset(); }

    void enterSubmitsThePasswordPages_data()
    {
        QTest::addColumn<bool>("unlock");
        QTest::addColumn<int>("key");
        QTest::newRow("password, Return") << false << int(Qt::Key_Return);
        QTest::newRow("password, keypad Enter") << false << int(Qt::Key_Enter);
        QTest::newRow("unlock, Return") << true << int(Qt::Key_Return);
        QTest::newRow("unlock, keypad Enter") << true << int(Qt::Key_Enter);
    }

    void enterSubmitsThePasswordPages()
    {
        QFETCH(bool, unlock);
        QFETCH(int, key);
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QDialog *made = unlock ? static_cast<QDialog *>(new UnlockWallet) : new Password;
        QStringList accepted;
        if (auto *unlockPage = qobject_cast<UnlockWallet *>(made))
            connect(unlockPage, &UnlockWallet::passwordAccepted, this, [&accepted](const QString &p) { accepted << p; });
        if (auto *passwordPage = qobject_cast<Password *>(made))
            connect(passwordPage, &Password::passwordAccepted, this, [&accepted](const QString &p) { accepted << p; });
        StackedPage<QDialog> f(made);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // The page has the keyboard in its first field, and Enter goes from the last one.
        const QStringList fields = unlock ? QStringList{"unlockEdit"} : QStringList{"passwordInput", "passwordInputConfirm"};
        QCOMPARE(focusName(), fields.first());
        for (const QString &field : fields)
            UiTest::type(f.widget<QLineEdit>(qPrintable(field)), password);
        QTest::keyClick(f.widget<QLineEdit>(qPrintable(fields.last())), Qt::Key(key), modifiers);
        QTRY_VERIFY(f.page.isNull());
        QCOMPARE(accepted, QStringList{password});
        QCOMPARE(f.closedCount, 1);
    }

    // Enter runs the button's slot once: one message, and the keyboard moves to it; Escape closes
    // it and gives the keyboard back to the field.
    void enterOnAShortPasswordShowsOneMessageThatEscapeCloses()
    {
        StackedPage<UnlockWallet> f(new UnlockWallet);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *edit = f.widget<QLineEdit>("unlockEdit");
        auto *stack = f.widget<QStackedWidget>("stackedWidget");
        QCOMPARE(QApplication::focusWidget(), edit);
        UiTest::type(edit, QStringLiteral("abc"));
        keyToFocus(Qt::Key_Return);

        QCOMPARE(stack->count(), 2);
        QPointer<Message> message = UiTest::currentPage<Message>(stack);
        QVERIFY(message);
        QVERIFY(message->isAncestorOf(QApplication::focusWidget()));

        keyToFocus(Qt::Key_Escape);
        QTRY_VERIFY(message.isNull());
        QCOMPARE(stack->count(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QVERIFY(f.page);
    }

    void enterSendsOnce_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<QString>("path");
        QTest::newRow("coins") << false << "/api/mvk/sendtoaddress";
        QTest::newRow("token") << true << "/api/mvk/sendtoken";
    }

    void enterSendsOnce()
    {
        QFETCH(bool, token);
        QFETCH(QString, path);
        service->setDefault(path, R"({"status":"ok","tx_id":"9f8e7d"})");
        QDialog *made = token ? static_cast<QDialog *>(new ShowSendToken(nullptr, false, 0)) : new ShowSend;
        StackedPage<QDialog> f(made);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        if (auto *coins = qobject_cast<ShowSend *>(made)) {
            coins->setAvailableBalance(10);
            coins->setFromAddress(walletAddress);
            coins->setPrivateKey(walletKey);
        } else if (auto *tokens = qobject_cast<ShowSendToken *>(made)) {
            tokens->setAvailableBalance(10);
            tokens->setFromAddress(walletAddress);
            tokens->setPrivateKey(walletKey);
            tokens->setContract(QStringLiteral("Zc0ntractDGLDxxxxxxxxxxxxxxxxxxxxx"));
        }
        QVERIFY(f.widget<QPushButton>("sendButton")->isDefault());
        QVERIFY(!f.widget<QPushButton>("cancelButton")->isDefault());
        UiTest::type(f.widget<QLineEdit>("addressEdit"), recipient);
        auto *amount = f.widget<QLineEdit>("amountEdit");
        UiTest::type(amount, QStringLiteral("1.5"));
        QTest::keyClick(amount, Qt::Key_Return);

        auto *stack = f.widget<QStackedWidget>("stackedWidget");
        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)), QStringLiteral("Создана транзакция:\n9f8e7d"));
        QCOMPARE(stack->count(), 2);
        QCOMPARE(service->requestsTo(path).size(), 1);
    }

    void tabRunsTopToBottom_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("password") << "password" << QStringList{"passwordInput", "passwordInputConfirm", "makeWalletButton"};
        QTest::newRow("unlock") << "unlock" << QStringList{"unlockEdit", "unlockButton"};
        const QStringList send{"addressEdit", "amountEdit", "sendButton", "cancelButton"};
        QTest::newRow("send coins") << "coins" << send;
        QTest::newRow("send token") << "token" << send;
    }

    void tabRunsTopToBottom()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, order);
        QDialog *made = nullptr;
        if (page == QLatin1String("password"))
            made = new Password;
        else if (page == QLatin1String("unlock"))
            made = new UnlockWallet;
        else if (page == QLatin1String("coins"))
            made = new ShowSend;
        else
            made = new ShowSendToken(nullptr, false, 0);
        StackedPage<QDialog> f(made);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));

        // The page starts in its first field.
        QStringList reached{focusName()};
        for (int i = 0; i < order.size(); ++i) {
            keyToFocus(Qt::Key_Tab);
            reached << focusName();
        }
        // Round the page and back to the first field.
        QCOMPARE(reached, order + QStringList{order.first()});
    }

    // The wrong-password message has the keyboard: Escape closes it, and the new unlock page takes
    // the typing and Enter at once.
    void wrongPasswordIsDismissedWithEscape()
    {
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, password),
                            MainWindow::passwordDigest(password));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStackedWidget *stack = UiTest::mainStack(window);
        QVERIFY(UiTest::currentPage<UnlockWallet>(stack));
        QCOMPARE(focusName(), QStringLiteral("unlockEdit"));

        UiTest::type(QApplication::focusWidget(), QStringLiteral("wrong-password"));
        keyToFocus(Qt::Key_Return);
        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        QPointer<Message> message = UiTest::currentPage<Message>(stack);
        QCOMPARE(UiTest::text(message), QStringLiteral("Пароль введен не верно!"));
        QVERIFY(message->isAncestorOf(QApplication::focusWidget()));

        keyToFocus(Qt::Key_Escape);
        QTRY_VERIFY(message.isNull());
        QTRY_VERIFY(UiTest::currentPage<UnlockWallet>(stack));
        QCOMPARE(focusName(), QStringLiteral("unlockEdit"));
        UiTest::type(QApplication::focusWidget(), password);
        keyToFocus(Qt::Key_Return);
        QTRY_COMPARE(stack->count(), 1);
        QCOMPARE(MainWindowTestAccess::walletPassword(window), password);
    }

    void escapeClosesTheTransactionDetails()
    {
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, walletAddress, password);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        MainWindowTestAccess::handleSnapshotReply(
            window,
            Request::judge(Request::ServicePost,
                           R"({"status":"ok","balances":{"balance":1},"transactions":{"txs":[)"
                           R"({"timestamp":1678014429,"hash":"a1b2c3","value":"150000000"}],"txs_token":[]}})"),
            walletAddress);
        QStackedWidget *stack = UiTest::mainStack(window);
        auto *view = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        UiTest::doubleClickRow(view, 0);
        QPointer<Transaction> page = UiTest::currentPage<Transaction>(stack);
        QVERIFY(page);
        QVERIFY(page->isAncestorOf(QApplication::focusWidget()));

        keyToFocus(Qt::Key_Escape);
        QTRY_VERIFY(page.isNull());
        QCOMPARE(stack->count(), 1);
        QVERIFY(stack->widget(0)->isVisible());
        // Back on the main page, the keyboard is there too.
        QVERIFY(stack->widget(0)->isAncestorOf(QApplication::focusWidget()));
    }
};

MORVEK_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
