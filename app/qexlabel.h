#pragma once

#include <QLabel>

// A label that reports a left-button click with itself, so one receiver can serve many labels.
class QExLabel : public QLabel
{
    Q_OBJECT

public:
    explicit QExLabel(QWidget *parent = nullptr);

signals:
    void clicked(QObject *sender);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
