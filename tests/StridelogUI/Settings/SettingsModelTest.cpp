/*
 * Drives SettingsModel through an in-memory store and an actions object that records calls and can
 * be told to fail. Model and actions share the store, so a write travels from the model to the
 * action, into the store, and back out through the model's getters. A typed diagonal takes a
 * longer path: a refused one stays in the model as typed, while an accepted one goes to the action
 * in millimetres and is followed by a reload of the display records. Those calls are asynchronous,
 * so they are awaited before anything is checked.
 */
#include "StridelogUI/Settings/SettingsModel.h"

#include "StoringSettingsActions.h"
#include "StridelogUI/Render/SettingsFixtures.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using test::StoringSettingsActions;

namespace {

// Member order matters: the actions are built from the store and the model from both, and members
// are initialised in the order they are declared.
struct Fixture {
    std::shared_ptr<SettingsStore> store = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<StoringSettingsActions> actions = std::make_shared<StoringSettingsActions>(store);
    SettingsModel model { store, actions };
};

const DisplayKey kStudio = SettingsFixtures::standard().studio.key;

// --- Writes: the action first, then revision + 1, read back from the store.

struct Write {
    const char* name;
    std::function<void(SettingsModel&)> write;
    QString call;
    std::function<bool(const SettingsModel&)> readsBack;
};

class SettingsModelWrites : public ::testing::TestWithParam<Write> { };

TEST_P(SettingsModelWrites, CallTheActionThenBumpTheRevisionEvenForAnEqualValue)
{
    Fixture f;
    QSignalSpy revisions(&f.model, &SettingsModel::revisionChanged);
    // Starts at -1 so that a signal that never came can't pass for a revision. The slot notes the
    // revision only if exactly one call is already recorded; ending at 1 therefore proves both the
    // order and the step from 0.
    int64_t revisionWhenCalled = -1;
    // The action runs before the revision moves: a reader woken by the
    // increment reads what the action stored.
    QObject::connect(&f.model, &SettingsModel::revisionChanged, &f.model,
        [&] { revisionWhenCalled = f.actions->calls.size() == 1 ? f.model.revision() : -1; });
    GetParam().write(f.model);
    EXPECT_EQ(f.actions->calls, QStringList { GetParam().call });
    EXPECT_EQ(revisions.count(), 1);
    EXPECT_EQ(revisionWhenCalled, 1);
    EXPECT_TRUE(GetParam().readsBack(f.model));
    // The same value again still calls and still bumps.
    GetParam().write(f.model);
    EXPECT_EQ(f.actions->calls.size(), 2);
    EXPECT_EQ(f.model.revision(), 2);
}

// A readsBack proves something only if it is false before its write. The units row asks with a
// metric fallback, so imperial can only have come from the store.
INSTANTIATE_TEST_SUITE_P(Members, SettingsModelWrites,
    ::testing::Values(
        Write { "showInDock", [](auto& m) { m.setShowInDock(true); }, QStringLiteral("setShowInDock"),
            [](const auto& m) { return m.showInDock(); } },
        Write { "menuBarText", [](auto& m) { m.setMenuBarText(MenuBarChoice::clicks); },
            QStringLiteral("setMenuBarText"), [](const auto& m) { return m.menuBarText() == MenuBarChoice::clicks; } },
        Write { "shortNumbers", [](auto& m) { m.setMenuBarShortNumbers(false); },
            QStringLiteral("setMenuBarShortNumbers"), [](const auto& m) { return !m.menuBarShortNumbers(); } },
        Write { "launchAtLogin", [](auto& m) { m.setLaunchAtLogin(true); }, QStringLiteral("setLoginItem"),
            [](const auto& m) { return m.launchAtLogin(); } },
        Write { "weekStart", [](auto& m) { m.setWeekStartsOn(2); }, QStringLiteral("setWeekStartsOn"),
            [](const auto& m) { return m.weekStartsOn() == 2; } },
        Write { "units", [](auto& m) { m.setUnits(Units::imperial); }, QStringLiteral("setUnits"),
            [](const auto& m) { return m.units(Units::metric) == Units::imperial; } },
        Write { "language", [](auto& m) { m.setLanguageChoice(QStringLiteral("de")); },
            QStringLiteral("setLanguage(de)"), [](const auto& m) { return m.languageChoice() == QStringLiteral("de"); } },
        Write { "usage", [](auto& m) { m.setDiagnostics(DiagnosticsChoice::usage, false); },
            QStringLiteral("setDiagnostics(usage, false)"), [](const auto& m) { return !m.diagnosticsConsent().usage; } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsModel, UnitsFollowTheFallbackUntilStored)
{
    Fixture f;
    EXPECT_EQ(f.model.units(Units::imperial), Units::imperial);
    EXPECT_EQ(f.model.units(Units::metric), Units::metric);
    f.model.setUnits(Units::imperial);
    // The fallback passed is the opposite of the stored unit, so the answer shows which of the two
    // was used.
    EXPECT_EQ(f.model.units(Units::metric), Units::imperial);
    f.model.setUnits(std::nullopt);
    EXPECT_EQ(f.model.units(Units::metric), Units::metric);
}

TEST(SettingsModel, DiagnosticsControlsAreAllOnOrAllOff)
{
    Fixture f;
    EXPECT_EQ(f.model.diagnosticsControls(), (DiagnosticsAvailability::Controls { true, true, true, true }));
    // Flipped without an invalidate, so the model has to ask the actions again and not hold its
    // earlier answer.
    f.actions->available = false;
    EXPECT_EQ(f.model.diagnosticsControls(), (DiagnosticsAvailability::Controls { false, false, false, false }));
}

// --- Diagonals.

struct Refused {
    const char* name;
    double inches;
};

class SettingsModelRefusedDiagonals : public ::testing::TestWithParam<Refused> { };

TEST_P(SettingsModelRefusedDiagonals, AreKeptAsTypedAndCallNothing)
{
    Fixture f;
    f.model.setDisplayRecords({ SettingsFixtures::standard().studio });
    // The model holds one record and the actions none, so a reload would empty the model. The size
    // of 1 below shows that a refusal leaves the records unread.
    f.actions->records = {};
    test::await(f.model.setDiagonal(GetParam().inches, kStudio));
    EXPECT_TRUE(f.actions->calls.isEmpty());
    EXPECT_EQ(f.actions->displayReads, 0);
    EXPECT_EQ(f.model.displayRecords().size(), 1u);
    ASSERT_EQ(f.model.invalidDiagonals().count(kStudio), 1u);
    const double kept = f.model.invalidDiagonals().at(kStudio);
    // Not-a-number is unequal even to itself, so EXPECT_EQ would fail on a value that was kept
    // correctly.
    if (std::isnan(GetParam().inches))
        EXPECT_TRUE(std::isnan(kept));
    else
        EXPECT_EQ(kept, GetParam().inches);
}

// Negative zero equals zero and is not above it. Not-a-number makes ordered comparisons false, so
// a check of the form inches <= 0 would let it through; infinity is above zero and has to fail on
// finiteness.
INSTANTIATE_TEST_SUITE_P(Values, SettingsModelRefusedDiagonals,
    ::testing::Values(Refused { "zero", 0.0 }, Refused { "negative", -5.0 }, Refused { "negativeZero", -0.0 },
        Refused { "infinite", std::numeric_limits<double>::infinity() },
        Refused { "notANumber", std::numeric_limits<double>::quiet_NaN() }),
    [](const auto& info) { return std::string(info.param.name); });

// Any finite size above zero is a diagonal: a projector's 150-inch screen,
// a 4-inch panel, the smallest positive number. (A slip such as 270 for 27.0
// is asked about where it is typed, not refused here.)
TEST(SettingsModel, AnyFiniteSizeAboveZeroIsStored)
{
    Fixture f;
    for (const double inches : { 150.0, 4.9, 120.1, 270.0, std::numeric_limits<double>::denorm_min() })
        test::await(f.model.setDiagonal(inches, kStudio));
    ASSERT_EQ(f.actions->calls.size(), 5);
    // Inches times 25.4, with the digits of the double product: 150 gives 3810 and 4.9 gives
    // 124.46000000000001. The call for the smallest positive number is counted above, but its text
    // is not compared.
    EXPECT_EQ(f.actions->calls.mid(0, 4),
        (QStringList { QStringLiteral("setCalibration(3810)"), QStringLiteral("setCalibration(124.46000000000001)"),
            QStringLiteral("setCalibration(3050.5399999999995)"), QStringLiteral("setCalibration(6858)") }));
    EXPECT_TRUE(f.model.invalidDiagonals().empty());
}

TEST(SettingsModel, AnAcceptedDiagonalIsStoredInMillimetresAndClearsTheRefusal)
{
    Fixture f;
    // Leaves a refusal behind, so that its removal can be seen after the next call. It reaches no
    // action, which is why only the 685.8 of 27 times 25.4 is expected below.
    test::await(f.model.setDiagonal(0, kStudio));
    f.actions->records = { SettingsFixtures::standard().builtInCorrected };
    test::await(f.model.setDiagonal(27, kStudio));
    EXPECT_EQ(f.actions->calls, QStringList { QStringLiteral("setCalibration(685.8)") });
    EXPECT_TRUE(f.model.invalidDiagonals().empty());
    EXPECT_EQ(f.model.displayRecords(), f.actions->records);
    // The ends of the range are accepted.
    test::await(f.model.setDiagonal(5, kStudio));
    test::await(f.model.setDiagonal(120, kStudio));
    EXPECT_EQ(f.actions->calls.size(), 3);
}

TEST(SettingsModel, AFailedCalibrationKeepsTheTypedInchesAndStillReloads)
{
    Fixture f;
    // 23.5 is a size the model accepts, so the entry kept comes from the failed action and not
    // from a refusal.
    f.actions->failsCalibration = true;
    test::await(f.model.setDiagonal(23.5, kStudio));
    EXPECT_EQ(f.model.invalidDiagonals().at(kStudio), 23.5);
    EXPECT_EQ(f.actions->displayReads, 1);
}

TEST(SettingsModel, UsingTheDetectedSizeClearsARefusalEvenWhenTheActionFails)
{
    Fixture f;
    // Refused before any action or read, so the single call and single read below both belong to
    // useDetectedSize.
    test::await(f.model.setDiagonal(-1, kStudio));
    f.actions->failsCalibration = true;
    test::await(f.model.useDetectedSize(kStudio));
    EXPECT_TRUE(f.model.invalidDiagonals().empty());
    EXPECT_EQ(f.actions->calls, QStringList { QStringLiteral("useDetectedSize") });
    EXPECT_EQ(f.actions->displayReads, 1);
}

// --- Held values notify only on change.

TEST(SettingsModel, HeldValuesNotifyOnlyWhenTheyDiffer)
{
    Fixture f;
    const SettingsFixtures fixtures = SettingsFixtures::standard();
    QSignalSpy records(&f.model, &SettingsModel::displayRecordsChanged);
    QSignalSpy diagonals(&f.model, &SettingsModel::invalidDiagonalsChanged);
    f.model.setDisplayRecords({ fixtures.studio });
    f.model.setDisplayRecords({ fixtures.studio });
    EXPECT_EQ(records.count(), 1);
    // Only lastSeen differs, which is enough: records are compared whole, not by display key.
    DisplayRecord later = fixtures.studio;
    later.lastSeen = *DayKey::fromString(u"2026-10-16");
    f.model.setDisplayRecords({ later });
    EXPECT_EQ(records.count(), 2);
    // A refused not-a-number twice is one change.
    test::await(f.model.setDiagonal(std::numeric_limits<double>::quiet_NaN(), kStudio));
    // Comparing the held values with == would see a difference here, since not-a-number never
    // equals itself, and would notify twice.
    test::await(f.model.setDiagonal(std::numeric_limits<double>::quiet_NaN(), kStudio));
    EXPECT_EQ(diagonals.count(), 1);
}

TEST(SettingsModel, ReloadReadsRecordsThenTheFirstDayWithKeys)
{
    Fixture f;
    const SettingsFixtures fixtures = SettingsFixtures::standard();
    f.actions->records = { fixtures.studio, fixtures.lastSeen };
    f.actions->since = fixtures.keyboardCountsSince;
    QSignalSpy since(&f.model, &SettingsModel::keyboardCountsSinceChanged);
    test::await(f.model.reload());
    EXPECT_EQ(f.model.displayRecords(), f.actions->records);
    EXPECT_EQ(f.model.keyboardCountsSince(), fixtures.keyboardCountsSince);
    EXPECT_EQ(since.count(), 1);
}

TEST(SettingsFixtures, BuiltInRecordsDifferOnlyInTheCorrection)
{
    const SettingsFixtures fixtures = SettingsFixtures::standard();
    EXPECT_EQ(fixtures, SettingsFixtures::standard());
    DisplayRecord corrected = fixtures.builtInCorrected;
    EXPECT_EQ(corrected.manualDiagonalMM, 14 * 25.4);
    // 14 inches is 355.6 mm. With the diagonal and its scale source copied from the uncorrected
    // record, full equality shows that no other compared field differs.
    corrected.manualDiagonalMM = fixtures.builtIn.manualDiagonalMM;
    corrected.scaleSource = fixtures.builtIn.scaleSource;
    EXPECT_EQ(corrected, fixtures.builtIn);
}

} // namespace
