/*
 * Runs the address book page: two tables fed by their own models, a form to add a contact, and CSV
 * import and export. Each write goes to AddressBook first, and only after it succeeds does
 * reload() read the book again into both models, so the tables show what is stored and not what
 * was typed. Failures and the question before a removal appear through the page's own stack. The
 * picker flag changes what opening a row does: the address is emitted and the page closes, where
 * otherwise a contact's name is edited or a recipient's address goes into the form.
 */
#include "dialogs/contacts.h"
#include "ui_contacts.h"

#include "app/addressbookmodels.h"
#include "app/contactsfile.h"
#include "app/elidedtooltip.h"
#include "app/keyboardnavigation.h"
#include "dialogs/confirmation.h"
#include "service/payment.h"
#include "store/addressbook.h"
#include "store/walletdata.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTimer>

namespace {

// `widest` takes the room the others leave; the others are as wide as their contents.
void setUpTable(QTableView *view, QAbstractItemModel *model, int widest)
{
    // The model comes first: the header has no columns until then, and the stretch mode below is
    // set on one column by its index.
    view->setModel(model);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the mode for the whole header, which would otherwise overwrite this column's own.
    view->horizontalHeader()->setSectionResizeMode(widest, QHeaderView::Stretch);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // An address or a long name may be wider than its column; the whole text shows on hover.
    view->setItemDelegate(new ElidedTextToolTipDelegate(view));
}

// Goes by the selected row, not the view's current index, and gives -1 when no row is selected.
// With single selection of whole rows there is at most one to find.
int currentRow(const QTableView *view)
{
    // A view has no selection model before its first setModel().
    const QModelIndexList rows = view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.front().row();
}

} // namespace

Contacts::Contacts(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Contacts)
{
    ui->setupUi(this);
    pages.setStack(ui->stackedWidget);

    // A name edited in the table comes back through this callback, and the model gets rename()'s
    // answer whether it was stored.
    contactsModel = new ContactsModel(
        [this](const AddressBook::Contact &contact, const QString &typed) {
            return rename(contact.address, contact.id, typed);
        },
        this);
    recentModel = new RecentRecipientsModel(this);
    setUpTable(ui->contactsView, contactsModel, ContactsModel::NameColumn);
    setUpTable(ui->recentView, recentModel, RecentRecipientsModel::AddressColumn);
    ui->contactsView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    ui->recentView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    KeyboardNavigation::openRowsWithKeys(ui->contactsView, [this] { contactActivated(); });
    KeyboardNavigation::openRowsWithKeys(ui->recentView, [this] { recentActivated(); });
    // Outside a picker a double click already starts the name editor through the edit triggers, so
    // this handler must act in a picker alone.
    connect(ui->contactsView, &QAbstractItemView::doubleClicked, this, [this] {
        if (picker)
            contactActivated();
    });
    connect(ui->recentView, &QAbstractItemView::doubleClicked, this, &Contacts::recentActivated);
    KeyboardNavigation::pressOnReturn(ui->contactsPage, ui->addContactButton);

    reload();
}

Contacts::~Contacts()
{
    // The model is a child of the page and so lives on until the QDialog base is destroyed, after
    // ui is gone, while its callback leads into rename(). Hence this call comes before the delete.
    contactsModel->stopRenaming();
    delete ui;
}

void Contacts::setWalletAddress(const QString &address)
{
    // Both contactFailure() and importFrom() compare against this, so it has to be set before
    // contacts are added or imported.
    walletAddress = address;
}

void Contacts::setPicker(bool on)
{
    picker = on;
    // A double click picks in a picker; the name is then edited with F2 alone.
    ui->contactsView->setEditTriggers(picker ? QAbstractItemView::EditKeyPressed
                                             : QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    ui->contactsView->setAccessibleDescription(
        picker ? tr("Enter или двойной щелчок подставляет адрес контакта в перевод") : QString());
}

void Contacts::reload(const QString &address)
{
    // The models are filled before the row is looked up, because a new or renamed contact may
    // stand at another row than before.
    contactsModel->setContacts(AddressBook::contacts());
    recentModel->setRecipients(AddressBook::recentRecipients());
    const int row = address.isEmpty() ? -1 : contactsModel->rowOf(address);
    if (row >= 0) {
        ui->contactsView->setCurrentIndex(contactsModel->index(row, ContactsModel::NameColumn));
    }
    // Selections come and go with each row chosen; the buttons follow them.
    connect(ui->contactsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Contacts::updateButtons, Qt::UniqueConnection);
    // reload() runs after each change to the book; without the unique connection every run would
    // add one more call of updateButtons() per selection change. Qt can only recognise the repeat
    // because the slot is a member function, not a lambda.
    connect(ui->recentView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Contacts::updateButtons, Qt::UniqueConnection);
    // Called directly too, since a selection model that is reset drops its selection without
    // emitting selectionChanged.
    updateButtons();
}

void Contacts::updateButtons()
{
    ui->removeContactButton->setEnabled(currentRow(ui->contactsView) >= 0);
    ui->addRecentButton->setEnabled(currentRow(ui->recentView) >= 0);
}

QString Contacts::contactFailure(const QString &name, const QString &address) const
{
    const std::optional<AddressBook::Contact> existing = AddressBook::contactWithAddress(address);
    // The order decides which message is shown: a bad name is told before a bad address, and a
    // missing address before a malformed one. All entries are built before the call, even those
    // not needed, which is why the last one tests `existing` before reading its name.
    return Payment::firstFailure({
        {!AddressBook::isValidName(name),
         tr("Имя контакта должно быть одной строкой от 1 до %1 знаков.").arg(AddressBook::maxNameLength)},
        {address.isEmpty(), Payment::emptyAddressText()},
        {!Payment::isAddress(address), Payment::wrongAddressText()},
        {address == walletAddress, tr("Это адрес вашего кошелька, он не может быть контактом.")},
        {bool(existing), tr("Этот адрес уже есть в контактах: «%1».").arg(existing ? existing->name : QString())},
    });
}

QString Contacts::notStoredText() const
{
    if (WalletData::state() == WalletData::State::Damaged)
        return WalletData::damageText();
    return tr("Не удалось сохранить контакты в файл %1.").arg(QDir::toNativeSeparators(WalletData::filePath()));
}

void Contacts::on_addContactButton_pressed()
{
    // The kept form of the name is both checked and stored, so what passes the rules is exactly
    // what is written. The address is taken as typed.
    const QString name = AddressBook::keptName(ui->contactNameEdit->text());
    const QString address = ui->contactAddressEdit->text();
    const QString failure = contactFailure(name, address);
    if (!failure.isEmpty()) {
        pages.showMessage(failure);
        return;
    }
    if (!AddressBook::addContact(name, address)) {
        pages.showMessage(notStoredText());
        return;
    }
    // Emptied only once the contact is stored; after a refusal the user finds both fields as they
    // were.
    ui->contactNameEdit->clear();
    ui->contactAddressEdit->clear();
    reload(address);
}

bool Contacts::rename(const QString &address, qint64 id, const QString &typed)
{
    const QString name = AddressBook::keptName(typed);
    // The view is still closing its editor: the answer shows once it has.
    if (!AddressBook::isValidName(name)) {
        // The page is the timer's context, so the call is dropped if the page is destroyed first.
        QTimer::singleShot(0, this, [this] {
            pages.showMessage(tr("Имя контакта должно быть одной строкой от 1 до %1 знаков.")
                                  .arg(AddressBook::maxNameLength));
        });
        return false;
    }
    // The contact is found by its id; the address only serves to select its row again after the
    // reload.
    if (!AddressBook::renameContact(id, name)) {
        QTimer::singleShot(0, this, [this] { pages.showMessage(notStoredText()); });
        return false;
    }
    // The new name may sort elsewhere.
    QTimer::singleShot(0, this, [this, address] { reload(address); });
    return true;
}

void Contacts::on_removeContactButton_pressed()
{
    const AddressBook::Contact *selected = contactsModel->contact(currentRow(ui->contactsView));
    if (!selected)
        return;
    // A copy, because the pointer leads into the model's data, which a reload may replace before
    // the answer comes.
    const AddressBook::Contact contact = *selected;
    // Both values go into one arg() call, which fills the markers in a single pass: a contact
    // named "%2" is shown as that, where chained calls would put the address in its name.
    auto *question = new Confirmation(tr("Удалить контакт «%1»?\n%2").arg(contact.name, contact.address),
                                      tr("Удалить"));
    connect(question, &Confirmation::confirmed, this, [this, contact] {
        if (!AddressBook::removeContact(contact.id)) {
            pages.showMessage(notStoredText());
            return;
        }
        reload();
    });
    pages.push(question);
}

void Contacts::on_addRecentButton_pressed()
{
    const AddressBook::Recipient *selected = recentModel->recipient(currentRow(ui->recentView));
    if (!selected)
        return;
    // Nothing is stored yet: the address goes into the form, and the contact is made by the add
    // button under the same rules as a typed one.
    ui->contactAddressEdit->setText(selected->address);
    ui->contactNameEdit->clear();
    ui->contactNameEdit->setFocus(Qt::OtherFocusReason);
}

void Contacts::contactActivated()
{
    const int row = currentRow(ui->contactsView);
    const AddressBook::Contact *contact = contactsModel->contact(row);
    if (!contact)
        return;
    if (picker) {
        pick(contact->address);
        return;
    }
    ui->contactsView->edit(contactsModel->index(row, ContactsModel::NameColumn));
}

void Contacts::recentActivated()
{
    const AddressBook::Recipient *recipient = recentModel->recipient(currentRow(ui->recentView));
    if (!recipient)
        return;
    if (picker) {
        pick(recipient->address);
        return;
    }
    on_addRecentButton_pressed();
}

void Contacts::pick(const QString &address)
{
    // Emitted before close(), so a directly connected receiver has the address before the page
    // goes.
    emit addressPicked(address);
    close();
}

void Contacts::on_exportContactsButton_pressed()
{
    // Keeps a second press from opening a second dialog. It relies on the dialog being a child of
    // this page under exactly this object name.
    if (findChild<QFileDialog *>(QStringLiteral("exportContactsDialog")))
        return;
    QFileDialog *dialog = ContactsFile::newSaveDialog(this);
    connect(dialog, &QFileDialog::fileSelected, this, &Contacts::exportTo);
    // open() returns at once; the path arrives later through fileSelected, and a cancelled dialog
    // writes nothing.
    dialog->open();
}

void Contacts::on_importContactsButton_pressed()
{
    if (findChild<QFileDialog *>(QStringLiteral("importContactsDialog")))
        return;
    QFileDialog *dialog = ContactsFile::newOpenDialog(this);
    connect(dialog, &QFileDialog::fileSelected, this, &Contacts::importFrom);
    dialog->open();
}

void Contacts::exportTo(const QString &path)
{
    // A book that cannot be read is no empty book: written, it would replace an earlier export
    // with nothing.
    if (WalletData::state() != WalletData::State::Usable) {
        pages.showMessage(notStoredText());
        return;
    }
    // Success is silent; only a failed write gets a message.
    if (ContactsFile::write(path, AddressBook::contacts()))
        return;
    pages.showMessage(tr("Не удалось сохранить контакты в файл %1. Проверьте, что папка доступна для "
                         "записи и на диске есть место.")
                          .arg(QDir::toNativeSeparators(path)));
}

void Contacts::importFrom(const QString &path)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        pages.showMessage(tr("Не удалось открыть файл %1.").arg(shownPath));
        return;
    }
    // One more byte than allowed tells a file that is too large without reading all of it.
    const QByteArray bytes = file.read(ContactsFile::maxFileBytes + 1);
    QList<ContactsFile::Record> records;
    // The size is tested first, so a file cut off by the limited read is never parsed as if it
    // were whole.
    if (bytes.size() > ContactsFile::maxFileBytes || !ContactsFile::readRecords(bytes, &records)) {
        pages.showMessage(tr("Файл %1 не читается как список контактов: нужен файл CSV в UTF-8 "
                             "со столбцами «Имя» и «Адрес», не больше %2 строк.")
                              .arg(shownPath)
                              .arg(ContactsFile::maxRecords));
        return;
    }
    // Taken from the store at this moment, so that rows already in the book can be told from new
    // ones.
    QStringList known;
    for (const AddressBook::Contact &contact : AddressBook::contacts())
        known << contact.address;
    const ContactsFile::Import found = ContactsFile::sort(records, known, walletAddress);
    // With nothing to add there is no write that could fail: an import of 0 new, 3 repeated and 2
    // refused rows skips it and still reports those three numbers.
    if (!found.added.isEmpty() && !AddressBook::addContacts(found.added)) {
        pages.showMessage(notStoredText());
        return;
    }
    reload();
    QString report = tr("Добавлено контактов: %1. Пропущено повторов: %2. Отклонено строк: %3.")
                         .arg(found.added.size())
                         .arg(found.duplicates)
                         .arg(found.refused);
    if (found.refused > 0)
        report += QLatin1Char('\n') + tr("Первая отклоненная строка: %1.").arg(found.firstRefusedLine);
    pages.showMessage(report);
}

void Contacts::on_closeButton_pressed()
{
    close();
}
