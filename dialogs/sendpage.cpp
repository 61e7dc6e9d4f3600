#include "dialogs/sendpage.h"

#include "app/keyboardnavigation.h"
#include "app/keyhold.h"
#include "app/loadingmovie.h"
#include "app/elidedlabel.h"
#include "app/message.h"
#include "dialogs/contacts.h"
#include "dialogs/sendreview.h"
#include "service/payment.h"
#include "service/servicesettings.h"
#include "store/addressbook.h"

#include <QDateTime>

#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QtDebug>

SendPage::SendPage(const RetryRule &rule, QWidget *parent)
    : QDialog(parent)
    , retryRule(rule)
    , retries(rule.maxRetries, rule.pause)
{
}

void SendPage::setForm(QStackedWidget *stack, QLineEdit *addressEdit, QLineEdit *amountEdit,
                       QPushButton *sendButton, QPushButton *cancelButton)
{
    pages.setStack(stack);
    addressField = addressEdit;
    amountField = amountEdit;
    sendControl = sendButton;
    cancelControl = cancelButton;
    KeyboardNavigation::pressOnReturn(stack->widget(0), sendButton);
}

void SendPage::setRecipientTools(QPushButton *pickContact, QLabel *recipientInfo, QPushButton *maxAmount)
{
    pickContactControl = pickContact;
    recipientInfoLine = recipientInfo;
    maxAmountControl = maxAmount;
    recipientInfoLine->setTextFormat(Qt::PlainText);
    recipientInfoLine->hide();
    connect(addressField, &QLineEdit::textChanged, this, &SendPage::updateRecipientInfo);
}

void SendPage::updateRecipientInfo()
{
    const QString address = addressField->text();
    const QString info = Payment::isAddress(address) ? SendReview::recipientInfo(address) : QString();
    ElidedLabel::setText(recipientInfoLine, info);
    recipientInfoLine->setVisible(!info.isEmpty());
}

void SendPage::on_pickContactButton_pressed()
{
    auto *picker = new Contacts;
    picker->setWalletAddress(walletAddress());
    picker->setPicker(true);
    connect(picker, &Contacts::addressPicked, this, [this](const QString &address) {
        addressField->setText(address);
        addressPicked = true;
    });
    connect(picker, &QDialog::finished, this, [this, picker] {
        pages.pop(picker);
        pickerClosed();
    });
    pages.push(picker, this, &SendPage::pickerGone);
}

void SendPage::pickerGone()
{
    // Off the stack already, when it was closed.
}

void SendPage::pickerClosed()
{
    // A contact may have been added or renamed meanwhile.
    updateRecipientInfo();
    if (std::exchange(addressPicked, false))
        (amountField->isReadOnly() ? static_cast<QWidget *>(sendControl) : amountField)->setFocus(Qt::OtherFocusReason);
}

void SendPage::on_maxAmountButton_pressed()
{
    amountField->setText(wholeBalance());
}

void SendPage::setBusySign(QLabel *animation, QLabel *line)
{
    busyAnimation = animation;
    busyLine = line;
    loadingMovie = newLoadingMovie(this);
    busyAnimation->setMovie(loadingMovie);
    busyAnimation->hide();
    busyLine->hide();
}

void SendPage::reject()
{
    if (sending)
        return;
    QDialog::reject();
}

void SendPage::validateAndSend(const QString &failure, const QString &recipient, double amount)
{
    if (!failure.isEmpty()) {
        messagePage = pages.showMessage(failure);
        return;
    }
    const std::optional<AddressBook::LookAlike> lookAlike = AddressBook::lookAlikeOf(recipient);
    if (!lookAlike && !ServiceSettings::load().reviewSends) {
        startSend(recipient, amount);
        return;
    }
    auto *review = new SendReview;
    review->setRecipient(recipient);
    review->setAmount(reviewedAmount(amount));
    review->setLookAlike(lookAlike);
    // Off the stack as soon as it is answered, not when its deletion comes: by then another page
    // may be on top, which showing the form would cover.
    connect(review, &QDialog::finished, this, [this, review] { pages.pop(review); });
    connect(review, &SendReview::confirmed, this, [this, recipient, amount] { startSend(recipient, amount); });
    pages.push(review, this, &SendPage::reviewClosed);
    // A Return held down, or pressed twice, to send would otherwise confirm unread.
    KeyHold::hold(review);
}

void SendPage::reviewClosed()
{
    // Off the stack already (see validateAndSend): confirmed or not, the form shows, sending or as
    // it was typed.
}

void SendPage::startSend(const QString &recipient, double amount)
{
    setSending(true);
    sendRequest(recipient, amount);
}

QNetworkAccessManager *SendPage::post(const QString &method, const Request::Fields &fields,
                                      const QString &recipient, double amount)
{
    return Request::send(Request::ServicePost, method, fields, this, nullptr,
                         [this, recipient, amount](const Request::Reply &reply) {
                             handleSendReply(reply, recipient, amount);
                         });
}

void SendPage::handleSendReply(const Request::Reply &reply, const QString &recipient, double amount)
{
    if (retryRule.logRetryCount)
        qDebug() << retryCount();

    const Payment::Verdict verdict = Payment::judge(reply);
    // A send that went out, or may have, makes the recipient one paid before.
    if (verdict.outcome != Payment::Outcome::Refused)
        AddressBook::recordPayment(recipient, QDateTime::currentSecsSinceEpoch());
    switch (verdict.outcome) {
    case Payment::Outcome::Created:
        showResult(Payment::createdText(verdict.txId));
        return;
    case Payment::Outcome::Refused:
        // Dropped with the page, should it go meanwhile.
        if (retries.repeat(this, [this, recipient, amount] { sendRequest(recipient, amount); }))
            return;
        showResult(Payment::refusedText(verdict.reason), KeepForm);
        return;
    case Payment::Outcome::Unknown:
        // Asking again could pay twice; the user has to look at the history first.
        showResult(Payment::unknownText());
        return;
    }
}

void SendPage::showResult(const QString &text, AfterResult after)
{
    retries.reset();
    setSending(false);
    messagePage = after == ClosePage ? pages.showMessage(text, this, &SendPage::closeMessageSlot)
                                     : pages.showMessage(text, this, &SendPage::refusalClosed);
    KeyHold::hold(messagePage);
}

void SendPage::refusalClosed()
{
    // The stack shows the form again by itself, with what was typed still in it.
    formBack();
}

void SendPage::formBack()
{
    sendControl->setEnabled(true);
    cancelControl->setEnabled(true);
    if (pickContactControl)
        pickContactControl->setEnabled(true);
    if (maxAmountControl)
        maxAmountControl->setEnabled(true);
    addressField->setReadOnly(false);
    amountField->setReadOnly(amountFixed);
}

void SendPage::setSending(bool on)
{
    sending = on;
    if (on) {
        sendControl->setEnabled(false);
        cancelControl->setEnabled(false);
        if (pickContactControl)
            pickContactControl->setEnabled(false);
        if (maxAmountControl)
            maxAmountControl->setEnabled(false);
        // What is on screen is what is being sent.
        amountFixed = amountField->isReadOnly();
        addressField->setReadOnly(true);
        amountField->setReadOnly(true);
    }
    // The buttons come back only when the result is closed: until then the message covers them.
    busyAnimation->setVisible(on);
    busyLine->setVisible(on);
    if (on)
        loadingMovie->start();
    else
        loadingMovie->stop();
}

void SendPage::finishSend()
{
    formBack();
    addressField->clear();
    amountField->clear();
    close();
}
