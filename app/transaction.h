#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class Transaction;
}

// The details of one history row; it shows the row's texts as they are, the amount as the amount
// mask wants it.
class Transaction : public QDialog
{
    Q_OBJECT

public:
    explicit Transaction(QWidget *parent = nullptr);
    ~Transaction() override;

    void setTxHash(const QString &text);
    void setTxAmount(const QString &text);
    void setTxDate(const QString &text);

private slots:
    void on_closeButton_pressed();

private:
    void showAmount();

    QString amount;
    Ui::Transaction *ui;
};
