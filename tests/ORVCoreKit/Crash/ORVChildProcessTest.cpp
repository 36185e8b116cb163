// The work that child processes of the cross-process tests do. Skipped in a
// normal run; the parent starts this program with ORV_CHILD_ROLE set.
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Telemetry/ORVTelemetry.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orv;

namespace {

void out(const QString& line)
{
    std::printf("OUT %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

TEST(ORVChildProcess, Run)
{
    const QString role = qEnvironmentVariable("ORV_CHILD_ROLE");
    if (role.isEmpty())
        GTEST_SKIP() << "only runs as a child of a cross-process test";
    const QString arg = qEnvironmentVariable("ORV_CHILD_ARG");
    const int index = qEnvironmentVariableIntValue("ORV_CHILD_INDEX");

    if (role == QLatin1String("identifiers")) {
        // A fresh storage object per name, so every call reads or creates
        // the file instead of answering from a cache.
        for (int i = 0; i < 40; ++i) {
            ORVStorage storage(ORVStorageLocation::custom(arg));
            const QString name = QStringLiteral("id-%1").arg(i);
            out(name + QLatin1Char('=') + storage.identifier(name));
        }
    } else if (role == QLatin1String("counter")) {
        ORVStorage storage(ORVStorageLocation::custom(arg));
        for (int i = 0; i < 100; ++i) {
            storage.withLock([&] {
                const auto current = storage.readJSON(QStringLiteral("counter.json"));
                const int value = current && current->is_number_integer() ? current->get<int>() : 0;
                storage.write(nlohmann::json(value + 1), QStringLiteral("counter.json"));
            });
        }
    } else if (role == QLatin1String("consent")) {
        auto storage = std::make_shared<ORVStorage>(ORVStorageLocation::custom(arg));
        ORVConsent consent(storage, ORVConsentDefaults {});
        for (int i = 0; i < 60; ++i) {
            consent.set([&](ORVConsentState& s) {
                // Child 0 writes one whole state, child 1 the opposite one.
                s.crashReports = index == 0 ? ORVCrashConsent::automatic : ORVCrashConsent::never;
                s.errors = index == 0;
                s.usage = index == 0;
            });
        }
    } else if (role == QLatin1String("telemetry")) {
        // Another process of the product counting into the shared folder.
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
        c.storage = ORVStorageLocation::custom(arg);
        c.process = QStringLiteral("helper%1").arg(index);
        ORVCoreContext context(c, ORVBundle {});
        auto telemetry = ORVTelemetry::create({}, context, {});
        for (int i = 0; i < 5; ++i)
            telemetry->countSession();
        telemetry->track(QStringLiteral("helper_ran"), QMap<QString, QString> {});
        telemetry->fileSnapshot(); // writes the day file under the lock
    } else {
        FAIL() << "unknown role " << role.toStdString();
    }
}

} // namespace
