#pragma once

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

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
        pool->start([&work, &done, begin, end] {
            for (qsizetype i = begin; i < end; ++i)
                work(i);
            done.release();
        });
    }
    done.acquire(int(runs));
}

// A pool of one thread of its own: what is queued on it runs one after another, beside the
// global pool.
class SingleThreadPool : public QThreadPool {
public:
    SingleThreadPool() { setMaxThreadCount(1); }
};
