// The leaderboard lives at the support kit's base address unless pointed
// elsewhere from outside the program (an environment variable or a hidden
// setting): only an https address is taken, plain http only to this machine
// and only behind the tests' switch.
#include "Stridelog/Root/Services.h"
#include "ORVCoreKit/Core/ORVBuildSettings.h"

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

struct KitCase {
    const char* name;
    const char* supportKit; // STRIDELOG_SUPPORT_URL; nullptr: not set
    const char* leaderboard; // STRIDELOG_LEADERBOARD_URL; nullptr: not set
    const char* hidden;
    const char* expected; // "live": the build's own service address; nullptr: no leaderboard
};

class LeaderboardAtTheKitsAddress : public ::testing::TestWithParam<KitCase> { };

// A build or process given only the support kit's address has its
// leaderboard there; the leaderboard's own override still wins.
TEST_P(LeaderboardAtTheKitsAddress, Derives)
{
    const KitCase& row = GetParam();
    QProcessEnvironment environment;
    environment.insert(QLatin1String(LeaderboardAddress::loopbackSwitch), QStringLiteral("1"));
    if (row.supportKit)
        environment.insert(QStringLiteral("STRIDELOG_SUPPORT_URL"), QString::fromUtf8(row.supportKit));
    if (row.leaderboard)
        environment.insert(QLatin1String(LeaderboardAddress::environmentVariable), QString::fromUtf8(row.leaderboard));
    const std::optional<QString> hidden
        = row.hidden ? std::optional<QString>(QString::fromUtf8(row.hidden)) : std::nullopt;
    const std::optional<QUrl> resolved = Services::leaderboardAddressFor(environment, hidden);
    if (!row.expected) {
        EXPECT_FALSE(resolved) << resolved->toString().toStdString();
        return;
    }
    ASSERT_TRUE(resolved);
    const QString expected
        = qstrcmp(row.expected, "live") == 0 ? orv::build::liveServiceAddress() : QString::fromUtf8(row.expected);
    ASSERT_FALSE(expected.isEmpty()) << "the build names no live service";
    EXPECT_EQ(resolved->toString().toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaderboardAtTheKitsAddress,
    ::testing::Values(KitCase { "OnlyTheBuildsService", nullptr, nullptr, nullptr, "live" },
        KitCase { "TheKitsAddress", "https://support.example.com", nullptr, nullptr, "https://support.example.com" },
        KitCase { "TheKitsLoopbackService", "http://127.0.0.1:4711", nullptr, nullptr, "http://127.0.0.1:4711" },
        KitCase { "TheKitsRefusedAddressLeavesTheBuilds", "ftp://support.example.com", nullptr, nullptr, "live" },
        KitCase { "OwnVariableWins", "https://support.example.com", "https://board.example.com", nullptr,
            "https://board.example.com" },
        KitCase { "HiddenSettingWins", "https://support.example.com", nullptr, "https://b.example.com",
            "https://b.example.com" },
        KitCase { "RefusedOverrideGivesNone", "https://support.example.com", "http://board.example.com:80", nullptr,
            nullptr }),
    [](const ::testing::TestParamInfo<KitCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
