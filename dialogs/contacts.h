#pragma once

#include "app/pagestack.h"

#include <QDialog>
#include <QString>

class ContactsModel;
class RecentRecipientsModel;
class QTableView;

namespace Ui {
class Contacts;
}

// The user's address book: the contacts by name, a form to add one, and the recipients paid who
// are no contact yet, newest first. Opened from the settings page to keep the book, and from a send
// page as a picker, where Return or a double click on a row hands its address over and closes it.
// Its messages and questions cover it on its own stack.
class Contacts : public QDialog
{
    Q_OBJECT

public:
    explicit Contacts(QWidget *parent = nullptr);
    ~Contacts() override;

    // The wallet's own address, which is no contact.
    void setWalletAddress(const QString &address);
    void setPicker(bool picker);


signals:
    // In a picker: the address of the row chosen, just before the page closes.
    void addressPicked(const QString &address);

private slots:
    void on_addContactButton_pressed();
    void on_removeContactButton_pressed();
    void on_addRecentButton_pressed();
    void on_exportContactsButton_pressed();
    void on_importContactsButton_pressed();
    void on_closeButton_pressed();

private:
    // Shows the book again, with the contact of `address` current when there is one.
    void reload(const QString &address = QString());
    void updateButtons();
    // The first rule a new contact breaks, as its message; empty when it breaks none.
    QString contactFailure(const QString &name, const QString &address) const;
    // The text for a write the file did not take.
    QString notStoredText() const;
    bool rename(const QString &address, qint64 id, const QString &typed);
    void contactActivated();
    void recentActivated();
    void pick(const QString &address);
    void exportTo(const QString &path);
    void importFrom(const QString &path);

    QString walletAddress;
    bool picker = false;
    ContactsModel *contactsModel = nullptr;
    RecentRecipientsModel *recentModel = nullptr;
    Ui::Contacts *ui;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
