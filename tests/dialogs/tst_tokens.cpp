/*
 * Drives the token list, a token's details and the send page as a user would, by clicks and
 * typing, against a local test service that records the requests it gets. Two fixtures open a page
 * alone on hand-made records, while some tests go through a whole main window fed with an account
 * snapshot. Pages open on one another's stacked widgets, so the tests follow a path from list to
 * details or gallery, from details to send page, and back by closing. The service is rebuilt
 * around each test function and data row, which keeps canned replies and recorded requests apart.
 * Closed pages are watched through QPointer, which turns null once the page is deleted.
 */
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/shownftform.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "service/request.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QAccessible>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <optional>

namespace {

// Used both to set the canned reply and to look up the recorded requests, so the two cannot drift
// apart.
const QString tokenPath = QStringLiteral("/api/mvk/sendtoken");

using Fixtures::walletAddress;
using Fixtures::walletKey;
// A reference, so nothing is copied while statics are being initialised, when a constant from
// another source file might not be constructed yet.
const QString &goldContract = Fixtures::tokenContract;
// Must differ from goldContract: the gallery test tells the collection's NFTs from a foreign one
// by contract.
const QString pixelContract = QStringLiteral("Zc0ntractP1XExxxxxxxxxxxxxxxxxxxxx");
using Fixtures::recipient;


// Builds a record owned by the test wallet. The defaults describe a plain yrc20 token on the gold
// contract with no description; a test that needs another owner overwrites the field afterwards.
TokenRecord token(const QString &symbol, double balance, const QString &type = QStringLiteral("yrc20"),
                  const QString &contract = goldContract, const QString &description = QString())
{
    TokenRecord record;
    record.contract = contract;
    record.symbol = symbol;
    record.balance = balance;
    record.type = type;
    record.ownerAddress = walletAddress;
    record.description = description;
    return record;
}

// Keeps the list's order and any duplicates, so comparing the result also compares the order of
// the records.
QStringList symbols(const QList<TokenRecord> &list)
{
    QStringList result;
    for (const TokenRecord &record : list)
        result << record.symbol;
    return result;
}

// The exact body expected for a send, compared byte for byte, so the order of the fields matters.
// The amount is inserted as given and must already have six decimals: "2.5" typed into the page is
// expected as "2.500000". The arg() overload with several strings fills the places in one pass, so
// a percent sign inside a value is not taken for a place.
QByteArray sendBody(const QString &contract, const QString &amount)
{
    return QStringLiteral("contract=%1&from_address=%2&to_address=%3&amount_or_id=%4&priv_key=%5")
        .arg(contract, walletAddress, recipient, amount, walletKey)
        .toUtf8();
}

// The lists of the account the page shows.
struct Lists
{
    // Takes tokens only; NFTs are filled in later by the test that needs them, which then has to
    // call accepted() again.
    explicit Lists(const QList<TokenRecord> &tokens)
        : tokens(tokens)
    {
    }

    // Stays as the test gave it, which lets a test check that the page did not reorder its
    // caller's list.
    QList<TokenRecord> tokens;
    QList<NftRecord> nfts;
    // The page gets a pointer to this object, so it has to live longer than the page.
    Account account;

    // The account, having accepted a snapshot of the lists as they now are.
    Account *accepted()
    {
        // Built afresh on each call from the current lists. Changing tokens or nfts has no effect
        // on the account until this runs again.
        AccountSnapshot snapshot;
        snapshot.tokenList = tokens;
        snapshot.nftList = nfts;
        account.accept(snapshot);
        return &account;
    }
};

// A token list alone, opened on the given records as the main window opens it.
struct ListFixture : Lists, UiTest::PageFixture<Tokens>
{
    // Lists has to stay the first base. Bases are constructed in the order they are declared, and
    // accepted() already needs the lists and the account while the PageFixture base is being
    // built. They are destroyed in reverse, so the account outlasts the PageFixture base.
    explicit ListFixture(const QList<TokenRecord> &records)
        : Lists(records)
        , UiTest::PageFixture<Tokens>(new Tokens(nullptr, accepted()))
    {
        // The page gets a function to fetch the key with, not the key itself. walletKey has
        // namespace scope, so the lambda needs no capture.
        page->setPrivateKeySource([] { return walletKey; });
    }

    // Looked up on each call, as is the model below, so a helper does not hold on to an object
    // that the page may have replaced.
    QTableView *view() const { return widget<QTableView>("tokenView"); }
    QStackedWidget *stack() const { return widget<QStackedWidget>("stackedWidget"); }
    QAbstractItemModel *model() const { return view()->model(); }
    // Reads through the view's model, so row 0 is the first row as sorted by the page, not the
    // first record the test passed in.
    QVariant data(int row, int column, int role = Qt::DisplayRole) const
    {
        return model()->index(row, column).data(role);
    }
};

// Token details alone, filled as the token list fills them.
struct DetailsFixture : UiTest::PageFixture<ShowTokenForm>
{
    // The defaults give a token with 2.5 DGLD, which the send tests measure their amounts against.
    // showDetails() comes after the setters so that it fills the page from the complete set of
    // values.
    explicit DetailsFixture(double balance = 2.5, const QString &symbol = QStringLiteral("DGLD"),
                            const QString &description = QStringLiteral("Devnet gold"))
        : UiTest::PageFixture<ShowTokenForm>(new ShowTokenForm)
    {
        page->setBalance(balance);
        page->setDescription(description);
        page->setSymbol(symbol);
        page->setContract(goldContract);
        page->setPrivateKeySource([] { return walletKey; });
        page->setOwnerAddress(walletAddress);
        page->showDetails();
    }

    QStackedWidget *stack() const { return widget<QStackedWidget>("stackedWidget"); }
    QString balanceText() const { return widget<QLabel>("balance")->text(); }
    ShowSendToken *sendPage() const { return UiTest::currentPage<ShowSendToken>(stack()); }

    // Reads the stack straight after the click without waiting, so the send page has to be opened
    // within the click itself.
    ShowSendToken *openSendPage()
    {
        UiTest::press(widget<QPushButton>("sendButton"));
        return sendPage();
    }
};

// Types a recipient and an amount into the send page on top and presses its send button.
void send(ShowSendToken *page, const QString &amount)
{
    UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("addressEdit")), recipient);
    UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("amountEdit")), amount);
    UiTest::press(UiTest::find<QPushButton>(page, QStringLiteral("sendButton")));
    // An amount that is refused, such as 2.500001 against a balance of 2.5, ends on a message with
    // nothing to confirm. Asking first lets one helper serve both outcomes.
    if (UiTest::sendReview(page))
        UiTest::confirmSend(page);
}

// Looks at the page's own stack, not at the stack the page sits on. Tests poll this with
// QTRY_VERIFY until the service's answer has brought the message up.
Message *messageOn(const QWidget *page)
{
    return UiTest::currentPage<Message>(UiTest::find<QStackedWidget>(page, QStringLiteral("stackedWidget")));
}

// The widgets of a page's column, top to bottom; an empty name is a spacer of 20 × 40 that takes the
// room left.
void verifyColumn(const QVBoxLayout *column, const QStringList &order)
{
    // A failed check in these verify helpers returns from the helper alone: the test is marked as
    // failed, but its caller carries on with the next statement.
    QVERIFY(column);
    QCOMPARE(column->count(), order.size());
    // Position in the list is position in the layout. In the details form the empty name is the
    // tenth entry, so item 9 has to be the spacer between "balance" at 8 and "sendButton" at 10.
    for (int i = 0; i < order.size(); ++i) {
        QLayoutItem *item = column->itemAt(i);
        if (order.at(i).isEmpty()) {
            // Null for an item that holds a widget, so the check below also catches a widget
            // standing where the spacer belongs.
            QSpacerItem *spacer = item->spacerItem();
            QVERIFY(spacer);
            QCOMPARE(spacer->sizeHint(), QSize(20, 40));
            QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
            QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        } else {
            // Checked first because a spacer or a nested layout has no widget, and reading its
            // name would dereference null.
            QVERIFY(item->widget());
            QCOMPARE(item->widget()->objectName(), order.at(i));
        }
    }
}

void verifyHeading(const QLabel *label, const QString &text)
{
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(label->margin(), 10);
}

void verifyPrimaryButton(const QPushButton *button, const QString &text)
{
    QVERIFY(button);
    QCOMPARE(button->text(), text);
    // The text alone would not show whether the button is styled as a main action, so the style is
    // asked for separately.
    QVERIFY(UiTest::isPrimary(button));
}

void verifyNoMargins(const QLayout *layout)
{
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
}

} // namespace

// The token list and a token's details, alone and opened from the main window, and the send page
// that the details open.
class TokensTest : public QObject
{
    Q_OBJECT

private:
    // Optional, so that it can be built in init() and destroyed in cleanup() while the test object
    // itself lives for the whole run.
    std::optional<TestService> service;

private slots:
    void init()
    {
        // Qt Test calls init() before each test function and again for each of its data rows, so
        // no row sees requests left by another. The service has to exist before its settings can
        // be written.
        service.emplace();
        service->writeSettings();
    }

    void cleanup()
    {
        // The order matters: the database connection is dropped before the wallet file goes, since
        // an open file cannot be deleted on every platform. Tests that made no wallet file pass
        // through here as well, because QFile::remove then simply returns false.
        service.reset();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
    }

    void listFormHasItsNamesAndTexts()
    {
        // An empty list is enough, as nothing checked here depends on the rows.
        ListFixture f({});
        QVERIFY(!f.page->parent());
        QCOMPARE(f.page->objectName(), QStringLiteral("Tokens"));
        QCOMPARE(f.page->metaObject()->className(), "Tokens");
        QCOMPARE(f.page->size(), QSize(395, 418));
        QCOMPARE(f.page->windowTitle(), QStringLiteral("Токены"));

        // Walks down from the page's layout to the column, checking at each step that the
        // container really holds the next one. Finding the objects by name alone would not notice
        // a layout attached in the wrong place.
        auto *outer = f.widget<QGridLayout>("gridLayout_2");
        QCOMPARE(f.page->layout(), outer);
        QCOMPARE(outer->itemAtPosition(1, 0)->widget(), f.stack());
        // One page at rest. Details and galleries are added to this same stack, which is why other
        // tests expect a count of 2 while one is open.
        QCOMPARE(f.stack()->count(), 1);
        QWidget *tokenPage = f.stack()->widget(0);
        QCOMPARE(tokenPage->objectName(), QStringLiteral("tokenPage"));
        auto *pageGrid = f.widget<QGridLayout>("gridLayout_4");
        QCOMPARE(tokenPage->layout(), pageGrid);
        verifyNoMargins(pageGrid);
        auto *inner = f.widget<QGridLayout>("gridLayout_3");
        QCOMPARE(pageGrid->itemAtPosition(0, 0)->layout(), inner);
        auto *column = f.widget<QVBoxLayout>("verticalLayout");
        QCOMPARE(inner->itemAtPosition(0, 0)->layout(), column);
        verifyColumn(column, {"label", "tokenView", "pushButton"});

        verifyHeading(f.widget<QLabel>("label"), QStringLiteral("Токены"));
        verifyPrimaryButton(f.widget<QPushButton>("pushButton"), QStringLiteral("Закрыть"));

        // Rows are picked whole, one at a time, and never edited in place.
        QTableView *view = f.view();
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(view->verticalHeader()->isHidden());
        QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    void detailsFormHasItsNamesAndTexts()
    {
        // Made without DetailsFixture, which would call showDetails() and replace the form's own
        // texts that are checked here.
        std::unique_ptr<ShowTokenForm> page(new ShowTokenForm);
        QVERIFY(!page->parent());
        QCOMPARE(page->objectName(), QStringLiteral("ShowTokenForm"));
        QCOMPARE(page->metaObject()->className(), "ShowTokenForm");
        QCOMPARE(page->size(), QSize(455, 544));
        QCOMPARE(page->windowTitle(), QStringLiteral("Токен"));

        auto *outer = UiTest::find<QGridLayout>(page.get(), QStringLiteral("gridLayout_2"));
        QCOMPARE(page->layout(), outer);
        QCOMPARE(outer->spacing(), 0);
        verifyNoMargins(outer);
        auto *stack = UiTest::find<QStackedWidget>(page.get(), QStringLiteral("stackedWidget"));
        QCOMPARE(outer->itemAtPosition(1, 0)->widget(), stack);
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->widget(0)->objectName(), QStringLiteral("pageToken"));
        auto *pageGrid = UiTest::find<QGridLayout>(page.get(), QStringLiteral("gridLayout_4"));
        QCOMPARE(stack->widget(0)->layout(), pageGrid);
        verifyNoMargins(pageGrid);
        auto *inner = UiTest::find<QGridLayout>(page.get(), QStringLiteral("gridLayout_3"));
        QCOMPARE(pageGrid->itemAtPosition(0, 0)->layout(), inner);
        auto *column = UiTest::find<QVBoxLayout>(page.get(), QStringLiteral("verticalLayout"));
        QCOMPARE(inner->itemAtPosition(0, 0)->layout(), column);
        verifyColumn(column, {"label_5", "label_2", "tokenDesk", "label", "shortName", "label_3", "contract",
                              "label_4", "balance", "", "sendButton", "closeButton"});

        verifyHeading(UiTest::find<QLabel>(page.get(), QStringLiteral("label_5")), QStringLiteral("Токен"));
        // The three "TextLabel" entries are the form's placeholders. They stand until
        // showDetails() writes the token's values over them.
        const QList<QPair<const char *, QString>> labels = {
            {"label_2", QStringLiteral("Описание токена:")}, {"tokenDesk", QStringLiteral("TextLabel")},
            {"label", QStringLiteral("Короткое имя:")},      {"shortName", QStringLiteral("TextLabel")},
            {"label_3", QStringLiteral("Контракт:")},         {"label_4", QStringLiteral("Баланс:")},
            {"balance", QStringLiteral("TextLabel")},
        };
        for (const auto &[name, text] : labels)
            QCOMPARE(UiTest::find<QLabel>(page.get(), QLatin1String(name))->text(), text);

        auto *contract = UiTest::find<QTextEdit>(page.get(), QStringLiteral("contract"));
        // Equal minimum and maximum fix the height at 90, so the spacer, not this box, takes up
        // spare room in the column.
        QCOMPARE(contract->minimumHeight(), 90);
        QCOMPARE(contract->maximumHeight(), 90);
        // Read and copied, never typed into: Tab goes on from it.
        QVERIFY(contract->isReadOnly());
        QVERIFY(contract->tabChangesFocus());
        QVERIFY(contract->toPlainText().isEmpty());

        verifyPrimaryButton(UiTest::find<QPushButton>(page.get(), QStringLiteral("sendButton")),
                            QStringLiteral("Отправить"));
        verifyPrimaryButton(UiTest::find<QPushButton>(page.get(), QStringLiteral("closeButton")),
                            QStringLiteral("Закрыть"));
    }

    // By symbol alone, case-sensitively, so capitals come first and tokens and collections mix.
    void rowsAreSortedBySymbolInPlace_data()
    {
        QTest::addColumn<QStringList>("given");
        // The same four symbols in three orders, all expected to end up as ABC, Abc, Pix, abc.
        QTest::newRow("small letters first") << QStringList({"abc", "Pix", "Abc", "ABC"});
        QTest::newRow("collection first") << QStringList({"Pix", "abc", "ABC", "Abc"});
        QTest::newRow("already sorted") << QStringList({"ABC", "Abc", "Pix", "abc"});
    }

    void rowsAreSortedBySymbolInPlace()
    {
        QFETCH(QStringList, given);
        QList<TokenRecord> records;
        for (const QString &symbol : given) {
            // One row is a collection, so that a sort which grouped by type before symbol would be
            // noticed.
            const bool collection = symbol == QLatin1String("Pix");
            // The balance is the symbol's 1-based place in the given order, which ties each amount
            // to its symbol. For abc, Pix, Abc, ABC the amounts are 1 to 4, and the sorted rows
            // must read 4, 3, 2, 1. This relies on the symbols being distinct, as indexOf finds
            // the first match.
            records << token(symbol, given.indexOf(symbol) + 1, collection ? "yrc721" : "yrc20",
                             collection ? pixelContract : goldContract);
        }
        ListFixture f(records);

        // Order of character codes: B comes before b, which puts ABC ahead of Abc, and P comes
        // before a, which puts Pix ahead of abc. A sort that ignored case would place Pix last.
        const QStringList sorted = {"ABC", "Abc", "Pix", "abc"};
        QCOMPARE(f.model()->rowCount(), 4);
        QStringList shown;
        for (int row = 0; row < 4; ++row) {
            shown << f.data(row, 0).toString();
            // Each row keeps its own record: the amount moved with the symbol.
            QCOMPARE(f.data(row, 1).toDouble(), double(given.indexOf(shown.last()) + 1));
        }
        QCOMPARE(shown, sorted);
        // The page sorts a copy of its own: the list it was given keeps its order.
        QCOMPARE(symbols(f.tokens), given);
    }

    // The model holds what the view shows: a symbol and an amount, for a screen reader as for the eye;
    // the rest of a row's record (and never the key) stays with the page.
    void rowsHoldOnlyWhatIsShown()
    {
        TokenRecord gold = token(QStringLiteral("DGLD"), 2.5, "yrc20", goldContract, QStringLiteral("Devnet gold"));
        TokenRecord pixels = token(QStringLiteral("PIX"), 3, "yrc721", pixelContract, QStringLiteral("Devnet Pixels"));
        // Another owner than the wallet, so the two records differ in this field too.
        pixels.ownerAddress = QStringLiteral("ZotherOwner3456789abcdefghjkmnpqrs");
        ListFixture f({pixels, gold});

        QCOMPARE(f.model()->rowCount(), 2);
        QCOMPARE(f.model()->columnCount(), 2);
        // Given as PIX, DGLD but expected as DGLD, PIX: row 0 is the gold token and row 1 the
        // collection.
        const QList<TokenRecord> expected = {gold, pixels};
        for (int row = 0; row < 2; ++row) {
            const TokenRecord &record = expected.at(row);
            QCOMPARE(f.data(row, 0), QVariant(record.symbol));
            // The digits the service sent, which read back as the record's number.
            QCOMPARE(f.data(row, 1).typeId(), QMetaType::QString);
            QCOMPARE(f.data(row, 1).toDouble(), record.balance);
            // 132 is 0x84, Qt::AlignHCenter (0x04) combined with Qt::AlignVCenter (0x80): both
            // columns are centred.
            for (int column = 0; column < 2; ++column)
                QCOMPARE(f.data(row, column, Qt::TextAlignmentRole).toInt(), 132);
        }

        // The NFT icon marks the collection only.
        QVERIFY(!f.data(0, 0, Qt::DecorationRole).isValid());
        const QVariant icon = f.data(1, 0, Qt::DecorationRole);
        QCOMPARE(icon.typeId(), QMetaType::QIcon);
        // QIcon has no equality operator, so both icons are rendered at the same size and their
        // pixels compared.
        QCOMPARE(icon.value<QIcon>().pixmap(100, 100).toImage(),
                 QIcon(QStringLiteral(":/resources/images/nft.png")).pixmap(100, 100).toImage());
        // Two empty images would compare as equal above, so the icon must also be shown to hold
        // something.
        QVERIFY(!icon.value<QIcon>().isNull());
        QVERIFY(!f.data(1, 1, Qt::DecorationRole).isValid());

        // A screen reader finds the same two columns.
        QTRY_VERIFY(f.view()->isVisible());
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(f.view())->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->rowCount(), 2);
    }

    void emptyListHasNoRowsAndBothHeaders()
    {
        ListFixture f({});
        // With no rows the model must still supply its header texts, so an empty list keeps its
        // two titled columns.
        QCOMPARE(f.model()->rowCount(), 0);
        QCOMPARE(f.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Имя токена"));
        QCOMPARE(f.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Сумма"));
        QVERIFY(!f.view()->horizontalHeader()->isSectionHidden(0));
        QVERIFY(!f.view()->horizontalHeader()->isSectionHidden(1));
        QVERIFY(f.tokens.isEmpty());
    }

    // Opened from the token counter, a row's details on the list's own stack, and back twice.
    void mainWindowOpensTheListAndTheListItsDetails()
    {
        MainWindow window;
        window.show();
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("Secret1"));
        // Written before the counter is clicked, so the list finds these records when it opens.
        // PIX is put first on purpose: DGLD can reach row 0 only through the page's own sorting.
        MainWindowTestAccess::snapshot(window).tokenList = {
            token(QStringLiteral("PIX"), 3, "yrc721", pixelContract),
            token(QStringLiteral("DGLD"), 0.123456789, "yrc20", goldContract, QStringLiteral("Devnet gold")),
        };
        QStackedWidget *mainStack = UiTest::mainStack(window);
        QWidget *mainPage = mainStack->widget(0);
        auto *counter = UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel"));
        // The click below goes to the label as a real mouse event, so the label has to be on
        // screen first.
        QTRY_VERIFY(counter->isVisible());
        QTest::mouseClick(counter, Qt::LeftButton);

        // QPointer, because the page deletes itself on closing and a plain pointer would be left
        // dangling.
        QPointer<Tokens> list = UiTest::currentPage<Tokens>(mainStack);
        QVERIFY(list);
        QCOMPARE(mainStack->count(), 2);
        QVERIFY(mainPage->isHidden());
        QVERIFY(list->testAttribute(Qt::WA_DeleteOnClose));
        // The page sorts a copy of its own; the snapshot keeps the reply's order.
        QCOMPARE(symbols(MainWindowTestAccess::snapshot(window).tokenList), QStringList({"PIX", "DGLD"}));

        auto *view = UiTest::find<QTableView>(list.data(), QStringLiteral("tokenView"));
        auto *listStack = UiTest::find<QStackedWidget>(list.data(), QStringLiteral("stackedWidget"));
        QWidget *tokenPage = listStack->widget(0);
        // The second round shows that closing the details left the list able to open them again.
        for (int round = 0; round < 2; ++round) {
            // Row 0 is DGLD after sorting, although it is the second record of the snapshot.
            UiTest::doubleClickRow(view, 0);
            QPointer<ShowTokenForm> details = UiTest::currentPage<ShowTokenForm>(listStack);
            QVERIFY(details);
            QCOMPARE(listStack->count(), 2);
            QVERIFY(tokenPage->isHidden());
            QVERIFY(details->testAttribute(Qt::WA_DeleteOnClose));
            // The main window's stack is not touched.
            QCOMPARE(mainStack->count(), 2);
            QCOMPARE(mainStack->currentWidget(), list.data());
            QTRY_VERIFY(details->isVisible());
            QCOMPARE(UiTest::find<QLabel>(details.data(), QStringLiteral("tokenDesk"))->text(),
                     QStringLiteral("Devnet gold"));
            QCOMPARE(UiTest::find<QLabel>(details.data(), QStringLiteral("shortName"))->text(),
                     QStringLiteral("DGLD"));
            QCOMPARE(UiTest::find<QTextEdit>(details.data(), QStringLiteral("contract"))->toPlainText(),
                     goldContract);
            QCOMPARE(UiTest::find<QLabel>(details.data(), QStringLiteral("balance"))->text(),
                     QStringLiteral("0.123456789 DGLD"));

            UiTest::press(UiTest::find<QPushButton>(details.data(), QStringLiteral("closeButton")));
            // Closing a widget with WA_DeleteOnClose deletes it later from the event loop, so the
            // test has to wait for the pointer to turn null.
            QTRY_VERIFY(details.isNull());
            QCOMPARE(listStack->count(), 1);
            QCOMPARE(listStack->currentWidget(), tokenPage);
            QVERIFY(tokenPage->isVisible());
            // Closing the details must not take the list with it.
            QVERIFY(list);
        }

        UiTest::press(UiTest::find<QPushButton>(list.data(), QStringLiteral("pushButton")));
        QTRY_VERIFY(list.isNull());
        QCOMPARE(mainStack->count(), 1);
        QCOMPARE(mainStack->currentIndex(), 0);
        QVERIFY(mainPage->isVisible());
    }

    // An open list shows each accepted snapshot as it comes, and so does a reopened one.
    void openListFollowsEachSnapshot()
    {
        MainWindow window;
        window.show();
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("Secret1"));
        // A single token to begin with, so both the row count and the contents must change when
        // the reply comes.
        MainWindowTestAccess::snapshot(window).tokenList = {token(QStringLiteral("DGLD"), 1)};
        auto *counter = UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel"));
        QTRY_VERIFY(counter->isVisible());
        QTest::mouseClick(counter, Qt::LeftButton);
        QPointer<Tokens> list = UiTest::currentPage<Tokens>(UiTest::mainStack(window));
        QVERIFY(list);

        // The reply names DUSD before AAA. After sorting, AAA with 8 is row 0 and DUSD with 7 is
        // row 1, which is what the checks below read.
        const QByteArray reply = R"({"balances":{"balance":1,"tokens_yrc20":[)"
                                 R"({"contract":"Zc1","symbol":"DUSD","balance":7,"description":"d"},)"
                                 R"({"contract":"Zc2","symbol":"AAA","balance":8,"description":"a"}]}})";
        // Takes the path of a real answer, first judged and then handled together with the address
        // it was asked for, instead of writing the snapshot directly. The list stays open
        // meanwhile.
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, reply),
                                                  walletAddress);
        QCOMPARE(MainWindowTestAccess::snapshot(window).tokenList.size(), 2);
        auto *view = UiTest::find<QTableView>(list.data(), QStringLiteral("tokenView"));
        // The model is fetched from the view after the reply, so the check holds whether the page
        // refilled its model or set a new one.
        QCOMPARE(view->model()->rowCount(), 2);
        QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("AAA"));
        QCOMPARE(view->model()->index(1, 1).data().toDouble(), 7.0);

        UiTest::press(UiTest::find<QPushButton>(list.data(), QStringLiteral("pushButton")));
        QTRY_VERIFY(list.isNull());
        QTest::mouseClick(counter, Qt::LeftButton);
        // A new page, since the earlier one was deleted. It receives no reply of its own and must
        // show the accepted snapshot from the start.
        list = UiTest::currentPage<Tokens>(UiTest::mainStack(window));
        QVERIFY(list);
        view = UiTest::find<QTableView>(list.data(), QStringLiteral("tokenView"));
        QCOMPARE(view->model()->rowCount(), 2);
        QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("AAA"));
        QCOMPARE(view->model()->index(1, 0).data().toString(), QStringLiteral("DUSD"));
    }

    void collectionRowOpensItsGalleryOnTheListsStack()
    {
        ListFixture f({token(QStringLiteral("DGLD"), 1), token(QStringLiteral("PIX"), 1, "yrc721", pixelContract)});
        const auto nft = [](const QString &contract, qint32 id, qint32 timestamp, const QString &name) {
            NftRecord record;
            // The same symbol goes on all four records, even the one from the gold contract, so
            // only the contract sets that one apart.
            record.symbol = QStringLiteral("PIX");
            record.contract = contract;
            record.tokenId = QString::number(id);
            record.name = name;
            record.timestamp = timestamp;
            return record;
        };
        // Of this collection only number 2 is still held; number 1 was sent away.
        f.nfts = {nft(pixelContract, 1, 10, QStringLiteral("Pixels")), nft(pixelContract, 2, 20, QStringLiteral("Pixels")),
                  nft(pixelContract, -1, 30, QStringLiteral("Pixels")), nft(goldContract, 5, 40, QStringLiteral("Other"))};
        // The fixture's constructor took its snapshot while nfts was still empty. Accepting again
        // is what brings the NFTs to the account that the open page reads.
        f.accepted();

        // DGLD sorts before PIX, so the collection is row 1.
        UiTest::doubleClickRow(f.view(), 1);
        QPointer<ShowNftForm> gallery = UiTest::currentPage<ShowNftForm>(f.stack());
        QVERIFY(gallery);
        QVERIFY(f.stack()->widget(0)->isHidden());
        // The gallery got this row's contract and the list's NFTs.
        QCOMPARE(UiTest::find<QLabel>(gallery.data(), QStringLiteral("nameLabel"))->text(), QStringLiteral("Pixels"));

        UiTest::press(UiTest::find<QPushButton>(gallery.data(), QStringLiteral("pushButton")));
        QTRY_VERIFY(gallery.isNull());
        QCOMPARE(f.stack()->count(), 1);
        QVERIFY(f.stack()->widget(0)->isVisible());
        QVERIFY(f.page);
    }

    void rowsOtherThanTokensAndCollectionsOpenNothing_data()
    {
        QTest::addColumn<QString>("type");
        // The type has to match exactly: an unfamiliar type and a known one in the wrong case must
        // both leave the list as it is.
        QTest::newRow("unknown type") << "yrc1155";
        QTest::newRow("type in capitals") << "YRC20";
    }

    void rowsOtherThanTokensAndCollectionsOpenNothing()
    {
        QFETCH(QString, type);
        ListFixture f({token(QStringLiteral("PIX"), 3, type, pixelContract)});
        UiTest::doubleClickRow(f.view(), 0);
        // Proves that the double click reached the row. Without this, an unchanged stack could
        // just mean that the click had missed.
        QVERIFY(f.view()->selectionModel()->isRowSelected(0, QModelIndex()));
        QCOMPARE(f.stack()->count(), 1);
        QVERIFY(f.stack()->widget(0)->isVisible());
    }

    void doubleClickWithoutASelectionOpensNothing()
    {
        ListFixture f({token(QStringLiteral("DGLD"), 1)});
        QVERIFY(!f.view()->selectionModel()->hasSelection());
        // Emitted by hand because a real double click would select the row first. The index passed
        // is valid, so the page has to go by the selection and not by the index.
        emit f.view()->doubleClicked(f.model()->index(0, 0));
        QCOMPARE(f.stack()->count(), 1);
        QVERIFY(f.page);
    }

    void detailsShowTheirValues_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("balanceText");
        // As the list shows it: the number's own digits, no padding to eight decimals.
        QTest::newRow("one and a half") << 1.5 << "Gold of the devnet" << "1.5 ABC";
        QTest::newRow("nothing held") << 0.0 << "Gold of the devnet" << "0 ABC";
        // Nine decimals: cut to eight, this would read 1.12345679.
        QTest::newRow("more than eight decimals") << 1.123456789 << "x" << "1.123456789 ABC";
        // Rounded to eight decimals this would become 1 and claim a whole token that is not held.
        QTest::newRow("not rounded up to a whole") << 0.999999999 << "x" << "0.999999999 ABC";
        // Guards against exponent form too: with six significant digits it would read 1.23457e+06.
        QTest::newRow("no group separators") << 1234567.25 << "x" << "1234567.25 ABC";
        QTest::newRow("no description") << 1.5 << "" << "1.5 ABC";
    }

    void detailsShowTheirValues()
    {
        QFETCH(double, balance);
        QFETCH(QString, description);
        QFETCH(QString, balanceText);
        DetailsFixture f(balance, QStringLiteral("ABC"), description);
        QCOMPARE(f.balanceText(), balanceText);
        QCOMPARE(f.widget<QLabel>("tokenDesk")->text(), description);
        QCOMPARE(f.widget<QLabel>("shortName")->text(), QStringLiteral("ABC"));
        QCOMPARE(f.widget<QTextEdit>("contract")->toPlainText(), goldContract);
    }

    void detailsCutTheDescriptionOnlyPastItsRoom()
    {
        // Wider than the page, but a couple of its lines.
        const QString words = QStringLiteral("Gold of the devnet ").repeated(8).trimmed();
        DetailsFixture f(1, QStringLiteral("DGLD"), words);
        auto *description = f.widget<QLabel>("tokenDesk");
        // A precondition of the test: if the text fitted on one line, the checks below would say
        // nothing about wrapping.
        QVERIFY(QFontMetrics(description->font()).horizontalAdvance(words) > description->width());
        QVERIFY(!description->text().contains(QChar(0x2026)));
        // The label's text may contain line breaks put in to wrap it. simplified() turns them back
        // into single spaces, so that the words can be compared.
        QCOMPARE(description->text().simplified(), words);
        // With the whole text visible there is nothing left for a tooltip to add.
        QCOMPARE(description->toolTip(), QString());

        // Far more than its lines: cut on the last of them, whole on hover, the page no wider.
        const int width = f.page->width();
        const QString essay = (words + QLatin1Char(' ')).repeated(20).trimmed();
        // Fills the same page a second time, so the short text shown before must give way
        // completely to the long one.
        f.page->setDescription(essay);
        f.page->showDetails();
        QVERIFY(description->text().endsWith(QChar(0x2026)));
        // At most three line breaks, which means at most four lines.
        QVERIFY(description->text().count(QLatin1Char('\n')) <= 3);
        QCOMPARE(description->toolTip(), essay);
        QCOMPARE(f.page->width(), width);
    }

    // The send page checks against the token's balance, which the details hand it.
    void sendPageHasTheTokenBalance_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");   // empty: sent
        // Just one millionth above the 2.5 held, the smallest step that the six decimals of a
        // request can express.
        QTest::newRow("above the balance")
            << "2.500001" << QStringLiteral("У вас недостаточно бланаса токенов!");
        // The limit itself is allowed: an amount equal to the balance must go through.
        QTest::newRow("the whole balance") << "2.5" << "";
    }

    void sendPageHasTheTokenBalance()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        // Set for both rows, so an amount that should have been refused would be answered and
        // recorded, and the check for no requests would catch it.
        service->setDefault(tokenPath, R"({"status":"ok","tx_id":"ab"})");
        DetailsFixture f(2.5);
        QPointer<ShowSendToken> sendPage = f.openSendPage();
        QVERIFY(sendPage);
        QCOMPARE(f.stack()->count(), 2);
        QVERIFY(f.stack()->widget(0)->isHidden());
        QVERIFY(sendPage->testAttribute(Qt::WA_DeleteOnClose));

        send(sendPage, amount);
        if (!message.isEmpty()) {
            // Checked without waiting: the refusal is decided on the page itself and needs no
            // answer from the service.
            QVERIFY(messageOn(sendPage));
            QCOMPARE(UiTest::text(messageOn(sendPage)), message);
            QVERIFY(service->requests().isEmpty());
            return;
        }
        // Here the message depends on the service's reply, which arrives through the event loop,
        // so the test waits.
        QTRY_VERIFY(messageOn(sendPage));
        QCOMPARE(UiTest::text(messageOn(sendPage)), QStringLiteral("Создана транзакция:\nab"));
        // Exactly one, so a send repeated by the page would fail here.
        QCOMPARE(service->requestsTo(tokenPath).size(), 1);
        // Shows the details' contract, owner address and key arriving together, with the typed
        // "2.5" written out to six decimals.
        QCOMPARE(service->requestsTo(tokenPath).at(0).body, sendBody(goldContract, "2.500000"));
    }

    // What the list's row carries reaches the service, and the contract box takes no typing; once
    // the result is closed the details are back.
    void sendFromTheListsDetailsCarriesTheRowsRecord()
    {
        service->setDefault(tokenPath, R"({"status":"ok","tx_id":"ab"})");
        ListFixture f({token(QStringLiteral("DGLD"), 2.5, "yrc20", goldContract, QStringLiteral("Devnet gold"))});
        UiTest::doubleClickRow(f.view(), 0);
        QPointer<ShowTokenForm> details = UiTest::currentPage<ShowTokenForm>(f.stack());
        QVERIFY(details);
        auto *contractBox = UiTest::find<QTextEdit>(details.data(), QStringLiteral("contract"));
        QTRY_VERIFY(contractBox->isVisible());
        // The box gets the focus, so that the typing would reach it if it accepted input.
        contractBox->setFocus();
        UiTest::type(contractBox, QStringLiteral("Zedited"));
        QCOMPARE(contractBox->toPlainText(), goldContract);

        UiTest::press(UiTest::find<QPushButton>(details.data(), QStringLiteral("sendButton")));
        auto *detailsStack = UiTest::find<QStackedWidget>(details.data(), QStringLiteral("stackedWidget"));
        QPointer<ShowSendToken> sendPage = UiTest::currentPage<ShowSendToken>(detailsStack);
        QVERIFY(sendPage);
        // The send page sits on the details' stack, which sits on the list's.
        QCOMPARE(f.stack()->count(), 2);
        // Opening the send page must leave the details on top of the list's stack; it adds a level
        // below instead of a neighbour.
        QCOMPARE(f.stack()->currentWidget(), details.data());
        send(sendPage, QStringLiteral("1.5"));

        QTRY_VERIFY(messageOn(sendPage));
        const QList<TestService::Request> sent = service->requestsTo(tokenPath);
        QCOMPARE(sent.size(), 1);
        // The address and key were set on the list's side, not by this test on the details, so a
        // match shows that the list handed them on.
        QCOMPARE(sent.at(0).body, sendBody(goldContract, "1.500000"));

        // Closing the result message is expected to close the send page beneath it as well,
        // leaving only the details.
        UiTest::close(messageOn(sendPage));
        QTRY_VERIFY(sendPage.isNull());
        QVERIFY(details);
        QCOMPARE(detailsStack->count(), 1);
        QVERIFY(detailsStack->widget(0)->isVisible());
        // Still 2.5 after sending 1.5: the details show the record they were opened with, and no
        // new snapshot has arrived to change it.
        QCOMPARE(UiTest::find<QLabel>(details.data(), QStringLiteral("balance"))->text(),
                 QStringLiteral("2.5 DGLD"));
    }

    void cancellingTheSendPageShowsTheDetailsAgain()
    {
        DetailsFixture f(2.5);
        // Twice, to show that cancelling leaves the details able to open a fresh send page.
        for (int round = 0; round < 2; ++round) {
            QPointer<ShowSendToken> sendPage = f.openSendPage();
            QVERIFY(sendPage);
            QTRY_VERIFY(sendPage->isVisible());
            UiTest::press(UiTest::find<QPushButton>(sendPage.data(), QStringLiteral("cancelButton")));
            QTRY_VERIFY(sendPage.isNull());
            QCOMPARE(f.stack()->count(), 1);
            QCOMPARE(f.stack()->currentIndex(), 0);
            QVERIFY(f.stack()->widget(0)->isVisible());
            // Returning must not clear or refill the fields, so the values set by the fixture are
            // read back in both rounds.
            QCOMPARE(f.balanceText(), QStringLiteral("2.5 DGLD"));
            QCOMPARE(f.widget<QLabel>("tokenDesk")->text(), QStringLiteral("Devnet gold"));
            QCOMPARE(f.widget<QLabel>("shortName")->text(), QStringLiteral("DGLD"));
            QCOMPARE(f.widget<QTextEdit>("contract")->toPlainText(), goldContract);
        }
        // Checked after both rounds: opening and cancelling the send page must not contact the
        // service.
        QVERIFY(service->requests().isEmpty());
    }
};

// The test class with its Q_OBJECT is defined in this source file, not in a header, so the moc
// output has to be included below it.
MORVEK_TEST_MAIN(TokensTest)
#include "tst_tokens.moc"
