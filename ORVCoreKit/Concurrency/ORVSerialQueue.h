#pragma once
// A serial queue: one thread of its own that runs the queued tasks one at a
// time in the order they were queued, plus tasks scheduled for a later
// moment. Destroying the queue runs what is already queued, drops delayed
// tasks that are not due yet and joins the thread.
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace orv {

class ORVSerialQueue {
public:
    explicit ORVSerialQueue(QString label);
    ~ORVSerialQueue();
    ORVSerialQueue(const ORVSerialQueue&) = delete;
    ORVSerialQueue& operator=(const ORVSerialQueue&) = delete;

    QString label() const { return label_; }
    void async(std::function<void()> task);
    void asyncAfter(double seconds, std::function<void()> task);
    // Runs the task on the queue and waits for it; on the queue's own thread
    // it runs at once (waiting there would never end).
    void sync(const std::function<void()>& task);
    bool isCurrent() const;

private:
    void run();

    QString label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> ready_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> delayed_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace orv
