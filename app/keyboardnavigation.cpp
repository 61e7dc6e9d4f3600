#include "app/keyboardnavigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>

namespace KeyboardNavigation {

bool isReturn(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

namespace {

class RowOpener : public QObject
{
public:
    RowOpener(QAbstractItemView *view, std::function<void()> open)
        : QObject(view)
        , view(view)
        , open(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != view)
            return false;
        // The mark of the row that has the keyboard spans the row: the view alone would repaint
        // only its current cell.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            view->viewport()->update();
        if (event->type() != QEvent::KeyPress)
            return false;
        if (!isActivation(static_cast<QKeyEvent *>(event)))
            return false;
        const QModelIndex current = view->currentIndex();
        if (!current.isValid() || !view->selectionModel())
            return true;
        // The slot reads the selection, as after a double click; arrows may have left only a
        // current row without a selected one.
        view->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        open();
        return true;
    }

private:
    QAbstractItemView *view;
    std::function<void()> open;
};

class ReturnPresser : public QObject
{
public:
    ReturnPresser(QWidget *form, QPushButton *mainButton)
        : QObject(form)
        , form(form)
        , mainButton(mainButton)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !isReturn(static_cast<QKeyEvent *>(event)))
            return false;
        QWidget *focus = QApplication::focusWidget();
        // A page of the form's own stack, a message above all, is not the form.
        if (!focus || (focus != form && !form->isAncestorOf(focus)) || focus->window() != form->window())
            return false;
        if (watched != form && watched != focus)
            return false;
        // A choice is made by the arrows and Space; Return on it goes on with the page.
        if (auto *button = qobject_cast<QAbstractButton *>(focus);
            button && button != mainButton && !button->isCheckable()) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (mainButton->isEnabled() && mainButton->isVisible())
            mainButton->click();
        return true;
    }

private:
    QWidget *form;
    QPushButton *mainButton;
};

} // namespace

bool isActivation(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return isReturn(key) || (key->key() == Qt::Key_Space && modifiers == Qt::NoModifier);
}

void openRowsWithKeys(QAbstractItemView *view, std::function<void()> open)
{
    view->setTabKeyNavigation(false);
    view->installEventFilter(new RowOpener(view, std::move(open)));
}

void pressOnReturn(QWidget *form, QPushButton *mainButton)
{
    auto *presser = new ReturnPresser(form, mainButton);
    // Keys that a focused field leaves unused come up to the form; a multi-line field uses Return
    // itself, so it is watched on its own.
    form->installEventFilter(presser);
    for (QTextEdit *field : form->findChildren<QTextEdit *>())
        field->installEventFilter(presser);
}

void tabLeaves(QTextEdit *field)
{
    field->setTabChangesFocus(true);
    // A read-only field is still there to be read and copied: Tab reaches it as any other.
    field->setFocusPolicy(Qt::StrongFocus);
}

} // namespace KeyboardNavigation
