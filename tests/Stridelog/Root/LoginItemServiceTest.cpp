// The application as its own login item, over a real autostart folder.
#include "Stridelog/Root/Services.h"

#include "TestSupport/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

struct LoginCase {
    const char* name;
    bool registeredBefore;
    bool autostartIsAFile; // the folder cannot be made
    bool wish;
    LoginItemOutcome expected;
    bool entryAfter;
};

class LoginItemServiceTest : public ::testing::TestWithParam<LoginCase> { };

TEST_P(LoginItemServiceTest, BringsTheEntryInLineAndSaysHow)
{
    const LoginCase& row = GetParam();
    test::TempDir config;
    AutostartLoginItem item(config.path(), QCoreApplication::applicationFilePath());
    if (row.registeredBefore)
        item.registerItem();
    if (row.autostartIsAFile) {
        QFile blocker(config.file(QStringLiteral("autostart")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    LoginItemService service(item);

    EXPECT_EQ(service.set(row.wish), row.expected);
    EXPECT_EQ(QFile::exists(item.entryPath()), row.entryAfter);
    EXPECT_EQ(service.status() == LoginItemStatus::enabled, row.entryAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginItemServiceTest,
    ::testing::Values(LoginCase { "OnRegisters", false, false, true, LoginItemOutcome::enabled, true },
        LoginCase { "OnWhenOnChangesNothing", true, false, true, LoginItemOutcome::enabled, true },
        LoginCase { "OffRemoves", true, false, false, LoginItemOutcome::disabled, false },
        LoginCase { "OffWhenOffChangesNothing", false, false, false, LoginItemOutcome::disabled, false },
        LoginCase { "UnwritableFolderFails", false, true, true, LoginItemOutcome::failed, false }),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
