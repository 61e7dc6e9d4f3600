#include "dialogs/sendpage.h"

#include "app/keyboardnavigation.h"
#include "app/keyhold.h"
#include "app/loadingmovie.h"
#include "app/message.h"
#include "service/payment.h"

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
    KeyboardNavigation::pressOnReturn(stack->widget(0), sendButton);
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
    setSending(true);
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
    sendControl->setEnabled(true);
    cancelControl->setEnabled(true);
}

void SendPage::setSending(bool on)
{
    sending = on;
    if (on) {
        sendControl->setEnabled(false);
        cancelControl->setEnabled(false);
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
    sendControl->setEnabled(true);
    cancelControl->setEnabled(true);
    addressField->clear();
    amountField->clear();
    close();
}
