#pragma once

#include "store/addressbook.h"

#include <QDialog>
#include <QString>

#include <optional>

namespace Ui {
class SendReview;
}

// What is about to go out, shown once more before anything is sent: the recipient in groups of
// four, who it is, the amount with its unit. An address that looks like a known one and is not
// gets a warning above everything else, both addresses with their differences marked, and the
// keyboard on «Изменить». It reports «Подтвердить» through confirmed(), at most once, and closes;
// «Изменить» and Escape only close it.
class SendReview : public QDialog
{
    Q_OBJECT

public:
    explicit SendReview(QWidget *parent = nullptr);
    ~SendReview() override;

    // The recipient first: the amount's description names it.
    void setRecipient(const QString &address);
    void setAmount(const QString &amountWithUnit);
    void setLookAlike(const std::optional<AddressBook::LookAlike> &lookAlike);


    // Who an address is, as a send page and its review say it; empty when nothing can be said.
    static QString recipientInfo(const QString &address);
    // The address in groups of four characters.
    static QString grouped(const QString &address);

signals:
    void confirmed();

private slots:
    void on_confirmSendButton_pressed();
    void on_cancelButton_pressed();

private:
    QString recipient;
    bool answered = false;
    Ui::SendReview *ui;
};
