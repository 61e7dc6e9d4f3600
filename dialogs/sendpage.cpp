#include "dialogs/sendpage.h"

#include "app/keyboardnavigation.h"
#include "app/message.h"
#include "app/waitprocessingevents.h"
#include "service/payment.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtDebug>

SendPage::SendPage(const RetryRule &rule, QWidget *parent)
    : QDialog(parent)
    , retryRule(rule)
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
    sendControl->setEnabled(false);
    cancelControl->setEnabled(false);
    sending = true;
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
        qDebug() << retryCount;

    const Payment::Verdict verdict = Payment::judge(reply);
    switch (verdict.outcome) {
    case Payment::Outcome::Created:
        showResult(Payment::createdText(verdict.txId));
        return;
    case Payment::Outcome::Refused:
        if (retryCount < retryRule.maxRetries) {
            if (retryRule.pauseSeconds > 0) {
                // The wait runs the event loop, in which the window and this page with it can go.
                const QPointer<SendPage> alive(this);
                waitProcessingEvents(retryRule.pauseSeconds);
                if (!alive)
                    return;
            }
            ++retryCount;
            // The request builder never runs a handler inside send(), so this does not recurse.
            sendRequest(recipient, amount);
            return;
        }
        showResult(Payment::failedText());
        return;
    case Payment::Outcome::Unknown:
        // Asking again could pay twice; the user has to look at the history first.
        showResult(Payment::unknownText());
        return;
    }
}

void SendPage::showResult(const QString &text)
{
    retryCount = 0;
    sending = false;
    messagePage = pages.showMessage(text, this, &SendPage::closeMessageSlot);
}

void SendPage::finishSend()
{
    sendControl->setEnabled(true);
    cancelControl->setEnabled(true);
    addressField->clear();
    amountField->clear();
    close();
}
