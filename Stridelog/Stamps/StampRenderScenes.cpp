/*
 * Builds the stamp and share-card scenes as closures that create their widgets only when a scene
 * is rendered. The stamp sheet, the stamp rows and the achievement card take their data from a
 * challenge state made at a sample's own moment: the fixtures are first moved to that moment, then
 * the state is made from them, then a page or share model is read from it. Badge cards instead use
 * a fixed table of earned days joined with the badge catalogue. Where a model is missing, the
 * maker still returns a widget or leaves out the entry.
 */
#include "Stridelog/Stamps/StampRenderScenes.h"

#include "Stridelog/Badges/BadgeCardView.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Stamps/StampCardView.h"
#include "Stridelog/Stamps/StampRow.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace stridelog {

namespace {

using Sample = ChallengeFixtures::Sample;

// The fixtures moved to the sample's moment, their live figures remade.
UIFixtures at(const UIFixtures& fixtures, Sample sample)
{
    // Works on a copy, so the caller's fixtures keep their own moment and can serve the next
    // sample.
    UIFixtures moved = fixtures;
    moved.now = ChallengeFixtures::now(sample, fixtures.calendar);
    // Must follow the line that sets now, because the live figures are computed from it; in the
    // other order they would belong to the old moment.
    moved.live = UIFixtures::make(moved.now, moved.calendar, moved.locale);
    return moved;
}

// Expects fixtures that have already been through at() with the same sample, as both callers do;
// otherwise the state would be made with another moment's clock and figures.
std::shared_ptr<ChallengesScreenState> stateOf(Sample sample, const UIFixtures& moved, const Localizer& localizer)
{
    return ChallengeFixtures::make(
        sample, moved, localizer, true, ChallengeNotificationAuthorization::authorized, true);
}

// Either argument may be null: a single widget goes in as content, a group as layout, and with
// both null the result is a bare stage. The stage's layout takes ownership of what it is given.
QWidget* onStage(QWidget* content, QBoxLayout* layout)
{
    auto* stage = new StageBackground;
    auto* outer = new QVBoxLayout(stage);
    outer->setContentsMargins(24, 24, 24, 24);
    if (content)
        outer->addWidget(content);
    if (layout)
        outer->addLayout(layout);
    // Takes up the spare height, so the content stays at the top when the scene is taller than it.
    outer->addStretch(1);
    return stage;
}

// The full card drawn at half its size from the top-left corner.
class CardPreview final : public EnvironmentWidget {
public:
    CardPreview(std::function<void(QPainter&)> paint, QSize full)
        : paint_(std::move(paint))
        , full_(full)
    {
        // A 1080 × 1920 card gives a 540 × 960 widget, the size scenes() asks for in its card
        // scenes; the two must change together.
        setFixedSize(full / 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(0.5, 0.5);
        // Set after the scale, so the rectangle is in full-card coordinates: 1080 units wide here
        // cover the widget's 540. Set before it, the clip would be twice the widget's size.
        painter.setClipRect(QRect(QPoint(0, 0), full_));
        paint_(painter);
    }

private:
    std::function<void(QPainter&)> paint_;
    QSize full_;
};

} // namespace

// --- Fixtures --------------------------------------------------------------------------------------

std::optional<StampSheetModel> StampFixtures::sheetModel(Sample sample, const UIFixtures& fixtures,
    const Localizer& localizer)
{
    const auto state = stateOf(sample, at(fixtures, sample), localizer);
    if (!state->page())
        return std::nullopt;
    // Returned by value, since the state that holds the page ends with this function.
    return state->page()->stamps;
}

const std::vector<std::pair<QString, QString>>& StampFixtures::earnedDays()
{
    static const std::vector<std::pair<QString, QString>> table = [] {
        // Each row is a badge id and the day it was earned. The two badge card scenes depend on
        // rows here: dist-42km is earned on 2027-04-16 and click-1m on 2027-11-20. Without its row
        // a badge counts as not begun.
        const char* const rows[][2] = { { "dist-10m", "2027-03-01" }, { "dist-50m", "2027-03-01" },
            { "dist-100m", "2027-03-01" }, { "dist-330m", "2027-03-01" }, { "dist-1km", "2027-03-01" },
            { "dist-day-1km", "2027-03-02" }, { "dist-5km", "2027-03-04" }, { "dist-10km", "2027-03-08" },
            { "dist-21km", "2027-03-19" }, { "dist-42km", "2027-04-16" }, { "click-1", "2027-03-01" },
            { "click-100", "2027-03-01" }, { "click-1k", "2027-03-01" }, { "click-5k", "2027-03-03" },
            { "click-10k", "2027-03-06" }, { "click-100k", "2027-06-11" }, { "click-1m", "2027-11-20" },
            { "scroll-10m", "2027-03-01" }, { "habit-first-day", "2027-03-01" }, { "month-first", "2027-03-28" } };
        std::vector<std::pair<QString, QString>> list;
        for (const auto& row : rows)
            list.emplace_back(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
        return list;
    }();
    // The table is built once, on the first call, and lives until the program ends, so callers may
    // keep the reference.
    return table;
}

std::vector<BadgeProgress> StampFixtures::badgeProgress()
{
    std::vector<BadgeProgress> progress;
    // Walks the catalogue and not the table, so the result has the catalogue's order and a table
    // row whose id is not among the visible badges has no effect.
    for (const BadgeDefinition& definition : BadgeCatalog::visible(false)) {
        BadgeProgress p;
        p.id = definition.id;
        p.definition = definition;
        p.threshold = definition.threshold;
        const auto& table = earnedDays();
        const auto found = std::find_if(table.begin(), table.end(), [&](const auto& row) { return row.first == definition.id; });
        // The validity check comes before the day is dereferenced below; a row with a malformed
        // day leaves its badge not begun.
        if (found != table.end() && DayKey::isValid(found->second)) {
            p.earned = BadgeResult { definition.id, definition.category, *DayKey::fromString(found->second), definition.threshold, false, true };
            p.value = definition.threshold;
            p.fraction = 1;
        } else {
            // Value, fraction and earned keep their defaults here.
            p.isHidden = definition.secret;
        }
        progress.push_back(std::move(p));
    }
    return progress;
}

QWidget* StampFixtures::cardPreview(const RenderContext& context, const char* badgeID, const UIFixtures& fixtures,
    ShareCardFormat format)
{
    const CardAppearance appearance = context.colorScheme == ColorScheme::dark ? CardAppearance::dark : CardAppearance::light;
    // Copied because the resolver below captures it by value: the card context is stored in the
    // preview's paint closure, which runs after this function has returned.
    const Localizer localizer = context.localizer;
    const ShareCardContext card(context.calendar, context.locale, fixtures.units,
        [localizer](const CopyText& text) { return localizer.resolve(text); }, localizer.language());
    const QSize full(1080, format == ShareCardFormat::story ? 1920 : 1080);
    if (badgeID) {
        const std::optional<BadgeShareModel> model = BadgeShareModel::make(QString::fromLatin1(badgeID), badgeProgress(), format);
        if (!model)
            return new QWidget;
        auto* view = new CardPreview([model = *model, card, appearance](QPainter& painter) {
            BadgeCardView::paint(painter, model, card, appearance, nullptr);
        }, full);
        return view;
    }
    const UIFixtures moved = at(fixtures, Sample::done);
    const auto state = stateOf(Sample::done, moved, localizer);
    // Taken from the moved clock, the same one the state was made with, so the card asks for the
    // month the sample is about.
    const MonthKey month(DayKey(moved.now, moved.calendar));
    const std::optional<ChallengeShareModel> model = state->shareModel(month, format, { false, true, false });
    if (!model)
        return new QWidget;
    return new CardPreview([model = *model, card, appearance](QPainter& painter) {
        StampCardView::paint(painter, model, card, appearance);
    }, full);
}

// --- Art sheet -------------------------------------------------------------------------------------

QWidget* StampArtSheet::cell(QWidget* stamp, const QString& caption)
{
    auto* cell = new QWidget;
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(stamp, 0, Qt::AlignHCenter);
    layout->addWidget(new TextView(caption, TextView::Style { 11, QFont::Normal, InkLevel::label2, Qt::AlignHCenter, 1 }));
    return cell;
}

StampArtSheet::StampArtSheet(QWidget* parent)
    : StampShadowHost(parent)
{
    setObjectName(QStringLiteral("stampArtSheet"));
    setFixedWidth(1180);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(28);

    auto* arts = new QVBoxLayout;
    arts->setSpacing(22);
    // The rows start at ids 0 and 7 and take seven each, so they cover indices 0 to 13, exactly
    // the 14 entries of sceneIDs. A longer or shorter list needs this loop changed too.
    for (size_t first : { size_t(0), size_t(7) }) {
        auto* row = new QHBoxLayout;
        row->setSpacing(18);
        for (size_t i = first; i < first + 7; ++i) {
            const QString id = QString::fromLatin1(sceneIDs[i]);
            // The first seven characters are the month: "2027-04-alt" gives "2027-04", while the
            // full id still goes to the art. Every id must therefore begin with a valid month key,
            // as the result is dereferenced unchecked.
            const MonthKey month = *MonthKey::fromString(QStringView(id).left(7));
            row->addWidget(cell(new StampView(StampArt(month, id), StampLook::collected(), 140, true), id), 0, Qt::AlignTop);
        }
        row->addStretch(1);
        arts->addLayout(row);
    }
    column->addLayout(arts);

    auto* looks = new QHBoxLayout;
    looks->setSpacing(22);
    StampArt noScene(*MonthKey::fromString(u"2028-05"), QStringLiteral("glyph-only"));
    // Overwrites the scene id after construction, so that this cell shows the art under the
    // caption "no scene".
    noScene.sceneID = QStringLiteral("-");
    // Parses the whole id as the month, with no cut to seven characters, so pass plain month keys
    // only and not the "-alt" ids.
    const auto art = [](const char* id) { return StampArt(*MonthKey::fromString(QString::fromLatin1(id)), QString::fromLatin1(id)); };
    const std::pair<QString, QWidget*> lookCells[] = {
        { QStringLiteral("no scene"), new StampView(noScene, StampLook::collected(), 110, true) },
        { QStringLiteral("this month"), new StampView(art("2027-11"), StampLook::filling(0.62), 110, true) },
        { QStringLiteral("missed"), new StampView(art("2027-07"), StampLook::missed(0.45), 110, true) },
        { QStringLiteral("to come"), new StampView(art("2027-12"), StampLook::toCome(), 110, true) },
        { QStringLiteral("not counted"), new StampView(art("2027-02"), StampLook::notCounted(), 110, true) },
    };
    for (const auto& [caption, stamp] : lookCells)
        looks->addWidget(cell(stamp, caption), 0, Qt::AlignBottom);
    looks->addStretch(1);
    column->addLayout(looks);

    auto* sizes = new QHBoxLayout;
    sizes->setSpacing(22);
    for (int width : widths)
        sizes->addWidget(cell(new StampView(art("2027-11"), StampLook::collected(), width, true), QString::number(width)),
            0, Qt::AlignBottom);
    sizes->addStretch(1);
    column->addLayout(sizes);
}

// --- Scenes ----------------------------------------------------------------------------------------

std::vector<RenderScene> StampRenderScenes::scenes(const UIFixtures& fixtures)
{
    std::vector<RenderScene> list;
    // The makers capture the fixtures by value, because they run after scenes() has returned and
    // its reference parameter may be gone.
    list.emplace_back(QStringLiteral("challenges/stamp-sheet"), RenderSize::width(860, 300, 900), std::set<RenderFlag> {},
        [fixtures](const RenderContext& context) -> QWidget* {
            const std::optional<StampSheetModel> model = StampFixtures::sheetModel(Sample::progress, fixtures, context.localizer);
            if (!model)
                return onStage(nullptr, nullptr);
            // With no year chooser the sheet leaves out its year picker, however many years the
            // model has.
            auto* sheet = new StampSheet(*model, nullptr);
            auto* card = new StageCard(sheet, 12, 1);
            card->contentLayout()->setContentsMargins(18, 16, 18, 16);
            return onStage(card, nullptr);
        });
    list.emplace_back(QStringLiteral("challenges/stamp-row"), RenderSize::width(860, 300, 1400), std::set<RenderFlag> {},
        [fixtures](const RenderContext& context) -> QWidget* {
            auto* rows = new QVBoxLayout;
            rows->setSpacing(18);
            const std::pair<Sample, bool> entries[] = { { Sample::progress, false }, { Sample::done, false },
                { Sample::preview, false }, { Sample::done, true } };
            // A sample without a page drops only its own row; the others are still laid out.
            for (const auto& [sample, open] : entries)
                if (const std::optional<StampSheetModel> model = StampFixtures::sheetModel(sample, fixtures, context.localizer))
                    rows->addWidget(new StampRow(*model, Binding<bool>::constant(open), nullptr));
            return onStage(nullptr, rows);
        });
    list.emplace_back(QStringLiteral("challenges/stamp-art"), RenderSize::width(1180, 600, 2400), std::set<RenderFlag> {},
        [](const RenderContext&) -> QWidget* {
            auto* stage = new StageBackground;
            auto* layout = new QVBoxLayout(stage);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new StampArtSheet, 0, Qt::AlignHCenter | Qt::AlignTop);
            return stage;
        });
    for (const CardScene& entry : cardScenes) {
        const int height = entry.format == ShareCardFormat::story ? 1920 : 1080;
        // Half the card's size: 540 × 540 for square, 540 × 960 for story.
        list.emplace_back(QStringLiteral("challenges/") + QLatin1String(entry.name), RenderSize::fixed(540, height / 2),
            std::set<RenderFlag> {}, [fixtures, entry](const RenderContext& context) -> QWidget* {
                return StampFixtures::cardPreview(context, entry.badgeID, fixtures, entry.format);
            });
    }
    return list;
}

} // namespace stridelog
