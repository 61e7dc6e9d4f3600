#include "dialogs/walletform.h"
#include "ui_walletform.h"

#include "app/guiconstants.h"
#include "service/payment.h"
#include "service/paymentlink.h"
#include "service/plaintext.h"
#include "service/walletrules.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <qrcodegen.hpp>

#include <exception>
#include <optional>

namespace {

// The amount as a link writes it: a point, and no zeros after the last digit that counts.
QString linkAmount(const Payment::Amount &amount)
{
    QString text = amount.formatted;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace

WalletForm::WalletForm(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::WalletForm)
{
    ui->setupUi(this);
    // The link's own bound: more would be cut when the payer's wallet reads it.
    ui->requestMessageEdit->setMaxLength(PaymentLink::maxTextLength);
    // The copy button hands the link over, so Tab goes from the message to it; the link is there
    // to be seen and read out, and can still be selected with the mouse.
    ui->requestUriEdit->setFocusPolicy(Qt::NoFocus);
    // A refused amount shows a line in the symbol's place; the page keeps its height meanwhile.
    ui->qrLabel->setMinimumSize(GuiConstants::qrCodeSide, GuiConstants::qrCodeSide);
    connect(ui->requestAmountEdit, &QLineEdit::textChanged, this, &WalletForm::renderQrCode);
    connect(ui->requestMessageEdit, &QLineEdit::textChanged, this, &WalletForm::renderQrCode);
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

QString WalletForm::requestLink() const
{
    PaymentLink::Link link;
    link.address = receiveAddress;
    link.message = ui->requestMessageEdit->text().trimmed();
    const QString typed = ui->requestAmountEdit->text().trimmed();
    if (!typed.isEmpty()) {
        const Payment::Amount amount = Payment::readAmount(typed, PaymentLink::coinDecimals);
        if (!amount.readable || !amount.exact || amount.value < WalletRules::satoshi)
            return QString();
        link.amount = linkAmount(amount);
    }
    return PaymentLink::write(link);
}

void WalletForm::renderQrCode()
{
    const bool request = !ui->requestAmountEdit->text().trimmed().isEmpty()
                         || !ui->requestMessageEdit->text().trimmed().isEmpty();
    const QString link = requestLink();
    ui->requestUriEdit->setText(link);
    // Its start says what it is; the rest is in the tooltip, and in whatever the copy hands over.
    ui->requestUriEdit->setCursorPosition(0);
    // The address in it is what the file holds: a tooltip is read as markup unless made plain.
    ui->requestUriEdit->setToolTip(toolTipText(link));
    ui->copyRequestButton->setEnabled(!link.isEmpty());

    if (link.isEmpty()) {
        // A code for another amount than the one meant would be paid as it stands.
        ui->qrLabel->setPixmap(QPixmap());
        ui->qrLabel->setText(Payment::unreadableAmountText());
        ui->qrLabel->setAccessibleName(Payment::unreadableAmountText());
    } else if (drawSymbol(request ? link : receiveAddress)) {
        // Without a request the code is the bare address, which every wallet reads.
        ui->qrLabel->setAccessibleName(request ? tr("QR-код ссылки на оплату") : tr("QR-код адреса"));
    } else {
        ui->qrLabel->setPixmap(QPixmap());
        ui->qrLabel->setWordWrap(true);
        ui->qrLabel->setText(tr("QR-код для этого адреса построить нельзя."));
        ui->qrLabel->setAccessibleName(ui->qrLabel->text());
    }

    ui->addressEdit->setText(receiveAddress);
}

bool WalletForm::drawSymbol(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The stored address is what an earlier run was given: one that no symbol holds must still
    // leave the page, and the address under it, to be read.
    std::optional<qrcodegen::QrCode> made;
    try {
        made = qrcodegen::QrCode::encodeText(bytes.constData(), qrcodegen::QrCode::Ecc::MEDIUM);
    } catch (const std::exception &) {
        return false;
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
    const QImage scaled = image.scaled(GuiConstants::qrCodeSide, GuiConstants::qrCodeSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    ui->qrLabel->setPixmap(QPixmap::fromImage(scaled, Qt::MonoOnly));
    return true;
}

void WalletForm::on_pushButton_clicked()
{
    close();
}

void WalletForm::on_copyRequestButton_pressed()
{
    QGuiApplication::clipboard()->setText(ui->requestUriEdit->text());
}
