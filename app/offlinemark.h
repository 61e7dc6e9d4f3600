#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

class QLabel;
class QWidget;

// Says in the window title that the wallet service has not been reached for a while, and on the
// balance label since when the balance shown is known. Without it the main page keeps the last
// balance as if it were current, and a first-run conversion that cannot get through shows nothing
// but the loading animation, however long it lasts.
class OfflineMark
{
public:
    explicit OfflineMark(QWidget *window);
    // For owners whose label exists only once their form is set up.
    void setBalanceLabel(QLabel *label) { m_balanceLabel = label; }

    // A snapshot request ended: with a reply the service stood behind (whether or not it changed
    // anything), or failed in any way; `atProxy` when it failed at the proxy it had to go through.
    void snapshotReplied(bool success, bool atProxy = false);
    // The service is another one now: what the last one did no longer says anything about it. The
    // balance shown stays, with its time, until the new service's first snapshot.
    void serviceChanged();
    // A snapshot request went out.
    void snapshotSent();
    // A refresh came while the last request is still unanswered. A slow service that answers is
    // not one that cannot be reached, so this counts as a failure only once the request has
    // outlived its own timeout by a whole refresh: the timeout itself ends it as a failure, which
    // counts then, and a tick racing that timer must not count it twice.
    void snapshotOverdue();

    // A first-run conversion failed and is about to be asked again; or it got an answer that ends
    // the repetition (a success, or a refusal that is not asked again).
    void conversionRepeating(bool atProxy = false);
    void conversionEnded();

    bool shown() const;

    // What the title gets while the mark is shown, after the window's own text: the service could
    // not be reached, or the proxy on the way to it could not.
    static QString titleSuffix();
    static QString proxyTitleSuffix();

private:
    void update();

    QWidget *m_window = nullptr;
    QLabel *m_balanceLabel = nullptr;
    int m_failedSnapshots = 0;
    bool m_lastFailureAtProxy = false;
    QDateTime m_balanceReceived;        // the last snapshot reply that succeeded; invalid before one
    QElapsedTimer m_snapshotOut;        // running since the last snapshot request went out
    QElapsedTimer m_conversionFailing;  // running from a conversion's first failure until it ends
};
