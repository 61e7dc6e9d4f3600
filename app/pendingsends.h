#pragma once

#include <QObject>
#include <QHash>
#include <QString>

// The sends that have gone out and have no outcome yet, wherever their page sits. Locking the
// wallet waits for them before it closes the pages: a page torn down under its send would lose an
// answer that may have moved money, and the user must still learn it.
class PendingSends : public QObject
{
    Q_OBJECT

public:
    static PendingSends *instance();

    // `page` sent; it counts until it ends or is destroyed.
    void started(QObject *page);
    // The send of `page` has its outcome, `text` being what its message says.
    void ended(QObject *page, const QString &text);

    bool any() const { return !m_pages.isEmpty(); }

signals:
    void outcome(const QString &text);
    void noneLeft();

private:
    void forget(QObject *page);

    QHash<QObject *, QMetaObject::Connection> m_pages;
};
