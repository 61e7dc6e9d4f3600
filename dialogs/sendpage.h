#pragma once

#include "app/pagestack.h"
#include "service/paymentlink.h"
#include "service/request.h"
#include "service/retry.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class Message;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QStackedWidget;

// The flow both send pages share: what the opener hands over (the balance, the address sent from and
// the key), the checks, the request and its repetitions, the verdict on the answer and the message
// that ends it. A page adds its form, its checks in their order, its request and the rule by which a
// refused request is asked again.
//
// A payment link pasted into the address field, typed there and left with Tab, or there when
// «Отправить» is pressed fills the form instead of being sent: a link never sends by itself. Who
// asks and what for show under the form until the address is changed.
//
// While a send is out the form shows the loading animation and «Отправка…», its buttons off. A
// refusal hands the form back as it was typed, to be corrected or sent again; a created or unknown
// outcome closes the page once its message is closed.
class SendPage : public QDialog
{
    Q_OBJECT

public:
    // How a page repeats a send that the service certainly refused.
    struct RetryRule
    {
        qint32 maxRetries = 0;                  // repetitions after the first request
        Retry::Pause pause = Retry::AtOnce;     // before each
    };

    void setAvailableBalance(double balance);
    void setFromAddress(const QString &address);
    void setPrivateKey(const QString &key);

    // While a send is out the page stays: its outcome would reach nobody, and with the page gone the
    // opener would let a second send start that could pay twice.
    void reject() override;

    // The yrc20 contracts a link read here may name; the coin page hands such a link to its opener.
    void setLinkTokens(const QStringList &contracts);
    // Reads `text` as a payment link: the form is filled, or the link handed on, or its refusal shown
    // on this page's stack. Nothing is sent.
    void takeLink(const QString &text);
    // The form filled from a link already read for this page.
    void fillFromLink(const PaymentLink::Link &link);

signals:
    // A token link reached the coin page: it belongs on that token's send page.
    void tokenLinkTaken(const PaymentLink::Link &link);

protected:
    SendPage(const RetryRule &rule, QWidget *parent);

    // The form's parts, once the page's setupUi has made them.
    void setForm(QStackedWidget *stack, QLineEdit *addressEdit, QLineEdit *amountEdit,
                 QPushButton *sendButton, QPushButton *cancelButton);
    // Where a link's label and message show; a page without one reads no links (an NFT's page).
    // `token` is the contract the page sends, empty for MVK.
    void acceptLinks(QLabel *requestInfo, const QString &token);
    // For the press of «Отправить», first: true when the address field held a link, now read
    // instead of sent.
    bool takeLinkInAddress();

    // The form's sign that a send is out, hidden until one is: the animation's label and the line.
    void setBusySign(QLabel *animation, QLabel *line);

    // `failure` is the message of the first check that failed, empty when all passed: it covers the
    // form until it is closed, with the typed values kept. Otherwise the buttons go off and the send
    // starts.
    void validateAndSend(const QString &failure, const QString &recipient, double amount);

    // One request of the send: the page's own method and fields, sent through post().
    virtual void sendRequest(const QString &recipient, double amount) = 0;
    void post(const QString &method, const Request::Fields &fields, const QString &recipient,
              double amount);

    double availableBalance() const { return balance; }
    const QString &fromAddress() const { return sender; }
    const QString &privateKey() const { return key; }

    // What a refusal says went wrong; the coins' text unless the page sends something else.
    virtual QString failureText() const;

    Message *messagePage = nullptr;
    // Repetitions made so far for the send under way.
    qint32 retryCount() const { return retries.count(); }

protected slots:
    // Both forms name their buttons alike, so the subclass's setupUi wires these by name.
    void on_cancelButton_pressed();
    // The result of a send that went out, or may have, going away: fields emptied, buttons back,
    // the page closed.
    void closeMessageSlot();

private:
    void handleSendReply(const Request::Reply &reply, const QString &recipient, double amount);
    // What closing a result's message leads to: a send that went out, or may have, ends the page; a
    // refusal moved nothing and gives the form back.
    enum AfterResult { ClosePage, KeepForm };
    void showResult(const QString &text, AfterResult after = ClosePage);
    void refusalClosed();
    void setSending(bool on);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void addressEdited(const QString &text);
    void showRequestInfo(const PaymentLink::Link &link);

    Retry retries;
    double balance = 0;
    QString sender;
    QString key;
    bool sending = false;
    QLineEdit *addressField = nullptr;
    QLineEdit *amountField = nullptr;
    QPushButton *sendControl = nullptr;
    QPushButton *cancelControl = nullptr;
    QLabel *busyAnimation = nullptr;
    QLabel *busyLine = nullptr;
    QMovie *loadingMovie = nullptr;
    QLabel *requestInfoLabel = nullptr;
    QString linkToken;
    QStringList linkTokens;
    // The address the shown request is for, and the field's text before its last edit: a paste
    // is an edit that puts in more than one character at once.
    QString requestAddress;
    QString addressBeforeEdit;

    // Last, so it is destroyed first: see PageStack. Being the base's, it also goes before the
    // widget tree, which QWidget tears down after every member.
    PageStack pages;
};
