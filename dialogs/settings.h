#pragma once

#include "app/pagestack.h"
#include "service/retry.h"

#include <QDialog>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>

class QMovie;

namespace Ui {
class Settings;
}

// The program's name and version, and the wallet's two secrets behind a button each: the private
// key its opener hands over and the mnemonic phrase the wallet service derives from it.
class Settings : public QDialog
{
    Q_OBJECT

public:
    explicit Settings(QWidget *parent = nullptr);
    ~Settings() override;

    void setPrivateKey(const QString &key);

private slots:
    void on_closeButton_pressed();
    void on_showMnemoicButton_pressed();
    void on_showPrivateButton_pressed();

private:
    friend struct SettingsTestAccess;

    void requestMnemonic(const QString &key);
    // The service answered, but with nothing to show: the user is told, and may ask again.
    void mnemonicRefused();

    QString privateKey;
    QMovie *loadingMovie = nullptr;
    // The latest privtomnemonic request's; the request builder releases it, so it is only watched.
    QPointer<QNetworkAccessManager> mnemonicManager;
    // A request that failed on its way is asked again, for as long as the page is open.
    Retry mnemonicRetry{Retry::unlimited};
    Ui::Settings *ui = nullptr;

    // Last, so it is destroyed first: see PageStack.
    PageStack pages;
};
