#include "app/mainwindow.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "dialogs/secretpassword.h"
#include "dialogs/settings.h"
#include "service/servicesettings.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <optional>

// Test data columns carry their values through Qt's meta-type system, so Reply is declared to it
// before addColumn and QFETCH move whole replies from the data functions into the tests.
Q_DECLARE_METATYPE(TestService::Reply)

// What the widgets cannot show: the manager of the request in flight.
struct SettingsTestAccess
{
    static QNetworkAccessManager *mnemonicManager(Settings &page) { return page.mnemonicManager.data(); }
};

namespace {

const QString mnemonicPath = QStringLiteral("/api/mvk/privtomnemonic");
using Fixtures::walletKey;
using Fixtures::walletAddress;
const QString phrase = QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access accident");
using Fixtures::password;


// A settings page alone, asking for the key and checking the password as the main window does.
struct Fixture : UiTest::PageFixture<Settings>
{
    Fixture()
        : UiTest::PageFixture<Settings>(new Settings)
    {
        page->setPrivateKeySource([this] {
            ++keysGiven;
            return walletKey;
        });
        page->setPasswordCheck([](const QString &typed) { return typed == password; });
    }

    void reveal(const char *button, const QString &typed = password) const
    {
        UiTest::revealSecret(page.data(), button, typed);
    }

    int keysGiven = 0;

    // Null until the phrase is first asked for, so a test may read the movie's state only after it
    // has pressed the phrase button.
    QMovie *movie() const { return widget<QLabel>("loadingLabel")->movie(); }
    QString phraseShown() const { return widget<QTextEdit>("mnemonicEdit")->toPlainText(); }
    // The label, the movie and its running state all have to agree. The null test comes before
    // state() so that a page without a movie gives false instead of a crash.
    bool loading() const
    {
        return widget<QLabel>("loadingLabel")->isVisible() && movie()
               && movie()->state() == QMovie::Running;
    }
};

// A reply that starts with `head` and ends with the phrase.
QByteArray phraseReply(const QByteArray &head)
{
    // The head has to open the object and, if it holds a field, end in a comma. A head of { gives
    // {"mnemonic":"..."}, and {"status":"ok", gives the same object with the status in front.
    return head + "\"mnemonic\":\"" + phrase.toUtf8() + "\"}";
}

// A failed QCOMPARE returns from this helper alone: the test is marked as failed, but its caller
// goes on with the next statement.
void verifyMnemonicRequest(const TestService::Request &request)
{
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, mnemonicPath);
    // Compared byte for byte, so an additional field in the body fails as well as a wrong key.
    QCOMPARE(request.body, "priv_key=" + walletKey.toUtf8());
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(request.header("X-API-Token"), TestService::token().toUtf8());
}

} // namespace

// The settings page on its own against the test service, and its opening from the main window.
class SettingsTest : public QObject
{
    Q_OBJECT

private:
    // Filled by init() and emptied by cleanup(). Where a plain pointer is needed the tests write
    // &*service, which holds only between those two calls.
    std::optional<TestService> service;

private slots:
    void init()
    {
        // A new service has seen no requests, which the exact request counts in the tests rely on.
        service.emplace();
        service->writeSettings();
    }

    void cleanup()
    {
        UiTest::restoreTimings();
        service.reset();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
    }

    void formHasItsNamesAndTexts()
    {
        Fixture f;
        QVERIFY(!f.page->parent());
        QCOMPARE(f.page->objectName(), QStringLiteral("Settings"));
        // As wide as designed; taller by the rows of the lock, the password and the amounts.
        QCOMPARE(f.page->width(), 518);
        QVERIFY(f.page->height() >= 596);
        QCOMPARE(f.page->windowTitle(), QStringLiteral("Настройки"));

        auto *outer = UiTest::find<QGridLayout>(f.page.data(), QStringLiteral("gridLayout_2"));
        auto *inner = UiTest::find<QGridLayout>(f.page.data(), QStringLiteral("gridLayout"));
        auto *column = UiTest::find<QVBoxLayout>(f.page.data(), QStringLiteral("verticalLayout"));
        // The form is page 0 of the page's own stack, where its messages go.
        auto *stack = UiTest::find<QStackedWidget>(f.page.data(), QStringLiteral("stackedWidget"));
        QCOMPARE(f.page->layout()->count(), 1);
        QCOMPARE(f.page->layout()->itemAt(0)->widget(), stack);
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->widget(0)->layout(), outer);
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(outer->itemAtPosition(0, 0)->layout(), inner);
        QCOMPARE(inner->itemAtPosition(0, 0)->layout(), column);

        // From top to bottom; an empty name is a spacer.
        // The rows of the lock and of the preferences button are layouts of their own; a null name
        // is a layout.
        const QStringList order = {"label", "hideAmountsBox", "showMnemoicButton", "loadingLabel",
                                   "mnemonicLabel", "mnemonicEdit", "showPrivateButton", "privateLabel",
                                   "privateEdit", "hideSecretButton", QString(), "", "", "lockLayout", "closeButton"};
        QCOMPARE(column->count(), order.size());
        for (int i = 0; i < order.size(); ++i) {
            QLayoutItem *item = column->itemAt(i);
            if (order.at(i).isNull()) {
                QVERIFY(item->layout());
                QCOMPARE(item->layout()->objectName(), QStringLiteral("preferencesLayout"));
            } else if (order.at(i).isEmpty()) {
                QSpacerItem *spacer = item->spacerItem();
                QVERIFY(spacer);
                QCOMPARE(spacer->sizeHint(), QSize(20, 40));
                QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
                QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
            } else if (item->layout()) {
                QCOMPARE(item->layout()->objectName(), order.at(i));
            } else {
                QVERIFY(item->widget());
                QCOMPARE(item->widget()->objectName(), order.at(i));
            }
        }
        // Side by side, the change first.
        auto *lockRow = UiTest::find<QHBoxLayout>(f.page.data(), QStringLiteral("lockLayout"));
        QCOMPARE(lockRow->count(), 2);
        QCOMPARE(lockRow->itemAt(0)->widget()->objectName(), QStringLiteral("changePasswordButton"));
        QCOMPARE(lockRow->itemAt(1)->widget()->objectName(), QStringLiteral("lockButton"));

        auto *label = f.widget<QLabel>("label");
        QCOMPARE(label->text(), QStringLiteral("Morvek Light Wallet v. 0.5 Beta (2023, Tarnex)"));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(label->margin(), 10);
        auto *loading = f.widget<QLabel>("loadingLabel");
        QCOMPARE(loading->text(), QStringLiteral("Loading"));
        QCOMPARE(loading->alignment(), Qt::AlignCenter);
        QCOMPARE(loading->margin(), 20);
        QCOMPARE(f.widget<QLabel>("mnemonicLabel")->text(), QStringLiteral("Мнемоническая фраза"));
        QCOMPARE(f.widget<QLabel>("privateLabel")->text(), QStringLiteral("Приватный ключ"));
        QVERIFY(f.widget<QTextEdit>("mnemonicEdit")->isReadOnly());
        QVERIFY(f.widget<QTextEdit>("privateEdit")->isReadOnly());

        const QList<QPair<const char *, QString>> buttons = {
            {"showMnemoicButton", QStringLiteral("Показать мнемоническую фразу")},
            {"showPrivateButton", QStringLiteral("Показать приватный ключ")},
            {"hideSecretButton", QStringLiteral("Скрыть")},
            {"changePasswordButton", QStringLiteral("Сменить пароль")},
            {"lockButton", QStringLiteral("Заблокировать кошелек")},
            {"closeButton", QStringLiteral("Закрыть")},
        };
        for (const auto &[name, text] : buttons) {
            auto *button = f.widget<QPushButton>(name);
            QVERIFY(button);
            QCOMPARE(button->text(), text);
            QVERIFY(UiTest::isPrimary(button));
        }
        // «Контакты» shares the row of «Параметры», after it.
        auto *row = UiTest::find<QHBoxLayout>(f.page.data(), QStringLiteral("preferencesLayout"));
        QVERIFY(row);
        QCOMPARE(row->count(), 2);
        QCOMPARE(row->itemAt(1)->widget(), f.widget<QPushButton>("contactsButton"));
        QCOMPARE(f.widget<QPushButton>("contactsButton")->text(), QStringLiteral("Контакты"));
    }

    void opensWithNoSecretOnScreen()
    {
        Fixture f;
        QTRY_VERIFY(f.page->isVisible());
        QStringList shown;
        for (QWidget *child : f.page->findChildren<QWidget *>()) {
            if (child->isVisible())
                shown << child->objectName();
        }
        shown.sort();
        // The stack and its form page hold the rest.
        QCOMPARE(shown, QStringList({"changePasswordButton", "closeButton", "contactsButton", "hideAmountsBox", "label",
                                     "lockButton", "preferencesButton", "settingsPage", "showMnemoicButton",
                                     "showPrivateButton", "stackedWidget"}));
        QCOMPARE(f.widget<QCheckBox>("hideAmountsBox")->text(), QStringLiteral("Скрывать суммы"));
        // Not even asked for until the password is typed.
        QCOMPARE(f.keysGiven, 0);

        // Hidden is not enough: the key is in no widget until its button is pressed.
        for (const QLabel *label : f.page->findChildren<QLabel *>())
            QVERIFY(!label->text().contains(walletKey));
        for (const QTextEdit *edit : f.page->findChildren<QTextEdit *>())
            QVERIFY(edit->toPlainText().isEmpty());
        QVERIFY(!f.movie());
    }

    void nothingIsAskedUntilThePhraseIsWanted()
    {
        service->setDefault(mnemonicPath, QByteArray(R"({"status":"ok","mnemonic":"x"})"));
        QSignalSpy received(&*service, &TestService::requestReceived);
        {
            Fixture f;
            f.reveal("showPrivateButton");
            UiTest::press(f.widget<QPushButton>("closeButton"));
            QTRY_VERIFY(f.page.isNull());
        }
        QVERIFY(!received.wait(500));
        QVERIFY(service->requests().isEmpty());
    }

    void privateKeyIsRevealedReadOnlyAndCopyable()
    {
        Fixture f;
        auto *edit = f.widget<QTextEdit>("privateEdit");
        f.reveal("showPrivateButton");
        QVERIFY(edit->isVisible());
        QVERIFY(f.widget<QLabel>("privateLabel")->isVisible());
        QCOMPARE(edit->toPlainText(), walletKey);
        QVERIFY(edit->isReadOnly());
        QVERIFY(!f.widget<QTextEdit>("mnemonicEdit")->isVisible());
        QVERIFY(!f.widget<QLabel>("loadingLabel")->isVisible());

        // Typing changes nothing, while selecting and copying still work.
        UiTest::type(edit, QStringLiteral("x"));
        QCOMPARE(edit->toPlainText(), walletKey);
        edit->selectAll();
        edit->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), walletKey);
        QGuiApplication::clipboard()->clear();

        // Again: the same text, not a second copy of it.
        f.reveal("showPrivateButton");
        QCOMPARE(edit->toPlainText(), walletKey);
    }

    void phraseIsShownOnSuccess_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        // The reply here is {"status":"ok","mnemonic":"abandon ability ..."}; the next row leaves
        // the status out and still counts as a success.
        QTest::newRow("ok") << phraseReply("{\"status\":\"ok\",") << phrase;
        QTest::newRow("no status") << phraseReply("{") << phrase;
        // The failure test is exact and case-sensitive.
        QTest::newRow("ERROR in capitals") << phraseReply("{\"status\":\"ERROR\",") << phrase;
        // What the service says is shown as it is, never read as markup.
        QTest::newRow("markup") << QByteArray(R"({"status":"ok","mnemonic":"<b>one</b> two"})")
                                << QStringLiteral("<b>one</b> two");
    }

    void phraseIsShownOnSuccess()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        service->enqueue(mnemonicPath, reply);
        Fixture f;
        auto *edit = f.widget<QTextEdit>("mnemonicEdit");
        auto *label = f.widget<QLabel>("mnemonicLabel");

        f.reveal("showMnemoicButton");
        // The reply never comes inside the press: the animation plays first.
        QVERIFY(f.loading());
        QCOMPARE(f.movie()->scaledSize(), QSize(80, 80));
        QCOMPARE(f.movie()->fileName(), QStringLiteral(":/resources/images/loading.gif"));
        QVERIFY(!edit->isVisible());

        QTRY_VERIFY(edit->isVisible());
        QVERIFY(label->isVisible());
        QCOMPARE(f.phraseShown(), shown);
        QVERIFY(!f.widget<QLabel>("loadingLabel")->isVisible());
        QCOMPARE(f.movie()->state(), QMovie::NotRunning);
        QVERIFY(edit->isReadOnly());
        // The key itself stays hidden: only the phrase was asked for.
        QVERIFY(!f.widget<QTextEdit>("privateEdit")->isVisible());

        QCOMPARE(service->requests().size(), 1);
        verifyMnemonicRequest(service->requests().at(0));
        const QList<QByteArray> names = service->requests().at(0).headerNames();
        QVERIFY(names.indexOf("Content-Type") < names.indexOf("X-API-Token"));
    }

    void refusalIsToldOnThePage_data()
    {
        QTest::addColumn<TestService::Reply>("refusal");
        QTest::newRow("status error") << TestService::Reply::json(R"({"status":"error"})");
        QTest::newRow("status error, HTTP 422 with a reason")
            << TestService::Reply::json(R"({"status":"error","message":"unknown key"})", 422);
        QTest::newRow("status error with a phrase") << TestService::Reply::json(phraseReply("{\"status\":\"error\","));
        QTest::newRow("no phrase") << TestService::Reply::json(R"({"status":"ok"})");
        QTest::newRow("empty phrase") << TestService::Reply::json(R"({"status":"ok","mnemonic":""})");
        QTest::newRow("phrase not a text") << TestService::Reply::json(R"({"status":"ok","mnemonic":12})");
        // Written down as it is shown, a phrase is never shown cut or cleaned: one that would be is
        // no phrase.
        QTest::newRow("phrase of 1001 characters")
            << TestService::Reply::json("{\"status\":\"ok\",\"mnemonic\":\"" + QByteArray(1001, 'a') + "\"}");
        QTest::newRow("phrase with a direction override")
            << TestService::Reply::json("{\"status\":\"ok\",\"mnemonic\":\"one \\u202eowt\"}");
        QTest::newRow("phrase with a NUL")
            << TestService::Reply::json("{\"status\":\"ok\",\"mnemonic\":\"one\\u0000two\"}");
    }

    // A readable answer with no phrase to show is asked once: the message says so on the page's own
    // stack, the animation stops, and the button asks again once the message is closed.
    void refusalIsToldOnThePage()
    {
        QFETCH(TestService::Reply, refusal);
        service->enqueue(mnemonicPath, refusal);
        service->setDefault(mnemonicPath, phraseReply("{\"status\":\"ok\","));
        Fixture f;
        auto *stack = f.widget<QStackedWidget>("stackedWidget");
        auto *button = f.widget<QPushButton>("showMnemoicButton");

        f.reveal("showMnemoicButton");
        QTRY_VERIFY(UiTest::currentPage<Message>(stack));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)),
                 QStringLiteral("Сервис не смог показать мнемоническую фразу. Попробуйте еще раз позже."));
        QCOMPARE(f.movie()->state(), QMovie::NotRunning);
        QVERIFY(f.widget<QLabel>("loadingLabel")->isHidden());
        QVERIFY(f.widget<QTextEdit>("mnemonicEdit")->isHidden());
        QVERIFY(f.phraseShown().isEmpty());
        QSignalSpy more(&*service, &TestService::requestReceived);
        QVERIFY(!more.wait(UiTest::noRepetitionWaitMs));
        QCOMPARE(service->requests().size(), 1);

        UiTest::close(UiTest::currentPage<Message>(stack));
        QTRY_COMPARE(stack->currentIndex(), 0);
        QVERIFY(button->isVisible());
        QVERIFY(button->isEnabled());
        f.reveal("showMnemoicButton");
        QTRY_COMPARE(f.phraseShown(), phrase);
        QCOMPARE(service->requests().size(), 2);
        QCOMPARE(f.movie()->state(), QMovie::NotRunning);
        for (const TestService::Request &request : service->requests())
            verifyMnemonicRequest(request);
    }

    void failureIsAskedAgainAfterThePause_data()
    {
        QTest::addColumn<TestService::Reply>("failure");
        // None of these bodies is complete JSON. That sets them apart from the refusals, where a
        // readable body is final even with HTTP 422.
        QTest::newRow("html error page")
            << TestService::Reply::data("<html><body>502 Bad Gateway</body></html>", "text/html", 502);
        // An ordinary literal: the unbalanced brace inside a raw one trips up moc.
        QTest::newRow("cut short") << TestService::Reply::json("{\"status\":\"ok\",\"mnemonic\":\"aban");
        QTest::newRow("empty error") << TestService::Reply::data(QByteArray(), QByteArray(), 500);
    }

    void failureIsAskedAgainAfterThePause()
    {
        QFETCH(TestService::Reply, failure);
        service->setDefault(mnemonicPath, failure);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrivals;
        Fixture f;
        QObject listening;   // goes first, with the connection that writes to the locals above
        connect(&*service, &TestService::requestReceived, &listening, [&] { arrivals << clock.elapsed(); });

        f.reveal("showMnemoicButton");
        QTRY_VERIFY_WITH_TIMEOUT(arrivals.size() >= 3, 8000);

        for (int i = 1; i < arrivals.size(); ++i) {
            const qint64 gap = arrivals.at(i) - arrivals.at(i - 1);
            // The upper bound leaves room for a busy machine.
            QVERIFY2(gap >= UiTest::shortestRetryGapMs && gap < 3000,
                     qPrintable(QStringLiteral("gap %1 ms").arg(gap)));
        }
        QVERIFY(f.loading());
        QVERIFY(!f.widget<QTextEdit>("mnemonicEdit")->isVisible());
        QVERIFY(f.phraseShown().isEmpty());
        QVERIFY(!UiTest::currentPage<Message>(f.widget<QStackedWidget>("stackedWidget")));
        const QList<TestService::Request> requests = service->requests();
        for (const TestService::Request &request : requests)
            verifyMnemonicRequest(request);

        UiTest::press(f.widget<QPushButton>("closeButton"));
        QTRY_VERIFY(f.page.isNull());
        // A repetition would follow within a pause of the last arrival.
        QSignalSpy more(&*service, &TestService::requestReceived);
        QVERIFY(!more.wait(UiTest::noRepetitionWaitMs));
    }

    void closingStopsTheRepetition_data()
    {
        QTest::addColumn<int>("replyDelayMs");
        // Says whether the failed reply is expected to have been handled by the time the page
        // closes; the test also picks its closing time from it.
        QTest::addColumn<bool>("replyHandled");
        // Closed while the failure is on its way: its handler must not run at all.
        QTest::newRow("reply on its way") << 500 << false;
        // Closed while the repetition waits for its pause.
        QTest::newRow("repetition waiting") << 0 << true;
    }

    void closingStopsTheRepetition()
    {
        QFETCH(int, replyDelayMs);
        QFETCH(bool, replyHandled);
        // Long enough to close the page while the repetition waits for it.
        ServiceSettings::setRetryPauseMs(600);
        TestService::Reply failure = TestService::Reply::data("<html>502</html>", "text/html", 502);
        failure.delayMs = replyDelayMs;
        service->setDefault(mnemonicPath, failure);

        Fixture f;
        QPointer<QNetworkAccessManager> carrier;
        std::optional<bool> handledWhenClosed;
        // The service has answered the request after about replyDelayMs, and at once otherwise.
        const int closeAfterMs = replyHandled ? 400 : 100;
        QObject listening;   // goes first, with the connection and timer that use the locals above
        connect(&*service, &TestService::requestReceived, &listening, [&] {
            QTimer::singleShot(closeAfterMs, &listening, [&] {
                if (!f.page)
                    return;
                const auto *reply = carrier ? carrier->findChild<QNetworkReply *>() : nullptr;
                // The builder releases the carrier right after its handler has run.
                handledWhenClosed = !reply || reply->isFinished();
                f.page->close();
            });
        });

        f.reveal("showMnemoicButton");
        carrier = SettingsTestAccess::mnemonicManager(*f.page);
        QVERIFY(carrier);
        QTRY_VERIFY(f.page.isNull());
        QVERIFY(handledWhenClosed.has_value());
        QCOMPARE(*handledWhenClosed, replyHandled);

        // Whatever was due would go out within the pause of the close.
        QSignalSpy more(&*service, &TestService::requestReceived);
        QVERIFY(!more.wait(1200));
        QCOMPARE(service->requests().size(), 1);
    }

    void twoQuickPressesAreBothAnswered()
    {
        // The first to arrive is answered later, so the two replies also cross.
        TestService::Reply first = TestService::Reply::json(R"({"status":"ok","mnemonic":"first phrase"})");
        first.delayMs = 300;
        service->enqueue(mnemonicPath, first);
        service->enqueue(mnemonicPath, QByteArray(R"({"status":"ok","mnemonic":"second phrase"})"));

        Fixture f;
        QStringList written;
        auto *edit = f.widget<QTextEdit>("mnemonicEdit");
        QObject listening;
        connect(edit, &QTextEdit::textChanged, &listening, [&] {
            if (!edit->toPlainText().isEmpty() && !written.contains(edit->toPlainText()))
                written << edit->toPlainText();
        });

        f.reveal("showMnemoicButton");
        f.reveal("showMnemoicButton");
        QTRY_COMPARE(written.size(), 2);
        QCOMPARE(QSet<QString>(written.begin(), written.end()),
                 QSet<QString>({"first phrase", "second phrase"}));
        QCOMPARE(f.phraseShown(), written.last());
        QVERIFY(edit->isVisible());
        QVERIFY(!f.widget<QLabel>("loadingLabel")->isVisible());
        QCOMPARE(f.movie()->state(), QMovie::NotRunning);

        QCOMPARE(service->requests().size(), 2);
        for (const TestService::Request &request : service->requests())
            verifyMnemonicRequest(request);
    }

    void mainWindowOpensItWithTheUnsealedKey()
    {
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, password),
                            MainWindow::passwordDigest(password));
        MainWindow window;
        window.show();
        MainWindowTestAccess::makeWalletReady(window, walletAddress, password);
        QStackedWidget *stack = UiTest::mainStack(window);
        QWidget *mainPage = stack->widget(0);
        auto *gear = UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel"));
        QVERIFY(gear);

        // Twice: the second page is a new one, again with the key.
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY(gear->isVisible());
            QTest::mouseClick(gear, Qt::LeftButton);
            QPointer<Settings> page = UiTest::currentPage<Settings>(stack);
            QVERIFY(page);
            QCOMPARE(stack->count(), 2);
            QVERIFY(mainPage->isHidden());
            QVERIFY(page->testAttribute(Qt::WA_DeleteOnClose));
            QTRY_VERIFY(page->isVisible());
            // Whatever the page before showed went with it.
            QVERIFY(UiTest::find<QTextEdit>(page.data(), QStringLiteral("privateEdit"))->isHidden());
            QVERIFY(UiTest::find<QTextEdit>(page.data(), QStringLiteral("privateEdit"))->toPlainText().isEmpty());

            UiTest::revealSecret(page.data(), "showPrivateButton", password);
            QCOMPARE(UiTest::find<QTextEdit>(page.data(), QStringLiteral("privateEdit"))->toPlainText(),
                     walletKey);

            UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("closeButton")));
            QTRY_VERIFY(page.isNull());
            QCOMPARE(stack->count(), 1);
            QCOMPARE(stack->currentIndex(), 0);
            QVERIFY(mainPage->isVisible());
        }
        QVERIFY(service->requestsTo(mnemonicPath).isEmpty());
    }

    void secretsWaitForThePassword_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancelled");
        for (const char *button : {"showPrivateButton", "showMnemoicButton"}) {
            QTest::addRow("%s, wrong", button) << QByteArray(button) << QStringLiteral("Secret2") << false;
            // The digest is exact: another case is another password.
            QTest::addRow("%s, other case", button) << QByteArray(button) << QStringLiteral("secret1") << false;
            QTest::addRow("%s, nothing typed", button) << QByteArray(button) << QString() << false;
            QTest::addRow("%s, cancelled", button) << QByteArray(button) << password << true;
        }
    }

    // A wrong password, or none, shows nothing, asks the service nothing and takes no key; the page
    // is back as it opened once the message is closed.
    void secretsWaitForThePassword()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, typed);
        QFETCH(bool, cancelled);
        service->setDefault(mnemonicPath, phraseReply("{\"status\":\"ok\","));
        Fixture f;
        auto *stack = f.widget<QStackedWidget>("stackedWidget");
        // Return reaches the page's keys only in the active window.
        f.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.page));

        UiTest::press(f.widget<QPushButton>(button.constData()));
        QTRY_VERIFY(UiTest::currentPage<SecretPassword>(stack));
        // Nothing of the form shows beside the question.
        QVERIFY(stack->widget(0)->isHidden());
        SecretPassword *ask = UiTest::currentPage<SecretPassword>(stack);
        QCOMPARE(ask->windowTitle(), QStringLiteral("Пароль кошелька"));
        auto *edit = UiTest::find<QLineEdit>(ask, QStringLiteral("secretPasswordEdit"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(ask->focusWidget(), edit);
        UiTest::type(edit, typed);
        if (cancelled) {
            UiTest::press(UiTest::find<QPushButton>(ask, QStringLiteral("secretCancelButton")));
        } else {
            // Return answers as the button does.
            QTest::keyClick(edit, Qt::Key_Return);
            QTRY_VERIFY(UiTest::currentPage<Message>(stack));
            QCOMPARE(UiTest::text(UiTest::currentPage<Message>(stack)), QStringLiteral("Пароль введен не верно!"));
            UiTest::close(UiTest::currentPage<Message>(stack));
        }
        QTRY_COMPARE(stack->currentIndex(), 0);
        QCOMPARE(stack->count(), 1);

        QCOMPARE(f.keysGiven, 0);
        QSignalSpy asked(&*service, &TestService::requestReceived);
        QVERIFY(!asked.wait(UiTest::noRepetitionWaitMs));
        QVERIFY(service->requests().isEmpty());
        for (const QTextEdit *secret : f.page->findChildren<QTextEdit *>()) {
            QVERIFY(secret->isHidden());
            QVERIFY(secret->toPlainText().isEmpty());
        }
        QVERIFY(f.widget<QPushButton>("hideSecretButton")->isHidden());
    }

    // «Скрыть» takes both secrets off the page, and a phrase still on its way stays away.
    void hideSecretTakesBothAway()
    {
        TestService::Reply late = TestService::Reply::json(phraseReply("{\"status\":\"ok\","));
        late.delayMs = 300;
        service->enqueue(mnemonicPath, QByteArray(phraseReply("{\"status\":\"ok\",")));
        service->enqueue(mnemonicPath, late);
        Fixture f;
        auto *hide = f.widget<QPushButton>("hideSecretButton");
        QVERIFY(hide->isHidden());

        f.reveal("showPrivateButton");
        f.reveal("showMnemoicButton");
        QTRY_COMPARE(f.phraseShown(), phrase);
        QVERIFY(hide->isVisible());
        UiTest::press(hide);
        for (const QTextEdit *secret : f.page->findChildren<QTextEdit *>()) {
            QVERIFY(secret->isHidden());
            QVERIFY(secret->toPlainText().isEmpty());
        }
        QVERIFY(f.widget<QLabel>("privateLabel")->isHidden());
        QVERIFY(f.widget<QLabel>("mnemonicLabel")->isHidden());
        QVERIFY(hide->isHidden());
        // The keyboard is not lost with the button that had it.
        QCOMPARE(f.page->focusWidget(), f.widget<QPushButton>("showMnemoicButton"));

        // Asked, then hidden before the answer: the answer shows nothing.
        f.reveal("showMnemoicButton");
        UiTest::press(hide);
        QTRY_COMPARE(service->requests().size(), 2);
        QSignalSpy more(&*service, &TestService::requestReceived);
        QVERIFY(!more.wait(600));
        QVERIFY(f.phraseShown().isEmpty());
        QVERIFY(f.widget<QTextEdit>("mnemonicEdit")->isHidden());
        QVERIFY(!f.loading());
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output is included after it,
// where the class is complete.
MORVEK_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
