#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class Message;
class QRadioButton;

namespace Ui {
class FirstRun;
}

class FirstRun : public QDialog
{
    Q_OBJECT

public:
    explicit FirstRun(QWidget *parent = nullptr, QString *mnemonicTarget = nullptr,
                      QString *privateKeyTarget = nullptr);
    ~FirstRun() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void importClickedSlot();
    void newClickedSlot();
    void privateClickedSlot();
    void on_nextButton_pressed();

private:
    // The three choices in the order the page shows them.
    QList<QRadioButton *> choices() const;
    // Makes one choice the current one: its flag alone set, its field alone editable.
    void choose(bool newWallet, bool mnemonic, bool privateKey);
    void giveBackRefused();

    bool newChosen = false;
    bool mnemonicChosen = false;
    bool privateKeyChosen = false;
    Message *errorMessage = nullptr;
    QString *mnemonicTarget = nullptr;
    QString *privateKeyTarget = nullptr;
    Ui::FirstRun *ui;
};
