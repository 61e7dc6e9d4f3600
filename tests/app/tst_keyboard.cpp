#include "app/mainwindow.h"
#include "app/message.h"
#include "app/pagestack.h"
#include "app/transaction.h"
#include "app/qexlabel.h"
#include "dialogs/changepassword.h"
#include "dialogs/firstrun.h"
#include "dialogs/nftshowform.h"
#include "dialogs/password.h"
#include "dialogs/preferences.h"
#include "dialogs/secretpassword.h"
#include "dialogs/sendreview.h"
#include "dialogs/settings.h"
#include "dialogs/shownftform.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "dialogs/unlockwallet.h"
#include "dialogs/walletform.h"
#include "service/request.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <optional>

namespace {

using Fixtures::walletAddress;
using Fixtures::walletKey;
using Fixtures::recipient;
using Fixtures::password;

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

// The review a Return on a send form brings up has the keyboard on «Подтвердить»; nothing has gone
// out yet. Return again, once the review no longer holds its keys, confirms it.
void confirmReviewWithReturn(QWidget *sendPage, TestService &service, const QString &path)
{
    QTRY_VERIFY(UiTest::sendReview(sendPage));
    QPointer<SendReview> review = UiTest::sendReview(sendPage);
    QCOMPARE(focusName(), QStringLiteral("confirmSendButton"));
    QVERIFY(service.requestsTo(path).isEmpty());
    const auto pressReturn = [&] {
        if (review && review->isVisible())
            keyToFocus(Qt::Key_Return);
        return review.isNull() || !review->isVisible();
    };
    QTRY_VERIFY(pressReturn());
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

// The page a send test opens: coins or a token, with what its opener hands it.
QDialog *sendPage(bool token)
{
    if (!token) {
        auto *coins = new ShowSend;
        coins->setAvailableBalance(10);
        coins->setFromAddress(walletAddress);
        coins->setPrivateKey(walletKey);
        return coins;
    }
    auto *tokens = new ShowSendToken(nullptr, false);
    tokens->setAvailableBalance(10);
    tokens->setFromAddress(walletAddress);
    tokens->setPrivateKey(walletKey);
    tokens->setContract(QStringLiteral("Zc0ntractDGLDxxxxxxxxxxxxxxxxxxxxx"));
    return tokens;
}

const QByteArray oneTransfer =
    R"({"status":"ok","balances":{"balance":1},"transactions":{"txs":[)"
    R"({"timestamp":1678014429,"hash":"a1b2c3","value":"150000000"},)"
    R"({"timestamp":1678014430,"hash":"d4e5f6","value":"250000000"}],"txs_token":[]}})";

// A page of the Tab tables, by the name they give it.
QDialog *pageWithFields(const QString &page)
{
    if (page == QLatin1String("first run"))
        return new FirstRun;
    if (page == QLatin1String("preferences"))
        return new Preferences;
    if (page == QLatin1String("password"))
        return new Password;
    if (page == QLatin1String("unlock"))
        return new UnlockWallet;
    if (page == QLatin1String("change password"))
        return new ChangePassword;
    if (page == QLatin1String("secret password"))
        return new SecretPassword;
    if (page == QLatin1String("coins"))
        return new ShowSend;
    return new ShowSendToken(nullptr, false);
}

// A page with multi-line text fields, by the name the tables below give it.
QDialog *pageWithTextAreas(const QString &page)
{
    if (page == QLatin1String("first run"))
        return new FirstRun;
    if (page == QLatin1String("settings"))
        return new Settings;
    if (page == QLatin1String("transaction"))
        return new Transaction;
    if (page == QLatin1String("token details"))
        return new ShowTokenForm;
    return new Message(QStringLiteral("Готово"));
}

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

    // Both fields are emptied on a refused password, so typing starts again in the first one,
    // whichever had the keyboard.
    void aRefusedPasswordGivesTheKeyboardToTheFirstField_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("problem");
        QTest::newRow("mismatch") << "Secret12" << "Secret13" << "Введенные пароли не совпадают!";
        QTest::newRow("too short") << "abc" << "abc" << "Пароль слишком короткий, минимально 6 символов!";
    }

    void aRefusedPasswordGivesTheKeyboardToTheFirstField()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, problem);
        StackedPage<Password> f(new Password);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *input = f.widget<QLineEdit>("passwordInput");
        auto *confirmation = f.widget<QLineEdit>("passwordInputConfirm");
        QCOMPARE(QApplication::focusWidget(), input);
        UiTest::type(input, first);
        keyToFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), confirmation);
        UiTest::type(confirmation, second);
        QCOMPARE(UiTest::closeModalMessage([] { keyToFocus(Qt::Key_Return); }), problem);
        QVERIFY(input->text().isEmpty());
        QVERIFY(confirmation->text().isEmpty());
        // The message was a window of its own; the keyboard comes back with the page's window.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTRY_COMPARE(QApplication::focusWidget(), input);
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
        QDialog *made = token ? static_cast<QDialog *>(new ShowSendToken(nullptr, false)) : new ShowSend;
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
        confirmReviewWithReturn(made, *service, path);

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
        const QStringList send{"addressEdit", "pickContactButton", "amountEdit", "maxAmountButton",
                               "sendButton", "cancelButton"};
        QTest::newRow("change password") << "change password"
                                         << QStringList{"oldPasswordEdit", "newPasswordEdit", "newPasswordConfirmEdit",
                                                        "changeButton", "closeButton"};
        QTest::newRow("secret password") << "secret password"
                                         << QStringList{"secretPasswordEdit", "secretPasswordButton", "secretCancelButton"};
        QTest::newRow("send coins") << "coins" << send;
        QTest::newRow("send token") << "token" << send;
        // The choices are one stop, whose arrows choose; with nothing chosen yet the fields and the
        // button are off, so Tab has nowhere else to go.
        QTest::newRow("first run") << "first run" << QStringList{"newWallet"};
        QTest::newRow("preferences") << "preferences"
                                     << QStringList{"serviceUrlEdit", "apiTokenEdit", "showTokenButton",
                                                    "ratesUrlEdit", "gatewayUrlEdit", "proxyEdit",
                                                    "notifyIncomingBox", "languageCombo",
                                                    "checkConnectionButton", "saveButton", "closeButton"};
    }

    // Shift+Tab runs the same way back, from the first field round to the last.
    void backtabRunsBottomToTop_data() { tabRunsTopToBottom_data(); }

    void backtabRunsBottomToTop()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, order);
        StackedPage<QDialog> f(pageWithFields(page));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QStringList reached{focusName()};
        for (int i = 0; i < order.size(); ++i) {
            keyToFocus(Qt::Key_Backtab);
            reached << focusName();
        }
        QStringList back{order.first()};
        for (qsizetype i = order.size() - 1; i >= 0; --i)
            back << order.at(i);
        QCOMPARE(reached, back);
    }

    void tabRunsTopToBottom()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, order);
        StackedPage<QDialog> f(pageWithFields(page));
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

    // Once the keyboard has been on a button, Return in a field still submits the page: a button
    // that had focus must not take the page's main action away with it.
    void returnSubmitsAfterFocusVisitedAButton_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("visited");
        QTest::newRow("password, its own button") << "password" << "makeWalletButton";
        QTest::newRow("unlock, its own button") << "unlock" << "unlockButton";
        QTest::newRow("send coins, send button") << "coins" << "sendButton";
        QTest::newRow("send coins, cancel button") << "coins" << "cancelButton";
        QTest::newRow("send token, send button") << "token" << "sendButton";
        QTest::newRow("send token, cancel button") << "token" << "cancelButton";
    }

    void returnSubmitsAfterFocusVisitedAButton()
    {
        QFETCH(QString, page);
        QFETCH(QString, visited);
        const bool sends = page == QLatin1String("coins") || page == QLatin1String("token");
        const QString path = page == QLatin1String("token") ? QStringLiteral("/api/mvk/sendtoken")
                                                            : QStringLiteral("/api/mvk/sendtoaddress");
        service->setDefault(path, R"({"status":"ok","tx_id":"9f8e7d"})");
        QDialog *made = nullptr;
        QStringList accepted;
        if (page == QLatin1String("password")) {
            auto *p = new Password;
            connect(p, &Password::passwordAccepted, this, [&accepted](const QString &s) { accepted << s; });
            made = p;
        } else if (page == QLatin1String("unlock")) {
            auto *p = new UnlockWallet;
            connect(p, &UnlockWallet::passwordAccepted, this, [&accepted](const QString &s) { accepted << s; });
            made = p;
        } else {
            made = sendPage(page == QLatin1String("token"));
        }
        StackedPage<QDialog> f(made);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        const QStringList fields = sends ? QStringList{"addressEdit", "amountEdit"}
                                         : page == QLatin1String("password") ? QStringList{"passwordInput", "passwordInputConfirm"}
                                                                             : QStringList{"unlockEdit"};
        const QStringList values = sends ? QStringList{recipient, QStringLiteral("1.5")} : QStringList{password, password};
        for (int i = 0; i < fields.size(); ++i)
            UiTest::type(f.widget<QLineEdit>(qPrintable(fields.at(i))), values.at(i));

        // By Tab, as a user gets there, round to the button and on until the last field again.
        auto *button = f.widget<QPushButton>(qPrintable(visited));
        for (int i = 0; i < 10 && QApplication::focusWidget() != button; ++i)
            keyToFocus(Qt::Key_Tab);
        QCOMPARE(focusName(), visited);
        for (int i = 0; i < 10 && focusName() != fields.last(); ++i)
            keyToFocus(Qt::Key_Tab);
        QCOMPARE(focusName(), fields.last());
        keyToFocus(Qt::Key_Return);

        if (sends) {
            confirmReviewWithReturn(made, *service, path);
            auto *stack = f.widget<QStackedWidget>("stackedWidget");
            QTRY_VERIFY(UiTest::currentPage<Message>(stack));
            QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)), QStringLiteral("Создана транзакция:\n9f8e7d"));
            QCOMPARE(service->requestsTo(path).size(), 1);
        } else {
            QTRY_VERIFY(f.page.isNull());
            QCOMPARE(accepted, QStringList{password});
        }
    }

    // The details of a token and the NFT view send on Return from wherever the keyboard is on them.
    void returnOpensTheSendPageOfTheViews_data()
    {
        QTest::addColumn<bool>("nft");
        QTest::newRow("token details, from the contract") << false;
        QTest::newRow("NFT view") << true;
    }

    void returnOpensTheSendPageOfTheViews()
    {
        QFETCH(bool, nft);
        NftRecord held;
        held.symbol = QStringLiteral("PIX");
        held.contract = QStringLiteral("ZcollectionPixels00000000000000000");
        held.tokenId = QStringLiteral("17");
        QList<NftRecord> nfts{held};
        QDialog *made = nullptr;
        if (nft) {
            auto *view = new NftShowForm;
            view->setNftList(nfts);
            view->setNftIndex(0);
            view->loadNft();
            made = view;
        } else {
            auto *details = new ShowTokenForm;
            details->setContract(held.contract);
            details->setBalance(2);
            details->showDetails();
            made = details;
        }
        StackedPage<QDialog> f(made);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        if (!nft)
            f.widget<QTextEdit>("contract")->setFocus(Qt::TabFocusReason);
        keyToFocus(Qt::Key_Return);
        QTRY_VERIFY(UiTest::currentPage<ShowSendToken>(f.widget<QStackedWidget>("stackedWidget")));
    }

    // Return on a button other than the main one presses that button, not the main one.
    void returnOnAnotherButtonPressesIt_data()
    {
        QTest::addColumn<bool>("token");
        QTest::newRow("coins") << false;
        QTest::newRow("token") << true;
    }

    void returnOnAnotherButtonPressesIt()
    {
        QFETCH(bool, token);
        StackedPage<QDialog> f(sendPage(token));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        UiTest::type(f.widget<QLineEdit>("addressEdit"), recipient);
        UiTest::type(f.widget<QLineEdit>("amountEdit"), QStringLiteral("1.5"));
        f.widget<QPushButton>("cancelButton")->setFocus(Qt::TabFocusReason);
        keyToFocus(Qt::Key_Return);
        QTRY_VERIFY(f.page.isNull());
        QCOMPARE(service->requests().size(), 0);
    }

    // Tab goes on from every text field, the multi-line ones included; none takes a tab character.
    void tabLeavesEveryTextField_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::newRow("first run, phrase") << "first run" << "mnemonicEdit";
        QTest::newRow("first run, key") << "first run" << "privateEdit";
        QTest::newRow("settings, phrase") << "settings" << "mnemonicEdit";
        QTest::newRow("settings, key") << "settings" << "privateEdit";
        QTest::newRow("transaction, hash") << "transaction" << "txEdit";
        QTest::newRow("token details, contract") << "token details" << "contract";
        QTest::newRow("message, text") << "message" << "messageArea";
    }

    void tabLeavesEveryTextField()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        StackedPage<QDialog> f(pageWithTextAreas(page));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *edit = f.widget<QTextEdit>(qPrintable(field));
        // Shown and enabled as the page shows it when it is in use.
        edit->setEnabled(true);
        edit->show();
        const QString before = edit->toPlainText();
        edit->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        keyToFocus(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != edit);
        QCOMPARE(edit->toPlainText(), before);
        edit->setFocus(Qt::TabFocusReason);
        keyToFocus(Qt::Key_Backtab);
        QVERIFY(QApplication::focusWidget() != edit);
        QCOMPARE(edit->toPlainText(), before);
    }

    // A table is one stop of Tab; the arrows walk its rows, and Return or Space opens the row as a
    // double click does.
    void historyIsOneTabStopAndOpensWithKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void historyIsOneTabStopAndOpensWithKeys()
    {
        QFETCH(int, key);
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, walletAddress, password);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, oneTransfer), walletAddress);
        auto *view = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        QCOMPARE(view->model()->rowCount(), 2);

        view->setFocus(Qt::TabFocusReason);
        keyToFocus(Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() != view, "Tab stays in the table");
        // Round the page: every stop once, the window itself none of them.
        QStringList stops;
        for (int i = 0; i < 12 && QApplication::focusWidget() != view; ++i) {
            stops << focusName();
            QVERIFY(QApplication::focusWidget() != &window);
            keyToFocus(Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), view);
        stops.sort();
        QCOMPARE(stops, QStringList({"historyKindCombo", "historySearchEdit", "settingLabel", "showSendButton",
                                     "showWalletButton", "tokensLablel"}));

        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        const QString hash = view->currentIndex().siblingAtColumn(1).data().toString();
        QStackedWidget *stack = UiTest::mainStack(window);
        QTest::keyClick(view, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QPointer<Transaction> details = UiTest::currentPage<Transaction>(stack);
        QVERIFY(details);
        QCOMPARE(UiTest::find<QTextEdit>(details.data(), QStringLiteral("txEdit"))->toPlainText(), hash);
        keyToFocus(Qt::Key_Escape);
        QTRY_VERIFY(details.isNull());
        QCOMPARE(stack->count(), 1);
    }

    // Every control of the main page that opens a page is a stop of Tab and opens it from the
    // keyboard: the gear and the token counter with Return or Space; the two buttons with Return,
    // keypad Enter or Space, since the main page is no dialog and its buttons must take Return
    // themselves. Once the page is closed the keyboard is back on the control, usable again.
    void mainPageControlsOpenTheirPagesWithKeys_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("page");   // the class of the page opened
        QTest::newRow("gear, Return") << "settingLabel" << int(Qt::Key_Return) << QByteArray("Settings");
        QTest::newRow("gear, Space") << "settingLabel" << int(Qt::Key_Space) << QByteArray("Settings");
        QTest::newRow("tokens, Return") << "tokensLablel" << int(Qt::Key_Return) << QByteArray("Tokens");
        QTest::newRow("tokens, Space") << "tokensLablel" << int(Qt::Key_Space) << QByteArray("Tokens");
        QTest::newRow("receive, Return") << "showWalletButton" << int(Qt::Key_Return) << QByteArray("WalletForm");
        QTest::newRow("receive, keypad Enter") << "showWalletButton" << int(Qt::Key_Enter) << QByteArray("WalletForm");
        QTest::newRow("receive, Space") << "showWalletButton" << int(Qt::Key_Space) << QByteArray("WalletForm");
        QTest::newRow("send, Return") << "showSendButton" << int(Qt::Key_Return) << QByteArray("ShowSend");
        QTest::newRow("send, keypad Enter") << "showSendButton" << int(Qt::Key_Enter) << QByteArray("ShowSend");
        QTest::newRow("send, Space") << "showSendButton" << int(Qt::Key_Space) << QByteArray("ShowSend");
    }

    void mainPageControlsOpenTheirPagesWithKeys()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QByteArray, page);
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, password),
                            MainWindow::passwordDigest(password));
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, walletAddress, password);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *target = UiTest::find<QWidget>(&window, control);
        for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
            keyToFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        keyToFocus(Qt::Key(key));
        QStackedWidget *stack = UiTest::mainStack(window);
        QTRY_COMPARE(stack->count(), 2);
        QCOMPARE(QByteArray(stack->currentWidget()->metaObject()->className()), page);
        keyToFocus(Qt::Key_Escape);
        QTRY_COMPARE(stack->count(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QVERIFY(target->isEnabled());
    }

    // A text area that has the keyboard wears the wallet's focus frame, read-only or not, and
    // keeps its size.
    void textAreasShowTheKeyboard_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::newRow("first run, phrase") << "first run" << "mnemonicEdit";
        QTest::newRow("settings, phrase") << "settings" << "mnemonicEdit";
        QTest::newRow("settings, key") << "settings" << "privateEdit";
        QTest::newRow("token details, contract") << "token details" << "contract";
        QTest::newRow("message, text") << "message" << "messageArea";
    }

    void textAreasShowTheKeyboard()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        StackedPage<QDialog> f(pageWithTextAreas(page));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *edit = f.widget<QTextEdit>(qPrintable(field));
        edit->setEnabled(true);
        edit->show();
        // A page hands the keyboard to its first field, which may be this one.
        edit->clearFocus();
        QVERIFY(!edit->hasFocus());
        const QSize size = edit->size();
        const auto edge = [edit] { return edit->grab().toImage().pixelColor(0, edit->height() / 2); };
        const QColor unfocused = edge();
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        QTRY_COMPARE(edge(), QColor(0x4f, 0x5f, 0xc2));
        QVERIFY(unfocused != edge());
        QCOMPARE(edit->size(), size);
    }

    // A token row opens its details or its collection's gallery by the keyboard; a gallery picture
    // opens its NFT.
    void tokenRowsAndPicturesOpenWithKeys()
    {
        TokenRecord gold;
        gold.contract = QStringLiteral("Zc0ntractDGLDxxxxxxxxxxxxxxxxxxxxx");
        gold.symbol = QStringLiteral("DGLD");
        gold.balance = 2.5;
        gold.type = QStringLiteral("yrc20");
        TokenRecord pixels = gold;
        pixels.contract = QStringLiteral("ZcollectionPixels00000000000000000");
        pixels.symbol = QStringLiteral("PIX");
        pixels.type = QStringLiteral("yrc721");
        QList<TokenRecord> tokens{gold, pixels};
        NftRecord held;
        held.symbol = QStringLiteral("PIX");
        held.contract = pixels.contract;
        held.tokenId = QStringLiteral("17");
        held.name = QStringLiteral("Pixels");
        QList<NftRecord> nfts{held};

        auto *list = new Tokens(nullptr, UiTest::heldAccount(tokens, nfts));
        StackedPage<Tokens> f(list);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *view = f.widget<QTableView>("tokenView");
        auto *stack = f.widget<QStackedWidget>("stackedWidget");
        view->setFocus(Qt::TabFocusReason);
        keyToFocus(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("pushButton"));
        keyToFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);

        // The first row: the token's details, closed with Escape.
        QTest::keyClick(view, Qt::Key_Home);
        QTest::keyClick(view, Qt::Key_Return);
        QPointer<ShowTokenForm> details = UiTest::currentPage<ShowTokenForm>(stack);
        QVERIFY(details);
        keyToFocus(Qt::Key_Escape);
        QTRY_VERIFY(details.isNull());
        QTRY_COMPARE(QApplication::focusWidget(), view);

        // The second: the gallery, whose picture takes the keyboard and opens with Space.
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Space);
        QPointer<ShowNftForm> gallery = UiTest::currentPage<ShowNftForm>(stack);
        QVERIFY(gallery);
        QExLabel *picture = nullptr;
        QTRY_VERIFY((picture = gallery->findChild<QExLabel *>(QStringLiteral("0"))));
        QVERIFY(picture->focusPolicy() & Qt::TabFocus);
        for (int i = 0; i < 6 && QApplication::focusWidget() != picture; ++i)
            keyToFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picture);
        keyToFocus(Qt::Key_Space);
        auto *galleryStack = UiTest::find<QStackedWidget>(gallery.data(), QStringLiteral("stackedWidget"));
        QPointer<NftShowForm> nft = UiTest::currentPage<NftShowForm>(galleryStack);
        QVERIFY(nft);
        keyToFocus(Qt::Key_Escape);
        QTRY_VERIFY(nft.isNull());
        QTRY_COMPARE(QApplication::focusWidget(), picture);
        keyToFocus(Qt::Key_Escape);
        QTRY_VERIFY(gallery.isNull());
    }

    // The arrows walk the first-run choices and choose as they go, from no choice made onwards.
    void arrowsChooseOnTheFirstRunPage()
    {
        StackedPage<FirstRun> f(new FirstRun);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *next = f.widget<QPushButton>("nextButton");
        QCOMPARE(focusName(), QStringLiteral("newWallet"));
        QVERIFY(!next->isEnabled());
        const QStringList order{"importWallet", "importPrivate", "newWallet", "importPrivate"};
        const QList<Qt::Key> keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up};
        for (int i = 0; i < keys.size(); ++i) {
            keyToFocus(keys.at(i));
            QCOMPARE(focusName(), order.at(i));
            QVERIFY(f.widget<QRadioButton>(qPrintable(order.at(i)))->isChecked());
            QVERIFY(next->isEnabled());
            QCOMPARE(f.widget<QTextEdit>("privateEdit")->isEnabled(), order.at(i) == QLatin1String("importPrivate"));
            QCOMPARE(f.widget<QTextEdit>("mnemonicEdit")->isEnabled(), order.at(i) == QLatin1String("importWallet"));
        }
        // Return on a choice goes on with the page, as it does from the choice's field.
        keyToFocus(Qt::Key_Down);
        keyToFocus(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("importWallet"));
        QCOMPARE(UiTest::closeModalMessage([] { keyToFocus(Qt::Key_Return); }),
                 QStringLiteral("Неверная мнемоническая фраза!"));
        // The message was a window of its own; the keyboard comes back with the page's window.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.widget<QRadioButton>("importWallet")->setFocus(Qt::TabFocusReason);
        keyToFocus(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("importPrivate"));
        // A choice's field takes the key, Tab leaves it, and Return from the field goes on.
        f.widget<QRadioButton>("importPrivate")->setFocus(Qt::TabFocusReason);
        keyToFocus(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("privateEdit"));
        UiTest::type(QApplication::focusWidget(), walletKey);
        keyToFocus(Qt::Key_Return);
        QTRY_VERIFY(f.page.isNull());
    }

    // A phrase typed a few words a line: Return begins the next line until all the words are
    // there, and then goes on with the page with the words as typed.
    void returnInThePhraseBeginsALineUntilItIsWhole_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void returnInThePhraseBeginsALineUntilItIsWhole()
    {
        QFETCH(int, key);
        QStringList words;
        for (int i = 1; i <= 24; ++i)
            words << QStringLiteral("word%1").arg(i);
        QString phrase;
        StackedPage<FirstRun> f(new FirstRun(nullptr, &phrase));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        keyToFocus(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("importWallet"));
        keyToFocus(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("mnemonicEdit"));
        auto *edit = f.widget<QTextEdit>("mnemonicEdit");
        // Return on the empty field, and after each of the first three lines.
        keyToFocus(Qt::Key(key));
        for (int line = 0; line < 3; ++line) {
            UiTest::type(edit, words.mid(line * 6, 6).join(QLatin1Char(' ')));
            keyToFocus(Qt::Key(key));
        }
        UiTest::type(edit, words.mid(18).join(QLatin1Char(' ')));
        QVERIFY(f.page);
        QCOMPARE(edit->toPlainText().count(QLatin1Char('\n')), 4);
        QCOMPARE(focusName(), QStringLiteral("mnemonicEdit"));
        QVERIFY(phrase.isEmpty());
        keyToFocus(Qt::Key(key));
        QTRY_VERIFY(f.page.isNull());
        QCOMPARE(phrase, words.join(QLatin1Char(' ')));
    }

    // A choice shows it has the keyboard however it got it, a click included, and keeps its place
    // on the page either way.
    void choicesShowTheKeyboard_data()
    {
        QTest::addColumn<bool>("checkBox");   // the settings page's, or a first-run choice
        QTest::addColumn<int>("reason");
        QTest::newRow("by Tab") << false << int(Qt::TabFocusReason);
        QTest::newRow("by a click") << false << int(Qt::MouseFocusReason);
        QTest::newRow("hide amounts, by Tab") << true << int(Qt::TabFocusReason);
        QTest::newRow("hide amounts, by a click") << true << int(Qt::MouseFocusReason);
    }

    void choicesShowTheKeyboard()
    {
        QFETCH(bool, checkBox);
        QFETCH(int, reason);
        StackedPage<QDialog> f(checkBox ? static_cast<QDialog *>(new Settings) : new FirstRun);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QAbstractButton *choice = checkBox ? static_cast<QAbstractButton *>(f.widget<QCheckBox>("hideAmountsBox"))
                                           : f.widget<QRadioButton>("importWallet");
        // The settings page opens with the keyboard on its box, its first stop.
        if (checkBox) {
            f.widget<QPushButton>("closeButton")->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(!choice->hasFocus());
        }
        const QRect place = choice->geometry();
        const auto edge = [choice] { return choice->grab().toImage().pixelColor(0, choice->height() / 2); };
        const QColor unfocused = edge();
        choice->setFocus(Qt::FocusReason(reason));
        QTRY_VERIFY(choice->hasFocus());
        QCOMPARE(edge(), QColor(0x4f, 0x5f, 0xc2));
        QVERIFY(unfocused != edge());
        QCOMPARE(choice->geometry(), place);
    }

    // The main window itself is never where Tab lands.
    void mainWindowIsNoTabStop()
    {
        MainWindow window;
        QCOMPARE(window.focusPolicy(), Qt::NoFocus);
    }
};

MORVEK_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
