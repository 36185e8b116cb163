#pragma once
// What the updates section shows about software updates: why updating is
// impossible in this copy (UpdateIssue), the state of the updater
// (AppUpdateState) and the update that was installed before this launch
// (UpdateReceipt). Plain values; nothing here touches the network or a file.
#include "ActivityModel/Coding/RawValue.h"
#include "Platform/Instant.h"
#include "SoftwareUpdate/State/UpdaterEvent.h"

#include <QString>

#include <optional>
#include <variant>

namespace stridelog {

enum class UpdateIssue {
    runningTests,
    runningPreview,
    debugBuild,
    notInstalledInApplications,
    missingFeedURL,
    insecureFeedURL,
    missingPublicKey,
    invalidPublicKey,
};

template <>
struct RawValues<UpdateIssue> {
    static constexpr std::array<std::pair<UpdateIssue, const char*>, 8> table { {
        { UpdateIssue::runningTests, "runningTests" },
        { UpdateIssue::runningPreview, "runningPreview" },
        { UpdateIssue::debugBuild, "debugBuild" },
        { UpdateIssue::notInstalledInApplications, "notInstalledInApplications" },
        { UpdateIssue::missingFeedURL, "missingFeedURL" },
        { UpdateIssue::insecureFeedURL, "insecureFeedURL" },
        { UpdateIssue::missingPublicKey, "missingPublicKey" },
        { UpdateIssue::invalidPublicKey, "invalidPublicKey" },
    } };
};

namespace UpdateIssues {
// The code written to the log when the updater stays inert ("UPDATER_TEST_HOST").
QString code(UpdateIssue issue);
// The copy is not where installed applications live.
bool isLocationIssue(UpdateIssue issue);
} // namespace UpdateIssues

class AppUpdateState {
public:
    enum class Kind { unavailable, idle, upToDate, updateAvailable, failed, checking, downloading, readyToInstall };

    static AppUpdateState unavailable(UpdateIssue issue) { return AppUpdateState(Kind::unavailable, issue); }
    // No date: no check has completed yet.
    static AppUpdateState idle(std::optional<Instant> lastCheckedAt = std::nullopt)
    {
        return AppUpdateState(Kind::idle, lastCheckedAt);
    }
    static AppUpdateState upToDate(Instant at) { return AppUpdateState(Kind::upToDate, at); }
    static AppUpdateState updateAvailable(QString version) { return AppUpdateState(Kind::updateAvailable, std::move(version)); }
    static AppUpdateState failed(QString code) { return AppUpdateState(Kind::failed, std::move(code)); }
    static AppUpdateState checking() { return AppUpdateState(Kind::checking, std::monostate {}); }
    static AppUpdateState downloading() { return AppUpdateState(Kind::downloading, std::monostate {}); }
    static AppUpdateState readyToInstall() { return AppUpdateState(Kind::readyToInstall, std::monostate {}); }

    Kind kind() const { return kind_; }
    std::optional<UpdateIssue> issue() const;
    // idle: the last completed check; upToDate: the check that found nothing.
    std::optional<Instant> date() const;
    // updateAvailable: the version; failed: the code.
    std::optional<QString> text() const;

    // A manual check may start.
    bool canCheckNow() const;
    // A check or a download runs.
    bool isBusy() const { return kind_ == Kind::checking || kind_ == Kind::downloading; }

    // The next state after the updater reported the event; an unavailable
    // state never changes. The first failure of a cycle is the one kept,
    // except that start and download failures always replace it.
    AppUpdateState applying(const UpdaterEvent& event) const;

    // Same case and equal payload.
    bool operator==(const AppUpdateState&) const = default;

private:
    using Payload = std::variant<std::monostate, UpdateIssue, std::optional<Instant>, Instant, QString>;
    AppUpdateState(Kind kind, Payload payload)
        : kind_(kind)
        , payload_(std::move(payload))
    {
    }
    Kind kind_;
    Payload payload_;
};

// The update installed before this launch.
struct UpdateReceipt {
    QString version;
    QString build;

    bool operator==(const UpdateReceipt&) const = default;
};

} // namespace stridelog
