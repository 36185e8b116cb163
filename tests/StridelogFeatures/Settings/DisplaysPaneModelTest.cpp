// The Displays pane's rows: order (main display first, then the snapshot's
// order, then stored displays by last sighting and name), detail lines with
// their arguments in the pane's locale, the built-in rule, the aspect clamp
// and refused diagonals.
#include "StridelogFeatures/Settings/DisplaysPaneModel.h"

#include "TestSupport/Locales.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <map>

using namespace stridelog;
using test::shared::deDE;
using test::shared::enUS;

namespace {

// A fixed zone keeps the day texts independent of the machine the tests run on.
const Calendar kCalendar(*TimeZone::fromIdentifier(QStringLiteral("Europe/Bucharest")));

// The result is dereferenced unchecked, so the text must be a valid day such as 2026-09-12.
DayKey dayOf(const char* text)
{
    return *DayKey::fromString(QString::fromLatin1(text));
}

// The bounds are in points and the pixel size is given apart, so a display with two pixels to the
// point can be described, such as 2560 × 1440 points with 5120 × 2880 pixels.
OdometerDisplay connected(const char* key, const char* name, QRectF bounds, QSizeF pixels, QSizeF mm)
{
    OdometerDisplay display;
    display.key = DisplayKey(QString::fromLatin1(key));
    display.name = QString::fromUtf8(name);
    display.bounds = bounds;
    display.pixelSize = pixels;
    display.reportedSizeMM = mm;
    return display;
}

// The manual diagonal is in millimetres, and std::nullopt means no correction. The first sighting
// is the same for every record, so it can't explain a difference in the order of rows.
DisplayRecord record(const char* key, const char* name, QSizeF points, QSizeF pixels, QSizeF mm,
    std::optional<double> manualMM, const char* lastSeen)
{
    DisplayRecord r;
    r.key = DisplayKey(QString::fromLatin1(key));
    r.name = QString::fromUtf8(name);
    r.pointSize = points;
    r.pixelSize = pixels;
    r.reportedSizeMM = mm;
    r.manualDiagonalMM = manualMM;
    r.firstSeen = dayOf("2026-06-02");
    r.lastSeen = dayOf(lastSeen);
    return r;
}

// The reported 597 × 336 mm has a diagonal of 685.06 mm, or 26.97 inches. The line tests expect
// 27.0 to within 1e-9, so they also pin that a detected diagonal this close to a whole inch is
// rounded before it reaches the row.
const OdometerDisplay kStudio = connected("uuid:studio", "Studio Display", QRectF(0, 0, 2560, 1440),
    QSizeF(5120, 2880), QSizeF(597, 336));
// It lies left of the main display: its x is minus its own width, so its right edge meets x = 0.
// Its 302 × 196 mm give 360.03 mm, or 14.17 inches, which reads as 14.2.
const OdometerDisplay kSide = connected("uuid:side", "Side", QRectF(-1512, 0, 1512, 982), QSizeF(3024, 1964),
    QSizeF(302, 196));
// Shares its key with kSide but has another name, so a test can tell whether the stored or the
// reported name reaches the row. The correction is 14 inches written in millimetres.
const DisplayRecord kBuiltInCorrected = record("uuid:side", "Built-in Display", QSizeF(1512, 982),
    QSizeF(3024, 1964), QSizeF(302, 196), 14 * 25.4, "2026-10-15");

// Reduces the rows to their keys, so one comparison checks both the order and that no display is
// listed twice.
QStringList keys(const DisplaysPaneModel& model)
{
    QStringList out;
    for (const auto& row : model.rows())
        out.append(row.key.string);
    return out;
}

// Collects the default English text with its arguments already filled in. No translation is looked
// up, so in a German row only the numbers and dates change while the words stay English.
QStringList defaults(const DisplaysPaneModel::Row& row)
{
    QStringList out;
    for (const CopyText& line : row.detail)
        out.append(line.defaultValue);
    return out;
}

TEST(DisplaysPaneModel, NoRecordsAndNoDisplaysGiveNoRows)
{
    EXPECT_TRUE(DisplaysPaneModel({}, {}, {}, kCalendar, enUS).isEmpty());
}

TEST(DisplaysPaneModel, MainDisplayFirstThenSnapshotOrderThenStoredByLastSightingAndName)
{
    // The records are given in neither the expected date order nor the expected name order, so the
    // result can't come from keeping the input as it is.
    const std::vector<DisplayRecord> records {
        record("uuid:old-b", "Beta", QSizeF(1920, 1080), {}, {}, std::nullopt, "2026-09-12"),
        record("uuid:old-a", "Alpha", QSizeF(1920, 1080), {}, {}, std::nullopt, "2026-09-12"),
        record("uuid:newer", "Newer", QSizeF(1920, 1080), {}, {}, std::nullopt, "2026-10-01"),
        kBuiltInCorrected,
    };
    // The side display comes first in the snapshot, so the main one has to be moved ahead of it.
    const DisplaysPaneModel model(records, { kSide, kStudio }, {}, kCalendar, enUS);
    // uuid:side is both stored and connected, yet has one row, in the connected group. Among the
    // rest, October 1 comes before September 12, and the two records of September 12 are settled
    // by name: Alpha before Beta.
    EXPECT_EQ(keys(model), (QStringList { QStringLiteral("uuid:studio"), QStringLiteral("uuid:side"),
                               QStringLiteral("uuid:newer"), QStringLiteral("uuid:old-a"), QStringLiteral("uuid:old-b") }));
    const auto& rows = model.rows();
    // The main display's note is the last detail line, while the last sighting checked below is
    // the first one.
    EXPECT_TRUE(rows[0].detail.back().key == QStringLiteral("settings.displays.main"));
    EXPECT_NE(rows[1].detail.back().key, QStringLiteral("settings.displays.main"));
    // A connected display shows its stored name and correction.
    EXPECT_EQ(rows[1].name, QStringLiteral("Built-in Display"));
    EXPECT_TRUE(rows[1].isCorrected && rows[1].isConnected);
    // A stored display not connected begins with its last sighting.
    EXPECT_EQ(rows[2].detail.front().key, QStringLiteral("settings.displays.lastSeen"));
    EXPECT_FALSE(rows[2].isConnected);
}

// --- Detail lines in both locales.

struct LinesRow {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    // Points at a shared locale, which has to outlive the table.
    const Locale* locale;
    std::vector<DisplayRecord> records;
    std::vector<OdometerDisplay> connected;
    // Refused sizes in inches by display key; a display without an entry has no refused input.
    std::map<DisplayKey, double> invalid;
    // Index of the row to check in the finished model, counted after sorting.
    size_t row;
    QStringList lines;
    // Expected diagonal in inches, whether it was detected, corrected or typed and refused.
    double diagonal;
};

class DisplaysPaneModelLines : public ::testing::TestWithParam<LinesRow> { };

TEST_P(DisplaysPaneModelLines, ReadAsExpected)
{
    const LinesRow& p = GetParam();
    const DisplaysPaneModel model(p.records, p.connected, p.invalid, kCalendar, *p.locale);
    // Stops the test before the index below could run past the end of the rows.
    ASSERT_GT(model.rows().size(), p.row);
    const auto& row = model.rows()[p.row];
    EXPECT_EQ(defaults(row), p.lines);
    // The tolerance absorbs the conversion between millimetres and inches: 14 * 25.4 is stored as
    // 355.59999999999997, and dividing it by 25.4 need not give exactly 14.
    EXPECT_NEAR(row.diagonalInches, p.diagonal, 1e-9);
}

// Has the same physical size as kStudio but fewer points, so the inches agree and only the density
// differs.
const DisplayRecord kLastSeen = record("uuid:lg", "LG HDR 4K", QSizeF(1920, 1080), QSizeF(3840, 2160),
    QSizeF(597, 336), std::nullopt, "2026-09-12");
// Keyed by kStudio, so the refusal meets a connected display that has no stored record.
const std::map<DisplayKey, double> kRefusedZero { { kStudio.key, 0.0 } };
const std::map<DisplayKey, double> kRefusedTyped { { kStudio.key, 270.0 } };

// The density counts points, not device pixels: 2560 × 1440 points have a diagonal of 2937.2, and
// over 27 inches that makes 108.8, shown as 109. For kLastSeen it is 2202.9 / 27 = 81.6, shown as
// 82, although the next line names 3840 × 2160 pixels. A corrected row shows both sizes with one
// decimal and gives no density, and a refused row drops all other lines, even the main display's.
INSTANTIATE_TEST_SUITE_P(Rows, DisplaysPaneModelLines,
    ::testing::Values(
        LinesRow { "detectedEnglish", &enUS, {}, { kStudio }, {}, 0,
            { QStringLiteral("Detected 27″, 109 pixels per inch."), QStringLiteral("5120 × 2880 pixels."),
                QStringLiteral("Main display.") },
            27.0 },
        LinesRow { "detectedGerman", &deDE, {}, { kStudio }, {}, 0,
            { QStringLiteral("Detected 27″, 109 pixels per inch."), QStringLiteral("5120 × 2880 pixels."),
                QStringLiteral("Main display.") },
            27.0 },
        LinesRow { "correctedEnglish", &enUS, { kBuiltInCorrected }, { kSide }, {}, 0,
            { QStringLiteral("Corrected to 14.0″. Detected 14.2″."), QStringLiteral("3024 × 1964 pixels.") },
            355.59999999999997 / 25.4 },
        LinesRow { "correctedGerman", &deDE, { kBuiltInCorrected }, { kSide }, {}, 0,
            { QStringLiteral("Corrected to 14,0″. Detected 14,2″."), QStringLiteral("3024 × 1964 pixels.") },
            355.59999999999997 / 25.4 },
        LinesRow { "lastSeenEnglish", &enUS, { kLastSeen }, {}, {}, 0,
            { QStringLiteral("Last seen September 12."), QStringLiteral("Detected 27″, 82 pixels per inch."),
                QStringLiteral("3840 × 2160 pixels.") },
            27.0 },
        LinesRow { "lastSeenGerman", &deDE, { kLastSeen }, {}, {}, 0,
            { QStringLiteral("Last seen 12. September."), QStringLiteral("Detected 27″, 82 pixels per inch."),
                QStringLiteral("3840 × 2160 pixels.") },
            27.0 },
        LinesRow { "refusedZero", &enUS, {}, { kStudio }, kRefusedZero, 0,
            { QStringLiteral("Enter a size greater than zero.") }, 0.0 },
        // A positive size is refused only when storing it failed: the row
        // keeps the one refused line and the typed number.
        LinesRow { "refusedAfterAFailedStore", &deDE, {}, { kStudio }, kRefusedTyped, 0,
            { QStringLiteral("Enter a size greater than zero.") }, 270.0 }),
    [](const auto& info) { return std::string(info.param.name); });

// A sighting of an earlier year reads as day and month alone, like one of
// this year: the line never carries the year.
TEST(DisplaysPaneModel, ASightingOfAnotherYearNamesNoYear)
{
    // Same day and month as kLastSeen, one year earlier, so the year is the one thing that could
    // make the two lines differ.
    const DisplayRecord lastYear = record("uuid:old", "Old Screen", QSizeF(1920, 1080), QSizeF(3840, 2160),
        QSizeF(597, 336), std::nullopt, "2025-09-12");
    // The newer sighting sorts first, so row 0 is the one of 2026 and row 1 the one of 2025.
    const DisplaysPaneModel model({ kLastSeen, lastYear }, {}, {}, kCalendar, enUS);
    ASSERT_EQ(model.rows().size(), 2u);
    // value(0) gives an empty string for a row without lines, so a missing line fails the
    // comparison instead of reading out of bounds.
    EXPECT_EQ(defaults(model.rows()[0]).value(0), QStringLiteral("Last seen September 12."));
    EXPECT_EQ(defaults(model.rows()[1]).value(0), QStringLiteral("Last seen September 12."));

    const DisplaysPaneModel german({ lastYear }, {}, {}, kCalendar, deDE);
    EXPECT_EQ(defaults(german.rows()[0]).value(0), QStringLiteral("Last seen 12. September."));
}

TEST(DisplaysPaneModel, ARefusedRowKeepsItsCorrectionFlag)
{
    // The stored correction and the refused entry belong to the same key. A negative size is
    // refused like zero, and the refusal must not hide that a correction is still stored.
    const DisplaysPaneModel model({ kBuiltInCorrected }, { kSide }, { { kSide.key, -1.0 } }, kCalendar, enUS);
    EXPECT_TRUE(model.rows()[0].isInvalid);
    EXPECT_TRUE(model.rows()[0].isCorrected);
}

// A size in points and the width-to-height ratio expected for it.
struct AspectRow {
    const char* name;
    QSizeF points;
    double aspect;
};

class DisplaysPaneModelAspect : public ::testing::TestWithParam<AspectRow> { };

TEST_P(DisplaysPaneModelAspect, IsClampedForTheDrawing)
{
    EXPECT_DOUBLE_EQ(DisplaysPaneModel::aspect(GetParam().points), GetParam().aspect);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DisplaysPaneModelAspect,
    ::testing::Values(AspectRow { "landscape", QSizeF(1920, 1080), 1920.0 / 1080.0 },
        AspectRow { "portrait", QSizeF(1080, 1920), 1.0 }, AspectRow { "superWide", QSizeF(5120, 1440), 2.4 },
        AspectRow { "noHeight", QSizeF(1920, 0), 1.6 }, AspectRow { "noWidth", QSizeF(0, 1080), 1.6 }),
    [](const auto& info) { return std::string(info.param.name); });

// Inches of 0 stand for an unknown size.
struct BuiltInRow {
    const char* name;
    const char* displayName;
    double inches;
    bool builtIn;
};

class DisplaysPaneModelBuiltIn : public ::testing::TestWithParam<BuiltInRow> { };

TEST_P(DisplaysPaneModelBuiltIn, ByNameElseBySize)
{
    EXPECT_EQ(DisplaysPaneModel::looksBuiltIn(QString::fromUtf8(GetParam().displayName), GetParam().inches),
        GetParam().builtIn);
}

// A telling name decides alone, in any letter case and in German too, even at 27 inches or with no
// known size. Without a name the size decides: 13.3 inches counts as built in, 17 no longer does,
// and 0 is not taken for a small screen.
INSTANTIATE_TEST_SUITE_P(Names, DisplaysPaneModelBuiltIn,
    ::testing::Values(BuiltInRow { "nameAnyCase", "Color LCD Built-In", 27, true },
        BuiltInRow { "german", "Integrierter Bildschirm", 0, true },
        BuiltInRow { "smallUnnamed", "", 13.3, true }, BuiltInRow { "seventeenUnnamed", "", 17, false },
        BuiltInRow { "unknownSize", "", 0, false }),
    [](const auto& info) { return std::string(info.param.name); });

// The flag forces the decimal: 27 reads as 27″ without it and 27.0″ with it. Without the flag a
// fraction is still rounded to one place, so 13.29 becomes 13,3 with the German comma.
TEST(DisplaysPaneModel, InchesTextHasAtMostOneDecimalOrExactlyOne)
{
    EXPECT_EQ(DisplaysPaneModel::inchesText(27, false, enUS), QStringLiteral("27″"));
    EXPECT_EQ(DisplaysPaneModel::inchesText(27, true, enUS), QStringLiteral("27.0″"));
    EXPECT_EQ(DisplaysPaneModel::inchesText(13.29, false, deDE), QStringLiteral("13,3″"));
}

} // namespace
