#pragma once

#include "app/mainwindow.h"

#include <QAbstractButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>

class Message;

// The tests' view into the main window's state. Tests drive the window through its widgets; this
// only lets them see what the widgets cannot show (the wallet state held in memory).
struct MainWindowTestAccess
{
    static QString &walletAddress(MainWindow &w) { return w.walletAddress; }
    static QString &walletPrivateKey(MainWindow &w) { return w.walletPrivateKey; }
    static QString &walletPassword(MainWindow &w) { return w.walletPassword; }
    static QString &importMnemonic(MainWindow &w) { return w.importMnemonic; }
    static QString &importPrivateKey(MainWindow &w) { return w.importPrivateKey; }
    static AccountSnapshot &snapshot(MainWindow &w) { return w.snapshot; }
    static QSqlDatabase &database(MainWindow &w) { return w.database; }
};

namespace UiTest {

// A widget of the given class and object name below `parent`; the test fails without one.
template <typename T>
T *find(const QObject *parent, const QString &name)
{
    T *widget = parent->findChild<T *>(name);
    if (!widget)
        qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return widget;
}

// Presses and releases a button as a user does; pages act on pressed().
void press(QAbstractButton *button);

// The page a stacked widget shows now, as the given class (null when it is another one).
template <typename T>
T *currentPage(const QStackedWidget *stack)
{
    return qobject_cast<T *>(stack->currentWidget());
}

// The text of a message dialog, and closing it with its own button.
QString text(const Message *message);
void close(Message *message);

// Runs `action`, which is expected to open one modal Message; the message is closed with its button
// as soon as it shows. Returns its text, or a null string when none appeared within five seconds.
QString closeModalMessage(const std::function<void()> &action);

// The main window's stack, for following the page-stack convention from a test.
QStackedWidget *mainStack(MainWindow &window);

} // namespace UiTest
