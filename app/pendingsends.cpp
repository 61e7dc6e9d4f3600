/*
 * Keeps one connection for each page with a send out, and signals when the last such page goes.
 */
#include "app/pendingsends.h"

PendingSends *PendingSends::instance()
{
    static PendingSends sends;
    return &sends;
}

void PendingSends::started(QObject *page)
{
    if (m_pages.contains(page))
        return;
    m_pages.insert(page, connect(page, &QObject::destroyed, this, [this, page] { forget(page); }));
}

void PendingSends::ended(QObject *page, const QString &text)
{
    if (!m_pages.contains(page))
        return;
    disconnect(m_pages.value(page));
    // Emitted while the page still counts, so noneLeft comes after the outcome.
    emit outcome(text);
    forget(page);
}

void PendingSends::forget(QObject *page)
{
    if (m_pages.remove(page) && m_pages.isEmpty())
        emit noneLeft();
}
