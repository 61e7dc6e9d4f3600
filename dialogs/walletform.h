#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class WalletForm;
}

// The receive page: the wallet's address as text and as a QR code, so that others can pay into it.
// With an amount or a message typed, the code and the link under them ask for that payment.
class WalletForm : public QDialog
{
    Q_OBJECT

public:
    explicit WalletForm(QWidget *parent = nullptr);
    ~WalletForm() override;

    void setAddress(const QString &address);
    void renderQrCode();

private slots:
    void on_pushButton_clicked();
    void on_copyRequestButton_pressed();

private:
    // The link of the request as typed; empty while the amount is one the send page would refuse.
    QString requestLink() const;
    // False when no QR symbol holds the text; the label is then left as it was.
    bool drawSymbol(const QString &text);

    QString receiveAddress;
    Ui::WalletForm *ui;
};
