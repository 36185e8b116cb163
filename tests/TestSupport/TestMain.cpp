// Shared GoogleTest main. Tests that draw or need a display define
// STRIDELOG_TEST_GUI and get a QApplication (widgets included); all others a
// QCoreApplication.
// Locale and time zone are pinned so no test depends on the machine it runs on;
// tests that care pass their own calendar and locale explicitly anyway.
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#ifdef STRIDELOG_TEST_GUI
#include <QApplication>
#endif
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

int main(int argc, char** argv)
{
    // The zone the suite was started in (tools/test.sh --zone), kept for the
    // program tests, which run in it as the program they start does.
    if (const char* zone = std::getenv("TZ"))
        ::setenv("STRIDELOG_SUITE_TZ", zone, 0);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // CTest runs the cases in shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX).
    // A run given its cases by name, such as a test's own child process, runs
    // them all: its inherited shard would otherwise leave it no case to run.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_filter=", 15) == 0) {
            ::unsetenv("GTEST_TOTAL_SHARDS");
            ::unsetenv("GTEST_SHARD_INDEX");
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    // The program keeps its settings and data in the user's XDG folders:
    // tests get folders of their own, so that a test writing the standard
    // settings never touches the user's.
    const QTemporaryDir xdgHomes;
    if (xdgHomes.isValid()) {
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(xdgHomes.filePath(QStringLiteral("config"))).constData(), 1);
        ::setenv("XDG_DATA_HOME", QFile::encodeName(xdgHomes.filePath(QStringLiteral("data"))).constData(), 1);
    }
#ifdef STRIDELOG_TEST_GUI
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::unique_ptr<QCoreApplication> app = std::make_unique<QApplication>(argc, argv);
#else
    std::unique_ptr<QCoreApplication> app = std::make_unique<QCoreApplication>(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("StridelogTests"));
    QCoreApplication::setApplicationName(QStringLiteral("StridelogTests"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return RUN_ALL_TESTS();
}
