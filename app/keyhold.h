#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// How long a message that ends a flow ignores Enter and Space after it shows. A user who pressed
// Enter to start a send, or pressed it twice, would otherwise close an answer that came at once
// before reading it.
constexpr int resultKeyHoldMs = 500;

// Keeps Enter, Return and Space from reaching `widget` and everything inside it for `ms` from now;
// Escape and the mouse still act. Lives as a child of the widget, so it goes with it.
class KeyHold : public QObject
{
    Q_OBJECT

public:
    static void hold(QWidget *widget, int ms = resultKeyHoldMs);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyHold(QWidget *widget, int ms);

    QPointer<QWidget> held;
    QTimer timer;
};
