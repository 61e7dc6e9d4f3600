#pragma once

#include <QDialog>
#include <QString>

class Message;

namespace Ui {
class Password;
}

class Password : public QDialog
{
    Q_OBJECT

public:
    explicit Password(QWidget *parent = nullptr);
    ~Password() override;

    QString enteredPassword;

private slots:
    void on_makeWalletButton_pressed();

private:
    Message *errorMessage = nullptr;
    Ui::Password *ui;
};
