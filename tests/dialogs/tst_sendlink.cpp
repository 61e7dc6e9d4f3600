/*
 * Qt Test cases that put payment links into the send pages by clipboard paste and by key events,
 * then check the form's fields, the message shown and the requests a test service has recorded.
 * Most cases build one page alone through PageUnderTest and read its widgets through Form; the
 * last one goes through a whole MainWindow with a stored wallet. init() brings up the service and
 * its default answers before a page exists, and cleanup() takes down the service, the database
 * connection and the wallet files, so cases share no state and can run in any order.
 */
#include "app/elidedlabel.h"
#include "app/mainwindow.h"
#include "app/message.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "service/request.h"
#include "store/walletdata.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStackedWidget>

#include <optional>

namespace {

const QString coinPath = QStringLiteral("/api/mvk/sendtoaddress");
const QString tokenPath = QStringLiteral("/api/mvk/sendtoken");
const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QString walletKey = QStringLiteral("K1qCUgYmUQ0sgcM7m2R8xF938mGLRU71G8bQxpNBtwMhfG6THmhN");
const QString password = QStringLiteral("Secret1");
const QString recipient = QStringLiteral("Zrecipient1L23456789abcdefghjkmnpq");
const QString dgld = QStringLiteral("ZDgLdContract1111111111111111111111");
const QString dusd = QStringLiteral("ZDusdContract111111111111111111111");
const QByteArray created = R"({"status":"ok","tx_id":"9f8e7d"})";

// Builds the link for the one recipient. An empty query leaves out the "?" too, so link() is
// "mvk:" and the address alone, while link("amount=1") adds "?amount=1". The query goes in as
// given: a caller that needs escaped characters writes the percent codes itself.
QString link(const QString &query = QString())
{
    return "mvk:" + recipient + (query.isEmpty() ? QString() : "?" + query);
}

// The tests compare the whole message, so the common prefix is kept here and a row gives only its
// own reason.
QString refusal(const QString &reason)
{
    return QStringLiteral("Ссылка на оплату не распознана: ") + reason;
}

// A page's form as the tests use it.
struct Form
{
    // Not owned, and not cleared when the page is deleted. A Form must not be used after its page
    // has gone; tests that outlive a page watch it through a QPointer.
    QDialog *page = nullptr;

    QLineEdit *address() const { return UiTest::find<QLineEdit>(page, QStringLiteral("addressEdit")); }
    QLineEdit *amount() const { return UiTest::find<QLineEdit>(page, QStringLiteral("amountEdit")); }
    QLabel *info() const { return UiTest::find<QLabel>(page, QStringLiteral("requestInfoLabel")); }
    QPushButton *sendButton() const { return UiTest::find<QPushButton>(page, QStringLiteral("sendButton")); }
    QStackedWidget *stack() const { return UiTest::find<QStackedWidget>(page, QStringLiteral("stackedWidget")); }
    // Null while the stack shows anything but a Message, so the tests use it both to ask whether
    // something was said and to reach what was said.
    Message *message() const { return UiTest::currentPage<Message>(stack()); }

    // As a user pastes: the clipboard's text into the field at the cursor, in one edit.
    void paste(const QString &text) const
    {
        QGuiApplication::clipboard()->setText(text);
        address()->setFocus();
        QTest::keySequence(address(), QKeySequence::Paste);
    }
};

// One of the send pages alone, given what its opener gives it.
struct PageUnderTest
{
    explicit PageUnderTest(const QString &token, bool nft = false)
    {
        // The token picks the page: empty gives the coin page, anything else the token page for
        // that contract. Both get the same balance of 10, address and key, so rows for the two
        // pages differ only in the link rules. With nft set, the token page is also given the id
        // 17.
        if (token.isEmpty()) {
            auto *coins = new ShowSend;
            coins->setAvailableBalance(10);
            coins->setFromAddress(walletAddress);
            coins->setPrivateKey(walletKey);
            // The tokens a link may name on the coin page. A row naming any other contract, such
            // as Zunknown, expects the refusal that the wallet does not hold it.
            coins->setLinkTokens({dgld, dusd});
            page = coins;
        } else {
            auto *tokens = new ShowSendToken(nullptr, nft, nft ? QStringLiteral("17") : QString());
            tokens->setAvailableBalance(10);
            tokens->setContract(token);
            tokens->setFromAddress(walletAddress);
            tokens->setPrivateKey(walletKey);
            page = tokens;
        }
        // A page that closes deletes itself. The QPointer below then turns null, and the delete in
        // the destructor does nothing instead of freeing the page twice.
        page->setAttribute(Qt::WA_DeleteOnClose);
        page->show();
        form.page = page;
    }
    ~PageUnderTest() { delete page; }

    QPointer<QDialog> page;
    Form form;
};

} // namespace

// Payment links into the send pages: what a link fills, what it refuses and why, that nothing goes
// out before «Отправить» is pressed, and the coin page handing a token link to that token's page.
class SendLinkTest : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can build a new service for each run and cleanup() can destroy it; a
    // recorded request therefore never counts in the next test or data row.
    std::optional<TestService> service;

private slots:
    void init()
    {
        // Qt Test calls init() before each data row as well as before each plain test. Both send
        // paths get a successful answer by default, so a test that does send needs no set-up of
        // its own.
        service.emplace();
        service->writeSettings();
        service->setDefault(coinPath, created);
        service->setDefault(tokenPath, created);
    }

    void cleanup()
    {
        // Each release comes before the deletion that follows it: the default database connection
        // is dropped before the wallet file is removed, and WalletData is reset before its own
        // file goes. A file still open cannot be deleted on some platforms, and what stayed behind
        // would reach the next test.
        service.reset();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
        WalletData::reset();
        QFile::remove(WalletData::filePath());
    }

    void pastedLinkFillsTheForm_data()
    {
        QTest::addColumn<QString>("token");      // the page's; empty for the coin page
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("amount");     // in the field afterwards; "typed" stays without one
        // Without the prefix the label puts before it; empty means the label must be hidden.
        QTest::addColumn<QString>("info");
        QTest::newRow("coins, amount") << "" << link("amount=1.25") << "1.25" << "";
        QTest::newRow("coins, no amount keeps the typed one") << "" << link() << "typed" << "";
        QTest::newRow("coins, label and message")
            << "" << link("amount=2&label=Anna&message=%D0%97%D0%B0%20%D0%BE%D0%B1%D0%B5%D0%B4") << "2"
            << QStringLiteral("Anna — За обед");
        QTest::newRow("coins, message only") << "" << link("message=rent") << "typed" << "rent";
        QTest::newRow("coins, upper-case scheme, blanks around")
            << "" << "  MVK:" + recipient + "?amount=3\n" << "3" << "";
        QTest::newRow("markup stays text")
            << "" << link("label=%3Cb%3Ebold%3C%2Fb%3E") << "typed" << "<b>bold</b>";
        QTest::newRow("token page, its own token")
            << dgld << link("amount=0.5&token=" + dgld + "&label=Shop") << "0.5" << "Shop";
    }

    void pastedLinkFillsTheForm()
    {
        QFETCH(QString, token);
        QFETCH(QString, text);
        QFETCH(QString, amount);
        QFETCH(QString, info);
        PageUnderTest t(token);
        // setText() bypasses a validator, so a word that is no number can stand in the field as a
        // marker. If it is still there after the paste, the link did not touch the amount.
        t.form.amount()->setText(QStringLiteral("typed"));
        t.form.paste(text);

        QVERIFY(!t.form.message());
        QCOMPARE(t.form.address()->text(), recipient);
        QCOMPARE(t.form.amount()->text(), amount);
        QCOMPARE(t.form.info()->isVisibleTo(t.page), !info.isEmpty());
        // ElidedLabel::text() gives the full text, where the label's own text() may be shortened
        // to fit the width.
        QCOMPARE(ElidedLabel::text(t.form.info()), info.isEmpty() ? QString() : QStringLiteral("Запрос: ") + info);
        // A QLabel left at its default format guesses whether its text is rich. Plain text keeps a
        // label such as <b>bold</b> from being rendered as markup.
        QCOMPARE(t.form.info()->textFormat(), Qt::PlainText);
        // A link fills; only the press sends.
        QVERIFY(t.form.sendButton()->isEnabled());
        QVERIFY(service->requests().isEmpty());
    }

    void refusedLinkShowsItsReasonAndFillsNothing_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The address keeps its 34 characters; only the last one changes, from q to 0, so length
        // alone does not give it away.
        QTest::newRow("coins, wrong address")
            << "" << "mvk:" + recipient.left(33) + "0?amount=1" << refusal("адрес указан не верно");
        QTest::newRow("coins, comma in the amount") << "" << link("amount=1,5") << refusal("сумма указана не верно");
        // One decimal over the limit on each page: nine where coins take 8, and seven in the token
        // row below where the token takes 6.
        QTest::newRow("coins, nine decimals")
            << "" << link("amount=1.123456789") << refusal("в сумме больше 8 знаков после точки");
        QTest::newRow("coins, amount twice")
            << "" << link("amount=1&amount=2") << refusal("параметр amount указан дважды");
        QTest::newRow("coins, a requirement")
            << "" << link("req-expires=1") << refusal("ссылка требует неизвестного условия req-expires");
        QTest::newRow("coins, a token not held")
            << "" << link("token=Zunknown") << refusal("токена Zunknown нет в кошельке");
        // The link comes to 2041 characters: 4 for the scheme, 34 for the address, 1 for the "?"
        // and 2002 for the parameter.
        QTest::newRow("coins, too long")
            << "" << link("x=" + QString(2000, QLatin1Char('a'))) << refusal("ссылка длиннее 2000 символов");
        QTest::newRow("token page, a coin link") << dgld << link("amount=1") << refusal("ссылка на оплату MVK, а не токена");
        QTest::newRow("token page, another token")
            << dgld << link("amount=1&token=" + dusd) << refusal("ссылка на оплату другого токена");
        QTest::newRow("token page, seven decimals")
            << dgld << link("amount=1.1234567&token=" + dgld) << refusal("в сумме больше 6 знаков после точки");
    }

    void refusedLinkShowsItsReasonAndFillsNothing()
    {
        QFETCH(QString, token);
        QFETCH(QString, text);
        QFETCH(QString, message);
        PageUnderTest t(token);
        // A valid amount within the balance of 10, so the refusal on the later send press can only
        // come from the link in the address field.
        t.form.amount()->setText(QStringLiteral("4"));
        t.form.paste(text);

        QVERIFY(t.form.message());
        QCOMPARE(UiTest::text(t.form.message()), message);
        UiTest::close(t.form.message());
        // Only the form is left in the stack once the message has gone. The check polls, running
        // the event loop, because the removal need not be finished when close() returns.
        QTRY_COMPARE(t.form.stack()->count(), 1);
        // What was pasted stays, to be corrected; nothing of the link is taken.
        QCOMPARE(t.form.address()->text(), text);
        QCOMPARE(t.form.amount()->text(), QStringLiteral("4"));
        QVERIFY(t.form.info()->isHidden());

        // Sent as it stands, the link is read again rather than sent to an address it is not.
        UiTest::press(t.form.sendButton());
        QVERIFY(t.form.message());
        QCOMPARE(UiTest::text(t.form.message()), message);
        UiTest::close(t.form.message());
        QTRY_COMPARE(t.form.stack()->count(), 1);
        QVERIFY(t.form.sendButton()->isEnabled());
        QVERIFY(service->requests().isEmpty());
    }

    // A second link pasted over the first, the field's text selected: one edit of many characters,
    // however long the text it replaces.
    void linkPastedOverAnotherIsRead()
    {
        // The braces matter: with parentheses, t(QString()) would declare a function and not
        // create a page.
        PageUnderTest t{QString()};
        const QString first = link("amount=1&label=" + QString(40, QLatin1Char('a')));
        t.form.address()->setText(first);
        QTest::keyClick(t.form.address(), Qt::Key_A, Qt::ControlModifier);
        // The edit shortens the text, from 94 characters to 57, so a paste cannot be recognised
        // here by the field growing.
        t.form.paste(link("amount=2&label=Bob"));
        QVERIFY(!t.form.message());
        QCOMPARE(t.form.address()->text(), recipient);
        QCOMPARE(t.form.amount()->text(), QStringLiteral("2"));
        QCOMPARE(ElidedLabel::text(t.form.info()), QStringLiteral("Запрос: Bob"));
    }

    // Typed a key at a time, a link is no link until it is whole: nothing is said on the way, and
    // «Отправить» reads it instead of sending it. Only the next press sends.
    void typedLinkIsReadOnTheSendPressAndSentOnTheNext_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // The whole body is compared, order of fields included. The link's 1.25 goes out padded to
        // the page's precision: 1.25000000 for coins and 1.250000 for the token, whose body also
        // starts with the contract.
        QTest::newRow("coins") << "" << coinPath
                               << QStringLiteral("from_address=%1&to_address=%2&amount=1.25000000&priv_key=%3")
                                      .arg(walletAddress, recipient, walletKey)
                                      .toUtf8();
        QTest::newRow("token")
            << dgld << tokenPath
            << QStringLiteral("contract=%1&from_address=%2&to_address=%3&amount_or_id=1.250000&priv_key=%4")
                   .arg(dgld, walletAddress, recipient, walletKey)
                   .toUtf8();
    }

    void typedLinkIsReadOnTheSendPressAndSentOnTheNext()
    {
        QFETCH(QString, token);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        PageUnderTest t(token);
        const QString text = link("amount=1.25" + (token.isEmpty() ? QString() : "&token=" + token));
        UiTest::type(t.form.address(), text);
        QVERIFY(!t.form.message());
        QCOMPARE(t.form.address()->text(), text);
        QVERIFY(t.form.amount()->text().isEmpty());

        // Return in the address field acts as the send press. This first one only turns the link
        // into a filled form, which the unchanged request list confirms.
        QTest::keyClick(t.form.address(), Qt::Key_Return);
        QVERIFY(!t.form.message());
        QCOMPARE(t.form.address()->text(), recipient);
        QCOMPARE(t.form.amount()->text(), QStringLiteral("1.25"));
        QVERIFY(t.form.sendButton()->isEnabled());
        QVERIFY(service->requests().isEmpty());

        UiTest::press(t.form.sendButton());
        // The form the link filled goes through the review as any other.
        QVERIFY(UiTest::sendReview(t.form.page));
        // Opening the review sends nothing either; the request goes out only after confirmSend(),
        // and it is polled for because it arrives through the event loop.
        QVERIFY(service->requests().isEmpty());
        UiTest::confirmSend(t.form.page);
        QTRY_COMPARE(service->requestsTo(path).size(), 1);
        QCOMPARE(service->requestsTo(path).at(0).body, body);
    }

    void typedLinkIsReadWhenTabLeavesTheField()
    {
        PageUnderTest t{QString()};
        // Keyboard focus moves between widgets only in an active window. Without this wait, Tab
        // might not take the focus from the field and the link would stay unread.
        QVERIFY(QTest::qWaitForWindowActive(t.page));
        t.form.address()->setFocus(Qt::TabFocusReason);
        UiTest::type(t.form.address(), link("amount=7&label=Bob"));
        QTest::keyClick(t.form.address(), Qt::Key_Tab);
        QCOMPARE(t.form.address()->text(), recipient);
        QCOMPARE(t.form.amount()->text(), QStringLiteral("7"));
        QCOMPARE(ElidedLabel::text(t.form.info()), QStringLiteral("Запрос: Bob"));
        QVERIFY(service->requests().isEmpty());
    }

    // The request is the address's: another amount is still paying it, another address is not.
    void requestInfoStaysUntilTheAddressChanges()
    {
        PageUnderTest t{QString()};
        t.form.paste(link("amount=1&label=Anna"));
        QVERIFY(t.form.info()->isVisibleTo(t.page));
        UiTest::type(t.form.amount(), QStringLiteral("5"));
        QVERIFY(t.form.info()->isVisibleTo(t.page));
        // Removes the last character of the filled address, which makes it another address. Typing
        // the same character back below restores the text but must not bring the request back.
        QTest::keyClick(t.form.address(), Qt::Key_End);
        QTest::keyClick(t.form.address(), Qt::Key_Backspace);
        QVERIFY(t.form.info()->isHidden());
        UiTest::type(t.form.address(), recipient.right(1));
        QVERIFY(t.form.info()->isHidden());
    }

    void longRequestTextsAreElidedAndWholeInTheTooltip()
    {
        PageUnderTest t{QString()};
        const QSize size = t.page->size();
        const QString label(100, QLatin1Char('L'));
        const QString message(100, QLatin1Char('m'));
        // The label is exactly 100 characters and stays whole; the message is 150 and is cut to 99
        // plus an ellipsis, again 100. This cut is by length and is part of the full text, apart
        // from the shortening to the label's width.
        t.form.paste(link("label=" + label + "&message=" + message + QString(50, QLatin1Char('x'))));
        const QString whole = QStringLiteral("Запрос: ") + label + QStringLiteral(" — ") + message.left(99) + QChar(0x2026);
        QCOMPARE(ElidedLabel::text(t.form.info()), whole);
        QVERIFY(t.form.info()->text().endsWith(QChar(0x2026)));
        // The full text ends in an ellipsis as well, so the check above proves nothing alone; the
        // shorter size shows that the label was also elided to its width.
        QVERIFY(t.form.info()->text().size() < whole.size());
        QVERIFY(t.form.info()->toolTip().contains(whole));
        // The page must not grow to make room for the long text.
        QCOMPARE(t.page->size(), size);
    }

    // An NFT goes by its id: a link has none, so its page reads none.
    void nftPageReadsNoLinks()
    {
        // The link names the page's own contract, so a mismatch cannot be why it is ignored. The
        // amount field holds the id 17 and must keep it.
        PageUnderTest t(dgld, true);
        t.form.paste(link("amount=1&token=" + dgld));
        QVERIFY(!t.form.message());
        QCOMPARE(t.form.amount()->text(), QStringLiteral("17"));
        QVERIFY(t.form.info()->isHidden());
    }

    // On the main window: a token link pasted into the coin page opens that token's page, filled,
    // and the main page's «Отправить» stays off until that page goes.
    void tokenLinkOnTheCoinPageOpensThatTokensPage()
    {
        // The wallet is stored before the window is constructed, with the key sealed and the
        // digest made from the same password that makeWalletReady() is given below.
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, password),
                            MainWindow::passwordDigest(password));
        MainWindow window;
        window.show();
        MainWindowTestAccess::makeWalletReady(window, walletAddress, password);
        TokenRecord token;
        token.contract = dgld;
        token.symbol = QStringLiteral("DGLD");
        token.balance = 3;
        token.type = QStringLiteral("yrc20");
        token.ownerAddress = walletAddress;
        // Puts the token straight into the window's snapshot, replacing the list, so the coin page
        // opened next knows exactly one token and no request is needed to learn of it.
        MainWindowTestAccess::snapshot(window).tokenList = {token};
        QStackedWidget *stack = UiTest::mainStack(window);
        auto *sendButton = UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"));

        UiTest::press(sendButton);
        // Watched through QPointer because the coin page is deleted while the test still holds it;
        // reading through a plain pointer afterwards would be undefined.
        QPointer<ShowSend> coins = UiTest::currentPage<ShowSend>(stack);
        QVERIFY(coins);
        Form{coins}.paste(link("amount=2.5&token=" + dgld + "&message=tea"));

        QTRY_VERIFY(coins.isNull());
        QPointer<ShowSendToken> tokens = UiTest::currentPage<ShowSendToken>(stack);
        QVERIFY(tokens);
        // The main page and the token page: the coin page was replaced, not left underneath.
        QCOMPARE(stack->count(), 2);
        const Form form{tokens};
        QCOMPARE(form.address()->text(), recipient);
        QCOMPARE(form.amount()->text(), QStringLiteral("2.5"));
        QCOMPARE(ElidedLabel::text(form.info()), QStringLiteral("Запрос: tea"));
        QVERIFY(!sendButton->isEnabled());
        QVERIFY(form.sendButton()->isEnabled());
        QVERIFY(service->requests().isEmpty());

        // The token page sends the token, of the balance the wallet knows: 2.5 of 3.
        UiTest::press(form.sendButton());
        UiTest::confirmSend(form.page);
        QTRY_COMPARE(service->requestsTo(tokenPath).size(), 1);
        // Only the start is checked, to show which contract is sent; the full token body is
        // compared in the typed link test.
        QVERIFY(service->requestsTo(tokenPath).at(0).body.startsWith("contract=" + dgld.toUtf8()));
        // The answer brings up a message inside the token page. Closing it ends that page too,
        // which returns the stack to the main page and turns its send button on again.
        QTRY_VERIFY(form.message());
        UiTest::close(form.message());
        QTRY_VERIFY(tokens.isNull());
        QCOMPARE(stack->count(), 1);
        QVERIFY(sendButton->isEnabled());
    }
};

// The include below is needed because the Q_OBJECT class is defined in a .cpp file: the code moc
// generates for it has to be compiled in this same unit, after the class.
MORVEK_TEST_MAIN(SendLinkTest)
#include "tst_sendlink.moc"
