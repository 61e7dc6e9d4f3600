// Renders every page of the wallet into PNG files for the user's guide, driving the real pages against a
// devnet as a user would. scripts/screenshots.sh starts the devnet, gives this program a home whose
// settings point at it, and runs it offscreen, in the language the environment asks for (LANGUAGE):
//   screenshots OUTPUT_FOLDER
// Not a test: it checks only that each page it needs shows up, and says which one did not.

#include "app/appearance.h"
#include "app/language.h"
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "dialogs/contacts.h"
#include "dialogs/firstrun.h"
#include "dialogs/nftshowform.h"
#include "dialogs/password.h"
#include "dialogs/sendreview.h"
#include "dialogs/secretpassword.h"
#include "dialogs/preferences.h"
#include "dialogs/settings.h"
#include "dialogs/shownftform.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "dialogs/unlockwallet.h"
#include "dialogs/walletform.h"
#include "app/transaction.h"
#include "support/uitest.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QRegularExpression>
#include <QTableView>
#include <QTextEdit>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// Ample for a devnet on loopback, even on a loaded machine; every wait ends by then.
constexpr int patience = 60000;

// Walks one MainWindow through the wallet page by page and saves a picture at each stop. Each step
// returns false after a failure has been reported on stderr, so the chain in run() stops at the
// first one. The steps share the window and whatever earlier steps left in the wallet: the
// password, the history and the contacts. Apart from firstRun() and unlock(), a step begins and
// ends on the main page.
class Shooter
{
public:
    explicit Shooter(const QString &folder)
        : folder(folder)
    {
    }

    // Expects a home without a wallet, since firstRun() waits for the first-run page and an
    // existing wallet would show the unlock page instead.
    bool run()
    {
        window = std::make_unique<MainWindow>();
        window->setWindowIcon(QIcon(QStringLiteral(":/resources/images/favicon.png")));
        window->show();
        // The order matters. mainPage() waits for the history row that historyMenu() and
        // transaction() point at, contacts() stores the address that review() sends to, and
        // unlock() comes last because it replaces the window and stays on the password page.
        return firstRun() && mainPage() && historyMenu() && receive() && send() && transaction() && settings() && contacts() && review() && tokens()
               && unlock();
    }

private:
    QString folder;
    // Replaced in unlock(), which destroys every page and widget of the first window. Steps
    // therefore look their widgets up again and keep no pointers between them.
    std::unique_ptr<MainWindow> window;

    // Always returns false, so a caller can report and give up in one expression, as in `return
    // fail(...)` or `condition || fail(...)`.
    static bool fail(const QString &step)
    {
        QTextStream(stderr) << "screenshots: " << step << Qt::endl;
        return false;
    }

    // Events keep being processed while the condition is polled, so the pages can load and change
    // meanwhile. After a timeout it prints "no " and the text of `what`, which is why callers pass
    // a noun phrase.
    static bool waitFor(const std::function<bool()> &condition, const QString &what)
    {
        return QTest::qWaitFor(condition, patience) || fail(QStringLiteral("no ") + what);
    }

    // The page that a stack shows now, once it is of the given class.
    template <typename Page>
    Page *waitForPage(const QStackedWidget *stack, const QString &what)
    {
        // The condition assigns the pointer, so the wait ends on the first non-null page and that
        // page is returned. After a timeout the last assignment was null, and null tells the
        // caller to stop. A null stack keeps the condition false for the whole wait.
        Page *page = nullptr;
        waitFor([&] { return stack && (page = UiTest::currentPage<Page>(stack)); }, what);
        return page;
    }

    // Asked of the current window at each call, so the lambdas that poll it stay right after
    // unlock() has made a new window.
    QStackedWidget *stack() const { return UiTest::mainStack(*window); }

    // Searches all descendants for an object with both this class and this object name. A name
    // that exists on another class counts as missing. A null parent is reported like a missing
    // widget, so callers that already reported a missing page skip the call to avoid a second
    // message.
    template <typename T>
    T *widget(const QObject *parent, const char *name)
    {
        T *found = parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!found)
            fail(QStringLiteral("no widget ") + QLatin1String(name));
        return found;
    }

    // Accepts null so that the result of widget() can be passed straight in. The missing name has
    // been printed by then, so nothing more is reported here.
    bool press(QAbstractButton *button)
    {
        if (!button)
            return false;
        UiTest::press(button);
        return true;
    }

    // Pictures the whole window, whichever page is showing. It does not wait for data: a caller
    // whose page fills in later must wait for that first.
    bool shoot(const QString &name)
    {
        // Lets pending layouts and repaints land, so the picture is what a user would see.
        QCoreApplication::sendPostedEvents();
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        // For PNG the last argument sets compression, not fidelity: 0 gives the smallest file and
        // the picture stays lossless.
        if (!window->grab().save(file, "PNG", 0))
            return fail(QStringLiteral("cannot write ") + file);
        QTextStream(stdout) << "wrote " << file << Qt::endl;
        return true;
    }

    // The main page is index 0 of the window's stack. `from` serves only the message, for example
    // "no main page after send".
    bool backToMainPage(const QString &from)
    {
        return waitFor([this] { return stack()->currentIndex() == 0; }, QStringLiteral("main page after ") + from);
    }

    bool firstRun()
    {
        auto *page = waitForPage<FirstRun>(stack(), QStringLiteral("first-run page"));
        if (!page || !shoot(QStringLiteral("first-run")))
            return false;
        // The choice has to be made before the next button is pressed. The || stops at the first
        // failure, so the button is left alone if the radio button was not found.
        if (!press(widget<QRadioButton>(page, "newWallet")) || !press(widget<QPushButton>(page, "nextButton")))
            return false;

        auto *password = waitForPage<Password>(stack(), QStringLiteral("password page"));
        if (!password)
            return false;
        // Both fields get the same text, and reveal() types it again later. A change here has to
        // be made there too.
        for (const char *name : {"passwordInput", "passwordInputConfirm"}) {
            auto *input = widget<QLineEdit>(password, name);
            if (!input)
                return false;
            UiTest::type(input, QStringLiteral("demo-password"));
        }
        // Pressing the button leaves this page, so the picture comes first. Nothing is awaited
        // here; mainPage() waits for the wallet to be ready.
        return shoot(QStringLiteral("password")) && press(widget<QPushButton>(password, "makeWalletButton"));
    }

    // «2.00 $» in Russian, «$2.00» in English: some value, not the zero before the rate.
    static bool dollarsShown(QString text)
    {
        return text.remove(QRegularExpression(QStringLiteral("[^0-9.]"))).toDouble() > 0;
    }

    bool mainPage()
    {
        // Looked up before the long wait, so a renamed widget is reported by name at once and not
        // as a timeout. The pointers stay good during the wait because the window is not replaced
        // here.
        auto *loading = widget<QLabel>(window.get(), "loadingLabel");
        auto *history = widget<QTableView>(window.get(), "txTableView");
        auto *dollars = widget<QLabel>(window.get(), "dollarsLable");
        auto *send = widget<QPushButton>(window.get(), "showSendButton");
        if (!loading || !history || !dollars || !send)
            return false;
        // The first snapshot (balance, tokens, the welcome grant in the history) and a rate tick after
        // it: one before it values a balance of nothing.
        return backToMainPage(QStringLiteral("set-up"))
               && waitFor([&] { return loading->isHidden() && history->model() && history->model()->rowCount() > 0
                                       && dollarsShown(dollars->text())
                                       && send->isEnabled(); },
                          QStringLiteral("first snapshot and rate"))
               && shoot(QStringLiteral("main"));
    }

    // The history's context menu is a window of its own: it is drawn onto the window's picture
    // where it shows.
    bool historyMenu()
    {
        // Relies on mainPage() having waited for a model with at least one row, since row 0 is
        // used without a check.
        auto *history = widget<QTableView>(window.get(), "txTableView");
        if (!history)
            return false;
        // Near the row's left end, so the whole menu falls inside the window's picture.
        const QRect row = history->visualRect(history->model()->index(0, 0));
        // The rectangle is that of the row's first cell, in viewport coordinates. With a cell that
        // starts at 0 and is 200 wide, the request lands at x = 50.
        const QPoint at(row.left() + row.width() / 4, row.center().y());
        // The event carries the point twice, in viewport and in screen coordinates, and both have
        // to name the same spot: one finds the row, the other can place the menu.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, history->viewport()->mapToGlobal(at));
        // Sent and not posted, so the handler has run by the time the menu is looked up on the
        // next line.
        QApplication::sendEvent(history->viewport(), &request);
        auto *menu = window->findChild<QMenu *>(QStringLiteral("historyMenu"));
        if (!menu || !waitFor([menu] { return menu->isVisible(); }, QStringLiteral("history menu")))
            return false;
        // Lets pending layouts and repaints of the menu land. shoot() cannot serve here because it
        // grabs the window alone.
        QCoreApplication::sendPostedEvents();
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        // The menu's corner goes to screen coordinates and from there to the window's. A menu at
        // (150, 300) over a window at (100, 100) is drawn at (50, 200).
        painter.drawPixmap(window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
        // The painter has to let go of the picture before it is saved.
        painter.end();
        // An open popup would take the mouse input meant for the steps that follow.
        menu->close();
        const QString file = folder + QStringLiteral("/history-menu.png");
        if (!picture.save(file, "PNG", 0))
            return fail(QStringLiteral("cannot write ") + file);
        QTextStream(stdout) << "wrote " << file << Qt::endl;
        return true;
    }

    // Takes two pictures of one page: first as it opens, then with a request filled in. The fields
    // are typed into after the first picture so that it shows the plain address.
    bool receive()
    {
        if (!press(widget<QPushButton>(window.get(), "showWalletButton")))
            return false;
        auto *page = waitForPage<WalletForm>(stack(), QStringLiteral("receive page"));
        if (!page || !shoot(QStringLiteral("receive")))
            return false;
        // The same page asking for a payment: its code and link carry the amount and what it is for.
        auto *amount = widget<QLineEdit>(page, "requestAmountEdit");
        auto *message = widget<QLineEdit>(page, "requestMessageEdit");
        if (!amount || !message)
            return false;
        UiTest::type(amount, QStringLiteral("1.25"));
        UiTest::type(message, QStringLiteral("За обед"));
        return shoot(QStringLiteral("receive-request")) && press(widget<QPushButton>(page, "pushButton"))
               && backToMainPage(QStringLiteral("receive"));
    }

    // Two stacks are involved. The window's stack shows the send page, and that page has a stack
    // of its own in which the message covers the form, so the way back is awaited on each in turn.
    bool send()
    {
        if (!press(widget<QPushButton>(window.get(), "showSendButton")))
            return false;
        auto *page = waitForPage<ShowSend>(stack(), QStringLiteral("send page"));
        if (!page)
            return false;
        auto *address = widget<QLineEdit>(page, "addressEdit");
        auto *amount = widget<QLineEdit>(page, "amountEdit");
        if (!address || !amount)
            return false;
        // An address one character short, so the page answers with its validation message.
        UiTest::type(address, QStringLiteral("Z9yX3kQ7mN2pR8sT4vW6bC1dF5gH7jK9L"));
        UiTest::type(amount, QStringLiteral("2.5"));
        // The form is pictured before the button is pressed, because the answer covers it.
        if (!shoot(QStringLiteral("send")) || !press(widget<QPushButton>(page, "sendButton")))
            return false;
        auto *pageStack = widget<QStackedWidget>(page, "stackedWidget");
        // A missing pageStack ends here as well: no page is found, message stays null and the step
        // returns. The code below can therefore use pageStack without a check.
        auto *message = waitForPage<Message>(pageStack, QStringLiteral("validation message"));
        if (!message || !shoot(QStringLiteral("send-message")))
            return false;
        // The message goes back to the form, which is left with its own cancel button.
        UiTest::close(message);
        return waitFor([&] { return pageStack->currentIndex() == 0; }, QStringLiteral("send form after the message"))
               && press(widget<QPushButton>(page, "cancelButton")) && backToMainPage(QStringLiteral("send"));
    }

    bool transaction()
    {
        auto *history = widget<QTableView>(window.get(), "txTableView");
        if (!history)
            return false;
        // Double-clicks the second cell of the newest visible row, index (0, 1). visualRect()
        // answers in viewport coordinates, so the click has to go to the viewport and not to the
        // table.
        UiTest::doubleClick(history->viewport(), history->visualRect(history->model()->index(0, 1)).center());
        auto *page = waitForPage<Transaction>(stack(), QStringLiteral("transaction page"));
        // When the page did not show up, waitForPage() has reported it, and the lookup is skipped
        // so that one failure prints one message.
        auto *note = page ? widget<QLineEdit>(page, "noteEdit") : nullptr;
        if (!note)
            return false;
        // A note as a user writes one.
        note->setFocus();
        UiTest::type(note, QStringLiteral("Оплата аренды за январь"));
        return shoot(QStringLiteral("transaction")) && press(widget<QPushButton>(page, "closeButton"))
               && backToMainPage(QStringLiteral("transaction"));
    }

    // A secret of the settings page, shown once the password is typed again.
    bool reveal(QWidget *page, const char *button)
    {
        // `page` is the settings page, and its own form must be in front, as the button sits
        // there.
        if (!press(widget<QPushButton>(page, button)))
            return false;
        auto *ask = waitForPage<SecretPassword>(widget<QStackedWidget>(page, "stackedWidget"),
                                                QStringLiteral("password of a secret"));
        auto *input = ask ? widget<QLineEdit>(ask, "secretPasswordEdit") : nullptr;
        if (!input)
            return false;
        // Has to match what firstRun() typed when the wallet was made; otherwise the settings page
        // does not come back and the wait below runs out.
        UiTest::type(input, QStringLiteral("demo-password"));
        auto *settingsStack = widget<QStackedWidget>(page, "stackedWidget");
        // Returns only once the form is in front again, index 0, so that settings() can call this
        // twice in a row and the second button is reachable. settingsStack needs no check, since
        // `ask` was found in that same stack.
        return press(widget<QPushButton>(ask, "secretPasswordButton"))
               && waitFor([&] { return settingsStack->currentIndex() == 0; }, QStringLiteral("the settings page again"));
    }

    bool settings()
    {
        auto *gear = widget<QExLabel>(window.get(), "settingLabel");
        if (!gear)
            return false;
        // The gear is a label and not a button, so press() does not take it and a mouse click is
        // sent instead.
        QTest::mouseClick(gear, Qt::LeftButton);
        auto *page = waitForPage<Settings>(stack(), QStringLiteral("settings page"));
        if (!page || !reveal(page, "showPrivateButton") || !reveal(page, "showMnemoicButton"))
            return false;
        auto *phrase = widget<QTextEdit>(page, "mnemonicEdit");
        auto *key = widget<QTextEdit>(page, "privateEdit");
        // The form being back in front does not prove that both texts have arrived, so they are
        // awaited themselves. The picture is taken before preferences() covers the form, and
        // preferences() leaves the form in front for the close button.
        return phrase && key
               && waitFor([&] { return !phrase->toPlainText().isEmpty() && !key->toPlainText().isEmpty(); },
                          QStringLiteral("key and phrase on the settings page"))
               && shoot(QStringLiteral("settings")) && preferences(page)
               && press(widget<QPushButton>(page, "closeButton")) && backToMainPage(QStringLiteral("settings"));
    }

    // The preferences page over the settings page, after a check of the connection.
    bool preferences(Settings *settings)
    {
        // The stack belongs to the settings page, so leaving the preferences brings back index 0
        // of that stack and not the main page.
        auto *pages = widget<QStackedWidget>(settings, "stackedWidget");
        if (!press(widget<QPushButton>(settings, "preferencesButton")))
            return false;
        auto *page = waitForPage<Preferences>(pages, QStringLiteral("preferences page"));
        if (!page || !press(widget<QPushButton>(page, "checkConnectionButton")))
            return false;
        auto *result = widget<QLabel>(page, "checkResultLabel");
        // Text without "MVK." does not end the wait, so whatever else the label shows meanwhile is
        // not pictured. If the check never yields such text, the step fails by timeout.
        return result
               && waitFor([&] { return result->text().contains(QLatin1String("MVK.")); },
                          QStringLiteral("the outcome of the check"))
               && shoot(QStringLiteral("preferences")) && press(widget<QPushButton>(page, "closeButton"))
               && waitFor([&] { return pages->currentIndex() == 0; }, QStringLiteral("settings page again"));
    }

    // Two contacts typed into the book's form, as a user adds them.
    static QString annasAddress() { return QStringLiteral("ZAnnaK7mN2pR8sT4vW6bC1dF5gH7jK9LqQ"); }

    // Leaves contacts in the wallet that review() needs: Anna's address has to be in the book
    // before a look-alike of it can be recognised.
    bool contacts()
    {
        auto *gear = widget<QExLabel>(window.get(), "settingLabel");
        if (!gear)
            return false;
        QTest::mouseClick(gear, Qt::LeftButton);
        auto *settingsPage = waitForPage<Settings>(stack(), QStringLiteral("settings page"));
        if (!settingsPage || !press(widget<QPushButton>(settingsPage, "contactsButton")))
            return false;
        auto *page = waitForPage<Contacts>(widget<QStackedWidget>(settingsPage, "stackedWidget"),
                                           QStringLiteral("contacts page"));
        if (!page)
            return false;
        const QList<QPair<QString, QString>> book = {
            {QStringLiteral("Анна"), annasAddress()},
            {QStringLiteral("Борис, магазин"), QStringLiteral("ZB2ScPmq7wG9hRkVt3yNdJ4xFuE5aLcH8e")},
        };
        // Name and address are both typed before the add button is pressed. The picture waits
        // until the loop is through, so it shows the book with both entries.
        for (const auto &[name, address] : book) {
            auto *nameEdit = widget<QLineEdit>(page, "contactNameEdit");
            auto *addressEdit = widget<QLineEdit>(page, "contactAddressEdit");
            if (!nameEdit || !addressEdit)
                return false;
            UiTest::type(nameEdit, name);
            UiTest::type(addressEdit, address);
            if (!press(widget<QPushButton>(page, "addContactButton")))
                return false;
        }
        // Goes back through two levels: the contacts page gives way to the settings form, index 0
        // of the inner stack, and only then does the settings page's own close button lead to the
        // main page.
        return shoot(QStringLiteral("contacts")) && press(widget<QPushButton>(page, "closeButton"))
               && waitFor([&] { return widget<QStackedWidget>(settingsPage, "stackedWidget")->currentIndex() == 0; },
                          QStringLiteral("settings after the contacts"))
               && press(widget<QPushButton>(settingsPage, "closeButton")) && backToMainPage(QStringLiteral("contacts"));
    }

    // The review of a send to a contact, and the warning before an address that only looks like hers.
    bool review()
    {
        if (!press(widget<QPushButton>(window.get(), "showSendButton")))
            return false;
        auto *page = waitForPage<ShowSend>(stack(), QStringLiteral("send page"));
        if (!page)
            return false;
        auto *address = widget<QLineEdit>(page, "addressEdit");
        auto *amount = widget<QLineEdit>(page, "amountEdit");
        auto *pageStack = widget<QStackedWidget>(page, "stackedWidget");
        if (!address || !amount || !pageStack)
            return false;
        // Keeps the first four and last four characters of Anna's address, "ZAnn" and "9LqQ", and
        // puts 26 others between them. That makes 34 characters, as long as hers, and different
        // only in the middle.
        const QString lookAlike = annasAddress().left(4) + QStringLiteral("Xq8vRt2mW9pLk3JhN5bC7dF4gS") + annasAddress().right(4);
        // Typed once for both rounds: cancelling a review returns to the same form, where the
        // amount still stands.
        UiTest::type(amount, QStringLiteral("2.5"));
        for (const auto &[to, name] : {std::pair(annasAddress(), QStringLiteral("send-review")),
                                       std::pair(lookAlike, QStringLiteral("send-lookalike"))}) {
            // Removes the address of the round before, so the look-alike is not added to Anna's.
            address->clear();
            UiTest::type(address, to);
            if (!press(widget<QPushButton>(page, "sendButton")))
                return false;
            // Each round ends with the form in front again. Without that wait the second round
            // could press a covered button or mistake the first review for its own.
            auto *shown = waitForPage<SendReview>(pageStack, QStringLiteral("review"));
            if (!shown || !shoot(name) || !press(widget<QPushButton>(shown, "cancelButton"))
                || !waitFor([&] { return pageStack->currentIndex() == 0; }, QStringLiteral("send form after the review")))
                return false;
        }
        // The review has a cancelButton too, so the search is limited to the form's own page,
        // pageSendToken. A search from the whole send page could find the wrong one.
        return press(widget<QPushButton>(page->findChild<QWidget *>(QStringLiteral("pageSendToken")), "cancelButton"))
               && backToMainPage(QStringLiteral("review"));
    }

    // The first row of the token list whose type column says `type`.
    // The list shows no type: a collection's row is the one with the NFT icon.
    static int rowOf(const QTableView *view, const QString &type)
    {
        const QAbstractItemModel *model = view->model();
        // Only "yrc721" asks for a row with an icon. Any other type, "yrc20" included, gets the
        // first row without one.
        const bool collection = type == QLatin1String("yrc721");
        for (int row = 0; model && row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(Qt::DecorationRole).isValid() == collection)
                return row;
        }
        // Also the answer for a view that has no model yet.
        return -1;
    }

    // Returns as soon as the double-click is sent; the caller waits for the page that opens. A
    // missing row is reported here, so callers just stop.
    bool openRow(QTableView *view, const QString &type)
    {
        const int row = rowOf(view, type);
        if (row < 0)
            return fail(QStringLiteral("no ") + type + QStringLiteral(" row in the token list"));
        const QModelIndex index = view->model()->index(row, 0);
        // The row has to be scrolled into view before its rectangle is taken, because a click
        // beyond the viewport's edge would miss it.
        view->scrollTo(index);
        UiTest::doubleClick(view->viewport(), view->visualRect(index).center());
        return true;
    }

    // Goes three stacks deep: the window shows the list, the list's stack shows the details, and
    // the details' stack shows the send page. They are left in reverse order, and each level is
    // awaited before the button beneath it is pressed.
    bool tokens()
    {
        auto *counter = widget<QExLabel>(window.get(), "tokensLablel");
        if (!counter)
            return false;
        QTest::mouseClick(counter, Qt::LeftButton);
        auto *list = waitForPage<Tokens>(stack(), QStringLiteral("token list"));
        auto *view = list ? widget<QTableView>(list, "tokenView") : nullptr;
        auto *listStack = list ? widget<QStackedWidget>(list, "stackedWidget") : nullptr;
        if (!view || !listStack || !shoot(QStringLiteral("tokens")) || !openRow(view, QStringLiteral("yrc20")))
            return false;

        auto *details = waitForPage<ShowTokenForm>(listStack, QStringLiteral("token details"));
        if (!details || !shoot(QStringLiteral("token")) || !press(widget<QPushButton>(details, "sendButton")))
            return false;
        auto *detailsStack = widget<QStackedWidget>(details, "stackedWidget");
        auto *sendToken = waitForPage<ShowSendToken>(detailsStack, QStringLiteral("token send page"));
        if (!sendToken || !shoot(QStringLiteral("send-token")) || !press(widget<QPushButton>(sendToken, "cancelButton"))
            || !waitFor([&] { return detailsStack->currentIndex() == 0; }, QStringLiteral("details after the send page"))
            || !press(widget<QPushButton>(details, "closeButton"))
            || !waitFor([&] { return listStack->currentIndex() == 0; }, QStringLiteral("token list after the details")))
            return false;

        // nfts() starts from the same list, which is why the details had to be closed first. It
        // also ends on that list, where the last button leads to the main page.
        return nfts(view, listStack) && press(widget<QPushButton>(list, "pushButton"))
               && backToMainPage(QStringLiteral("token list"));
    }

    // The picture cells a gallery has placed: each is named after its NFT's position, the waiting
    // cells they cover are not named at all.
    static QList<QExLabel *> placedPictures(const ShowNftForm *gallery)
    {
        QList<QExLabel *> placed;
        for (QExLabel *label : gallery->findChildren<QExLabel *>()) {
            bool numbered = false;
            // A name such as "2" sets `numbered`, while an empty name or one made of letters
            // leaves it false. The pixmap test that follows drops numbered cells whose picture has
            // not come yet.
            label->objectName().toInt(&numbered);
            if (numbered && !label->pixmap().isNull())
                placed.append(label);
        }
        return placed;
    }

    // The devnet's DPIX collection: its gallery once all three pictures are in, then one of them.
    bool nfts(QTableView *view, QStackedWidget *listStack)
    {
        if (!openRow(view, QStringLiteral("yrc721")))
            return false;
        auto *gallery = waitForPage<ShowNftForm>(listStack, QStringLiteral("NFT gallery"));
        auto *galleryStack = gallery ? widget<QStackedWidget>(gallery, "stackedWidget") : nullptr;
        // The page opens before its pictures are in, so the count is awaited and not just the
        // gallery. It must be exactly three: a devnet collection of another size would run into
        // the timeout.
        if (!galleryStack
            || !waitFor([&] { return placedPictures(gallery).size() == 3; },
                        QStringLiteral("three pictures in the NFT gallery"))
            || !shoot(QStringLiteral("nft-gallery")))
            return false;

        // The wait above guarantees that the list is not empty. The first label in child order is
        // clicked, which need not be the one named with the lowest number.
        QTest::mouseClick(placedPictures(gallery).first(), Qt::LeftButton);
        auto *nft = waitForPage<NftShowForm>(galleryStack, QStringLiteral("NFT view"));
        auto *picture = nft ? widget<QLabel>(nft, "labelNft") : nullptr;
        // The view can open before its picture is loaded, so the pixmap is awaited before the
        // shot. Then the view and the gallery are closed one after the other, back to the token
        // list.
        return picture
               && waitFor([&] { return !picture->pixmap().isNull(); }, QStringLiteral("picture in the NFT view"))
               && shoot(QStringLiteral("nft-view")) && press(widget<QPushButton>(nft, "pushButton"))
               && waitFor([&] { return galleryStack->currentIndex() == 0; }, QStringLiteral("gallery after the NFT view"))
               && press(widget<QPushButton>(gallery, "pushButton"))
               && waitFor([&] { return listStack->currentIndex() == 0; }, QStringLiteral("token list after the gallery"));
    }

    // A later start: the stored wallet asks for its password.
    bool unlock()
    {
        // The old window has to be gone before the connection is removed, because Qt expects
        // nothing to be using a connection at that point. The new window is made after both.
        window.reset();
        // The window opens the default connection anew, as a new process would.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        window = std::make_unique<MainWindow>();
        window->show();
        // Ends on the unlock page without typing the password, so no step that needs the main page
        // can follow.
        return waitForPage<UnlockWallet>(stack(), QStringLiteral("unlock page")) && shoot(QStringLiteral("unlock"));
    }
};

} // namespace

// Exits with 0 when every picture was written, 1 when a step failed and 2 when the arguments are
// wrong.
int main(int argc, char *argv[])
{
    // Comes before the argument check because QApplication takes options of its own, such as
    // -platform, out of argc and argv.
    QApplication application(argc, argv);
    if (argc != 2 || !QDir(QString::fromLocal8Bit(argv[1])).exists()) {
        QTextStream(stderr) << "usage: screenshots OUTPUT_FOLDER (an existing folder)" << Qt::endl;
        return 2;
    }
    // What the program's own start-up sets, so the pictures look like the wallet.
    useSystemLanguage();
    // Style, appearance and font are set before the Shooter makes its window, so the first picture
    // already has them.
    QApplication::setStyle(QStringLiteral("fusion"));
    Appearance::install(application);
    const int fontId = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/fantastic_sans_mono.ttf"));
    // If the font cannot be loaded, the id is -1 and the list is empty; the default font then
    // stays and the run goes on.
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (!families.isEmpty())
        QApplication::setFont(QFont(families.first(), 16, -1, false));

    Shooter shooter(QString::fromLocal8Bit(argv[1]));
    return shooter.run() ? 0 : 1;
}
