#include "app/message.h"
#include "app/pagestack.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// An owner of a stack as every page owner is built: its page 0, the stack, and the PageStack last.
class Owner : public QWidget
{
public:
    explicit Owner(int *handled)
        : stack(new QStackedWidget(this))
        , handled(handled)
    {
        stack->addWidget(new QWidget);
        (new QVBoxLayout(this))->addWidget(stack);
        resize(600, 600);
        pages.setStack(stack);
    }
    ~Owner() override { alive = false; }

    void closePageSlot()
    {
        // Would read freed members if it ran during the owner's destruction.
        QVERIFY(alive);
        ++*handled;
    }

    void closeMessageSlot() { ++*handled; }

    QStackedWidget *stack;
    QDialog *page = nullptr;
    int *handled;
    bool alive = true;
    PageStack pages;
};

} // namespace

// The page-stack convention: how a page is pushed, how it leaves, and that an owner's teardown
// runs none of its pages' handlers.
class PageStackTest : public QObject
{
    Q_OBJECT

private slots:
    void pushedPageBecomesCurrentAndDeletesItselfOnClose()
    {
        int handled = 0;
        Owner owner(&handled);
        owner.show();
        QPointer<QDialog> page = owner.page = new QDialog;
        owner.pages.push(page.data(), &owner, &Owner::closePageSlot);
        QCOMPARE(owner.stack->currentWidget(), page.data());
        QVERIFY(owner.stack->widget(0)->isHidden());

        page->close();
        QTRY_VERIFY(page.isNull());
        QCOMPARE(handled, 1);
        QCOMPARE(owner.stack->count(), 1);
        QVERIFY(owner.stack->widget(0)->isVisible());
    }

    void messageOnTheOwnStackGivesPageZeroBack_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("withHandler");
        QTest::newRow("close button") << false << false;
        QTest::newRow("close button, handler") << false << true;
        QTest::newRow("Escape") << true << false;
        QTest::newRow("Escape, handler") << true << true;
    }

    void messageOnTheOwnStackGivesPageZeroBack()
    {
        QFETCH(bool, escape);
        QFETCH(bool, withHandler);
        int handled = 0;
        Owner owner(&handled);
        // The page beneath had the focus, as a line edit of a form does.
        auto *field = new QLineEdit(owner.stack->widget(0));
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        field->setFocus();

        QPointer<Message> message = withHandler
            ? owner.pages.showMessage(QStringLiteral("Текст"), &owner, &Owner::closeMessageSlot)
            : owner.pages.showMessage(QStringLiteral("Текст"));
        QCOMPARE(owner.stack->currentWidget(), message.data());
        if (escape) {
            // Where the keyboard is now, as a user's key press would go.
            QVERIFY(QApplication::focusWidget());
            QVERIFY(message->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            UiTest::close(message);
        }
        QTRY_VERIFY(message.isNull());
        QCOMPARE(owner.stack->count(), 1);
        QCOMPARE(owner.stack->currentIndex(), 0);
        QVERIFY(owner.stack->widget(0)->isVisible());
        QCOMPARE(handled, withHandler ? 1 : 0);
    }

    // What the user sees once a page goes: the page beneath it, not page 0 when another page is still
    // there, and the next page at once when the handler opens one.
    void goneTopPageGivesBackThePageBeneath()
    {
        int handled = 0;
        Owner owner(&handled);
        owner.show();
        QPointer<Message> first = owner.pages.showMessage(QStringLiteral("Первое"));
        QPointer<Message> second = owner.pages.showMessage(QStringLiteral("Второе"));
        UiTest::close(second);
        QTRY_VERIFY(second.isNull());
        QCOMPARE(owner.stack->currentWidget(), first.data());
        QVERIFY(first->isVisible());
        QVERIFY(owner.stack->widget(0)->isHidden());
        UiTest::close(first);
        QTRY_VERIFY(first.isNull());
        QCOMPARE(owner.stack->currentIndex(), 0);
        QVERIFY(owner.stack->widget(0)->isVisible());
    }

    void handlerOpeningTheNextPageLeavesItCurrent()
    {
        int handled = 0;
        Owner owner(&handled);
        owner.show();
        QPointer<QDialog> next;
        QPointer<QDialog> page = new QDialog;
        owner.pages.push(page.data());
        QObject::connect(page.data(), &QObject::destroyed, &owner, [&] {
            next = new QDialog;
            owner.pages.push(next.data());
        });
        page->close();
        QTRY_VERIFY(page.isNull());
        QCOMPARE(owner.stack->count(), 2);
        QCOMPARE(owner.stack->currentWidget(), next.data());
        QVERIFY(owner.stack->widget(0)->isHidden());
        delete next;
    }

    void destroyingTheOwnerRunsNoPageHandler_data()
    {
        QTest::addColumn<bool>("asMessage");
        QTest::newRow("page") << false;
        QTest::newRow("message with handler") << true;
    }

    void destroyingTheOwnerRunsNoPageHandler()
    {
        QFETCH(bool, asMessage);
        int handled = 0;
        auto *owner = new Owner(&handled);
        QPointer<QWidget> page;
        if (asMessage) {
            page = owner->pages.showMessage(QStringLiteral("Текст"), owner, &Owner::closePageSlot);
        } else {
            page = owner->page = new QDialog;
            owner->pages.push(owner->page, owner, &Owner::closePageSlot);
        }
        delete owner;
        QVERIFY(page.isNull());
        QCOMPARE(handled, 0);
    }
};

MORVEK_TEST_MAIN(PageStackTest)
#include "tst_pagestack.moc"
