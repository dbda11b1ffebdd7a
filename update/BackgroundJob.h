// BackgroundJob: work that runs on a thread of its own and hands its result over when it has ended.
#ifndef UPDATE_BACKGROUNDJOB_H
#define UPDATE_BACKGROUNDJOB_H

#include <atomic>
#include <cassert>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

// The work shares no mutable state with the thread that started it: it gets
// what it captured (copies, or data nobody else touches until take()), and
// its result is handed over only once it has ended. The owner learns of the
// end by polling isRunning(), or from the ended callback, which runs on the
// worker once isRunning() is false (it posts a queued call to the owner's
// thread, and touches nothing else); then it calls take(), which joins the
// thread. Plain std threads and atomics, so ThreadSanitizer can judge every
// hand-over.
template <typename Result>
class BackgroundJob {
public:
    BackgroundJob() = default;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    // Waits for work still running; the owner asks it to stop first.
    ~BackgroundJob()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void start(std::function<Result()> work, std::function<void()> ended = {})
    {
        assert(!m_thread.joinable() && "a job runs one work at a time");
        m_done.store(false, std::memory_order_relaxed);
        m_thread = std::thread([this, work = std::move(work), ended = std::move(ended)] {
            m_result.emplace(work());
            m_done.store(true, std::memory_order_release);
            if (ended)
                ended();
        });
    }

    // From start() until the result is taken.
    bool isStarted() const { return m_thread.joinable(); }
    // From start() until the work has ended.
    bool isRunning() const { return m_thread.joinable() && !m_done.load(std::memory_order_acquire); }

    // The result, once isRunning() is false; the job may then start again.
    Result take()
    {
        assert(isStarted() && !isRunning() && "take() waits for nothing");
        m_thread.join();
        Result result = std::move(*m_result);
        m_result.reset();
        return result;
    }

private:
    std::thread m_thread;
    std::atomic_bool m_done{false};
    std::optional<Result> m_result;
};

#endif // UPDATE_BACKGROUNDJOB_H
