#pragma once
// A crash reporting front over a real records file in a temporary folder,
// with a fake clock and, on request, a loopback service behind it.
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Crash/ORVCrashReporting.h"

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "TestSupport/TempDir.h"

#include <memory>

namespace orv::test {

class ReporterFixture {
public:
    explicit ReporterFixture(QList<ORVCrashRecoveryOption> options = {}, bool withService = true);
    ~ReporterFixture();

    ORVCrashRecord record(const QString& id, double ageSeconds, const QString& process = QStringLiteral("app"));
    void store(const QList<ORVCrashRecord>& records);
    void hold(const QString& process, qint64 crashes);
    QList<ORVCrashRecord> records() const;

    stridelog::test::TempDir temp;
    FakeClock clock { stridelog::Instant::fromUnix(1772357400) };
    std::unique_ptr<LoopbackService> service;
    std::unique_ptr<ORVCoreContext> context;
    std::shared_ptr<ORVCrashGuard> guard;
    std::unique_ptr<ORVCrashReporting> front;
};

} // namespace orv::test
