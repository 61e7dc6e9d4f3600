/*
 * Checks which language the wallet picks and whether its pages show their texts in that language
 * without cutting them. main() puts the program's language, style and font in place before the
 * tests run, and init() gives them a fresh test service and sample tokens and NFTs. Page tests
 * build a widget, show it, gather its texts with visibleTexts(), look for ones that don't fit with
 * clippedTexts(), and pass the texts to checkTexts(). What counts as right comes from
 * expectedLanguage(), which reads the environment, so the same code serves the English and the
 * Russian runs. Tests of the main window feed replies straight into its handlers.
 */
#include "app/language.h"
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/offlinemark.h"
#include "app/refresh.h"
#include "app/transaction.h"
#include "dialogs/contacts.h"
#include "dialogs/firstrun.h"
#include "dialogs/nftshowform.h"
#include "dialogs/password.h"
#include "dialogs/preferences.h"
#include "dialogs/sendreview.h"
#include "dialogs/settings.h"
#include "dialogs/shownftform.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "dialogs/unlockwallet.h"
#include "dialogs/walletform.h"
#include "service/payment.h"
#include "service/request.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>

#include <functional>
#include <optional>

namespace {

using Fixtures::walletAddress;
// Used twice and must agree: in the sample NFT's uri, and in the path the test service is told to
// leave unanswered.
const QString pictureId = QStringLiteral("QmYwAPJzv5CZsnA625s3Xf2nemtYgPpHdWEz79ojWnPbdG");
using Fixtures::walletKey;

// One coin transfer and an empty token list. The two raw strings are joined by the compiler, so
// the JSON continues across the line break with nothing in between.
const QByteArray snapshotReply =
    R"({"status":"ok","balances":{"balance":1},"transactions":{"txs":[{"timestamp":1678014429,)"
    R"("hash":"9f8e7d6c5b4a39281706f5e4d3c2b1a0","value":"150000000"}],"txs_token":[]}})";

// The language this run was started in, as the test's registration says (MORVEK_EXPECT_LANGUAGE).
Language expectedLanguage()
{
    // Anything but exactly "en", an unset variable included, means Russian. A run that should
    // expect English therefore has to set the variable.
    return qEnvironmentVariable("MORVEK_EXPECT_LANGUAGE") == QLatin1String("en") ? Language::English
                                                                                 : Language::Russian;
}

// Blank texts are dropped, but a kept text is stored untrimmed, so a later comparison sees its
// outer spaces too.
void addIfAny(QStringList &texts, const QString &text)
{
    if (!text.trimmed().isEmpty())
        texts << text;
}

// Reads the model rather than the painted cells, so rows scrolled out of sight count as well. Only
// top-level rows are visited; children of a tree item would not be.
void addItemTexts(QStringList &texts, const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    // A view may have no model set yet, in which case it shows no items.
    if (!model)
        return;
    // A page shows a few dozen rows at most; the bound only keeps a fault from looping.
    const int rows = qMin(model->rowCount(), 200);
    for (int column = 0; column < model->columnCount(); ++column) {
        // Null for a list or another kind of view. Those have no hidden columns or horizontal
        // header to ask about, so their model's header texts are taken unconditionally.
        auto *table = qobject_cast<const QTableView *>(view);
        if (table && table->isColumnHidden(column))
            continue;
        if (!table || table->horizontalHeader()->isVisible())
            addIfAny(texts, model->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, column);
            // Tooltips and screen reader names of single cells live in the model under their own
            // roles, not on any widget, so visibleTexts() can't find them by walking the widgets.
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
                addIfAny(texts, index.data(role).toString());
        }
    }
}

// Every text a user sees or hears on `root` and its visible widgets: window title, what labels,
// buttons, fields and lists show, tooltips, headers, and the names a screen reader says.
QStringList visibleTexts(QWidget *root)
{
    // Texts may appear more than once, which does no harm: the checks only ask whether a text is
    // present or holds Cyrillic letters.
    QStringList texts;
    addIfAny(texts, root->windowTitle());
    // findChildren() goes through all descendants but leaves out `root` itself, hence the prepend
    // on the next line.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : std::as_const(widgets)) {
        // isVisible() is also false for a widget inside a hidden parent, so pages of a stack that
        // are not on top are left out. The caller has to show `root` first, or little more than
        // its window title is collected.
        if (!widget->isVisible())
            continue;
        addIfAny(texts, widget->toolTip());
        addIfAny(texts, widget->accessibleName());
        addIfAny(texts, widget->accessibleDescription());
        addIfAny(texts, widget->whatsThis());
        addIfAny(texts, widget->statusTip());
        // These classes don't derive from one another, so at most one branch applies to a widget.
        // A type that shows text in some other way needs a branch of its own to be checked.
        if (auto *label = qobject_cast<QLabel *>(widget))
            addIfAny(texts, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            addIfAny(texts, button->text());
        else if (auto *line = qobject_cast<QLineEdit *>(widget))
            addIfAny(texts, line->text()), addIfAny(texts, line->placeholderText());
        else if (auto *edit = qobject_cast<QTextEdit *>(widget))
            addIfAny(texts, edit->toPlainText()), addIfAny(texts, edit->placeholderText());
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            addIfAny(texts, plain->toPlainText()), addIfAny(texts, plain->placeholderText());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            addIfAny(texts, group->title());
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            addItemTexts(texts, view);
    }
    return texts;
}

// The visible labels and buttons of `root` whose text does not fit them, as "objectName: text". A
// label that wraps needs the height its text takes at its width, one that does not the width of its
// longest line; a button needs the width of its own size hint.
QStringList clippedTexts(QWidget *root)
{
    // Sizes are read as they are now, so the widget must be shown and its layout settled before
    // the call. `root` itself is not examined, only its descendants.
    QStringList clipped;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisible())
            continue;
        bool fits = true;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            text = label->text();
            // A label with a picture or a movie draws that and no text, so there is nothing to
            // measure.
            if (text.isEmpty() || !label->pixmap().isNull() || label->movie())
                continue;
            // The area left for text: the label's frame and contents margins are taken off by
            // contentsRect(), its own margin by the adjustment.
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
            if (label->wordWrap()) {
                // QLabel counts its margins in heightForWidth(), so the label's full width and
                // height are compared here, not those of `room`.
                fits = label->heightForWidth(label->width()) <= label->height();
            } else {
                // horizontalAdvance() does not break at newlines and would add the lines up as
                // one, so each line is measured separately and the largest width kept.
                int widest = 0;
                for (const QString &line : text.split(QLatin1Char('\n')))
                    widest = qMax(widest, label->fontMetrics().horizontalAdvance(line));
                fits = widest <= room.width() && label->fontMetrics().height() <= room.height();
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            text = button->text();
            if (text.isEmpty())
                continue;
            // The size hint takes in the style's padding and any icon besides the text, so a
            // button can be reported although its bare text would fit.
            fits = button->sizeHint().width() <= button->width();
        }
        if (!fits)
            clipped << widget->objectName() + QStringLiteral(": ") + text;
    }
    return clipped;
}

using PageMaker = std::function<QWidget *()>;

} // namespace
// Lets QVariant carry the type, which QTest::addColumn() and QFETCH need. The macro specializes a
// Qt template and so has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(PageMaker)
Q_DECLARE_METATYPE(Language)

// The wallet speaks the language the desktop asks for: English texts with no Russian left in them,
// or the Russian ones as they are written. This test runs three times (tests/CMakeLists.txt), under
// LANGUAGE=en, under the C locale and under LANGUAGE=ru, and expects the language each names.
class LanguageTest : public QObject
{
    Q_OBJECT

private:
    // Optional so that it can be built anew in init() and destroyed in cleanup(). It is empty
    // while a _data() function runs, so only code run from within a test may use it.
    std::optional<TestService> service;
    // Refilled by init() along with `nfts`, so a change made by one test does not reach the next.
    QList<TokenRecord> tokens;
    QList<NftRecord> nfts;

private slots:
    // The rows fix the rule: the first entry that names English or Russian decides, other
    // languages are passed over, and Russian is the answer when none is found.
    void preferredLanguagesChooseOne_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<Language>("chosen");
        QTest::newRow("nothing") << QStringList() << Language::Russian;
        // "C" and "POSIX" are locale names that stand for no language, so they are expected to end
        // up like the empty list.
        QTest::newRow("C") << QStringList{"C"} << Language::Russian;
        QTest::newRow("POSIX") << QStringList{"POSIX"} << Language::Russian;
        QTest::newRow("English") << QStringList{"en-US", "en-Latn-US", "en"} << Language::English;
        QTest::newRow("British") << QStringList{"en-GB"} << Language::English;
        // The underscore and the encoding suffix must not hide the language: "en_US.UTF-8" counts
        // as "en".
        QTest::newRow("glibc form") << QStringList{"en_US.UTF-8"} << Language::English;
        QTest::newRow("Russian") << QStringList{"ru-RU", "ru-Cyrl-RU", "ru"} << Language::Russian;
        QTest::newRow("English before Russian") << QStringList{"en", "ru"} << Language::English;
        QTest::newRow("Russian before English") << QStringList{"ru", "en"} << Language::Russian;
        // "de-DE" and "de" are skipped, "en" is the first the wallet speaks, and the "ru" after it
        // no longer matters. The next row turns the last two around and expects Russian.
        QTest::newRow("German, then English, then Russian")
            << QStringList{"de-DE", "de", "en", "ru"} << Language::English;
        QTest::newRow("German, then Russian, then English")
            << QStringList{"de", "ru-RU", "en-US"} << Language::Russian;
        QTest::newRow("only German") << QStringList{"de-DE", "de"} << Language::Russian;
        QTest::newRow("a language whose name starts with en") << QStringList{"eno", "en"} << Language::English;
        QTest::newRow("upper case") << QStringList{"EN-us"} << Language::English;
        QTest::newRow("empty entries first") << QStringList{"", "en"} << Language::English;
    }

    void preferredLanguagesChooseOne()
    {
        QFETCH(QStringList, preferred);
        QFETCH(Language, chosen);
        QCOMPARE(languageFor(preferred), chosen);
    }

    // The preferences' choice wins over the desktop's; "as in the system", or a value of no
    // language, leaves it to the desktop. Run under each environment, so each choice is seen
    // against a desktop that asks for the other language.
    void theChosenLanguageWinsOverTheDesktops_data()
    {
        // The empty string stands for "as in the system"; "fr" takes the same way because the
        // wallet has no such language.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("chosen");   // -1: the desktop's
        QTest::newRow("Russian") << "ru" << int(Language::Russian);
        QTest::newRow("English") << "en" << int(Language::English);
        QTest::newRow("as in the system") << "" << -1;
        QTest::newRow("no language of the wallet's") << "fr" << -1;
    }

    void theChosenLanguageWinsOverTheDesktops()
    {
        QFETCH(QString, setting);
        QFETCH(int, chosen);
        // The column is an int so that it can hold -1, which is replaced here by the run's
        // language. The expected result of the last two rows therefore differs between runs, that
        // of the first two does not.
        QCOMPARE(chosenLanguage(setting), chosen < 0 ? expectedLanguage() : Language(chosen));
    }

    // The start of the program (this test's own main) chose what the environment asks for.
    void startChoseTheDesktopsLanguage()
    {
        // Holds only as long as main() chooses the language before the tests start and no earlier
        // test leaves another one in use.
        QCOMPARE(currentLanguage(), expectedLanguage());
        QCOMPARE(systemLanguage(), expectedLanguage());
    }

    // Qt's own texts, the context menu of a text field for one, follow the same choice.
    void qtsOwnTextsFollow()
    {
        // translate() returns the source text when no translation is installed, which is what
        // English expects. For Russian one Cyrillic letter is enough, so the test does not depend
        // on Qt's exact wording.
        const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
        if (expectedLanguage() == Language::Russian)
            QVERIFY2(undo.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))), qPrintable(undo));
        else
            QCOMPARE(undo, QStringLiteral("&Undo"));
    }

    // Qt Test runs this before each test function and again before each data row, but after the
    // _data() function that supplies the rows.
    void init()
    {
        // The settings are written before a test creates its window or page, so whatever those
        // read at construction is already in place.
        service.emplace();
        service->writeSettings();
        TokenRecord coin;
        coin.contract = QStringLiteral("Zc0ntractDGLDxxxxxxxxxxxxxxxxxxxxx");
        coin.symbol = QStringLiteral("DGLD");
        coin.balance = 12.5;
        coin.type = QStringLiteral("yrc20");
        // Copied from the coin, so the balance of 12.5 stays; contract, symbol and type are
        // replaced. The type "yrc721" is what sets the collection apart from the "yrc20" coin.
        TokenRecord pixels = coin;
        pixels.contract = QStringLiteral("ZcollectionPixels00000000000000000");
        pixels.symbol = QStringLiteral("PIX");
        pixels.type = QStringLiteral("yrc721");
        tokens = {coin, pixels};

        // Shares its contract with the `pixels` token, which ties the picture to that collection.
        // The gallery row opens by this contract.
        NftRecord held;
        held.symbol = QStringLiteral("PIX");
        held.contract = pixels.contract;
        held.tokenId = QStringLiteral("17");
        held.name = QStringLiteral("Pixels");
        // The uri is not a plain address but a dictionary text with single quotes, with
        // `pictureId` put in place of %1.
        held.uri = QStringLiteral("{'name': 'x', 'ipfs_url': '%1'}").arg(pictureId);
        held.timestamp = 100;
        nfts = {held};
    }

    // Qt Test calls this after a failed test too. The test's local window, and the page its stack
    // owns, are gone by then, so the service outlives them.
    void cleanup() { service.reset(); }

    // Rows hold functions instead of widgets because this runs before init() has built the
    // service. The page is created inside the test, and a lambda that captures `this` reads the
    // service and the samples only then.
    void pagesSpeakTheChosenLanguage_data()
    {
        QTest::addColumn<PageMaker>("make");
        // A few of the page's texts in each language; every other text is checked as a whole.
        QTest::addColumn<QStringList>("russian");
        // Texts are matched whole and letter for letter, so spelling has to follow the page, down
        // to "кошелёк" in one place and "кошелек" in another.
        QTest::addColumn<QStringList>("english");
        QTest::newRow("first run") << PageMaker([] { return new FirstRun; })
                                   << QStringList{"Создать новый кошелёк", "Импортировать из мнемонической фразы",
                                                  "Импортировать из приватного ключа", "Далее"}
                                   << QStringList{"Create a new wallet", "Restore from a recovery phrase",
                                                  "Import a private key", "Next"};
        QTest::newRow("password") << PageMaker([] { return new Password; })
                                  << QStringList{"Пароль:", "Подтверждение пароля:", "Создать кошелек"}
                                  << QStringList{"Password:", "Confirm password:", "Create wallet"};
        QTest::newRow("unlock") << PageMaker([] { return new UnlockWallet; })
                                << QStringList{"Разблокировать"} << QStringList{"Unlock"};
        QTest::newRow("send coins") << PageMaker([] { return new ShowSend; })
                                    << QStringList{"Адрес кошелька", "Сумма", "Отправить", "Закрыть"}
                                    << QStringList{"Wallet address", "Amount", "Send", "Close"};
        QTest::newRow("send token") << PageMaker([] { return new ShowSendToken(nullptr, false); })
                                    << QStringList{"Отправить"} << QStringList{"Send"};
        QTest::newRow("send NFT") << PageMaker([] { return new ShowSendToken(nullptr, true, QStringLiteral("17")); })
                                  << QStringList{"NFT ID:", "Отправить"} << QStringList{"NFT ID:", "Send"};
        QTest::newRow("NFT view") << PageMaker([this] {
            auto *page = new NftShowForm;
            page->setNftList(nfts);
            page->setNftIndex(0);
            return page;
        }) << QStringList{"Изображение NFT", "Отправить", "Закрыть"} << QStringList{"NFT image", "Send", "Close"};
        // The service is told to hold back the picture before the gallery exists. Otherwise the
        // reply could arrive first and the loading text would be gone when the texts are read.
        QTest::newRow("NFT gallery, waiting") << PageMaker([this] {
            service->neverAnswer(QStringLiteral("/ipfs/") + pictureId);
            return new ShowNftForm(nullptr, UiTest::heldAccount({}, nfts), nfts.first().contract, walletAddress);
        }) << QStringList{"Изображения NFT", "Загрузка изображения NFT"}
           << QStringList{"NFT pictures", "Loading the NFT picture"};
        // The button is pressed with the form untouched, so the refusal text is on the page before
        // the test takes it over. The page is shown first because the press is made on a visible
        // button.
        QTest::newRow("send coins, refused") << PageMaker([] {
            auto *page = new ShowSend;
            page->show();
            UiTest::press(UiTest::find<QAbstractButton>(page, QStringLiteral("sendButton")));
            return page;
        }) << QStringList{"Неверно указана сумма!"} << QStringList{"The amount is not valid."};
        QTest::newRow("settings") << PageMaker([] {
            auto *page = new Settings;
            page->setPrivateKeySource([] { return walletKey; });
            return page;
        }) << QStringList{"Показать мнемоническую фразу", "Показать приватный ключ"}
           << QStringList{"Show recovery phrase", "Show private key"};
        QTest::newRow("contacts") << PageMaker([] { return new Contacts; })
                                  << QStringList{"Контакты", "Недавние получатели", "В контакты", "Экспорт"}
                                  << QStringList{"Contacts", "Recent recipients", "To contacts", "Export"};
        // The other address shares the first and last four characters with the recipient and has
        // 26 X between them: 4 + 26 + 4 = 34 characters, alike at both ends and different in the
        // middle.
        QTest::newRow("review of a look-alike") << PageMaker([] {
            auto *page = new SendReview;
            page->setRecipient(walletAddress);
            page->setAmount(QStringLiteral("1.5 MVK"));
            page->setLookAlike(AddressBook::LookAlike{walletAddress.left(4) + QString(26, QLatin1Char('X')) + walletAddress.right(4),
                                                      QString()});
            return page;
        }) << QStringList{"Все равно отправить", "Изменить", "Получатель"}
           << QStringList{"Send anyway", "Edit", "Recipient"};
        QTest::newRow("preferences") << PageMaker([] { return new Preferences; })
                                     << QStringList{"Параметры", "Прокси", "Проверить соединение", "Сохранить"}
                                     << QStringList{"Preferences", "Proxy", "Check connection", "Save"};
        QTest::newRow("receive") << PageMaker([] {
            auto *page = new WalletForm;
            page->setAddress(walletAddress);
            return page;
        }) << QStringList{"Ваш кошелек"} << QStringList{"Your wallet"};
        // Built from the tokens init() made, at the time the row runs. "PIX, NFT collection" is
        // expected of the entry whose type is "yrc721".
        QTest::newRow("token list") << PageMaker([this] { return new Tokens(nullptr, UiTest::heldAccount(tokens)); })
                                    << QStringList{"Имя токена", "PIX, коллекция NFT"}
                                    << QStringList{"Token", "PIX, NFT collection"};
        QTest::newRow("token details") << PageMaker([] {
            auto *page = new ShowTokenForm;
            page->setSymbol(QStringLiteral("DGLD"));
            page->setBalance(12.5);
            page->setDescription(QStringLiteral("Digital gold"));
            return page;
        }) << QStringList{"Описание токена:", "Короткое имя:", "Баланс:"}
           << QStringList{"Description:", "Symbol:", "Balance:"};
        QTest::newRow("transaction") << PageMaker([] { return new Transaction; })
                                     << QStringList{"Дата и время:"} << QStringList{"Date and time:"};
        // The message is fetched inside the lambda, when the page is made, and not while the table
        // of rows is being filled.
        QTest::newRow("message") << PageMaker([] { return new Message(Payment::wrongAddressText()); })
                                 << QStringList{"Адрес указан не верно!"} << QStringList{"This address is not valid."};
    }

    void pagesSpeakTheChosenLanguage()
    {
        QFETCH(PageMaker, make);
        QFETCH(QStringList, russian);
        QFETCH(QStringList, english);
        // On the window's stack, where the wallet shows its pages: a text that does not fit must
        // neither grow the window nor be cut.
        MainWindow window;
        // Taken before the page joins the stack, since a page with a larger minimum size would
        // push the window wider or higher.
        const QSize formSize = window.size();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The maker returns a widget without a parent. addWidget() hands it to the stack, which
        // deletes it along with the window, so the test must not delete it.
        QPointer<QWidget> page = make();
        QStackedWidget *stack = UiTest::mainStack(window);
        stack->addWidget(page);
        stack->setCurrentWidget(page);
        QTRY_VERIFY(page->isVisible());
        // Delivers layout requests still in the queue, so that the window's size and the widgets'
        // sizes are final before they are compared and measured.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(window.size(), formSize);
        const QStringList clipped = clippedTexts(page);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
        checkTexts(visibleTexts(page), expectedLanguage() == Language::English ? english : russian);
    }

    void mainPageSpeaksTheChosenLanguage()
    {
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The reply is judged and handed over directly, so nothing waits on the network. It names
        // the same address the window was made ready with.
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, snapshotReply),
                                                  walletAddress);
        const QStringList texts = visibleTexts(&window);
        if (expectedLanguage() == Language::English) {
            checkTexts(texts, {"Morvek Light Wallet", "Send", "Receive", "Transaction history", "0 tokens",
                               "Date", "Transaction", "Amount", "Settings"});
        } else {
            checkTexts(texts, {"Кошелёк Morvek Light", "Отправить", "Получить", "История транзакций",
                               "0 токен(ов)", "Дата", "Транзакция", "Сумма", "Настройки"});
        }
        const QStringList clipped = clippedTexts(&window);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
    }

    // A transfer's date and the dollar value as a reader of the language writes them; the Russian
    // ones as they always were.
    void datesAndDollarsFollowTheChosenLanguage()
    {
        // An unset TZ is kept apart from an empty one, because putting back an empty value would
        // not be the same as removing the variable.
        const std::optional<QByteArray> zone =
            qEnvironmentVariableIsSet("TZ") ? std::optional<QByteArray>(qgetenv("TZ")) : std::nullopt;
        // Set before the window exists and the transfer arrives, so the time is turned into text
        // in UTC whatever zone the machine is in.
        qputenv("TZ", "UTC");
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        window.show();
        // 2023-03-05 11:07:09 UTC, and a balance worth more than a thousand dollars.
        MainWindowTestAccess::handleSnapshotReply(
            window,
            Request::judge(Request::ServicePost,
                           R"({"status":"ok","balances":{"balance":50000},"transactions":{"txs":[)"
                           R"({"timestamp":1678014429,"hash":"9f8e","value":"150000000"}],"txs_token":[]}})"),
            walletAddress);
        // 50000 coins at a bid of 0.04 give 2000 dollars, enough to show whether thousands are
        // separated: "$2,000.00" in English, "2000.00 $" in Russian.
        MainWindowTestAccess::handleRateReply(window, Request::judge(Request::OrderBookGet, R"({"rate_bid":0.04})"));
        // Both texts are read while TZ is still UTC, since a model may format a date only when
        // asked for it.
        const QString date = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"))->model()->index(0, 0).data().toString();
        const QString dollars = UiTest::find<QLabel>(&window, QStringLiteral("dollarsLable"))->text();
        // Restored ahead of the comparisons: a failing QCOMPARE returns at once and would leave
        // UTC set for the tests that follow.
        if (zone)
            qputenv("TZ", *zone);
        else
            qunsetenv("TZ");
        // 5 March tells the two orders apart: month first in English, day first in Russian.
        if (expectedLanguage() == Language::English) {
            QCOMPARE(date, QStringLiteral("03/05/2023 11:07:09"));
            QCOMPARE(dollars, QStringLiteral("$2,000.00"));
        } else {
            QCOMPARE(date, QStringLiteral("05-03-2023 11:07:09"));
            QCOMPARE(dollars, QStringLiteral("2000.00 $"));
        }
    }

    // The main page out of reach of the service: the title's mark and the balance's tooltip.
    void offlineMarkSpeaksTheChosenLanguage()
    {
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // One good reply comes first, so there is a known balance for the tooltip to date once the
        // service stops answering.
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, snapshotReply),
                                                  walletAddress);
        // Replies that bring nothing, as many as make the mark show.
        for (int failed = 0; failed < Refresh::failuresBeforeOffline; ++failed)
            MainWindowTestAccess::handleSnapshotReply(window, Request::Reply(), walletAddress);
        // Compares with the program's own suffix, which would hold in either language; the full
        // titles below pin down the wording.
        QVERIFY(window.windowTitle().endsWith(OfflineMark::titleSuffix()));
        auto *balance = UiTest::find<QLabel>(&window, QStringLiteral("balanceLabel"));
        QVERIFY(balance);
        const QStringList texts = visibleTexts(&window);
        if (expectedLanguage() == Language::English) {
            checkTexts(texts, {"Morvek Light Wallet — no connection to the service"});
            // Only the opening words are compared; whatever follows them is left unchecked.
            QVERIFY2(balance->toolTip().startsWith(QStringLiteral("Balance as of ")), qPrintable(balance->toolTip()));
        } else {
            checkTexts(texts, {"Кошелёк Morvek Light — нет связи с сервисом"});
            QVERIFY2(balance->toolTip().startsWith(QStringLiteral("Баланс на ")), qPrintable(balance->toolTip()));
        }
    }

private:
    // Under English no text holds a Cyrillic letter; in either language the page shows `expected`.
    static void checkTexts(const QStringList &texts, const QStringList &expected)
    {
        // A failed QVERIFY2 returns from this function alone. The failure is recorded, but the
        // calling test goes on with its next statement.
        if (expectedLanguage() == Language::English) {
            const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
            const QStringList russianLeft = texts.filter(cyrillic);
            QVERIFY2(russianLeft.isEmpty(), qPrintable(russianLeft.join(QStringLiteral(" | "))));
        }
        // contains() on a string list compares whole entries, so "Send anyway" on a page does not
        // satisfy an expected "Send".
        for (const QString &text : expected)
            QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" not among: ") + texts.join(QStringLiteral(" | "))));
    }
};

// Written out in place of QTEST_MAIN because language, style and font have to be set between
// creating the application and running the tests. The test environment is created before the
// application and so is destroyed after it.
int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QApplication application(argc, argv);
    // Fixes the scale of point sizes whatever the screen: 16 points become 16 * 96 / 72, about 21
    // pixels. The checks for clipped texts then measure the same on different displays.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    // As the program starts: whatever the environment asks for, not the Russian of the other tests,
    // and the program's own style and font, which decide what fits.
    useSystemLanguage();
    QApplication::setStyle(QStringLiteral("fusion"));
    // A font that can't be loaded gives the id -1, and the list of families for that id is empty,
    // so the one check below covers both steps.
    const int fontId = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/fantastic_sans_mono.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (families.isEmpty())
        qFatal("the program's font is missing from the resources");
    // Size 16 in points, -1 for the default weight, not italic. Another font would have other
    // letter widths and make the results of clippedTexts() meaningless for the program.
    QApplication::setFont(QFont(families.first(), 16, -1, false));
    LanguageTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
