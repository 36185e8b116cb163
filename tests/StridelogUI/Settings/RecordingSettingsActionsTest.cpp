/*
 * Checks that RecordingSettingsActions turns each call into one text in its calls list, and that
 * its language and diagnostics setters also change what it reports afterwards. The table of calls
 * runs each row on a fresh recorder, so rows cannot influence each other. The last tests cover the
 * raw names of DiagnosticsChoice and the KeyboardActions that do nothing.
 */
#include "StridelogUI/Settings/SettingsActions.h"

#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Only the consent varies between tests; the other arguments are fixed, so expectations can rely
// on them. The returned temporary is built directly in the caller's variable.
RecordingSettingsActions makeRecorder(DiagnosticsConsent consent = DiagnosticsConsent::shippedDefaults())
{
    return RecordingSettingsActions(LoginItemStatus::enabled, consent, true, {},
        AppVersion { QStringLiteral("1.0"), QStringLiteral("7") }, std::nullopt, std::nullopt);
}

// The name becomes the suffix of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
struct RecordedCall {
    const char* name;
    std::function<void(RecordingSettingsActions&)> call;
    QString recorded;
};

class RecordingSettingsActionsCalls : public ::testing::TestWithParam<RecordedCall> { };

TEST_P(RecordingSettingsActionsCalls, RecordsOneTextPerCall)
{
    RecordingSettingsActions recorder = makeRecorder();
    GetParam().call(recorder);
    // Comparing the whole list, not just its last item, also catches a call that records twice or
    // not at all.
    EXPECT_EQ(recorder.calls, QStringList { GetParam().recorded });
}

// Passed to the calibration calls, but the recorded texts do not mention it. The row lambdas can
// use it without a capture because it is at namespace scope.
const DisplayKey kDisplay(QStringLiteral("geo:1920x1080"));

INSTANTIATE_TEST_SUITE_P(Calls, RecordingSettingsActionsCalls,
    ::testing::Values(RecordedCall { "unitsRegion", [](auto& r) { r.setUnits(std::nullopt); }, QStringLiteral("setUnits(region)") },
        RecordedCall { "unitsImperial", [](auto& r) { r.setUnits(Units::imperial); }, QStringLiteral("setUnits(imperial)") },
        RecordedCall { "weekSystem", [](auto& r) { r.setWeekStartsOn(std::nullopt); }, QStringLiteral("setWeekStartsOn(system)") },
        RecordedCall { "weekMonday", [](auto& r) { r.setWeekStartsOn(2); }, QStringLiteral("setWeekStartsOn(2)") },
        RecordedCall { "pause", [](auto& r) { r.pause(PauseChoice::untilTomorrow); }, QStringLiteral("pause(untilTomorrow)") },
        RecordedCall { "dock", [](auto& r) { r.setShowInDock(false); }, QStringLiteral("setShowInDock(false)") },
        RecordedCall { "menuBar", [](auto& r) { r.setMenuBarText(MenuBarChoice::none); }, QStringLiteral("setMenuBarText(none)") },
        RecordedCall { "diagnostics", [](auto& r) { r.setDiagnostics(DiagnosticsChoice::usage, true); },
            QStringLiteral("setDiagnostics(usage, true)") },
        RecordedCall { "calibration27", [](auto& r) { test::await(r.setCalibration(27 * 25.4, kDisplay)); },
            QStringLiteral("setCalibration(685.8)") },
        RecordedCall { "calibration14", [](auto& r) { test::await(r.setCalibration(14 * 25.4, kDisplay)); },
            QStringLiteral("setCalibration(355.59999999999997)") },
        RecordedCall { "detected", [](auto& r) { test::await(r.useDetectedSize(kDisplay)); }, QStringLiteral("useDetectedSize") },
        RecordedCall { "erase", [](auto& r) { test::await(r.eraseAll()); }, QStringLiteral("eraseAll") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingSettingsActions, LanguageChoiceFollowsTheLastCall)
{
    RecordingSettingsActions recorder = makeRecorder();
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_EQ(recorder.systemFirstWeekday(), 2);
    EXPECT_EQ(recorder.systemLanguage(), (AppLanguage { QStringLiteral("en"), QStringLiteral("English") }));
    EXPECT_EQ(recorder.shippedLanguages().size(), 8);
    recorder.setLanguage(QStringLiteral("de"));
    EXPECT_EQ(recorder.languageChoice(), QStringLiteral("de"));
    // nullopt clears the choice and is recorded as "system", in the same list and after the first
    // call.
    recorder.setLanguage(std::nullopt);
    EXPECT_EQ(recorder.languageChoice(), std::nullopt);
    EXPECT_EQ(recorder.calls, (QStringList { QStringLiteral("setLanguage(de)"), QStringLiteral("setLanguage(system)") }));
}

TEST(RecordingSettingsActions, CrashSwitchOffAsksAgainNeverNever)
{
    // Turning crash reports off moves the consent from never to ask; the two flags beside it must
    // come through unchanged.
    RecordingSettingsActions recorder = makeRecorder({ DiagnosticsConsent::CrashReportConsent::never, false, true });
    recorder.setDiagnostics(DiagnosticsChoice::crashReports, false);
    EXPECT_EQ(recorder.diagnosticsConsent(),
        (DiagnosticsConsent { DiagnosticsConsent::CrashReportConsent::ask, false, true }));
}

TEST(DiagnosticsChoice, OnlyTheExactRawValuesName)
{
    EXPECT_EQ(fromRawValue<DiagnosticsChoice>(u"crashReports"), DiagnosticsChoice::crashReports);
    EXPECT_EQ(fromRawValue<DiagnosticsChoice>(u"usage"), DiagnosticsChoice::usage);
    // The match is case-sensitive, and an unknown name gives nullopt, not a default.
    EXPECT_EQ(fromRawValue<DiagnosticsChoice>(u"CrashReports"), std::nullopt);
}

TEST(KeyboardActions, NoneDoesNothing)
{
    // The task still completes: send() gives an empty result and deleteCounts() gives false, so a
    // caller can await both as usual.
    const KeyboardActions none = KeyboardActions::none();
    EXPECT_TRUE(test::await(none.send(KeyboardEvent::userTurnsOn(true))).empty());
    EXPECT_FALSE(test::await(none.deleteCounts())) << "nothing was deleted";
}

} // namespace
