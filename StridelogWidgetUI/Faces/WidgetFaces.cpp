/*
 * Decides which face a widget shows and builds its texts from the entry, the locale and the
 * localizer. The activity summaries format their figures, fill one localized sentence and pass it
 * through withPrefixes. The challenge side first picks a face with choose; a placeholder then
 * takes its words from messageArguments and placeholderMessage, while content goes through texts,
 * which ends in the same withPrefixes. Nothing is stored between calls.
 */
#include "StridelogWidgetUI/Faces/WidgetFaces.h"

#include "ActivityModel/Catalogs/Landmarks.h"
#include "ActivityModel/Totals/CountMath.h"
#include "Platform/Locale.h"
#include "Platform/NumberFormat.h"
#include "StridelogWidgetUI/Figures/WidgetFigures.h"
#include "StridelogWidgetUI/Layout/ChallengeWidgetLayout.h"

namespace stridelog {

namespace WidgetFaces {

namespace {
QString wholeNumber(int64_t n, const Locale& locale)
{
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0)).format(n);
}

// Stands in a summary where the spoken comparison is empty (travel under half
// a metre), so that its clause can be taken out again with the separator
// before it: "Today 0.3 m, 999 m to …", not "Today 0.3 m, , 999 m to …".
constexpr char16_t noComparison = u'\uE000';

// Puts the marker in place of an empty comparison, so the caller has to pass the finished sentence
// through withoutEmptyComparison or the private-use character stays in the spoken text.
QString spokenComparison(double metres, const Locale& locale, const WidgetLocalizer& localizer)
{
    const QString text = WidgetSpokenText::comparison(metres, locale, localizer);
    return text.isEmpty() ? QString(QChar(noComparison)) : text;
}

// Covers full-width and ideographic punctuation as well as ASCII, because the separator comes from
// the localized sentence.
bool isClauseSeparator(QChar c)
{
    return c.isSpace() || QStringView(u",;:\u3001\uFF0C\uFF1B\uFF1A").contains(c);
}

// Removes the first marker along with the separators before it. In "A, X, B" with X as the marker,
// at is 3, from moves back to 1 and to is 4, which leaves "A, B". Text without a marker comes back
// unchanged.
QString withoutEmptyComparison(QString text)
{
    const qsizetype at = text.indexOf(QChar(noComparison));
    if (at < 0)
        return text;
    qsizetype from = at;
    while (from > 0 && isClauseSeparator(text.at(from - 1)))
        --from;
    qsizetype to = at + 1;
    // With nothing kept before the marker, the separators after it go too; otherwise the sentence
    // would open with a comma.
    if (from == 0)
        while (to < text.size() && isClauseSeparator(text.at(to)))
            ++to;
    text.remove(from, to - from);
    return text;
}
} // namespace

Face faceOf(const WidgetEntry& entry)
{
    return entry.state.kind() == WidgetEntry::State::Case::empty ? Face::empty : Face::content;
}

int64_t clickSum(const ClickTotals& clicks)
{
    return addCounts(addCounts(clicks.left, clicks.right), clicks.other);
}

QString withPrefixes(const QString& base, const std::optional<Staleness>& staleness, bool paused,
    const WidgetLocalizer& localizer)
{
    QString text = base;
    // Staleness goes on first and the pause in front of it, so with both the order is pause,
    // staleness, summary.
    if (staleness)
        text = localizer(staleness->spoken()) + QStringLiteral(". ") + text;
    if (paused)
        text = localizer(WidgetStrings::pausedSpoken()) + QStringLiteral(". ") + text;
    return text;
}

QString smallSummary(const WidgetContent& content, const std::optional<Staleness>& staleness, const Locale& locale,
    const WidgetLocalizer& localizer)
{
    const DistanceFormat::Parts parts
        = DistanceFormat::parts(content.distanceM, content.units, DistanceFormat::Precision::coarse, locale);
    // Gives the next landmark and the metres still missing to it, the last two arguments of the
    // sentence.
    const LandmarkProgress progress = Landmarks::progress(content.distanceM, locale);
    const QString base = withoutEmptyComparison(localizer(WidgetStrings::smallA11y({ parts.string(),
        spokenComparison(content.distanceM, locale, localizer),
        DistanceFormat::remaining(progress.remaining, content.units, locale), progress.next.name })));
    return withPrefixes(base, staleness, content.isPaused, localizer);
}

QString spokenClicks(int64_t clicks, const Locale& locale, const WidgetLocalizer& localizer)
{
    return localizer(WidgetStrings::factClicksSpoken({ wholeNumber(clicks, locale) }));
}

QString spokenSecondary(const WidgetSecondaryFigure& figure, Units units, const Locale& locale,
    const WidgetLocalizer& localizer)
{
    // The kind is tested before a value is read: keyPresses() is used for the keys case and
    // metres() for the other one.
    if (figure.kind() == WidgetSecondaryFigure::Case::keys)
        return wholeNumber(figure.keyPresses(), locale);
    return localizer(WidgetStrings::factScrollSpoken({ DistanceFormat::total(figure.metres(), units, locale) }));
}

QString mediumSummary(const WidgetContent& content, const std::optional<Staleness>& staleness, const Locale& locale,
    const WidgetLocalizer& localizer)
{
    const DistanceFormat::Parts parts
        = DistanceFormat::parts(content.distanceM, content.units, DistanceFormat::Precision::fine, locale);
    // Holds no comparison, so unlike the small and large summaries it needs no marker removal.
    const QString base = localizer(WidgetStrings::mediumA11y({ parts.string(),
        DistanceFormat::total(content.weekDistanceM(), content.units, locale),
        spokenClicks(clickSum(content.clicks), locale, localizer),
        spokenSecondary(content.secondary, content.units, locale, localizer) }));
    return withPrefixes(base, staleness, content.isPaused, localizer);
}

QString largeSummary(const WidgetContent& content, const std::optional<Staleness>& staleness, const Locale& locale,
    const WidgetLocalizer& localizer)
{
    const DistanceFormat::Parts parts
        = DistanceFormat::parts(content.distanceM, content.units, DistanceFormat::Precision::finest, locale);
    // The arguments fill the localized sentence by position, so their order is tied to its
    // wording. Without a heat preview the name is an empty string, yet busiestArea still supplies
    // an area.
    const QString base = withoutEmptyComparison(localizer(WidgetStrings::largeA11y({ parts.string(),
        spokenComparison(content.distanceM, locale, localizer), content.heat ? content.heat->name : QString(),
        WidgetSpokenText::busiestArea(content.heat, localizer),
        DistanceFormat::total(content.weekDistanceM(), content.units, locale),
        DistanceFormat::total(content.lifetime.distanceM, content.units, locale),
        WidgetSpokenText::trip(content.lifetime.distanceM, locale, localizer) })));
    return withPrefixes(base, staleness, content.isPaused, localizer);
}

QString emptySummary(const WidgetLocalizer& localizer, const std::optional<WidgetString>& notice)
{
    QString text = localizer(WidgetStrings::emptyA11y());
    // The notice is a callable that yields the text to localize, hence the extra call; it is
    // invoked without arguments.
    if (notice)
        text += QStringLiteral(". ") + localizer((*notice)());
    return text;
}

bool heatPreviewIsLink(const WidgetEntry& entry, bool hostOpensLinks)
{
    return hostOpensLinks && entry.heatMapLink.has_value();
}

} // namespace WidgetFaces

namespace ChallengeFaces {

Choice choose(const WidgetEntry& entry, const ChallengeWidgetCopy& copy)
{
    // Tested first because the checks below dereference entry.challenge. The order also ranks the
    // reasons: a challenge that is off says so even when it has a start day.
    if (entry.state.kind() == WidgetEntry::State::Case::empty || !entry.challenge)
        return { Face::placeholder, std::nullopt };
    if (entry.challenge->isOff)
        return { Face::placeholder, copy.off };
    // Counting began too late in the month for a challenge of its own: the
    // widget says when the first one starts, as the Challenges page does.
    if (entry.challenge->startsOn)
        return { Face::placeholder, copy.firstStarts, entry.challenge->startsOn };
    return { Face::content, std::nullopt };
}

QStringList messageArguments(const Choice& choice, const Locale& locale)
{
    // Only the message about the first start has something to fill in; for the others the list is
    // empty.
    if (!choice.startsOn)
        return {};
    return { ChallengeWidgetFormat::wideDay(*choice.startsOn, locale) };
}

Texts texts(const WidgetChallenge& challenge, const WidgetContent& content, const std::optional<Staleness>& staleness,
    WidgetFamilyKind family, const ChallengeWidgetCopy& copy, const Locale& locale, const WidgetLocalizer& localizer)
{
    Texts t;
    const QString month = ChallengeWidgetFormat::monthOf(challenge.month, locale);
    t.title = localizer(copy.title({ month }));
    t.name = localizer(copy.name(challenge.nameID, challenge.metric)());
    t.hero = ChallengeWidgetFormat::hero(challenge, content.units, locale);
    // Done is tested before the last day, so a challenge completed by its last day reads as done
    // and not as ending.
    if (ChallengeWidgetLayout::isDone(challenge)) {
        t.status = Status::done;
        // Falls back to day 1 when no reaching day is found, so the text has a day to name in that
        // case too.
        const int64_t day = ChallengeWidgetLayout::reachedDay(challenge).value_or(1);
        t.statusText = localizer(copy.done({ ChallengeWidgetFormat::shortDay(day, challenge.month, locale) }));
    } else if (challenge.isLastDay) {
        t.status = Status::lastDay;
        t.statusText = localizer(copy.lastDay());
    } else {
        t.status = Status::daysLeft;
        // The count is passed twice, as the text to insert and as the number itself; both must
        // come from the same value.
        t.statusText = localizer(copy.daysLeft({ QString::number(challenge.daysLeft) }, challenge.daysLeft));
    }
    // Stays unset when the format yields no goal, which lets the face leave the phrase out,
    // whereas the spoken goal further down is requested in every case.
    if (const std::optional<QString> goal = ChallengeWidgetFormat::goal(challenge, content.units, locale))
        t.goal = localizer(copy.of({ *goal }));
    t.yearText = ChallengeWidgetFormat::year(challenge.month);
    const int done = ChallengeWidgetLayout::doneCount(challenge);
    t.yearDone = localizer(copy.yearDone({ QString::number(done) }, done));

    // A hero figure without a unit is spoken as its number alone; otherwise number and unit are
    // joined by string().
    const QString figure = t.hero.unit.isEmpty() ? t.hero.number : t.hero.string();
    const QString goal = ChallengeWidgetFormat::spokenGoal(challenge, content.units, locale);
    // The spoken form of done carries no day, unlike the visible status text; the other two states
    // are spoken as they are shown.
    const QString status = t.status == Status::done ? localizer(copy.doneSpoken()) : t.statusText;
    QString base;
    // Every family other than small gets the medium sentence, the one that also tells how many
    // months of the year are done.
    if (family == WidgetFamilyKind::small)
        base = localizer(copy.smallA11y({ month, t.name, figure, goal, status }));
    else
        base = localizer(copy.mediumA11y({ month, t.name, figure, goal, status, t.yearDone }));
    t.summary = WidgetFaces::withPrefixes(base, staleness, content.isPaused, localizer);
    return t;
}

QString placeholderMessage(const std::optional<WidgetString>& message, const WidgetLocalizer& localizer,
    const QStringList& arguments)
{
    // Without a message the general no-data text is used and the arguments are ignored.
    return localizer(message ? (*message)(arguments) : WidgetStrings::emptyNoData());
}

QString placeholderSummary(const ChallengeWidgetCopy& copy, const std::optional<WidgetString>& message,
    const WidgetLocalizer& localizer, const QStringList& arguments)
{
    return localizer(copy.galleryName()) + QStringLiteral(", ") + placeholderMessage(message, localizer, arguments);
}

} // namespace ChallengeFaces

} // namespace stridelog
