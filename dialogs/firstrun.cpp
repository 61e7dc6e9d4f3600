#include "dialogs/firstrun.h"
#include "ui_firstrun.h"

#include "app/keyboardnavigation.h"
#include "app/message.h"
#include "service/walletrules.h"

#include <QKeyEvent>

#include <QRegExp>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace {


// Words are what lies between any whitespace: a phrase typed a line or a column at a time, or
// pasted with doubled spaces, is the same phrase.
QStringList phraseWords(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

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

    KeyboardNavigation::tabLeaves(ui->mnemonicEdit);
    KeyboardNavigation::tabLeaves(ui->privateEdit);
    KeyboardNavigation::pressOnReturn(this, ui->nextButton);
    // Watched after the page's Return, so it is asked first.
    ui->mnemonicEdit->installEventFilter(this);
    for (QRadioButton *choice : choices())
        choice->installEventFilter(this);
    giveBackRefused();
}

void FirstRun::giveBackRefused()
{
    // Targets that hold something when the page opens hold an import the service refused: it comes
    // back chosen and in its field, to be corrected, and is written again only when it is accepted
    // anew, so that another choice made now does not find it left over.
    const QString mnemonic = mnemonicTarget ? std::exchange(*mnemonicTarget, QString()) : QString();
    const QString privateKey = privateKeyTarget ? std::exchange(*privateKeyTarget, QString()) : QString();
    if (!mnemonic.isEmpty()) {
        ui->importWallet->setChecked(true);
        ui->mnemonicEdit->setPlainText(mnemonic);
        choose(false, true, false);
    } else if (!privateKey.isEmpty()) {
        ui->importPrivate->setChecked(true);
        ui->privateEdit->setPlainText(privateKey);
        choose(false, false, true);
    }
}

QList<QRadioButton *> FirstRun::choices() const
{
    return {ui->newWallet, ui->importWallet, ui->importPrivate};
}

// An arrow goes to the next choice and makes it the current one, whether a choice was made before
// or not; Qt's own arrows only choose when one already was.
bool FirstRun::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // A phrase is often typed as it is written down, a few words a line: Return goes on with the page
    // only once the phrase has all its words, and until then begins the next line.
    if (watched == ui->mnemonicEdit) {
        if (!KeyboardNavigation::isReturn(static_cast<QKeyEvent *>(event))
            || phraseWords(ui->mnemonicEdit->toPlainText()).size() >= WalletRules::mnemonicWords)
            return QDialog::eventFilter(watched, event);
        ui->mnemonicEdit->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    const QList<QRadioButton *> all = choices();
    const qsizetype at = all.indexOf(qobject_cast<QRadioButton *>(watched));
    if (at < 0)
        return QDialog::eventFilter(watched, event);
    int step = 0;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        return QDialog::eventFilter(watched, event);
    }
    QRadioButton *next = all.at((at + step + all.size()) % all.size());
    next->setFocus(Qt::TabFocusReason);
    if (!next->isChecked())
        next->click();
    return true;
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
        errorMessage = new Message(tr("Приватный ключ указан не верно!"));
        // The message deletes itself when closed, and this page may be gone by then too:
        // nothing may follow the modal run.
        errorMessage->exec();
        return;
    }

    if (mnemonicChosen) {
        // Only the count of words is judged here, and the service gets them the one way it reads
        // them, joined by single spaces.
        const QStringList words = phraseWords(ui->mnemonicEdit->toPlainText());
        if (words.size() >= WalletRules::mnemonicWords) {
            if (mnemonicTarget)
                *mnemonicTarget = words.join(QLatin1Char(' '));
            close();
            return;
        }
        errorMessage = new Message(tr("Неверная мнемоническая фраза!"));
        errorMessage->exec();
        return;
    }

    if (newChosen)
        close();
}
