#include "support/uitest.h"

#include "app/message.h"

#include <QApplication>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace UiTest {

void press(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

QString text(const Message *message)
{
    const auto *area = message ? message->findChild<QTextEdit *>(QStringLiteral("messageArea")) : nullptr;
    return area ? area->toPlainText() : QString();
}

void close(Message *message)
{
    press(find<QAbstractButton>(message, QStringLiteral("closeButton")));
}

QString closeModalMessage(const std::function<void()> &action)
{
    QString seen;
    bool found = false;
    QTimer poll;
    int attempts = 0;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (++attempts > 500) {
            poll.stop();
            return;
        }
        auto *message = qobject_cast<Message *>(QApplication::activeModalWidget());
        if (!message)
            return;
        poll.stop();
        found = true;
        seen = text(message);
        close(message);
    });
    poll.start();
    action();
    // The message may be deleted only once its modal loop has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return found ? seen : QString();
}

QStackedWidget *mainStack(MainWindow &window)
{
    return find<QStackedWidget>(&window, QStringLiteral("stackedWidget"));
}

} // namespace UiTest
