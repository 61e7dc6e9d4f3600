/*
 * Drives the small shared widgets as a user would, with synthetic clicks, keys and focus changes,
 * then checks the signals they emit, their sizes and single pixels of grabbed images. Qt Test runs
 * each private slot as a test; a slot ending in _data fills a table, and its namesake runs once
 * per row, fetching the columns by name. Where a focused look is compared with an unfocused one,
 * another widget takes the focus first. The slots share no members but do share one process, and
 * one of them requires that no top-level widget is left, so each window has to be gone when its
 * slot ends.
 */
#include "app/appearance.h"
#include "app/elidedtooltip.h"
#include "app/focusmark.h"
#include "app/keyboardnavigation.h"
#include "app/message.h"
#include "app/qexlabel.h"
#include "app/waitprocessingevents.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <ctime>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// The processor time this process has used, user and system.
double cpuSeconds()
{
#ifdef Q_OS_UNIX
    // RUSAGE_SELF adds up all threads of the process, so work moved to a background thread still
    // counts.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // A timeval holds whole seconds and the microseconds beyond them: 1 and 250000 give 1.25.
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#else
    // The start of this count is unspecified, so only the difference of two calls means anything.
    return double(std::clock()) / CLOCKS_PER_SEC;
#endif
}

} // namespace

// The two shared widgets and the event-processing wait.
class WidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    // One row per button; the expected count is compared exactly, so a left click that emitted
    // twice would fail as well.
    void labelEmitsClickedOnlyForTheLeftButton_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("emitted");
        QTest::newRow("left") << Qt::LeftButton << 1;
        QTest::newRow("right") << Qt::RightButton << 0;
        QTest::newRow("middle") << Qt::MiddleButton << 0;
    }

    void labelEmitsClickedOnlyForTheLeftButton()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, emitted);
        QExLabel label;
        QSignalSpy spy(&label, &QExLabel::clicked);
        QTest::mouseClick(&label, button);
        QCOMPARE(spy.count(), emitted);
        // The signal carries the label itself as its argument. There is a recorded emission to
        // look into only when one was expected, hence the condition.
        if (emitted)
            QCOMPARE(spy.at(0).at(0).value<QObject *>(), &label);
    }

    void labelIsClickedFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        // Key and modifiers travel through the table as plain ints and are cast back to their Qt
        // types where the key is sent.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("emitted");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        // The keypad's Enter arrives with KeypadModifier set, so a label that accepted only keys
        // without any modifier would miss it.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        // The same key as the first row, now with a modifier that must keep it from counting as a
        // click.
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
    }

    void labelIsClickedFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, emitted);
        QExLabel label;
        // Focus policies are bit flags: StrongFocus, for one, contains TabFocus, so the bit is
        // tested instead of comparing for equality.
        QVERIFY(label.focusPolicy() & Qt::TabFocus);
        QSignalSpy spy(&label, &QExLabel::clicked);
        QTest::keyClick(&label, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(spy.count(), emitted);
    }

    // The mark of the keyboard is drawn when the label has focus, however it got it.
    void labelShowsWhenItHasTheKeyboard()
    {
        // The window is on the stack and owns its children, so the label and the button go with
        // it.
        QWidget window;
        auto *label = new QExLabel(&window);
        label->resize(60, 30);
        auto *other = new QPushButton(&window);
        other->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // One pixel in from the left edge, halfway down the 30-pixel height, so it falls in the
        // outer band of the mark. Every call paints the label afresh.
        const auto corner = [label] { return label->grab().toImage().pixelColor(1, 15); };
        // The button takes the focus first, or the label might already hold it when the unmarked
        // colour is read.
        other->setFocus(Qt::MouseFocusReason);
        const QColor without = corner();
        // Focus by mouse on purpose: a mark tied to the Tab reason alone would fail here.
        label->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(label->hasFocus());
        QCOMPARE(corner(), QColor(0x4f, 0x5f, 0xc2));
        // Without this the test would pass on a label that has the mark's colour at that pixel all
        // the time.
        QVERIFY(without != corner());
    }

    // A picture of any colour keeps the mark visible: of its two bands one always differs from the
    // picture, the wallet's own blue included.
    void labelMarkShowsOnAnyPicture_data()
    {
        QTest::addColumn<QColor>("picture");
        // The hardest case for the outer band, which has this same colour and vanishes into the
        // picture; the halo is what still shows.
        QTest::newRow("the wallet's blue") << FocusMark::colour;
        QTest::newRow("white") << QColor(Qt::white);
        QTest::newRow("black") << QColor(Qt::black);
    }

    void labelMarkShowsOnAnyPicture()
    {
        QFETCH(QColor, picture);
        QWidget window;
        auto *label = new QExLabel(&window);
        QPixmap filled(80, 80);
        filled.fill(picture);
        label->setPixmap(filled);
        label->resize(80, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        label->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(label->hasFocus());
        const QImage shown = label->grab().toImage();
        // The middle of each side of the 80 by 80 label, with a second point two pixels further
        // in: (79, 40) leads to (77, 40), and (40, 0) to (40, 2). The first must lie in the outer
        // band, the second in the halo.
        for (const QPoint &edge : {QPoint(0, 40), QPoint(40, 0), QPoint(79, 40), QPoint(40, 79)}) {
            const QPoint inward = edge + QPoint(edge.x() == 0 ? 2 : edge.x() == 79 ? -2 : 0,
                                                edge.y() == 0 ? 2 : edge.y() == 79 ? -2 : 0);
            QCOMPARE(shown.pixelColor(edge), FocusMark::colour);
            QCOMPARE(shown.pixelColor(inward), FocusMark::halo);
        }
        // The mark is a frame only: the middle keeps the picture's colour.
        QCOMPARE(shown.pixelColor(40, 40), picture);
    }

    // A table with the keyboard marks its whole current row, every cell of it, and no other; without
    // the keyboard it marks none.
    void tableMarksTheRowWithTheKeyboard()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new QTableView;
        auto *other = new QPushButton(QStringLiteral("Другой"));
        layout->addWidget(view);
        layout->addWidget(other);
        // The view does not own its model. Declared after the window, the model is destroyed
        // first, and the view copes with losing it.
        QStandardItemModel model(3, 3);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                model.setItem(row, column, new QStandardItem(QStringLiteral("%1.%2").arg(row).arg(column)));
        view->setModel(&model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Setting a delegate does not hand over ownership; the view as parent is what frees it.
        view->setItemDelegate(new ElidedTextToolTipDelegate(view));
        // The callback is empty because no key is pressed here; only the marking is looked at.
        KeyboardNavigation::openRowsWithKeys(view, [] {});
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Only the cell at column 1 is current, so three marked cells later on prove that the mark
        // follows the row and not the cell.
        view->setCurrentIndex(model.index(1, 1));

        // Counts the cells of a row, 0 to 3, that have the mark's colour in the middle of both
        // their top and bottom edge. visualRect() answers in viewport coordinates, so the viewport
        // is grabbed and not the whole view, whose headers would shift every point.
        const auto marked = [view, &model](int row) {
            const QImage shown = view->viewport()->grab().toImage();
            int cells = 0;
            for (int column = 0; column < 3; ++column) {
                const QRect cell = view->visualRect(model.index(row, column));
                cells += shown.pixelColor(cell.center().x(), cell.top()) == FocusMark::colour
                         && shown.pixelColor(cell.center().x(), cell.bottom()) == FocusMark::colour;
            }
            return cells;
        };
        // Row 1 stays current while the button has the focus, so a count of 0 shows that being
        // current is not enough for the mark.
        other->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(marked(1), 0);
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(marked(1), 3);
        QCOMPARE(marked(0), 0);
        QCOMPARE(marked(2), 0);
        // The top and bottom edges are covered by the counts; the left side of the first cell and
        // the right side of the last one close the frame around the row.
        const QImage shown = view->viewport()->grab().toImage();
        const QRect first = view->visualRect(model.index(1, 0));
        const QRect last = view->visualRect(model.index(1, 2));
        QCOMPARE(shown.pixelColor(first.left(), first.center().y()), FocusMark::colour);
        QCOMPARE(shown.pixelColor(last.right(), last.center().y()), FocusMark::colour);
    }

    void messageShowsItsTextInItsArea()
    {
        Message message(QStringLiteral("первая строка\nвторая строка"));
        auto *area = UiTest::find<QTextEdit>(&message, QStringLiteral("messageArea"));
        QVERIFY(area->isReadOnly());
        // Never more than a line asked for, so no text grows the window.
        QVERIFY(area->minimumHeight() < 2 * area->fontMetrics().lineSpacing());
        // Each line break starts a new text block, so two blocks mean that the break was kept and
        // not shown as a space.
        QCOMPARE(area->document()->blockCount(), 2);
        QCOMPARE(area->toPlainText(), QStringLiteral("первая строка\nвторая строка"));
        QCOMPARE(message.windowTitle(), QStringLiteral("Сообщение"));
        QCOMPARE(UiTest::find<QPushButton>(&message, QStringLiteral("closeButton"))->text(),
                 QStringLiteral("Закрыть"));
        QVERIFY(UiTest::isPrimary(UiTest::find<QPushButton>(&message, QStringLiteral("closeButton"))));
        QVERIFY(!message.parent());
    }

    // The one shared rule draws an enabled primary button as its own copy of the rule did, at the
    // same size; disabled or holding the keyboard it looks different, and still takes the same room.
    void primaryButtonKeepsItsLookAndShowsItsState()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // Both buttons carry the same text, or their sizes and images could not be compared.
        auto *reference = new QPushButton(QStringLiteral("Отправить"));
        reference->setStyleSheet(UiTest::primaryStyle());
        auto *primary = new QPushButton(QStringLiteral("Отправить"));
        primary->setProperty(Appearance::primaryButton, true);
        auto *elsewhere = new QPushButton(QStringLiteral("Закрыть"));
        for (QWidget *widget : {static_cast<QWidget *>(reference), static_cast<QWidget *>(primary),
                                static_cast<QWidget *>(elsewhere)})
            layout->addWidget(widget);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus goes to the third button, so neither of the compared ones is drawn with a
        // mark.
        elsewhere->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(elsewhere->hasFocus());

        QCOMPARE(primary->sizeHint(), reference->sizeHint());
        QCOMPARE(primary->size(), reference->size());
        QCOMPARE(primary->height(), 55);
        const QImage enabled = primary->grab().toImage();
        // Compares the whole images pixel by pixel, so any difference in border, text or rounding
        // shows.
        QCOMPARE(enabled, reference->grab().toImage());
        QCOMPARE(UiTest::buttonFace(primary), QColor(0x4f, 0x5f, 0xc2));

        primary->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(primary->hasFocus());
        // The mark lies on the edge, all round; the face inside it is the enabled one.
        const QImage focused = primary->grab().toImage();
        // The middle of each side. Pixels count from 0, so a 200 by 55 image gives (0, 27), (199,
        // 27), (100, 0) and (100, 54).
        const QPoint edges[] = {{0, focused.height() / 2}, {focused.width() - 1, focused.height() / 2},
                                {focused.width() / 2, 0}, {focused.width() / 2, focused.height() - 1}};
        for (const QPoint edge : edges)
            QVERIFY(focused.pixelColor(edge) != enabled.pixelColor(edge));
        QCOMPARE(UiTest::buttonFace(primary), QColor(0x4f, 0x5f, 0xc2));
        QCOMPARE(primary->sizeHint(), reference->sizeHint());

        // The focus leaves before the button is disabled, so what is compared next is the disabled
        // look alone.
        elsewhere->setFocus(Qt::TabFocusReason);
        primary->setEnabled(false);
        // The reference is disabled too, so disabled is compared with disabled.
        reference->setEnabled(false);
        QVERIFY(UiTest::buttonFace(primary) != QColor(0x4f, 0x5f, 0xc2));
        // A copy of the rule had no disabled state: the shared rule's is its own.
        QVERIFY(UiTest::buttonFace(primary) != UiTest::buttonFace(reference));
        QCOMPARE(primary->sizeHint(), reference->sizeHint());
        QCOMPARE(primary->size(), reference->size());

        // The rule selects on the property: a button without it keeps the style's own look.
        QVERIFY(UiTest::buttonFace(elsewhere) != QColor(0x4f, 0x5f, 0xc2));
    }

    // A text grows its area up to the room of the page and scrolls only beyond it; the page
    // keeps its size either way.
    void messageAreaGrowsWithItsTextUpToThePage_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("one line") << 1 << false;
        QTest::newRow("six lines") << 6 << false;
        QTest::newRow("twelve lines") << 12 << false;
        QTest::newRow("two hundred lines") << 200 << true;
    }

    void messageAreaGrowsWithItsTextUpToThePage()
    {
        QFETCH(int, lines);
        QFETCH(bool, scrolls);
        // Builds the given number of equal lines with breaks only between them: 6 lines have 5
        // breaks, so no empty line at the end adds to the height.
        Message message(QStringList(lines, QStringLiteral("строка")).join(QLatin1Char('\n')));
        message.resize(597, 594);
        message.show();
        QVERIFY(QTest::qWaitForWindowExposed(&message));
        auto *area = UiTest::find<QTextEdit>(&message, QStringLiteral("messageArea"));
        // The size set before showing must survive it: a long text may not push the window larger.
        QCOMPARE(message.size(), QSize(597, 594));
        // A scroll bar's maximum is 0 while everything fits. The check is retried because the
        // layout may settle only after further events.
        QTRY_COMPARE(area->verticalScrollBar()->maximum() > 0, scrolls);
        // The document's height is fractional and is rounded up, 100.5 to 101, so a partly cut
        // last line counts as not fitting. For the scrolling row the bound is 0, which always
        // holds.
        QVERIFY(area->viewport()->height() >= (scrolls ? 0 : qCeil(area->document()->size().height())));
        if (scrolls)
            QVERIFY(area->geometry().bottom() < UiTest::find<QPushButton>(&message, QStringLiteral("closeButton"))->geometry().top());
        else
            // No taller than its text: the space under it takes the rest.
            QVERIFY(area->height() <= qCeil(area->document()->size().height()) + 2 * area->frameWidth() + 2);
    }

    void modalMessageEndsItsLoopAndIsDeletedWhenClosed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window closed") << "close";
    }

    void modalMessageEndsItsLoopAndIsDeletedWhenClosed()
    {
        QFETCH(QString, how);
        // The message deletes itself, so it lives on the heap and is watched by a QPointer, which
        // turns null at that moment where a plain pointer would dangle.
        QPointer<Message> message = new Message(QStringLiteral("Готово"));
        // Queued before exec() and run once its loop is turning. With the message as context, this
        // timer and the next are dropped when it is deleted, so neither touches a dead dialog.
        QTimer::singleShot(0, message, [message, how] {
            if (how == QLatin1String("button"))
                UiTest::close(message);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : message.data(),
                                Qt::Key_Escape);
            else
                message->close();
        });
        // A watchdog, so that a message that only hides fails the test instead of hanging it.
        QTimer::singleShot(5000, message, [message] { message->done(QDialog::Rejected); });
        QElapsedTimer clock;
        clock.start();
        message->exec();
        // Tells a real close from the watchdog, which ends the loop no earlier than 5000 ms.
        QVERIFY(clock.elapsed() < 5000);
        // Retried, since a deferred deletion takes place only when events are processed again.
        QTRY_VERIFY(message.isNull());
        // Looks at the whole process: a window left behind by an earlier test would fail this one.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void closeModalMessageHelperReportsTheText()
    {
        // exec() blocks inside the callback, so the helper has to read and close the dialog from
        // within that nested loop.
        const QString text = UiTest::closeModalMessage([] { (new Message(QStringLiteral("Текст")))->exec(); });
        QCOMPARE(text, QStringLiteral("Текст"));
    }

    void waitProcessesEventsAndSleeps()
    {
        bool fired = false;
        // Due well inside the one-second wait, so it fires in time only if the wait lets events
        // through.
        QTimer::singleShot(100, [&] { fired = true; });
        // Processor time is read outside the clocked span on both sides, so it covers at least the
        // whole wait.
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        waitProcessingEvents(1);
        const qint64 elapsed = clock.elapsed();
        const double cpu = cpuSeconds() - cpuBefore;
        QVERIFY(fired);
        // The lower bound is strict, as the wait must not end early; the upper one is loose to
        // leave room for a slow machine.
        QVERIFY(elapsed >= 1000);
        QVERIFY(elapsed < 5000);
        // A wait that polls keeps a core busy for all of its second.
        QVERIFY2(cpu < 0.2, qPrintable(QStringLiteral("%1 s of processor time").arg(cpu)));
    }

    void nestedWaitsEachLastTheirTime()
    {
        // A handler that waits may run inside another one's wait; both still wait their whole time.
        QElapsedTimer clock;
        clock.start();
        qint64 innerEnded = 0;
        // Fires inside the outer wait and starts a second one on top of it in the same call stack.
        QTimer::singleShot(200, [&] {
            waitProcessingEvents(1);
            innerEnded = clock.elapsed();
        });
        waitProcessingEvents(1);
        // The inner wait starts at 200 ms at the earliest and lasts 1000, so it ends at 1200 or
        // later. The outer one is due at 1000 but cannot return before the handler above it does,
        // hence the same bound for both.
        QVERIFY(innerEnded >= 1200);
        QVERIFY(clock.elapsed() >= 1200);
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included after the class,
// as done below.
MORVEK_TEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"
