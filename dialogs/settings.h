#pragma once

#include "app/pagestack.h"
#include "dialogs/privatekeysource.h"
#include "dialogs/walletsecrets.h"
#include "service/retry.h"

#include <QDialog>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>

class QMovie;

namespace Ui {
class Settings;
}

// The program's name and version, the switch that hides amounts, the wallet's two secrets behind a
// button each, the password change and the lock. A secret is shown only after the wallet's password
// is typed again on the page's own stack: the private key, which the page asks its opener for only
// then, and the mnemonic phrase the wallet service derives from it. «Скрыть», closing the page and
// locking the wallet take both off the screen. And the way to the contacts.
class Settings : public QDialog
{
    Q_OBJECT

public:
    explicit Settings(QWidget *parent = nullptr);
    ~Settings() override;

    void setPrivateKeySource(PrivateKeySource source);
    void setPasswordCheck(PasswordCheck check);
    void setPasswordChanger(PasswordChanger changer);
    // The wallet's address, for the preferences page's check of the connection and for the contacts,
    // where it is no contact.
    void setWalletAddress(const QString &address);

signals:
    void lockRequested();

private slots:
    void on_closeButton_pressed();
    void on_showMnemoicButton_pressed();
    void on_showPrivateButton_pressed();
    void on_hideSecretButton_pressed();
    void on_changePasswordButton_pressed();
    void on_lockButton_pressed();
    void on_hideAmountsBox_toggled(bool hide);
    void closeSecretPasswordSlot();
    void on_preferencesButton_pressed();
    void on_contactsButton_pressed();

private:
    friend struct SettingsTestAccess;

    enum class Secret { None, Mnemonic, PrivateKey };

    void askPassword(Secret secret);
    void reveal(Secret secret);
    void hideSecrets();
    void requestMnemonic(const QString &key);
    // The service answered, but with nothing to show: the user is told, and may ask again.
    void mnemonicRefused();

    PrivateKeySource privateKeySource;
    PasswordCheck passwordCheck;
    PasswordChanger passwordChanger;
    QString walletAddress;
    QMovie *loadingMovie = nullptr;
    // The latest privtomnemonic request's; the request builder releases it, so it is only watched.
    QPointer<QNetworkAccessManager> mnemonicManager;
    // A request that failed on its way is asked again, for as long as the page is open.
    Retry mnemonicRetry{Retry::unlimited};
    // Counts the times the secrets were hidden: a phrase asked for before the last one is not shown.
    int hiddenCount = 0;
    // The secret the password page on the stack was opened for, and what it accepted.
    Secret asked = Secret::None;
    QString typedPassword;
    bool passwordTyped = false;
    Ui::Settings *ui = nullptr;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
