/*
 * Maps badge ids to medal faces through one hash. The source is a list of rows, each giving a
 * single face to several ids, which the first call to table() flattens into one entry per id.
 * spec() reads that hash, so both share the same data and nothing is written after the first
 * build.
 */
#include "Stridelog/Badges/BadgeFaceSpec.h"

#include <initializer_list>

namespace stridelog {

namespace {

// One face and the ids that wear it. The id list does not own its array of strings, so a row is
// for use only while the table is being built; what outlives it is a QString key and a
// BadgeFaceSpec per id.
struct Row {
    BadgeGlyph glyph;
    bool showsValue;
    // Zero for no dots. It is set apart from showsValue, so a face can have both: "habit-row-3"
    // prints its value and has 3 dots, "habit-row-20" prints its value and has none.
    int dots;
    std::initializer_list<const char*> ids;
};

BadgeGlyph symbol(const char* name)
{
    return BadgeGlyph::symbol(QLatin1String(name));
}

// Takes a second name beside the glyph's own, the placeholder; both are literals read as Latin-1,
// so they have to stay within that character set.
BadgeGlyph custom(const char* name, const char* placeholder)
{
    return BadgeGlyph::custom(QLatin1String(name), QLatin1String(placeholder));
}

} // namespace

const QHash<QString, BadgeFaceSpec>& BadgeFaceSpec::table()
{
    // The initializer runs once, even with several threads arriving at the same time, and the
    // others wait until the hash is complete.
    static const QHash<QString, BadgeFaceSpec> specs = [] {
        const std::initializer_list<Row> rows {
            { symbol("cursorarrow.motionlines"), true, 0, { "dist-10m", "dist-50m", "dist-100m", "dist-330m", "dist-1km" } },
            { symbol("sun.max.fill"), true, 0, { "dist-day-1km" } },
            { custom("path", "point.topleft.down.to.point.bottomright.curvepath"), true, 0, { "dist-5km", "dist-10km", "dist-21km" } },
            { custom("route", "point.bottomleft.forward.to.point.topright.scurvepath"), true, 0, { "dist-42km", "dist-100km", "dist-344km" } },
            { symbol("moon.stars.fill"), false, 0, { "dist-384km" } },
            { custom("rollover", "gauge.with.dots.needle.100percent"), true, 0, { "dist-1000km" } },
            { symbol("cursorarrow.click"), true, 0, { "click-1", "click-100", "click-1k" } },
            { custom("click.right", "contextualmenu.and.cursorarrow"), true, 0, { "click-right-100" } },
            { symbol("cursorarrow.click.2"), true, 0, { "click-5k", "click-10k", "click-day-3k", "click-100k" } },
            { symbol("sparkles"), false, 0, { "click-other-1" } },
            { symbol("burst.fill"), true, 0, { "click-1m" } },
            { symbol("arrow.up.and.down"), true, 0, { "scroll-10m" } },
            { custom("page", "doc.plaintext"), true, 0, { "scroll-100m", "scroll-42km" } },
            { custom("tower", "building.2"), true, 0, { "scroll-828m" } },
            { symbol("arrow.down.to.line"), true, 0, { "scroll-session-25m" } },
            { symbol("mountain.2.fill"), true, 0, { "scroll-3776m" } },
            { symbol("mountain.2.fill"), false, 0, { "scroll-8849m" } },
            { symbol("scroll"), true, 0, { "scroll-100km" } },
            { BadgeGlyph::inputSymbol(), true, 0, { "keys-400", "keys-day-10k" } },
            { symbol("text.alignleft"), true, 0, { "keys-5k", "keys-50k" } },
            { symbol("book"), true, 0, { "keys-100k", "keys-1m" } },
            { custom("keycaps", "square.grid.3x2.fill"), true, 0, { "keys-5m" } },
            { symbol("sun.max.fill"), false, 0, { "habit-first-day" } },
            { symbol("calendar"), true, 3, { "habit-row-3" } },
            { symbol("calendar"), true, 5, { "habit-row-5" } },
            { symbol("calendar.badge.checkmark"), true, 0, { "habit-active-7", "habit-active-30", "habit-active-100", "habit-active-250" } },
            { symbol("calendar"), true, 0, { "habit-row-20" } },
            { symbol("calendar"), true, 7, { "habit-row-7-1km" } },
            { custom("heat", "square.grid.3x3.fill"), true, 0, { "explore-cover-25", "explore-cover-50" } },
            { symbol("display.2"), false, 0, { "explore-two-displays" } },
            { symbol("arrow.up.left.and.arrow.down.right"), true, 0, { "explore-corners" } },
            { custom("compass", "location.north.circle"), true, 0, { "explore-cover-90", "explore-cover-all" } },
            { custom("displays.many", "rectangle.3.group"), true, 0, { "explore-displays-5" } },
            { symbol("circle.hexagongrid"), false, 0, { "life-all-round" } },
            { symbol("chart.bar.fill"), false, 0, { "life-best-day" } },
            { symbol("calendar.circle"), true, 0, { "life-month", "life-year" } },
            { symbol("hourglass"), true, 0, { "life-2y" } },
            { custom("stamp", "rectangle.stack"), true, 0, { "month-first", "month-3", "month-6", "month-12" } },
            { custom("stamp", "rectangle.stack"), false, 0, { "month-stretch" } },
        };
        QHash<QString, BadgeFaceSpec> result;
        // The rows name 65 ids in all, so the hash need not grow while it is filled. The number is
        // only a size hint: adding an id without changing it still works.
        result.reserve(65);
        for (const Row& row : rows)
            for (const char* id : row.ids)
                result.insert(QLatin1String(id), BadgeFaceSpec { row.glyph, row.showsValue, row.dots });
        return result;
    }();
    return specs;
}

BadgeFaceSpec BadgeFaceSpec::spec(const QString& badgeID)
{
    // Returns a copy and adds nothing to the table for an unknown id, so a mistyped id shows up as
    // the default face rather than as an error.
    return table().value(badgeID, BadgeFaceSpec {});
}

} // namespace stridelog
