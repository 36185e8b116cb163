/*
 * Records each settings action as one line of text in `calls`, in place of carrying it out, and
 * answers queries from values given to the constructor. Actions with an argument write it in
 * parentheses after the name, so a caller can compare the whole sequence as plain strings.
 * Choosing a language or a diagnostics switch also updates held state. The coroutines go to the
 * main thread before they touch any of this, so the log and the answers are used there without a
 * lock.
 */
#include "StridelogUI/Settings/SettingsActions.h"

#include "Platform/Async.h"

#include <QLocale>

namespace stridelog {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Uses the fewest digits that read back as the same double, so 596.9 gives "596.9" with no
// trailing rounding digits.
QString shortestDecimal(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The shipped languages and the system language are fixed here, not passed in, so every instance
// starts with the same eight identifiers and English as the system's.
RecordingSettingsActions::RecordingSettingsActions(LoginItemStatus loginStatus, DiagnosticsConsent diagnosticsConsent,
    bool diagnosticsAvailable, std::vector<DisplayRecord> displays, AppVersion appVersion,
    std::optional<DayKey> countsSince, std::optional<QUrl> acknowledgementsURL)
    : loginStatusAnswer(loginStatus)
    , consent(diagnosticsConsent)
    , available(diagnosticsAvailable)
    , displayRecords(std::move(displays))
    , version(std::move(appVersion))
    , countsSinceAnswer(std::move(countsSince))
    , acknowledgements(std::move(acknowledgementsURL))
    , languages(AppLanguages::shipped(
          QStringList { QStringLiteral("en"), QStringLiteral("en-GB"), QStringLiteral("ro"), QStringLiteral("de"),
              QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("ja") },
          QStringLiteral("en")))
    , system(AppLanguage { QStringLiteral("en"), QStringLiteral("English") })
{
}

void RecordingSettingsActions::pause(PauseChoice choice)
{
    calls.append(QStringLiteral("pause(") + rawValue(choice) + u')');
}

void RecordingSettingsActions::resume()
{
    calls.append(QStringLiteral("resume"));
}

// The entry is written after the hop, so await the task before reading `calls`.
QCoro::Task<void> RecordingSettingsActions::eraseAll()
{
    co_await async::toMainThread();
    calls.append(QStringLiteral("eraseAll"));
}

void RecordingSettingsActions::setLoginItem(bool enabled)
{
    calls.append(QStringLiteral("setLoginItem(") + boolText(enabled) + u')');
}

void RecordingSettingsActions::setShowInDock(bool shown)
{
    calls.append(QStringLiteral("setShowInDock(") + boolText(shown) + u')');
}

// No value is logged as "region", which keeps it distinct from an explicit unit.
void RecordingSettingsActions::setUnits(std::optional<Units> units)
{
    calls.append(QStringLiteral("setUnits(") + (units ? rawValue(*units) : QStringLiteral("region")) + u')');
}

void RecordingSettingsActions::setMenuBarText(MenuBarChoice choice)
{
    calls.append(QStringLiteral("setMenuBarText(") + rawValue(choice) + u')');
}

void RecordingSettingsActions::setMenuBarShortNumbers(bool shortNumbers)
{
    calls.append(QStringLiteral("setMenuBarShortNumbers(") + boolText(shortNumbers) + u')');
}

void RecordingSettingsActions::setWeekStartsOn(std::optional<int> weekday)
{
    calls.append(QStringLiteral("setWeekStartsOn(") + (weekday ? QString::number(*weekday) : QStringLiteral("system"))
        + u')');
}

void RecordingSettingsActions::setLanguage(std::optional<QString> identifier)
{
    // The entry must be built first: the next line moves the string out of `identifier`.
    calls.append(QStringLiteral("setLanguage(") + identifier.value_or(QStringLiteral("system")) + u')');
    choice = std::move(identifier);
}

// The display key is ignored, so equal sizes for two displays log identical entries.
QCoro::Task<void> RecordingSettingsActions::setCalibration(double diagonalMillimetres, DisplayKey)
{
    co_await async::toMainThread();
    calls.append(QStringLiteral("setCalibration(") + shortestDecimal(diagonalMillimetres) + u')');
}

QCoro::Task<void> RecordingSettingsActions::useDetectedSize(DisplayKey)
{
    co_await async::toMainThread();
    calls.append(QStringLiteral("useDetectedSize"));
}

void RecordingSettingsActions::setDiagnostics(DiagnosticsChoice which, bool on)
{
    calls.append(QStringLiteral("setDiagnostics(") + rawValue(which) + QStringLiteral(", ") + boolText(on) + u')');
    // Any choice other than `usage` sets the crash switch; a new enumerator would land there too.
    if (which == DiagnosticsChoice::usage)
        consent.setUsageSwitchIsOn(on);
    else
        consent.setCrashSwitchIsOn(on);
}

void RecordingSettingsActions::sendFeedback()
{
    calls.append(QStringLiteral("sendFeedback"));
}

void RecordingSettingsActions::showPrivacyOptions()
{
    calls.append(QStringLiteral("showPrivacyOptions"));
}

void RecordingSettingsActions::finishOnboarding()
{
    calls.append(QStringLiteral("finishOnboarding"));
}

QCoro::Task<std::vector<DisplayRecord>> RecordingSettingsActions::displays()
{
    co_await async::toMainThread();
    // Returns a copy, so the held list stays intact for the next call.
    std::vector<DisplayRecord> records = displayRecords;
    co_return records;
}

QCoro::Task<std::optional<DayKey>> RecordingSettingsActions::countsSince()
{
    co_await async::toMainThread();
    std::optional<DayKey> answer = countsSinceAnswer;
    co_return answer;
}

} // namespace stridelog
