/*
 * Tests the address book through its page and through its store, along with the CSV code used for
 * export and import. The fixture shows the page and works it as a user would, with fields,
 * buttons, keys and the file dialog. The results are then read back from the view's model, from
 * AddressBook or from the file on disk. AddressBook keeps its data in the one file of WalletData,
 * which the tests share, so cleanup resets the state in memory and removes the file after each
 * test. A reset without the removal stands for a restart of the program.
 */
#include "app/contactsfile.h"
#include "app/message.h"
#include "dialogs/confirmation.h"
#include "dialogs/contacts.h"
#include "store/addressbook.h"
#include "store/walletdata.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The wallet's own address, which the page must refuse as a contact. The three below belong to
// others and are valid, so a row that uses one unchanged is never refused for its form.
const QString walletAddress = QStringLiteral("ZTsuXnzFpiPo578VJan1kbSwL9TQQuyzJz");
const QString anna = QStringLiteral("Zrecipient1L23456789abcdefghjkmnpq");
const QString boris = QStringLiteral("ZB2ScPmq7wG9hRkVt3yNdJ4xFuE5aLcH8e");
const QString vera = QStringLiteral("ZV3rAqu1pSwD4fGhJkMnBvCx5zT6yHe7Wd");

// Replaces whatever the file held. Returns false when it cannot be opened or takes fewer bytes
// than given, and callers wrap it in QVERIFY so that no test runs on a half-written file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Adds to the common fixture what this page needs: the wallet's address, the keyboard, and short
// ways to its widgets by object name.
struct ContactsFixture : UiTest::PageFixture<Contacts>
{
    ContactsFixture()
        : UiTest::PageFixture<Contacts>(new Contacts)
    {
        // Without it the page could not tell the wallet's own address from a stranger's, which
        // both the form and the import have to do.
        page->setWalletAddress(walletAddress);
        // Several tests read the focus widget or send keys to a cell editor, which works only in
        // an active window. Failing to become active only warns here, and the tests that depend on
        // focus then fail on their own checks.
        page->activateWindow();
        if (!QTest::qWaitForWindowActive(page))
            qWarning("the page did not get the keyboard");
    }

    QStackedWidget *stack() const { return widget<QStackedWidget>("stackedWidget"); }
    QTableView *contactsView() const { return widget<QTableView>("contactsView"); }
    QTableView *recentView() const { return widget<QTableView>("recentView"); }
    QLineEdit *nameEdit() const { return widget<QLineEdit>("contactNameEdit"); }
    QLineEdit *addressEdit() const { return widget<QLineEdit>("contactAddressEdit"); }
    Message *message() const { return UiTest::currentPage<Message>(stack()); }

    // setText puts the value in whole, so a name with a line break reaches the page's check; typed
    // as a key, the break would act as Return.
    void add(const QString &name, const QString &address)
    {
        nameEdit()->setText(name);
        addressEdit()->setText(address);
        UiTest::press(widget<QPushButton>("addContactButton"));
    }

    // Reads the model behind the view and not the store, so it shows whether the page has caught
    // up with the book. Each row becomes its cells joined by a bar, as in "Анна|Zrecipient1…", the
    // form namesAndAddresses also gives.
    QStringList rows(const QTableView *view) const
    {
        QStringList texts;
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }

    // Chooses `path` in the file dialog the button opens, as a user does in its name field.
    void choose(const char *button, const char *dialogName, const QString &path)
    {
        UiTest::press(widget<QPushButton>(button));
        auto *dialog = page->findChild<QFileDialog *>(QLatin1String(dialogName));
        // A failed check here returns from this helper only, and the calling test goes on with the
        // failure recorded.
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // This is the name Qt gives the field in its own file dialog. A native dialog of the
        // platform has no such child, so the page must use Qt's.
        auto *name = UiTest::find<QLineEdit>(dialog, QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        // Waits until the dialog is gone from the page's children and not merely hidden, so that
        // the next call cannot find the old one.
        QTRY_VERIFY(!page->findChild<QFileDialog *>(QLatin1String(dialogName)));
    }
};

// Leaves out the ID, so that contacts written by hand with ID 0 can be compared with those read
// back from the store.
QStringList namesAndAddresses(const QList<AddressBook::Contact> &contacts)
{
    QStringList list;
    for (const AddressBook::Contact &c : contacts)
        list << c.name + QLatin1Char('|') + c.address;
    return list;
}

} // namespace

// The address book and its page: what is kept, what is refused, and the file it goes out and comes
// back in.
class ContactsTest : public QObject
{
    Q_OBJECT

private slots:
    // Both steps are needed. After the reset alone, the next test would read the old contacts from
    // the file again; after the removal alone, it could still meet the state held in memory.
    void cleanup()
    {
        WalletData::reset();
        QFile::remove(WalletData::filePath());
    }

    void contactsAndRecipientsSurviveARestart()
    {
        // Вера goes in first and in upper case on purpose. By code point her capital letter
        // (U+0412) comes before the small а (U+0430), so a plain comparison would list her first;
        // by folded name анна does.
        QVERIFY(AddressBook::addContact(QStringLiteral("Вера"), vera));
        QVERIFY(AddressBook::addContact(QStringLiteral("анна"), anna));
        QVERIFY(AddressBook::recordPayment(boris, 1700000000));
        QVERIFY(AddressBook::recordPayment(boris, 1700000100));
        QVERIFY(AddressBook::recordPayment(anna, 1700000050));

        // As the next start finds it.
        WalletData::reset();
        // By name whatever the case, the Cyrillic too, which SQLite alone would not fold.
        QCOMPARE(namesAndAddresses(AddressBook::contacts()),
                 QStringList({QStringLiteral("анна|") + anna, QStringLiteral("Вера|") + vera}));
        const std::optional<AddressBook::Recipient> paid = AddressBook::recipient(boris);
        QVERIFY(paid);
        // Two payments to one address make one recipient: the count goes up to 2, the earlier time
        // stays as the first and the later one becomes the last.
        QCOMPARE(paid->times, 2);
        QCOMPARE(paid->firstPaid, 1700000000);
        QCOMPARE(paid->lastPaid, 1700000100);
        // A contact paid is no recent recipient: it has its name already.
        const QList<AddressBook::Recipient> recent = AddressBook::recentRecipients();
        QCOMPARE(recent.size(), 1);
        QCOMPARE(recent.at(0).address, boris);
#ifdef Q_OS_UNIX
        // On Unix, Qt reports the current user's rights as the User flags in addition to the
        // owner's. They are masked out so that what remains must be exactly reading and writing by
        // the owner, with nothing for group or others.
        QCOMPARE(QFileInfo(WalletData::filePath()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    }

    // Each refusal is a message on the page's own stack; closing it gives the form back as typed and
    // nothing was kept.
    void formRefusesWhatIsNoContact_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        // One text covers every broken rule for names, so the rows that use it differ only in
        // which rule they break.
        const QString nameRule = QStringLiteral("Имя контакта должно быть одной строкой от 1 до 64 знаков.");
        QTest::newRow("address in the book")
            << "Борис" << anna << QStringLiteral("Этот адрес уже есть в контактах: «Анна».");
        // An empty address has its own message, different from that for a malformed one.
        QTest::newRow("no address") << "Борис" << "" << QStringLiteral("Адрес не может быть пустой!");
        QTest::newRow("address the send page refuses")
            << "Борис" << anna.left(33) + "0" << QStringLiteral("Адрес указан не верно!");
        QTest::newRow("address with a trailing blank")
            << "Борис" << boris + " " << QStringLiteral("Адрес указан не верно!");
        // The address is well formed, so this has to be caught by comparing it with the one the
        // fixture gave the page.
        QTest::newRow("the wallet's own address")
            << "Я" << walletAddress << QStringLiteral("Это адрес вашего кошелька, он не может быть контактом.");
        QTest::newRow("empty name") << "" << boris << nameRule;
        // Blanks at the ends are dropped before the length is counted, so three of them leave an
        // empty name.
        QTest::newRow("blanks for a name") << "   " << boris << nameRule;
        // One character over the limit; the test for accepted names uses exactly 64 of the same
        // letter.
        QTest::newRow("65 characters") << QString(65, QChar(0x0436)) << boris << nameRule;
        QTest::newRow("two lines") << "Борис\nБ." << boris << nameRule;
        // Shown, it would read as another name.
        QTest::newRow("direction override") << QStringLiteral("Борис\u202e") << boris << nameRule;
    }

    void formRefusesWhatIsNoContact()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, message);
        // Stored before the page is built. It is what the first row collides with, and it makes
        // the count at the end 1 in every row: more would mean that the refused contact was kept.
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        ContactsFixture f;
        f.add(name, address);
        QVERIFY(f.message());
        QCOMPARE(UiTest::text(f.message()), message);
        UiTest::close(f.message());
        QTRY_COMPARE(f.stack()->currentIndex(), 0);
        QCOMPARE(f.nameEdit()->text(), name);
        QCOMPARE(f.addressEdit()->text(), address);
        QCOMPARE(AddressBook::contacts().size(), 1);
    }

    void formAddsATrimmedNameOfUpTo64Characters()
    {
        ContactsFixture f;
        // With two blanks before and one after, 67 characters are entered and 64 remain, so this
        // passes only if trimming comes before the length check.
        const QString longest(64, QChar(0x0436));
        f.add(QStringLiteral("  ") + longest + QStringLiteral(" "), boris);
        QVERIFY(!f.message());
        f.add(QStringLiteral("Анна"), anna);
        // The list is sorted by name and not by time of entry: Анна was added second and stands
        // first.
        QCOMPARE(f.rows(f.contactsView()), QStringList({QStringLiteral("Анна|") + anna, longest + "|" + boris}));
        // The form is ready for the next one.
        QVERIFY(f.nameEdit()->text().isEmpty());
        QVERIFY(f.addressEdit()->text().isEmpty());
    }

    // F2 edits the name where it is; the book sorts it anew, and a name the form would refuse is
    // refused here too.
    void nameIsEditedInPlace()
    {
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        QVERIFY(AddressBook::addContact(QStringLiteral("Борис"), boris));
        ContactsFixture f;
        // The cell editor is found through the focus, so the window has to be on screen before
        // keys are sent.
        QVERIFY(QTest::qWaitForWindowExposed(f.page));
        QTableView *view = f.contactsView();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_F2);
        // The view creates the editor when editing starts, so it has no name to look up. If F2 did
        // not open one, the focus stays on the view and the cast gives null.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // Selected so that the typed name replaces the old one and is not added to it.
        editor->selectAll();
        UiTest::type(editor, QStringLiteral("Яна"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Яна sorts after Борис, so the renamed row moves from first to second place. The address
        // beside it shows that the right contact was renamed.
        QTRY_COMPARE(f.rows(view), QStringList({QStringLiteral("Борис|") + boris, QStringLiteral("Яна|") + anna}));
        QCOMPARE(AddressBook::contactWithAddress(anna)->name, QStringLiteral("Яна"));

        // The same index now means Борис, because the rename has reordered the rows.
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_F2);
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(f.message());
        QCOMPARE(UiTest::text(f.message()), QStringLiteral("Имя контакта должно быть одной строкой от 1 до 64 знаков."));
        // A refused edit must not reach the store, so the old name is still found under the
        // address.
        QCOMPARE(AddressBook::contactWithAddress(boris)->name, QStringLiteral("Борис"));
    }

    // In a picker a double click takes the row, a contact's or a recent recipient's; on the book's
    // own page a double click on a name edits it.
    void pickerTakesARowOnDoubleClick_data()
    {
        // The picker flag and the view vary on their own, since the same view answers a double
        // click differently in the two modes.
        QTest::addColumn<bool>("picker");
        QTest::addColumn<QString>("view");
        QTest::newRow("picker, a contact") << true << "contactsView";
        QTest::newRow("picker, a recent recipient") << true << "recentView";
        QTest::newRow("the book, a contact") << false << "contactsView";
    }

    void pickerTakesARowOnDoubleClick()
    {
        QFETCH(bool, picker);
        QFETCH(QString, view);
        // One contact and one recipient who is no contact, so each view has exactly one row and
        // row 0 is known: Анна in the book, the address of Борис among the recent ones.
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        QVERIFY(AddressBook::recordPayment(boris, 1700000000));
        ContactsFixture f;
        f.page->setPicker(picker);
        QStringList picked;
        connect(f.page, &Contacts::addressPicked, this, [&picked](const QString &address) { picked << address; });
        UiTest::doubleClickRow(UiTest::find<QTableView>(f.page.data(), view), 0);
        if (!picker) {
            // The page of the book must stay open, report nothing, and have a cell editor under
            // the keyboard.
            QVERIFY(picked.isEmpty());
            QVERIFY(f.page);
            QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
            return;
        }
        // Compared as a list, so a double click that reported the address twice would fail as
        // well.
        QCOMPARE(picked, QStringList{view == QLatin1String("contactsView") ? anna : boris});
        // A picker closes itself once it has an answer. Deletion may happen later in the event
        // loop, hence the wait.
        QTRY_VERIFY(f.page.isNull());
    }

    // «Удалить» asks first, on the page's own stack, with the keyboard on «Отмена».
    void removalAsksFirst()
    {
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        QVERIFY(AddressBook::addContact(QStringLiteral("Борис"), boris));
        ContactsFixture f;
        auto *remove = f.widget<QPushButton>("removeContactButton");
        QVERIFY(!remove->isEnabled());
        // Row 1 is Борис in the sorted list. The button is disabled until a row is selected, so it
        // never has to act without a contact.
        f.contactsView()->selectRow(1);
        QVERIFY(remove->isEnabled());

        // The same question is answered twice, first with no and then with yes. The order matters,
        // as after a yes there would be no Борис left to ask about.
        for (const char *answer : {"cancelButton", "confirmButton"}) {
            UiTest::press(remove);
            auto *question = UiTest::currentPage<Confirmation>(f.stack());
            QVERIFY(question);
            QVERIFY(UiTest::find<QLabel>(question, QStringLiteral("questionLabel"))->text().contains(QStringLiteral("«Борис»")));
            // With the keyboard on the cancelling button, a Return pressed too soon removes
            // nothing.
            QCOMPARE(f.page->focusWidget(), UiTest::find<QPushButton>(question, QStringLiteral("cancelButton")));
            UiTest::press(UiTest::find<QPushButton>(question, QLatin1String(answer)));
            QTRY_COMPARE(f.stack()->count(), 1);
            if (qstrcmp(answer, "cancelButton") == 0) {
                QCOMPARE(AddressBook::contacts().size(), 2);
                // Selected again so that the second pass asks about Борис whatever the cancelled
                // question did to the selection.
                f.contactsView()->selectRow(1);
            }
        }
        QCOMPARE(namesAndAddresses(AddressBook::contacts()), QStringList({QStringLiteral("Анна|") + anna}));
        QCOMPARE(f.rows(f.contactsView()), QStringList({QStringLiteral("Анна|") + anna}));
    }

    // Those paid who are no contact, newest first; «В контакты» puts one into the form to be named.
    void recentRecipientsAreNamedThroughTheForm()
    {
        // Three addresses are paid in mixed order. Вера has the newest payment but becomes a
        // contact, so two rows remain: Борис at …200, then Анна, whose latest payment is at …100.
        QVERIFY(AddressBook::recordPayment(anna, 1700000000));
        QVERIFY(AddressBook::recordPayment(boris, 1700000200));
        QVERIFY(AddressBook::recordPayment(anna, 1700000100));
        QVERIFY(AddressBook::recordPayment(vera, 1700000300));
        QVERIFY(AddressBook::addContact(QStringLiteral("Вера"), vera));
        ContactsFixture f;
        QTableView *recent = f.recentView();
        QCOMPARE(recent->model()->rowCount(), 2);
        QCOMPARE(recent->model()->index(0, 0).data().toString(), boris);
        QCOMPARE(recent->model()->index(1, 0).data().toString(), anna);
        QCOMPARE(recent->model()->index(1, 1).data().toString(), QStringLiteral("2"));
        // The column shows the last payment, not the first. The expected text is made from the
        // same local time conversion, so the test does not depend on the machine's time zone.
        QCOMPARE(recent->model()->index(1, 2).data().toString(),
                 QDateTime::fromSecsSinceEpoch(1700000100).toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")));

        // By keyboard: the row, then Return, which does what the button does.
        recent->setFocus();
        recent->setCurrentIndex(recent->model()->index(1, 0));
        QTest::keyClick(recent, Qt::Key_Return);
        QCOMPARE(f.addressEdit()->text(), anna);
        QCOMPARE(f.page->focusWidget(), f.nameEdit());
        UiTest::type(f.nameEdit(), QStringLiteral("Анна"));
        QTest::keyClick(f.nameEdit(), Qt::Key_Return);
        // Once saved, Анна is a contact and leaves the recent list, so two rows become one without
        // the page being opened again.
        QTRY_COMPARE(recent->model()->rowCount(), 1);
        QCOMPARE(AddressBook::contactWithAddress(anna)->name, QStringLiteral("Анна"));
    }

    // What a spreadsheet or a careless editor does to a name comes back as it was.
    void exportThenImportKeepsEveryName()
    {
        // Each name strains the format in its own way: a comma, quotes, a leading equals sign, a
        // leading minus, and an apostrophe the name already had. The last shows whether import
        // takes off only the apostrophe that export put there.
        const QList<AddressBook::Contact> book = {
            {0, QStringLiteral("Иванов, Иван"), anna},
            {0, QStringLiteral("Борис \"Бобби\""), boris},
            {0, QStringLiteral("=HYPERLINK(\"x\")"), vera},
            {0, QStringLiteral("'=1+1"), QStringLiteral("ZW4sBt2qRcFgHjKmNpQrStUvWxYz5a6b7c")},
            {0, QStringLiteral("-минус"), QStringLiteral("ZX5tCu3rSdGhJkLmNpQrStUvWxYz6a7b8d")},
        };
        QVERIFY(AddressBook::addContacts(book));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("contacts.csv"));
        {
            // The block ends the first page before the store is reset and its file removed, so the
            // import starts with a new one.
            ContactsFixture f;
            f.choose("exportContactsButton", "exportContactsDialog", path);
            QVERIFY(!f.message());
        }
        const QByteArray written = UiTest::fileContents(path);
        // The header is always the first line, and lines end in CR LF. Because of that, each check
        // below can begin with a line end and so prove that the text stands at the start of a
        // record.
        QVERIFY(written.startsWith("Имя,Адрес\r\n"));
#ifdef Q_OS_UNIX
        // Who the user pays is theirs alone.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
        // No cell starts a formula.
        QVERIFY(written.contains("\r\n\"'=HYPERLINK(\"\"x\"\")\","));
        QVERIFY(written.contains("\r\n'-минус,"));
        QVERIFY(written.contains("\r\n\"Иванов, Иван\","));

        // Into an empty book.
        WalletData::reset();
        QFile::remove(WalletData::filePath());
        ContactsFixture f;
        f.choose("importContactsButton", "importContactsDialog", path);
        QVERIFY(f.message());
        // All five are counted as added, so the header was not taken for a contact or for a
        // refused line.
        QCOMPARE(UiTest::text(f.message()),
                 QStringLiteral("Добавлено контактов: 5. Пропущено повторов: 0. Отклонено строк: 0."));
        QStringList expected = namesAndAddresses(book);
        QStringList found = namesAndAddresses(AddressBook::contacts());
        // Both sides are sorted the same way, since the book returns its own order by name and
        // only the content matters here.
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
    }

    void importCountsWhatItLeavesOut()
    {
        QVERIFY(AddressBook::addContact(QStringLiteral("Анна"), anna));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("contacts.csv"));
        const QByteArray file = "Имя,Адрес\n"
                                "Анна снова," + anna.toUtf8() + "\n"              // 2: in the book
                                "Борис," + boris.toUtf8() + "\n"                  // 3: added
                                "\"Вера\nВторая строка\"," + vera.toUtf8() + "\n" // 4-5: two lines
                                "Борис еще раз," + boris.toUtf8() + "\n"          // 6: earlier in the file
                                "Кто-то,Zshort\n"                                  // 7: no address
                                "\n"
                                "Я," + walletAddress.toUtf8() + "\n"              // 9: the wallet's own
                                "Три,поля,здесь\n";                                // 10: three cells
        QVERIFY(writeFile(path, file));
        ContactsFixture f;
        f.choose("importContactsButton", "importContactsDialog", path);
        QVERIFY(f.message());
        QCOMPARE(UiTest::text(f.message()),
                 QStringLiteral("Добавлено контактов: 1. Пропущено повторов: 2. Отклонено строк: 4.\n"
                                "Первая отклоненная строка: 4."));
        // The first name for an address wins, both against the book and within the file: neither
        // «Анна снова» nor «Борис еще раз» replaces it.
        QCOMPARE(namesAndAddresses(AddressBook::contacts()),
                 QStringList({QStringLiteral("Анна|") + anna, QStringLiteral("Борис|") + boris}));
    }

    void recordsFollowTheCsvRules_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("records");   // "line: cell|cell"
        QTest::newRow("CR LF and a last line without an end")
            << QByteArray("a,b\r\nc,d") << true << QStringList{"1: a|b", "2: c|d"};
        QTest::newRow("quoted comma, quote and line break")
            << QByteArray("\"a,\"\"b\"\"\r\nc\",d\ne,f\n") << true << QStringList{"1: a,\"b\"\r\nc|d", "3: e|f"};
        // The literal is split because a hex escape takes every hex digit that follows; unsplit,
        // the letter a would become part of the last byte.
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf" "a,b\n") << true << QStringList{"1: a|b"};
        // A single comma separates two empty cells, so the record is kept with both and is not
        // treated as a blank line.
        QTest::newRow("empty cells") << QByteArray(",\n") << true << QStringList{"1: |"};
        // An open quote makes the whole text unreadable, instead of yielding the records up to
        // that point.
        QTest::newRow("quote left open") << QByteArray("\"a,b\n") << false << QStringList{};
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe" ",a\n") << false << QStringList{};
    }

    void recordsFollowTheCsvRules()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(QStringList, records);
        QList<ContactsFile::Record> read;
        // The records are compared only when reading succeeds; what the list holds after a failure
        // is left open here.
        QCOMPARE(ContactsFile::readRecords(text, &read), readable);
        if (!readable)
            return;
        QStringList shown;
        // The line number is part of the text compared, because the import message uses it to
        // point at a refused record.
        for (const ContactsFile::Record &record : read)
            shown << QString::number(record.line) + QStringLiteral(": ") + record.fields.join(QLatin1Char('|'));
        QCOMPARE(shown, records);
    }

    void tooManyLinesAreNoAddressBook()
    {
        QList<ContactsFile::Record> read;
        QByteArray text;
        // Counting up to and including maxRecords writes one line too many, which must fail the
        // whole text and not just cut it short.
        for (int i = 0; i <= ContactsFile::maxRecords; ++i)
            text += "a,b\n";
        QVERIFY(!ContactsFile::readRecords(text, &read));
        // Four bytes are exactly one "a,b" with its line end, so what is left holds maxRecords
        // lines, the largest number accepted.
        text.chop(4);
        QVERIFY(ContactsFile::readRecords(text, &read));
        QCOMPARE(read.size(), ContactsFile::maxRecords);
    }

    // A damaged file is told about, kept as it is, and the page still opens, empty, refusing to add.
    void damagedFileIsKeptAndNothingIsAdded()
    {
        const QString path = WalletData::filePath();
        // The folder may not exist yet, as nothing has opened the store in this test. The garbage
        // has to be in place before the page is built, since the page reads the book as it starts.
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray garbage = QByteArray("not a database\n").repeated(100);
        QVERIFY(writeFile(path, garbage));
        ContactsFixture f;
        QCOMPARE(f.contactsView()->model()->rowCount(), 0);
        f.add(QStringLiteral("Борис"), boris);
        QVERIFY(f.message());
        QCOMPARE(UiTest::text(f.message()), WalletData::damageText());
        // The refused entry stays in the form, so nothing typed is lost when the book cannot take
        // it.
        QCOMPARE(f.addressEdit()->text(), boris);
        UiTest::close(f.message());
        QTRY_COMPARE(f.stack()->currentIndex(), 0);

        // An earlier export is not replaced by an empty book.
        QTemporaryDir folder;
        const QString exported = folder.filePath(QStringLiteral("contacts.csv"));
        QVERIFY(writeFile(exported, "Имя,Адрес\r\nАнна," + anna.toUtf8() + "\r\n"));
        // The dialog asks before replacing a file; the user says yes.
        QTimer replace;
        // The question about replacing runs an event loop of its own inside the key click in
        // `choose`, so the test cannot answer it in sequence. The timer has to run beforehand and
        // looks every 10 ms until a message box is the active modal window; the cast passes over
        // other dialogs.
        replace.setInterval(10);
        connect(&replace, &QTimer::timeout, this, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        replace.start();
        f.choose("exportContactsButton", "exportContactsDialog", exported);
        replace.stop();
        QVERIFY(f.message());
        QCOMPARE(UiTest::text(f.message()), WalletData::damageText());
        // Although the user agreed to the replacement, the export stops at the damaged store
        // before it touches the target, and the earlier file keeps its contact.
        QCOMPARE(UiTest::fileContents(exported), "Имя,Адрес\r\nАнна," + anna.toUtf8() + "\r\n");
        // Neither showing the page, nor adding, nor exporting may rewrite the damaged file, so its
        // bytes are compared in full.
        QCOMPARE(UiTest::fileContents(path), garbage);
    }
};

MORVEK_TEST_MAIN(ContactsTest)
#include "tst_contacts.moc"
