#include "app/pagestack.h"

#include <QApplication>
#include <QStackedWidget>

namespace {

// Gives the keyboard to the first widget of `page` that Tab would reach, so a page can be used from
// the keyboard as soon as it shows; a page with a focus proxy says itself where the keyboard goes.
void focusFirstField(QWidget *page)
{
    if (!page->focusProxy()) {
        // A page's widgets follow it in the focus chain; the first one outside it ends the walk.
        for (QWidget *w = page->nextInFocusChain(); w != page && page->isAncestorOf(w); w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden() && !w->focusProxy()) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
    page->setFocus(Qt::OtherFocusReason);
}

} // namespace

PageStack::PageStack(QStackedWidget *stack)
{
    setStack(stack);
}

void PageStack::setStack(QStackedWidget *stack)
{
    m_stack = stack;
    if (m_stack)
        connect(m_stack, &QStackedWidget::currentChanged, this, [this](int index) {
            if (index == 0)
                mainPageCurrentAgain();
        });
}

void PageStack::mainPageCurrentAgain()
{
    emit mainPageShown();
    QWidget *mainPage = m_stack->widget(0);
    QWidget *focus = QApplication::focusWidget();
    if (focus && mainPage->isAncestorOf(focus))
        return;
    // The widget that had the keyboard went with the covering page, or is hidden behind it.
    if (m_mainPageFocus && m_mainPageFocus->isEnabled() && !m_mainPageFocus->isHidden())
        m_mainPageFocus->setFocus(Qt::OtherFocusReason);
    else
        focusFirstField(mainPage);
}

void PageStack::watch(QWidget *page)
{
    connect(page, &QObject::destroyed, this, [this, page] { pageGone(page); });
}

void PageStack::push(QWidget *page, MainPage mainPage)
{
    page->setAttribute(Qt::WA_DeleteOnClose);
    watch(page);
    addCurrent(page, mainPage);
}

void PageStack::pageGone(QWidget *page)
{
    // Only the pointer is compared: the page is half destroyed by now.
    m_stack->removeWidget(page);
    // The last page added is the one on top: the page the gone one covered, or the one its handler
    // has just opened.
    QWidget *top = m_stack->widget(m_stack->count() - 1);
    if (top == m_stack->widget(0)) {
        showMainPage();
        return;
    }
    top->show();
    m_stack->setCurrentWidget(top);
}

void PageStack::addCurrent(QWidget *page, MainPage mainPage)
{
    // A page is no window, so nothing else tells a screen reader its title.
    if (page->accessibleName().isEmpty())
        page->setAccessibleName(page->windowTitle());
    QWidget *focus = QApplication::focusWidget();
    if (focus && m_stack->widget(0)->isAncestorOf(focus))
        m_mainPageFocus = focus;
    if (mainPage == HideMainPage)
        m_stack->widget(0)->hide();
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    focusFirstField(page);
}

Message *PageStack::showMessage(const QString &text)
{
    auto *message = new Message(text);
    message->setAttribute(Qt::WA_DeleteOnClose);
    watch(message);
    addMessage(message);
    return message;
}

void PageStack::addMessage(Message *message)
{
    addCurrent(message, HideMainPage);
    // The page beneath is hidden, so its focus is gone; the keyboard must reach the message, or an
    // Escape would go to the dialog that owns this stack instead.
    message->setFocus();
}

void PageStack::showMainPage()
{
    // A page that is still over the main one (an unlock page over the pages a lock closes, a
    // message over the page that went) keeps it covered.
    if (m_stack->currentIndex() > 0 && !m_stack->currentWidget()->isHidden())
        return;
    QWidget *mainPage = m_stack->widget(0);
    mainPage->show();
    if (m_stack->currentWidget() != mainPage)
        m_stack->setCurrentWidget(mainPage);   // currentChanged puts the keyboard back
    else
        mainPageCurrentAgain();
}
