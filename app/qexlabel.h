#pragma once

#include <QLabel>

// A label that reports a left-button click with itself, so one receiver can serve many labels. It
// is a control like a button: it takes the keyboard, shows a mark while it has it, and Return, Enter
// or Space report a click too.
class QExLabel : public QLabel
{
    Q_OBJECT

public:
    explicit QExLabel(QWidget *parent = nullptr);

signals:
    void clicked(QObject *sender);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
