#include "app/elidedlabel.h"
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/runningwallet.h"
#include "dialogs/showsend.h"
#include "dialogs/showsendtoken.h"
#include "dialogs/walletform.h"
#include "service/request.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <optional>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QString walletKey = QStringLiteral("K1qCUgYmUQ0sgcM7m2R8xF938mGLRU71G8bQxpNBtwMhfG6THmhN");
const QString password = QStringLiteral("Secret1");
const QString recipient = QStringLiteral("Zrecipient1L23456789abcdefghjkmnpq");
const QString dgld = QStringLiteral("ZDgLdContract1111111111111111111111");

QString linkFor(const QString &amount)
{
    return "mvk:" + recipient + "?amount=" + amount;
}

#ifdef Q_OS_UNIX
int modeOf(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// What a wallet that crashed leaves: the socket's file, and nobody listening on it.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof(address.sun_path)) {
        ::close(fd);
        return false;
    }
    memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}
#endif

// The main window as main() makes it: the running wallet's socket handing it what later starts
// bring.
struct RunningWindow
{
    explicit RunningWindow(bool ready = true)
    {
        window.show();
        if (ready)
            makeReady();
        listening = running.listen(UiTest::walletFile());
        running.setReceiver([this](const QString &link) { window.activateFromOutside(link); });
    }

    // The wallet open, and its first account shown.
    void makeReady()
    {
        MainWindowTestAccess::makeWalletReady(window, walletAddress, password);
        showAccount();
    }

    void showAccount()
    {
        MainWindowTestAccess::handleSnapshotReply(
            window, Request::judge(Request::ServicePost, R"({"status":"ok","balances":{"balance":10}})"),
            walletAddress);
    }

    QStackedWidget *stack() { return UiTest::mainStack(window); }
    template <typename Page>
    Page *current() { return UiTest::currentPage<Page>(stack()); }

    // Once every page and the queued look at the main page are through.
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    MainWindow window;
    RunningWallet running;
    bool listening = false;
};

QLineEdit *field(QWidget *page, const char *name)
{
    return UiTest::find<QLineEdit>(page, QLatin1String(name));
}

} // namespace

// One running wallet per wallet file: a later start hands its link over and ends, the socket is the
// user's alone and survives a crash, what is not a link is dropped, and a link waits for the main
// page.
class RunningWalletTest : public QObject
{
    Q_OBJECT

private:
    std::optional<TestService> service;

private slots:
    void init()
    {
        service.emplace();
        service->writeSettings();
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, password),
                            MainWindow::passwordDigest(password));
    }

    void cleanup()
    {
        service.reset();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
    }

    // The program itself as the later start: it hands over and ends with 0, and this wallet shows
    // the send page filled, or only comes to the front.
    void secondStartHandsItsLinkOverAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("amount");   // in the send page it opens; empty for none
        QTest::newRow("a link") << QStringList{linkFor("1.25")} << "1.25";
        QTest::newRow("nothing") << QStringList() << "";
    }

    void secondStartHandsItsLinkOverAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, amount);
        RunningWindow first;
        QVERIFY(first.listening);

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        QSignalSpy finished(&second, &QProcess::finished);
        second.start(QStringLiteral(MORVEK_LIGHT_BINARY), arguments);
        // Waits by running this process's event loop, which serves the socket meanwhile.
        QVERIFY(finished.wait(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        if (amount.isEmpty()) {
            first.settle();
            QCOMPARE(first.stack()->count(), 1);
            return;
        }
        QTRY_VERIFY(first.current<ShowSend>());
        ShowSend *page = first.current<ShowSend>();
        QCOMPARE(field(page, "addressEdit")->text(), recipient);
        QCOMPARE(field(page, "amountEdit")->text(), amount);
    }

    void staleSocketIsTakenOver()
    {
#ifdef Q_OS_UNIX
        const QString path = RunningWallet::socketPath(UiTest::walletFile());
        QVERIFY(!path.isEmpty());
        QVERIFY(leaveStaleSocket(path));
        // Nobody answers there: a start hands nothing over and runs itself.
        QVERIFY(!RunningWallet::handOver(UiTest::walletFile(), linkFor("1")));

        RunningWallet running;
        QStringList received;
        running.setReceiver([&](const QString &link) { received << link; });
        QVERIFY(running.listen(UiTest::walletFile()));
        QCOMPARE(running.serverPath(), path);
        QVERIFY(RunningWallet::handOver(UiTest::walletFile(), linkFor("2")));
        QTRY_COMPARE(received, QStringList{linkFor("2")});
#else
        QSKIP("a stale socket file is a Unix thing");
#endif
    }

    // A wallet that runs keeps its socket: a second one on the same file does not take it.
    void runningWalletIsNotTakenOver()
    {
        RunningWallet first;
        QStringList received;
        first.setReceiver([&](const QString &link) { received << link; });
        QVERIFY(first.listen(UiTest::walletFile()));
        RunningWallet second;
        QVERIFY(!second.listen(UiTest::walletFile()));
        // Asking whether a wallet answers is a start without a link: the running one comes forward.
        QTRY_COMPARE(received, QStringList{QString()});
        QVERIFY(RunningWallet::handOver(UiTest::walletFile(), linkFor("3")));
        QTRY_COMPARE(received, (QStringList{QString(), linkFor("3")}));
    }

    void walletsOfTwoFilesHaveTwoSockets()
    {
        QTemporaryDir other;
        QVERIFY(RunningWallet::socketPath(UiTest::walletFile()) != RunningWallet::socketPath(other.filePath("wallets.db")));
        RunningWallet first;
        QVERIFY(first.listen(UiTest::walletFile()));
        RunningWallet second;
        QVERIFY(second.listen(other.filePath("wallets.db")));
    }

    void socketIsPrivateToItsUser_data()
    {
        QTest::addColumn<int>("runtimeMode");   // of XDG_RUNTIME_DIR; -1 for none set
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("the session's runtime folder") << 0700 << true;
        QTest::newRow("no runtime folder") << -1 << false;
        // A runtime folder others may enter is no private place: the temporary folder's own is.
        QTest::newRow("a runtime folder others can list") << 0755 << false;
    }

    void socketIsPrivateToItsUser()
    {
#ifdef Q_OS_UNIX
        QFETCH(int, runtimeMode);
        QFETCH(bool, inRuntime);
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        if (runtimeMode < 0)
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        if (runtimeMode >= 0)
            QCOMPARE(::chmod(QFile::encodeName(runtime.path()).constData(), mode_t(runtimeMode)), 0);

        RunningWallet running;
        const bool listening = running.listen(UiTest::walletFile());
        const QString path = running.serverPath();
        qputenv("XDG_RUNTIME_DIR", saved);
        QVERIFY(listening);
        const QString folder = QFileInfo(path).path();
        QCOMPARE(folder, inRuntime ? runtime.path() : QDir::tempPath() + QStringLiteral("/morvek-light-%1").arg(::getuid()));
        QCOMPARE(modeOf(path) & 0777, 0600);
        QCOMPARE(modeOf(folder) & 077, 0);
#else
        QSKIP("file modes are a Unix thing");
#endif
    }

    // A start sends one line: a link, or nothing. Anything else is dropped unread, and the socket
    // serves the next start as before.
    void bytesThatAreNoLinkAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("delivered");
        QTest::newRow("a link") << (linkFor("1") + "\n").toUtf8() << QStringList{linkFor("1")};
        QTest::newRow("a link in capitals, blanks around")
            << (" MVK:" + recipient + "\r\n").toUtf8() << QStringList{"MVK:" + recipient};
        QTest::newRow("nothing: come to the front") << QByteArray("\n") << QStringList{QString()};
        QTest::newRow("plain text") << QByteArray("hello\n") << QStringList();
        QTest::newRow("another scheme") << QByteArray("https://example.com\n") << QStringList();
        QTest::newRow("bytes that are no UTF-8") << QByteArray("mvk:\xff\xfe\n") << QStringList();
        QTest::newRow("a control character") << QByteArray("mvk:Z\x01x\n") << QStringList();
        QTest::newRow("a zero byte") << QByteArray("mvk:Z\0x\n", 8) << QStringList();
        QTest::newRow("a line longer than any link")
            << QByteArray("mvk:") + QByteArray(RunningWallet::maxMessageBytes, 'a') + "\n" << QStringList();
        QTest::newRow("no line end, ever more bytes")
            << QByteArray(RunningWallet::maxMessageBytes * 2, 'a') << QStringList();
        QTest::newRow("only the first line is read")
            << (linkFor("1") + "\n" + linkFor("2") + "\n").toUtf8() << QStringList{linkFor("1")};
    }

    void bytesThatAreNoLinkAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, delivered);
        RunningWallet running;
        QStringList received;
        running.setReceiver([&](const QString &link) { received << link; });
        QVERIFY(running.listen(UiTest::walletFile()));

        QLocalSocket socket;
        socket.connectToServer(running.serverPath());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(bytes);
        // The wallet ends every connection once it has read, or refused, what it was sent.
        QSignalSpy gone(&socket, &QLocalSocket::disconnected);
        QVERIFY(gone.wait(RunningWallet::connectionTimeoutMs * 2));
        QCOMPARE(received, delivered);

        QVERIFY(RunningWallet::handOver(UiTest::walletFile(), linkFor("9")));
        QTRY_COMPARE(received, delivered + QStringList{linkFor("9")});
    }

    // What comes before the window exists waits for it: the last link, once.
    void handedOverBeforeTheReceiverWaitsForIt()
    {
        RunningWallet running;
        QVERIFY(running.listen(UiTest::walletFile()));
        QVERIFY(RunningWallet::handOver(UiTest::walletFile(), linkFor("1")));
        QVERIFY(RunningWallet::handOver(UiTest::walletFile(), linkFor("2")));
        QVERIFY(RunningWallet::handOver(UiTest::walletFile(), QString()));
        QStringList received;
        running.setReceiver([&](const QString &link) { received << link; });
        QCOMPARE(received, QStringList{linkFor("2")});
    }

    // A thousand links at once: one send page, with the first; one link waits, the last; the
    // window answers all along.
    void burstOfLinksOpensOneSendPage()
    {
        RunningWindow first;
        QVERIFY(first.listening);
        // Each hand-over runs this window's event loop until its link is handed, and gives up after
        // its three seconds: a window that stopped answering would fail it.
        for (int i = 1; i <= 1000; ++i)
            QVERIFY(RunningWallet::handOver(UiTest::walletFile(), linkFor(QString::number(i))));
        QTRY_VERIFY(first.current<ShowSend>());
        first.settle();
        QCOMPARE(first.window.findChildren<ShowSend *>().size(), 1);
        QPointer<ShowSend> page = first.current<ShowSend>();
        QVERIFY(page);
        QCOMPARE(field(page, "amountEdit")->text(), QStringLiteral("1"));

        UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("cancelButton")));
        QTRY_VERIFY(page.isNull());
        QTRY_VERIFY(first.current<ShowSend>());
        page = first.current<ShowSend>();
        QCOMPARE(field(page, "amountEdit")->text(), QStringLiteral("1000"));
        QCOMPARE(first.window.findChildren<ShowSend *>().size(), 1);

        UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("cancelButton")));
        QTRY_VERIFY(page.isNull());
        first.settle();
        QCOMPARE(first.stack()->count(), 1);
    }

    void linkOpensAtOnceOnTheMainPage()
    {
        RunningWindow first;
        first.window.openPaymentLink(linkFor("4") + "&label=Anna");
        ShowSend *page = first.current<ShowSend>();
        QVERIFY(page);
        QCOMPARE(field(page, "addressEdit")->text(), recipient);
        QCOMPARE(field(page, "amountEdit")->text(), QStringLiteral("4"));
        QCOMPARE(ElidedLabel::text(UiTest::find<QLabel>(page, QStringLiteral("requestInfoLabel"))), QStringLiteral("Запрос: Anna"));
        QVERIFY(!UiTest::find<QPushButton>(&first.window, QStringLiteral("showSendButton"))->isEnabled());
    }

    // A link from outside that the wallet refuses says why, on the send page it was to fill.
    void refusedLinkFromOutsideSaysWhyOnTheSendPage()
    {
        RunningWindow first;
        first.window.openPaymentLink("mvk:" + recipient + "?amount=1e3");
        ShowSend *page = first.current<ShowSend>();
        QVERIFY(page);
        auto *own = UiTest::find<QStackedWidget>(page, QStringLiteral("stackedWidget"));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(own)),
                 QStringLiteral("Ссылка на оплату не распознана: сумма указана не верно"));
        QCOMPARE(field(page, "addressEdit")->text(), QString());
    }

    void tokenLinkFromOutsideOpensThatTokensPage()
    {
        RunningWindow first;
        TokenRecord token;
        token.contract = dgld;
        token.symbol = QStringLiteral("DGLD");
        token.balance = 5;
        token.type = QStringLiteral("yrc20");
        MainWindowTestAccess::snapshot(first.window).tokenList = {token};
        first.window.openPaymentLink("mvk:" + recipient + "?token=" + dgld + "&amount=0.25");
        QTRY_VERIFY(first.current<ShowSendToken>());
        first.settle();
        QCOMPARE(first.stack()->count(), 2);
        ShowSendToken *page = first.current<ShowSendToken>();
        QCOMPARE(field(page, "addressEdit")->text(), recipient);
        QCOMPARE(field(page, "amountEdit")->text(), QStringLiteral("0.25"));
    }

    // Locked, or under a page, a link waits for the main page; a newer one takes its place.
    void linkWaitsForTheMainPage_data()
    {
        QTest::addColumn<QString>("cover");
        QTest::newRow("locked") << "locked";
        QTest::newRow("locked again, the account known") << "relocked";
        QTest::newRow("first run") << "first run";
        QTest::newRow("the receive page") << "receive";
        QTest::newRow("a send page") << "send";
        QTest::newRow("the dialog saving the history") << "save";
    }

    void linkWaitsForTheMainPage()
    {
        QFETCH(QString, cover);
        if (cover == QLatin1String("first run"))
            QFile::remove(UiTest::walletFile());
        RunningWindow first(cover != QLatin1String("locked") && cover != QLatin1String("first run"));
        QPointer<QWidget> covering;
        if (cover == QLatin1String("receive")) {
            UiTest::press(UiTest::find<QPushButton>(&first.window, QStringLiteral("showWalletButton")));
            covering = first.current<WalletForm>();
        } else if (cover == QLatin1String("send")) {
            UiTest::press(UiTest::find<QPushButton>(&first.window, QStringLiteral("showSendButton")));
            covering = first.current<ShowSend>();
        } else if (cover == QLatin1String("save")) {
            QTest::keyClick(UiTest::find<QWidget>(&first.window, QStringLiteral("mainPage")), Qt::Key_S,
                            Qt::ControlModifier);
            covering = first.window.findChild<QFileDialog *>(QStringLiteral("saveHistoryDialog"));
            QVERIFY(covering);
            QTRY_VERIFY(QApplication::activeModalWidget());
        } else if (cover == QLatin1String("relocked")) {
            MainWindowTestAccess::lockWallet(first.window);
        }

        first.window.openPaymentLink(linkFor("1"));
        first.window.openPaymentLink(linkFor("2"));
        first.settle();
        QCOMPARE(first.window.findChildren<ShowSend *>().size(), covering && cover == QLatin1String("send") ? 1 : 0);

        if (cover == QLatin1String("locked")) {
            UiTest::type(UiTest::find<QLineEdit>(&first.window, QStringLiteral("unlockEdit")), password);
            UiTest::press(UiTest::find<QPushButton>(&first.window, QStringLiteral("unlockButton")));
            // Unlocked, the main page shows; the link waits on for the account it is to be paid from.
            first.settle();
            QCOMPARE(first.stack()->count(), 1);
            first.showAccount();
        } else if (cover == QLatin1String("relocked")) {
            // The account is there from before the lock: the link opens as the main page shows.
            UiTest::type(UiTest::find<QLineEdit>(&first.window, QStringLiteral("unlockEdit")), password);
            UiTest::press(UiTest::find<QPushButton>(&first.window, QStringLiteral("unlockButton")));
        } else if (cover == QLatin1String("first run")) {
            // The wallet made and stored, as the first run ends.
            first.makeReady();
        } else {
            QVERIFY(covering);
            QMetaObject::invokeMethod(covering, "close");
            QTRY_VERIFY(covering.isNull());
        }
        QTRY_VERIFY(first.current<ShowSend>());
        ShowSend *page = first.current<ShowSend>();
        QCOMPARE(field(page, "addressEdit")->text(), recipient);
        QCOMPARE(field(page, "amountEdit")->text(), QStringLiteral("2"));
        first.settle();
        QCOMPARE(first.window.findChildren<ShowSend *>().size(), 1);
    }
};

MORVEK_TEST_MAIN(RunningWalletTest)
#include "tst_runningwallet.moc"
