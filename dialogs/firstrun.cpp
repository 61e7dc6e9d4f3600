#include "dialogs/firstrun.h"
#include "ui_firstrun.h"

#include "app/message.h"

#include <QRegExp>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The shortest phrase the service derives a key from.
constexpr int minimumMnemonicWords = 24;

} // namespace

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
        // The key stays as typed, for the user to find the mistake in it.
        errorMessage = new Message(QStringLiteral("Приватный ключ указан не верно!"));
        // The message deletes itself when closed, and this page may be gone by then too:
        // nothing may follow the modal run.
        errorMessage->exec();
        return;
    }

    if (mnemonicChosen) {
        // Words are what lies between any whitespace: a phrase typed a line or a column at a time,
        // or pasted with doubled spaces, is the same phrase. Only their count is judged here, and
        // the service gets them the one way it reads them, joined by single spaces.
        const QStringList words = ui->mnemonicEdit->toPlainText().split(
            QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.size() >= minimumMnemonicWords) {
            if (mnemonicTarget)
                *mnemonicTarget = words.join(QLatin1Char(' '));
            close();
            return;
        }
        errorMessage = new Message(QStringLiteral("Неверная мнемоническая фраза!"));
        errorMessage->exec();
        return;
    }

    if (newChosen)
        close();
}
