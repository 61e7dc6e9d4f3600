/*
 * Builds the real main window over wallet and settings files prepared on disk and checks which
 * page it opens with: first run, unlock or a message. The page is already chosen when the
 * constructor returns, so each test lays out its files first and constructs the window after. The
 * functions ending in _data supply rows to the test of the same name, and the static helpers build
 * the expected message texts and the damaged file contents. The database, the settings file and
 * Qt's default SQL connection are shared by all tests, so cleanup() removes them after each row.
 */
#include "app/mainwindow.h"
#include "app/message.h"
#include "dialogs/firstrun.h"
#include "dialogs/unlockwallet.h"
#include "service/servicesettings.h"
#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QtMath>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// The main window's form and its first-start decision.
class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    // The window creates its database at this path when there is none, so whatever a test puts
    // here before construction decides the first page.
    QString databaseFile() const { return TestEnvironment::instance()->documents() + "/wallets.db"; }

    // Only the address matters to the tests here. The other two values are plain words, so a test
    // that needs a ready wallet goes through MainWindowTestAccess::makeWalletReady() instead of
    // the unlock page.
    void storeWallet(const QString &address)
    {
        UiTest::storeWallet(address, QStringLiteral("sealed"), QStringLiteral("digest"));
    }

    static QString settingsFile() { return TestEnvironment::instance()->configHome() + "/morvek-light/settings.ini"; }

    static QByteArray contents(const QString &path)
    {
        // A file that cannot be opened gives a null array, which compares equal to the empty array
        // of an empty file. Existence therefore has to be checked on its own where it matters.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // QVERIFY and QCOMPARE return without a value from the function they stand in, which is why
    // this helper has to be void.
    static void writeFile(const QString &path, const QByteArray &data)
    {
        // The settings folder may not exist yet, as one test removes it whole, and opening a file
        // for writing does not create its folder.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(data), data.size());
    }

    // A stand-in for the window's own refusal messages: the one users read, word for word.
    static QString missingText(const QString &words, const QString &setting)
    {
        // The words stand inside the sentence, so callers pass them in lower case. The
        // three-argument arg() fills all the places in one pass, so a percent sign in the path is
        // not taken for another place.
        return QStringLiteral("Не задан %1 (%2). Укажите его в параметрах программы или в файле настроек: %3.")
            .arg(words, setting, settingsFile());
    }
    static QString notHttpsText(const QString &words, const QString &setting)
    {
        // Here the words open the sentence, so callers pass the capitalised form.
        return QStringLiteral("%1 (%2) должен начинаться с https:// (http:// допускается только для этого "
                              "компьютера). Исправьте его в параметрах программы или в файле настроек: %3.")
            .arg(words, setting, settingsFile());
    }

    // The bytes of a sound wallet file with its row.
    static QByteArray storedWallet()
    {
        // A separate file keeps this helper away from the window's own database path, which the
        // tests expect to find untouched.
        const QString scratch = TestEnvironment::instance()->home() + QStringLiteral("/scratch.db");
        UiTest::storeWallet(QStringLiteral("Zstored"), QStringLiteral("sealed"), QStringLiteral("digest"), scratch);
        const QByteArray data = contents(scratch);
        QFile::remove(scratch);
        return data;
    }

    // A wallet file whose row 1 lies on a page that no longer holds a table: the header and the
    // list of tables read, the wallet's table does not.
    static QByteArray walletWithItsTableDamaged()
    {
        QByteArray data = storedWallet();
        constexpr int pageSize = 4096;   // SQLite's default; WALLETS is the first table, on page 2
        // Page 2 covers bytes 4096 to 8191, hence the need for 8192 bytes. As many bytes go in as
        // come out, so the file keeps the length its header records, and 0xA5 is not a page type
        // SQLite knows.
        if (data.size() >= 2 * pageSize)
            data.replace(pageSize, pageSize, QByteArray(pageSize, char(0xA5)));
        return data;
    }

    // A start-up message at the window's own size: the text area holds the whole text, nothing to
    // scroll, and the window has not grown for it.
    static void verifyShownWhole(MainWindow &window, Message *message)
    {
        // Taken before waiting for the window to be exposed, so that growth during the first
        // layout shows up in the last comparison. The caller must have called show(), or the wait
        // fails.
        const QSize size = window.size();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *area = UiTest::find<QTextEdit>(message, QStringLiteral("messageArea"));
        // The text is laid out again as the window settles, so the scroll range is polled. A
        // maximum of 0 means there is nothing to scroll to.
        QTRY_COMPARE(area->verticalScrollBar()->maximum(), 0);
        // The document height is fractional: a text 120.4 high needs 121 pixels, so the height is
        // rounded up.
        QVERIFY(area->viewport()->height() >= qCeil(area->document()->size().height()));
        QVERIFY(area->isVisible());
        QCOMPARE(window.size(), size);
    }

private slots:
    void cleanup()
    {
        // The connection goes before its file, and the test's window is already destroyed by then.
        // QFile::remove() does not remove a directory, so a test that puts one at the database
        // path has to delete it itself.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(databaseFile());
        QFile::remove(settingsFile());
    }

    void formHasItsNamesAndTexts_data()
    {
        // The names are looked up letter for letter, so their spelling must match the form
        // exactly, odd or not.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Nothing is known of the account before its first snapshot, which is not a balance of 0.
        QTest::newRow("balance") << "balanceLabel" << "—";
        QTest::newRow("dollars") << "dollarsLable" << "—";
        QTest::newRow("tokens") << "tokensLablel" << "—";
        // This label shows a movie instead of text, so its text stays empty.
        QTest::newRow("loading") << "loadingLabel" << "";
        QTest::newRow("receive") << "showWalletButton" << "Получить";
        QTest::newRow("send") << "showSendButton" << "Отправить";
    }

    void formHasItsNamesAndTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        MainWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Кошелёк Morvek Light"));
        QCOMPARE(window.size(), QSize(645, 747));
        // Looked up as a plain QWidget because the rows name both labels and buttons. The cast
        // below picks the matching text(), so each row has to name one of these two types.
        QWidget *widget = window.findChild<QWidget *>(name);
        QVERIFY(widget);
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->text(), text);
        else
            QCOMPARE(qobject_cast<QPushButton *>(widget)->text(), text);
    }

    void mainPageIsSetUpForTheLoadingState()
    {
        MainWindow window;
        auto *loading = UiTest::find<QLabel>(&window, QStringLiteral("loadingLabel"));
        // Must hold before the lines below dereference the movie.
        QVERIFY(loading->movie());
        QCOMPARE(loading->movie()->state(), QMovie::Running);
        QCOMPARE(loading->movie()->scaledSize(), QSize(80, 80));
        QCOMPARE(loading->movie()->cacheMode(), QMovie::CacheAll);
        QVERIFY(!UiTest::find<QLabel>(&window, QStringLiteral("settingLabel"))->pixmap().isNull());
        // The stack's first page is the main page, covered at start by another one. The window is
        // not shown in this test, so isVisible() would be false for any page, whereas isHidden()
        // tells that this one was put away.
        QVERIFY(UiTest::mainStack(window)->widget(0)->isHidden());
        for (const char *button : {"showSendButton", "showWalletButton"})
            QVERIFY(UiTest::isPrimary(UiTest::find<QPushButton>(&window, QLatin1String(button))));
    }

    void withoutAWalletTheFirstRunPageComesFirst()
    {
        // Guards the precondition: a database left by an earlier test would lead to another page.
        QVERIFY(!QFile::exists(databaseFile()));
        TestService service;
        // Without a usable wallet service address the window would open with a message instead of
        // the first-run page.
        service.writeSettings();
        MainWindow window;
        // The constructor has created the database, yet the address below is still empty: a file
        // without a wallet row counts as no wallet.
        QVERIFY(QFile::exists(databaseFile()));
        QVERIFY(UiTest::currentPage<FirstRun>(UiTest::mainStack(window)));
        QCOMPARE(MainWindowTestAccess::walletAddress(window), QString());
    }

    void withAStoredWalletTheUnlockPageComesFirst()
    {
        storeWallet(QStringLiteral("Zstored"));
        // With no settings at all: unlocking needs no service, and nothing is asked before it.
        MainWindow window;
        QVERIFY(UiTest::currentPage<UnlockWallet>(UiTest::mainStack(window)));
        QCOMPARE(MainWindowTestAccess::walletAddress(window), QStringLiteral("Zstored"));
        QVERIFY(!window.findChild<Message *>());
    }

    void withoutAUsableWalletServiceTheFirstStartSaysWhatToWriteWhere_data()
    {
        QTest::addColumn<QByteArray>("settings");   // null: no settings file, nor its folder
        QTest::addColumn<QString>("text");
        // The same words in two forms: lower case for the middle of a sentence in missingText(), a
        // capital for the start of one in notHttpsText().
        const QString wallet = QStringLiteral("адрес сервиса кошелька");
        const QString walletCapital = QStringLiteral("Адрес сервиса кошелька");
        const QString key = QStringLiteral("walletApiBaseUrl");
        QTest::newRow("no settings file") << QByteArray() << missingText(wallet, key);
        // An empty value and an absent key must lead to the same text, so this row and the next
        // expect one message.
        QTest::newRow("walletApiBaseUrl empty") << QByteArray("walletApiBaseUrl=\nratesUrl=https://rates.example.com\n")
                                                << missingText(wallet, key);
        QTest::newRow("walletApiBaseUrl absent") << QByteArray("ratesUrl=https://rates.example.com\n")
                                                 << missingText(wallet, key);
        QTest::newRow("http to a remote host") << QByteArray("walletApiBaseUrl=http://wallet.example.com\n")
                                               << notHttpsText(walletCapital, key);
        QTest::newRow("no scheme") << QByteArray("walletApiBaseUrl=wallet.example.com\n")
                                   << notHttpsText(walletCapital, key);
        // A proxy of no form keeps every request back, the new wallet's first.
        QTest::newRow("a proxy of no form")
            << QByteArray("walletApiBaseUrl=https://wallet.example.com\nproxy=tor\n")
            << QStringLiteral("Прокси (proxy) задан неверно: нужно пусто (как в системе), none (напрямую), "
                              "socks5://узел:порт или http://узел:порт. Пока он не исправлен, программа ничего "
                              "не отправляет. Исправьте его в параметрах программы или в файле настроек: %1.")
                   .arg(settingsFile());
    }

    void withoutAUsableWalletServiceTheFirstStartSaysWhatToWriteWhere()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, text);
        // The whole folder goes, not just the file, so the row without settings also proves that
        // the window creates the folder.
        QDir(QFileInfo(settingsFile()).path()).removeRecursively();
        if (!settings.isNull())
            writeFile(settingsFile(), settings);

        MainWindow window;
        // Shown because verifyShownWhole() waits for exposure and the end of the test watches the
        // window disappear.
        window.show();
        auto *message = UiTest::currentPage<Message>(UiTest::mainStack(window));
        QVERIFY(message);
        QCOMPARE(UiTest::text(message), text);
        verifyShownWhole(window, message);
        // Nobody is to make a password for a wallet the service cannot create.
        QVERIFY(!window.findChild<FirstRun *>());

        // Null stands for no settings file, the one case where the window writes its own. In the
        // other rows the file must keep its bytes.
        if (settings.isNull()) {
            // The template: the four endpoint keys, empty, the notification switched on, the
            // auto-lock at its ten minutes, the amounts shown and the review before a send on, each
            // under a comment saying what it is.
            const QStringList lines = QString::fromUtf8(contents(settingsFile())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QStringList keys;
            // Collects the key lines and checks that a comment stands directly above each. Blank
            // lines were dropped by the split, so they do not break a pair; a key on the first
            // line or two keys in a row fail.
            for (int i = 0; i < lines.size(); ++i) {
                if (lines.at(i).startsWith(QLatin1Char(';')))
                    continue;
                QVERIFY2(i > 0 && lines.at(i - 1).startsWith(QLatin1Char(';')), qPrintable(lines.at(i)));
                keys << lines.at(i);
            }
            // Compares order as well as content, so adding, moving or changing a default in the
            // template means changing this list too.
            QCOMPARE(keys, QStringList({"walletApiBaseUrl=", "apiToken=", "ratesUrl=", "ipfsGatewayUrl=",
                                        "proxy=", "notifyIncoming=true", "lockAfterMinutes=10", "hideAmounts=false", "reviewSends=true"}));
            // Reads the template back through the program's own loader, which shows that the
            // written defaults parse to the values meant and not merely that the text looks right.
            const ServiceSettings read = ServiceSettings::load();
            QVERIFY(read.walletApiBaseUrl.isEmpty() && read.apiToken.isEmpty() && read.ratesUrl.isEmpty()
                    && read.ipfsGatewayUrl.isEmpty());
            QVERIFY(read.notifyIncoming);
            QVERIFY(read.reviewSends);
            QCOMPARE(read.lockAfterMinutes, 10);
            QVERIFY(read.lockAfterMinutesValid);
            QVERIFY(!read.hideAmounts);
#ifdef Q_OS_UNIX
            struct stat status {};
            QVERIFY(::stat(QFile::encodeName(settingsFile()).constData(), &status) == 0);
            // The file has a place for apiToken, so only its owner may read or write it. The mask
            // 07777 keeps the permission bits and drops the file type that st_mode also carries.
            QCOMPARE(status.st_mode & 07777, mode_t(0600));
#endif
        } else {
            QCOMPARE(contents(settingsFile()), settings);
        }

        // Closing the message ends the run: the window is the program's last one.
        UiTest::close(message);
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(!window.findChild<FirstRun *>());
        // The run ended without a wallet: the database may exist, but no address was stored in it.
        QCOMPARE(readWalletAddress(MainWindowTestAccess::database(window)), QString());
    }

    void anExistingSettingsFileIsNeverRewritten()
    {
        TestService service;
        service.writeSettings();
        // Read after the service has written its settings and before the window exists, so any
        // change found later is the window's.
        const QByteArray before = contents(settingsFile());
        MainWindow window;
        QVERIFY(UiTest::currentPage<FirstRun>(UiTest::mainStack(window)));
        QCOMPARE(contents(settingsFile()), before);
    }

    void aRequestKeptBackByItsSettingIsToldOncePerRun_data()
    {
        // The rows are built before the test body creates its TestService, so they cannot hold its
        // address. The word "service" marks a value to be left as the service gives it.
        QTest::addColumn<QString>("walletApiBaseUrl");   // "service": the test service's own
        QTest::addColumn<QString>("ratesUrl");
        QTest::addColumn<bool>("rate");                  // the request: the rate, else the snapshot
        QTest::addColumn<QString>("text");
        QTest::newRow("snapshot, walletApiBaseUrl empty")
            << "" << "service" << false
            << missingText(QStringLiteral("адрес сервиса кошелька"), QStringLiteral("walletApiBaseUrl"));
        QTest::newRow("snapshot, http to a remote host")
            << "http://wallet.example.com" << "service" << false
            << notHttpsText(QStringLiteral("Адрес сервиса кошелька"), QStringLiteral("walletApiBaseUrl"));
        QTest::newRow("rate, ratesUrl empty")
            << "service" << "" << true
            << missingText(QStringLiteral("адрес сервиса курса"), QStringLiteral("ratesUrl"));
        QTest::newRow("rate, http to a remote host")
            << "service" << "http://rates.example.com" << true
            << notHttpsText(QStringLiteral("Адрес сервиса курса"), QStringLiteral("ratesUrl"));
    }

    void aRequestKeptBackByItsSettingIsToldOncePerRun()
    {
        QFETCH(QString, walletApiBaseUrl);
        QFETCH(QString, ratesUrl);
        QFETCH(bool, rate);
        QFETCH(QString, text);
        // A stored wallet makes the window open with the unlock page, so the service settings are
        // not judged at start and the first refusal comes from the request itself.
        storeWallet(QStringLiteral("Zstored"));
        TestService service;
        ServiceSettings settings = service.settings();
        if (walletApiBaseUrl != QLatin1String("service"))
            settings.walletApiBaseUrl = walletApiBaseUrl;
        if (ratesUrl != QLatin1String("service"))
            settings.ratesUrl = ratesUrl;
        TestService::writeSettingsFile(settings);

        MainWindow window;
        QVERIFY(UiTest::currentPage<UnlockWallet>(UiTest::mainStack(window)));
        MainWindowTestAccess::makeWalletReady(window, QStringLiteral("Zstored"), QStringLiteral("secret1"));
        // Attached before the first request so that no refusal is missed. It counts refusals
        // whether or not a message is shown, which lets the test tell silence from a request that
        // was not made.
        QSignalSpy refused(Request::refusals(), &Request::Refusals::settingRefused);
        const auto ask = [&] {
            // The last refused snapshot is still on its way through the worker until it is judged;
            // a request asked meanwhile would only count as overdue.
            QTRY_VERIFY(!MainWindowTestAccess::snapshotRequestPending(window));
            // Counted anew on each call, so the wait below ends on a refusal that came after this
            // request and not on an earlier one.
            const qsizetype before = refused.count();
            if (rate)
                MainWindowTestAccess::requestRate(window);
            else
                MainWindowTestAccess::requestSnapshot(window, QStringLiteral("Zstored"));
            QTRY_VERIFY(refused.count() > before);
        };

        ask();
        auto *message = UiTest::currentPage<Message>(UiTest::mainStack(window));
        QVERIFY(message);
        QCOMPARE(UiTest::text(message), text);
        UiTest::close(message);
        // The first message has to be gone before asking again, or the search for a second one
        // would find it.
        QTRY_VERIFY(!window.findChild<Message *>());

        // Asked again, as the refresh does every five seconds: nothing more is shown.
        ask();
        ask();
        QVERIFY(!window.findChild<Message *>());
        // Only the main page is left in the stack, so the repeated refusals added no page of any
        // kind.
        QCOMPARE(UiTest::mainStack(window)->count(), 1);
    }

    void aDamagedWalletFileIsToldAndLeftAsItIs_data()
    {
        QTest::addColumn<QByteArray>("content");   // of the file; null for a directory
        QTest::addColumn<int>("mode");             // of the file or directory

        QByteArray random(8192, Qt::Uninitialized);
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator generator(19);
        for (char &byte : random)
            byte = char(generator.bounded(256));
        // The text has 15 characters; the length of 16 takes in the terminating zero byte, which
        // belongs to SQLite's file signature.
        QByteArray header("SQLite format 3", 16);
        QTest::newRow("random bytes") << random << 0600;
        // 16 bytes of signature and 4080 random ones make 4096, so the signature matches but the
        // rest of the header does not make sense.
        QTest::newRow("valid header, garbage behind it") << header + random.left(4096 - 16) << 0600;
        QTest::newRow("the wallet's table damaged") << walletWithItsTableDamaged() << 0600;
        QTest::newRow("a directory named wallets.db") << QByteArray() << 0700;
        QTest::newRow("no read permission") << storedWallet() << 0000;
    }

    void aDamagedWalletFileIsToldAndLeftAsItIs()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        const QString file = databaseFile();
        if (content.isNull())
            QVERIFY(QDir().mkpath(file));
        else
            writeFile(file, content);
#ifdef Q_OS_UNIX
        // Permission bits do not stop root from reading, so the row would test nothing. QSKIP
        // leaves the function at once, hence the removal before it.
        if (mode == 0 && ::geteuid() == 0) {
            QDir(file).removeRecursively();
            QFile::remove(file);
            QSKIP("root reads any file: there is no unreadable file to try");
        }
        // Set after writing, since a file of mode 0000 could not be opened to fill it. chmod also
        // gives the exact mode, which the umask would otherwise alter.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
#endif
        // The listing of the folder before the window opens; a journal, a renamed copy or a
        // missing file would make the later listing differ.
        const QStringList folderBefore = QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        {
            // The inner scope destroys the window before its connection is removed, so anything
            // written on closing is there when the file is examined.
            MainWindow window;
            window.show();
            auto *message = UiTest::currentPage<Message>(UiTest::mainStack(window));
            QVERIFY(message);
            QCOMPARE(UiTest::text(message),
                     QStringLiteral("Файл кошелька поврежден или не читается: %1. Файл не изменен. Восстановите "
                                    "его из резервной копии или удалите, чтобы создать новый кошелек.")
                         .arg(file));
            verifyShownWhole(window, message);
            QVERIFY(!window.findChild<FirstRun *>());
            QVERIFY(!window.findChild<UnlockWallet *>());
            UiTest::close(message);
            QTRY_VERIFY(!window.isVisible());
        }
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);

        // Not written, renamed or removed, and no journal beside it.
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), folderBefore);
#ifdef Q_OS_UNIX
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(file).constData(), &status) == 0);
        // stat() needs no read permission on the file itself, so the mode can be compared even at
        // 0000. Access is restored only after that, so that the contents can be read below.
        QCOMPARE(int(status.st_mode & 07777), mode);
        ::chmod(QFile::encodeName(file).constData(), 0700);
#endif
        if (content.isNull()) {
            QVERIFY(QFileInfo(file).isDir());
            QVERIFY(QDir(file).isEmpty());
            // Removed here because cleanup() deletes plain files only, and a directory left behind
            // would stand in the next test's way.
            QVERIFY(QDir(file).removeRecursively());
        } else {
            QCOMPARE(contents(file), content);
        }
    }

    void actionButtonsWaitForTheWalletButTheLabelsDoNot_data()
    {
        // An empty address means that no wallet is stored. In neither row is a wallet ready: none
        // exists in the first, and the second is still locked.
        QTest::addColumn<QString>("stored");
        QTest::newRow("first start") << "";
        QTest::newRow("later start") << "Zstored";
    }

    void actionButtonsWaitForTheWalletButTheLabelsDoNot()
    {
        QFETCH(QString, stored);
        if (!stored.isEmpty())
            storeWallet(stored);
        MainWindow window;
        QVERIFY(!UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"))->isEnabled());
        QVERIFY(!UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton"))->isEnabled());
        // A widget counts as disabled when its parent is. Enabled labels beside disabled buttons
        // therefore show that the buttons are switched off one by one and not the page as a whole.
        QVERIFY(UiTest::find<QLabel>(&window, QStringLiteral("settingLabel"))->isEnabled());
        QVERIFY(UiTest::find<QLabel>(&window, QStringLiteral("tokensLablel"))->isEnabled());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code has to be included below,
// after the class is complete.
MORVEK_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
