#pragma once

#include "service/accountsnapshot.h"
#include "service/snapshotreading.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// A snapshot reply made ready for the GUI thread to install.
struct PreparedSnapshot
{
    SnapshotReading::Verdict verdict = SnapshotReading::Failed;
    bool historyTooLong = false;   // as readSnapshot gives it
    // When Changed, as readSnapshot gives them: the snapshot and its history rows.
    AccountSnapshot snapshot;
    QList<HistoryRow> history;
    QByteArray body;            // the reply's bytes
};

// The main window's own worker thread for the snapshot replies. Parsing a long history, building
// its records and texts, and freeing the ones they replace take hundreds of milliseconds; here the
// GUI thread only installs what is ready. Not Qt's global pool, which Qt's own image scaling waits
// on from the GUI thread.
//
// Replies are prepared one at a time in the order given, and handed to `install` on this object's
// thread in that order. Destroying the preparer stops the worker and waits for it; a reply not yet
// installed then is dropped, and everything made for it is freed.
class SnapshotPreparer : public QObject
{
    Q_OBJECT

public:
    using Install = std::function<void(PreparedSnapshot &prepared)>;

    explicit SnapshotPreparer(Install install, QObject *parent = nullptr);
    ~SnapshotPreparer() override;

    // Reads `body` against `last` (the last accepted snapshot, if any) for `address` on the worker.
    // The snapshot is a copy: its lists are shared, not copied, and stay as they are while the
    // window moves on.
    void prepare(const QByteArray &body, const std::optional<AccountSnapshot> &last, const QString &address);
    // Frees `garbage` on the worker, after everything given before it: for a long history freeing
    // costs about as much as building.
    template<typename T>
    void freeOnWorker(T garbage)
    {
        auto held = std::make_shared<T>(std::move(garbage));
        // Moved, never copied, so the worker holds the only reference when it lets go.
        runOnWorker([held = std::move(held)]() mutable { held.reset(); });
    }

    // Replies given to prepare() and not yet installed.
    int inPreparation() const { return m_inPreparation; }

    // Runs `work` on the worker after everything given before it.
    void runOnWorker(std::function<void()> work);

signals:
    // Every reply given to prepare() has been installed.
    void settled();

private:
    void deliver(PreparedSnapshot &prepared);

    Install m_install;
    QThread m_thread;
    QObject *m_worker = nullptr;   // lives in m_thread; its queued calls are the jobs
    // Set when the preparer goes: a job still queued or running skips what is left of its work.
    std::shared_ptr<std::atomic_bool> m_closing = std::make_shared<std::atomic_bool>(false);
    int m_inPreparation = 0;
};
