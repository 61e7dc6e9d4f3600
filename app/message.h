#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class Message;
}

// The program's one way of telling the user something: shown as a page of a stacked widget or as a
// modal window. It goes away by being deleted, never by hiding.
class Message : public QDialog
{
    Q_OBJECT

public:
    explicit Message(const QString &text = QString());
    ~Message() override;

    // Escape, the window's close button and any other rejection end the message as its own button
    // does: hidden, it would leave the page beneath it hidden too, and its owner would never go on.
    void reject() override;

    // A second button, above the close button, for what the user can do about the message (open the
    // page that puts it right). Pressing it emits actionChosen() and ends the message as the close
    // button does; the owner acts once the message is gone.
    void offerAction(const QString &text);

signals:
    void actionChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_closeButton_pressed();
    void on_actionButton_pressed();

private:
    // The text area as high as its text at its width, and no higher.
    void fitTextArea();

    Ui::Message *ui;
};
