/*
 * Shows one transfer's hash, amount and date and lets its note be edited in place. Return in the
 * note field and the hiding of the dialog both lead to keepNote(), which hands the text to a
 * callback given through setNote(). The last text kept is remembered, so the two routes do not
 * store the same note twice. The amount is held unmasked and drawn again whenever the mask
 * changes.
 */
#include "app/transaction.h"
#include "ui_transaction.h"

#include "app/amountmask.h"
#include "app/elidedlabel.h"
#include "app/guiconstants.h"
#include "app/keyboardnavigation.h"
#include "store/notes.h"

#include <QHideEvent>

Transaction::Transaction(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Transaction)
{
    ui->setupUi(this);
    ui->txEdit->setFixedHeight(GuiConstants::valueAreaHeight);
    KeyboardNavigation::tabLeaves(ui->txEdit);
    // A screen reader says each value with its caption.
    ui->label_4->setBuddy(ui->txAmountLabel);
    ui->label_6->setBuddy(ui->txDateLabel);
    ui->noteEdit->setMaxLength(int(Notes::maxLength));
    connect(ui->noteEdit, &QLineEdit::returnPressed, this, &Transaction::keepNote);
    ui->noteStatusLabel->hide();
    m_notePlaceholder = ui->noteEdit->placeholderText();
    // Until a keeper is given the note field is disabled. The form's placeholder must be read
    // before this call, which replaces it with the unavailable text.
    setNote(QString(), NoteKeeper());
    connect(AmountMask::instance(), &AmountMask::changed, this, &Transaction::showAmount);
}

Transaction::~Transaction()
{
    delete ui;
}

void Transaction::setTxHash(const QString &text)
{
    // The service's text, shown as it is: setText would take anything that looks like markup for it.
    ui->txEdit->setPlainText(text);
}

void Transaction::setTxAmount(const QString &text)
{
    amount = text;
    showAmount();
}

void Transaction::showAmount()
{
    // Every digit the service sent is in it: as long as it may be, it keeps to the page's width.
    ElidedLabel::setText(ui->txAmountLabel, AmountMask::shown(amount));
}

void Transaction::setTxDate(const QString &text)
{
    ui->txDateLabel->setText(text);
}

void Transaction::setNote(const QString &note, NoteKeeper keep)
{
    m_keepNote = std::move(keep);
    // The baseline that keepNote() compares the field with.
    m_keptNote = note;
    ui->noteEdit->setText(note);
    ui->noteEdit->setEnabled(bool(m_keepNote));
    ui->noteEdit->setPlaceholderText(m_keepNote ? m_notePlaceholder : notesUnavailableText());
}

void Transaction::focusNote()
{
    ui->noteEdit->setFocus(Qt::OtherFocusReason);
    ui->noteEdit->end(false);
}

void Transaction::keepNote()
{
    const QString note = ui->noteEdit->text();
    // After Return has kept "rent", hiding the page finds "rent" in m_keptNote and stops here.
    if (!m_keepNote || note == m_keptNote)
        return;
    const bool kept = m_keepNote(note);
    // A failed attempt leaves the old baseline, so the next Return or hide tries again.
    if (kept)
        m_keptNote = note;
    ui->noteStatusLabel->setText(kept ? QString() : noteNotKeptText());
    ui->noteStatusLabel->setVisible(!kept);
}

QString Transaction::notesUnavailableText()
{
    return tr("Заметки недоступны: файл данных кошелька не читается");
}

QString Transaction::noteNotKeptText()
{
    return tr("Заметка не сохранена: файл данных кошелька недоступен для записи. Проверьте, что на "
              "диске есть место.");
}

void Transaction::hideEvent(QHideEvent *event)
{
    keepNote();
    QDialog::hideEvent(event);
}

void Transaction::on_closeButton_pressed()
{
    close();
}
