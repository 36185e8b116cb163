#include "Stridelog/Challenges/MonthCard.h"

#include "Platform/TextFormats.h"
#include "Stridelog/Badges/BadgeCell.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengeViewStrings.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/PopoverChallengeStrip.h"
#include "Stridelog/Stamps/StampRow.h"
#include "StridelogFeatures/Challenges/PersonalGoal.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/Odometer.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Controls/SheetDialog.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace S = ChallengeViewStrings;
namespace T = StridelogTypography;
using BadgeViewKit::BlockText;
using BadgeViewKit::ColoredText;

namespace {

QColor secondary(const ViewEnvironment& env) { return env.theme().ink(InkLevel::label2); }
QColor primary(const ViewEnvironment& env) { return env.theme().ink(InkLevel::label); }
QColor accentInk(const ViewEnvironment& env) { return env.theme().palette().accentInk; }

ChallengeFormat formatFor(Units units, const ViewEnvironment& env)
{
    return ChallengeFormat(units, env.locale, env.calendar, env.localizer);
}

// A child with a top margin (the column stacks with no spacing).
void addWithTop(QVBoxLayout* column, QWidget* widget, int top, Qt::Alignment alignment = {})
{
    if (top > 0)
        column->addSpacing(top);
    column->addWidget(widget, 0, alignment);
}

// A text beside a larger figure, on the figure's baseline. Box layouts have
// no baseline alignment (they centre such an item), so the text is set below
// the row's top by the difference of the two ascents; the figure itself
// stands at the row's top.
void addOnBaseline(QHBoxLayout* row, QWidget* text, const QFont& rowFont, const QFont& textFont)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    const double lift = QFontMetricsF(rowFont).ascent() - QFontMetricsF(textFont).ascent();
    column->setContentsMargins(0, std::max(0, int(std::lround(lift))), 0, 0);
    column->addWidget(text);
    column->addStretch(1);
    row->addLayout(column);
}

class Glyph final : public EnvironmentWidget {
public:
    Glyph(QString name, double side, std::function<QColor(const ViewEnvironment&)> color)
        : name_(std::move(name))
        , side_(side)
        , color_(std::move(color))
    {
        setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Symbols::paint(painter, QRectF(0, 0, side_, side_), name_, color_(environment()));
    }

private:
    QString name_;
    double side_;
    std::function<QColor(const ViewEnvironment&)> color_;
};

class EncorePill final : public EnvironmentWidget {
public:
    explicit EncorePill(QString text)
        : text_(std::move(text))
    {
        setObjectName(QStringLiteral("encorePill"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF m(T::system(10.5, QFont::DemiBold));
        return { int(std::ceil(m.horizontalAdvance(text_) + 12)), int(std::ceil(m.height() + 2)) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const StagePalette palette = environment().theme().palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(orv::ORVDrawing::continuousRoundedRect(rect(), 6), palette.accentSoft);
        painter.setFont(T::system(10.5, QFont::DemiBold));
        painter.setPen(palette.accentInk);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

} // namespace

// --- Rules -----------------------------------------------------------------------------------------

namespace MonthCardRules {

BadgeState cellState(const ChallengesPageModel& page)
{
    for (const ChallengeHistory::Month& cell : page.year.cells)
        if (cell.month == page.month)
            return cell.state;
    return BadgeState::thisMonth(ChallengeLevel::none, 0);
}

QString activeDayDistance(double metres, const ChallengeFormat& format)
{
    if (format.units() == Units::imperial) {
        const double feet = metres / 0.3048;
        if (feet < ChallengeFormat::unitSwitch)
            return format.joined(format.number(feet, 0, 0), QStringLiteral("ft"));
        return format.joined(format.number(metres / 1609.344, 1, 1), QStringLiteral("mi"));
    }
    if (metres < ChallengeFormat::unitSwitch)
        return format.joined(format.number(metres, 0, 0), QStringLiteral("m"));
    return format.joined(format.number(metres / 1000, 1, 1), QStringLiteral("km"));
}

std::vector<QString> ruleNotes(const ChallengesPageModel::Hero& hero, const ChallengeFormat& format)
{
    const Localizer& t = format.localizer();
    std::vector<QString> notes;
    const ChallengeMetric metric = hero.challenge.definition.metric;
    if (metric == ChallengeMetric::mixed)
        notes.push_back(t(S::ruleMixed));
    else if (metric == ChallengeMetric::activeDays)
        notes.push_back(t(S::ruleDays, { activeDayDistance(hero.activeDayMinimumM.value_or(500), format) }));
    if (hero.partialSince)
        notes.push_back(t(S::partialNote, { format.dayText(*hero.partialSince, ChallengeFormat::MonthStyle::wide) }));
    if (hero.isEncore)
        notes.push_back(t(S::encoreNote));
    return notes;
}

std::pair<DayKey, DayKey> roadEnds(const MonthKey& month, const Calendar& calendar)
{
    const DayKey first = month.firstDay();
    int64_t days = 30;
    if (const std::optional<Instant> start = first.startDate(calendar)) {
        const Instant noon = *start + 43200;
        if (const std::optional<DateInterval> range = calendar.dateInterval(CalendarUnit::month, noon)) {
            // Days from the month's first day to the next month's first day.
            const std::optional<int64_t> count = calendar.difference(CalendarUnit::day, range->start, range->end);
            days = count && *count > 0 ? *count : 30;
        }
    }
    const QString last = QString::asprintf("%s-%02d", qPrintable(month.string()), int(days));
    if (!DayKey::isValid(last))
        return { first, first };
    return { first, *DayKey::fromString(last) };
}

QString displayName(const ChallengeDefinition& definition, const Localizer& localizer)
{
    const std::optional<UIString> name = ChallengeFormat::name(definition.nameID, definition.metric);
    return name ? localizer(*name) : QString();
}

QString captionTitle(const ChallengesPageModel::Hero& hero, const ChallengeFormat& format)
{
    const QString month = format.monthOf(hero.month);
    return format.localizer()(hero.level != ChallengeLevel::none ? S::drumDone : S::drumPending, { month });
}

QString captionDetail(const ChallengesPageModel& page, const ChallengesPageModel::Hero& hero,
    const ChallengeFormat& format)
{
    const Localizer& t = format.localizer();
    if (hero.level != ChallengeLevel::none && page.facts && page.facts->doneOn) {
        const QString day = format.dayText(*page.facts->doneOn, ChallengeFormat::MonthStyle::wide);
        if (page.facts->spareDays && *page.facts->spareDays > 0)
            return t(S::drumDoneDetail, { day, t(ChallengeStrings::notifyReachedSpare, {}, *page.facts->spareDays) });
        return day;
    }
    const double fraction = hero.target > 0 ? hero.value / hero.target : 0;
    return t(S::drumPercent, {}, ChallengeFormat::wholePercent(fraction));
}

std::vector<FactItem> factItems(const ChallengesPageModel::Facts& facts, ChallengeMetric metric, double target,
    const ChallengeFormat& format)
{
    const Localizer& t = format.localizer();
    std::vector<FactItem> items;
    if (facts.doneOn) {
        items.push_back({ t(S::factDoneOn), format.dayText(*facts.doneOn, ChallengeFormat::MonthStyle::abbreviated), {},
            false });
        if (facts.spareDays) {
            if (*facts.spareDays != 0) {
                const ChallengeFormat::Figure spare = format.spareDays(*facts.spareDays);
                items.push_back({ t(S::factSpare), spare.number, spare.unit, false });
            } else {
                items.push_back({ t(S::factSpare), t(ChallengeStrings::stripLastDay), {}, false });
            }
        }
        const ChallengeFormat::Figure stretch = format.figure(facts.stretchTarget, metric);
        items.push_back({ t(S::factStretch), stretch.number, stretch.unit, false });
        return items;
    }
    items.push_back({ t(S::factDaysLeft),
        facts.isLastDay ? t(ChallengeStrings::stripLastDay) : NumberText::count(facts.daysLeft, format.locale()), {},
        false });
    const ChallengeFormat::Figure toGo = format.count(facts.toGo, metric, target);
    items.push_back({ t(S::factToGo), toGo.number, toGo.unit, false });
    const bool ahead = facts.aheadBy >= 0;
    const ChallengeFormat::Figure by = format.count(std::abs(facts.aheadBy), metric, target);
    items.push_back({ t(ahead ? S::factAhead : S::factUnder), by.number, by.unit, ahead });
    return items;
}

QString heroA11y(const ChallengesPageModel::Hero& hero, const ChallengeFormat& format)
{
    const ChallengeDefinition& definition = hero.challenge.definition;
    // The goal is spoken as the card shows it beside the odometer.
    const QString target = format.figureText(hero.target, definition.metric);
    return format.localizer()(S::heroA11y, { displayName(definition, format.localizer()),
                                               format.text(hero.value, definition.metric, hero.target), target });
}

} // namespace MonthCardRules

// --- Kicker and preview hero -----------------------------------------------------------------------

ChallengeKicker::ChallengeKicker(QString glyph, QString text, bool isEncore, QWidget* parent, QString spokenText)
    : EnvironmentWidget(parent)
    , isEncore_(isEncore)
    , text_(std::move(text))
{
    setObjectName(QStringLiteral("challengeKicker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new Glyph(glyph, 16, [](const ViewEnvironment& env) { return env.theme().pointer(); }), 0,
        Qt::AlignVCenter);
    auto* label = new BlockText(text_, T::system(13), secondary, Qt::AlignLeft, 2);
    row->addWidget(label, 1, Qt::AlignVCenter);
    QString spoken = spokenText.isEmpty() ? text_ : spokenText;
    if (isEncore_) {
        const QString encore = ViewEnvironment::of(this).localizer(S::encoreLabel);
        row->addWidget(new EncorePill(encore), 0, Qt::AlignVCenter);
        spoken += QStringLiteral(", ") + encore;
    }
    // One element: the text, then "Encore"; the glyph is not read.
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(spoken);
    for (QWidget* child : findChildren<QWidget*>())
        Accessibility::setHidden(child);
}

ChallengePreviewHero::ChallengePreviewHero(DayKey starts, ResolvedChallenge upcoming, Units units, QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("challengePreviewHero"));
    setMaximumWidth(maximumWidth);
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const ChallengeFormat format = formatFor(units, env);
    const ChallengeDefinition& definition = upcoming.definition;
    const QString month = format.monthOf(upcoming.month);
    const QString phrase = format.phrase(upcoming, definition.base.value, {});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ChallengeKicker(definition.glyph, env.localizer(S::heroKicker, { month, phrase }), false, this,
        env.localizer(S::heroKicker, { month, format.spokenPhrase(upcoming, definition.base.value, {}) })));
    auto* title = new BlockText(
        env.localizer(S::previewFirstStarts, { format.dayText(starts, ChallengeFormat::MonthStyle::wide) }),
        T::serif(30, QFont::Medium), primary);
    title->setObjectName(QStringLiteral("previewTitle"));
    Accessibility::setRole(title, QAccessible::Heading);
    addWithTop(column, title, 12);
    auto* name = new ComparisonLine(MonthCardRules::displayName(definition, env.localizer), 20);
    name->setObjectName(QStringLiteral("previewName"));
    addWithTop(column, name, 8);
}

// --- Personal goal sheet ---------------------------------------------------------------------------

PersonalGoalSheet::UnitAndScale PersonalGoalSheet::unitAndScale(
    ChallengeMetric metric, double target, const ChallengeFormat& format)
{
    const QString unit = format.figure(target, metric).unit;
    double scale = 1;
    if (unit == QStringLiteral("km"))
        scale = 1000;
    else if (unit == QStringLiteral("mi"))
        scale = 1609.344;
    else if (unit == QStringLiteral("ft"))
        scale = 0.3048;
    return { unit, scale };
}

std::optional<double> PersonalGoalSheet::parsedGoal(
    const QString& text, ChallengeMetric metric, double target, const ChallengeFormat& format)
{
    const std::optional<double> number = parseNumber(text, format.locale());
    if (!number)
        return std::nullopt;
    try {
        // Refuses a number that is not finite and positive, and one whose
        // converted target overflows.
        return PersonalGoals::targetFromEntry(*number, unitAndScale(metric, target, format).scale);
    } catch (const PersonalGoalError&) {
        return std::nullopt;
    }
}

QString PersonalGoalSheet::initialText(ChallengeMetric metric, double target, double current,
    const ChallengeFormat& format)
{
    if (metric == ChallengeMetric::pointer || metric == ChallengeMetric::scroll) {
        const UnitAndScale us = unitAndScale(metric, target, format);
        const bool long_ = us.unit == QStringLiteral("km") || us.unit == QStringLiteral("mi");
        return format.number(current / us.scale, 0, long_ ? 1 : 0);
    }
    return format.figure(current, metric).number;
}

PersonalGoalSheet::PersonalGoalSheet(ChallengeMetric metric, double target, std::optional<double> current,
    Units units, std::function<void(std::optional<double>)> save, std::function<void()> dismiss, QWidget* parent)
    : EnvironmentWidget(parent)
    , metric_(metric)
    , target_(target)
    , current_(current)
    , units_(units)
    , save_(std::move(save))
    , dismiss_(std::move(dismiss))
{
    setObjectName(QStringLiteral("personalGoalSheet"));
    setFixedWidth(360);
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const ChallengeFormat f = format();
    const UnitAndScale us = unitAndScale(metric_, target_, f);
    if (current_)
        text_ = initialText(metric_, target_, *current_, f);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto* title = new ColoredText(env.localizer(S::goalTitle), T::system(15, QFont::Bold), primary);
    title->setObjectName(QStringLiteral("goalTitle"));
    Accessibility::setRole(title, QAccessible::Heading);
    column->addWidget(title);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(8);
    auto* field = new StageTextField(env.localizer(S::goalFieldA11y, { us.unit }), f.figure(target_, metric_).number,
        Binding<QString>([this] { return text_; }, [this](const QString& value) { setText(value); }), true, false,
        [this] { done(); });
    field->setObjectName(QStringLiteral("goalField"));
    field->setFixedWidth(160);
    fieldRow->addWidget(field);
    fieldRow->addWidget(new ColoredText(us.unit, T::system(13), secondary));
    fieldRow->addStretch(1);
    column->addLayout(fieldRow);
    column->addWidget(new BlockText(env.localizer(S::goalDetail), T::system(11.5), secondary));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (current_) {
        auto* removeButton = new PushButton(env.localizer(S::goalRemove), std::nullopt, PushButtonKind::standard, false,
            std::nullopt, [this] { remove(); });
        removeButton->setObjectName(QStringLiteral("goalRemove"));
        buttons->addWidget(removeButton);
    }
    // The stack's spacing falls on both sides of the flexible space (the
    // space carries one of them): Remove Goal stays 16 points from Cancel
    // however tight, and without it Cancel stays 8 from the row's start.
    addFlexibleSpace(buttons, 0);
    auto* cancelButton = new PushButton(env.localizer(UIStrings::Common::buttonCancel), std::nullopt, PushButtonKind::standard,
        false, std::nullopt, [this] { cancel(); });
    cancelButton->setObjectName(QStringLiteral("goalCancel"));
    buttons->addWidget(cancelButton);
    doneButton_ = new PushButton(env.localizer(UIStrings::Common::buttonDone), std::nullopt, PushButtonKind::primary, false,
        std::nullopt, [this] { done(); });
    doneButton_->setObjectName(QStringLiteral("goalDone"));
    buttons->addWidget(doneButton_);
    column->addLayout(buttons);
    // The stack is centred in the height it is given: a sheet is as tall as
    // its stack, a taller frame (a render scene) has the room above and
    // below it rather than between the explanation and the buttons.
    column->insertStretch(0, 1);
    column->addStretch(1);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { cancel(); });
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    for (int key : { int(Qt::Key_Return), int(Qt::Key_Enter) }) {
        auto* ret = new QShortcut(QKeySequence(key), this, [this] { done(); });
        ret->setContext(Qt::WidgetWithChildrenShortcut);
    }
    doneButton_->setEnabled(canSave());
}

ChallengeFormat PersonalGoalSheet::format() const
{
    return formatFor(units_, ViewEnvironment::of(this));
}

void PersonalGoalSheet::setText(const QString& text)
{
    text_ = text;
    if (doneButton_)
        doneButton_->setEnabled(canSave());
}

bool PersonalGoalSheet::canSave() const
{
    return parsedGoal(text_, metric_, target_, format()).has_value();
}

void PersonalGoalSheet::done()
{
    const std::optional<double> goal = parsedGoal(text_, metric_, target_, format());
    if (!goal || saved_)
        return;
    saved_ = true;
    save_(goal);
    dismiss_();
}

void PersonalGoalSheet::remove()
{
    if (saved_)
        return;
    saved_ = true;
    save_(std::nullopt);
    dismiss_();
}

void PersonalGoalSheet::cancel()
{
    dismiss_();
}

// --- Month card ------------------------------------------------------------------------------------

namespace {

class FactCell final : public EnvironmentWidget {
public:
    FactCell(MonthCardRules::FactItem item, bool leadingRule)
        : item_(std::move(item))
    {
        setObjectName(QStringLiteral("factCell"));
        auto* cell = new QHBoxLayout(this);
        cell->setContentsMargins(0, 0, 0, 0);
        cell->setSpacing(0);
        if (leadingRule) {
            cell->addWidget(new BadgeViewKit::Rule(Qt::Vertical));
            cell->addSpacing(16);
        }
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        cell->addLayout(column, 1);
        // A label longer than its share of the row shrinks a little and is
        // then cut at its tail. The columns keep equal shares whatever the
        // language, and the figures of the row stay level at its foot.
        ScreenText::Style labelStyle;
        labelStyle.font = T::system(12);
        labelStyle.ink = InkLevel::label2;
        labelStyle.maxLines = 1;
        labelStyle.minimumScale = labelMinimumScale;
        auto* label = new ScreenText(item_.label, labelStyle);
        label->setObjectName(QStringLiteral("factLabel"));
        column->addWidget(label);
        column->addStretch(1);
        auto* figure = new QHBoxLayout;
        figure->setSpacing(2);
        const bool accent = item_.accent;
        auto color = [accent](const ViewEnvironment& env) { return accent ? accentInk(env) : primary(env); };
        const QFont valueFont = T::system(22, QFont::DemiBold);
        auto* value = new ColoredText(item_.value, valueFont, color);
        value->setObjectName(QStringLiteral("factValue"));
        value->setEqualDigits(true);
        figure->addWidget(value, 0, Qt::AlignTop);
        if (!item_.unit.isEmpty() && item_.unit != QStringLiteral("%")) {
            const QFont unitFont = T::system(13);
            auto* unit = new ColoredText(item_.unit, unitFont, secondary);
            unit->setObjectName(QStringLiteral("factUnit"));
            addOnBaseline(figure, unit, valueFont, unitFont);
        }
        figure->addStretch(1);
        column->addLayout(figure);
        // One element: the label and the figure are read together.
        Accessibility::setRole(this, QAccessible::StaticText);
        setAccessibleName(item_.label + QStringLiteral(": ") + ChallengeFormat::joined(item_.value, item_.unit));
        for (QWidget* child : findChildren<QWidget*>())
            Accessibility::setHidden(child);
    }
    static constexpr double labelMinimumScale = 0.85;
    // Only the figure asks for room: the row shares its width out equally,
    // and a long label gives way instead of widening its column.
    QSize sizeHint() const override
    {
        return { minimumSizeHint().width(), EnvironmentWidget::sizeHint().height() };
    }
    const MonthCardRules::FactItem& item() const { return item_; }

private:
    MonthCardRules::FactItem item_;
};

} // namespace

MonthCard::MonthCard(const ChallengesPageModel& page, std::shared_ptr<ChallengesScreenState> state, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(std::move(state))
    , page_(page)
{
    setObjectName(QStringLiteral("monthCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const Localizer& t = env.localizer;
    const ChallengeFormat format = formatFor(state_->units(), env);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(28, 24, 28, 24);
    outer->setSpacing(36);

    if (const ChallengesPageModel::Preview* preview = page_.preview()) {
        outer->addWidget(new ChallengePreviewHero(preview->firstChallengeStarts, preview->upcoming, state_->units(), this), 1,
            Qt::AlignLeft | Qt::AlignTop);
        return;
    }
    const ChallengesPageModel::Hero* hero = page_.hero();
    if (!hero)
        return;
    const ChallengeDefinition& definition = hero->challenge.definition;

    // Medal column.
    auto* medal = new QWidget;
    medal->setObjectName(QStringLiteral("monthMedalColumn"));
    medal->setFixedWidth(166);
    auto* medalColumn = new QVBoxLayout(medal);
    medalColumn->setContentsMargins(0, 0, 0, 0);
    medalColumn->setSpacing(10);
    // The 150-point medal is wider and taller than the frame it claims: the
    // card paints it, so its shadow and glow reach past the frame.
    auto* cell = new BadgeCellView(BadgeCell { MonthCardRules::cellState(page_), definition.glyph, 107.5, hero->month }, this);
    cell->setObjectName(QStringLiteral("monthMedal"));
    medalColumn->addWidget(cell, 0, Qt::AlignHCenter);
    const bool earned = hero->level != ChallengeLevel::none;
    const QString title = MonthCardRules::captionTitle(*hero, format);
    const QString detail = MonthCardRules::captionDetail(page_, *hero, format);
    auto* titleText = new BlockText(title, T::system(12.5, earned ? QFont::DemiBold : QFont::Normal),
        earned ? primary : secondary, Qt::AlignHCenter);
    titleText->setObjectName(QStringLiteral("medalTitle"));
    auto* detailText = new BlockText(detail, T::system(12.5), secondary, Qt::AlignHCenter);
    detailText->setObjectName(QStringLiteral("medalDetail"));
    detailText->setEqualDigits(true);
    medalColumn->addWidget(titleText);
    medalColumn->addSpacing(2 - 10);
    medalColumn->addWidget(detailText);
    medalColumn->addStretch(1);
    Accessibility::setRole(medal, QAccessible::StaticText);
    medal->setAccessibleName(title + QStringLiteral(", ") + detail);
    for (QWidget* child : medal->findChildren<QWidget*>())
        Accessibility::setHidden(child);
    outer->addWidget(medal, 0, Qt::AlignTop);

    // Hero column.
    auto* heroWidget = new QWidget;
    heroWidget->setObjectName(QStringLiteral("monthHeroColumn"));
    auto* column = new QVBoxLayout(heroWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString month = format.monthOf(hero->month);
    column->addWidget(new ChallengeKicker(definition.glyph,
        t(S::heroKicker, { month, format.phrase(hero->challenge, hero->target, hero->partTargets) }),
        hero->isEncore, this,
        t(S::heroKicker, { month, format.spokenPhrase(hero->challenge, hero->target, hero->partTargets) })));
    const QString name = MonthCardRules::displayName(definition, t);
    auto* nameText = new BlockText(name, T::serif(30, QFont::Medium), primary);
    nameText->setObjectName(QStringLiteral("challengeName"));
    Accessibility::setRole(nameText, QAccessible::Heading);
    nameText->setAccessibleName(name);
    addWithTop(column, nameText, 6);
    for (const QString& note : MonthCardRules::ruleNotes(*hero, format)) {
        auto* noteText = new BlockText(note, T::system(12), secondary);
        noteText->setObjectName(QStringLiteral("ruleNote"));
        addWithTop(column, noteText, 4);
    }

    // The big figure and its target.
    const ChallengeFormat::Figure figure = format.count(hero->value, definition.metric, hero->target);
    QString separator = env.locale.decimalSeparator();
    if (separator.isEmpty())
        separator = QStringLiteral(".");
    const Odometer::Split split = Odometer::Split::of(figure.number, separator, 1);
    auto* odometerRow = new QHBoxLayout;
    odometerRow->setSpacing(10);
    auto* odometer = new StageOdometer(StageOdometer::Figure { split.integer, split.fraction, separator, figure.unit }, 64,
        ThemeToken::pointer, MonthCardRules::heroA11y(*hero, format), true);
    odometer->setObjectName(QStringLiteral("monthOdometer"));
    odometerRow->addWidget(odometer, 0, Qt::AlignTop);
    const QFont targetFont = T::system(20);
    auto* targetText = new ColoredText(
        t(S::stripGoal, { format.joined(format.figure(hero->target, definition.metric)) }), targetFont, secondary);
    targetText->setObjectName(QStringLiteral("monthTarget"));
    Accessibility::setHidden(targetText);
    // The odometer draws its figure on the ascent of its type.
    addOnBaseline(odometerRow, targetText, T::system(64, QFont::Medium), targetFont);
    odometerRow->addStretch(1);
    column->addSpacing(8);
    column->addLayout(odometerRow);

    // The road with the month's ends and the even split.
    if (state_->popover()) {
        auto* road = new QWidget;
        road->setObjectName(QStringLiteral("monthRoadBlock"));
        Accessibility::setHidden(road);
        auto* roadColumn = new QVBoxLayout(road);
        roadColumn->setContentsMargins(0, 0, 0, 0);
        roadColumn->setSpacing(6);
        auto* monthRoad = new MonthRoad(*state_->popover());
        monthRoad->setFixedHeight(14);
        roadColumn->addWidget(monthRoad);
        auto* labels = new QHBoxLayout;
        labels->setSpacing(8);
        const auto [first, last] = MonthCardRules::roadEnds(page_.month, env.calendar);
        const QFont labelFont = T::system(11.5);
        // The labels' figures keep one advance per digit.
        auto* firstLabel = new ColoredText(format.dayText(first, ChallengeFormat::MonthStyle::abbreviated), labelFont,
            secondary);
        firstLabel->setObjectName(QStringLiteral("roadFirstDay"));
        firstLabel->setEqualDigits(true);
        labels->addWidget(firstLabel);
        addFlexibleSpace(labels, 8);
        if (page_.facts && !page_.facts->doneOn) {
            auto* even = new ColoredText(t(S::evenSplit) + QLatin1Char(' ')
                    + format.joined(format.count(page_.facts->evenSplit, definition.metric, hero->target)),
                labelFont, secondary);
            even->setObjectName(QStringLiteral("evenSplitLabel"));
            // Short of room the even split gives way, cut at its tail: the
            // days at the ends stay whole and the spaces keep their length.
            even->setCutsAtTail();
            even->setEqualDigits(true);
            labels->addWidget(even);
            addFlexibleSpace(labels, 8);
        }
        auto* lastLabel
            = new ColoredText(format.dayText(last, ChallengeFormat::MonthStyle::abbreviated), labelFont, secondary);
        lastLabel->setObjectName(QStringLiteral("roadLastDay"));
        lastLabel->setEqualDigits(true);
        labels->addWidget(lastLabel);
        roadColumn->addLayout(labels);
        // Left out as a whole: the facts below say the same in words.
        for (QWidget* child : road->findChildren<QWidget*>())
            Accessibility::setHidden(child);
        addWithTop(column, road, 10);
    }

    // Facts, goal and notification rows.
    if (page_.facts) {
        const ChallengesPageModel::Facts& facts = *page_.facts;
        addWithTop(column, new BadgeViewKit::Rule(Qt::Horizontal), 16);
        auto* factsRow = new QHBoxLayout;
        factsRow->setSpacing(0);
        bool firstFact = true;
        for (const MonthCardRules::FactItem& item : MonthCardRules::factItems(facts, definition.metric, hero->target,
                 format)) {
            factsRow->addWidget(new FactCell(item, !firstFact), 1);
            firstFact = false;
        }
        column->addSpacing(12);
        column->addLayout(factsRow);
        if (page_.personalGoal) {
            addWithTop(column, new BadgeViewKit::Rule(Qt::Horizontal), 12);
            auto* goalRow = new QWidget;
            goalRow->setObjectName(QStringLiteral("goalRow"));
            goalRow->setMinimumHeight(30);
            auto* row = new QHBoxLayout(goalRow);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            auto* labels = new QVBoxLayout;
            labels->setSpacing(1);
            auto* goalTitle = new ColoredText(t(S::goalTitle), T::system(13), primary);
            goalTitle->setObjectName(QStringLiteral("goalRowTitle"));
            labels->addWidget(goalTitle);
            QStringList spoken { t(S::goalTitle) };
            QWidget* reachedText = nullptr;
            if (page_.personalGoal->goal && page_.personalGoal->goal->isReached) {
                auto* reached = new ColoredText(t(S::goalReached), T::system(11, QFont::DemiBold), accentInk);
                reached->setObjectName(QStringLiteral("goalReached"));
                labels->addWidget(reached);
                reachedText = reached;
                spoken << t(S::goalReached);
            }
            row->addLayout(labels);
            addFlexibleSpace(row, 6);
            QPointer<MonthCard> self = this;
            if (page_.personalGoal->goal) {
                auto* goal = new ColoredText(format.joined(format.figure(page_.personalGoal->goal->target,
                                                 definition.metric)),
                    T::system(13.5, QFont::DemiBold), primary);
                goal->setObjectName(QStringLiteral("goalTarget"));
                goal->setEqualDigits(true);
                row->addWidget(goal);
                auto* change = new StageButton(t(S::goalChange), false, [self] {
                    if (self)
                        self->editGoal();
                });
                change->setObjectName(QStringLiteral("goalChange"));
                row->addWidget(change);
                // The row is one element: its button, which keyboard focus
                // reaches, reads the texts beside it and opens the sheet;
                // the texts themselves are left out.
                spoken << goal->text() << t(S::goalChange);
                change->setSpokenLabel(spoken.join(QStringLiteral(", ")));
                for (QWidget* text : { static_cast<QWidget*>(goalTitle), static_cast<QWidget*>(goal), reachedText })
                    if (text)
                        Accessibility::setHidden(text);
            } else {
                auto* set = new StageButton(t(S::goalSet), false, [self] {
                    if (self)
                        self->editGoal();
                });
                set->setObjectName(QStringLiteral("goalSet"));
                row->addWidget(set);
            }
            addWithTop(column, goalRow, 4);
        }
        auto* notifyRow = new QWidget;
        notifyRow->setObjectName(QStringLiteral("notifyRow"));
        notifyRow->setMinimumHeight(36);
        notifyRow->setToolTip(t(S::notifyHelp));
        auto* row = new QHBoxLayout(notifyRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // On the switch's middle, as the settings rows sit: the row is taller
        // than one line and the text draws from its top.
        row->addWidget(new BlockText(t(S::notify), T::system(13.5), primary, Qt::AlignLeft, 2), 1, Qt::AlignVCenter);
        addFlexibleSpace(row, 6, 0);
        std::weak_ptr<ChallengesScreenState> weak = state_;
        auto* toggle = new StageSwitch(t(S::notify),
            Binding<bool>([weak] { auto s = weak.lock(); return s && s->notifyOn(); },
                [weak](const bool& on) {
                    if (auto s = weak.lock())
                        s->actions().setNotify(on);
                }));
        toggle->setObjectName(QStringLiteral("notifySwitch"));
        row->addWidget(toggle);
        addWithTop(column, notifyRow, 14);
        if (facts.notifyDenied) {
            auto* denied = new QWidget;
            denied->setObjectName(QStringLiteral("notifyDenied"));
            auto* deniedColumn = new QVBoxLayout(denied);
            deniedColumn->setContentsMargins(0, 0, 0, 0);
            deniedColumn->setSpacing(6);
            deniedColumn->addWidget(new BlockText(t(ChallengeStrings::settingsNotifyDenied), T::system(11.5),
                [](const ViewEnvironment& e) { return e.theme().paused(); }));
            auto* open = new StageButton(t(ChallengeStrings::settingsNotifyDeniedButton), false, [weak] {
                if (auto s = weak.lock())
                    s->actions().openNotificationSettings();
            });
            deniedColumn->addWidget(open, 0, Qt::AlignLeft);
            addWithTop(column, denied, 4);
        }
    }
    outer->addWidget(heroWidget, 1, Qt::AlignTop);
}

void MonthCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewEnvironment& env = environment();
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(rect(), 12), env.theme().palette().stageCard);
}

void MonthCard::editGoal()
{
    const ChallengesPageModel::Hero* hero = page_.hero();
    if (!hero || goalSheet_)
        return;
    std::optional<double> current;
    if (page_.personalGoal && page_.personalGoal->goal)
        current = page_.personalGoal->goal->target;
    auto* dialog = new SheetDialog(window(), QStringLiteral("personalGoalDialog"), SheetDialog::HeldKeys::returnAndEscape);
    ViewEnvironment::follow(dialog, this);
    QPointer<QDialog> guard = dialog;
    std::weak_ptr<ChallengesScreenState> weak = state_;
    auto* sheet = new PersonalGoalSheet(hero->challenge.definition.metric, hero->target, current, state_->units(),
        [weak](std::optional<double> goal) {
            if (auto s = weak.lock())
                s->actions().setPersonalGoal(goal);
        },
        [guard] {
            if (guard)
                guard->close();
        },
        dialog);
    dialog->layout()->addWidget(sheet);
    ViewEnvironment::tell(sheet);
    // Named by its heading: what a reader says as the window opens.
    dialog->setWindowTitle(ViewEnvironment::of(this).localizer(S::goalTitle));
    goalSheet_ = dialog;
    dialog->show();
}

// --- Month tab -------------------------------------------------------------------------------------

MonthTab::MonthTab(const ChallengesPageModel& page, std::shared_ptr<ChallengesScreenState> state, QWidget* parent)
    : EnvironmentWidget(parent)
    , card_(nullptr)
{
    setObjectName(QStringLiteral("monthTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    card_ = new MonthCard(page, state, this);
    addWithTop(column, card_, 6);
    if (page.hero()) {
        // Open exactly while the state holds a stamp-sheet year.
        std::weak_ptr<ChallengesScreenState> weak = state;
        const int64_t pageYear = page.stamps.year;
        Binding<bool> expanded(
            [weak] {
                auto s = weak.lock();
                return s && s->stampSheetYear().has_value();
            },
            [weak, pageYear](const bool& open) {
                auto s = weak.lock();
                if (!s)
                    return;
                if (!open)
                    s->setStampSheetYear(std::nullopt);
                else if (!s->stampSheetYear())
                    s->setStampSheetYear(pageYear);
            });
        stampRow_ = new StampRow(
            page.stamps, expanded,
            [weak](int64_t year) {
                if (auto s = weak.lock())
                    s->setStampSheetYear(year);
            },
            this);
        addWithTop(column, stampRow_, 14);
    }
    if (page.showsFoot) {
        auto* foot = new BlockText(ViewEnvironment::of(this).localizer(S::foot), T::system(12), secondary);
        foot->setObjectName(QStringLiteral("challengeFoot"));
        foot->setMaximumWidth(640);
        addWithTop(column, foot, 22, Qt::AlignLeft);
    }
}

} // namespace stridelog
