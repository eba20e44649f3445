#pragma once

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ORVANE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVANE_THREAD_SANITIZER 1
#endif
#endif
#ifdef ORVANE_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

// ThreadSanitizer does not see Qt's own locks (futexes in libraries it did not build), so where
// work passes to another thread and back it is told: what one thread did before handOver(token)
// happens before what another does after takeOver(token). Nothing in other builds. Work queued
// on a pool goes as a PoolTask, whose token is itself.
inline void handOver([[maybe_unused]] const void *token)
{
#ifdef ORVANE_THREAD_SANITIZER
    __tsan_release(const_cast<void *>(token));
#endif
}
inline void takeOver([[maybe_unused]] const void *token)
{
#ifdef ORVANE_THREAD_SANITIZER
    __tsan_acquire(const_cast<void *>(token));
#endif
}

// Work for a pool, handed over with what the queuing thread did before start(). The pool deletes
// it once it has run; one taken back from the pool's queue is deleted by whoever took it.
class PoolTask : public QRunnable {
public:
    explicit PoolTask(std::function<void()> what) : work(std::move(what)) {}
    void start(QThreadPool &pool)
    {
        handOver(this);
        pool.start(this);
    }
    void run() override
    {
        takeOver(this);
        work();
    }

private:
    std::function<void()> work;
};

// Runs work(i) for every i in [0, count) on the global thread pool, in contiguous runs of at
// least `grain` items, and returns when all are done. Each call of work may write only what
// belongs to its own i. From a pool thread (or for a single run) it runs in place, so pool
// threads never wait on one another.
template <typename Work>
void parallelFor(qsizetype count, qsizetype grain, Work work)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const qsizetype runs =
        std::clamp<qsizetype>(count / std::max<qsizetype>(grain, 1), 1, std::max(1, pool->maxThreadCount()));
    if (runs <= 1 || pool->contains(QThread::currentThread())) {
        for (qsizetype i = 0; i < count; ++i)
            work(i);
        return;
    }
    QSemaphore done;
    for (qsizetype k = 0; k < runs; ++k) {
        const qsizetype begin = count * k / runs;
        const qsizetype end = count * (k + 1) / runs;
        (new PoolTask([&work, &done, begin, end] {
            for (qsizetype i = begin; i < end; ++i)
                work(i);
            handOver(&done);
            done.release();
        }))->start(*pool);
    }
    done.acquire(int(runs));
    takeOver(&done);
}

// A pool of one thread of its own: what is queued on it runs one after another, beside the
// global pool.
class SingleThreadPool : public QThreadPool {
public:
    SingleThreadPool() { setMaxThreadCount(1); }
};
