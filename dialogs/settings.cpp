#include "dialogs/settings.h"
#include "ui_settings.h"

#include "app/keyboardnavigation.h"
#include "app/loadingmovie.h"
#include "service/request.h"

#include <QMovie>
#include <QTimer>

Settings::Settings(QWidget *parent)
    : QDialog(parent)
    , privateKey()
    , loadingMovie(newLoadingMovie(this))
    , ui(new Ui::Settings)
{
    ui->setupUi(this);

    ui->mnemonicEdit->setReadOnly(true);
    ui->privateEdit->setReadOnly(true);
    KeyboardNavigation::tabLeaves(ui->mnemonicEdit);
    KeyboardNavigation::tabLeaves(ui->privateEdit);

    // Nothing secret is on screen until the user asks for it.
    ui->mnemonicEdit->hide();
    ui->mnemonicLabel->hide();
    ui->privateEdit->hide();
    ui->privateLabel->hide();
    ui->loadingLabel->hide();
}

Settings::~Settings()
{
    delete ui;
}

void Settings::setPrivateKey(const QString &key)
{
    privateKey = key;
}

void Settings::on_closeButton_pressed()
{
    close();
}

void Settings::on_showMnemoicButton_pressed()
{
    ui->loadingLabel->setMovie(loadingMovie);
    loadingMovie->start();
    ui->loadingLabel->show();

    requestMnemonic(privateKey);
}

void Settings::on_showPrivateButton_pressed()
{
    ui->privateEdit->show();
    ui->privateLabel->show();
    // Plain text: a key is shown as it is, never read as markup.
    ui->privateEdit->setPlainText(privateKey);
}

void Settings::requestMnemonic(const QString &key)
{
    mnemonicManager = Request::send(
        Request::ServicePost, QStringLiteral("privtomnemonic"), {{QStringLiteral("priv_key"), key}},
        this, nullptr, [this, key](const Request::Reply &reply) {
            if (!reply.success) {
                // Asked again a second later rather than at once, so a failing service is not
                // flooded. The timer belongs to the page: once it is closed nothing more goes out.
                QTimer::singleShot(1000, this, [this, key] { requestMnemonic(key); });
                return;
            }
            ui->mnemonicEdit->show();
            ui->mnemonicLabel->show();
            // The service's text as it is: a reply must not bring markup onto the page.
            ui->mnemonicEdit->setPlainText(reply.document[QStringLiteral("mnemonic")].toString());
            ui->loadingLabel->hide();
            loadingMovie->stop();
        });
}
