#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <optional>

namespace stridelog {

// An address Stridelog may talk to: https with a host and no user part, or
// plain http to a loopback host when `allowLoopbackHttp` (the tests' own
// servers). The leaderboard, the support kit and the update feed ask it.
bool isAcceptableServiceURL(const QUrl& url, bool allowLoopbackHttp);

// Where the leaderboard service is: at the support kit's base address
// (`kitAddress`, the one this process's kit sends to), unless this process
// is pointed elsewhere by STRIDELOG_LEADERBOARD_URL, else by the hidden
// setting "IMULgcwKhiaCjb". Only an https address with a host is taken;
// plain http only to a loopback host and only while
// STRIDELOG_ALLOW_LOOPBACK_HTTP is "1" (the tests' own server). An override
// that is refused configures no leaderboard (it is never silently replaced
// by the kit's address).
namespace LeaderboardAddress {
inline constexpr const char* environmentVariable = "STRIDELOG_LEADERBOARD_URL";
inline constexpr const char* hiddenSettingKey = "IMULgcwKhiaCjb";
inline constexpr const char* loopbackSwitch = "STRIDELOG_ALLOW_LOOPBACK_HTTP";
std::optional<QUrl> resolve(const QProcessEnvironment& environment, const std::optional<QString>& hiddenSetting,
    const std::optional<QUrl>& kitAddress = std::nullopt);
bool isAcceptable(const QUrl& url, bool allowLoopbackHttp);
} // namespace LeaderboardAddress

} // namespace stridelog
