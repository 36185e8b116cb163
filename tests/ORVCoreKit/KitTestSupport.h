#pragma once
// Helpers shared by the support kit's tests.
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <exception>
#include <memory>
#include <optional>

namespace orv::test {

// A kit context over `root` with its log in "<root>/Logs" (no standard error
// capture, nothing mirrored, lines from `level` up) and, when a service is
// given, a transport to it.
std::unique_ptr<ORVCoreContext> makeContext(ORVConfiguration configuration, const QString& root, ORVClock clock,
    std::optional<QUrl> service = std::nullopt, ORVBundle bundle = {}, ORVLogLevel level = ORVLogLevel::info);
// Whether the kit log of process "app" under `root` holds the text.
bool kitLogHas(ORVCoreContext& context, const QString& root, const QString& text);

// POSIX permission bits of a file or folder (-1 when it does not exist).
int permissions(const QString& path);

// A clock the test moves by hand.
class FakeClock {
public:
    explicit FakeClock(stridelog::Instant start = stridelog::Instant(800'000'000.0))
        : now_(std::make_shared<std::atomic<double>>(start.secondsSinceReference))
    {
    }
    stridelog::Instant now() const { return stridelog::Instant(now_->load()); }
    void set(stridelog::Instant t) { now_->store(t.secondsSinceReference); }
    void advance(double seconds) { now_->store(now_->load() + seconds); }
    ORVClock clock() const
    {
        auto state = now_;
        return [state] { return stridelog::Instant(state->load()); };
    }

private:
    std::shared_ptr<std::atomic<double>> now_;
};

// Runs a task to its end on a nested event loop and answers its result or
// rethrows its exception (QCoro::waitFor never returns when the task throws).
template <class T>
T wait(QCoro::Task<T>&& task)
{
    std::exception_ptr error;
    std::optional<T> result;
    auto run = [](QCoro::Task<T> t, std::exception_ptr& e, std::optional<T>& r) -> QCoro::Task<> {
        try {
            r.emplace(co_await t);
        } catch (...) {
            e = std::current_exception();
        }
    };
    QCoro::waitFor(run(std::move(task), error, result));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void wait(QCoro::Task<>&& task)
{
    std::exception_ptr error;
    auto run = [](QCoro::Task<> t, std::exception_ptr& e) -> QCoro::Task<> {
        try {
            co_await t;
        } catch (...) {
            e = std::current_exception();
        }
    };
    QCoro::waitFor(run(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

// Runs `count` copies of this test program, each running only the test
// ORVChildProcess.Run with ORV_CHILD_ROLE=role and ORV_CHILD_ARG=argument,
// all at once. Answers each child's standard output; fails the calling test
// when a child fails.
QStringList runChildren(const QString& role, const QString& argument, int count);

} // namespace orv::test
