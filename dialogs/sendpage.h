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
// A form that passes the checks is shown once more on a review page before anything goes out,
// unless the settings turn the review off; an address that looks like a known one is reviewed
// always. Under the address field the page says who the recipient is.
//
// While a send is out the form shows the loading animation and «Отправка…», its buttons off and its
// fields read-only. A refusal hands the form back as it was typed, to be corrected or sent again; a
// created or unknown outcome closes the page once its message is closed.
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
    // The tools beside the fields: the picker of contacts, the line that says who the recipient is,
    // and «Все», which `maxAmount` (null where the amount is not the user's, as for an NFT) fills.
    void setRecipientTools(QPushButton *pickContact, QLabel *recipientInfo, QPushButton *maxAmount);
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

    // What the review shows as the amount: the number with its unit, or the NFT.
    virtual QString reviewedAmount(double amount) const = 0;
    // The whole balance of what the page sends, as «Все» puts it into the amount field.
    virtual QString wholeBalance() const = 0;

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

private slots:
    // Wired by name too, from the buttons both forms have beside their fields.
    void on_pickContactButton_pressed();
    void on_maxAmountButton_pressed();

private:
    void startSend(const QString &recipient, double amount);
    void pickerClosed();
    void updateRecipientInfo();
    void handleSendReply(const Request::Reply &reply, const QString &recipient, double amount);
    // What closing a result's message leads to: a send that went out, or may have, ends the page; a
    // refusal moved nothing and gives the form back.
    enum AfterResult { ClosePage, KeepForm };
    void showResult(const QString &text, AfterResult after = ClosePage);
    void refusalClosed();
    void setSending(bool on);
    // The buttons and tools back, the fields editable again.
    void formBack();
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
    QPushButton *pickContactControl = nullptr;
    QLabel *recipientInfoLine = nullptr;
    QPushButton *maxAmountControl = nullptr;
    // The amount is not the user's to change, sending or not (an NFT's id).
    bool amountFixed = false;
    // A picker put an address in the field, so the keyboard goes on to the next one.
    bool addressPicked = false;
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
