#include "dialogs/firstrun.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString wrongKey = QStringLiteral("Приватный ключ указан не верно!");
const QString wrongPhrase = QStringLiteral("Неверная мнемоническая фраза!");
// 52 allowed characters, with a lower-case l and a zero among them.
const QString validKey = QStringLiteral("l00L2fFYqcajSMEYXxuZbrF1mW5A8JJTgmLKU1WqS1PTf4Bvfx1A");

QString words(int count, const QString &separator)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list.join(separator);
}

} // namespace

// The first-run chooser on its own: its form, its three choices and the checks of what is typed.
class FirstRunTest : public QObject
{
    Q_OBJECT

private:
    // A page as the main window makes it: deleted when it closes, writing into two strings.
    struct Targets
    {
        QString mnemonic;
        QString privateKey;
    };
    struct Fixture : Targets, UiTest::PageFixture<FirstRun>
    {
        Fixture()
            : PageFixture(new FirstRun(nullptr, &mnemonic, &privateKey))
        {
        }
    };

private slots:
    void formHasItsNamesAndTexts()
    {
        Fixture f;
        QCOMPARE(f.page->objectName(), QStringLiteral("FirstRun"));
        QCOMPARE(f.page->windowTitle(), QStringLiteral("Первый запуск"));
        QCOMPARE(f.page->size(), QSize(490, 500));
        QCOMPARE(f.widget<QLabel>("spaceLabel")->text(), QString());
        QCOMPARE(f.widget<QRadioButton>("newWallet")->text(), QStringLiteral("Создать новый кошелёк"));
        QCOMPARE(f.widget<QRadioButton>("importWallet")->text(),
                 QStringLiteral("Импортировать из мнемонической фразы"));
        QCOMPARE(f.widget<QRadioButton>("importPrivate")->text(),
                 QStringLiteral("Импортировать из приватного ключа"));
        QCOMPARE(f.widget<QPushButton>("nextButton")->text(), QStringLiteral("Далее"));
        QVERIFY(UiTest::isPrimary(f.widget<QPushButton>("nextButton")));
        QVERIFY(f.widget<QTextEdit>("mnemonicEdit"));
        QVERIFY(f.widget<QTextEdit>("privateEdit"));

        // The widgets sit top to bottom in this order in the one vertical layout.
        auto *column = f.page->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
        QVERIFY(column);
        const QStringList order = {"spaceLabel", "newWallet", "importWallet", "mnemonicEdit",
                                   "importPrivate", "privateEdit", "nextButton"};
        QCOMPARE(column->count(), order.size());
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(column->itemAt(i)->widget()->objectName(), order.at(i));
    }

    void nothingIsChosenAtStart()
    {
        Fixture f;
        for (const char *name : {"newWallet", "importWallet", "importPrivate"})
            QVERIFY(!f.widget<QRadioButton>(name)->isChecked());
        QVERIFY(!f.widget<QTextEdit>("mnemonicEdit")->isEnabled());
        QVERIFY(!f.widget<QTextEdit>("privateEdit")->isEnabled());
        QVERIFY(!f.widget<QPushButton>("nextButton")->isEnabled());
    }

    void aChoiceEnablesItsFieldOnly_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("mnemonicEnabled");
        QTest::addColumn<bool>("privateEnabled");
        QTest::newRow("new wallet") << QStringList{"newWallet"} << false << false;
        QTest::newRow("mnemonic") << QStringList{"importWallet"} << true << false;
        QTest::newRow("private key") << QStringList{"importPrivate"} << false << true;
        QTest::newRow("mnemonic, then key") << QStringList{"importWallet", "importPrivate"} << false << true;
        QTest::newRow("key, then new wallet") << QStringList{"importPrivate", "newWallet"} << false << false;
        QTest::newRow("key, then mnemonic") << QStringList{"importPrivate", "importWallet"} << true << false;
    }

    void aChoiceEnablesItsFieldOnly()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, mnemonicEnabled);
        QFETCH(bool, privateEnabled);
        Fixture f;
        for (const QString &name : clicks)
            UiTest::press(UiTest::find<QRadioButton>(f.page.data(), name));
        for (const char *name : {"newWallet", "importWallet", "importPrivate"})
            QCOMPARE(f.widget<QRadioButton>(name)->isChecked(), clicks.last() == QLatin1String(name));
        QCOMPARE(f.widget<QTextEdit>("mnemonicEdit")->isEnabled(), mnemonicEnabled);
        QCOMPARE(f.widget<QTextEdit>("privateEdit")->isEnabled(), privateEnabled);
        QVERIFY(f.widget<QPushButton>("nextButton")->isEnabled());
    }

    void typedTextIsJudged_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");   // empty: accepted
        QTest::addColumn<QString>("written");   // what an accepted text becomes

        const QString phrase = QStringLiteral("importWallet");
        const QString key = QStringLiteral("importPrivate");
        const QString phraseField = QStringLiteral("mnemonicEdit");
        const QString keyField = QStringLiteral("privateEdit");
        const QString single = words(24, " ");
        QStringList lines;
        for (int line = 0; line < 4; ++line)
            lines << words(24, " ").split(' ').mid(line * 6, 6).join(' ');

        QTest::newRow("24 words") << phrase << phraseField << single << "" << single;
        QTest::newRow("25 words") << phrase << phraseField << words(25, " ") << "" << words(25, " ");
        QTest::newRow("24 words on four lines")
            << phrase << phraseField << lines.join('\n') << "" << single;
        QTest::newRow("24 words on four lines, Windows line ends")
            << phrase << phraseField << lines.join("\r\n") << "" << single;
        QTest::newRow("24 words on lines of their own") << phrase << phraseField << words(24, "\n") << "" << single;
        QTest::newRow("24 words apart by tabs") << phrase << phraseField << words(24, "\t") << "" << single;
        QTest::newRow("24 words, doubled spaces and blank around")
            << phrase << phraseField << "  \n" + words(24, "  ") + " \t\n" << "" << single;
        QTest::newRow("23 words") << phrase << phraseField << words(23, " ") << wrongPhrase << "";
        QTest::newRow("12 words") << phrase << phraseField << words(12, " ") << wrongPhrase << "";
        // Separators are not words, however many there are.
        QTest::newRow("12 words, double spaces") << phrase << phraseField << words(12, "  ") << wrongPhrase << "";
        QTest::newRow("13 words, triple spaces") << phrase << phraseField << words(13, "   ") << wrongPhrase << "";
        QTest::newRow("23 words on lines") << phrase << phraseField << words(23, "\n") << wrongPhrase << "";
        QTest::newRow("only whitespace") << phrase << phraseField << QString(30, ' ') + "\n\t" << wrongPhrase << "";
        QTest::newRow("empty phrase") << phrase << phraseField << "" << wrongPhrase << "";

        QTest::newRow("52 characters") << key << keyField << validKey << "" << validKey;
        QTest::newRow("only l and 0") << key << keyField << QString("l0").repeated(26) << ""
                                      << QString("l0").repeated(26);
        QTest::newRow("51 characters") << key << keyField << validKey.left(51) << wrongKey << "";
        QTest::newRow("53 characters") << key << keyField << validKey + "a" << wrongKey << "";
        QTest::newRow("with an I") << key << keyField << "I" + validKey.mid(1) << wrongKey << "";
        QTest::newRow("with an O") << key << keyField << validKey.left(51) + "O" << wrongKey << "";
        QTest::newRow("trailing space") << key << keyField << validKey + " " << wrongKey << "";
        QTest::newRow("trailing line break") << key << keyField << validKey + "\n" << wrongKey << "";
        QTest::newRow("leading space") << key << keyField << " " + validKey.left(51) << wrongKey << "";
        QTest::newRow("non-ASCII letter") << key << keyField << validKey.left(51) + "ж" << wrongKey << "";
        QTest::newRow("empty key") << key << keyField << "" << wrongKey << "";
    }

    void typedTextIsJudged()
    {
        QFETCH(QString, choice);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, written);
        QCOMPARE(validKey.size(), 52);

        Fixture f;
        UiTest::press(UiTest::find<QRadioButton>(f.page.data(), choice));
        auto *edit = UiTest::find<QTextEdit>(f.page.data(), field);
        edit->setPlainText(typed);
        QString &target = choice == QLatin1String("importWallet") ? f.mnemonic : f.privateKey;
        QString &other = choice == QLatin1String("importWallet") ? f.privateKey : f.mnemonic;

        if (message.isEmpty()) {
            UiTest::press(f.widget<QPushButton>("nextButton"));
            QTRY_VERIFY(f.page.isNull());
            QCOMPARE(target, written);
            QCOMPARE(other, QString());
            return;
        }

        const QString shown =
            UiTest::closeModalMessage([&] { UiTest::press(f.widget<QPushButton>("nextButton")); });
        QCOMPARE(shown, message);
        QVERIFY(f.page);
        QVERIFY(f.page->isVisible());
        // What was typed stays, to be corrected rather than typed again.
        QCOMPARE(edit->toPlainText(), typed);
        QCOMPARE(target, QString());
        QCOMPARE(other, QString());
        // The choice stands: the user corrects the text and goes on.
        QVERIFY(UiTest::find<QRadioButton>(f.page.data(), choice)->isChecked());
        QVERIFY(edit->isEnabled());
    }

    void textOfAnotherChoiceIsKeptButNotRead_data()
    {
        QTest::addColumn<QString>("firstChoice");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QString>("firstText");
        QTest::newRow("phrase typed, then new wallet") << "importWallet" << "mnemonicEdit" << words(24, " ");
        QTest::newRow("key typed, then new wallet") << "importPrivate" << "privateEdit" << validKey;
    }

    void textOfAnotherChoiceIsKeptButNotRead()
    {
        QFETCH(QString, firstChoice);
        QFETCH(QString, firstField);
        QFETCH(QString, firstText);
        Fixture f;
        UiTest::press(UiTest::find<QRadioButton>(f.page.data(), firstChoice));
        auto *edit = UiTest::find<QTextEdit>(f.page.data(), firstField);
        edit->setPlainText(firstText);
        UiTest::press(f.widget<QRadioButton>("newWallet"));
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->toPlainText(), firstText);

        UiTest::press(f.widget<QPushButton>("nextButton"));
        QTRY_VERIFY(f.page.isNull());
        QCOMPARE(f.mnemonic, QString());
        QCOMPARE(f.privateKey, QString());
    }

    void switchingChoiceJudgesOnlyTheCurrentField()
    {
        // A valid key left in the disabled field must not rescue an invalid phrase.
        Fixture f;
        UiTest::press(f.widget<QRadioButton>("importPrivate"));
        f.widget<QTextEdit>("privateEdit")->setPlainText(validKey);
        UiTest::press(f.widget<QRadioButton>("importWallet"));
        f.widget<QTextEdit>("mnemonicEdit")->setPlainText(words(12, " "));

        const QString shown =
            UiTest::closeModalMessage([&] { UiTest::press(f.widget<QPushButton>("nextButton")); });
        QCOMPARE(shown, wrongPhrase);
        QVERIFY(f.page);
        QCOMPARE(f.widget<QTextEdit>("privateEdit")->toPlainText(), validKey);
        QCOMPARE(f.privateKey, QString());
        QCOMPARE(f.mnemonic, QString());
    }
};

MORVEK_TEST_MAIN(FirstRunTest)
#include "tst_firstrun.moc"
