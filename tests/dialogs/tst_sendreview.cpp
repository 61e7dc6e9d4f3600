/*
 * Drives the coin, token and NFT send pages with simulated keys and presses against a test
 * service, and checks both what the pages show and which requests arrive. A typical test prepares
 * the address book or settings, builds a SendFixture, fills the form and presses its send button.
 * The review, the contacts picker and the final message are further pages on the stack whose page
 * 0 is the form. A new service and a removed wallet data file separate one data row from the next.
 * Requests and page deletions go through the event loop, so their results are awaited with the
 * QTRY_ macros.
 */
#include "app/elidedlabel.h"
#include "app/message.h"
#include "dialogs/contacts.h"
#include "dialogs/sendreview.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "service/request.h"
#include "service/servicesettings.h"
#include "store/addressbook.h"
#include "store/walletdata.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include <memory>

namespace {

const QString coinPath = QStringLiteral("/api/mvk/sendtoaddress");
const QString tokenPath = QStringLiteral("/api/mvk/sendtoken");
const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QString walletKey = QStringLiteral("K1qCUgYmUQ0sgcM7m2R8xF938mGLRU71G8bQxpNBtwMhfG6THmhN");
const QString contract = QStringLiteral("Zc0ntractDGLDxxxxxxxxxxxxxxxxxxxxx");
// 34 characters long, so the review's groups of four end in a pair: eight full groups, then "pq".
const QString anna = QStringLiteral("Zrecipient1L23456789abcdefghjkmnpq");
const QString boris = QStringLiteral("ZB2ScPmq7wG9hRkVt3yNdJ4xFuE5aLcH8e");
// The default answer on both paths. The damaged-file test expects its tx_id again in the final
// message.
const QByteArray created = R"({"status":"ok","tx_id":"9f8e7d"})";

// An address with the ends of `known` and another middle: what an attacker sends from.
QString lookAlikeOf(const QString &known, QChar middle = QLatin1Char('X'))
{
    // 4 + 26 + 4 gives 34 characters, the length of the known address. For `anna` the result is
    // "Zrec", 26 times X, then "mnpq".
    return known.left(4) + QString(26, middle) + known.right(4);
}

// Token and Nft share one page class and one request path; they differ in the constructor
// arguments and in whether the amount can be typed.
enum class Kind { Coins, Token, Nft };

// One of the three send pages as its opener makes it.
struct SendFixture
{
    // `balance` does not reach the NFT page, which gets 17 instead, the same number as the id
    // passed to its constructor. The page has no parent and belongs to `page`, so it is destroyed
    // at the end of the test function, before cleanup() drops the service.
    explicit SendFixture(Kind kind, double balance = 10)
        : kind(kind)
    {
        if (kind == Kind::Coins) {
            auto *coins = new ShowSend;
            coins->setAvailableBalance(balance);
            coins->setFromAddress(walletAddress);
            coins->setPrivateKey(walletKey);
            page.reset(coins);
        } else {
            auto *tokens = new ShowSendToken(nullptr, kind == Kind::Nft, kind == Kind::Nft ? QStringLiteral("17") : QString());
            tokens->setAvailableBalance(kind == Kind::Nft ? 17 : balance);
            tokens->setContract(contract);
            tokens->setFromAddress(walletAddress);
            tokens->setPrivateKey(walletKey);
            tokens->setTokenName(kind == Kind::Nft ? QStringLiteral("CATS ID: 17") : QStringLiteral("DGLD"));
            page.reset(tokens);
        }
        page->show();
        // The keyboard tests need a window that has it.
        page->activateWindow();
        // Failing to get the focus only warns, so tests that do not depend on it can still pass.
        // Those that compare QApplication::focusWidget() fail at their own checks, with this line
        // in the log as the hint.
        if (!QTest::qWaitForWindowActive(page.get()))
            qWarning("the page did not get the keyboard");
    }

    QString path() const { return kind == Kind::Coins ? coinPath : tokenPath; }
    // Searches page 0 alone. "recipientInfoLabel", for one, exists both on the form and on the
    // review, and a search from the dialog could return either.
    template <typename T>
    T *widget(const char *name) const
    {
        // The form's own: pages on its stack have buttons of the same names.
        return UiTest::find<T>(stack()->widget(0), QLatin1String(name));
    }
    QStackedWidget *stack() const { return UiTest::find<QStackedWidget>(page.get(), QStringLiteral("stackedWidget")); }
    QLineEdit *address() const { return widget<QLineEdit>("addressEdit"); }
    QLineEdit *amount() const { return widget<QLineEdit>("amountEdit"); }
    QLabel *info() const { return widget<QLabel>("recipientInfoLabel"); }
    // Null while no review is shown, which the test with the review turned off relies on.
    SendReview *review() const { return UiTest::sendReview(page.get()); }
    // Null unless a Message is the current page, so it can be polled with QTRY_VERIFY until the
    // send has ended.
    Message *message() const { return UiTest::currentPage<Message>(stack()); }
    // Check review() first: the result of the search is dereferenced at once.
    QString reviewText(const char *name) const
    {
        return UiTest::find<QLabel>(review(), QLatin1String(name))->text();
    }

    void fill(const QString &to, const QString &sum = QStringLiteral("1.5"))
    {
        UiTest::type(address(), to);
        // An NFT's amount field is read-only, so `sum` is ignored there and the page's own text
        // stays.
        if (!amount()->isReadOnly())
            UiTest::type(amount(), sum);
    }
    void fillAndPress(const QString &to, const QString &sum = QStringLiteral("1.5"))
    {
        fill(to, sum);
        UiTest::press(widget<QPushButton>("sendButton"));
    }

    Kind kind;
    std::unique_ptr<QDialog> page;
};

} // namespace

// addColumn and QFETCH store values in QVariant and need these types registered. The macro
// specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(TestService::Reply)

// What a send page says of its recipient and shows before it sends: the review, the warning before
// a look-alike address, the contacts picker and «Все».
class SendReviewTest : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can build it and cleanup() can destroy it around each data row. The
    // request list then holds the requests of the current row alone, and checks such as
    // requests().isEmpty() mean something.
    std::optional<TestService> service;

    static void addKinds()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("coins") << Kind::Coins;
        QTest::newRow("token") << Kind::Token;
        QTest::newRow("NFT") << Kind::Nft;
    }

private slots:
    void init()
    {
        service.emplace();
        service->writeSettings();
        // Both paths succeed unless a test says otherwise: a later setDefault() for the same path
        // replaces this answer.
        service->setDefault(coinPath, created);
        service->setDefault(tokenPath, created);
    }

    void cleanup()
    {
        service.reset();
        // Contacts and payments outlive a page. Left in place, a payment to `boris` from one row
        // would raise the `times` that a later row compares with 1.
        WalletData::reset();
        QFile::remove(WalletData::filePath());
    }

    // The review shows what goes out, and nothing has gone yet; «Подтвердить» sends it once, with
    // the fields read-only while it is out.
    void reviewShowsTheTransferAndConfirmSendsOnce_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shownAmount");
        // A comma is taken as the decimal separator and the trailing zero is dropped: "1,50" is
        // typed and "1.5 MVK" is shown.
        QTest::newRow("coins") << Kind::Coins << "1,50" << "1.5 MVK";
        QTest::newRow("token") << Kind::Token << "2.25" << "2.25 DGLD";
        // No amount is typed for an NFT; the review shows the token name in its place.
        QTest::newRow("NFT") << Kind::Nft << "" << "CATS ID: 17";
    }

    void reviewShowsTheTransferAndConfirmSendsOnce()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, amount);
        QFETCH(QString, shownAmount);
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        TestService::Reply held = TestService::Reply::json(created);
        // Holds the reply back for half a second, long enough to look at the locked form between
        // the arrival of the request and the final message. An immediate answer could end the send
        // before those checks run.
        held.delayMs = 500;
        SendFixture f(kind);
        // Must come before the press, and after the fixture, which knows the path for this kind.
        service->setDefault(f.path(), held);
        f.fillAndPress(anna, amount);

        // The review may be deleted as soon as it is confirmed. `confirm` is a child of it and
        // dies with it, so the QPointer also tells whether the button may still be pressed.
        QPointer<SendReview> review = f.review();
        QVERIFY(review);
        QCOMPARE(f.reviewText("recipientLabel"), QStringLiteral("Zrec ipie nt1L 2345 6789 abcd efgh jkmn pq"));
        QCOMPARE(f.reviewText("recipientInfoLabel"), QStringLiteral("Контакт: Анна"));
        QCOMPARE(f.reviewText("amountLabel"), shownAmount);
        QVERIFY(UiTest::find<QLabel>(review.data(), QStringLiteral("lookAlikeWarningLabel"))->isHidden());
        auto *confirm = UiTest::find<QPushButton>(review.data(), QStringLiteral("confirmSendButton"));
        QCOMPARE(confirm->text(), QStringLiteral("Подтвердить"));
        QCOMPARE(UiTest::find<QPushButton>(review.data(), QStringLiteral("cancelButton"))->text(), QStringLiteral("Изменить"));
        QCOMPARE(QApplication::focusWidget(), confirm);
        // The review is on screen and nothing has reached the service, on this path or another.
        QVERIFY(service->requests().isEmpty());

        UiTest::press(confirm);
        // A second press, as a double click makes, reaches nothing more.
        if (review)
            UiTest::press(confirm);
        // The request arrives through the event loop, so it is awaited. The three checks below
        // must run before the delayed reply comes.
        QTRY_COMPARE(service->requestsTo(f.path()).size(), 1);
        QVERIFY(f.address()->isReadOnly());
        QVERIFY(f.amount()->isReadOnly());
        QVERIFY(!f.widget<QPushButton>("pickContactButton")->isEnabled());
        QTRY_VERIFY(f.message());
        // Counted again after the reply: a second request from the second press could have arrived
        // since the first count.
        QCOMPARE(service->requestsTo(f.path()).size(), 1);
        // The ampersands on both sides pin the whole value, so an address cut short or run on
        // would not match.
        QVERIFY(service->requestsTo(f.path()).at(0).body.contains("&to_address=" + anna.toUtf8() + "&"));
        // Created: one payment more to the recipient.
        QCOMPARE(AddressBook::recipient(anna)->times, 1);
    }

    // «Изменить» and Escape give the form back as it was typed, and nothing goes out.
    void changingGoesBackToTheFormAsTyped_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("escape");
        QTest::newRow("coins, «Изменить»") << Kind::Coins << false;
        QTest::newRow("coins, Escape") << Kind::Coins << true;
        QTest::newRow("token, «Изменить»") << Kind::Token << false;
        QTest::newRow("token, Escape") << Kind::Token << true;
        QTest::newRow("NFT, «Изменить»") << Kind::Nft << false;
        QTest::newRow("NFT, Escape") << Kind::Nft << true;
    }

    void changingGoesBackToTheFormAsTyped()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, escape);
        SendFixture f(kind);
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        // The comma in "1,5" must come back as a comma: the review may show a normalised amount
        // but must not write it into the field. For an NFT the expected text is whatever the
        // read-only field held at the start.
        const QString typedAmount = f.amount()->isReadOnly() ? f.amount()->text() : QStringLiteral("1,5");
        f.fillAndPress(anna, typedAmount);
        QPointer<SendReview> review = f.review();
        QVERIFY(review);
        // Escape goes to whichever widget has the focus, as a real key would, so this also covers
        // its way up from the button to the review.
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            UiTest::press(UiTest::find<QPushButton>(review.data(), QStringLiteral("cancelButton")));
        // Deletion and the return to page 0 may come later than the press, so both are awaited
        // before the form is read.
        QTRY_VERIFY(review.isNull());
        QTRY_COMPARE(f.stack()->currentIndex(), 0);
        QVERIFY(f.stack()->widget(0)->isVisible());
        QCOMPARE(f.address()->text(), anna);
        QCOMPARE(f.amount()->text(), typedAmount);
        QVERIFY(!f.address()->isReadOnly());
        // Nothing is out: a send would have turned the buttons off and shown its line.
        QVERIFY(f.widget<QPushButton>("sendButton")->isEnabled());
        QVERIFY(f.widget<QLabel>("sendingLabel")->isHidden());
        QVERIFY(service->requests().isEmpty());
    }

    // The ends a user compares are the first four characters and the last four.
    void lookAlikeIsWarnedOf_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("warning");
        // %1 becomes the contact's name, or the address itself when the paid recipient is no
        // contact.
        const QString warning = QStringLiteral("Этот адрес похож на адрес «%1», на который вы уже платили, "
                                               "но это другой адрес. Проверьте его целиком.");
        QTest::newRow("a contact's ends, another middle") << lookAlikeOf(anna) << warning.arg(QStringLiteral("Анна"));
        QTest::newRow("a paid address's ends, another middle") << lookAlikeOf(boris) << warning.arg(boris);
        // Replaces the character at index 10 of `anna`, a '1', by 'Z' and keeps the length at 34.
        // A single differing character between equal ends is enough for the warning.
        QTest::newRow("one middle character changed")
            << anna.left(10) + QLatin1Char('Z') + anna.mid(11) << warning.arg(QStringLiteral("Анна"));
        QTest::newRow("the contact itself") << anna << "";
        QTest::newRow("the paid address itself") << boris << "";
        QTest::newRow("an unrelated address") << QStringLiteral("ZV3rAqu1pSwD4fGhJkMnBvCx5zT6yHe7Wd") << "";
        // Begins with "ZXXX" against "Zrec" while the last four characters agree: one matching end
        // gives no warning.
        QTest::newRow("another first character") << QLatin1Char('Z') + QString(29, QLatin1Char('X')) + anna.right(4) << "";
        // "ZreX" against "Zrec": three matching characters at the start are one too few. 3 + 27 +
        // 4 keeps the length at 34.
        QTest::newRow("another fourth character") << anna.left(3) + QString(27, QLatin1Char('X')) + anna.right(4) << "";
        // Ends in "XXXr" against "mnpq", with the first four characters equal.
        QTest::newRow("another last character") << anna.left(4) + QString(29, QLatin1Char('X')) + QLatin1Char('r') << "";
        // Ends in "Xnpq" against "mnpq", the nearest miss at this end: the fourth character from
        // the end still counts.
        QTest::newRow("another fourth from the end")
            << anna.left(4) + QString(26, QLatin1Char('X')) + QStringLiteral("Xnpq") << "";
    }

    void lookAlikeIsWarnedOf()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, warning);
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        // `boris` is paid but never added as a contact, so the rows cover both ways in which an
        // address becomes known.
        QVERIFY(AddressBook::recordPayment(boris, 1700000000));
        SendFixture f(Kind::Coins);
        f.fillAndPress(recipient);
        QVERIFY(f.review());
        auto *label = UiTest::find<QLabel>(f.review(), QStringLiteral("lookAlikeWarningLabel"));
        auto *confirm = UiTest::find<QPushButton>(f.review(), QStringLiteral("confirmSendButton"));
        auto *change = UiTest::find<QPushButton>(f.review(), QStringLiteral("cancelButton"));
        // An empty warning marks the rows that expect an ordinary review, with the confirming
        // button focused.
        if (warning.isEmpty()) {
            QVERIFY(label->isHidden());
            QCOMPARE(confirm->text(), QStringLiteral("Подтвердить"));
            QCOMPARE(QApplication::focusWidget(), confirm);
            return;
        }
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), warning);
        // Above everything else on the page.
        QCOMPARE(f.review()->layout()->itemAt(0)->widget(), label);
        QCOMPARE(confirm->text(), QStringLiteral("Все равно отправить"));
        // The focus moves from the sending button to the one that goes back, so a Return pressed
        // out of habit does not send.
        QCOMPARE(QApplication::focusWidget(), change);
        auto *comparison = UiTest::find<QLabel>(f.review(), QStringLiteral("comparisonLabel"));
        QVERIFY(comparison->isVisible());
        // The warning names either the contact or the bare address, so its text tells which known
        // address this row imitates.
        const QString known = warning.contains(QStringLiteral("Анна")) ? anna : boris;
        // Both addresses must be there in full, since the part that differs lies in the middle.
        QVERIFY(comparison->accessibleDescription().contains(recipient));
        QVERIFY(comparison->accessibleDescription().contains(known));
    }

    // Return, pressed without reading, goes back; only «Все равно отправить» sends, once, and the
    // recipient is then one paid before.
    void lookAlikeIsSentOnlyByItsOwnButton()
    {
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        const QString fake = lookAlikeOf(anna);
        SendFixture f(Kind::Coins);
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        f.fillAndPress(fake);
        QPointer<SendReview> review = f.review();
        QVERIFY(review);
        // Held down, Return comes again and again; once the review takes keys, it goes back.
        const auto pressReturn = [&] {
            // No key is sent once the review is gone or hidden; a further Return would land on the
            // form behind it and could start the send again. QTRY_VERIFY calls the lambda until it
            // reports that the review has left.
            if (review && review->isVisible())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return review.isNull() || !review->isVisible();
        };
        QTRY_VERIFY(pressReturn());
        QTRY_COMPARE(f.stack()->currentIndex(), 0);
        QCOMPARE(f.address()->text(), fake);
        QVERIFY(f.widget<QPushButton>("sendButton")->isEnabled());
        QVERIFY(f.widget<QLabel>("sendingLabel")->isHidden());
        QVERIFY(service->requests().isEmpty());

        // Going back grants nothing: the next press on the form brings up the review again, and
        // this time its own button is used.
        UiTest::press(f.widget<QPushButton>("sendButton"));
        QVERIFY(f.review());
        UiTest::press(UiTest::find<QPushButton>(f.review(), QStringLiteral("confirmSendButton")));
        QTRY_VERIFY(f.message());
        QCOMPARE(service->requestsTo(coinPath).size(), 1);
        const std::optional<AddressBook::Recipient> paid = AddressBook::recipient(fake);
        QVERIFY(paid);
        // The address is recorded although it is no contact and was warned of.
        QCOMPARE(paid->times, 1);
    }

    // With the review off the form sends at the first press, as it always did, but a look-alike is
    // still shown first.
    void reviewOffSendsAtOnceButNotALookAlike_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<bool>("reviewed");
        QTest::newRow("a known address") << anna << false;
        QTest::newRow("a new address") << boris << false;
        QTest::newRow("a look-alike") << lookAlikeOf(anna) << true;
    }

    void reviewOffSendsAtOnceButNotALookAlike()
    {
        QFETCH(QString, recipient);
        QFETCH(bool, reviewed);
        // Starts from the settings of the running test service and changes one field, so the page
        // still talks to that service.
        ServiceSettings settings = service->settings();
        settings.reviewSends = false;
        TestService::writeSettingsFile(settings);
        // Makes sure the file reads back as written. Otherwise a failure below could come from the
        // settings and not from the page.
        QVERIFY(!ServiceSettings::load().reviewSends);
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        SendFixture f(Kind::Token);
        f.fillAndPress(recipient);
        if (!reviewed) {
            // Checked right after the press, before any waiting, so a review that showed briefly
            // would be noticed.
            QVERIFY(!f.review());
            QTRY_COMPARE(service->requestsTo(tokenPath).size(), 1);
            return;
        }
        QVERIFY(f.review());
        QVERIFY(UiTest::find<QLabel>(f.review(), QStringLiteral("lookAlikeWarningLabel"))->isVisible());
        QVERIFY(f.widget<QLabel>("sendingLabel")->isHidden());
        QVERIFY(service->requests().isEmpty());
    }

    void recipientInfoSaysWhoItIs_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("info");   // empty: the label is hidden
        QTest::newRow("a contact") << anna << QStringLiteral("Контакт: Анна");
        QTest::newRow("paid three times") << boris << QStringLiteral("Вы уже платили на этот адрес: 3 раз");
        QTest::newRow("a new address") << QStringLiteral("ZV3rAqu1pSwD4fGhJkMnBvCx5zT6yHe7Wd")
                                       << QStringLiteral("Первый платеж на этот адрес");
        // 20 of the 34 characters: until the address is complete, nothing is said of it, not even
        // that it is new.
        QTest::newRow("not yet a whole address") << anna.left(20) << "";
    }

    void recipientInfoSaysWhoItIs()
    {
        QFETCH(QString, typed);
        QFETCH(QString, info);
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        // Three payments at different times give the "3" in the expected text.
        for (qint64 when : {1700000000, 1700000100, 1700000200})
            QVERIFY(AddressBook::recordPayment(boris, when));
        SendFixture f(Kind::Coins);
        QVERIFY(f.info()->isHidden());
        UiTest::type(f.address(), typed);
        QCOMPARE(f.info()->isVisible(), !info.isEmpty());
        if (!info.isEmpty()) {
            // The line contains a contact's name, which is free text. Under Qt's automatic format,
            // tags in a name could be read as markup.
            QCOMPARE(f.info()->textFormat(), Qt::PlainText);
            QCOMPARE(ElidedLabel::text(f.info()), info);
        }
    }

    // The picker, with the keyboard alone: to the button, Space, the arrows, Return; the address is
    // in the field and the keyboard goes on to the amount.
    void pickerFillsTheAddressByKeyboard_data() { addKinds(); }

    void pickerFillsTheAddressByKeyboard()
    {
        QFETCH(Kind, kind);
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        QVERIFY(AddressBook::addContact(QStringLiteral("Борис"), boris));
        SendFixture f(kind);
        QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
        QCOMPARE(QApplication::focusWidget(), f.address());
        QTest::keyClick(f.address(), Qt::Key_Tab);
        auto *pick = f.widget<QPushButton>("pickContactButton");
        QCOMPARE(QApplication::focusWidget(), pick);
        QCOMPARE(pick->text(), QStringLiteral("Контакты"));
        QTest::keyClick(pick, Qt::Key_Space);

        QPointer<Contacts> picker = UiTest::currentPage<Contacts>(f.stack());
        QVERIFY(picker);
        auto *view = UiTest::find<QTableView>(picker.data(), QStringLiteral("contactsView"));
        QCOMPARE(QApplication::focusWidget(), view);
        QTest::keyClick(view, Qt::Key_Down);
        // With two contacts, two presses end on Борис, whether the first one enters the table or
        // moves on from its first row.
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(picker.isNull());
        QTRY_COMPARE(f.stack()->currentIndex(), 0);
        QCOMPARE(f.address()->text(), boris);
        QCOMPARE(f.info()->text(), QStringLiteral("Контакт: Борис"));
        // An NFT's amount cannot be edited, so the keyboard goes to the send button. The cast
        // gives both branches of the conditional a common type.
        QWidget *next = kind == Kind::Nft ? static_cast<QWidget *>(f.widget<QPushButton>("sendButton")) : f.amount();
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // «Все» puts in the whole balance, cut to the places the request carries, never rounded up past
    // what is held.
    void allFillsTheWholeBalance_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("filled");
        // A double may lie slightly below the decimal it was written as, where a plain cut would
        // lose the last place. All eight must survive.
        QTest::newRow("coins, eight decimals") << Kind::Coins << 12.34567891 << "12.34567891";
        QTest::newRow("coins, whole") << Kind::Coins << 3.0 << "3";
        // Must be written out in full, not in exponent form such as 1e-08.
        QTest::newRow("coins, one satoshi") << Kind::Coins << 0.00000001 << "0.00000001";
        QTest::newRow("token, six decimals") << Kind::Token << 2.5 << "2.5";
        // Six places are kept: 0.1234569 becomes 0.123456. Rounding would give 0.123457, more than
        // the balance.
        QTest::newRow("token, more places than it sends") << Kind::Token << 0.1234569 << "0.123456";
    }

    void allFillsTheWholeBalance()
    {
        QFETCH(Kind, kind);
        QFETCH(double, balance);
        QFETCH(QString, filled);
        SendFixture f(kind, balance);
        auto *all = f.widget<QPushButton>("maxAmountButton");
        QCOMPARE(all->text(), QStringLiteral("Все"));
        // Filled beforehand with more than the balance, so the button has to replace the text and
        // not just fill an empty field.
        UiTest::type(f.amount(), QStringLiteral("5000"));
        UiTest::press(all);
        QCOMPARE(f.amount()->text(), filled);
        // And it goes out as it is.
        UiTest::type(f.address(), boris);
        UiTest::press(f.widget<QPushButton>("sendButton"));
        // Reaching the review shows that the page accepts its own figure as covered by the
        // balance. If it refuses, the test prints the page's message as the reason.
        QVERIFY2(f.review(), f.message() ? qPrintable(UiTest::text(f.message())) : "no review");
    }

    // A send that went out, or may have, makes its recipient one paid before; a refusal does not.
    void outcomeDecidesWhetherTheRecipientWasPaid_data()
    {
        QTest::addColumn<TestService::Reply>("answer");
        QTest::addColumn<qint64>("times");
        QTest::newRow("created") << TestService::Reply::json(created) << qint64(1);
        // An empty body with status 502 does not tell whether the transfer was made, so it counts
        // as a payment.
        QTest::newRow("unknown: a gateway's 502") << TestService::Reply::json("", 502) << qint64(1);
        QTest::newRow("refused") << TestService::Reply::json(R"({"status":"error"})", 400) << qint64(0);
    }

    void outcomeDecidesWhetherTheRecipientWasPaid()
    {
        QFETCH(TestService::Reply, answer);
        QFETCH(qint64, times);
        service->setDefault(tokenPath, answer);
        SendFixture f(Kind::Token);
        f.fillAndPress(boris);
        UiTest::confirmSend(f.page.get());
        QTRY_VERIFY(f.message());
        const std::optional<AddressBook::Recipient> paid = AddressBook::recipient(boris);
        // No record at all counts as zero, which is what the refused row expects.
        QCOMPARE(paid ? paid->times : 0, times);
        // Only the refused row checks that the form is unlocked, since there the user may correct
        // the transfer and try again.
        if (times == 0) {
            // The form is the user's again, as typed.
            UiTest::close(f.message());
            QTRY_COMPARE(f.stack()->currentIndex(), 0);
            QVERIFY(!f.address()->isReadOnly());
            QVERIFY(!f.amount()->isReadOnly());
            QVERIFY(f.widget<QPushButton>("maxAmountButton")->isEnabled());
            QCOMPARE(f.address()->text(), boris);
        }
    }

    void nftHasNoAllButton()
    {
        SendFixture f(Kind::Nft);
        QVERIFY(f.widget<QPushButton>("maxAmountButton")->isHidden());
    }

    void tokenPagesNameWhatTheySend_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("heading");
        // The name comes from setTokenName(), called after construction, so the heading has to
        // follow that call.
        QTest::newRow("token") << Kind::Token << QStringLiteral("Отправить DGLD");
        QTest::newRow("NFT") << Kind::Nft << QStringLiteral("Отправить CATS ID: 17");
    }

    void tokenPagesNameWhatTheySend()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, heading);
        SendFixture f(kind);
        auto *label = UiTest::find<QLabel>(f.page.get(), QStringLiteral("label"));
        QCOMPARE(ElidedLabel::text(label), heading);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // A damaged wallet-data.db: the send goes out all the same, nothing is said of the recipient, and
    // the file is left byte for byte.
    void damagedFileLeavesSendingAlone()
    {
        const QString path = WalletData::filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray garbage = QByteArray("somebody's only copy\n").repeated(300);
        {
            // The inner block closes the file, so the bytes are on disk before the page is built.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        SendFixture f(Kind::Coins);
        f.fillAndPress(anna);
        QVERIFY(f.info()->isHidden());
        QVERIFY(f.review());
        QVERIFY(UiTest::find<QLabel>(f.review(), QStringLiteral("recipientInfoLabel"))->isHidden());
        UiTest::confirmSend(f.page.get());
        QTRY_VERIFY(f.message());
        QCOMPARE(UiTest::text(f.message()), QStringLiteral("Создана транзакция:\n9f8e7d"));
        QCOMPARE(service->requestsTo(coinPath).size(), 1);
        // Read only after the message, when the attempt to record the payment would already have
        // touched the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), garbage);
    }
};

// Q_OBJECT sits in a .cpp here, so the .moc include has to follow the class it refers to.
MORVEK_TEST_MAIN(SendReviewTest)
#include "tst_sendreview.moc"
