#include "app/pagestack.h"

#include <QStackedWidget>

PageStack::PageStack(QStackedWidget *stack)
    : m_stack(stack)
{
}

void PageStack::prepare(QWidget *page)
{
    page->setAttribute(Qt::WA_DeleteOnClose);
}

void PageStack::addCurrent(QWidget *page, MainPage mainPage)
{
    if (mainPage == HideMainPage)
        m_stack->widget(0)->hide();
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

Message *PageStack::showMessage(const QString &text)
{
    auto *message = new Message(text);
    addCurrent(message, HideMainPage);
    // The page beneath is hidden, so its focus is gone; the keyboard must reach the message, or an
    // Escape would go to the dialog that owns this stack instead.
    message->setFocus();
    return message;
}

void PageStack::pop(QWidget *page)
{
    m_stack->removeWidget(page);
    showMainPage();
}

void PageStack::showMainPage()
{
    m_stack->widget(0)->show();
}
