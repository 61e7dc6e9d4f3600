#pragma once

#include "app/pagestack.h"
#include "service/retry.h"

#include <QDialog>
#include <QString>

class QMovie;
class QNetworkAccessManager;

namespace Ui {
class Settings;
}

// The program's name and version, and the wallet's two secrets behind a button each: the private
// key its opener hands over and the mnemonic phrase the wallet service derives from it; and the way
// to the contacts.
class Settings : public QDialog
{
    Q_OBJECT

public:
    explicit Settings(QWidget *parent = nullptr);
    ~Settings() override;

    void setPrivateKey(const QString &key);
    // The wallet's own address, which the contacts page refuses as a contact.
    void setWalletAddress(const QString &address);

private slots:
    void on_closeButton_pressed();
    void on_showMnemoicButton_pressed();
    void on_showPrivateButton_pressed();
    void on_contactsButton_pressed();

private:
    friend struct SettingsTestAccess;

    void requestMnemonic(const QString &key);
    // The service answered, but with nothing to show: the user is told, and may ask again.
    void mnemonicRefused();

    QString privateKey;
    QString walletAddress;
    QMovie *loadingMovie = nullptr;
    // The latest privtomnemonic request's; the request builder releases it.
    QNetworkAccessManager *mnemonicManager = nullptr;
    // A request that failed on its way is asked again, for as long as the page is open.
    Retry mnemonicRetry{Retry::unlimited};
    Ui::Settings *ui = nullptr;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
