#include "dialogs/sendpage.h"

#include "app/elidedlabel.h"
#include "app/keyboardnavigation.h"
#include "app/keyhold.h"
#include "app/loadingmovie.h"
#include "app/message.h"
#include "app/pendingsends.h"
#include "dialogs/contacts.h"
#include "dialogs/sendreview.h"
#include "service/payment.h"
#include "service/servicesettings.h"
#include "store/addressbook.h"

#include <QDateTime>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>

SendPage::SendPage(const RetryRule &rule, QWidget *parent)
    : QDialog(parent)
    , retries(rule.maxRetries, rule.pause)
{
}

void SendPage::setAvailableBalance(double available)
{
    balance = available;
}

void SendPage::setFromAddress(const QString &address)
{
    sender = address;
}

void SendPage::setPrivateKey(const QString &privateKey)
{
    key = privateKey;
}

void SendPage::on_cancelButton_pressed()
{
    close();
}

void SendPage::setForm(QStackedWidget *stack, QLineEdit *addressEdit, QLineEdit *amountEdit,
                       QPushButton *sendButton, QPushButton *cancelButton)
{
    pages.setStack(stack);
    addressField = addressEdit;
    amountField = amountEdit;
    sendControl = sendButton;
    cancelControl = cancelButton;
    // Return is tied to the stack's first page, so the form has to be at index 0.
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
    picker->setWalletAddress(fromAddress());
    picker->setPicker(true);
    connect(picker, &Contacts::addressPicked, this, [this](const QString &address) {
        addressField->setText(address);
        addressPicked = true;
        // As an edit by hand: a link's request is about the address it came with.
        addressBeforeEdit = address;
        if (requestInfoLabel && address != requestAddress) {
            requestAddress.clear();
            requestInfoLabel->hide();
        }
    });
    pages.push(picker, this, &SendPage::pickerClosed);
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
    // QDialog's close event goes through reject() too, so this holds back Escape, the window's
    // close button and close() alike.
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
    connect(review, &SendReview::confirmed, this, [this, recipient, amount] { startSend(recipient, amount); });
    // Confirmed or not, the form shows again when the review goes: sending, or as it was typed.
    pages.push(review);
    // A Return held down, or pressed twice, to send would otherwise confirm unread.
    KeyHold::hold(review);
}

void SendPage::startSend(const QString &recipient, double amount)
{
    setSending(true);
    PendingSends::instance()->started(this);
    sendRequest(recipient, amount);
}

void SendPage::post(const QString &method, const Request::Fields &fields, const QString &recipient,
                    double amount)
{
    Request::send(Request::ServicePost, method, fields, this, nullptr,
                  [this, recipient, amount](const Request::Reply &reply) {
                      handleSendReply(reply, recipient, amount);
                  });
}

void SendPage::handleSendReply(const Request::Reply &reply, const QString &recipient, double amount)
{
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
        showResult(Payment::refusedText(verdict.reason, failureText()), KeepForm);
        return;
    case Payment::Outcome::Unknown:
        // Asking again could pay twice; the user has to look at the history first.
        showResult(Payment::unknownText());
        return;
    }
}

QString SendPage::failureText() const
{
    return Payment::failedText();
}

void SendPage::showResult(const QString &text, AfterResult after)
{
    retries.reset();
    setSending(false);
    messagePage = after == ClosePage ? pages.showMessage(text, this, &SendPage::closeMessageSlot)
                                     : pages.showMessage(text, this, &SendPage::refusalClosed);
    KeyHold::hold(messagePage);
    // Last: a lock that waited for this send may close the page now.
    PendingSends::instance()->ended(this, text);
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

void SendPage::closeMessageSlot()
{
    formBack();
    addressField->clear();
    amountField->clear();
    close();
}

void SendPage::acceptLinks(QLabel *requestInfo, const QString &token)
{
    linkToken = token;
    if (!token.isEmpty())
        linkTokens = {token};
    if (requestInfoLabel)
        return;
    requestInfoLabel = requestInfo;
    // Whoever wrote the link wrote these texts: never markup.
    requestInfoLabel->setTextFormat(Qt::PlainText);
    requestInfoLabel->hide();
    addressBeforeEdit = addressField->text();
    connect(addressField, &QLineEdit::textEdited, this, &SendPage::addressEdited);
    addressField->installEventFilter(this);
}

void SendPage::setLinkTokens(const QStringList &contracts)
{
    if (linkToken.isEmpty())
        linkTokens = contracts;
}

namespace {

// How many characters one edit put in: what is new between the common start and the common end. A
// key puts in one, also over a selection; a paste, a drop or an undo more.
qsizetype insertedLength(const QString &before, const QString &after)
{
    const qsizetype shorter = qMin(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before.at(start) == after.at(start))
        ++start;
    qsizetype end = 0;
    while (end < shorter - start && before.at(before.size() - 1 - end) == after.at(after.size() - 1 - end))
        ++end;
    return after.size() - start - end;
}

} // namespace

void SendPage::addressEdited(const QString &text)
{
    const bool pasted = insertedLength(addressBeforeEdit, text) > 1;
    addressBeforeEdit = text;
    if (text != requestAddress) {
        requestAddress.clear();
        requestInfoLabel->hide();
    }
    // Typed a key at a time, a link is read only once it is whole: when the field is left or sent.
    if (pasted && PaymentLink::looksLikeLink(text))
        takeLink(text);
}

bool SendPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only Tab: a click on «Отправить» takes the keyboard too, and the link read then would go
    // straight out with that press, unseen.
    if (watched == addressField && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            && PaymentLink::looksLikeLink(addressField->text()))
            takeLink(addressField->text());
    }
    return QDialog::eventFilter(watched, event);
}

bool SendPage::takeLinkInAddress()
{
    if (!requestInfoLabel || !PaymentLink::looksLikeLink(addressField->text()))
        return false;
    takeLink(addressField->text());
    return true;
}

void SendPage::takeLink(const QString &text)
{
    if (!requestInfoLabel || sending)
        return;
    PaymentLink::Reading reading = PaymentLink::read(text, linkTokens);
    if (!reading.accepted && !linkToken.isEmpty() && reading.unheldToken)
        reading.reason = tr("ссылка на оплату другого токена");
    if (reading.accepted && reading.link.token != linkToken) {
        if (linkToken.isEmpty()) {
            emit tokenLinkTaken(reading.link);
            return;
        }
        reading.accepted = false;
        reading.reason = tr("ссылка на оплату MVK, а не токена");
    }
    if (!reading.accepted) {
        // The field keeps what was put there, to be corrected; nothing of the link is taken.
        messagePage = pages.showMessage(PaymentLink::refusedText(reading.reason));
        return;
    }
    fillFromLink(reading.link);
}

void SendPage::fillFromLink(const PaymentLink::Link &link)
{
    if (!requestInfoLabel || sending)
        return;
    addressField->setText(link.address);
    addressBeforeEdit = link.address;
    if (!link.amount.isEmpty() && !amountField->isReadOnly())
        amountField->setText(link.amount);
    showRequestInfo(link);
}

void SendPage::showRequestInfo(const PaymentLink::Link &link)
{
    QString request;
    if (!link.label.isEmpty() && !link.message.isEmpty())
        request = tr("%1 — %2").arg(link.label, link.message);
    else
        request = link.label + link.message;
    requestAddress = request.isEmpty() ? QString() : link.address;
    // Said as what it is: a word under the amount alone could be taken for part of the form.
    ElidedLabel::setText(requestInfoLabel, request.isEmpty() ? QString() : tr("Запрос: %1").arg(request));
    requestInfoLabel->setVisible(!request.isEmpty());
}
