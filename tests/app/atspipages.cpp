// Not a test by itself: shows one page of the wallet in a window of its own, as its opener shows it,
// for tst_atspi.py to read through the real accessibility bus and to drive with the real keyboard.
//   atspipages PAGE     prints "ready" once the page is up and its pictures are in place, and
//                       "closed" when the page goes, then ends with status 0
// tst_atspi.py knows the secrets it hands the pages, and looks for them in every node.
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/pagestack.h"
#include "app/qexlabel.h"
#include "dialogs/changepassword.h"
#include "dialogs/firstrun.h"
#include "dialogs/nftshowform.h"
#include "dialogs/preferences.h"
#include "dialogs/settings.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/shownftform.h"
#include "dialogs/showtokenform.h"
#include "dialogs/tokens.h"
#include "dialogs/unlockwallet.h"
#include "dialogs/walletform.h"
#include "service/request.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

using Fixtures::walletAddress;
using Fixtures::walletKey;
const QString walletPhrase = QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse "
                                            "access accident account accuse achieve acid acoustic acquire across "
                                            "act action actor actress actual");
using Fixtures::password;
// The contract of the PIX token and of both NFTs, and the one the gallery is opened for; these
// have to agree for the gallery to match its records.
const QString collection = QStringLiteral("ZcollectionPixels00000000000000000");
// Stands both in the uri of the NFT records and in the path the test service answers, so that a
// page asking for the picture gets the bytes of png.
const QString pictureId = QStringLiteral("QmYwAPJzv5CZsnA625s3Xf2nemtYgPpHdWEz79ojWnPbdG");

void say(const char *line)
{
    // Standard output into a pipe is buffered in blocks, so without the flush a reader would wait
    // for a line that stays in this process while the page is open.
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Encodes a picture of one colour in memory, through a buffer that writes into the returned array,
// so that no image file is needed beside the program.
QByteArray png()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The holdings the pages share: a fungible token, a collection token and two NFTs of that
// collection. Pages take the token at the front of the list as the gold one, so the order of the
// list matters.
struct Fixture
{
    QList<TokenRecord> tokens;
    QList<NftRecord> nfts;

    Fixture()
    {
        TokenRecord gold;
        gold.contract = QStringLiteral("Zc0ntractDGLDxxxxxxxxxxxxxxxxxxxxx");
        gold.symbol = QStringLiteral("DGLD");
        gold.balance = 12.5;
        gold.type = QStringLiteral("yrc20");
        gold.ownerAddress = walletAddress;
        gold.description = QStringLiteral("Devnet gold");
        // Starts as a copy of gold, so whatever is not set again below, such as the owner and the
        // description, is the same for both tokens.
        TokenRecord pixels = gold;
        pixels.contract = collection;
        pixels.symbol = QStringLiteral("PIX");
        pixels.balance = 1;
        pixels.type = QStringLiteral("yrc721");
        tokens = {gold, pixels};

        NftRecord held;
        held.symbol = QStringLiteral("PIX");
        held.contract = collection;
        held.tokenId = QStringLiteral("17");
        // The text is in single quotes, which strict JSON does not allow; a reader of it has to
        // cope with that form.
        held.uri = QStringLiteral("{'name': 'x', 'ipfs_url': '%1'}").arg(pictureId);
        held.name = QStringLiteral("Pixels");
        held.timestamp = 100;
        // Differs from the first only in token id and timestamp. The uri is shared, so one
        // prepared reply of the service serves both pictures.
        NftRecord second = held;
        second.tokenId = QStringLiteral("18");
        second.timestamp = 101;
        nfts = {held, second};
    }
};

// A page pushed on a stack in a window, as the wallet shows its pages.
struct Host : QObject
{
    // Declared before the stack, whose initialiser takes its address. As the parent, the window
    // also deletes the stack and the widgets placed on it.
    QWidget window;
    QStackedWidget *stack = new QStackedWidget(&window);
    QPointer<QWidget> page;
    PageStack pages;

    explicit Host(QWidget *made)
        : page(made)
    {
        window.setWindowTitle(QStringLiteral("Кошелёк Morvek Light"));
        window.resize(597, 594);
        (new QVBoxLayout(&window))->addWidget(stack);
        // An empty page goes in first, so that the shown page is not the only one on the stack, as
        // it would not be in the wallet.
        stack->addWidget(new QWidget);
        pages.setStack(stack);
        pages.push(made, this, &Host::closed);
        window.show();
        // No window manager gives a window the keyboard on a bare X server.
        window.activateWindow();
    }

    void closed()
    {
        say("closed");
        // The exit waits for the next turn of the event loop, so the code that reported the
        // closing can finish first. It also takes effect only with the loop running, since exit
        // called before exec would do nothing.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }
};

} // namespace

// Picks one page by name, builds it with the data it needs, then polls until it is ready and runs
// the event loop until the page closes. Each branch fills either host or mainWindow, and replaces
// ready only where the page has to wait for pictures.
int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QApplication application(argc, argv);
    // Only the first argument is read, so a name of two words such as "send token" must be passed
    // as one. Without an argument the name is empty, matches no page and ends with status 2.
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    TestService service;
    service.writeSettings();
    // Prepared before a page exists, so the reply is in place whenever the page asks for the
    // picture.
    service.setDefault(QStringLiteral("/ipfs/") + pictureId, TestService::Reply::data(png(), "image/png"));
    Fixture fixture;

    std::unique_ptr<Host> host;
    std::unique_ptr<MainWindow> mainWindow;
    // When the page is up as a user first sees it.
    std::function<bool()> ready = [] { return true; };

    if (which == QLatin1String("first run")) {
        host = std::make_unique<Host>(new FirstRun);
    } else if (which == QLatin1String("unlock")) {
        host = std::make_unique<Host>(new UnlockWallet);
    } else if (which == QLatin1String("message")) {
        host = std::make_unique<Host>(new Message(QStringLiteral("Не введен пароль, минимально 6 символов!")));
    } else if (which == QLatin1String("send")) {
        auto *page = new ShowSend;
        page->setAvailableBalance(10);
        page->setFromAddress(walletAddress);
        page->setPrivateKey(walletKey);
        host = std::make_unique<Host>(page);
    } else if (which == QLatin1String("send token")) {
        auto *page = new ShowSendToken(nullptr, false);
        page->setAvailableBalance(10);
        page->setFromAddress(walletAddress);
        page->setPrivateKey(walletKey);
        page->setContract(fixture.tokens.first().contract);
        host = std::make_unique<Host>(page);
    } else if (which == QLatin1String("receive")) {
        auto *page = new WalletForm;
        page->setAddress(walletAddress);
        host = std::make_unique<Host>(page);
    } else if (which == QLatin1String("settings")) {
        auto *page = new Settings;
        page->setPrivateKeySource([] { return walletKey; });
        host = std::make_unique<Host>(page);
    } else if (which == QLatin1String("change password")) {
        host = std::make_unique<Host>(new ChangePassword);
    } else if (which == QLatin1String("preferences")) {
        host = std::make_unique<Host>(new Preferences);
    } else if (which == QLatin1String("token list")) {
        auto *page = new Tokens(nullptr, UiTest::heldAccount(fixture.tokens, fixture.nfts));
        page->setPrivateKeySource([] { return walletKey; });
        host = std::make_unique<Host>(page);
    } else if (which == QLatin1String("token details")) {
        auto *page = new ShowTokenForm;
        const TokenRecord &gold = fixture.tokens.first();
        page->setBalance(gold.balance);
        page->setDescription(gold.description);
        page->setSymbol(gold.symbol);
        page->setContract(gold.contract);
        page->setPrivateKeySource([] { return walletKey; });
        page->setOwnerAddress(walletAddress);
        page->showDetails();
        host = std::make_unique<Host>(page);
    } else if (which == QLatin1String("gallery")) {
        auto *page = new ShowNftForm(nullptr, UiTest::heldAccount({}, fixture.nfts), collection, walletAddress);
        page->setPrivateKeySource([] { return walletKey; });
        host = std::make_unique<Host>(page);
        // Two label names are awaited, as the fixture holds two NFTs; a change in their number
        // calls for a look here. The guarded pointer turns null if the page is deleted while the
        // poll still runs, and the answer is then false.
        ready = [page = QPointer<ShowNftForm>(page)] {
            return page && page->findChild<QExLabel *>(QStringLiteral("0")) && page->findChild<QExLabel *>(QStringLiteral("1"));
        };
    } else if (which == QLatin1String("NFT view")) {
        auto *page = new NftShowForm;
        page->setNftList(fixture.nfts);
        // Index 0 is the record with token id 17; the list is given before the index and both
        // before loadNft.
        page->setNftIndex(0);
        page->setPrivateKeySource([] { return walletKey; });
        page->setOwnerAddress(walletAddress);
        page->loadNft();
        host = std::make_unique<Host>(page);
        ready = [page = QPointer<NftShowForm>(page)] {
            // Finding the label is not enough: it can be there before its picture, so the pixmap
            // must hold something too.
            auto *picture = page ? page->findChild<QLabel *>(QStringLiteral("labelNft")) : nullptr;
            return picture && !picture->pixmap().isNull();
        };
    } else if (which == QLatin1String("main")) {
        // Stored before the main window is constructed. Key and digest are made from the same
        // password, the pairing that opening a wallet relies on.
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, password),
                            MainWindow::passwordDigest(password));
        mainWindow = std::make_unique<MainWindow>();
        MainWindowTestAccess::makeWalletReady(*mainWindow, walletAddress, password);
        mainWindow->show();
        mainWindow->activateWindow();
        // The reply is handed to the window directly instead of being fetched, so the balance and
        // the single transfer are known in advance.
        MainWindowTestAccess::handleSnapshotReply(
            *mainWindow,
            Request::judge(Request::ServicePost,
                           R"({"status":"ok","balances":{"balance":1},"transactions":{"txs":[)"
                           R"({"timestamp":1678014429,"hash":"a1b2c3","value":"150000000"}],"txs_token":[]}})"),
            walletAddress);
    } else {
        // Goes to standard error, which leaves standard output to the lines of say, and returns
        // before the event loop starts.
        std::fprintf(stderr, "no page named '%s'\n", qPrintable(which));
        return 2;
    }

    // Checked on every turn of the event loop's timer, never by blocking it.
    QTimer poll;
    // The references stay valid because both objects outlive exec. Stopping the timer makes
    // "ready" appear once; a page that never gets ready prints nothing and keeps being polled.
    QObject::connect(&poll, &QTimer::timeout, &application, [&poll, &ready] {
        if (!ready())
            return;
        poll.stop();
        say("ready");
    });
    poll.start(50);
    const int status = application.exec();
    // Widgets must be destroyed while the application object still exists; the service is alive
    // here too. The one that was not filled is null, and resetting it does nothing.
    host.reset();
    mainWindow.reset();
    return status;
}
