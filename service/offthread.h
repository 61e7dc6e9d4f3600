#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>

// The one way work leaves the GUI thread and its result comes back: `work` runs on `pool`, then
// `done` gets its result on the thread of `context`, unless `context` is gone by then.
namespace OffThread {

template <typename Result>
void run(QThreadPool *pool, QObject *context, std::function<Result()> work,
         std::function<void(const Result &result)> done)
{
    // The watcher is the context's child and lives on its thread: when the context goes, the
    // watcher goes with it, and the finished work has no one left to tell.
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        // Work dropped unstarted, as the application ends, finishes without a result.
        if (watcher->future().resultCount() == 0)
            return;
        done(watcher->result());
    });
    auto promise = std::make_shared<QPromise<Result>>();
    watcher->setFuture(promise->future());
    pool->start([promise, work = std::move(work)] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}

} // namespace OffThread
