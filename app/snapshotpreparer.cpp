#include "app/snapshotpreparer.h"

#include <utility>

SnapshotPreparer::SnapshotPreparer(Install install, QObject *parent)
    : QObject(parent)
    , m_install(std::move(install))
{
    m_thread.setObjectName(QStringLiteral("snapshot"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

SnapshotPreparer::~SnapshotPreparer()
{
    m_closing->store(true);
    m_thread.quit();
    m_thread.wait();
    // Its queued jobs go with it, and with them whatever they held; the thread is gone, so this
    // thread may free what was the worker's.
    delete m_worker;
}

void SnapshotPreparer::runOnWorker(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_worker, std::move(work), Qt::QueuedConnection);
}

void SnapshotPreparer::prepare(const QByteArray &body, const std::optional<AccountSnapshot> &last,
                               const QString &address)
{
    ++m_inPreparation;
    runOnWorker([this, closing = m_closing, body, last, address] {
        if (closing->load())
            return;
        auto prepared = std::make_shared<PreparedSnapshot>();
        prepared->body = body;
        SnapshotReading reading = readSnapshot(body, last ? &*last : nullptr, address);
        prepared->verdict = reading.verdict;
        prepared->historyTooLong = reading.historyTooLong;
        if (reading.verdict == SnapshotReading::Changed) {
            prepared->snapshot = std::move(reading.snapshot);
            prepared->history = std::move(reading.history);
        }
        // Posted to the preparer, so a reply that is ready after it went is dropped instead of
        // installed. The preparer waits for this thread before it goes, so it is still there to
        // post to. Moved, never copied: only the thread that holds it frees it.
        QMetaObject::invokeMethod(
            this, [this, prepared = std::move(prepared)] { deliver(*prepared); },
            Qt::QueuedConnection);
    });
}

void SnapshotPreparer::deliver(PreparedSnapshot &prepared)
{
    m_install(prepared);
    if (--m_inPreparation == 0)
        emit settled();
}
