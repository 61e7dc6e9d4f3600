#pragma once

#include "app/message.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QStackedWidget;
class QWidget;

// The page-stack convention: every dialog is shown as a page of a stacked widget whose page 0 is the
// owner's own page. The owner keeps one PageStack per stacked widget as its last-declared member.
//
// Close handlers are bound to this object, not to the owner. Members go before the owner's widget
// tree is torn down, so by the time the pages still on the stack are deleted with that tree their
// handlers are already disconnected and never run on a half-destroyed owner.
class PageStack : public QObject
{
    Q_OBJECT

public:
    enum MainPage {
        HideMainPage,   // hide page 0 before the new page is added
        KeepMainPage,   // leave page 0 alone; making the page current hides what was current
    };

    explicit PageStack(QStackedWidget *stack = nullptr);

    // For owners whose stacked widget exists only once their form is set up.
    void setStack(QStackedWidget *stack);
    QStackedWidget *stack() const { return m_stack; }

    // Shows `page` as the current page; it deletes itself on close, and `handler` runs on the owner
    // when it is destroyed, while it is still on the stack.
    template <typename Owner>
    void push(QWidget *page, Owner *owner, void (Owner::*handler)(), MainPage mainPage = HideMainPage)
    {
        prepare(page);
        connect(page, &QObject::destroyed, this, [owner, handler] { (owner->*handler)(); });
        addCurrent(page, mainPage);
    }

    // A message as a page of this stack. When it is deleted the stack shows page 0 again by itself.
    Message *showMessage(const QString &text);

    // The same, with a handler of the owner that runs when the message goes.
    template <typename Owner>
    Message *showMessage(const QString &text, Owner *owner, void (Owner::*handler)())
    {
        Message *message = showMessage(text);
        prepare(message);
        connect(message, &QObject::destroyed, this,
                [owner, handler] { (owner->*handler)(); });
        return message;
    }

    // Takes a page off the stack and shows page 0.
    void pop(QWidget *page);
    void showMainPage();

signals:
    // Page 0 is current again; a page going away may still be on the stack as this is said.
    void mainPageShown();

private:
    void prepare(QWidget *page);
    void addCurrent(QWidget *page, MainPage mainPage);
    void mainPageCurrentAgain();

    QStackedWidget *m_stack = nullptr;
    // Where the keyboard was on page 0 when a page covered it, to put it back there afterwards.
    QPointer<QWidget> m_mainPageFocus;
};
