#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class SecretPassword;
}

// The wallet's password asked again before a secret is shown. The page only takes what is typed;
// its opener checks it against the digest once the page has gone. Cancelled, it reports nothing.
class SecretPassword : public QDialog
{
    Q_OBJECT

public:
    explicit SecretPassword(QWidget *parent = nullptr);
    ~SecretPassword() override;

signals:
    // Just before the page closes itself, so that the opener holds the password by the time its
    // destroyed() handler runs.
    void passwordAccepted(const QString &password);

private slots:
    void on_secretPasswordButton_pressed();
    void on_secretCancelButton_pressed();

private:
    Ui::SecretPassword *ui;
};
