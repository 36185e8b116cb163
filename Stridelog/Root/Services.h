#pragma once
// The services chosen when the process starts rather than built field by
// field by the launch: the application as its own login item, the
// diagnostics service, the distribution edition's services and the optional
// leaderboard services. Built once by the launch and kept by the composition
// root; main thread only.
#include "Stridelog/Launch/ServiceAddress.h"
#include "StridelogFeatures/Settings/AutostartLoginItem.h"
#include "StridelogFeatures/Settings/LoginItemPolicy.h"

#include <QProcessEnvironment>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class DiagnosticsService;
struct EditionServices;
class LeaderboardServices;
class StridelogCore;

class LoginItemControlling {
public:
    virtual ~LoginItemControlling() = default;
    virtual LoginItemStatus status() const = 0;
    // Brings the login item in line with the wish and says how that went.
    virtual LoginItemOutcome set(bool on) = 0;
};

// The XDG autostart entry of this program, following the login-item policy.
class LoginItemService final : public LoginItemControlling {
public:
    explicit LoginItemService(AutostartLoginItem item);
    // The entry for the running executable under the user's configuration.
    static std::shared_ptr<LoginItemService> live();

    LoginItemStatus status() const override;
    LoginItemOutcome set(bool on) override;

private:
    AutostartLoginItem m_item;
};


struct Services {
    std::shared_ptr<LoginItemControlling> loginItem;
    // The support kit's start and the feedback surface; started at the end
    // of the launch. None without a support-kit door.
    std::shared_ptr<DiagnosticsService> diagnostics;
    // The edition's update services (the launch fills it and starts the
    // coordinator); none in an edition that does not update itself.
    std::shared_ptr<EditionServices> channel;
    // The leaderboard address the services are built over.
    std::optional<QUrl> leaderboardAddress;
    // The leaderboard services: none without a usable ingest key or an
    // address (and dropped by the launch when the session has no keychain).
    std::shared_ptr<LeaderboardServices> leaderboard;

    // The leaderboard's address for this process: the support kit's base
    // address (STRIDELOG_SUPPORT_URL when the kit is pointed there, else the
    // build's live service address), unless the leaderboard's own override
    // names another (`LeaderboardAddress::resolve`).
    static std::optional<QUrl> leaderboardAddressFor(
        const QProcessEnvironment& environment, const std::optional<QString>& hiddenLeaderboardSetting);

    // `storedTestKey`: the tester's key kept in the settings, if any.
    static Services live(const std::optional<QString>& hiddenLeaderboardSetting,
        const std::shared_ptr<StridelogCore>& supportKit, const std::optional<QString>& storedTestKey = std::nullopt);
};

} // namespace stridelog
