#pragma once

#include <QDialog>
#include <QString>

#include <functional>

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

    // What keeps the note: it is handed the note as typed when Return is pressed in it and when
    // the page goes, if it is not what was kept last, and says whether it was kept. Without one
    // notes cannot be kept, and the field says so instead of taking typing that would be lost.
    using NoteKeeper = std::function<bool(const QString &note)>;
    void setNote(const QString &note, NoteKeeper keep);
    // The keyboard in the note, at its end, as when the page is opened to write one.
    void focusNote();
    // What the page says when its keeper could not keep the note, and in the note without one.
    static QString noteNotKeptText();
    static QString notesUnavailableText();

protected:
    // Every way a page goes hides it first, the window closing included.
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_closeButton_pressed();

private:
    void keepNote();

    void showAmount();

    QString amount;
    Ui::Transaction *ui;
    NoteKeeper m_keepNote;
    QString m_keptNote;
    QString m_notePlaceholder;   // the form's, for a page that can keep its note
};
