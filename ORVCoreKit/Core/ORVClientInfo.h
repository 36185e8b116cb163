#pragma once
// Which build of which application, on which system and machine, sent a
// report or request. Built fresh each time from a bundle description and the
// running system.
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orv {

struct ORVBundle;

struct ORVClientInfo {
    QString bundleId;
    QString appVersion;
    QString build;
    QString channel;
    QString os;
    QString osBuild;
    QString arch;
    QString model;
    QString locale;
    QString process;

    bool operator==(const ORVClientInfo&) const = default;

    // From a bundle: "unknown", "0.0.0" and "0" stand in for a missing
    // identifier, version and build. Without a channel, "beta" when the
    // version mentions beta in any letter case, else "stable".
    static ORVClientInfo current(const ORVBundle& bundle, const QString& process, std::optional<ORVChannel> channel);

    // "<bundleId>/<appVersion> (<build>)", sent as the X-ORV-Client header.
    QString clientString() const;

    nlohmann::json toJSON(ORVKeyStyle style) const;
    static ORVClientInfo fromJSON(const nlohmann::json& value, ORVKeyStyle style, const std::string& path = {});
};

// Whether the process runs under a test harness that must not start the kit:
// one of the variables "XCTestConfigurationFilePath", "XCTestBundlePath",
// "XCTestSessionIdentifier" or "ORVCOREKIT_TEST_HARNESS" is set.
bool isRunningTests();

} // namespace orv
