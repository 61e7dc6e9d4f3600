#include "app/message.h"
#include "app/qexlabel.h"
#include "app/waitprocessingevents.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

// The two shared widgets and the event-processing wait.
class WidgetsTest : public QObject
{
    Q_OBJECT

private slots:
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
        if (emitted)
            QCOMPARE(spy.at(0).at(0).value<QObject *>(), &label);
    }

    void messageShowsItsTextInAFixedArea()
    {
        Message message(QStringLiteral("первая строка\nвторая строка"));
        auto *area = UiTest::find<QTextEdit>(&message, QStringLiteral("messageArea"));
        QVERIFY(area->isReadOnly());
        QCOMPARE(area->minimumHeight(), 90);
        QCOMPARE(area->maximumHeight(), 90);
        QCOMPARE(area->document()->blockCount(), 2);
        QCOMPARE(area->toPlainText(), QStringLiteral("первая строка\nвторая строка"));
        QCOMPARE(message.windowTitle(), QStringLiteral("Сообщение"));
        QCOMPARE(UiTest::find<QPushButton>(&message, QStringLiteral("closeButton"))->text(),
                 QStringLiteral("Закрыть"));
        QVERIFY(!message.parent());
    }

    void longMessageScrollsInsideTheArea()
    {
        Message message(QString(QStringLiteral("строка\n")).repeated(40));
        message.show();
        auto *area = UiTest::find<QTextEdit>(&message, QStringLiteral("messageArea"));
        QCOMPARE(area->height(), 90);
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
    }

    void modalMessageEndsItsLoopAndIsDeletedWhenClosed()
    {
        QPointer<Message> message = new Message(QStringLiteral("Готово"));
        QTimer::singleShot(0, message, [message] { UiTest::close(message); });
        message->exec();
        QTRY_VERIFY(message.isNull());
    }

    void closeModalMessageHelperReportsTheText()
    {
        const QString text = UiTest::closeModalMessage([] { (new Message(QStringLiteral("Текст")))->exec(); });
        QCOMPARE(text, QStringLiteral("Текст"));
    }

    void waitProcessesEventsWhileItWaits()
    {
        bool fired = false;
        QTimer::singleShot(100, [&] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        waitProcessingEvents(1);
        QVERIFY(fired);
        QVERIFY(clock.elapsed() >= 1000);
        QVERIFY(clock.elapsed() < 5000);
    }
};

MORVEK_TEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"
