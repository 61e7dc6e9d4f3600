#include "dialogs/walletform.h"
#include "ui_walletform.h"

#include "app/guiconstants.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include <qrcodegen.hpp>

WalletForm::WalletForm(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::WalletForm)
{
    ui->setupUi(this);
}

WalletForm::~WalletForm()
{
    delete ui;
}

void WalletForm::setAddress(const QString &address)
{
    receiveAddress = address;
    renderQrCode();
}

void WalletForm::renderQrCode()
{
    const QByteArray bytes = receiveAddress.toUtf8();
    const qrcodegen::QrCode code =
        qrcodegen::QrCode::encodeText(bytes.constData(), qrcodegen::QrCode::Ecc::MEDIUM);
    const int n = code.getSize();

    QImage image(n, n, QImage::Format_RGB32);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x)
            image.setPixel(x, y, code.getModule(x, y) ? 0xff000000u : 0xffffffffu);
    }

    // Nearest-neighbour keeps every module a sharp square; the page's own background is the quiet
    // zone around it.
    const QImage scaled = image.scaled(GuiConstants::qrCodeSide, GuiConstants::qrCodeSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    ui->qrLabel->setPixmap(QPixmap::fromImage(scaled, Qt::MonoOnly));

    ui->addressEdit->setText(receiveAddress);
}

void WalletForm::on_pushButton_clicked()
{
    close();
}
