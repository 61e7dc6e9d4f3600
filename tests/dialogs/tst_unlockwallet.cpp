/*
 * Drives the unlock page through its own widgets: text is typed into the edit, the button pressed,
 * and the outcome read from the page's stack and from the list of events the fixture collects. An
 * accepted password ends in an "accepted" event followed by "destroyed", while a refused one puts
 * a Message on the stack and leaves the page alive. Each test builds a new fixture, so no page or
 * event carries over between tests or data rows.
 */
#include "app/message.h"
#include "dialogs/unlockwallet.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// The unlock page on its own: its form, its own stack and the minimum length it insists on.
class UnlockWalletTest : public QObject
{
    Q_OBJECT

private:
    using Fixture = UiTest::PasswordPageFixture<UnlockWallet>;

private slots:
    void formHasItsNamesAndTexts()
    {
        Fixture f;
        QVERIFY(!f.page->parent());
        QCOMPARE(f.page->objectName(), QStringLiteral("UnlockWallet"));
        QCOMPARE(f.page->windowTitle(), QStringLiteral("Разблокировка"));
        QCOMPARE(f.page->size(), QSize(611, 553));
        auto *stack = f.widget<QStackedWidget>("stackedWidget");
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->widget(0)->objectName(), QStringLiteral("pageUnockPassword"));
        QCOMPARE(f.page->findChild<QGridLayout *>(QStringLiteral("gridLayout_4"))->contentsMargins(),
                 QMargins(0, 0, 0, 0));
        QCOMPARE(f.widget<QLabel>("label")->text(), QStringLiteral("Введите пароль для разблокировки кошелька"));
        QCOMPARE(f.widget<QLineEdit>("unlockEdit")->echoMode(), QLineEdit::Password);
        QCOMPARE(f.widget<QPushButton>("unlockButton")->text(), QStringLiteral("Разблокировать"));
        QVERIFY(UiTest::isPrimary(f.widget<QPushButton>("unlockButton")));
    }

    void sixCharactersAreHandedOver_data()
    {
        QTest::addColumn<QString>("typed");
        // Exactly the minimum length; together with the five-character row of the refusal test it
        // pins the limit between 5 and 6.
        QTest::newRow("six characters") << "abc123";
        // Spaces count as characters and must arrive untrimmed, since the expected event is
        // "accepted " plus the typed text.
        QTest::newRow("six spaces") << "      ";
        QTest::newRow("long") << "a rather long pass phrase";
    }

    void sixCharactersAreHandedOver()
    {
        QFETCH(QString, typed);
        Fixture f;
        UiTest::type(f.widget<QLineEdit>("unlockEdit"), typed);
        UiTest::press(f.widget<QPushButton>("unlockButton"));
        // The page may go only once the event loop runs, so wait for it before comparing the
        // events, the last of which is "destroyed".
        QTRY_VERIFY(f.page.isNull());
        QCOMPARE(f.events, QStringList({"accepted " + typed, "destroyed"}));
    }

    void shorterIsAnsweredOnThePagesOwnStack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("five characters") << "abc12";
        QTest::newRow("nothing") << "";
    }

    void shorterIsAnsweredOnThePagesOwnStack()
    {
        QFETCH(QString, typed);
        Fixture f;
        auto *stack = f.widget<QStackedWidget>("stackedWidget");
        QWidget *passwordPage = f.widget<QWidget>("pageUnockPassword");
        auto *edit = f.widget<QLineEdit>("unlockEdit");
        UiTest::type(edit, typed);
        UiTest::press(f.widget<QPushButton>("unlockButton"));

        auto *message = UiTest::currentPage<Message>(stack);
        QVERIFY(message);
        QCOMPARE(UiTest::text(message), QStringLiteral("Не введен пароль, минимально 6 символов!"));
        QVERIFY(passwordPage->isHidden());
        // Refusal also empties the edit, so the retry below starts from nothing and hands over
        // just "abc123".
        QCOMPARE(edit->text(), QString());
        // The message is a page in the stack, not a modal dialog.
        QVERIFY(!QApplication::activeModalWidget());

        UiTest::close(message);
        QTRY_COMPARE(stack->count(), 1);
        QCOMPARE(stack->currentWidget(), passwordPage);
        QVERIFY(passwordPage->isVisible());
        QVERIFY(f.page);
        // A refusal reports nothing: neither an acceptance nor the end of the page.
        QCOMPARE(f.events, QStringList());

        // The page works as before once the message is gone.
        UiTest::type(edit, QStringLiteral("abc123"));
        UiTest::press(f.widget<QPushButton>("unlockButton"));
        QTRY_VERIFY(f.page.isNull());
        QCOMPARE(f.events, QStringList({"accepted abc123", "destroyed"}));
    }

    void closingWithTheMessageShownIsSafe()
    {
        // The page's own stack goes before its widget tree, with the message still on it.
        Fixture f;
        // Nothing has been typed, so this press brings up the message.
        UiTest::press(f.widget<QPushButton>("unlockButton"));
        // QPointer turns null when the message is deleted, which the check after closing relies
        // on; a raw pointer would dangle.
        QPointer<Message> message = UiTest::currentPage<Message>(f.widget<QStackedWidget>("stackedWidget"));
        QVERIFY(message);
        f.page->close();
        QTRY_VERIFY(f.page.isNull());
        QVERIFY(message.isNull());
        QCOMPARE(f.events, QStringList({"destroyed"}));
    }
};

MORVEK_TEST_MAIN(UnlockWalletTest)
#include "tst_unlockwallet.moc"
