#pragma once

#include <QDialog>
#include <QString>

class Message;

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

private slots:
    void importClickedSlot();
    void newClickedSlot();
    void privateClickedSlot();
    void on_nextButton_pressed();

private:
    // Makes one choice the current one: its flag alone set, its field alone editable.
    void choose(bool newWallet, bool mnemonic, bool privateKey);

    bool newChosen = false;
    bool mnemonicChosen = false;
    bool privateKeyChosen = false;
    Message *errorMessage = nullptr;
    QString *mnemonicTarget = nullptr;
    QString *privateKeyTarget = nullptr;
    Ui::FirstRun *ui;
};
