#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class WalletForm;
}

// The receive page: the wallet's address as text and as a QR code, so that others can pay into it.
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

private:
    QString receiveAddress;
    Ui::WalletForm *ui;
};
