/*
 * Builds badge medals from a fixed table instead of the live catalogue, and paints the gallery's
 * thin progress bar. The table's plain strings pass once through make, which turns them into typed
 * fixtures kept for the life of the program; fixture then searches that shared list by id. From a
 * found fixture, art joins two sources: category, finish and threshold come from the fixture
 * itself, while glyph, dots and the choice to print a value come from the face spec of the same
 * id. The progress bar shares no state with the fixtures and works only from its arguments.
 */
#include "Stridelog/Badges/BadgeArtFixtures.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Badges/BadgeFaceSpec.h"

#include <algorithm>

namespace stridelog {

// The two renamed categories are tested before the raw-value lookup because the art enum spells
// them "days" and "milestones". Without these branches "habits" and "lifetime" would match no raw
// value and end up as distance medals.
BadgeArtFixture BadgeArtFixture::make(const QString& id, const QString& category, const QString& tier,
    double threshold, const QString& unit, bool secret)
{
    BadgeArtFixture fixture;
    fixture.id = id;
    if (category == QLatin1String("habits"))
        fixture.category = BadgeArtCategory::days;
    else if (category == QLatin1String("lifetime"))
        fixture.category = BadgeArtCategory::milestones;
    else
        fixture.category = fromRawValue<BadgeArtCategory>(category).value_or(BadgeArtCategory::distance);
    // The tier decides the finish alone, independent of category or threshold: "seasoned" gives
    // engraved for a keys badge and a scroll badge alike.
    fixture.finish = BadgeFinishes::fromTier(tier).value_or(BadgeFinish::plain);
    fixture.threshold = threshold;
    fixture.unit = unit;
    fixture.secret = secret;
    return fixture;
}

// The list is built on the first call, and the language makes that initialisation happen once even
// when threads race to it. Later calls return the same vector, so references and pointers into it
// stay valid until the program ends.
const std::vector<BadgeArtFixture>& BadgeArtFixture::all()
{
    static const std::vector<BadgeArtFixture> list = [] {
        struct Row {
            const char* id;
            const char* category;
            const char* tier;
            double threshold;
            const char* unit;
            bool secret;
        };
        // Row order is the order callers see. Thresholds are in the base amount of their unit:
        // metres rather than kilometres (42195 prints as 42.2 km) and a share of 1 for "fraction"
        // (0.25 prints as 25 %). A misspelled category or tier raises no error, since make falls
        // back to distance or plain, so check new rows against the strings accepted there.
        static constexpr Row rows[] = {
            { "dist-10m", "distance", "spark", 10, "m", false },
            { "dist-50m", "distance", "spark", 50, "m", false },
            { "dist-100m", "distance", "spark", 100, "m", false },
            { "dist-330m", "distance", "spark", 330, "m", false },
            { "dist-1km", "distance", "spark", 1000, "m", false },
            { "dist-day-1km", "distance", "steady", 1000, "m", false },
            { "dist-5km", "distance", "steady", 5000, "m", false },
            { "dist-10km", "distance", "steady", 10000, "m", false },
            { "dist-21km", "distance", "steady", 21097, "m", false },
            { "dist-42km", "distance", "seasoned", 42195, "m", false },
            { "dist-100km", "distance", "seasoned", 100000, "m", false },
            { "dist-344km", "distance", "legend", 344000, "m", false },
            { "dist-384km", "distance", "legend", 384400, "m", false },
            { "dist-1000km", "distance", "legend", 1000000, "m", false },
            { "click-1", "clicks", "spark", 1, "count", false },
            { "click-100", "clicks", "spark", 100, "count", false },
            { "click-1k", "clicks", "spark", 1000, "count", false },
            { "click-right-100", "clicks", "steady", 100, "count", false },
            { "click-5k", "clicks", "steady", 5000, "count", false },
            { "click-10k", "clicks", "steady", 10000, "count", false },
            { "click-day-3k", "clicks", "steady", 3000, "count", false },
            { "click-other-1", "clicks", "spark", 1, "count", true },
            { "click-100k", "clicks", "seasoned", 100000, "count", false },
            { "click-1m", "clicks", "legend", 1000000, "count", false },
            { "scroll-10m", "scroll", "spark", 10, "m", false },
            { "scroll-100m", "scroll", "spark", 100, "m", false },
            { "scroll-828m", "scroll", "steady", 828, "m", false },
            { "scroll-session-25m", "scroll", "steady", 25, "m", false },
            { "scroll-3776m", "scroll", "steady", 3776, "m", false },
            { "scroll-8849m", "scroll", "seasoned", 8849, "m", false },
            { "scroll-42km", "scroll", "seasoned", 42195, "m", false },
            { "scroll-100km", "scroll", "legend", 100000, "m", false },
            { "keys-400", "keys", "spark", 400, "count", false },
            { "keys-5k", "keys", "spark", 5000, "count", false },
            { "keys-50k", "keys", "steady", 50000, "count", false },
            { "keys-day-10k", "keys", "steady", 10000, "count", false },
            { "keys-100k", "keys", "steady", 100000, "count", false },
            { "keys-1m", "keys", "seasoned", 1000000, "count", false },
            { "keys-5m", "keys", "legend", 5000000, "count", false },
            { "habit-first-day", "habits", "spark", 1, "days", false },
            { "habit-row-3", "habits", "steady", 3, "days", false },
            { "habit-row-5", "habits", "steady", 5, "days", false },
            { "habit-active-7", "habits", "steady", 7, "days", false },
            { "habit-active-30", "habits", "steady", 30, "days", false },
            { "habit-row-20", "habits", "seasoned", 20, "days", false },
            { "habit-row-7-1km", "habits", "seasoned", 7, "days", false },
            { "habit-active-100", "habits", "seasoned", 100, "days", false },
            { "habit-active-250", "habits", "legend", 250, "days", false },
            { "explore-cover-25", "explorer", "spark", 0.25, "fraction", false },
            { "explore-two-displays", "explorer", "spark", 2, "displays", true },
            { "explore-cover-50", "explorer", "steady", 0.5, "fraction", false },
            { "explore-corners", "explorer", "steady", 4, "corners", false },
            { "explore-cover-90", "explorer", "seasoned", 0.9, "fraction", false },
            { "explore-cover-all", "explorer", "seasoned", 1, "fraction", false },
            { "explore-displays-5", "explorer", "legend", 5, "displays", true },
            { "life-all-round", "lifetime", "steady", 1, "days", false },
            { "life-best-day", "lifetime", "steady", 1, "days", false },
            { "life-month", "lifetime", "steady", 30, "days", false },
            { "life-year", "lifetime", "legend", 365, "days", false },
            { "life-2y", "lifetime", "legend", 730, "days", false },
            { "month-first", "monthly", "steady", 1, "months", false },
            { "month-stretch", "monthly", "seasoned", 1, "months", false },
            { "month-3", "monthly", "seasoned", 3, "months", false },
            { "month-6", "monthly", "seasoned", 6, "months", false },
            { "month-12", "monthly", "legend", 12, "months", false },
        };
        std::vector<BadgeArtFixture> result;
        result.reserve(std::size(rows));
        for (const Row& row : rows)
            result.push_back(make(QLatin1String(row.id), QLatin1String(row.category), QLatin1String(row.tier),
                row.threshold, QLatin1String(row.unit), row.secret));
        return result;
    }();
    return list;
}

// A linear scan with an exact, case-sensitive match; the first hit wins, so ids have to stay
// unique. The result is a copy, and changing it leaves the shared list alone.
std::optional<BadgeArtFixture> BadgeArtFixture::fixture(const QString& id)
{
    for (const BadgeArtFixture& f : all())
        if (f.id == id)
            return f;
    return std::nullopt;
}

// The month stays unset, so even a monthly fixture is drawn in its category's ink rather than a
// month's. The glyph is passed on unresolved, because its image name can depend on the keyboard
// provider handed over at paint time.
BadgeArt BadgeArtFixture::art(const BadgeArtState& state, double size, const BadgeArtFormat& format) const
{
    const BadgeFaceSpec spec = BadgeFaceSpec::spec(id);
    BadgeArt medal;
    medal.category = category;
    medal.finish = finish;
    medal.glyph = spec.glyph;
    medal.dots = spec.dots;
    // Without this the value stays empty, which is different from printing a zero. With it, a
    // threshold of 0.5 and unit "fraction" become the number "50" and the unit "%".
    if (spec.showsValue)
        medal.value = format.value(threshold, unit);
    medal.state = state;
    medal.size = size;
    return medal;
}

double BadgeProgressBar::fillWidth(double fraction, double width)
{
    // NaN has to go before the clamp: comparisons with it are false, so std::max and std::min
    // would both hand it through and the width would be NaN.
    if (!(fraction == fraction)) // NaN reads as no progress
        fraction = 0;
    // The lower bound keeps a sliver visible at no progress: on a track 200 wide, 0 gives 3, 0.5
    // gives 100 and 1.4 gives the full 200. Negative fractions get the same sliver as 0.
    return std::min(std::max(fraction, 0.015), 1.0) * width;
}

void BadgeProgressBar::paint(QPainter& painter, const QRectF& rect, double fraction, const QColor& ink,
    const StridelogTheme& theme)
{
    // Only the rect's vertical centre counts, not its height: a rect from y 0 to 20 puts the
    // 3-point track at 8.5 to 11.5.
    const QRectF track(rect.left(), rect.center().y() - height / 2, rect.width(), height);
    // The save and restore pair keeps the antialiasing hint from leaking into what the caller
    // draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::capsule(track), theme.palette().track);
    // The fill shares the track's top left corner and height and is painted after it, so it covers
    // the track's left end and leaves the rest showing.
    const QRectF fill(track.topLeft(), QSizeF(fillWidth(fraction, track.width()), height));
    painter.fillPath(orv::ORVDrawing::capsule(fill), ink);
    painter.restore();
}

} // namespace stridelog
