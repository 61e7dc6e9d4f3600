/*
 * Drives the coin and token send pages as a user would against a local TestService, and checks
 * their input checks, request bodies, repetitions and closing messages. The fixtures give a page
 * its balance, address and key; a send fills the form and confirms the review, and the event loop
 * then brings the answer back as a message on the page's stack. Canned answers must be set after
 * init() has made the service and before the send. A clear refusal or an unreached service is
 * asked again; an unknown outcome is not, since it could pay twice. Later slots test
 * Payment::judge() directly and the coin page inside MainWindow.
 */
#include "app/mainwindow.h"
#include "app/keyhold.h"
#include "app/message.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "service/payment.h"
#include "service/request.h"
#include "service/servicesettings.h"
#include "store/walletdata.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTimer>

#include <optional>
#include <tuple>

// Lets a Reply be stored in a QVariant, which is how Qt Test keeps the values of a data column and
// how QFETCH reads them back.
Q_DECLARE_METATYPE(TestService::Reply)

// What the widgets cannot show: how many repetitions a page has made of the current send.
struct SendTestAccess
{
    // Two overloads, so that EitherPage can ask whichever page it holds without the pages sharing
    // a base that declares the count.
    static qint32 retryCount(const ShowSend &page) { return page.retryCount(); }
    static qint32 retryCount(const ShowSendToken &page) { return page.retryCount(); }
};

namespace {

// A path is both the key under which a canned answer is set and the filter by which the arrived
// requests are counted.
const QString coinPath = QStringLiteral("/api/mvk/sendtoaddress");
const QString tokenPath = QStringLiteral("/api/mvk/sendtoken");

using Fixtures::walletAddress;
using Fixtures::walletKey;
const QString &contract = Fixtures::tokenContract;
using Fixtures::recipient;
// What a user typed: a 0 for the O of an address.
const QString zeroForO = QStringLiteral("ZFB01QEfc2EN6LHinkg7VKzJ9Fx6rw39XH");
using Fixtures::password;

// The id in it returns in the success text, so the checks for "9f8e7d" further down depend on this
// body.
const QByteArray created = R"({"status":"ok","tx_id":"9f8e7d"})";
// It names no tx_id, and that matters: an error that carries one is judged unknown instead of
// refused, and would not be repeated.
const QByteArray refused = R"({"status":"error"})";

// The id is spliced in without JSON escaping, so callers must pass characters that need none. They
// use it for runs of one letter, to reach exact lengths such as 128 and 129.
QByteArray createdWith(const QByteArray &txId)
{
    return QByteArray("{\"status\":\"ok\",\"tx_id\":\"") + txId + "\"}";
}


// These texts are compared with the whole text of a message, in places with a reason added, so a
// page's wording and its constant here have to change together, down to the letter.
const QString unreadable = QStringLiteral("Неверно указана сумма!");
const QString notPositive = QStringLiteral("Сумма должна быть положительной и больше 0!");
const QString belowSatoshi = QStringLiteral("Сумма не должна быть меньше одного Сатоши!");
const QString noAddress = QStringLiteral("Адрес не может быть пустой!");
const QString wrongAddress = QStringLiteral("Адрес указан не верно!");
const QString coinsShort = QStringLiteral("Недостаточно баланса!");
const QString tokensShort = QStringLiteral("У вас недостаточно бланаса токенов!");
const QString failedText = QStringLiteral("Ошибка отправки монет! Попробуйте еще раз!");
// A token's or an NFT's refusal says that it was no coins that failed to go.
const QString tokenFailedText = QStringLiteral("Ошибка отправки токена! Попробуйте еще раз!");
// Differs from the failure texts because the money may be gone: it sends the user to the history
// before another try.
const QString unknownText = QStringLiteral("Ответ сервиса не получен. Транзакция могла быть отправлена: "
                                           "проверьте историю, прежде чем повторить.");

// One of the two send pages alone, given what its opener gives it.
template <typename Page>
struct SendFixture : UiTest::PageFixture<Page>
{
    // The page comes ready made from the derived fixture, because the two page types take
    // different constructor arguments.
    explicit SendFixture(Page *made, double balance)
        : UiTest::PageFixture<Page>(made)
    {
        // The base class depends on the template parameter, so its members are found only through
        // this->. The three values are set before a test can press anything, as the checks need
        // the balance and the body needs the address and the key.
        this->page->setAvailableBalance(balance);
        this->page->setFromAddress(walletAddress);
        this->page->setPrivateKey(walletKey);
    }

    // The word template is needed because widget is a member template of a dependent base; without
    // it the < would be read as a comparison.
    QStackedWidget *stack() const { return this->template widget<QStackedWidget>("stackedWidget"); }
    QLineEdit *address() const { return this->template widget<QLineEdit>("addressEdit"); }
    QLineEdit *amount() const { return this->template widget<QLineEdit>("amountEdit"); }
    QPushButton *sendButton() const { return this->template widget<QPushButton>("sendButton"); }
    // The form's own: the review beside it has a cancelButton too.
    QPushButton *cancelButton() const
    {
        // The search starts at page 0 of the stack, which is the form; starting at the dialog
        // could find the review's button of the same name.
        return UiTest::find<QPushButton>(stack()->widget(0), QStringLiteral("cancelButton"));
    }
    // Looks just at the page on top of the stack. The tests read null as "no message is showing",
    // so a message lying under another page does not count.
    Message *message() const { return UiTest::currentPage<Message>(stack()); }

    // Types the form and presses «Отправить», leaving the review, if one comes, on screen.
    void fillAndPress(const QString &typedAddress, const QString &typedAmount)
    {
        // Goes through the widgets instead of setting values on the page, so the page's own
        // reading of the text is part of what is tested.
        UiTest::type(address(), typedAddress);
        // In NFT mode the amount is the read-only id, so the typed amount is ignored and the id
        // stays in the field.
        if (!amount()->isReadOnly())
            UiTest::type(amount(), typedAmount);
        // When the press returns, either the review or a refusal from the form checks is on the
        // stack; send() relies on that and does not wait.
        UiTest::press(sendButton());
    }

    // The whole send as a user makes it: the form, «Отправить», and «Подтвердить» on the review
    // when the form passed its checks.
    void send(const QString &typedAddress, const QString &typedAmount)
    {
        // Returns without waiting for the service, so callers can look at the waiting state first
        // and must use QTRY macros for the result.
        fillAndPress(typedAddress, typedAmount);
        // With a failed check there is no review to confirm, and the message with the complaint is
        // left on screen for the caller.
        if (UiTest::sendReview(this->page))
            UiTest::confirmSend(this->page);
    }
};

struct CoinFixture : SendFixture<ShowSend>
{
    // The default of 10 covers the amounts of 1 and 1.5 that the tests of the later stages send,
    // so the balance check stays out of their way.
    explicit CoinFixture(double balance = 10)
        : SendFixture<ShowSend>(new ShowSend, balance)
    {
    }
};

struct TokenFixture : SendFixture<ShowSendToken>
{
    // The balance counts in NFT mode too: the id is checked like an amount, so a test has to pass
    // a balance no smaller than the id.
    explicit TokenFixture(double balance = 10, bool nftMode = false, const QString &nftId = QString())
        : SendFixture<ShowSendToken>(new ShowSendToken(nullptr, nftMode, nftId), balance)
    {
        // The contract is the first field of the token body, so it has to be known before the
        // first send.
        page->setContract(contract);
    }
};

// Either page, for what holds for both.
struct EitherPage
{
    // Fills exactly one of the two optionals; the methods below choose by whether tokens holds a
    // value, and coins may be used just when it does not.
    explicit EitherPage(bool token)
    {
        // The fixture is built in place inside the optional, so no fixture has to be copied or
        // moved.
        if (token)
            tokens.emplace();
        else
            coins.emplace();
        // The two page types are different pointers, so one side is cast to QDialog * to give the
        // conditional a common type; the other side then converts by itself.
        page = token ? static_cast<QDialog *>(tokens->page.data()) : coins->page.data();
    }

    void send(const QString &typedAddress, const QString &typedAmount)
    {
        // Tests whether the optional is filled, not a value inside it.
        if (tokens)
            tokens->send(typedAddress, typedAmount);
        else
            coins->send(typedAddress, typedAmount);
    }
    // Asks the stack anew at each call, so it can be polled in a QTRY macro until the result
    // arrives.
    Message *message() const { return tokens ? tokens->message() : coins->message(); }
    QPushButton *cancelButton() const { return tokens ? tokens->cancelButton() : coins->cancelButton(); }
    qint32 retryCount() const
    {
        return tokens ? SendTestAccess::retryCount(*tokens->page) : SendTestAccess::retryCount(*coins->page);
    }

    std::optional<CoinFixture> coins;
    std::optional<TokenFixture> tokens;
    // Becomes null by itself when the page is deleted. Tests use that to see that a page has gone,
    // which a plain pointer could not tell them.
    QPointer<QDialog> page;
};

QByteArray coinBody(const QString &to, const QString &amount)
{
    // The body is compared byte for byte, so the order of the fields is part of the check. The
    // four values go in with one arg() call, which replaces the places in a single pass, so a
    // percent sign inside a value is not taken for another place.
    return QStringLiteral("from_address=%1&to_address=%2&amount=%3&priv_key=%4")
        .arg(walletAddress, to, amount, walletKey)
        .toUtf8();
}

QByteArray tokenBody(const QString &to, const QString &amount)
{
    // For an NFT the same field carries the id in place of an amount, so one function serves both
    // token modes.
    return QStringLiteral("contract=%1&from_address=%2&to_address=%3&amount_or_id=%4&priv_key=%5")
        .arg(contract, walletAddress, to, amount, walletKey)
        .toUtf8();
}

// Rows shared by both tables: what is no amount as people write one, refused before anything else.
// Each is a number toDouble would read, or a typo of one.
void addUnreadableAmountRows()
{
    // They are kept as UTF-8 literals and decoded below, which is what lets the no-break space and
    // the Arabic-Indic digit reach the field as single characters.
    const QList<std::pair<const char *, const char *>> amounts = {
        {"exponent", "1e-3"},
        {"capital exponent", "1E2"},
        {"minus sign", "-1"},
        {"plus sign", "+1"},
        {"group space", "1 000"},
        {"no-break group space", "1\u00a0000"},
        {"leading blank", " 1.5"},
        {"trailing blank", "1.5 "},
        {"inf", "inf"},
        {"two commas", "1,5,0"},
        {"comma and point", "1,000.5"},
        {"separator alone", ","},
        {"Arabic-Indic digit", "\u0661"},
        {"hexadecimal", "0x10"},
    };
    // The values follow the column order balance, address, amount, message, sent amount, so both
    // tables must declare their columns in exactly that order. The last value is empty because
    // nothing is sent.
    for (const auto &[name, amount] : amounts)
        QTest::newRow(name) << 10.0 << recipient << QString::fromUtf8(amount) << unreadable << "";
    // Digits alone, but more than a double holds: read, they would be infinite.
    QTest::newRow("four hundred digits") << 10.0 << recipient << QString(400, QLatin1Char('9')) << unreadable << "";
}

// Rows shared by both tables: the address checks, which sit after the amount checks in both.
void addAddressRows()
{
    // The amount of 1.5 against a balance of 10 passes the amount and balance checks in both
    // tables, so the address alone decides these rows.
    QTest::newRow("address empty") << 10.0 << "" << "1.5" << noAddress << "";
    // Blanks at either end are refused, not trimmed: a page that trimmed them would send to an
    // address other than the text on screen.
    QTest::newRow("address with a leading blank") << 10.0 << " " + recipient << "1.5" << wrongAddress << "";
    QTest::newRow("address with a trailing blank") << 10.0 << recipient + " " << "1.5" << wrongAddress << "";
    // Replaces the first character and keeps the length, so the case of the leading letter is the
    // one thing wrong.
    QTest::newRow("address beginning with a small z")
        << 10.0 << "z" + recipient.mid(1) << "1.5" << wrongAddress << "";
    // The good address has 34 characters; this row and the next take one away and add one, to pin
    // the length from both sides.
    QTest::newRow("address of 33 characters") << 10.0 << recipient.left(33) << "1.5" << wrongAddress << "";
    QTest::newRow("address of 35 characters") << 10.0 << recipient + "a" << "1.5" << wrongAddress << "";
    // Cutting to 33 and adding one letter brings the length back to 34, so the row can fail only
    // for the character itself. The rows for O, the Cyrillic letter and the small l work the same
    // way.
    QTest::newRow("address with a capital I")
        << 10.0 << recipient.left(33) + "I" << "1.5" << wrongAddress << "";
    QTest::newRow("address with a capital O")
        << 10.0 << recipient.left(33) + "O" << "1.5" << wrongAddress << "";
    QTest::newRow("address with a Cyrillic letter")
        << 10.0 << recipient.left(33) + QStringLiteral("д") << "1.5" << wrongAddress << "";
    // Base58 leaves out 0, O, I and l.
    QTest::newRow("address with a 0 typed for an O") << 10.0 << zeroForO << "1.5" << wrongAddress << "";
    QTest::newRow("address with a small l") << 10.0 << recipient.left(33) + "l" << "1.5" << wrongAddress << "";
}

} // namespace

// The send-coins and send-token pages: their checks, their requests and how a send ends.
class SendTest : public QObject
{
    Q_OBJECT

private:
    // An optional, so that init() can build a new service for a test row and cleanup() can destroy
    // it, leaving no requests or canned answers behind.
    std::optional<TestService> service;

    // Presses send with a typed recipient and amount; returns the message that covers the form, or
    // checks that exactly the expected body went out.
    template <typename Fixture>
    void checkValidation(Fixture &f, const QString &path, const QString &address, const QString &amount,
                         const QString &message, const QByteArray &body)
    {
        // A good answer is set even for rows that must be refused: a request that slipped past the
        // checks would be answered and would still be counted by the service.
        service->setDefault(path, created);
        f.send(address, amount);
        // An empty message in the table means the input is good and must be sent. The branch for
        // refused input returns early, so the expected body is not looked at there.
        if (!message.isEmpty()) {
            // There is no waiting here, because the form checks need no answer from the service. A
            // failed QVERIFY leaves this helper, not the slot that called it.
            QVERIFY(f.message());
            QCOMPARE(UiTest::text(f.message()), message);
            // Being page 0 of the stack, the form is hidden while the message is the current page.
            QVERIFY(f.stack()->widget(0)->isHidden());
            // Nothing went out, and the page waits for corrections.
            QVERIFY(f.sendButton()->isEnabled());
            UiTest::close(f.message());
            // The message leaves the stack some time after the close, so the count is polled; 1
            // means that just the form is left.
            QTRY_COMPARE(f.stack()->count(), 1);
            QVERIFY(f.stack()->widget(0)->isVisible());
            // The form must keep exactly what was typed, blanks and commas included, so that the
            // user can correct it.
            QCOMPARE(f.address()->text(), address);
            QCOMPARE(f.amount()->text(), amount);
            QVERIFY(f.page);
            // Covers every path, not only the expected one, and comes after the message has
            // closed, so a request made on closing would show too.
            QVERIFY(service->requests().isEmpty());
            return;
        }
        // Checked before the event loop runs again: the page has to turn both buttons off in the
        // same step that starts the send, or a second press could start another.
        QVERIFY(!f.sendButton()->isEnabled());
        QVERIFY(!f.cancelButton()->isEnabled());
        // Polls while the request travels to the service and back.
        QTRY_VERIFY(f.message());
        QCOMPARE(UiTest::text(f.message()), QStringLiteral("Создана транзакция:\n9f8e7d"));
        const QList<TestService::Request> sent = service->requestsTo(path);
        QCOMPARE(sent.size(), 1);
        // Holds the number format as well as the fields: 1,5 typed for coins must arrive as
        // 1.50000000, and for tokens as 1.500000.
        QCOMPARE(sent.at(0).body, body);
        QCOMPARE(sent.at(0).method, QByteArray("POST"));
        TestService::verifyServiceHeaders(sent.at(0));
    }

private slots:
    // Qt Test calls this before every data row, not once for a whole test function, so rows cannot
    // see each other's requests.
    void init()
    {
        // The service must exist before its settings are written, since those settings are what
        // lead the pages to it.
        service.emplace();
        service->writeSettings();
        // One test shortens the send timeout to 500 ms and does not put it back, so the default
        // limits are set again here.
        Request::setLimits(Request::Limits());
    }

    void cleanup()
    {
        // Undoes timing changes of the row that has just ended, and runs for failed rows too,
        // because Qt Test calls cleanup() after them as well.
        UiTest::restoreTimings();
        service.reset();
        // Who was paid in one test is nobody the next one knows.
        WalletData::reset();
        // The file is removed after the reset, so that the next row does not read data back from
        // it.
        QFile::remove(WalletData::filePath());
    }

    // The form page and the amount label have different object names in the two pages, so the
    // names are columns; the other names are shared.
    void formsHaveTheirNamesAndTexts_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("formPage");
        QTest::addColumn<QString>("amountLabel");
        QTest::newRow("coins") << false << QSize(656, 263) << "pageSendToken" << "label_3";
        QTest::newRow("token") << true << QSize(647, 635) << "sendPage" << "labelSum";
    }

    void formsHaveTheirNamesAndTexts()
    {
        QFETCH(bool, token);
        QFETCH(QSize, size);
        QFETCH(QString, formPage);
        QFETCH(QString, amountLabel);
        // Built without a fixture, so the fields and the size are seen as the constructor leaves
        // them. The unique_ptr deletes the dialog at the end, as it has no parent.
        std::unique_ptr<QDialog> page(token ? static_cast<QDialog *>(new ShowSendToken)
                                            : static_cast<QDialog *>(new ShowSend));
        // The object name and the class name are separate things in Qt: style sheets and look-ups
        // may use either, so both are pinned.
        QCOMPARE(page->objectName(), token ? QStringLiteral("ShowSendToken") : QStringLiteral("ShowSend"));
        QCOMPARE(page->metaObject()->className(), token ? "ShowSendToken" : "ShowSend");
        QCOMPARE(page->size(), size);
        QCOMPARE(page->windowTitle(), QStringLiteral("Отправить"));
        auto *stack = UiTest::find<QStackedWidget>(page.get(), QStringLiteral("stackedWidget"));
        // A new page holds just the form. The review and the messages join the stack later, which
        // is why other tests wait for the count to return to 1.
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->widget(0)->objectName(), formPage);

        auto *heading = UiTest::find<QLabel>(page.get(), QStringLiteral("label"));
        QCOMPARE(heading->text(), QStringLiteral("Укажите аддрес кошелька и сумму"));
        QCOMPARE(heading->font().pointSize(), 16);
        QCOMPARE(heading->alignment(), Qt::AlignCenter);
        QCOMPARE(heading->margin(), 10);
        QCOMPARE(UiTest::find<QLabel>(page.get(), QStringLiteral("label_2"))->text(),
                 QStringLiteral("Адрес кошелька"));
        QCOMPARE(UiTest::find<QLabel>(page.get(), amountLabel)->text(), QStringLiteral("Сумма"));
        // Both fields start empty and can be edited; the read-only amount belongs to NFT mode,
        // which is not asked for here.
        for (const char *name : {"addressEdit", "amountEdit"}) {
            auto *edit = UiTest::find<QLineEdit>(page.get(), QLatin1String(name));
            QCOMPARE(edit->font().pointSize(), 16);
            QCOMPARE(edit->text(), QString());
            QVERIFY(!edit->isReadOnly());
        }
        const QList<QPair<QString, QString>> buttons = {{"sendButton", "Отправить"}, {"cancelButton", "Закрыть"}};
        for (const auto &[name, text] : buttons) {
            auto *button = UiTest::find<QPushButton>(page.get(), name);
            QCOMPARE(button->text(), text);
            QVERIFY(UiTest::isPrimary(button));
        }
    }

    // The coin table: amount, then balance, then sign and size, then the address.
    void coinsAreChecked_data()
    {
        // The columns must match the order in which the shared row functions stream their values.
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");   // empty: sent
        QTest::addColumn<QString>("sentAmount");

        addUnreadableAmountRows();
        QTest::newRow("no amount") << 10.0 << recipient << "" << unreadable << "";
        // Two faults in one row show the order of the checks: the amount is reported, though the
        // address is empty too.
        QTest::newRow("unreadable amount and empty address") << 10.0 << "" << "abc" << unreadable << "";
        QTest::newRow("nan") << 10.0 << recipient << "nan" << unreadable << "";
        QTest::newRow("inf, also over the balance") << 10.0 << recipient << "inf" << unreadable << "";
        // Nine decimals cannot be sent in a format of eight, so the amount is refused instead of
        // being rounded without a word.
        QTest::newRow("more than eight decimals") << 10.0 << recipient << "1.000000001" << unreadable << "";
        // 10.5 is more than 10 and the address is empty; the balance text proves that for coins
        // the balance is checked before the address.
        QTest::newRow("over the balance, empty address") << 10.0 << "" << "10.5" << coinsShort << "";
        QTest::newRow("over the balance, wrong address") << 10.0 << "bad" << "11" << coinsShort << "";
        // The smallest amount that can be sent is already more than a balance of 0, so the balance
        // text wins.
        QTest::newRow("anything on an empty balance") << 0.0 << recipient << "0.00000001" << coinsShort << "";
        // Zero fits in the balance and is stopped by the sign check that follows. The next row
        // shows that a zero written with a comma ends the same way.
        QTest::newRow("zero") << 10.0 << recipient << "0" << notPositive << "";
        QTest::newRow("zero with a comma") << 10.0 << recipient << "0,0" << notPositive << "";
        // Nine decimals again, yet with a text of its own: an amount above zero but under
        // 0.00000001 is called too small, while 1.000000001 above is called unreadable.
        QTest::newRow("below one satoshi") << 10.0 << recipient << "0.000000001" << belowSatoshi << "";
        // The lower limit itself is accepted, and goes out with its eight decimals and not in
        // exponent form.
        QTest::newRow("one satoshi") << 10.0 << recipient << "0.00000001" << "" << "0.00000001";
        // A comma is read as the decimal separator, and the amount goes out with a point, padded
        // to eight decimals.
        QTest::newRow("comma decimal") << 10.0 << recipient << "1,5" << "" << "1.50000000";
        QTest::newRow("point decimal") << 10.0 << recipient << "1.5" << "" << "1.50000000";
        QTest::newRow("comma, eight decimals") << 10.0 << recipient << "0,00000001" << "" << "0.00000001";
        // A missing digit before the separator is allowed, and the zero is added in what goes out.
        QTest::newRow("no digit before the comma") << 10.0 << recipient << ",5" << "" << "0.50000000";
        QTest::newRow("comma, over the balance") << 10.0 << recipient << "10,5" << coinsShort << "";
        // An amount equal to the balance passes: the check refuses what is more than the balance,
        // not what matches it.
        QTest::newRow("the whole balance") << 10.0 << recipient << "10" << "" << "10.00000000";
        QTest::newRow("two and a half") << 10.0 << recipient << "2.5" << "" << "2.50000000";
        // The eight decimals must survive unchanged, so reading and formatting may not lose the
        // last digit.
        QTest::newRow("eight decimals") << 10.0 << recipient << "1.23456789" << "" << "1.23456789";
        addAddressRows();
        QTest::newRow("address with 1 and L") << 10.0 << recipient << "1.5" << "" << "1.50000000";
        // The balance still comes before the address.
        QTest::newRow("address with a 0, over the balance") << 10.0 << zeroForO << "11" << coinsShort << "";
    }

    void coinsAreChecked()
    {
        QFETCH(double, balance);
        QFETCH(QString, address);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, sentAmount);
        CoinFixture f(balance);
        // For refused rows the body built here has an empty amount and goes unused, as
        // checkValidation() returns before it compares bodies.
        checkValidation(f, coinPath, address, amount, message, coinBody(address, sentAmount));
    }

    // The token table: amount, sign and size, the address, and the balance last.
    void tokensAreChecked_data()
    {
        // The same five columns as for coins, so that the shared rows fit both tables. The
        // difference lies in the order of the checks and in six decimals instead of eight.
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sentAmount");

        addUnreadableAmountRows();
        QTest::newRow("unreadable amount and empty address") << 10.0 << "" << "abc" << unreadable << "";
        QTest::newRow("nan") << 10.0 << recipient << "nan" << unreadable << "";
        QTest::newRow("-inf") << 10.0 << recipient << "-inf" << unreadable << "";
        // The coin table accepts this very amount; a token amount has six decimals, so here it is
        // refused.
        QTest::newRow("more than six decimals") << 10.0 << recipient << "1.23456789" << unreadable << "";
        // 0.0000001 is ten satoshi, so it is not too small, but its seventh decimal cannot be
        // sent. 0.000000001 below is under one satoshi and gets the other text.
        QTest::newRow("below the sixth decimal") << 10.0 << recipient << "0.0000001" << unreadable << "";
        // 11 is more than 10, yet the address is reported: for tokens the balance comes last, the
        // reverse of the coin table.
        QTest::newRow("over the balance, empty address") << 10.0 << "" << "11" << noAddress << "";
        QTest::newRow("over the balance, wrong address") << 10.0 << "bad" << "11" << wrongAddress << "";
        QTest::newRow("over the balance") << 10.0 << recipient << "10.5" << tokensShort << "";
        QTest::newRow("zero") << 10.0 << recipient << "0" << notPositive << "";
        QTest::newRow("below one satoshi") << 10.0 << recipient << "0.000000001" << belowSatoshi << "";
        // The token format pads to six decimals, where the coin format pads to eight.
        QTest::newRow("comma decimal") << 10.0 << recipient << "1,5" << "" << "1.500000";
        QTest::newRow("point decimal") << 10.0 << recipient << "1.5" << "" << "1.500000";
        QTest::newRow("comma, over the balance") << 10.0 << recipient << "10,5" << tokensShort << "";
        QTest::newRow("the whole balance") << 10.0 << recipient << "10" << "" << "10.000000";
        // All six decimals are used, and none may be lost or rounded.
        QTest::newRow("six decimals") << 10.0 << recipient << "1.234567" << "" << "1.234567";
        addAddressRows();
        QTest::newRow("address with 1 and L") << 10.0 << recipient << "1.5" << "" << "1.500000";
        // The address still comes before the balance.
        QTest::newRow("address with an l, over the balance")
            << 10.0 << recipient.left(33) + "l" << "11" << wrongAddress << "";
    }

    void tokensAreChecked()
    {
        QFETCH(double, balance);
        QFETCH(QString, address);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, sentAmount);
        TokenFixture f(balance);
        checkValidation(f, tokenPath, address, amount, message, tokenBody(address, sentAmount));
    }

    void nftIsSentByItsId_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("id 17") << "17" << "";
        // An id goes through the same sign check as an amount, so 0 is refused although the field
        // cannot be edited.
        QTest::newRow("id 0") << "0" << notPositive;
        // A double holds it as 123456789012345677877719597056.
        QTest::newRow("id past 2^53") << "123456789012345678901234567890" << "";
    }

    void nftIsSentByItsId()
    {
        QFETCH(QString, shown);
        QFETCH(QString, message);
        // The balance is the id itself read as a double, so the balance check does not stand in
        // the way, whatever the id.
        TokenFixture f(shown.toDouble(), true, shown);
        QCOMPARE(f.widget<QLabel>("labelSum")->text(), QStringLiteral("NFT ID:"));
        // Read-only is also what fillAndPress() looks at when it leaves the amount alone, so the
        // id shown is the id sent.
        QVERIFY(f.amount()->isReadOnly());
        QCOMPARE(f.amount()->text(), shown);
        // Typing into it changes nothing.
        UiTest::type(f.amount(), QStringLiteral("5"));
        QCOMPARE(f.amount()->text(), shown);
        // The expected amount is made from the text of the id, followed by six zeros. An id that
        // passed through a double would go out with other digits, which for an NFT means another
        // token.
        checkValidation(f, tokenPath, recipient, shown, message, tokenBody(recipient, shown + ".000000"));
        if (message.isEmpty())
            QVERIFY(service->requests().at(0).body.contains("&amount_or_id=" + shown.toLatin1() + ".000000&"));
    }

    // Repeated until the service answers, a pause apart for coins, back to back for tokens.
    void refusedSendsAreRepeatedThenReported_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<TestService::Reply>("answer");
        QTest::addColumn<int>("requests");

        // Six requests are the first one and five repetitions. An HTTP status of 400 does not
        // change the count, as the next row shows.
        QTest::newRow("coins, status error") << false << TestService::Reply::json(refused) << 6;
        QTest::newRow("coins, status error with HTTP 400")
            << false << TestService::Reply::json(refused, 400) << 6;
        // Tokens make seven requests, the first one and six repetitions, with HTTP 200 as with
        // 404.
        QTest::newRow("tokens, status error") << true << TestService::Reply::json(refused) << 7;
        QTest::newRow("tokens, status error with HTTP 404")
            << true << TestService::Reply::json(refused, 404) << 7;
    }

    void refusedSendsAreRepeatedThenReported()
    {
        QFETCH(bool, token);
        QFETCH(TestService::Reply, answer);
        QFETCH(int, requests);
        const QString path = token ? tokenPath : coinPath;
        service->setDefault(path, answer);
        // Long enough to tell the coins' pause from the tokens' none on a busy machine.
        const int pauseMs = 250;
        // Set before the page is made and the send begins, so that the first pause already has
        // this length.
        ServiceSettings::setRetryPauseMs(pauseMs);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrivals;
        // The arrival times are taken at the service, so a gap also holds the time for the answer
        // and the next request. The connection lasts until cleanup() destroys the service.
        connect(&*service, &TestService::requestReceived, this, [&] { arrivals << clock.elapsed(); });

        EitherPage f(token);
        f.send(recipient, QStringLiteral("1.5"));
        Message *shown = nullptr;
        // For coins five pauses of 250 ms make 1250 ms before any time for the network, hence a
        // limit well above the usual one.
        QTRY_VERIFY_WITH_TIMEOUT((shown = f.message()), 15000);
        QCOMPARE(UiTest::text(shown), token ? tokenFailedText : failedText);
        // Counts arrivals of every kind, so a request to a wrong path would show here as well.
        QCOMPARE(arrivals.size(), requests);
        const QList<TestService::Request> sent = service->requestsTo(path);
        // A repetition must be the same send again; a changed amount or address between two tries
        // would be a different payment.
        for (const TestService::Request &request : sent)
            QCOMPARE(request.body, sent.at(0).body);
        // 250 * 95 / 100 is 237 in whole numbers. Coins must keep at least that gap, which leaves
        // room for a timer that fires a little early, and tokens must stay under it, which proves
        // that they do not pause.
        for (int i = 1; i < arrivals.size(); ++i) {
            const qint64 gap = arrivals.at(i) - arrivals.at(i - 1);
            if (token)
                QVERIFY2(gap < pauseMs * 95 / 100, qPrintable(QStringLiteral("gap of %1 ms").arg(gap)));
            else
                QVERIFY2(gap >= pauseMs * 95 / 100 && gap < 4000,
                         qPrintable(QStringLiteral("gap of %1 ms").arg(gap)));
        }
        // No more once the failure is shown.
        QSignalSpy more(&*service, &TestService::requestReceived);
        // wait() returns false when no signal came. Twice the pause is 500 ms, long enough for a
        // repetition still waiting to arrive.
        QVERIFY(!more.wait(2 * pauseMs));
        // The count has to be back at 0 when the failure is shown, so that a send made again from
        // the same form gets its full number of tries.
        QCOMPARE(f.retryCount(), 0);
    }

    void successAfterRefusalsStartsTheCountAgain_data()
    {
        QTest::addColumn<bool>("token");
        QTest::newRow("coins") << false;
        QTest::newRow("tokens") << true;
    }

    void successAfterRefusalsStartsTheCountAgain()
    {
        QFETCH(bool, token);
        const QString path = token ? tokenPath : coinPath;
        // Queued answers are used up in order: two refusals, then success, so three requests are
        // expected in all.
        service->enqueue(path, refused);
        service->enqueue(path, refused);
        service->enqueue(path, created);

        // A repetition is the page's own business: nothing is printed for it.
        static QStringList debugLines;
        // The list is static and outlives a row, so lines from the row before have to be dropped.
        debugLines.clear();
        // Qt takes a plain function pointer here, so the lambda may capture nothing; that is why
        // the list it fills is static.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &text) {
                // Other kinds of output are swallowed while this handler is in place, since it
                // does not pass them on to the previous one.
                if (type == QtDebugMsg)
                    debugLines << text;
            });
        EitherPage f(token);
        f.send(recipient, QStringLiteral("1.5"));
        Message *shown = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown = f.message()), 10000);
        // A success clears the count as a final failure does; otherwise the two refusals would be
        // charged to a later send.
        QCOMPARE(f.retryCount(), 0);
        qInstallMessageHandler(previous);
        QCOMPARE(UiTest::text(shown), QStringLiteral("Создана транзакция:\n9f8e7d"));
        QCOMPARE(service->requestsTo(path).size(), 3);
        QCOMPARE(debugLines, QStringList());
    }

    // When the request may have reached the service, asking again could pay twice.
    void unknownOutcomeIsNeverRepeated_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<TestService::Reply>("answer");
        // A gateway's page in place of JSON says nothing about whether the service behind it
        // carried out the send.
        const TestService::Reply html = TestService::Reply::data("<html>502 Bad Gateway</html>", "text/html", 502);
        QTest::newRow("coins, never answered") << false << TestService::Reply::never();
        QTest::newRow("coins, body not JSON") << false << html;
        QTest::newRow("coins, connection dropped") << false << TestService::Reply::close();
        QTest::newRow("tokens, never answered") << true << TestService::Reply::never();
        QTest::newRow("tokens, body not JSON") << true << html;
    }

    void unknownOutcomeIsNeverRepeated()
    {
        QFETCH(bool, token);
        QFETCH(TestService::Reply, answer);
        // The other limits keep their defaults. 500 ms is what ends the rows that are never
        // answered, well inside the time QTRY_VERIFY waits.
        Request::Limits limits;
        limits.sendTimeoutMs = 500;
        Request::setLimits(limits);
        const QString path = token ? tokenPath : coinPath;
        service->setDefault(path, answer);

        EitherPage f(token);
        f.send(recipient, QStringLiteral("1.5"));
        Message *shown = nullptr;
        QTRY_VERIFY((shown = f.message()));
        QCOMPARE(UiTest::text(shown), unknownText);
        QSignalSpy more(&*service, &TestService::requestReceived);
        // A spy set up after the message catches late repetitions; the count on the next line
        // catches those made before it.
        QVERIFY(!more.wait(UiTest::noRepetitionWaitMs));
        QCOMPARE(service->requestsTo(path).size(), 1);

        // Closing the message ends the page, as after any result.
        UiTest::close(shown);
        // Unlike after a refusal, the form is not handed back, so the same send cannot be pressed
        // again by reflex.
        QTRY_VERIFY(f.page.isNull());
    }

    void unreachableServiceIsAskedAgain()
    {
        // Nothing listens there: no request can have reached a service, so repeating is safe.
        ServiceSettings settings = service->settings();
        {
            // The server listens just to be given a free port. It is destroyed at the end of the
            // block, which closes the port again, so a connection there is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            settings.walletApiBaseUrl = QStringLiteral("https://127.0.0.1:%1").arg(probe.serverPort());
        }
        // Overwrites the settings that init() wrote, and must happen before the send, or the
        // requests would go to the running service.
        TestService::writeSettingsFile(settings);
        TokenFixture f;
        f.send(recipient, QStringLiteral("1.5"));
        QTRY_VERIFY(f.message());
        // The failure text, not the unknown one: no connection was made, so it is certain that
        // nothing was sent. Tokens repeat without a pause, so this comes quickly.
        QCOMPARE(UiTest::text(f.message()), tokenFailedText);
    }

    void closingTheResultClosesThePage_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("escape");
        QTest::newRow("coins") << false << false;
        QTest::newRow("coins, Escape") << false << true;
        QTest::newRow("tokens") << true << false;
    }

    void closingTheResultClosesThePage()
    {
        QFETCH(bool, token);
        QFETCH(bool, escape);
        service->setDefault(token ? tokenPath : coinPath, created);
        EitherPage f(token);
        f.send(recipient, QStringLiteral("1"));
        Message *shown = nullptr;
        QTRY_VERIFY((shown = f.message()));
        // Escape goes to the message, not to the page under it, and must end the page just as the
        // button does.
        if (escape)
            QTest::keyClick(shown, Qt::Key_Escape);
        else
            UiTest::close(shown);
        QTRY_VERIFY(f.page.isNull());
    }

    // While the answer is out the page says so, and its buttons look as off as they are; the sign
    // goes with the answer.
    void sendShowsItIsUnderWay_data()
    {
        QTest::addColumn<bool>("token");
        QTest::newRow("coins") << false;
        QTest::newRow("tokens") << true;
    }

    void sendShowsItIsUnderWay()
    {
        QFETCH(bool, token);
        const QString path = token ? tokenPath : coinPath;
        service->setDefault(path, created);
        // Keeps the answer back until release(), so the waiting state can be looked at for as long
        // as the checks need.
        service->hold(path);

        EitherPage f(token);
        // The checks below ask for visibility and for button colours, which mean something once
        // the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(f.page));
        auto *animation = UiTest::find<QLabel>(f.page.data(), QStringLiteral("loadingLabel"));
        auto *line = UiTest::find<QLabel>(f.page.data(), QStringLiteral("sendingLabel"));
        const QList<QPushButton *> buttons = {UiTest::find<QPushButton>(f.page.data(), QStringLiteral("sendButton")),
                                              f.cancelButton()};
        // isHidden() tells that the label itself was hidden; a negated isVisible() would also be
        // true if merely its parent were not shown.
        QVERIFY(animation->isHidden());
        QVERIFY(line->isHidden());
        // The movie is attached from the start and stands still, so the send just has to start it.
        QVERIFY(animation->movie());
        QCOMPARE(animation->movie()->state(), QMovie::NotRunning);
        // This is the colour of a button that can be pressed, taken as the reference for the
        // comparison during the send.
        for (QPushButton *button : buttons)
            QCOMPARE(UiTest::buttonFace(button), QColor(0x4f, 0x5f, 0xc2));

        f.send(recipient, QStringLiteral("1.5"));
        // Once the request is at the service and held there, the page can do nothing but wait, so
        // the state below is stable.
        QTRY_COMPARE(service->requestsTo(path).size(), 1);
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("Отправка…"));
        QVERIFY(animation->isVisible());
        QCOMPARE(animation->movie()->state(), QMovie::Running);
        for (QPushButton *button : buttons) {
            QVERIFY(!button->isEnabled());
            // Asks for a different colour and not for a particular one: the user has to see that
            // the button is off.
            QVERIFY(UiTest::buttonFace(button) != QColor(0x4f, 0x5f, 0xc2));
        }

        service->release(path);
        QTRY_VERIFY_WITH_TIMEOUT(f.message(), 10000);
        // Checked without polling, so the sign must be gone by the time the message shows.
        QVERIFY(line->isHidden());
        QVERIFY(animation->isHidden());
        QCOMPARE(animation->movie()->state(), QMovie::NotRunning);
    }

    // A refusal hands the form back as it was typed, with the service's reason under the failure
    // text; sent again from there, it goes out as any send and ends as one.
    void refusalKeepsTheFormAndShowsItsReason_data()
    {
        QTest::addColumn<bool>("token");
        QTest::newRow("coins") << false;
        QTest::newRow("tokens") << true;
    }

    void refusalKeepsTheFormAndShowsItsReason()
    {
        QFETCH(bool, token);
        const QString path = token ? tokenPath : coinPath;
        // The same refusal as elsewhere with a "message" added, which is the text that appears
        // under the failure line.
        service->setDefault(path, TestService::Reply::json(
                                      R"({"status":"error","message":"the recipient address fails its checksum"})", 400));

        EitherPage f(token);
        // EitherPage knows its page as a QDialog, so the widgets are looked up by name; both pages
        // use the same names.
        auto *stack = UiTest::find<QStackedWidget>(f.page.data(), QStringLiteral("stackedWidget"));
        auto *address = UiTest::find<QLineEdit>(f.page.data(), QStringLiteral("addressEdit"));
        auto *amount = UiTest::find<QLineEdit>(f.page.data(), QStringLiteral("amountEdit"));
        auto *sendButton = UiTest::find<QPushButton>(f.page.data(), QStringLiteral("sendButton"));
        auto *line = UiTest::find<QLabel>(f.page.data(), QStringLiteral("sendingLabel"));
        // Typed with a comma on purpose: the form has to give back 1,5 and not the padded number
        // that went into the request.
        f.send(recipient, QStringLiteral("1,5"));
        Message *shown = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown = f.message()), 15000);
        QCOMPARE(UiTest::text(shown), (token ? tokenFailedText : failedText)
                                          + QStringLiteral("\nthe recipient address fails its checksum"));
        // Taken after the last repetition, so its size is the base from which the second send is
        // counted.
        const QList<TestService::Request> refusedOnes = service->requestsTo(path);

        UiTest::close(shown);
        // Here the message goes and the page stays, while a created or unknown result takes the
        // page with it.
        QTRY_VERIFY(!f.message());
        QVERIFY(f.page);
        QCOMPARE(stack->count(), 1);
        QVERIFY(stack->widget(0)->isVisible());
        QCOMPARE(address->text(), recipient);
        QCOMPARE(amount->text(), QStringLiteral("1,5"));
        QVERIFY(line->isHidden());
        // The buttons must work again and look so; one without the other would mislead the user.
        for (QPushButton *button : {sendButton, f.cancelButton()}) {
            QVERIFY(button->isEnabled());
            QCOMPARE(UiTest::buttonFace(button), QColor(0x4f, 0x5f, 0xc2));
        }

        // Replaces the refusal for the requests from here on, so the second send succeeds at its
        // first try.
        service->setDefault(path, created);
        UiTest::press(sendButton);
        // The second send passes through the review again; a refusal earns no short cut past it.
        UiTest::confirmSend(f.page);
        QTRY_VERIFY_WITH_TIMEOUT((shown = f.message()), 10000);
        QCOMPARE(UiTest::text(shown), QStringLiteral("Создана транзакция:\n9f8e7d"));
        const QList<TestService::Request> all = service->requestsTo(path);
        // Exactly one more request: the repetitions of the first send are over and do not mix with
        // the second.
        QCOMPARE(all.size(), refusedOnes.size() + 1);
        // Equal bodies show that the form still held the same data after the refusal, read and
        // formatted the same way.
        QCOMPARE(all.last().body, refusedOnes.first().body);
        UiTest::close(shown);
        QTRY_VERIFY(f.page.isNull());
    }

    // An answer that comes at once is not closed by an Enter or Space meant for the form: a result
    // ignores both for its first half second, and then either closes it.
    void resultIgnoresEnterAndSpaceAtFirst_data()
    {
        // A created result closes the page and a refused one gives the form back, so the rows pair
        // both ends with both kinds of key.
        QTest::addColumn<TestService::Reply>("answer");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pageCloses");
        const TestService::Reply refusal = TestService::Reply::json(refused, 400);
        QTest::newRow("created, Return") << TestService::Reply::json(created) << int(Qt::Key_Return) << true;
        QTest::newRow("created, Space") << TestService::Reply::json(created) << int(Qt::Key_Space) << true;
        QTest::newRow("refused, keypad Enter") << refusal << int(Qt::Key_Enter) << false;
        QTest::newRow("refused, Space") << refusal << int(Qt::Key_Space) << false;
    }

    void resultIgnoresEnterAndSpaceAtFirst()
    {
        QFETCH(TestService::Reply, answer);
        QFETCH(int, key);
        QFETCH(bool, pageCloses);
        service->setDefault(tokenPath, answer);
        // Qt keeps Key_Enter for the keypad and Key_Return for the main key; the real keypad key
        // comes with this modifier.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

        TokenFixture f;
        // Both may be deleted by the very key press under test, so they are held by pointers that
        // turn null.
        QPointer<Message> shown;
        QPointer<QPushButton> button;
        QElapsedTimer sinceShown;
        bool earlyKeyIgnored = false;
        // The signal comes for the review, for the result and for the return to the form. Being
        // connected here gives the moment the result appears, which polling would find too late
        // for an early key press.
        connect(f.stack(), &QStackedWidget::currentChanged, this, [&](int index) {
            // The review comes first; the result is the message after it.
            if (index == 0 || shown || !f.message())
                return;
            // Starts the clock at the change of page, so the measured time is not shorter than the
            // time the result has been on screen.
            sinceShown.start();
            shown = f.message();
            button = UiTest::find<QPushButton>(shown.data(), QStringLiteral("closeButton"));
            // The key pressed again as soon as the message is there.
            QTimer::singleShot(0, this, [&] {
                // Runs from the event loop after the page change has been completed, since
                // pressing inside the signal could reach a message that is only half shown.
                QTest::keyClick(button.data(), Qt::Key(key), modifiers);
                // Carries out deletions that are merely scheduled; a message closed by the key
                // could otherwise still look alive in the next line.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // The clock is part of the condition: if a slow machine pressed the key after the
                // hold had ended, the message's survival would prove nothing.
                earlyKeyIgnored = !shown.isNull() && sinceShown.elapsed() < resultKeyHoldMs;
            });
        });
        f.send(recipient, QStringLiteral("1.5"));
        QTRY_VERIFY(shown);
        QTRY_VERIFY(earlyKeyIgnored);

        // Held down, the key comes again and again: once the half second is over it closes the
        // message, and not before.
        const auto pressAgain = [&] {
            // The button may have gone with the message after the last press, so it is tested
            // before it is used.
            if (button)
                QTest::keyClick(button.data(), Qt::Key(key), modifiers);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return shown.isNull();
        };
        // QTRY_VERIFY evaluates its expression again and again, and each evaluation presses the
        // key once, which imitates a key held down.
        QTRY_VERIFY(pressAgain());
        // The press that closed the message must have come after the hold; an earlier one would
        // mean that the hold can be cut short.
        QVERIFY2(sinceShown.elapsed() >= resultKeyHoldMs, qPrintable(QString::number(sinceShown.elapsed())));
        if (pageCloses) {
            QTRY_VERIFY(f.page.isNull());
        } else {
            // After a refusal the key closes the message alone, and the form must be in front
            // again.
            QVERIFY(f.page);
            QTRY_VERIFY(f.stack()->widget(0)->isVisible());
        }
    }

    void pageClosedDuringTheWaitSendsNothingMore()
    {
        service->setDefault(coinPath, refused);
        ServiceSettings::setRetryPauseMs(400);
        CoinFixture f;
        // 150 ms after the first refusal the repetition waits for its pause of 400 ms.
        connect(&*service, &TestService::requestReceived, this, [&] {
            // The timer starts when a request arrives, so the page is deleted with about 250 ms of
            // the pause left. Should a second request arrive, the pointer would be null by then,
            // and deleting null does nothing.
            QTimer::singleShot(150, this, [&] { delete f.page; });
        });
        f.send(recipient, QStringLiteral("1.5"));
        QTRY_VERIFY(f.page.isNull());
        QSignalSpy more(&*service, &TestService::requestReceived);
        // 800 ms is twice the pause, so a repetition that outlived the page would be seen.
        QVERIFY(!more.wait(800));
        QCOMPARE(service->requestsTo(coinPath).size(), 1);
    }

    void cancelClosesThePage_data()
    {
        QTest::addColumn<bool>("token");
        QTest::newRow("coins") << false;
        QTest::newRow("tokens") << true;
    }

    void cancelClosesThePage()
    {
        QFETCH(bool, token);
        EitherPage f(token);
        UiTest::press(f.cancelButton());
        QTRY_VERIFY(f.page.isNull());
        // Cancelling must leave no trace at the service, under whichever path.
        QVERIFY(service->requests().isEmpty());
    }

    // The verdict through the real request path: what the service answers, how many requests one
    // press leads to, and what the user is told.
    void verdictOnTheServicesAnswer_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<TestService::Reply>("answer");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("message");

        using R = TestService::Reply;
        // 64 characters, well under the longest id that is accepted, which is 128; a row below
        // goes one over with 129.
        const QByteArray hexId(64, 'a');
        // A 307 asks the client to send the same POST again elsewhere. Following it could pay
        // twice, so it must count as unknown even though its body names a created transaction.
        R redirect = R::json(created, 307);
        redirect.headers = {{"Location", "https://127.0.0.1:1/api/mvk/sendtoaddress"}};
        // The messages are written for coins; the loop below derives the token wording and the
        // number of requests. Any row whose text does not begin with the failure text is expected
        // to make one request.
        const QList<std::tuple<const char *, R, QString>> answers = {
            {"400 and status error", R::json(refused, 400), failedText},
            {"200 and status error", R::json(refused), failedText},
            {"400, status error and a reason",
             R::json(R"({"status":"error","message":"the recipient address fails its checksum"})", 400),
             failedText + "\nthe recipient address fails its checksum"},
            {"status error with a tx_id", R::json(R"({"status":"error","tx_id":"abc123"})"), unknownText},
            {"tx_id, then status error, HTTP 400", R::json(R"({"tx_id":"abc123","status":"error"})", 400),
             unknownText},
            {"ok and a tx_id, then status error",
             R::json(R"({"status":"ok","tx_id":"abc123","status":"error"})"), unknownText},
            {"502 and status error", R::json(refused, 502), unknownText},
            {"307 and a created answer", redirect, unknownText},
            {"numeric tx_id", R::json(R"({"status":"ok","tx_id":123456789})"), unknownText},
            {"empty tx_id", R::json(R"({"status":"ok","tx_id":""})"), unknownText},
            {"no tx_id", R::json(R"({"status":"ok"})"), unknownText},
            {"tx_id of 129 characters",
             R::json(createdWith(QByteArray(129, 'a'))), unknownText},
            {"tx_id of 1 MiB",
             R::json(createdWith(QByteArray(1024 * 1024, 'a'))), unknownText},
            {"tx_id with a character outside letters and digits",
             R::json(R"({"status":"ok","tx_id":"ab-cd"})"), unknownText},
            {"tx_id of 64 hex characters",
             R::json(createdWith(hexId)),
             QStringLiteral("Создана транзакция:\n") + QString::fromLatin1(hexId)},
        };
        for (const bool token : {false, true}) {
            for (const auto &[name, answer, message] : answers) {
                const bool refusal = message.startsWith(failedText);
                // A refusal leads to the first request and all its repetitions, 7 for tokens and 6
                // for coins; any other verdict ends after one.
                const int requests = refusal ? (token ? 7 : 6) : 1;
                QString told = message;
                // Swaps only the leading failure text, so a reason that follows it stays in place.
                if (refusal && token)
                    told.replace(0, failedText.size(), tokenFailedText);
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(token ? "tokens" : "coins", name)))
                    << token << answer << requests << told;
            }
        }
    }

    void verdictOnTheServicesAnswer()
    {
        QFETCH(bool, token);
        QFETCH(TestService::Reply, answer);
        QFETCH(int, requests);
        QFETCH(QString, message);
        const QString path = token ? tokenPath : coinPath;
        service->setDefault(path, answer);

        EitherPage f(token);
        QElapsedTimer sinceLastRequest;
        // Restarts at each request, so at the end it tells the time since the last one and leaves
        // the pauses between repetitions out.
        connect(&*service, &TestService::requestReceived, this, [&] { sinceLastRequest.start(); });
        f.send(recipient, QStringLiteral("1.5"));
        Message *shown = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown = f.message()), 15000);
        // A reply's text never reaches the message unbounded: laying out a huge one froze the window.
        QVERIFY2(sinceLastRequest.elapsed() < 1000, qPrintable(QString::number(sinceLastRequest.elapsed())));
        QCOMPARE(UiTest::text(shown), message);
        QSignalSpy more(&*service, &TestService::requestReceived);
        // Waits a while longer before the count is taken, so that a late repetition is not missed.
        QVERIFY(!more.wait(UiTest::noRepetitionWaitMs));
        QCOMPARE(service->requestsTo(path).size(), requests);
    }

    // An informational answer before the real one says the request arrived: a send it comes with
    // is never asked again, whether Qt reads the real answer behind it (6.4 does not, and ends the
    // reply at the first one) or not.
    void anInterimAnswerNeverRepeatsASend_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<QList<int>>("interim");
        for (const bool token : {false, true}) {
            QTest::addRow("%s, 102", token ? "tokens" : "coins") << token << QList<int>{102};
            QTest::addRow("%s, 103", token ? "tokens" : "coins") << token << QList<int>{103};
        }
    }

    void anInterimAnswerNeverRepeatsASend()
    {
        QFETCH(bool, token);
        QFETCH(QList<int>, interim);
        const QString path = token ? tokenPath : coinPath;
        TestService::Reply answer = TestService::Reply::json(created);
        // These statuses go out ahead of the created answer, on the same request.
        answer.interim = interim;
        service->setDefault(path, answer);
        EitherPage f(token);
        f.send(recipient, QStringLiteral("1.5"));
        Message *shown = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown = f.message()), 15000);
        const QString text = UiTest::text(shown);
        // Either text is right, depending on whether the real answer was read; what may not appear
        // is the failure text, which would call for another try.
        QVERIFY2(text == unknownText || text == QStringLiteral("Создана транзакция:\n9f8e7d"), qPrintable(text));
        QSignalSpy more(&*service, &TestService::requestReceived);
        QVERIFY(!more.wait(UiTest::noRepetitionWaitMs));
        // The point of the test: one request, whichever of the two texts was shown.
        QCOMPARE(service->requestsTo(path).size(), 1);
    }

    // The verdict on a reply as the request builder hands it over.
    void verdictRules_data()
    {
        // Each row is a reply put together by hand, so the rules can be tested without a service,
        // down to states that are hard to bring about over a network.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("neverSent");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("txId");
        // Stored as int, so that the enum needs no registration to be used in a data column.
        const int createdOutcome = int(Payment::Outcome::Created);
        const int refusedOutcome = int(Payment::Outcome::Refused);
        const int unknownOutcome = int(Payment::Outcome::Unknown);
        // 128 characters is the longest id accepted; the table above shows that 129 makes the
        // outcome unknown.
        const QByteArray longestId = createdWith(QByteArray(128, 'Z'));
        QTest::newRow("id and status ok") << QByteArray(R"({"status":"ok","tx_id":"ab"})") << 200 << false
                                          << createdOutcome << "ab";
        // The status need not be "ok": with a good id and a 2xx answer, another word than "error"
        // still counts as created.
        QTest::newRow("id and any other status") << QByteArray(R"({"status":"queued","tx_id":"ab"})")
                                                 << 201 << false << createdOutcome << "ab";
        QTest::newRow("id without status") << QByteArray(R"({"tx_id":"ab"})") << 200 << false << createdOutcome
                                           << "ab";
        QTest::newRow("id of 128 characters") << longestId << 200 << false << createdOutcome
                                              << QString(128, QLatin1Char('Z'));
        // In a raw literal the escape stays as written and is decoded by the JSON parser, so the
        // id really ends in a letter outside ASCII.
        QTest::newRow("id with a non-ASCII letter") << QByteArray(R"({"tx_id":"ab\u00e9"})") << 200 << false
                                                    << unknownOutcome << "";
        // An error that names a transaction may have made it: whatever the id, it is not asked again.
        QTest::newRow("error with an id") << QByteArray(R"({"status":"error","tx_id":"ab"})") << 200 << false
                                          << unknownOutcome << "";
        QTest::newRow("id, then error") << QByteArray(R"({"tx_id":"ab","status":"error"})") << 200 << false
                                        << unknownOutcome << "";
        QTest::newRow("error with an id, HTTP 400") << QByteArray(R"({"status":"error","tx_id":"ab"})") << 400
                                                    << false << unknownOutcome << "";
        // The presence of the key decides, not its value: an empty, null or numeric id in an error
        // makes the outcome unknown just as a proper one does.
        QTest::newRow("error with an empty id") << QByteArray(R"({"status":"error","tx_id":""})") << 200 << false
                                                << unknownOutcome << "";
        QTest::newRow("error with a null id") << QByteArray(R"({"status":"error","tx_id":null})") << 200 << false
                                              << unknownOutcome << "";
        QTest::newRow("error with a numeric id") << QByteArray(R"({"status":"error","tx_id":7})") << 200 << false
                                                 << unknownOutcome << "";
        // Of a key given twice the last counts: the status is "error", and an id is named.
        QTest::newRow("ok and an id, then error")
            << QByteArray(R"({"status":"ok","tx_id":"ab","status":"error"})") << 200 << false << unknownOutcome << "";
        // The parser keeps the last value, null, so the key is still there although its good value
        // is gone.
        QTest::newRow("an id given twice, then error")
            << QByteArray(R"({"tx_id":"ab","tx_id":null,"status":"error"})") << 200 << false << unknownOutcome << "";
        // Only a tx_id at the top level counts, so this stays a plain refusal and may be repeated.
        QTest::newRow("error with an id in a nested object")
            << QByteArray(R"({"status":"error","detail":{"tx_id":"ab"}})") << 200 << false << refusedOutcome << "";
        // A client error with a clear "error" is a refusal. The same body with 500 or 302 is not
        // trusted to come from a decision of the service and is unknown.
        QTest::newRow("error, HTTP 404") << QByteArray(R"({"status":"error"})") << 404 << false
                                         << refusedOutcome << "";
        QTest::newRow("error, HTTP 500") << QByteArray(R"({"status":"error"})") << 500 << false
                                         << unknownOutcome << "";
        QTest::newRow("error, HTTP 302") << QByteArray(R"({"status":"error"})") << 302 << false
                                         << unknownOutcome << "";
        // The body says created and the status says failed; a contradiction is unknown, neither a
        // success nor a reason to ask again.
        QTest::newRow("id, HTTP 400") << QByteArray(R"({"status":"ok","tx_id":"ab"})") << 400 << false
                                      << unknownOutcome << "";
        QTest::newRow("id, HTTP 504") << QByteArray(R"({"status":"ok","tx_id":"ab"})") << 504 << false
                                      << unknownOutcome << "";
        QTest::newRow("no id") << QByteArray(R"({"status":"ok"})") << 200 << false << unknownOutcome << "";
        QTest::newRow("id not a text") << QByteArray(R"({"status":"ok","tx_id":17})") << 200 << false
                                       << unknownOutcome << "";
        // With neverSent set, an empty reply counts as refused, because repeating cannot pay
        // twice. The next row has the same empty reply without the flag and must be unknown.
        QTest::newRow("no connection made") << QByteArray() << 0 << true << refusedOutcome << "";
        QTest::newRow("nothing readable arrived") << QByteArray() << 0 << false << unknownOutcome << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << 400 << false << unknownOutcome << "";
        // The error sits inside an array; the top level must be an object for its status to count.
        QTest::newRow("a JSON array") << QByteArray(R"([{"status":"error"}])") << 400 << false
                                      << unknownOutcome << "";
    }

    void verdictRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, httpStatus);
        QFETCH(bool, neverSent);
        QFETCH(int, outcome);
        QFETCH(QString, txId);
        // The body is parsed by the real code, while the HTTP status and neverSent, which normally
        // come from the connection, are filled in by hand before the verdict is asked for.
        Request::Reply reply = Request::judge(Request::ServicePost, body);
        reply.httpStatus = httpStatus;
        reply.neverSent = neverSent;
        const Payment::Verdict verdict = Payment::judge(reply);
        QCOMPARE(int(verdict.outcome), outcome);
        QCOMPARE(verdict.txId, txId);
    }

    // What of a refusal's reason is shown: its "message", else its "error" text, on one line of plain
    // text and at most 200 characters, whatever the service put there.
    void refusalReasonIsOneShortLine_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("reason");
        // Puts the status in after the extra fields, so each row gives just what differs from a
        // plain refusal.
        const auto refusal = [](const QJsonObject &extra) {
            QJsonObject reply = extra;
            reply.insert(QStringLiteral("status"), QStringLiteral("error"));
            return reply;
        };
        const QString checksum = QStringLiteral("the recipient address fails its checksum");
        QTest::newRow("none") << refusal({}) << "";
        QTest::newRow("message") << refusal({{"message", checksum}}) << checksum;
        QTest::newRow("error text") << refusal({{"error", checksum}}) << checksum;
        QTest::newRow("message before error") << refusal({{"message", "first"}, {"error", "second"}}) << "first";
        // A "message" that is not a string is passed over, and the "error" text is used in its
        // place.
        QTest::newRow("message not a text") << refusal({{"message", 42}, {"error", "second"}}) << "second";
        QTest::newRow("error an object") << refusal({{"error", QJsonObject{{"code", 3}}}}) << "";
        // A message made of nothing but white space counts as missing, so it cannot hide a useful
        // "error" text.
        QTest::newRow("blank message") << refusal({{"message", " \n\t "}, {"error", "second"}}) << "second";
        QTest::newRow("Cyrillic") << refusal({{"message", "адрес не найден"}}) << "адрес не найден";
        // Each run of line breaks, tabs and blanks becomes one blank, the Unicode line separator
        // included, and the ends are trimmed.
        QTest::newRow("lines joined")
            << refusal({{"message", "  first line\r\n\n second\tline\u2028third  "}})
            << "first line second line third";
        // The zero byte and the bell each turn into a blank, while the direction override and the
        // zero-width space vanish, which gives "ab cde f". A reason can thus not change the
        // direction of the text around it.
        QTest::newRow("controls and direction overrides")
            << refusal({{"message", QStringLiteral("ab") + QChar(0) + "c" + QChar(0x202e) + "d" + QChar(0x200b) + "e"
                                        + QChar(7) + "f"}})
            << "ab cde f";
        // Tags and entities come through as they are; they are to be shown as characters, not
        // interpreted.
        QTest::newRow("markup stays text") << refusal({{"message", "<b>bold</b> &amp;"}}) << "<b>bold</b> &amp;";
        QTest::newRow("200 characters") << refusal({{"message", QString(200, QLatin1Char('x'))}})
                                        << QString(200, QLatin1Char('x'));
        // One over the limit: 199 characters and the ellipsis make 200, so the ellipsis counts
        // towards the limit.
        QTest::newRow("201 characters") << refusal({{"message", QString(201, QLatin1Char('x'))}})
                                        << QString(199, QLatin1Char('x')) + QChar(0x2026);
        QTest::newRow("one mebibyte") << refusal({{"message", QString(1 << 20, QLatin1Char('y'))}})
                                      << QString(199, QLatin1Char('y')) + QChar(0x2026);
        // A character outside the first plane is two halves; the cut never keeps one alone.
        const QString smile = QStringLiteral("\U0001F600");
        // Counted in UTF-16 units, the 199th would be the first half of the pair, so the cut falls
        // back to 198 and the result has 199 units with the ellipsis.
        QTest::newRow("cut at a pair") << refusal({{"message", QString(198, QLatin1Char('z')) + smile + "tail"}})
                                       << QString(198, QLatin1Char('z')) + QChar(0x2026);
        // Here 197 and the two halves make 199, so the pair just fits, and the ellipsis brings the
        // length to 200.
        QTest::newRow("pair kept whole") << refusal({{"message", QString(197, QLatin1Char('z')) + smile + "tail"}})
                                         << QString(197, QLatin1Char('z')) + smile + QChar(0x2026);
        // Only a refusal carries one.
        QTest::newRow("error with an id") << refusal({{"message", checksum}, {"tx_id", "ab"}}) << "";
    }

    void refusalReasonIsOneShortLine()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, reason);
        // The object is written out as JSON and parsed again, so escaped characters take the same
        // way as in a real answer.
        Request::Reply judged = Request::judge(Request::ServicePost, QJsonDocument(reply).toJson());
        // A client error status, under which a plain "error" counts as a refusal and so may carry
        // a reason.
        judged.httpStatus = 400;
        const Payment::Verdict verdict = Payment::judge(judged);
        QCOMPARE(verdict.reason, reason);
        QVERIFY(verdict.reason.size() <= Payment::maxReasonLength);
        // The reason goes on a line of its own, and without one there is no trailing line break.
        QCOMPARE(Payment::refusedText(verdict.reason),
                 reason.isEmpty() ? failedText : failedText + QLatin1Char('\n') + reason);
    }

    // Escape or reject() while the answer is out would leave it to nobody, and let the opener start a
    // second send that could pay twice.
    void sendInFlightKeepsThePage_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("escape");
        QTest::newRow("coins, Escape") << false << true;
        QTest::newRow("coins, reject()") << false << false;
        QTest::newRow("tokens, Escape") << true << true;
        QTest::newRow("tokens, reject()") << true << false;
    }

    void sendInFlightKeepsThePage()
    {
        QFETCH(bool, token);
        QFETCH(bool, escape);
        const QString path = token ? tokenPath : coinPath;
        service->setDefault(path, created);
        service->hold(path);

        EitherPage f(token);
        f.send(recipient, QStringLiteral("1.5"));
        // Waits until the send is surely out; before that, a page that closed would not yet be the
        // case under test.
        QTRY_COMPARE(service->requestsTo(path).size(), 1);
        // The key goes to the address field, as if the user's cursor were there; the other rows
        // call reject() directly, the way other code might.
        if (escape)
            QTest::keyClick(UiTest::find<QLineEdit>(f.page.data(), QStringLiteral("addressEdit")), Qt::Key_Escape);
        else
            f.page->reject();
        QVERIFY(f.page);
        QVERIFY(f.page->isVisible());
        // The attempt must not bring up a message either: the page simply goes on waiting.
        QVERIFY(!f.message());

        // Still there when the answer comes, and it is shown as always.
        service->release(path);
        Message *shown = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown = f.message()), 10000);
        // Checked again after the answer, since a page whose closing was merely put off would be
        // gone by now.
        QVERIFY(f.page);
        QCOMPARE(UiTest::text(shown), QStringLiteral("Создана транзакция:\n9f8e7d"));
        UiTest::close(shown);
        // Once the result is known the page can be closed as usual, so the block ends with the
        // wait.
        QTRY_VERIFY(f.page.isNull());
    }

    // The main window's send button stays off while its page waits for an answer, Escape or not.
    void mainWindowButtonStaysOffWhileTheSendIsOut()
    {
        // The key is sealed and the digest made with the same password, which is the one given to
        // the window below.
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, password),
                            MainWindow::passwordDigest(password));
        service->setDefault(coinPath, created);
        service->hold(coinPath);
        {
            // The window lives in a block of its own, because Qt wants nothing to use a database
            // connection when it is removed after the block.
            MainWindow window;
            window.show();
            MainWindowTestAccess::makeWalletReady(window, walletAddress, password);
            // The snapshot is changed in place, before the page opens: the page gets the balance
            // the window knows at that moment.
            MainWindowTestAccess::snapshot(window).coinBalance = 3;
            auto *sendButton = UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"));
            UiTest::press(sendButton);
            QPointer<ShowSend> page = UiTest::currentPage<ShowSend>(UiTest::mainStack(window));
            QVERIFY(page);
            UiTest::type(UiTest::find<QLineEdit>(page.data(), QStringLiteral("addressEdit")), recipient);
            UiTest::type(UiTest::find<QLineEdit>(page.data(), QStringLiteral("amountEdit")), QStringLiteral("1"));
            UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("sendButton")));
            UiTest::confirmSend(page);
            QTRY_COMPARE(service->requestsTo(coinPath).size(), 1);
            // Both ways out are tried one after the other, and neither may end the page.
            QTest::keyClick(page.data(), Qt::Key_Escape);
            page->reject();

            // There are two stacks: the main window's, which holds the page, and the page's own,
            // which holds the form and its messages.
            auto *own = UiTest::find<QStackedWidget>(page.data(), QStringLiteral("stackedWidget"));
            QVERIFY(!UiTest::currentPage<Message>(own));
            QCOMPARE(UiTest::currentPage<ShowSend>(UiTest::mainStack(window)), page.data());
            // Were the button on again, a second page could be opened and the same coins sent
            // twice.
            QVERIFY(!sendButton->isEnabled());
            service->release(coinPath);
            QTRY_VERIFY_WITH_TIMEOUT(UiTest::currentPage<Message>(own), 10000);
            // The answer alone does not free the button; it stays off until the result has been
            // closed and the page is gone.
            QVERIFY(!sendButton->isEnabled());
            UiTest::close(UiTest::currentPage<Message>(own));
            QTRY_VERIFY(page.isNull());
            QVERIFY(sendButton->isEnabled());
        }
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        // The connection is removed first, so that the file is no longer in use when it is
        // deleted.
        QFile::remove(UiTest::walletFile());
    }

    void mainWindowOpensTheCoinPageWithTheWallet()
    {
        // Written before the window is made, so that the wallet is already there when it starts.
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, password),
                            MainWindow::passwordDigest(password));
        service->setDefault(coinPath, created);
        {
            MainWindow window;
            window.show();
            MainWindowTestAccess::makeWalletReady(window, walletAddress, password);
            MainWindowTestAccess::snapshot(window).coinBalance = 3;
            auto *sendButton = UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"));
            QStackedWidget *stack = UiTest::mainStack(window);

            UiTest::press(sendButton);
            QPointer<ShowSend> page = UiTest::currentPage<ShowSend>(stack);
            QVERIFY(page);
            QVERIFY(!sendButton->isEnabled());
            // The window's own first page gives way to the send page and must return at the end.
            QVERIFY(stack->widget(0)->isHidden());

            // The balance the window knew when the page opened: 3 passes, a little more does not.
            auto *amount = UiTest::find<QLineEdit>(page.data(), QStringLiteral("amountEdit"));
            UiTest::type(UiTest::find<QLineEdit>(page.data(), QStringLiteral("addressEdit")), recipient);
            // One satoshi over the balance of 3, which also shows that the comparison is exact to
            // the eighth decimal.
            UiTest::type(amount, QStringLiteral("3.00000001"));
            UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("sendButton")));
            auto *own = UiTest::find<QStackedWidget>(page.data(), QStringLiteral("stackedWidget"));
            QCOMPARE(UiTest::text(UiTest::currentPage<Message>(own)), coinsShort);
            UiTest::close(UiTest::currentPage<Message>(own));
            // The form must be alone on the stack again before the second amount is entered.
            QTRY_COMPARE(own->count(), 1);
            amount->clear();
            UiTest::type(amount, QStringLiteral("3"));
            UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("sendButton")));
            UiTest::confirmSend(page);

            QTRY_VERIFY(UiTest::currentPage<Message>(own));
            // The body holds the wallet's own address and key, which shows that the window handed
            // both to the page, the key opened with the password.
            QCOMPARE(service->requestsTo(coinPath).at(0).body, coinBody(recipient, "3.00000000"));
            // Still disabled while the result is shown.
            QVERIFY(!sendButton->isEnabled());
            UiTest::close(UiTest::currentPage<Message>(own));
            QTRY_VERIFY(page.isNull());
            QVERIFY(sendButton->isEnabled());
            // A page that was only hidden and not removed would keep the count at 2.
            QCOMPARE(stack->count(), 1);
            QVERIFY(stack->widget(0)->isVisible());

            // Cancelled, it gives the button back too.
            UiTest::press(sendButton);
            // The first page has been deleted, so the pointer is set to the new one that the
            // second press opened.
            page = UiTest::currentPage<ShowSend>(stack);
            QVERIFY(page);
            UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("cancelButton")));
            QTRY_VERIFY(page.isNull());
            QVERIFY(sendButton->isEnabled());
            QVERIFY(stack->widget(0)->isVisible());
        }
        // Comes after the block has destroyed the window, for the same reason as in the test
        // above.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
    }
};

// The moc output has to be included below because the class with Q_OBJECT is defined in a source
// file and not in a header; without it the slots could not be found or linked.
MORVEK_TEST_MAIN(SendTest)
#include "tst_send.moc"
