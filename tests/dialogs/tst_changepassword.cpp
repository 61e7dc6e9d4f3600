/*
 * Tests replacing the wallet's password, from the form's fields down to the row in the database
 * file. Before each test a mock service is set up and a wallet stored under the old password. The
 * table test unlocks a window, goes through the settings page to the form, submits it and then
 * compares three views: a separate connection to the file, the password the window holds, and what
 * the unlock page accepts. The last test hands the rewrite to a child process that may die
 * halfway. Throughout, one complete pair of digest and sealed key has to survive, the old or the
 * new.
 */
#include "app/mainwindow.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "dialogs/changepassword.h"
#include "dialogs/settings.h"
#include "dialogs/unlockwallet.h"
#include "service/servicesettings.h"
#include "store/walletdatabase.h"
#include "support/testmain.h"
#include "support/testservice.h"
#include "support/uitest.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTextEdit>

#include <algorithm>

#include <optional>

namespace {

const QString walletKey = QStringLiteral("K1qCUgYmUQ0sgcM7m2R8xF938mGLRU71G8bQxpNBtwMhfG6THmhN");
const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QString oldPassword = QStringLiteral("Secret1");
const QString newPassword = QStringLiteral("Другой пароль");

const QString changedText = QStringLiteral("Пароль изменен. Теперь кошелек открывается только новым паролем.");
const QString wrongCurrentText = QStringLiteral("Текущий пароль введен не верно!");
const QString mismatchText = QStringLiteral("Введенные пароли не совпадают!");
const QString shortText = QStringLiteral("Пароль слишком короткий, минимально 6 символов!");
const QString writeFailedText = QStringLiteral("Не удалось сохранить новый пароль. Пароль не изменен: кошелек "
                                               "открывается прежним паролем.");

// What a fresh connection finds in the file: the rows with their ID and address, and whether a
// password opens the wallet, its digest stored and the key unsealing with it.
struct StoredRow
{
    // Kept as a list so that a rewrite which adds a row or changes the ID shows up; the tests
    // expect the single pair of ID 1 and the wallet's address.
    QList<QPair<int, QString>> rows;
    QString digest;
    QString sealedKey;

    // Returns an empty result when the file cannot be opened. With several rows the digest and key
    // would be those of the last one read, so callers compare `rows` as well.
    static StoredRow read()
    {
        StoredRow found;
        // A named connection of its own leaves the default one alone. As the window's connection
        // may still be open, only committed changes are seen here.
        const QString connection = QStringLiteral("look");
        {
            // The inner block destroys the query and the database handle before removeDatabase; Qt
            // warns that a connection is still in use when handles to it are alive at that point.
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            database.setDatabaseName(UiTest::walletFile());
            if (database.open()) {
                QSqlQuery query(database);
                query.exec(QStringLiteral("SELECT ID, WALLET, ENC_PASSWORD, ENC_PRIV_KEY FROM WALLETS"));
                while (query.next()) {
                    found.rows.append({query.value(0).toInt(), query.value(1).toString()});
                    found.digest = query.value(2).toString();
                    found.sealedKey = query.value(3).toString();
                }
            }
            database.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return found;
    }

    bool opens(const QString &password) const
    {
        // Both halves are checked because they are separate columns. With the new digest beside
        // the old sealed key, the old password fails on the digest and the new one on the key, so
        // a half-done rewrite opens with neither.
        return digest == MainWindow::passwordDigest(password)
               && MainWindow::unsealPrivateKey(sealedKey, password) == walletKey;
    }
};

// Runs one statement on the wallet file outside the window's connection. It has to return void,
// because QVERIFY leaves the function with a plain return; a failure is recorded in the running
// test but does not stop the caller.
void execOnFile(const QString &statement)
{
    const QString connection = QStringLiteral("exec");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(UiTest::walletFile());
        QVERIFY(database.open());
        QSqlQuery query(database);
        QVERIFY(query.exec(statement));
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

// A new password for the stored wallet, through the settings page of an unlocked window.
class ChangePasswordTest : public QObject
{
    Q_OBJECT

private:
    // Optional so that init can build a new service for each test and data row and cleanup can
    // destroy it, with no replies carried over.
    std::optional<TestService> service;

    static QStackedWidget *stack(MainWindow &window) { return UiTest::mainStack(window); }

    // Whether `typed` unlocks the window now: locked first, the unlock page answers.
    static bool unlocks(MainWindow &window, const QString &typed)
    {
        MainWindowTestAccess::lockWallet(window);
        UiTest::unlock(window, typed);
        // A count of 1 means no page lies above the main one, which is how an unlocked window
        // looks. A refused password never gets there, so that answer costs the full two seconds.
        if (QTest::qWaitFor([&] { return stack(window)->count() == 1; }, 2000))
            return true;
        // The refusal is closed so that a following attempt finds the unlock page and not the
        // message. The window stays locked after a false result.
        if (Message *refused = UiTest::currentPage<Message>(stack(window)))
            UiTest::close(refused);
        return false;
    }

    // Returns null when the settings page or the form does not come up, so the caller has to
    // check. The stacks are nested: the window's stack shows Settings, whose own stack shows the
    // form, which in turn has a stack for its messages.
    static ChangePassword *openChangePassword(MainWindow &window)
    {
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel")), Qt::LeftButton);
        auto *settings = UiTest::currentPage<Settings>(stack(window));
        if (!settings)
            return nullptr;
        UiTest::press(UiTest::find<QPushButton>(settings, QStringLiteral("changePasswordButton")));
        return UiTest::currentPage<ChangePassword>(UiTest::find<QStackedWidget>(settings, QStringLiteral("stackedWidget")));
    }

private slots:
    // Qt Test runs this before every test function and every data row, so each row starts from the
    // old password whatever the previous one wrote.
    void init()
    {
        service.emplace();
        service->writeSettings();
        service->setDefault(QStringLiteral("/api/mvk/getaddressformobile"), QByteArray(R"({"status":"ok"})"));
        // The digest and the key are made with the same functions StoredRow::opens checks with, so
        // opens(oldPassword) holds at the start.
        UiTest::storeWallet(walletAddress, MainWindow::sealPrivateKey(walletKey, oldPassword),
                            MainWindow::passwordDigest(oldPassword));
    }

    void cleanup()
    {
        // Cleared here as well as in the test, because a failed check returns early and the hook
        // would otherwise reach the next row.
        setWalletSecretsHook({});
        service.reset();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
        // SQLite keeps its rollback journal under this name, and a killed process can leave one
        // behind. Next to a new database of the same name it could be rolled back into that file.
        QFile::remove(UiTest::walletFile() + QStringLiteral("-journal"));
    }

    void formHasItsNamesAndTexts()
    {
        // The form is built on its own here, with no window or stored wallet behind it.
        UiTest::PageFixture<ChangePassword> f(new ChangePassword);
        QCOMPARE(f.page->objectName(), QStringLiteral("ChangePassword"));
        QCOMPARE(f.page->windowTitle(), QStringLiteral("Смена пароля"));
        for (const char *name : {"oldPasswordEdit", "newPasswordEdit", "newPasswordConfirmEdit"}) {
            auto *edit = f.widget<QLineEdit>(name);
            QVERIFY(edit);
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            // A screen reader says what each field is for.
            QVERIFY(f.page->findChildren<QLabel *>().end()
                    != std::find_if(f.page->findChildren<QLabel *>().begin(), f.page->findChildren<QLabel *>().end(),
                                    [edit](const QLabel *label) { return label->buddy() == edit; }));
        }
        const QList<QPair<const char *, QString>> buttons = {{"changeButton", QStringLiteral("Сменить")},
                                                             {"closeButton", QStringLiteral("Закрыть")}};
        for (const auto &[name, text] : buttons) {
            auto *button = f.widget<QPushButton>(name);
            QVERIFY(button);
            QCOMPARE(button->text(), text);
            QVERIFY(UiTest::isPrimary(button));
        }
    }

    void changeAsATable_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("failure");   // what the database does to the write
        QTest::addColumn<QString>("told");
        // The new password holds a space and Cyrillic letters, so a successful row also shows that
        // such characters survive the digest and the sealing.
        QTest::newRow("right current") << oldPassword << newPassword << newPassword << "" << changedText;
        // Six characters is the shortest length accepted; the row with five is its counterpart on
        // the other side of the limit.
        QTest::newRow("new of exactly six") << oldPassword << "abcdef" << "abcdef" << "" << changedText;
        QTest::newRow("wrong current") << "Secret2" << newPassword << newPassword << "" << wrongCurrentText;
        QTest::newRow("current in another case") << "secret1" << newPassword << newPassword << "" << wrongCurrentText;
        QTest::newRow("no current") << "" << newPassword << newPassword << "" << wrongCurrentText;
        // The current one first: nothing about the new one is said to who does not know it.
        QTest::newRow("wrong current, short new") << "Secret2" << "abc" << "abc" << "" << wrongCurrentText;
        QTest::newRow("new of five") << oldPassword << "abcde" << "abcde" << "" << shortText;
        QTest::newRow("mismatched new") << oldPassword << newPassword << newPassword + "x" << "" << mismatchText;
        // Both rules are broken here, and the mismatch is the one reported: the two entries are
        // compared before the length is looked at.
        QTest::newRow("mismatched and short") << oldPassword << "abc" << "abd" << "" << mismatchText;
        QTest::newRow("read-only database") << oldPassword << newPassword << newPassword << "read-only" << writeFailedText;
        QTest::newRow("second write refused by the database")
            << oldPassword << newPassword << newPassword << "trigger" << writeFailedText;
        QTest::newRow("refused between the writes") << oldPassword << newPassword << newPassword << "hook" << writeFailedText;
    }

    void changeAsATable()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        QFETCH(QString, failure);
        QFETCH(QString, told);
        // The message expected decides the rest of the test: every text but the one for success
        // means that the file, the window and the unlock page must still go by the old password.
        const bool changed = told == changedText;
        // Made before the window opens the file. The trigger fires on an update of ENC_PASSWORD
        // and aborts it with an error, so a rewrite has to undo what it had already written to the
        // row. It goes away with the file in cleanup.
        if (failure == QLatin1String("trigger"))
            execOnFile(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF ENC_PASSWORD ON WALLETS "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // A hook that returns false makes the rewrite give up between its two writes, without an
        // error from SQLite.
        if (failure == QLatin1String("hook"))
            setWalletSecretsHook([] { return false; });

        MainWindow window;
        window.show();
        UiTest::unlock(window, oldPassword);
        QTRY_COMPARE(stack(window)->count(), 1);
        if (failure == QLatin1String("read-only")) {
            // Switched only after unlocking, so that the window comes up normally and just the
            // rewrite meets the read-only file. Connect options take effect when a connection
            // opens, hence the close and the second open.
            QSqlDatabase &database = MainWindowTestAccess::database(window);
            database.close();
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QVERIFY(database.open());
        }

        // A QPointer, as the page deletes itself after a successful change and the test waits for
        // the pointer to become null.
        QPointer<ChangePassword> page = openChangePassword(window);
        QVERIFY(page);
        auto *pageStack = UiTest::find<QStackedWidget>(page.data(), QStringLiteral("stackedWidget"));
        auto *currentEdit = UiTest::find<QLineEdit>(page.data(), QStringLiteral("oldPasswordEdit"));
        // Must be checked before typing, since it shows where the form itself puts the keyboard.
        QCOMPARE(page->focusWidget(), currentEdit);
        UiTest::type(currentEdit, current);
        UiTest::type(UiTest::find<QLineEdit>(page.data(), QStringLiteral("newPasswordEdit")), next);
        UiTest::type(UiTest::find<QLineEdit>(page.data(), QStringLiteral("newPasswordConfirmEdit")), confirmation);
        UiTest::press(UiTest::find<QPushButton>(page.data(), QStringLiteral("changeButton")));

        QTRY_VERIFY(UiTest::currentPage<Message>(pageStack));
        QCOMPARE(UiTest::text(UiTest::currentPage<Message>(pageStack)), told);
        UiTest::close(UiTest::currentPage<Message>(pageStack));
        if (changed) {
            // Done: the page goes with its message, back to the settings page.
            QTRY_VERIFY(page.isNull());
            QVERIFY(UiTest::currentPage<Settings>(stack(window)));
        } else {
            // The form again, its password fields empty, to be typed once more.
            QTRY_COMPARE(pageStack->currentIndex(), 0);
            QVERIFY(UiTest::find<QLineEdit>(page.data(), QStringLiteral("newPasswordEdit"))->text().isEmpty());
            QVERIFY(UiTest::find<QLineEdit>(page.data(), QStringLiteral("newPasswordConfirmEdit"))->text().isEmpty());
            // Typing starts again where it has to: at the current password when that was the
            // trouble or nothing was written, else at the new one, the current one kept.
            const bool currentAgain = told == wrongCurrentText || told == writeFailedText;
            QCOMPARE(currentEdit->text().isEmpty(), currentAgain);
            QTRY_COMPARE(page->focusWidget(),
                         currentAgain ? currentEdit : UiTest::find<QLineEdit>(page.data(), QStringLiteral("newPasswordEdit")));
        }

        const StoredRow stored = StoredRow::read();
        QCOMPARE(stored.rows, (QList<QPair<int, QString>>{{1, walletAddress}}));
        // The two checks are opposites. For the row with five characters, "abcde" must not open
        // the wallet and "Secret1" must. This works because no row uses the old password as the
        // new one.
        QCOMPARE(stored.opens(next), changed);
        QCOMPARE(stored.opens(oldPassword), !changed);
        // The password kept in memory has to follow the file, or the window could not unseal the
        // key it has just rewritten.
        QCOMPARE(MainWindowTestAccess::walletPassword(window), changed ? next : oldPassword);

        // What the unlock page takes from now on.
        setWalletSecretsHook({});
        // The refused password is tried first and the right one last, which leaves the window
        // unlocked for the settings page below.
        if (changed)
            QVERIFY(!unlocks(window, oldPassword));
        QVERIFY(unlocks(window, changed ? next : oldPassword));
        // The key the window unseals for a send or the settings page is still the wallet's.
        QTest::mouseClick(UiTest::find<QExLabel>(&window, QStringLiteral("settingLabel")), Qt::LeftButton);
        auto *settings = UiTest::currentPage<Settings>(stack(window));
        QVERIFY(settings);
        UiTest::revealSecret(settings, "showPrivateButton", changed ? next : oldPassword);
        QCOMPARE(UiTest::find<QTextEdit>(settings, QStringLiteral("privateEdit"))->toPlainText(), walletKey);
    }

    void killedBetweenTheWrites_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("killed between the writes") << true;
        QTest::newRow("left to finish") << false;
    }

    // Exactly one of the two passwords opens the wallet afterwards, whatever happened to the
    // process: the old one when it died inside the transaction, the new one when it finished.
    void killedBetweenTheWrites()
    {
        QFETCH(bool, killed);
        QStringList arguments{UiTest::walletFile(), oldPassword, newPassword};
        if (killed)
            arguments << QStringLiteral("--killed-between-writes");
        QProcess child;
        // SECRETS_REWRITE_CHILD is the path of the helper program, set by the build. A separate
        // process is needed because the death must take the open transaction with it, which an
        // error return inside the test could not imitate.
        child.start(QStringLiteral(SECRETS_REWRITE_CHILD), arguments);
        QVERIFY(child.waitForFinished(60000));
        if (killed) {
            // Confirms that the child really died. Had it exited normally, the checks below would
            // say nothing about an interrupted rewrite.
            QCOMPARE(child.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);
        } else {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }

        // If the child left a journal of an unfinished transaction, SQLite rolls it back on this
        // first read.
        const StoredRow stored = StoredRow::read();
        QCOMPARE(stored.rows, (QList<QPair<int, QString>>{{1, walletAddress}}));
        // Unequal means exactly one of them is true. A file with only one of the two columns
        // rewritten would give false for both and fail here, and the next check then says which
        // password it has to be.
        QVERIFY(stored.opens(oldPassword) != stored.opens(newPassword));
        QCOMPARE(stored.opens(newPassword), !killed);

        // And the wallet itself agrees at its next start.
        MainWindow window;
        window.show();
        // The password that must not work goes first. Its refusal has to be closed before the
        // right one can be typed on the unlock page.
        UiTest::unlock(window, killed ? newPassword : oldPassword);
        QTRY_VERIFY(UiTest::currentPage<Message>(stack(window)));
        UiTest::close(UiTest::currentPage<Message>(stack(window)));
        UiTest::unlock(window, killed ? oldPassword : newPassword);
        QTRY_COMPARE(stack(window)->count(), 1);
    }
};

MORVEK_TEST_MAIN(ChangePasswordTest)
#include "tst_changepassword.moc"
