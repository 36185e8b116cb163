// The leaderboard address comes from outside the program (an environment
// variable or a hidden setting): only an https address is taken, plain http
// only to this machine and only behind the tests' switch.
#include "Stridelog/Root/Services.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

struct AddressCase {
    const char* name;
    const char* variable; // nullptr: not set
    const char* hidden; // nullptr: no setting
    bool loopbackSwitch;
    const char* expected; // nullptr: no leaderboard
};

class LeaderboardAddressTest : public ::testing::TestWithParam<AddressCase> { };

TEST_P(LeaderboardAddressTest, Resolves)
{
    const AddressCase& row = GetParam();
    QProcessEnvironment environment;
    if (row.variable)
        environment.insert(QLatin1String(LeaderboardAddress::environmentVariable), QString::fromUtf8(row.variable));
    if (row.loopbackSwitch)
        environment.insert(QLatin1String(LeaderboardAddress::loopbackSwitch), QStringLiteral("1"));
    const std::optional<QString> hidden
        = row.hidden ? std::optional<QString>(QString::fromUtf8(row.hidden)) : std::nullopt;

    const std::optional<QUrl> resolved = LeaderboardAddress::resolve(environment, hidden);
    if (!row.expected) {
        EXPECT_FALSE(resolved) << resolved->toString().toStdString();
        return;
    }
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->toString().toStdString(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaderboardAddressTest,
    ::testing::Values(AddressCase { "NothingConfigured", nullptr, nullptr, false, nullptr },
        AddressCase { "HttpsFromTheEnvironment", "https://board.example.com/", nullptr, false,
            "https://board.example.com/" },
        AddressCase { "EnvironmentBeforeSetting", "https://a.example.com", "https://b.example.com", false,
            "https://a.example.com" },
        AddressCase { "SettingWhenNoVariable", nullptr, " https://b.example.com ", false, "https://b.example.com" },
        AddressCase { "PlainHttpRefused", "http://board.example.com", nullptr, false, nullptr },
        AddressCase { "PlainHttpToAnotherHostRefusedEvenWithSwitch", "http://board.example.com", nullptr, true,
            nullptr },
        AddressCase { "LoopbackHttpRefusedWithoutSwitch", "http://127.0.0.1:8080", nullptr, false, nullptr },
        AddressCase { "LoopbackHttpWithSwitch", "http://127.0.0.1:8080", nullptr, true, "http://127.0.0.1:8080" },
        AddressCase { "LocalhostHttpWithSwitch", nullptr, "http://localhost:9000/api", true,
            "http://localhost:9000/api" },
        AddressCase { "CredentialsInTheAddressRefused", "https://user:secret@board.example.com", nullptr, false,
            nullptr },
        AddressCase { "OtherSchemesRefused", "file:///etc/passwd", nullptr, true, nullptr },
        AddressCase { "NoHostRefused", "https://", nullptr, false, nullptr },
        AddressCase { "BrokenSettingGivesNone", nullptr, "ht tps://board example", false, nullptr }),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
