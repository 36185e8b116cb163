/*
 * Builds the fixed sample data the settings scenes draw from: display records, the day keyboard
 * counting began, and one release notes entry. Both functions fill a function-local static on
 * first use and hand out that same data afterwards, standard() as a copy and releaseNotes() as a
 * reference. Days are written as literals instead of read from the clock, so the data is the same
 * whenever it is drawn.
 */
#include "StridelogUI/Render/SettingsFixtures.h"

#include "StridelogUI/Render/UIFixtures.h"

namespace stridelog {

namespace {

// The parsed day is dereferenced unchecked, so the text must be a valid day such as "2026-06-02".
// Use it for literals, not for input.
DayKey fixtureDay(const char* text)
{
    return *DayKey::fromString(QString::fromLatin1(text));
}

} // namespace

SettingsFixtures SettingsFixtures::standard()
{
    static const SettingsFixtures fixtures = [] {
        const DayKey firstSeen = fixtureDay("2026-06-02");
        const DayKey today = fixtureDay("2026-10-15");
        SettingsFixtures f;
        f.studio = FixtureDisplays::record(FixtureDisplays::studio(), firstSeen, today);
        f.builtIn = FixtureDisplays::record(FixtureDisplays::builtIn(), firstSeen, today);
        // Copied from the detected record so that the two share a key and differ just in the
        // diagonal and the source of the scale.
        f.builtInCorrected = f.builtIn;
        // The field is in millimetres: 14 × 25.4 = 355.6.
        f.builtInCorrected.manualDiagonalMM = 14 * 25.4;
        f.builtInCorrected.scaleSource = ScaleSource::manual;
        // Last seen 33 days before the fixtures' today, unlike the two records above. The second
        // size is twice the first in each direction, and 597 × 336 mm makes a diagonal of about
        // 685 mm, or 27 inches.
        f.lastSeen = DisplayRecord { DisplayKey(QStringLiteral("uuid:9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A")),
            QStringLiteral("LG HDR 4K"), QSizeF(1920, 1080), QSizeF(3840, 2160), QSizeF(597, 336),
            ScaleSource::reported, std::nullopt, firstSeen, fixtureDay("2026-09-12") };
        f.keyboardCountsSince = firstSeen;
        return f;
    }();
    return fixtures;
}

const ReleaseNotes& SettingsFixtures::releaseNotes()
{
    static const ReleaseNotes notes = [] {
        ReleaseNotes::Entry entry;
        entry.version = QStringLiteral("1.0.0");
        entry.date = QStringLiteral("2026-10-26");
        entry.title = QStringLiteral("Welcome to Stridelog 1.0");
        entry.intro = QStringLiteral(
            "Your mouse has been busy all along. Stridelog measures how far your pointer travels on every display, "
            "counts your clicks and scroll, and compares the numbers with landmarks. Your statistics stay on your "
            "computer.");
        entry.builds = {
            { QStringLiteral("2"), QStringLiteral("appstore"), QStringLiteral("2026-10-26"), std::nullopt },
            { QStringLiteral("3"), QStringLiteral("direct"), QStringLiteral("2026-11-01"), std::nullopt },
        };
        entry.features = {
            { QStringLiteral("menubar.rectangle"), QStringLiteral("Panel icon and popover"),
                QStringLiteral("Today’s distance in the panel. Click it for a rolling odometer, a tape to the next "
                               "landmark, and your clicks and scroll by the hour.") },
            { QStringLiteral("sidebar.left"), QStringLiteral("A window for every number"),
                QStringLiteral("**Today**, **History**, **Heat Map**, **Scroll** and **Lifetime**, with **Widgets**, "
                               "**Feedback** and **Settings** at the foot of the sidebar.") },
            { QStringLiteral("flame"), QStringLiteral("Heat maps"),
                QStringLiteral("Where your pointer moves and clicks on each display, drawn on a plain outline of the "
                               "screen.") },
            { QStringLiteral("flag.checkered"), QStringLiteral("Landmarks and trips"),
                QStringLiteral("Every distance compared with something real, from an Olympic pool to the Moon.") },
        };
        entry.notes = {
            QStringLiteral("Metric or imperial units, light and dark appearance, Increase Contrast, Reduce Motion and "
                           "screen readers."),
            QStringLiteral("Counting needs an X11 session."),
        };
        ReleaseNotes notes;
        // Keep at least one entry: the What's New scenes take the first one without checking for
        // an empty list.
        notes.entries = { entry };
        return notes;
    }();
    return notes;
}

} // namespace stridelog
