#pragma once

#include <QObject>
#include <QString>

// Whether the window shows figures of money or «•••» in their place, for someone looking over the
// user's shoulder: the balance and its dollar value, the history's amounts, token balances and NFT
// counts, in their text, accessible names and tooltips alike. One switch for the whole window:
// every page asks shown() for what it puts on screen and follows changed() while it is open.
// Checks of a send and the history file always use the figures themselves.
class AmountMask : public QObject
{
    Q_OBJECT

public:
    static AmountMask *instance();

    static bool hidden();
    // Flips the mode for the whole window; the user's own choice is also kept for the next start.
    static void setHidden(bool hide);
    static void choose(bool hide);

    // `figure` as the window shows it now.
    static QString shown(const QString &figure);
    static QString mask();

signals:
    void changed(bool hidden);

private:
    bool m_hidden = false;
};
