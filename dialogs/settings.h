#pragma once

#include <QDialog>
#include <QString>

class QMovie;
class QNetworkAccessManager;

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

    QString privateKey;
    QMovie *loadingMovie = nullptr;
    // The latest privtomnemonic request's; the request builder releases it.
    QNetworkAccessManager *mnemonicManager = nullptr;
    Ui::Settings *ui = nullptr;
};
