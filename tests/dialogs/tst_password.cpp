/*
 * Drives the form that asks for a new password twice, typing into the real widgets of a page that
 * the fixture holds. A table of entry pairs leads either to acceptance or to a modal message, and
 * an accepted password leaves the page through a logged event before the page is destroyed. The
 * fixture's event list is therefore the record the tests trust, since the page itself is gone by
 * then. A rejected pair has to leave the page open, with both fields emptied.
 */
#include "dialogs/password.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

const QString mismatch = QStringLiteral("Введенные пароли не совпадают!");
const QString tooShort = QStringLiteral("Пароль слишком короткий, минимально 6 символов!");

} // namespace

// The password page on its own: its form and the two checks of the entries.
class PasswordTest : public QObject
{
    Q_OBJECT

private:
    using Fixture = UiTest::PasswordPageFixture<Password>;

private slots:
    void formHasItsNamesAndTexts()
    {
        Fixture f;
        QCOMPARE(f.page->objectName(), QStringLiteral("Password"));
        QCOMPARE(f.page->windowTitle(), QStringLiteral("Первый запуск кошелька"));
        QCOMPARE(f.page->size(), QSize(500, 246));
        QVERIFY(f.page->isModal());
        QCOMPARE(f.widget<QLabel>("label")->text(), QStringLiteral("Необходимо создать надежный пароль!"));
        QCOMPARE(f.widget<QLabel>("label")->alignment(), Qt::AlignCenter);
        QCOMPARE(f.widget<QLabel>("label")->margin(), 10);
        QCOMPARE(f.widget<QLabel>("label_2")->text(), QStringLiteral("Пароль:"));
        QCOMPARE(f.widget<QLabel>("label_3")->text(), QStringLiteral("Подтверждение пароля:"));
        QCOMPARE(f.widget<QLineEdit>("passwordInput")->echoMode(), QLineEdit::Password);
        QCOMPARE(f.widget<QLineEdit>("passwordInputConfirm")->echoMode(), QLineEdit::Password);
        QCOMPARE(f.widget<QPushButton>("makeWalletButton")->text(), QStringLiteral("Создать кошелек"));
        QVERIFY(UiTest::isPrimary(f.widget<QPushButton>("makeWalletButton")));
    }

    // Mismatch is judged before length: "abc" with "abd" is both short and different, yet the
    // mismatch text is expected. Length counts characters, so six Cyrillic letters pass, as do six
    // spaces.
    void entriesAreJudged_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");   // empty: accepted

        QTest::newRow("six equal characters") << "abc123" << "abc123" << "";
        QTest::newRow("six spaces") << "      " << "      " << "";
        QTest::newRow("long") << QString("x").repeated(200) << QString("x").repeated(200) << "";
        QTest::newRow("six Cyrillic letters") << "пароль" << "пароль" << "";
        QTest::newRow("five equal characters") << "abc12" << "abc12" << tooShort;
        QTest::newRow("both empty") << "" << "" << tooShort;
        QTest::newRow("short and different: mismatch comes first") << "abc" << "abd" << mismatch;
        QTest::newRow("one empty") << "abc123" << "" << mismatch;
        QTest::newRow("letter case differs") << "Secret1" << "secret1" << mismatch;
        QTest::newRow("trailing space differs") << "secret1" << "secret1 " << mismatch;
    }

    void entriesAreJudged()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);

        Fixture f;
        auto *input = f.widget<QLineEdit>("passwordInput");
        auto *confirm = f.widget<QLineEdit>("passwordInputConfirm");
        UiTest::type(input, password);
        UiTest::type(confirm, confirmation);
        // Shows that the field took the whole entry, so the 200-character row is not cut by a
        // length limit.
        QCOMPARE(input->text(), password);

        if (message.isEmpty()) {
            UiTest::press(f.widget<QPushButton>("makeWalletButton"));
            // The guarded pointer turns null once the page is destroyed; retrying lets the event
            // loop run until then.
            QTRY_VERIFY(f.page.isNull());
            // Handed over before the page is gone: the opener's close handler can no longer read it.
            QCOMPARE(f.events, QStringList({"accepted " + password, "destroyed"}));
            return;
        }

        // The message is modal, so the press is handed over as a callable and the helper closes
        // the message that it opens.
        const QString shown = UiTest::closeModalMessage(
            [&] { UiTest::press(f.widget<QPushButton>("makeWalletButton")); });
        QCOMPARE(shown, message);
        QVERIFY(f.page);
        QVERIFY(f.page->isVisible());
        QCOMPARE(input->text(), QString());
        QCOMPARE(confirm->text(), QString());
        QCOMPARE(f.page->enteredPassword, QString());
        QCOMPARE(f.events, QStringList());
    }

    // Both entries would be accepted, so Escape alone is what keeps "accepted abc123" out of the
    // events.
    void dismissingHandsOverNoPassword()
    {
        Fixture f;
        UiTest::type(f.widget<QLineEdit>("passwordInput"), QStringLiteral("abc123"));
        UiTest::type(f.widget<QLineEdit>("passwordInputConfirm"), QStringLiteral("abc123"));
        QTest::keyClick(f.page.data(), Qt::Key_Escape);
        QTRY_VERIFY(f.page.isNull());
        QCOMPARE(f.events, QStringList({"destroyed"}));
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated moc code has to be included after the
// class.
MORVEK_TEST_MAIN(PasswordTest)
#include "tst_password.moc"
