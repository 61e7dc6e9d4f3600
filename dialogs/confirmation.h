#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class Confirmation;
}

// A question before something that cannot be taken back, shown as a page of its asker's stack. The
// keyboard starts on «Отмена», so a Return pressed without reading changes nothing; confirmed()
// comes at most once, and the page closes on either answer and on Escape.
class Confirmation : public QDialog
{
    Q_OBJECT

public:
    Confirmation(const QString &question, const QString &confirmText, QWidget *parent = nullptr);
    ~Confirmation() override;


signals:
    void confirmed();

private slots:
    void on_confirmButton_pressed();
    void on_cancelButton_pressed();

private:
    bool answered = false;
    Ui::Confirmation *ui;
};
