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

    // Shows `page` as the current page; it deletes itself on close. When it goes, `handler`, if any,
    // runs on the owner while the page is being destroyed; then the page leaves the stack and, unless
    // the handler opened another, the page beneath comes back (page 0 once no other is left) with the
    // keyboard where it was.
    void push(QWidget *page, MainPage mainPage = HideMainPage);
    template <typename Owner>
    void push(QWidget *page, Owner *owner, void (Owner::*handler)(), MainPage mainPage = HideMainPage)
    {
        page->setAttribute(Qt::WA_DeleteOnClose);
        connect(page, &QObject::destroyed, this, [owner, handler] { (owner->*handler)(); });
        watch(page);
        addCurrent(page, mainPage);
    }

    // A message as a page of this stack, gone like any page.
    Message *showMessage(const QString &text);

    // The same, with a handler of the owner that runs when the message goes.
    template <typename Owner>
    Message *showMessage(const QString &text, Owner *owner, void (Owner::*handler)())
    {
        auto *message = new Message(text);
        message->setAttribute(Qt::WA_DeleteOnClose);
        connect(message, &QObject::destroyed, this, [owner, handler] { (owner->*handler)(); });
        watch(message);
        addMessage(message);
        return message;
    }

    // Page 0 shown and current, unless a page still shown covers it.
    void showMainPage();

signals:
    // Page 0 is current again, once the page that went is off the stack and its handler has run.
    void mainPageShown();

private:
    // The stack's own step when the page goes, connected after the owner's handler: the handler
    // sees the stack as it was, and the keyboard goes back only once the handler has enabled
    // what it gives back.
    void watch(QWidget *page);
    void addCurrent(QWidget *page, MainPage mainPage);
    void addMessage(Message *message);
    void pageGone(QWidget *page);
    void mainPageCurrentAgain();

    QStackedWidget *m_stack = nullptr;
    // Where the keyboard was on page 0 when a page covered it, to put it back there afterwards.
    QPointer<QWidget> m_mainPageFocus;
};
