#pragma once

#include "app/pagestack.h"
#include "service/request.h"
#include "service/servicesettings.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

class QLineEdit;
class QNetworkAccessManager;

namespace Ui {
class Preferences;
}

// What the settings file holds, set in the window: the wallet service with its token, the rate and
// gateway addresses, the proxy every request goes through, the notification of incoming payments
// and the language. Values are checked before anything is written; a check of the connection asks
// the typed service and order book without saving and without installing what they answer.
class Preferences : public QDialog
{
    Q_OBJECT

public:
    explicit Preferences(QWidget *parent = nullptr);
    ~Preferences() override;

    // The wallet's address, for asking the typed service for its account; empty before there is a
    // wallet, when the check only asks whether the service answers.
    void setWalletAddress(const QString &address);

    // A field whose value cannot be saved, and the sentence that says why.
    struct Problem
    {
        QString field;   // object name of the field
        QString text;
    };
    // The typed values as they would be saved (ends trimmed, the addresses' slashes put right), or
    // the first field in the page's order whose value cannot be.
    static std::optional<Problem> problemOf(const ServiceSettings &typed);
    static ServiceSettings normalized(ServiceSettings typed);

    // The one line a check of the connection ends with, from the two answers.
    static QString checkOutcome(const Request::Reply &service, bool askedForAccount,
                                const Request::Reply &rates);

private slots:
    void on_showTokenButton_toggled(bool shown);
    void on_checkConnectionButton_pressed();
    void on_saveButton_pressed();
    void on_closeButton_pressed();

private:
    // What the fields say now, normalized.
    ServiceSettings typed() const;
    // Marks the first field that cannot be saved and names it on the page's stack; false when
    // there is one.
    bool acceptable(const ServiceSettings &typed);
    void markField(QLineEdit *field, const QString &problem);
    void checkAnswered();

    QString walletAddress;
    // The answers of the latest check, each empty until it has come.
    int checksStarted = 0;
    std::optional<Request::Reply> serviceAnswer;
    std::optional<Request::Reply> ratesAnswer;
    bool askedForAccount = false;
    Ui::Preferences *ui = nullptr;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
