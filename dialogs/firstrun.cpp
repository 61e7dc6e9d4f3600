#include "dialogs/firstrun.h"
#include "ui_firstrun.h"

#include "app/message.h"

#include <QRegExp>

FirstRun::FirstRun(QWidget *parent, QString *mnemonicTarget, QString *privateKeyTarget)
    : QDialog(parent)
    , mnemonicTarget(mnemonicTarget)
    , privateKeyTarget(privateKeyTarget)
    , ui(new Ui::FirstRun)
{
    ui->setupUi(this);
    connect(ui->importWallet, &QAbstractButton::clicked, this, &FirstRun::importClickedSlot);
    connect(ui->newWallet, &QAbstractButton::clicked, this, &FirstRun::newClickedSlot);
    connect(ui->importPrivate, &QAbstractButton::clicked, this, &FirstRun::privateClickedSlot);
}

FirstRun::~FirstRun()
{
    delete ui;
}

// A click that leaves its button unchecked changes nothing. A field that gets disabled keeps what
// was typed into it; only the field of the current choice is ever read.
void FirstRun::choose(bool newWallet, bool mnemonic, bool privateKey)
{
    newChosen = newWallet;
    mnemonicChosen = mnemonic;
    privateKeyChosen = privateKey;
    ui->mnemonicEdit->setEnabled(mnemonic);
    ui->privateEdit->setEnabled(privateKey);
    ui->nextButton->setEnabled(true);
}

void FirstRun::importClickedSlot()
{
    if (ui->importWallet->isChecked())
        choose(false, true, false);
}

void FirstRun::newClickedSlot()
{
    if (ui->newWallet->isChecked())
        choose(true, false, false);
}

void FirstRun::privateClickedSlot()
{
    if (ui->importPrivate->isChecked())
        choose(false, false, true);
}

void FirstRun::on_nextButton_pressed()
{
    if (privateKeyChosen) {
        const QString privateKey = ui->privateEdit->toPlainText();
        if (QRegExp(QStringLiteral("^()[a-zA-HJ-NP-Z0-9]{52}$")).exactMatch(privateKey)) {
            if (privateKeyTarget)
                *privateKeyTarget = privateKey;
            close();
            return;
        }
        errorMessage = new Message(tr("Приватный ключ указан не верно!"));
        ui->privateEdit->clear();
        // The message deletes itself when closed, and this page may be gone by then too:
        // nothing may follow the modal run.
        errorMessage->exec();
        return;
    }

    if (mnemonicChosen) {
        const QString mnemonic = ui->mnemonicEdit->toPlainText();
        // Only the count of parts is judged; the words and any extra spaces or line breaks go to
        // the service as typed.
        if (mnemonic.split(QLatin1Char(' '), Qt::KeepEmptyParts, Qt::CaseSensitive).size() > 23) {
            if (mnemonicTarget)
                *mnemonicTarget = mnemonic;
            close();
            return;
        }
        errorMessage = new Message(tr("Неверная мнемоническая фраза!"));
        ui->mnemonicEdit->clear();
        errorMessage->exec();
        return;
    }

    if (newChosen)
        close();
}
