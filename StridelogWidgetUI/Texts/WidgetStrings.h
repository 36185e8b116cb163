#pragma once
// The texts of the desktop widgets: each is a copy entry (dotted key and
// English format) that becomes a CopyText when called with its arguments,
// whose default is the English sentence already filled; a localizer turns it
// into the text shown. The widgets' own string tables sit in one
// localisation folder shared by the widget host and the application's
// previews (resources/localization): "Localizable" per language, and the
// "Challenges" names of the challenge catalogue in English, German and
// Japanese, worded as the application's own tables word them. Pure values; a
// localizer may be used from any thread.
#include "StridelogFeatures/HeatMap/HeatArea.h"
#include "StridelogFeatures/Texts/CopyCatalog.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "StridelogFeatures/Widgets/WidgetFamilyKind.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

struct WidgetString {
    QString key;
    QString format; // the English default format

    CopyText operator()(const QStringList& arguments = {}, std::optional<int64_t> count = std::nullopt) const;

    bool operator==(const WidgetString&) const = default;
};

namespace WidgetStrings {

extern const WidgetString galleryName, galleryDescription, emptyNoData, emptyA11y, today, paused, pausedSpoken, week,
    staleMinutes, staleHours, smallA11y, mediumA11y, largeA11y, factClicksSpoken, factScrollSpoken, progressToGo,
    comparisonSpoken, tripFurther, tripPercent, tripFurtherSpoken, tripPercentSpoken, inputClicks, areaOfUpperLeft,
    areaOfUpperCentre, areaOfUpperRight, areaOfLeft, areaOfCentre, areaOfRight, areaOfLowerLeft, areaOfLowerCentre,
    areaOfLowerRight, areaOfDock, areaOfMenuBar;

// What the host shows instead of figures when the widget file cannot be
// used: never the built-in sample, which would pass for the user's own.
extern const WidgetString noticeUnreadable, noticeNewerVersion;
// The menu of a widget on the desktop. Each widget it offers is named with its
// size, as "Today (Small)": the name, then the size, through menuSized.
extern const WidgetString menuAdd, menuRemove, menuQuit, menuSized, menuSizeSmall, menuSizeMedium, menuSizeLarge;
// The title of a widget's window, which the window manager and task
// switchers show: "Stridelog – Today, large", the name and the size in
// running text, through windowTitle.
extern const WidgetString windowTitle, windowSizeSmall, windowSizeMedium, windowSizeLarge;

// Every entry above (the notices after the rest), in table order.
const std::vector<WidgetString>& all();
const WidgetString& areaOf(HeatArea area);
const WidgetString& menuSize(WidgetFamilyKind family);
const WidgetString& windowSize(WidgetFamilyKind family);

} // namespace WidgetStrings

class WidgetLocalizer {
public:
    using Resolve = std::function<QString(const CopyText&)>;

    explicit WidgetLocalizer(Resolve resolve);

    QString operator()(const CopyText& text) const { return m_resolve(text); }

    // The English defaults; no catalogue.
    static WidgetLocalizer defaults();
    // The catalogue of the widgets' localisation folder for a locale, over
    // the given tables ("Localizable" unless told).
    static WidgetLocalizer catalog(const LocalizationBundle& bundle, const Locale& locale,
        const QStringList& tables = { QStringLiteral("Localizable") });
    static WidgetLocalizer pseudo(const WidgetLocalizer& inner);

private:
    Resolve m_resolve;
};

namespace WidgetLanguage {

// A language chosen in the application reaches the widgets through the
// snapshot file: only a well-formed language tag ("de", "en-GB",
// "zh-Hant-TW", "_" accepted for "-") may name a localisation.
bool isValidTag(QStringView tag);
// The tag when it is valid, else nothing (the system language is used).
std::optional<QString> accepted(const std::optional<QString>& language);

} // namespace WidgetLanguage

namespace WidgetLocalization {
// The widgets' string tables, built into the program (":/stridelog-widgets/localization").
LocalizationBundle bundle();
inline const QStringList challengeTables { QStringLiteral("Localizable"), QStringLiteral("Challenges"),
    QStringLiteral("ChallengesKeyboard") };
} // namespace WidgetLocalization

// Every text of the challenge widget, and the rule that names a challenge.
struct ChallengeWidgetCopy {
    WidgetString galleryName, title, daysLeft, lastDay, of, done, doneSpoken, yearDone, smallA11y, mediumA11y;
    std::function<WidgetString(const QString& nameID, ChallengeMetric metric)> name;
    std::optional<WidgetString> off;
    // The placeholder's message while the first challenge is still to come
    // ("Your first challenge starts on %@.", the day as the Challenges page
    // writes it).
    WidgetString firstStarts;

    // The fixed entries in order (`firstStarts` after `mediumA11y`), `off`
    // last when present.
    std::vector<WidgetString> all() const;

    static const ChallengeWidgetCopy& standard();
    // "keyboard.challenge.name.<id>" for the keys metric, else
    // "challenge.name.<id>"; the identifier itself is the English default.
    static WidgetString standardName(const QString& nameID, ChallengeMetric metric);
};

inline const WidgetString challengeGalleryDescription { QStringLiteral("widget.challenge.gallery.description"),
    QStringLiteral("This month’s challenge and your progress. Medium adds the year.") };

} // namespace stridelog
