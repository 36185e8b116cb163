#include "Stridelog/Challenges/ChallengeRenderScenes.h"

#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeSettingsRows.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "Stridelog/Badges/MonthlyParts.h"
#include "Stridelog/Challenges/MonthCard.h"
#include "Stridelog/Challenges/MonthDoneSheet.h"
#include "Stridelog/Challenges/PopoverChallengeStrip.h"
#include "Stridelog/Stamps/StampRow.h"
#include "StridelogUI/Foundation/Binding.h"
#include <QHBoxLayout>
#include "StridelogCards/TenthsDrumMark.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Render/WindowRenderScenes.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace stridelog {

namespace {

// The fixtures moved to the sample's moment.
UIFixtures at(const UIFixtures& fixtures, ChallengeFixtures::Sample sample)
{
    UIFixtures moved = fixtures;
    moved.now = ChallengeFixtures::now(sample, fixtures.calendar);
    moved.live = UIFixtures::make(moved.now, moved.calendar, moved.locale);
    return moved;
}

QWidget* withChallenges(QWidget* view, std::shared_ptr<ChallengesScreenState> state)
{
    auto provider = std::make_shared<ChallengesSurfaces>(ChallengesHandle(std::move(state)));
    return new EnvironmentFrame(view, [provider](ViewEnvironment& env) { env.challengesUI = provider; });
}

// A view made again whenever the environment it is placed in changes, for
// views that set their texts when they are made (a scene's maker runs before
// the scene has its language). The maker gets this view as the parent.
class MadeInPlace final : public EnvironmentWidget {
public:
    explicit MadeInPlace(std::function<QWidget*(QWidget*)> make)
        : make_(std::move(make))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        remake();
    }

protected:
    void environmentChanged() override
    {
        remake();
        EnvironmentWidget::environmentChanged();
    }

private:
    void remake()
    {
        if (view_) {
            layout()->removeWidget(view_);
            view_->hide();
            view_->deleteLater();
        }
        view_ = make_(this);
        layout()->addWidget(view_);
    }

    std::function<QWidget*(QWidget*)> make_;
    QWidget* view_ = nullptr;
};

QWidget* onStage(QWidget* content, int margin)
{
    auto* stage = new StageBackground;
    auto* layout = new QVBoxLayout(stage);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    return stage;
}

} // namespace

QWidget* ChallengeRenderScenes::windowState(const UIFixtures& fixtures, std::shared_ptr<ChallengesScreenState> state)
{
    auto* windowState = new MainWindowState(DeepLink::Tab::challenges, HistoryPeriod::week, HistoryMetric::distance,
        HeatLayer::movement, HeatMapPeriod::today());
    QWidget* window = WindowRenderScenes::window(windowState,
        WindowFixtures::models(fixtures, WindowFixtureState::typical, fixtures.units),
        WindowFixtures::sidebar(fixtures, std::nullopt, fixtures.units));
    windowState->setParent(window);
    return withChallenges(window, std::move(state));
}

std::vector<RenderScene> ChallengeRenderScenes::all(const UIFixtures& fixtures)
{
    using Sample = ChallengeFixtures::Sample;
    using A = ChallengeNotificationAuthorization;
    std::vector<RenderScene> scenes;
    const std::pair<const char*, Sample> months[] = { { "month", Sample::progress }, { "month-done", Sample::done },
        { "month-partial", Sample::partial }, { "month-preview", Sample::preview },
        { "month-february", Sample::february }, { "month-encore", Sample::encore },
        { "month-keysoff", Sample::keysOff } };
    for (const auto& [name, sample] : months) {
        const bool shot = QLatin1String(name) == QLatin1String("month");
        scenes.emplace_back(QString::fromLatin1(name), RenderSize::fixed(1180, 800),
            shot ? std::set<RenderFlag> { RenderFlag::screenshot } : std::set<RenderFlag> {},
            [fixtures, sample](const RenderContext& context) -> QWidget* {
                const UIFixtures moved = at(fixtures, sample);
                auto state = ChallengeFixtures::make(sample, moved, context.localizer, true, A::authorized, true);
                state->setTab(ChallengesTab::month);
                return windowState(moved, state);
            });
    }
    const std::pair<const char*, Sample> strips[] = { { "progress", Sample::progress }, { "done", Sample::done },
        { "partial", Sample::partial }, { "february", Sample::february }, { "encore", Sample::encore },
        { "keysoff", Sample::keysOff }, { "ranked", Sample::ranked }, { "paused", Sample::paused } };
    for (const auto& [name, sample] : strips) {
        scenes.emplace_back(QStringLiteral("challenges/strip-") + QLatin1String(name), RenderSize::fixed(340, 150),
            std::set<RenderFlag> {}, [fixtures, sample](const RenderContext& context) -> QWidget* {
                const UIFixtures moved = at(fixtures, sample);
                auto state = ChallengeFixtures::make(sample, moved, context.localizer, true, A::authorized, true);
                return onStage(new PopoverChallengeStrip(state), 14);
            });
    }
    scenes.emplace_back(QStringLiteral("challenges/strip-newbadge"), RenderSize::fixed(340, 200),
        std::set<RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            const UIFixtures moved = at(fixtures, Sample::progress);
            auto state = ChallengeFixtures::make(Sample::progress, moved, context.localizer, true, A::authorized, true);
            PopoverChallengeModel model = *state->popover();
            model.newBadge = PopoverChallengeModel::NewBadge { QStringLiteral("dist-1000km"), BadgeCategory::distance, 3 };
            return onStage(new PopoverChallengeStrip(model, state->units()), 14);
        });
    scenes.emplace_back(QStringLiteral("stamps/looks"), RenderSize::fixed(760, 430), std::set<RenderFlag> {},
        [](const RenderContext&) -> QWidget* {
            auto* gallery = new QWidget;
            auto* rows = new QVBoxLayout(gallery);
            auto* looks = new QHBoxLayout;
            const MonthKey november = *MonthKey::fromString(u"2027-11");
            for (const StampLook& look : { StampLook::collected(), StampLook::filling(0), StampLook::filling(0.62),
                     StampLook::filling(1.7), StampLook::missed(0.45), StampLook::toCome(), StampLook::notCounted() })
                looks->addWidget(new StampView(StampArt(november, QStringLiteral("2027-11")), look, 90, true));
            rows->addLayout(looks);
            auto* sizes = new QHBoxLayout;
            sizes->addWidget(new StampView(StampArt(*MonthKey::fromString(u"2027-04"), QStringLiteral("2027-04-alt")),
                StampLook::collected(), 200, true));
            sizes->addWidget(new StampView(StampArt(*MonthKey::fromString(u"2027-09"), QStringLiteral("2027-09")),
                StampLook::collected(), 56, false));
            sizes->addStretch(1);
            rows->addLayout(sizes);
            return onStage(gallery, 16);
        });
    const std::tuple<const char*, Sample, bool> stampRows[] = { { "row-progress", Sample::progress, false },
        { "row-done", Sample::done, false }, { "row-open", Sample::done, true }, { "row-preview", Sample::partial, false } };
    for (const auto& [name, sample, open] : stampRows) {
        scenes.emplace_back(QStringLiteral("stamps/") + QLatin1String(name),
            RenderSize::fixed(900, open ? 560 : 140), std::set<RenderFlag> {},
            [fixtures, sample, open](const RenderContext& context) -> QWidget* {
                const UIFixtures moved = at(fixtures, sample);
                auto state = ChallengeFixtures::make(sample, moved, context.localizer, true, A::authorized, true);
                return onStage(new StampRow(state->page()->stamps, Binding<bool>::constant(open), [](int64_t) { }), 16);
            });
    }
    scenes.emplace_back(QStringLiteral("challenges/month-done-sheet"), RenderSize::fixed(420, 470),
        std::set<RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            const UIFixtures moved = at(fixtures, Sample::done);
            auto state = ChallengeFixtures::make(Sample::done, moved, context.localizer, true, A::authorized, true);
            return onStage(new MadeInPlace([state](QWidget* parent) -> QWidget* {
                return new MonthDoneSheet(*state->page(), state, [] { }, parent);
            }),
                0);
        });
    scenes.emplace_back(QStringLiteral("challenges/year-grid"), RenderSize::fixed(900, 230), std::set<RenderFlag> {},
        [fixtures](const RenderContext& context) -> QWidget* {
            const UIFixtures moved = at(fixtures, Sample::done);
            auto state = ChallengeFixtures::make(Sample::done, moved, context.localizer, true, A::authorized, true);
            return onStage(new YearGrid(state->page()->year, state->page()->month, state->units(), std::nullopt,
                               nullptr, true),
                16);
        });
    scenes.emplace_back(QStringLiteral("challenges/goal-sheet"), RenderSize::fixed(360, 240), std::set<RenderFlag> {},
        [](const RenderContext&) -> QWidget* {
            return onStage(new MadeInPlace([](QWidget* parent) -> QWidget* {
                return new PersonalGoalSheet(ChallengeMetric::pointer, 42000, 5000, Units::metric,
                    [](std::optional<double>) { }, [] { }, parent);
            }),
                0);
        });
    scenes.emplace_back(QStringLiteral("challenges/settings-rows"), RenderSize::width(660, 200, 900),
        std::set<RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            const UIFixtures moved = at(fixtures, Sample::progress);
            auto* column = new QWidget;
            auto* layout = new QVBoxLayout(column);
            layout->setSpacing(22);
            layout->setContentsMargins(0, 0, 0, 0);
            const std::tuple<bool, A, bool> states[] = { { false, A::notDetermined, true }, { true, A::denied, true },
                { false, A::authorized, false } };
            for (const auto& [notify, authorization, enabled] : states)
                layout->addWidget(new ChallengeSettingsRows(ChallengeFixtures::make(
                    Sample::progress, moved, context.localizer, notify, authorization, enabled)));
            return onStage(column, 24);
        });
    scenes.emplace_back(QStringLiteral("challenges/share-note"), RenderSize::width(420, 60, 300),
        std::set<RenderFlag> {}, [](const RenderContext&) -> QWidget* {
            return onStage(new ChallengeShareNoteView, 20);
        });
    scenes.emplace_back(QStringLiteral("challenges/notification"), RenderSize::fixed(400, 128),
        std::set<RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            const UIFixtures moved = at(fixtures, Sample::done);
            auto state = ChallengeFixtures::make(Sample::done, moved, context.localizer, true, A::authorized, true);
            return onStage(new ChallengeNotificationMock(state, false), 20);
        });
    return scenes;
}

ChallengeNotificationMock::ChallengeNotificationMock(
    std::shared_ptr<ChallengesScreenState> state, bool showsStamp, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(std::move(state))
    , showsStamp_(showsStamp)
{
    setObjectName(QStringLiteral("challengeNotificationMock"));
}

std::optional<std::pair<QString, QString>> ChallengeNotificationMock::texts() const
{
    if (!state_->page() || !state_->page()->hero())
        return std::nullopt;
    const ChallengesPageModel& page = *state_->page();
    const ChallengesPageModel::Hero& hero = *page.hero();
    const ViewEnvironment& env = environment();
    const ChallengeFormat format(state_->units(), env.locale, env.calendar, env.localizer);
    const ChallengeDefinition& definition = hero.challenge.definition;
    const std::optional<UIString> nameEntry = ChallengeFormat::name(definition.nameID, definition.metric);
    const QString name = nameEntry ? env.localizer(*nameEntry) : QString();
    const QString phrase = format.phrase(hero.challenge, hero.target, hero.partTargets);
    const QString month = format.monthName(hero.month, ChallengeFormat::MonthStyle::wide);
    namespace S = ChallengeStrings;
    const QString title = env.localizer(S::notifyReachedTitle, { month });
    if (page.facts && page.facts->spareDays && *page.facts->spareDays > 0)
        return std::make_pair(title,
            env.localizer(S::notifyReachedBody,
                { name, phrase, env.localizer(S::notifyReachedSpare, {}, *page.facts->spareDays), month }));
    return std::make_pair(title, env.localizer(S::notifyReachedBodyLastDay, { name, phrase, month }));
}

void ChallengeNotificationMock::paintEvent(QPaintEvent*)
{
    const std::optional<std::pair<QString, QString>> content = texts();
    if (!content)
        return;
    const ViewEnvironment& env = environment();
    const StridelogTheme theme = env.theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -4.5);
    QPainterPath shape;
    shape.addRoundedRect(card, 16, 16);
    painter.fillPath(shape.translated(0, 4), QColor(0, 0, 0, 30));
    painter.fillPath(shape, theme.palette().stageCard);
    painter.setPen(QPen(theme.palette().cardLine, 0.5));
    painter.drawPath(shape);
    const QRectF inner = card.adjusted(12, 12, -12, -12);
    TenthsDrumMark::paint(painter, QRectF(inner.topLeft(), QSizeF(32, 32)));
    const QColor ink = env.colorScheme == ColorScheme::dark ? Qt::white : Qt::black;
    QFont font = painter.font();
    // The share action's capsule first: the texts take the width it leaves.
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    const QString action = env.localizer(ChallengeStrings::notifyShareAction);
    const double actionWidth = showsStamp_ ? 30 : QFontMetricsF(font).horizontalAdvance(action) + 16;
    const QRectF button(inner.right() - actionWidth, inner.top(), actionWidth, 22);
    if (!showsStamp_) {
        painter.setFont(font);
        QPainterPath capsule;
        capsule.addRoundedRect(button, 11, 11);
        painter.fillPath(capsule, theme.palette().track);
        painter.setPen(ink);
        painter.drawText(button, Qt::AlignCenter, action);
    }
    const double textLeft = inner.left() + 42;
    const double textWidth = button.left() - 10 - textLeft;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ink);
    const QRectF titleRect(textLeft, inner.top(), textWidth, 18);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font).elidedText(content->first, Qt::ElideRight, textWidth));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.drawText(QRectF(textLeft, titleRect.bottom() + 2, textWidth, inner.bottom() - titleRect.bottom()),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, content->second);
}

} // namespace stridelog
