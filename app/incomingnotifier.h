#pragma once

#include "service/accountsnapshot.h"

#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class Account;
class QWidget;

// What a desktop notification says of the transfers that came in.
struct IncomingNotice
{
    QString summary;
    QString body;

    // One transfer: «Получено 1.50000000 MVK», or «Получено NFT DPIX ID: 3», with no body. Several:
    // «Получено переводов: 3», and in the body one line a coin or token with the sum received of it
    // (the ids of an NFT collection). `incoming` holds at least one transfer. Without amounts, while
    // they are hidden or the wallet is locked: «Получен перевод», or only the number of transfers.
    static IncomingNotice describe(const QList<TxRecord> &incoming, bool withAmounts = true);
};

// Tells which transfers of an accepted snapshot are news: received (coins, yrc20, yrc721), and
// neither in the previous accepted snapshot nor told of or seen before in this run. A transfer is
// known by what it is, its hash and its unit (for an NFT also its id), never by its date: one dated
// in the year 9999 is told once like any other and hides nothing that comes after it. The first
// snapshot brings no news: it is what the wallet shows when it is opened.
class IncomingTracker
{
public:
    QList<TxRecord> accept(const QList<TxRecord> &txList);

    // What a transfer is known by.
    static QString identity(const TxRecord &tx);

    // How many transfers told of, or gone from the history, are remembered, so that one that leaves
    // the history and comes back is not told of again; the oldest are forgotten first.
    static constexpr qsizetype rememberedTold = 10000;

private:
    void remember(const QString &identity);

    bool m_started = false;
    // Shared with the window's list, not copied.
    QList<TxRecord> m_previous;
    QSet<QString> m_told;
    QStringList m_toldOrder;
};

// After each snapshot `account` accepts, one desktop notification for what came in, through the
// desktop's notification service on the session bus; while the window is not the active one it
// also asks the desktop for attention. Nothing is shown when the setting notifyIncoming is "false".
class IncomingNotifier
{
public:
    // Follows `account` for as long as `window` lives, and no longer than this object.
    IncomingNotifier(QWidget *window, const Account *account);
    ~IncomingNotifier();
    IncomingNotifier(const IncomingNotifier &) = delete;
    IncomingNotifier &operator=(const IncomingNotifier &) = delete;

    // A locked wallet tells that something came, never what: the desktop is there for anyone to read.
    void setLocked(bool locked) { m_locked = locked; }

    // Sends without waiting for an answer: where no service answers, the call fails on the bus and
    // nothing here notices.
    static void sendDesktopNotification(const IncomingNotice &notice);

    // How the desktop is asked for attention: QApplication::alert, unless a test, which has no
    // desktop to see it, puts a recorder of its own in its place (an empty function restores it).
    using AttentionRequest = std::function<void(QWidget *window)>;
    static void setAttentionRequest(AttentionRequest request);

private:
    void snapshotAccepted(const QList<TxRecord> &txList);

    QWidget *m_window;
    IncomingTracker m_tracker;
    QMetaObject::Connection m_following;
    bool m_locked = false;
};
