/*
 * Checks what a screen reader would learn from the wallet's pages by querying Qt's accessibility
 * tree instead of the pixels. Before each test row a local service is started that answers with a
 * small PNG, and token and NFT records are filled in. Data functions supply factories, the test
 * builds its page from one, shows it or puts it on a stack, and then reads names, roles, states,
 * descriptions or relations from the tree. Tests of the main window feed it a JSON snapshot first,
 * so that the history has a row. The service and the records are shared through the test object,
 * so a page that uses them has to be built inside a test's run.
 */
#include "app/mainwindow.h"
#include "app/pagestack.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "app/transaction.h"
#include "dialogs/changepassword.h"
#include "dialogs/confirmation.h"
#include "dialogs/contacts.h"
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

#include <QAccessible>
#include <QBuffer>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolTip>

#include <functional>
#include <memory>
#include <optional>

namespace {

using Fixtures::walletAddress;
using Fixtures::walletKey;
// Contract shared by the PIX token record and the NFT records, and passed to the gallery as the
// collection to show.
const QString collection = QStringLiteral("ZcollectionPixels00000000000000000");
// Appears both in the NFT's uri and in the service's path, and the two must agree for the
// gallery's request to be answered with the PNG.
const QString pictureId = QStringLiteral("QmYwAPJzv5CZsnA625s3Xf2nemtYgPpHdWEz79ojWnPbdG");
// Longer than the hash column of a window of the usual width.
const QString longHash = QStringLiteral("9f8e7d6c5b4a39281706f5e4d3c2b1a09f8e7d6c5b4a39281706f5e4d3c2b1a0");

// Builds an account reply with one coin transfer and no token transfers. The hash is inserted
// without JSON escaping, so it must hold no quotes or backslashes.
QByteArray snapshotWith(const QString &hash)
{
    return R"({"status":"ok","balances":{"balance":1},"transactions":{"txs":[{"timestamp":1678014429,"hash":")"
           + hash.toUtf8() + R"(","value":"150000000"}],"txs_token":[]}})";
}

// Makes a real PNG in memory, so the pages decode a picture without the test needing a file on
// disk.
QByteArray png()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes into bytes directly, which therefore holds the encoded picture as soon as
    // save() returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A widget a user acts on or must be told about: it takes the keyboard, it is clicked, or it is a
// picture with no text of its own.
bool needsName(const QAccessibleInterface *node, const QWidget *widget)
{
    // Focus is read from the tree, but a QExLabel counts by its class, so one that lost its
    // focusable state would still be required to have a name.
    if (node->state().focusable || qobject_cast<const QExLabel *>(widget))
        return true;
    // A plain label with text is left out, because its text already speaks for it. One showing a
    // movie or a pixmap without text has nothing to be read out.
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && label->text().isEmpty() && (label->movie() || !label->pixmap().isNull());
}

// Every visible widget below `root`, through the accessibility tree as assistive tools see it,
// that needs a name and has none, as "class objectName".
QStringList unnamedWidgets(QWidget *root)
{
    QStringList unnamed;
    // Nodes still to be looked at. Items are taken from the end and children are added there, so
    // the walk goes depth first without recursion.
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(root)};
    // A page has at most a few hundred nodes; the bound only keeps a fault from looping.
    for (int visited = 0; !pending.isEmpty() && visited < 20000; ++visited) {
        QAccessibleInterface *node = pending.takeLast();
        // The root may have no interface and child() may return null, so both cases are dropped
        // here before the node is used.
        if (!node)
            continue;
        // Null for nodes that are not widgets, such as the cells of a table. These are not checked
        // for a name themselves, but the walk still goes through their children.
        auto *widget = qobject_cast<QWidget *>(node->object());
        // Leaving here skips the children too, so a hidden page of a stack adds nothing. It also
        // means that a root not yet shown gives an empty list, which looks like success; callers
        // must show it first.
        if (widget && !widget->isVisible())
            continue;
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
        // Trimming makes a name of nothing but spaces count as missing.
        if (widget && needsName(node, widget) && node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
    }
    return unnamed;
}

using PageMaker = std::function<QWidget *()>;

} // namespace
// Lets a factory be stored in a test table column and fetched with QFETCH. The macro specializes a
// Qt template, so it has to stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(PageMaker)

// Assistive tools can tell what every widget is: each one a user acts on or needs to know about has
// a name, and the history shows what its narrow cells cut short.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private:
    // Holds a value from init() to cleanup(). It is empty while a data function runs, so code
    // there may touch it only inside a factory that is called later.
    std::optional<TestService> service;
    QList<TokenRecord> tokens;
    // Refilled by init(), so a test may append to it without affecting the next one.
    QList<NftRecord> nfts;

    // Given to PageStack::push(), which takes a member function to call back. The test that uses
    // it deletes its page itself and has nothing to do on a close.
    void ignoreClose() {}

private slots:
    // Qt Test calls this before each row of a test, but after the data function that made the
    // rows.
    void init()
    {
        service.emplace();
        service->writeSettings();
        service->setDefault(QStringLiteral("/ipfs/") + pictureId, TestService::Reply::data(png(), "image/png"));

        TokenRecord coin;
        coin.contract = QStringLiteral("Zc0ntractDGLDxxxxxxxxxxxxxxxxxxxxx");
        coin.symbol = QStringLiteral("DGLD");
        coin.balance = 12.5;
        coin.type = QStringLiteral("yrc20");
        // Copied from the coin, then every field set above is overwritten, so nothing of DGLD
        // remains in it.
        TokenRecord pixels = coin;
        pixels.contract = collection;
        pixels.symbol = QStringLiteral("PIX");
        pixels.balance = 1;
        pixels.type = QStringLiteral("yrc721");
        tokens = {coin, pixels};

        NftRecord held;
        held.symbol = QStringLiteral("PIX");
        held.contract = collection;
        held.tokenId = QStringLiteral("17");
        // The placeholder is replaced by pictureId, giving a uri that names the same picture the
        // service was told to serve above.
        held.uri = QStringLiteral("{'name': 'x', 'ipfs_url': '%1'}").arg(pictureId);
        held.name = QStringLiteral("Pixels");
        // The lowest of the timestamps used here: placedPicturesLeaveNoAnimation() adds NFTs with
        // 101 and 102.
        held.timestamp = 100;
        nfts = {held};
    }

    // Dropping the service after each row keeps a setting such as neverAnswer() from reaching the
    // next one.
    void cleanup() { service.reset(); }

    // The rows hold factories and not finished pages, because this runs once, before init(): the
    // service does not exist yet and the records are not filled. The factories that capture this
    // read them when the test calls make().
    void everyInteractiveWidgetHasAName_data()
    {
        QTest::addColumn<PageMaker>("make");
        QTest::newRow("first run") << PageMaker([] { return new FirstRun; });
        QTest::newRow("password") << PageMaker([] { return new Password; });
        QTest::newRow("unlock") << PageMaker([] { return new UnlockWallet; });
        QTest::newRow("message") << PageMaker([] { return new Message(QStringLiteral("Адрес указан не верно!")); });
        QTest::newRow("transaction") << PageMaker([] { return new Transaction; });
        QTest::newRow("change password") << PageMaker([] { return new ChangePassword; });
        QTest::newRow("secret password") << PageMaker([] { return new SecretPassword; });
        QTest::newRow("settings") << PageMaker([] {
            auto *page = new Settings;
            page->setPrivateKeySource([] { return walletKey; });
            return page;
        });
        QTest::newRow("receive") << PageMaker([] {
            auto *page = new WalletForm;
            page->setAddress(walletAddress);
            return page;
        });
        QTest::newRow("send coins") << PageMaker([] { return new ShowSend; });
        QTest::newRow("send token") << PageMaker([] { return new ShowSendToken(nullptr, false); });
        // The same class serves tokens and NFTs: true selects the NFT form, and the last argument
        // is the id of the one to send.
        QTest::newRow("send NFT") << PageMaker([] { return new ShowSendToken(nullptr, true, QStringLiteral("17")); });
        QTest::newRow("token details") << PageMaker([] { return new ShowTokenForm; });
        QTest::newRow("contacts") << PageMaker([] { return new Contacts; });
        QTest::newRow("review of a send") << PageMaker([] {
            auto *page = new SendReview;
            page->setRecipient(walletAddress);
            page->setAmount(QStringLiteral("1.5 MVK"));
            return page;
        });
        QTest::newRow("review of a look-alike") << PageMaker([] {
            auto *page = new SendReview;
            page->setRecipient(walletAddress);
            page->setAmount(QStringLiteral("1.5 MVK"));
            // Keeps the first four and last four characters of the wallet's address and puts 26 X
            // between them, 4 + 26 + 4 = 34 in all, so the two addresses differ only in the
            // middle.
            page->setLookAlike(AddressBook::LookAlike{walletAddress.left(4) + QString(26, QLatin1Char('X')) + walletAddress.right(4),
                                                      QStringLiteral("Анна")});
            return page;
        });
        QTest::newRow("question") << PageMaker([] { return new Confirmation(QStringLiteral("Удалить?"), QStringLiteral("Удалить")); });
        QTest::newRow("token list") << PageMaker([this] {
            auto *page = new Tokens(nullptr, UiTest::heldAccount(tokens, nfts));
            return page;
        });
        QTest::newRow("NFT gallery, waiting") << PageMaker([this] {
            // With the picture's request left open the page stays in its waiting state, and its
            // loading animation is what gets checked.
            service->neverAnswer(QStringLiteral("/ipfs/") + pictureId);
            return new ShowNftForm(nullptr, UiTest::heldAccount({}, nfts), collection, walletAddress);
        });
        // The test compares the current row's tag with this text to know that it must wait for the
        // picture, so both have to be changed together.
        QTest::newRow("NFT gallery, pictures placed") << PageMaker([this] {
            auto *page = new ShowNftForm(nullptr, UiTest::heldAccount({}, nfts), collection, walletAddress);
            return page;
        });
        QTest::newRow("NFT view") << PageMaker([this] {
            auto *page = new NftShowForm;
            // The list comes first, since the index refers to it, and loadNft() then shows the
            // chosen entry.
            page->setNftList(nfts);
            page->setNftIndex(0);
            page->loadNft();
            return page;
        });
    }

    void everyInteractiveWidgetHasAName()
    {
        QFETCH(PageMaker, make);
        UiTest::PageFixture<QWidget> f(make());
        // The walk ignores invisible widgets, so without this wait the test could pass with
        // nothing examined.
        QVERIFY(QTest::qWaitForWindowExposed(f.page));
        if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("NFT gallery, pictures placed"))
            QTRY_VERIFY(f.page->findChild<QExLabel *>(QStringLiteral("0")));
        const QStringList unnamed = unnamedWidgets(f.page);
        // The whole list goes into the failure message, so one run shows all the widgets of the
        // page that lack a name.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    void mainPageWidgetsHaveNames()
    {
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Before the first snapshot (the animation) and after it (the history).
        QCOMPARE(unnamedWidgets(&window), QStringList());
        // The body passes through Request::judge() to become the reply the window handles, so no
        // request over the network is needed for the history to appear.
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, snapshotWith(longHash)),
                                                  walletAddress);
        QCOMPARE(unnamedWidgets(&window), QStringList());
        // The walk above proves only that names are not empty; this pins the wording of one of
        // them.
        QAccessibleInterface *gear = QAccessible::queryAccessibleInterface(
            UiTest::find<QWidget>(&window, QStringLiteral("settingLabel")));
        QCOMPARE(gear->text(QAccessible::Name), QStringLiteral("Настройки"));
    }

    // The gear and the counter of tokens open pages: a screen reader meets them as buttons it can
    // press, and pressing one opens what a click opens.
    void labelsThatOpenPagesAreButtons_data()
    {
        // The label column is an object name, and the opens column is the class name of the page
        // expected on top of the main stack.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opens");
        QTest::newRow("gear") << "settingLabel" << "Настройки" << "Settings";
        // Before the first account the counter knows no number yet, and says so in words.
        QTest::newRow("counter") << "tokensLablel" << "Токены: ещё не известно" << "Tokens";
    }

    void labelsThatOpenPagesAreButtons()
    {
        QFETCH(QString, label);
        QFETCH(QString, name);
        QFETCH(QString, opens);
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        window.show();
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(UiTest::find<QExLabel>(&window, label));
        QCOMPARE(control->role(), QAccessible::Button);
        QCOMPARE(control->text(QAccessible::Name), name);
        QVERIFY(control->state().focusable);
        QAccessibleActionInterface *actions = control->actionInterface();
        // A null interface would crash the calls below, so its absence is reported as a failure
        // first.
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Goes through the accessibility interface with no mouse event, so the label's own press
        // action has to lead to the page.
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Retried until the time limit, so a page that comes up a little later still passes.
        // Comparing class names lets one test body serve pages of different types.
        QTRY_COMPARE(QString::fromLatin1(UiTest::mainStack(window)->currentWidget()->metaObject()->className()), opens);
    }

    // A field that cannot be typed into says so, and is not said to be editable; its text is still
    // there to be read and selected.
    void readOnlyFieldsSayTheyAreReadOnly_data()
    {
        QTest::addColumn<PageMaker>("make");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("receive, address") << PageMaker([] {
            auto *page = new WalletForm;
            page->setAddress(walletAddress);
            return page;
        }) << "addressEdit" << walletAddress;
        // For an NFT this field holds the id, here 17, and must be read-only.
        // editableFieldsStayEditable() checks the same field in the token form, where an amount is
        // typed.
        QTest::newRow("send NFT, id") << PageMaker([] { return new ShowSendToken(nullptr, true, QStringLiteral("17")); })
                                      << "amountEdit" << "17";
        QTest::newRow("settings, key") << PageMaker([] { return new Settings; }) << "privateEdit" << "";
        QTest::newRow("token, contract") << PageMaker([] { return new ShowTokenForm; }) << "contract" << "";
        QTest::newRow("message") << PageMaker([] { return new Message(QStringLiteral("Текст")); })
                                 << "messageArea" << "Текст";
    }

    void readOnlyFieldsSayTheyAreReadOnly()
    {
        QFETCH(PageMaker, make);
        QFETCH(QString, field);
        QFETCH(QString, value);
        std::unique_ptr<QWidget> page(make());
        page->show();
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(UiTest::find<QWidget>(page.get(), field));
        // The two flags are separate bits, and setting one does not clear the other, so both are
        // checked.
        QVERIFY(control->state().readOnly);
        QVERIFY(!control->state().editable);
        QAccessibleTextInterface *text = control->textInterface();
        QVERIFY(text);
        // Reads from the first character to the last, so the comparison covers the complete text
        // as a screen reader gets it.
        QCOMPARE(text->text(0, text->characterCount()), value);
    }

    // An editable field stays editable to a screen reader.
    void editableFieldsStayEditable()
    {
        std::unique_ptr<QWidget> page(new ShowSendToken(nullptr, false));
        page->show();
        QAccessibleInterface *control =
            QAccessible::queryAccessibleInterface(UiTest::find<QWidget>(page.get(), QStringLiteral("amountEdit")));
        QVERIFY(control->state().editable);
        QVERIFY(!control->state().readOnly);
        // Besides the state, a tool needs this interface to change the text, so a null here would
        // make the field editable in name only.
        QVERIFY(control->editableTextInterface());
    }

    // The icon of an NFT collection's row is said in words.
    void collectionIconIsNamed()
    {
        UiTest::PageFixture<Tokens> f(new Tokens(nullptr, UiTest::heldAccount(tokens, nfts)));
        auto *view = f.widget<QTableView>("tokenView");
        // The names are read from the cells of the accessible table and not from the model,
        // because the words for the icon matter only if they reach the tree.
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(view)->tableInterface();
        QVERIFY(table);
        QStringList symbols;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            symbols << table->cellAt(row, 0)->text(QAccessible::Name);
        // Comparing the whole list also fixes the number and order of rows: the coin keeps its
        // bare symbol, and the collection's symbol is followed by what its icon means.
        QCOMPARE(symbols, QStringList({"DGLD", "PIX, коллекция NFT"}));
    }

    // A page on a stack is no window: its accessible name is what tells a screen reader its title.
    void everyPageIsNamedByItsTitle()
    {
        QFETCH(PageMaker, make);
        QStackedWidget stack;
        stack.addWidget(new QWidget);
        PageStack pages(&stack);
        // Becomes null if the stack deletes the page first, which keeps the delete at the end
        // harmless.
        QPointer<QWidget> page = make();
        pages.push(page.data(), this, &AccessibilityTest::ignoreClose);
        // Checked before the comparison, since an empty title and an empty name would be equal and
        // pass.
        QVERIFY(!page->windowTitle().isEmpty());
        QCOMPARE(QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name), page->windowTitle());
        delete page;
    }
    // Reuses the rows of the name test, so a page added there is checked for its title as well.
    void everyPageIsNamedByItsTitle_data() { everyInteractiveWidgetHasAName_data(); }

    // A message says its text when it shows, and again when the keyboard is on its button.
    void messageAnnouncesItsText()
    {
        const QString text = QStringLiteral("Адрес указан не верно!");
        QStackedWidget stack;
        stack.addWidget(new QWidget);
        PageStack pages(&stack);
        QPointer<Message> message = pages.showMessage(text);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(message);
        // The name is the page's title and the text is its description, so both can be read out
        // without one replacing the other.
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Сообщение"));
        QCOMPARE(node->text(QAccessible::Description), text);
        auto *button = UiTest::find<QPushButton>(message.data(), QStringLiteral("closeButton"));
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description), text);
        delete message;
    }

    // A caption is the label of its value, so a screen reader says them together.
    void captionsLabelTheirValues_data()
    {
        QTest::addColumn<PageMaker>("make");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        // A factory shared by several rows still gives each row a page of its own, since the test
        // calls it anew.
        const PageMaker transaction([] { return new Transaction; });
        const PageMaker details([] { return new ShowTokenForm; });
        // Object names are unique within a page, not across pages: "label" is the hash caption
        // here and the symbol caption in the token details.
        QTest::newRow("transaction, hash") << transaction << "label" << "txEdit";
        QTest::newRow("transaction, amount") << transaction << "label_4" << "txAmountLabel";
        QTest::newRow("transaction, date") << transaction << "label_6" << "txDateLabel";
        QTest::newRow("token, description") << details << "label_2" << "tokenDesk";
        QTest::newRow("token, symbol") << details << "label" << "shortName";
        QTest::newRow("token, contract") << details << "label_3" << "contract";
        QTest::newRow("token, balance") << details << "label_4" << "balance";
    }

    void captionsLabelTheirValues()
    {
        QFETCH(PageMaker, make);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        UiTest::PageFixture<QWidget> f(make());
        auto *captionLabel = UiTest::find<QLabel>(f.page, caption);
        QWidget *valueWidget = UiTest::find<QWidget>(f.page, value);
        // The buddy is the link set on the widget; the relations below show whether the tree
        // passes it on to assistive tools.
        QCOMPARE(captionLabel->buddy(), valueWidget);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(valueWidget);
        bool labelled = false;
        // A value may have more than one label, so it is enough that one of the relations leads
        // back to this caption.
        for (const auto &relation : node->relations(QAccessible::Label))
            labelled = labelled || relation.first->object() == captionLabel;
        QVERIFY(labelled);
    }

    // The NFT view's picture says which NFT it is, as its cell in the gallery does.
    void nftPictureIsNamedWithItsCollectionAndId()
    {
        UiTest::PageFixture<NftShowForm> f(new NftShowForm);
        f.page->setNftList(nfts);
        f.page->setNftIndex(0);
        f.page->loadNft();
        auto *picture = f.widget<QLabel>("labelNft");
        // Made up of the symbol PIX and the id 17 from the record that init() filled in.
        QCOMPARE(QAccessible::queryAccessibleInterface(picture)->text(QAccessible::Name),
                 QStringLiteral("Изображение NFT PIX ID: 17"));
    }

    // Once its pictures are placed a gallery has no loading animation left, running or in the tree.
    void placedPicturesLeaveNoAnimation()
    {
        NftRecord second = nfts.first();
        second.tokenId = QStringLiteral("18");
        second.timestamp = 101;
        NftRecord third = second;
        third.tokenId = QStringLiteral("19");
        third.timestamp = 102;
        // With these the gallery has three NFTs that differ in id and timestamp but share one
        // picture, so the service's single answer serves them all.
        nfts << second << third;
        UiTest::PageFixture<ShowNftForm> f(new ShowNftForm(nullptr, UiTest::heldAccount({}, nfts), collection, walletAddress));
        // Finds the labels that still show an animation. It searches afresh at each call, because
        // placing a picture changes what the page contains.
        const auto waiting = [&f] {
            QList<QLabel *> found;
            for (QLabel *label : f.page->findChildren<QLabel *>())
                if (label->movie())
                    found << label;
            return found;
        };
        // One animation for each NFT. This has to come before the waits below, as the number falls
        // while pictures are placed.
        QCOMPARE(waiting().size(), 3);
        // Kept because no label leads to the movie once the pictures are in. It is asked for its
        // state at the end, so it must outlive the labels that showed it.
        QMovie *movie = waiting().first()->movie();
        QVERIFY(movie->state() == QMovie::Running);
        // The placed pictures are named by position, 0 to 2 for three NFTs. The waits do not
        // depend on the order in which the answers arrive.
        QTRY_VERIFY(f.page->findChild<QExLabel *>(QStringLiteral("2")));
        QTRY_VERIFY(f.page->findChild<QExLabel *>(QStringLiteral("1")) && f.page->findChild<QExLabel *>(QStringLiteral("0")));
        QCOMPARE(waiting().size(), 0);
        // A movie taken off its label could still run unseen and use up time, so its state is
        // checked apart from the labels.
        QVERIFY(movie->state() != QMovie::Running);
        QCOMPARE(unnamedWidgets(f.page), QStringList());
    }

    // Covers the three history columns: 0 is the date, 1 the hash and 2 the amount. It sends the
    // tooltip event itself, since a real one depends on the pointer resting over a cell.
    void elidedHistoryCellsShowTheWholeText()
    {
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, snapshotWith(longHash)),
                                                  walletAddress);
        auto *view = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        const auto tooltipAt = [view](int column) {
            // visualRect() is in viewport coordinates, which is why the event goes to the viewport
            // and the position is mapped to the screen from there.
            const QPoint at = view->visualRect(view->model()->index(0, column)).center();
            QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
            // The event comes back accepted when the cell had a tooltip to show.
            QCoreApplication::sendEvent(view->viewport(), &event);
            // Visibility alone is not enough: the tooltip of the cell asked before may still be on
            // screen, and its text would be taken for this cell's.
            return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The cell cuts the 64 characters short, and the tooltip must give them back complete.
        QCOMPARE(tooltipAt(1), longHash);
        // The date and the amount fit: no tooltip repeats them.
        QCOMPARE(tooltipAt(0), QString());
        QCOMPARE(tooltipAt(2), QString());

        // A hash that fits its cell needs no tooltip either.
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, snapshotWith("a1b2c3")),
                                                  walletAddress);
        // Makes sure the second snapshot has replaced the first, so that the missing tooltip below
        // is about the short hash.
        QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("a1b2c3"));
        QCOMPARE(tooltipAt(1), QString());
    }
};

MORVEK_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
