/*
 * Fills the real MainWindow with replies whose texts are markup, links, pictures, control
 * characters or ten megabytes long, then compares what each page shows with the same text passed
 * through oneLineText or plainText. account() builds the JSON, feed() hands it to the window as a
 * judged service reply, and the tests click through history, tokens, NFTs and a refused payment.
 * problemsBelow() sweeps each page's widget tree for markup, pictures, links and overlong texts,
 * while OpenWatch notices whether the sentinel picture is opened. The sentinel path is set in
 * initTestCase(), so it exists before the data functions name it.
 */
#include "app/elidedlabel.h"
#include "app/historyexport.h"
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "app/transaction.h"
#include "dialogs/nftshowform.h"
#include "dialogs/showsend.h"
#include "dialogs/shownftform.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "service/payment.h"
#include "service/plaintext.h"
#include "store/notes.h"
#include "store/walletdata.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QToolTip>

#include <memory>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {

// Given both to makeWalletReady() and to feed(), so that the reply belongs to the wallet that is
// open.
const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
// Typed into the send form; it differs from walletAddress in its second character, so the payment
// is not to the wallet itself.
const QString recipient = QStringLiteral("ZDsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QString coinPath = QStringLiteral("/api/mvk/sendtoaddress");
// The contract of the yrc20 token in account(); the one below is that of the yrc721 collection.
// Balances and transfers name the same two, which ties each transfer to its token.
const QByteArray gold = "Zc0ntractDGLDxxxxxxxxxxxxxxxxxxxxx";
const QByteArray pixels = "Zc0ntractP1XExxxxxxxxxxxxxxxxxxxxx";

// A JSON string of the text, every character outside printable ASCII escaped, so that a lone half
// of a surrogate pair reaches the parser as the service would send it.
QByteArray jsonString(const QString &text)
{
    QByteArray json = "\"";
    for (const QChar c : text) {
        // The loop goes by UTF-16 units, not by whole characters, so half of a pair is escaped on
        // its own: 0xD800 gives the four digits d800. Converting to UTF-8 first would lose it. NUL
        // is padded to 0000, as JSON wants exactly four digits.
        const char16_t code = c.unicode();
        // The quote and the backslash are tested before the printable range, since both lie within
        // it; copied as they are, they would end the string or start an escape.
        if (code == u'"' || code == u'\\')
            json += '\\' + QByteArray(1, char(code));
        else if (code >= 0x20 && code < 0x7f)
            json += char(code);
        else
            json += "\\u" + QByteArray::number(code, 16).rightJustified(4, '0');
    }
    return json + '"';
}

// An account whose every text the service fills is `text`: the transfers' hashes (a long run of
// digits after it, so the cell is cut and has its tooltip), the tokens' symbols and descriptions,
// the collection's and its NFT's names.
QByteArray account(const QString &text)
{
    // The text goes into the reply eight times as it is and three times within a hash. With the
    // ten megabyte row that makes eleven copies, a body of about 115 million bytes.
    const QByteArray t = jsonString(text);
    const QByteArray hash = jsonString(text + QLatin1Char(' ') + QString(60, QLatin1Char('0')));
    // The timestamps 3, 2 and 1 fix the order of the history, which shows the newest first: the
    // coin transfer is row 0, the NFT row 1, the token row 2. The tests rely on row 0 being the
    // coin's.
    return "{\"status\":\"ok\",\"balances\":{\"balance\":1,\"tokens_yrc20\":[{\"contract\":\"" + gold
           + "\",\"symbol\":" + t + ",\"balance\":1,\"description\":" + t
           + "}],\"tokens_yrc721\":[{\"contract\":\"" + pixels + "\",\"symbol\":" + t + ",\"balance\":1,"
           + "\"description\":" + t + "}]},\"transactions\":{\"txs\":[{\"timestamp\":3,\"hash\":" + hash
           + ",\"value\":\"100\"}],\"txs_token\":[{\"timestamp\":2,\"hash\":" + hash
           + ",\"value\":\"7\",\"symbol\":" + t + ",\"type\":\"yrc721\",\"contract\":\"" + pixels
           + "\",\"uri\":" + t + ",\"name\":" + t + "},{\"timestamp\":1,\"hash\":" + hash
           + ",\"value\":\"5\",\"symbol\":" + t + ",\"type\":\"yrc20\",\"decimals\":2,\"contract\":\"" + gold
           + "\"}]}}";
}

// What a text shows as where it is read as Qt reads a tooltip: markup if it looks like markup.
struct Rendered
{
    // What a reader would see, with any markup already interpreted. A text that was properly
    // escaped comes back here with its tags as characters.
    QString text;
    // Set if at least one fragment is an image or an anchor. It is kept apart from the text
    // because a link's target leaves no trace in the plain text.
    bool pictureOrLink = false;
};

// Lets a tooltip be compared with the raw text it stands for. If the "bold" row reached a tooltip
// unescaped, its tags would be taken as markup and the result would be just "bold", which fails
// the comparison; escaped, the tags survive as characters and the two are equal.
Rendered rendered(const QString &text)
{
    Rendered result;
    // The same guess Qt makes for a tooltip. Text that does not look like markup must not go
    // through setHtml(), which would collapse its line breaks and spaces.
    if (!Qt::mightBeRichText(text)) {
        result.text = text;
        return result;
    }
    QTextDocument document;
    document.setHtml(text);
    result.text = document.toPlainText();
    // Qt keeps images and links as character formats of fragments within blocks, so both levels
    // have to be walked to find them.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            result.pictureOrLink = result.pictureOrLink || format.isImageFormat() || format.isAnchor();
        }
    }
    return result;
}

// Asks the same of a document that a text area already holds. Reading the live document shows what
// the widget really made of its text, whichever way the text was set.
bool hasPictureOrLink(const QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() || format.isAnchor())
                return true;
        }
    }
    return false;
}

// The longest accessible text a page gives: a caption with a description in it.
constexpr int longestAccessibleText = maxDescriptionLength + 200;

// Whatever below `root` shows a text: a label that would render markup, a tooltip with a picture or
// a link in it, a text area holding either, an accessible text beyond any bound, a cell of an item
// view beyond it.
QStringList problemsBelow(QWidget *root)
{
    // Findings are collected as strings instead of being asserted here: a QVERIFY can only leave a
    // function returning void, and the caller can then list the problems of several pages at once.
    QStringList problems;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren() gives descendants only, so the root has to be added to be checked too.
    widgets.prepend(root);
    for (QWidget *widget : std::as_const(widgets)) {
        // The class name comes first, since many widgets have no object name and a finding would
        // otherwise not say where it is.
        const QString name = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                             + widget->objectName();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // A RichText label renders markup whatever it holds, an AutoText label only if Qt
            // takes the text for markup. A label set to PlainText is never counted, so tags in it
            // are fine.
            const bool markup = label->textFormat() == Qt::RichText
                                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            // A shown tooltip is markup made of escaped text; no other label is markup at all.
            if (widget->inherits("QTipLabel")) {
                // QTipLabel is Qt's private tooltip widget, recognised by class name because its
                // type is not public. Markup is expected in it, so only a picture or a link
                // counts.
                if (markup && rendered(label->text()).pictureOrLink)
                    problems << name + QStringLiteral(": picture or link in a tooltip shown");
            } else if (markup && label->text().contains(QLatin1Char('<'))) {
                problems << name + QStringLiteral(" renders its text as markup");
            }
        }
        // The property is checked even when no tooltip is on screen, so nothing has to be hovered
        // for a bad one to be found.
        if (rendered(widget->toolTip()).pictureOrLink)
            problems << name + QStringLiteral(": picture or link in its tooltip");
        if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
            if (hasPictureOrLink(edit->document()))
                problems << name + QStringLiteral(": picture or link in its text");
        }
        if (widget->accessibleName().size() > longestAccessibleText
            || widget->accessibleDescription().size() > longestAccessibleText)
            problems << name + QStringLiteral(": accessible text of %1 characters").arg(widget->accessibleName().size());
        // A view with no model has nothing to check. Only top-level rows are walked, which is all
        // there is in a table.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)}) {
                        // A role the model does not supply gives an invalid variant and so an
                        // empty string, which passes both checks.
                        const QString text = index.data(role).toString();
                        if (text.size() > longestAccessibleText)
                            problems << name + QStringLiteral(": cell %1,%2 of %3 characters").arg(row).arg(column).arg(text.size());
                        if (role == Qt::ToolTipRole && rendered(text).pictureOrLink)
                            problems << name + QStringLiteral(": picture or link in a cell's tooltip");
                    }
                }
            }
        }
    }
    return problems;
}

// The tooltip a view shows over a cell, as a user's hovering asks for it; empty when none shows.
QString cellToolTip(QAbstractItemView *view, const QModelIndex &index)
{
    // The tooltip is asked for by sending the event straight to the viewport, where item views
    // handle it, so neither the mouse nor the hover delay matters. The position is needed twice:
    // in viewport coordinates to find the cell, and globally to place the tooltip.
    QToolTip::hideText();
    const QPoint at = view->visualRect(index).center();
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Lays the window out now, as the next pass of the event loop would.
void settleLayout()
{
    // Handling one layout request can post another for the parent, so a single pass may leave
    // outer layouts unsettled. Only LayoutRequest events are delivered; timers, network replies
    // and other posted events stay pending.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Whether any file in a folder is opened while it is watched: Linux tells through inotify; other
// systems watch nothing.
class OpenWatch
{
public:
    // Watching begins with the constructor, so files written to the folder earlier are not
    // counted. A watch on a folder also reports the files directly in it.
    explicit OpenWatch(const QString &folder)
    {
#ifdef Q_OS_LINUX
        // Non-blocking, so that the read in anyOpened() returns at once when nothing has happened
        // instead of hanging the test.
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
#else
        Q_UNUSED(folder);
#endif
    }
    ~OpenWatch()
    {
#ifdef Q_OS_LINUX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    // False off Linux, where the descriptor keeps its -1, and where inotify could not be started.
    // Callers ask this first, so that the check is skipped there.
    bool watching() const { return m_fd >= 0; }
    bool anyOpened()
    {
#ifdef Q_OS_LINUX
        // Any bytes read mean at least one open or access; which file it was does not matter. With
        // no event waiting the read gives -1. Events read are used up, so a second call tells only
        // of what came after the first.
        char buffer[4096];
        return m_fd >= 0 && ::read(m_fd, buffer, sizeof buffer) > 0;
#else
        return false;
#endif
    }

private:
    // Owned by this object and closed in its destructor; -1 stands for no watch.
    int m_fd = -1;
};

} // namespace

// The service's texts through the real window, made as hostile as a service or a token's issuer
// can make them: on every page they are shown as the characters they are, bounded, never as
// markup, and no picture they name is loaded.
class HostileTextTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestService> service;
    QTemporaryDir sentinelFolder;
    QString sentinel;

    // Skips the network but not the reading of the reply: the body goes through Request::judge()
    // as a service answer, and the window receives the judged result.
    static void feed(MainWindow &window, const QByteArray &body)
    {
        MainWindowTestAccess::handleSnapshotReply(window, Request::judge(Request::ServicePost, body),
                                                  walletAddress);
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the data functions, which build their picture rows from the sentinel's
        // path.
        QVERIFY(sentinelFolder.isValid());
        sentinel = sentinelFolder.filePath(QStringLiteral("picture.png"));
        QFile picture(sentinel);
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // A picture that would be read whole, were anything to read it.
        QImage(4, 4, QImage::Format_RGB32).save(&picture, "PNG");
        // The service is started and its settings are written before the first MainWindow is made.
        service = std::make_unique<TestService>();
        service->writeSettings();
    }

    void cleanup()
    {
        // Runs after each data row, when the window local to the test is already destroyed. The
        // database connection is removed before its file, so that the file is no longer held open
        // when it is deleted, and the next row does not meet this row's wallets.
        service->reset();
        QToolTip::hideText();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(TestEnvironment::instance()->documents() + "/wallets.db");
    }

    void textsStayTextOnEveryPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("heading") << "<h1>FAKE</h1>";
        QTest::newRow("bold") << "<b>bold</b>";
        QTest::newRow("link") << "<a href=\"https://evil.example/\">pay here</a>";
        QTest::newRow("picture of a local file") << "<img src=\"file://" + sentinel + "\">";
        QTest::newRow("picture, lower down") << "x<br><img src=\"file://" + sentinel + "\">";
        QTest::newRow("an entity") << "A &amp; B";
        QTest::newRow("direction override") << "GOLD\u202eDLOG";
        QTest::newRow("zero width") << "GO\u200bLD";
        QTest::newRow("NUL") << QStringLiteral("GO") + QChar(0) + QStringLiteral("LD");
        QTest::newRow("lone surrogate") << QStringLiteral("GO") + QChar(0xd800) + QStringLiteral("LD");
        QTest::newRow("10 MB") << QString(10 * 1024 * 1024, QLatin1Char('W'));
    }

    void textsStayTextOnEveryPage()
    {
        QFETCH(QString, text);
        // The expected strings are made with the limits the application itself uses, so a change
        // of a limit does not break the test. The hash is built from the raw text exactly as
        // account() builds it, and only then cut.
        const QString symbol = oneLineText(text, maxSymbolLength);
        const QString hash = oneLineText(text + QLatin1Char(' ') + QString(60, QLatin1Char('0')), maxIdLength);
        const QString description = plainText(text, maxDescriptionLength);
        // Started before the window exists, so that it covers every page from the first paint on.
        OpenWatch watch(sentinelFolder.path());
        QStringList problems;

        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        feed(window, account(text));
        settleLayout();
        QCoreApplication::processEvents();
        // Grabbing paints the whole window at once. Anything that loads a picture only while
        // painting would do so here, with the watch running.
        window.grab();
        problems << problemsBelow(&window);

        // The history: the cells, the tooltip of a hash cut short, the copy of the id.
        auto *history = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        QCOMPARE(history->model()->rowCount(), 3);
        const QModelIndex hashCell = history->model()->index(0, 1);
        // The model's own data is compared, not the painted text, so the cell must hold the full
        // bounded hash even where the column is too narrow for it.
        QCOMPARE(hashCell.data().toString(), hash);
        QCOMPARE(rendered(cellToolTip(history, hashCell)).text, hash);
        QVERIFY(rendered(QToolTip::text()).text == hash);
        window.grab();
        QToolTip::hideText();
        history->setFocus();
        // A context menu asked for by keyboard concerns the current cell, not a position, so the
        // cell has to be made current first.
        history->setCurrentIndex(hashCell);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), history->mapToGlobal(QPoint()));
        QApplication::sendEvent(history, &menuKey);
        auto *menu = window.findChild<QMenu *>(QStringLiteral("historyMenu"));
        QVERIFY(menu);
        menu->findChild<QAction *>(QStringLiteral("copyTxIdAction"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), hash);
        menu->findChild<QAction *>(QStringLiteral("copyAmountAction"))->trigger();
        // The coin has eight decimals: the value "100" from account() reads as 0.00000100, and
        // incoming amounts carry a plus sign.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("+0.00000100 MVK"));
        menu->close();

        // The details of the transfer.
        UiTest::doubleClickRow(history, 0);
        // A QPointer turns null when the page is deleted. After the close button is pressed, the
        // test waits for that, since the deletion may only happen once events are processed.
        QPointer<Transaction> transfer = UiTest::currentPage<Transaction>(UiTest::mainStack(window));
        QVERIFY(transfer);
        QTRY_VERIFY(transfer->isVisible());
        QCOMPARE(UiTest::find<QTextEdit>(transfer.data(), QStringLiteral("txEdit"))->toPlainText(), hash);
        transfer->grab();
        problems << problemsBelow(transfer);
        UiTest::press(UiTest::find<QPushButton>(transfer.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(transfer.isNull());

        // The token list, and the tooltip of its symbol cell.
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
        QPointer<Tokens> list = UiTest::currentPage<Tokens>(UiTest::mainStack(window));
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        auto *tokenView = UiTest::find<QTableView>(list.data(), QStringLiteral("tokenView"));
        auto *listStack = UiTest::find<QStackedWidget>(list.data(), QStringLiteral("stackedWidget"));
        // Both the token and the collection carry the one symbol, so the two rows must read the
        // same. A tooltip is not demanded, but where one shows it must give the same text.
        for (int row = 0; row < 2; ++row) {
            const QModelIndex cell = tokenView->model()->index(row, 0);
            QCOMPARE(cell.data().toString(), symbol);
            const QString tip = cellToolTip(tokenView, cell);
            if (!tip.isEmpty())
                QCOMPARE(rendered(tip).text, symbol);
        }
        list->grab();
        problems << problemsBelow(list);
        QToolTip::hideText();

        // The token's details.
        // Both rows have the one symbol: the collection's is the one with the icon.
        const int goldRow = tokenView->model()->index(0, 0).data(Qt::DecorationRole).isValid() ? 1 : 0;
        UiTest::doubleClickRow(tokenView, goldRow);
        QPointer<ShowTokenForm> details = UiTest::currentPage<ShowTokenForm>(listStack);
        QVERIFY(details);
        QTRY_VERIFY(details->isVisible());
        auto *shortName = UiTest::find<QLabel>(details.data(), QStringLiteral("shortName"));
        auto *tokenDesk = UiTest::find<QLabel>(details.data(), QStringLiteral("tokenDesk"));
        QCOMPARE(ElidedLabel::text(shortName), symbol);
        QCOMPARE(ElidedLabel::text(tokenDesk), description);
        // Where a label has a tooltip, it must read as the label's whole text once its markup is
        // interpreted.
        for (QLabel *label : {shortName, tokenDesk}) {
            if (!label->toolTip().isEmpty())
                QCOMPARE(rendered(label->toolTip()).text, ElidedLabel::text(label));
        }
        details->grab();
        problems << problemsBelow(details);
        UiTest::press(UiTest::find<QPushButton>(details.data(), QStringLiteral("closeButton")));
        QTRY_VERIFY(details.isNull());

        // The gallery, with the NFT's caption and picture, and the NFT's own view.
        UiTest::doubleClickRow(tokenView, 1 - goldRow);
        QPointer<ShowNftForm> gallery = UiTest::currentPage<ShowNftForm>(listStack);
        QVERIFY(gallery);
        QTRY_VERIFY(gallery->isVisible());
        QExLabel *picture = nullptr;
        // The picture's label is named after its index and may appear only after the gallery is
        // visible, so the search is repeated until it succeeds. The extra parentheses make the
        // assignment part of the condition.
        QTRY_VERIFY((picture = gallery->findChild<QExLabel *>(QStringLiteral("0"))));
        // The ID is the "value" of the yrc721 transfer in account(), where it names the NFT
        // instead of an amount.
        const QString caption = symbol + QStringLiteral(" ID: 7");
        QCOMPARE(picture->accessibleName(), QStringLiteral("Изображение NFT %1").arg(caption));
        QCOMPARE(ElidedLabel::text(UiTest::find<QLabel>(gallery.data(), QStringLiteral("nameLabel"))), symbol);
        gallery->grab();
        problems << problemsBelow(gallery);
        QTest::mouseClick(picture, Qt::LeftButton);
        auto *galleryStack = UiTest::find<QStackedWidget>(gallery.data(), QStringLiteral("stackedWidget"));
        QPointer<NftShowForm> nftView = UiTest::currentPage<NftShowForm>(galleryStack);
        QVERIFY(nftView);
        QTRY_VERIFY(nftView->isVisible());
        QCOMPARE(ElidedLabel::text(UiTest::find<QLabel>(nftView.data(), QStringLiteral("idLabel"))), caption);
        nftView->grab();
        problems << problemsBelow(nftView);
        // The list is closed while the gallery and the NFT's view are still open in the stacks
        // inside it.
        UiTest::press(UiTest::find<QPushButton>(list.data(), QStringLiteral("pushButton")));
        QTRY_VERIFY(list.isNull());

        // A refusal with the text as its reason.
        service->setDefault(coinPath, TestService::Reply::json("{\"status\":\"error\",\"message\":" + jsonString(text) + "}", 400));
        UiTest::press(UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton")));
        QPointer<ShowSend> send = UiTest::currentPage<ShowSend>(UiTest::mainStack(window));
        QVERIFY(send);
        UiTest::find<QLineEdit>(send.data(), QStringLiteral("addressEdit"))->setText(recipient);
        UiTest::find<QLineEdit>(send.data(), QStringLiteral("amountEdit"))->setText(QStringLiteral("0.5"));
        UiTest::press(UiTest::find<QPushButton>(send.data(), QStringLiteral("sendButton")));
        UiTest::confirmSend(send);
        auto *sendStack = UiTest::find<QStackedWidget>(send.data(), QStringLiteral("stackedWidget"));
        Message *refusal = nullptr;
        // Allows fifteen seconds instead of the usual five: the payment goes through the test
        // service, and in the largest row the refusal carries ten megabytes.
        QTRY_VERIFY_WITH_TIMEOUT((refusal = UiTest::currentPage<Message>(sendStack)), 15000);
        const QString reason = oneLineText(text, Payment::maxReasonLength);
        QCOMPARE(UiTest::text(refusal), Payment::refusedText(reason));
        QCOMPARE(UiTest::find<QTextEdit>(refusal, QStringLiteral("messageArea"))->toPlainText(),
                 Payment::refusedText(reason));
        refusal->grab();
        problems << problemsBelow(refusal);
        UiTest::close(refusal);

        // The history as a spreadsheet file: the hash as its cell.
        const QByteArray csv = HistoryExport::csv(MainWindowTestAccess::snapshot(window).txList);
        QVERIFY(csv.size() < 4096);
        // The last two bytes of the one-cell line are dropped, so that the cell can be found
        // inside a longer row.
        QVERIFY(csv.contains(HistoryExport::line({HistoryExport::neutralisedCell(hash)}).chopped(2)));

        // Reported only now, so that one run lists the findings of all pages. The comparisons
        // above stop the test at once.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        if (watch.watching())
            QVERIFY2(!watch.anyOpened(), "the picture a text names was opened");
    }

    // The user's notes may hold whatever was pasted into them; beside the service's hashes in the
    // history's tooltips they are characters too, under a hash cut short as beside a whole one.
    void notesBesideHashesStayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("heading") << "<h1>FAKE</h1>";
        QTest::newRow("link") << "<a href=\"https://evil.example/\">pay here</a>";
        QTest::newRow("picture of a local file") << "<img src=\"file://" + sentinel + "\">";
        QTest::newRow("an entity") << "A &amp; B";
    }

    void notesBesideHashesStayText()
    {
        QFETCH(QString, text);
        // A guard, because a failing QVERIFY or QCOMPARE returns early, and cleanup() does not
        // remove the notes. Being declared before the window, it runs after the window is
        // destroyed.
        const auto forgetNotes = qScopeGuard([] {
            WalletData::reset();
            QFile::remove(WalletData::filePath());
        });
        // The key must be the hash as the window will know it, already cut to one line; a note
        // stored under the raw text might not be found. For the heading row that is 13 characters,
        // a space and 60 zeros, 74 in all before any cut.
        const QString longHash = oneLineText(text + QLatin1Char(' ') + QString(60, QLatin1Char('0')), maxIdLength);
        // Short enough to be shown whole, yet markup itself, so it tests the other form of the
        // tooltip.
        const QString shortHash = QStringLiteral("<b>h2</b>");
        // Normalised here too, so that the comparisons below expect the note in its stored form.
        const QString note = Notes::normalized(QStringLiteral("note ") + text);
        QVERIFY(Notes::write({longHash, QStringLiteral("MVK")}, note));
        QVERIFY(Notes::write({shortHash, QStringLiteral("MVK")}, note));
        OpenWatch watch(sentinelFolder.path());

        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        feed(window, "{\"status\":\"ok\",\"balances\":{\"balance\":1},\"transactions\":{\"txs\":["
                     "{\"timestamp\":2,\"hash\":" + jsonString(longHash) + ",\"value\":\"100\"},"
                     "{\"timestamp\":1,\"hash\":" + jsonString(shortHash) + ",\"value\":\"200\"}]}}");
        settleLayout();
        auto *history = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        QCOMPARE(history->model()->rowCount(), 2);
        const QModelIndex cutShort = history->model()->index(0, 1);
        QCOMPARE(cutShort.data().toString(), longHash);
        // A hash cut short gets a tooltip of the hash, a line break and the note. The break has to
        // survive the rendering, or the two would run together.
        QCOMPARE(rendered(cellToolTip(history, cutShort)).text, longHash + QLatin1Char('\n') + note);
        QVERIFY(!rendered(QToolTip::text()).pictureOrLink);
        window.grab();
        const QModelIndex whole = history->model()->index(1, 1);
        // A hash shown whole is not repeated in its tooltip, which then holds the note alone.
        QCOMPARE(rendered(cellToolTip(history, whole)).text, note);
        QVERIFY(!rendered(QToolTip::text()).pictureOrLink);
        window.grab();
        QToolTip::hideText();
        if (watch.watching())
            QVERIFY2(!watch.anyOpened(), "the picture a note names was opened");
    }

    // A token whose symbol reads as the coin's is shown with its contract everywhere: in the history
    // and what is copied of it, the token list and the token's details, the file. The coin alone is
    // «MVK».
    void aTokenNamedLikeTheCoinIsNeverTheCoin_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("shown");   // the symbol as read
        QTest::newRow("MVK") << "MVK" << "MVK";
        QTest::newRow("mvk") << "mvk" << "mvk";
        // The zero-width character is dropped when the symbol is read, which leaves exactly the
        // coin's name. The full-width letters below are kept as they are and must be told from the
        // coin all the same.
        QTest::newRow("M, zero width, VK") << "M\u200bVK" << "MVK";
        QTest::newRow("full width") << QStringLiteral("ＭＶＫ") << QStringLiteral("ＭＶＫ");
    }

    void aTokenNamedLikeTheCoinIsNeverTheCoin()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, shown);
        // The contract is shortened to its first six characters and an ellipsis. This one string
        // is expected in each place the symbol appears.
        const QString unit = shown + QStringLiteral(" (токен c0ffee…)");
        const QByteArray contract = "c0ffee00000000000000000000000000000";
        const QByteArray t = jsonString(symbol);
        // The token's transfer is the newer one and so row 0, though the coin's comes first in the
        // reply. Its 100000 with two decimals reads as 1000.00; the coin's 100000000 with eight
        // reads as 1.00000000.
        const QByteArray body =
            "{\"status\":\"ok\",\"balances\":{\"balance\":1,\"tokens_yrc20\":[{\"contract\":\"" + contract
            + "\",\"symbol\":" + t + ",\"balance\":1000,\"description\":\"d\"}]},\"transactions\":{\"txs\":["
              "{\"timestamp\":1,\"hash\":\"coin\",\"value\":\"100000000\"}],\"txs_token\":[{\"timestamp\":2,"
              "\"hash\":\"fake\",\"value\":\"100000\",\"symbol\":" + t + ",\"type\":\"yrc20\",\"decimals\":2,"
              "\"contract\":\"" + contract + "\"}]}}";
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        feed(window, body);

        auto *history = UiTest::find<QTableView>(&window, QStringLiteral("txTableView"));
        QCOMPARE(history->model()->index(0, 2).data().toString(), QStringLiteral("+1000.00 ") + unit);
        QCOMPARE(history->model()->index(1, 2).data().toString(), QStringLiteral("+1.00000000 MVK"));
        history->setFocus();
        history->setCurrentIndex(history->model()->index(0, 0));
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), history->mapToGlobal(QPoint()));
        QApplication::sendEvent(history, &menuKey);
        auto *menu = window.findChild<QMenu *>(QStringLiteral("historyMenu"));
        QVERIFY(menu);
        menu->findChild<QAction *>(QStringLiteral("copyAmountAction"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("+1000.00 ") + unit);
        menu->close();

        const QByteArray csv = HistoryExport::csv(MainWindowTestAccess::snapshot(window).txList);
        // In the file the amount has no plus sign and the unit is a column of its own, so the
        // contract must be in that column too.
        QVERIFY2(csv.contains(",1000.00," + unit.toUtf8() + ",yrc20,"), csv.constData());

        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("tokensLablel")), Qt::LeftButton);
        QPointer<Tokens> list = UiTest::currentPage<Tokens>(UiTest::mainStack(window));
        QVERIFY(list);
        auto *tokenView = UiTest::find<QTableView>(list.data(), QStringLiteral("tokenView"));
        QCOMPARE(tokenView->model()->index(0, 0).data().toString(), unit);
        UiTest::doubleClickRow(tokenView, 0);
        QPointer<ShowTokenForm> details =
            UiTest::currentPage<ShowTokenForm>(UiTest::find<QStackedWidget>(list.data(), QStringLiteral("stackedWidget")));
        QVERIFY(details);
        QCOMPARE(ElidedLabel::text(UiTest::find<QLabel>(details.data(), QStringLiteral("shortName"))), unit);
        QCOMPARE(ElidedLabel::text(UiTest::find<QLabel>(details.data(), QStringLiteral("balance"))),
                 QStringLiteral("1000 ") + unit);
    }

    // A refresh with ten megabytes in every text costs the window no more than a refresh of short
    // ones: the texts were cut when the reply was read, away from the window.
    void aHugeTextCostsTheRepaintNothing()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowTestAccess::makeWalletReady(window, walletAddress, QStringLiteral("secret1"));
        // Only the five later grabs are timed. Building the body, reading it and the first layout
        // stay outside the clock, so the figure is the cost of painting alone.
        const auto repaint = [&window](const QByteArray &body) {
            feed(window, body);
            settleLayout();
            window.grab();   // the first paint lays the cells out
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < 5; ++i)
                window.grab();
            return clock.elapsed();
        };
        // The short texts go first and set the measure for the same window on the same machine.
        const qint64 plain = repaint(account(QStringLiteral("GOLD")));
        const qint64 huge = repaint(account(QString(10 * 1024 * 1024, QLatin1Char('W'))));
        // The fixed 80 ms, 16 for each of the five grabs, keep the limit usable when the plain run
        // is too quick to measure. If that run takes 20 ms, the huge one may take 3 * 20 + 80 =
        // 140 ms.
        QVERIFY2(huge <= 3 * plain + 5 * 16, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(huge).arg(plain)));
    }
};

// The include after it is needed because a class with Q_OBJECT is declared in this source file;
// its generated code has to be compiled here, after the class.
MORVEK_TEST_MAIN(HostileTextTest)
#include "tst_hostiletext.moc"
