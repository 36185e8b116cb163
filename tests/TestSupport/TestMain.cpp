// Shared GoogleTest main. Tests that draw or need a display define
// STRIDELOG_TEST_GUI and get a QApplication (widgets included); all others a
// QCoreApplication.
// Locale and time zone are pinned so no test depends on the machine it runs on;
// tests that care pass their own calendar and locale explicitly anyway.
#include <QCoreApplication>
#include <QLocale>
#ifdef STRIDELOG_TEST_GUI
#include <QApplication>
#endif
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

int main(int argc, char** argv)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::testing::InitGoogleTest(&argc, argv);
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
