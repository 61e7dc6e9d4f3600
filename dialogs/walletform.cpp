#include "dialogs/walletform.h"
#include "ui_walletform.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include <qrcodegen.hpp>

#include <exception>
#include <optional>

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
    ui->addressEdit->setText(receiveAddress);
    const QByteArray bytes = receiveAddress.toUtf8();
    // The stored text is what an earlier run was given: one that no symbol holds must still leave
    // the page, and the address under it, to be read.
    std::optional<qrcodegen::QrCode> made;
    try {
        made = qrcodegen::QrCode::encodeText(bytes.constData(), qrcodegen::QrCode::Ecc::MEDIUM);
    } catch (const std::exception &) {
    }
    if (!made) {
        ui->qrLabel->setPixmap(QPixmap());
        ui->qrLabel->setWordWrap(true);
        ui->qrLabel->setText(tr("QR-код для этого адреса построить нельзя."));
        return;
    }
    const qrcodegen::QrCode &code = *made;
    const int n = code.getSize();

    QImage image(n, n, QImage::Format_RGB32);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x)
            image.setPixel(x, y, code.getModule(x, y) ? 0xff000000u : 0xffffffffu);
    }

    // Nearest-neighbour keeps every module a sharp square; the page's own background is the quiet
    // zone around it.
    const QImage scaled = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation);
    ui->qrLabel->setPixmap(QPixmap::fromImage(scaled, Qt::MonoOnly));
}

void WalletForm::on_pushButton_clicked()
{
    close();
}
