#pragma once

#include <QLabel>

// A label that reports a left-button click with itself, so one receiver can serve many labels. It
// is a control like a button: it takes the keyboard, shows a mark while it has it, and Return, Enter
// or Space report a click too. A screen reader meets it as a button, with a press action.
class QExLabel : public QLabel
{
    Q_OBJECT

public:
    explicit QExLabel(QWidget *parent = nullptr);

    // What a click does, for whoever presses it another way.
    void click();

signals:
    void clicked(QObject *sender);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
