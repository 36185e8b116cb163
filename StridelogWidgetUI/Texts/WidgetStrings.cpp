/*
 * Defines the English text entries of the desktop widgets and the ways to turn them into shown
 * text. Calling an entry yields a CopyText with its key, arguments and a filled English sentence;
 * a WidgetLocalizer then returns that sentence or looks the text up in a catalogue. Selector
 * functions map a widget size or heat map area to its entry, and the challenge widget keeps its
 * entries in a struct of its own. The entries are namespace-scope constants, so static
 * initialisers in other source files cannot count on them being built yet.
 */
#include "StridelogWidgetUI/Texts/WidgetStrings.h"

#include <QRegularExpression>

namespace stridelog {

CopyText WidgetString::operator()(const QStringList& arguments, std::optional<int64_t> count) const
{
    // The English sentence is filled here, at the call, while the key and raw arguments travel
    // along so that a catalogue can still format another language. progressToGo({"3 km"}) carries
    // the default "3 km to go".
    return CopyText { key, arguments, count, CopyFormat::fill(format, arguments, count, CopyFormat::englishPOSIX()) };
}

namespace WidgetStrings {

// A const at namespace scope is private to its source file unless declared extern first, so each
// entry also needs its declaration in the header. A new entry takes three edits: the extern line,
// a WS line here and a place in all().
#define WS(name, key, text) const WidgetString name { QStringLiteral(key), QStringLiteral(text) };
// Numbered slots such as %1$@ let a translation reorder its arguments, and %% prints one percent
// sign: "%2$lld%% of %3$@" with 40 and "the Rhine" reads "40% of the Rhine".
WS(galleryName, "widget.gallery.name", "Today")
WS(galleryDescription, "widget.gallery.description", "Today’s distance and your next landmark.")
WS(emptyNoData, "widget.empty.noData", "Open Stridelog to start counting.")
WS(emptyA11y, "widget.empty.a11y", "Today, not moved yet")
WS(today, "common.label.today", "Today")
WS(paused, "widget.paused", "Paused")
WS(pausedSpoken, "widget.paused.spoken", "Paused")
WS(week, "widget.week", "7 days")
WS(staleMinutes, "widget.stale.minutes", "Updated %lld min ago")
WS(staleHours, "widget.stale.hours", "Updated %lld hr ago")
WS(smallA11y, "widget.small.a11y", "Today %1$@, %2$@, %3$@ to %4$@")
WS(mediumA11y, "widget.medium.a11y", "Today %1$@. Last 7 days %2$@. %3$@. %4$@.")
WS(largeA11y, "widget.large.a11y",
    "Today %1$@, %2$@. Pointer heat map of %3$@, busiest %4$@. Last 7 days %5$@. Lifetime %6$@, %7$@.")
WS(factClicksSpoken, "widget.fact.clicks.spoken", "Clicks %@")
WS(factScrollSpoken, "widget.fact.scroll.spoken", "Scroll %@")
WS(menuAdd, "widget.menu.add", "Add Widget")
WS(menuRemove, "widget.menu.remove", "Remove Widget")
WS(menuQuit, "widget.menu.quit", "Quit Widgets")
WS(menuSized, "widget.menu.sized", "%1$@ (%2$@)")
WS(menuSizeSmall, "widget.menu.size.small", "Small")
WS(menuSizeMedium, "widget.menu.size.medium", "Medium")
WS(menuSizeLarge, "widget.menu.size.large", "Large")
WS(windowTitle, "widget.window.title", "Stridelog – %1$@, %2$@")
WS(windowSizeSmall, "widget.window.size.small", "small")
WS(windowSizeMedium, "widget.window.size.medium", "medium")
WS(windowSizeLarge, "widget.window.size.large", "large")
WS(progressToGo, "common.progress.toGo", "%@ to go")
WS(comparisonSpoken, "common.comparison.spoken", "about %1$@ times %2$@")
WS(tripFurther, "widget.large.trip.further", "%1$@ lifetime, further than %2$@")
WS(tripPercent, "widget.large.trip.percent", "%1$@ lifetime, %2$lld%% of %3$@")
WS(tripFurtherSpoken, "trip.further.spoken", "further than %@")
WS(tripPercentSpoken, "trip.percent.spoken", "%1$lld percent of %2$@")
WS(inputClicks, "common.input.clicks", "Clicks")
WS(areaOfUpperLeft, "heatmap.areaOf.upperLeft", "upper left")
WS(areaOfUpperCentre, "heatmap.areaOf.upperCentre", "upper center")
WS(areaOfUpperRight, "heatmap.areaOf.upperRight", "upper right")
WS(areaOfLeft, "heatmap.areaOf.left", "left")
WS(areaOfCentre, "heatmap.areaOf.centre", "center")
WS(areaOfRight, "heatmap.areaOf.right", "right")
WS(areaOfLowerLeft, "heatmap.areaOf.lowerLeft", "lower left")
WS(areaOfLowerCentre, "heatmap.areaOf.lowerCentre", "lower center")
WS(areaOfLowerRight, "heatmap.areaOf.lowerRight", "lower right")
WS(areaOfDock, "heatmap.areaOf.dock", "the panel")
WS(areaOfMenuBar, "heatmap.areaOf.menuBar", "the top edge")
WS(noticeUnreadable, "widget.notice.unreadable", "Stridelog’s widget file could not be read.")
WS(noticeNewerVersion, "widget.notice.newerVersion", "Update Stridelog’s widgets to show today’s figures.")
#undef WS

const std::vector<WidgetString>& all()
{
    // Kept by hand: an entry left out still compiles and works, but callers that walk this list
    // never see it. The list holds copies made on the first call, and the reference stays valid
    // until the program ends.
    static const std::vector<WidgetString> list { galleryName, galleryDescription, emptyNoData, emptyA11y, today,
        paused, pausedSpoken, week, staleMinutes, staleHours, smallA11y, mediumA11y, largeA11y, factClicksSpoken,
        factScrollSpoken, progressToGo, comparisonSpoken, tripFurther, tripPercent, tripFurtherSpoken,
        tripPercentSpoken, inputClicks, areaOfUpperLeft, areaOfUpperCentre, areaOfUpperRight, areaOfLeft, areaOfCentre,
        areaOfRight, areaOfLowerLeft, areaOfLowerCentre, areaOfLowerRight, areaOfDock, areaOfMenuBar, noticeUnreadable,
        noticeNewerVersion, menuAdd, menuRemove, menuQuit, menuSized, menuSizeSmall, menuSizeMedium,
        menuSizeLarge, windowTitle, windowSizeSmall, windowSizeMedium, windowSizeLarge };
    return list;
}

// Lower-case words, for use inside the running text of a window title; menuSize has the
// capitalised ones under separate keys, so a language can word the two differently.
const WidgetString& windowSize(WidgetFamilyKind family)
{
    switch (family) {
    case WidgetFamilyKind::small:
        return windowSizeSmall;
    case WidgetFamilyKind::medium:
        return windowSizeMedium;
    case WidgetFamilyKind::large:
        return windowSizeLarge;
    }
    // Reached only by a value outside the enumeration. The switch has no default label, which lets
    // compilers warn when a new family is not handled.
    return windowSizeSmall;
}

const WidgetString& menuSize(WidgetFamilyKind family)
{
    switch (family) {
    case WidgetFamilyKind::small:
        return menuSizeSmall;
    case WidgetFamilyKind::medium:
        return menuSizeMedium;
    case WidgetFamilyKind::large:
        return menuSizeLarge;
    }
    return menuSizeSmall;
}

// Returns the phrase for a part of the display, as a reference to the shared entry rather than a
// copy. A value outside the enumeration reads as "center".
const WidgetString& areaOf(HeatArea area)
{
    switch (area) {
    case HeatArea::upperLeft:
        return areaOfUpperLeft;
    case HeatArea::upperCentre:
        return areaOfUpperCentre;
    case HeatArea::upperRight:
        return areaOfUpperRight;
    case HeatArea::left:
        return areaOfLeft;
    case HeatArea::centre:
        return areaOfCentre;
    case HeatArea::right:
        return areaOfRight;
    case HeatArea::lowerLeft:
        return areaOfLowerLeft;
    case HeatArea::lowerCentre:
        return areaOfLowerCentre;
    case HeatArea::lowerRight:
        return areaOfLowerRight;
    // The last two areas are named for what they are on this desktop, so dock reads "the panel"
    // and menuBar "the top edge".
    case HeatArea::dock:
        return areaOfDock;
    case HeatArea::menuBar:
        return areaOfMenuBar;
    }
    return areaOfCentre;
}

} // namespace WidgetStrings

// The function must not be empty: operator() calls it unchecked, and an empty std::function throws
// std::bad_function_call.
WidgetLocalizer::WidgetLocalizer(Resolve resolve)
    : m_resolve(std::move(resolve))
{
}

WidgetLocalizer WidgetLocalizer::defaults()
{
    // The default was filled when the CopyText was made, so no lookup or formatting happens here.
    return WidgetLocalizer([](const CopyText& text) { return text.defaultValue; });
}

WidgetLocalizer WidgetLocalizer::catalog(const LocalizationBundle& bundle, const Locale& locale, const QStringList& tables)
{
    // Copies of the localizer share this one catalogue through the pointer, and it lives until the
    // last copy is gone.
    auto catalog = std::make_shared<const CopyCatalog>(bundle, locale, tables);
    return WidgetLocalizer([catalog](const CopyText& text) { return catalog->string(text); });
}

WidgetLocalizer WidgetLocalizer::pseudo(const WidgetLocalizer& inner)
{
    // The inner localizer is captured by value, so the caller's may be destroyed first. The
    // transform receives the finished text, with its arguments already in place, whichever
    // localizer made it.
    return WidgetLocalizer([inner](const CopyText& text) { return CopyPseudo::transform(inner(text)); });
}

namespace WidgetLanguage {

bool isValidTag(QStringView tag)
{
    // language (2-3 letters), optional script (4 letters), optional region
    // (2 letters or 3 digits), nothing else: no path characters can pass.
    // Anchored as a whole: "$" alone would let a trailing newline through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z]{2,3}(?:[-_][A-Za-z]{4})?(?:[-_](?:[A-Za-z]{2}|[0-9]{3}))?")));
    // The longest form the pattern accepts has 12 characters (3 + 1 + 4 + 1 + 3), so the size
    // limit refuses no valid tag and only spares the pattern long input. An empty tag fails, as
    // two letters are the least.
    return tag.size() <= 16 && pattern.match(tag.toString()).hasMatch();
}

std::optional<QString> accepted(const std::optional<QString>& language)
{
    // An absent language and a malformed one give the same empty result. A valid tag is returned
    // unchanged: "en_GB" keeps its underscore and its case.
    if (language && isValidTag(*language))
        return language;
    return std::nullopt;
}

} // namespace WidgetLanguage

namespace WidgetLocalization {
LocalizationBundle bundle()
{
    return LocalizationBundle { QStringLiteral(":/stridelog-widgets/localization"), QStringLiteral("en") };
}
} // namespace WidgetLocalization

std::vector<WidgetString> ChallengeWidgetCopy::all() const
{
    // The list is built anew for each call because it depends on this object's entries. Challenge
    // names are missing from it, since `name` makes them on demand from an identifier.
    std::vector<WidgetString> list { galleryName, title, daysLeft, lastDay, of, done, doneSpoken, yearDone, smallA11y,
        mediumA11y, firstStarts };
    // With `off` set the list has 12 entries, without it 11, so callers must not rely on a fixed
    // length.
    if (off)
        list.push_back(*off);
    return list;
}

WidgetString ChallengeWidgetCopy::standardName(const QString& nameID, ChallengeMetric metric)
{
    // Challenges counted in keys have their names under a prefix of their own, so the same
    // identifier can be worded differently for each kind.
    const QString prefix = metric == ChallengeMetric::keys ? QStringLiteral("keyboard.challenge.name.")
                                                           : QStringLiteral("challenge.name.");
    // The identifier is shown as it stands: a "%" in it must not read as a slot.
    QString format = nameID;
    format.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Only the format is escaped; the key keeps the raw identifier. "top10%" gives the key
    // "challenge.name.top10%" and the format "top10%%", which fills back to "top10%".
    return WidgetString { prefix + nameID, format };
}

const ChallengeWidgetCopy& ChallengeWidgetCopy::standard()
{
    // The values are matched to the members by position, in the order the struct declares them.
    // Most are of the same type, so two swapped lines would compile and show the wrong text. `off`
    // comes before `firstStarts` here, unlike in all().
    static const ChallengeWidgetCopy copy {
        { QStringLiteral("widget.challenge.gallery.name"), QStringLiteral("Monthly Challenge") },
        { QStringLiteral("widget.challenge.title"), QStringLiteral("%@ challenge") },
        { QStringLiteral("widget.challenge.daysLeft"), QStringLiteral("%lld days left") },
        { QStringLiteral("widget.challenge.lastDay"), QStringLiteral("Last day") },
        { QStringLiteral("widget.challenge.of"), QStringLiteral("of %@") },
        { QStringLiteral("widget.challenge.done"), QStringLiteral("Done %@") },
        { QStringLiteral("widget.challenge.done.spoken"), QStringLiteral("done") },
        { QStringLiteral("widget.challenge.year.done"), QStringLiteral("%lld done") },
        { QStringLiteral("widget.challenge.small.a11y"), QStringLiteral("%1$@ challenge, %2$@: %3$@ of %4$@, %5$@") },
        { QStringLiteral("widget.challenge.medium.a11y"),
            QStringLiteral("%1$@ challenge, %2$@: %3$@ of %4$@, %5$@. This year, %6$@.") },
        &ChallengeWidgetCopy::standardName,
        WidgetString { QStringLiteral("widget.challenge.off"), QStringLiteral("Monthly challenges are off.") },
        { QStringLiteral("widget.challenge.firstStarts"), QStringLiteral("Your first challenge starts on %@.") },
    };
    return copy;
}

} // namespace stridelog
