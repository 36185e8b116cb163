/*
 * Builds the challenge widgets, share cards and short texts for the rest of the app, mostly from
 * one ChallengesScreenState reached through an optional handle. No result is kept: a call looks
 * the state up again and reads its current values. The page, popover strip, settings rows and
 * segment picker receive shared ownership of the state, while cards and texts are made from what
 * it holds at the call. Without a state the answer is nothing, an empty list, false or, for
 * page(), a blank widget; the render scenes need only fixtures. observe() tells a caller when to
 * ask again.
 */
#include "Stridelog/Challenges/ChallengesSurfaces.h"

#include "Stridelog/Badges/BadgeCardView.h"
#include "Stridelog/Badges/BadgeRenderScenes.h"

#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeRenderScenes.h"
#include "Stridelog/Challenges/ChallengeSettingsRows.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "Stridelog/Challenges/ChallengesPage.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/PopoverChallengeStrip.h"
#include "Stridelog/Stamps/StampCardView.h"
#include "Stridelog/Stamps/StampRenderScenes.h"
#include "StridelogFeatures/Badges/BadgeSheetModel.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Share/ShareSheetState.h"

#include <QVBoxLayout>

namespace stridelog {

ChallengesSurfaces::ChallengesSurfaces(std::optional<ChallengesHandle> handle)
    : handle_(std::move(handle))
{
}

ChallengesScreenState* ChallengesSurfaces::state() const
{
    return handle_ ? handle_->state<ChallengesScreenState>() : nullptr;
}

std::shared_ptr<ChallengesScreenState> ChallengesSurfaces::sharedState() const
{
    // The static cast below checks nothing, so state() has to be non-null first. The test also
    // covers an empty handle_, which may not be dereferenced. The pointer returned shares
    // ownership with base(), so a widget holding it keeps the state alive.
    if (!state())
        return nullptr;
    return std::static_pointer_cast<ChallengesScreenState>(handle_->base());
}

std::unique_ptr<QWidget> ChallengesSurfaces::popoverStrip()
{
    // The strip follows the state while the popover is open: it shows
    // itself as soon as a model arrives and hides while there is none.
    if (const std::shared_ptr<ChallengesScreenState> s = sharedState())
        return std::make_unique<PopoverChallengeStrip>(s);
    return nullptr;
}

std::unique_ptr<QWidget> ChallengesSurfaces::page()
{
    if (const std::shared_ptr<ChallengesScreenState> s = sharedState())
        return std::make_unique<ChallengesPage>(s);
    // A blank widget rather than null, unlike the other builders here, so the caller has something
    // to place even without a state.
    return std::make_unique<QWidget>();
}

std::unique_ptr<QWidget> ChallengesSurfaces::settingsRows()
{
    if (const std::shared_ptr<ChallengesScreenState> s = sharedState())
        return std::make_unique<ChallengeSettingsRows>(s);
    return nullptr;
}

std::unique_ptr<QWidget> ChallengesSurfaces::shareOptions(ChallengeSharePart part, QObject* shareSheetState)
{
    const std::shared_ptr<ChallengesScreenState> s = sharedState();
    if (!s || !s->isEnabled())
        return nullptr;
    // The month row and the includes edit the share sheet's state; the note
    // needs none.
    auto* sheet = qobject_cast<ShareSheetState*>(shareSheetState);
    // The cast yields null for a null object and for one of another type. The month and include
    // parts then give no widget, while the note is still built.
    switch (part) {
    case ChallengeSharePart::month:
        return sheet ? std::make_unique<ChallengeShareMonthRow>(s, sheet) : nullptr;
    case ChallengeSharePart::include:
        return sheet ? std::make_unique<ChallengeShareIncludes>(s, sheet) : nullptr;
    case ChallengeSharePart::note:
        return std::make_unique<ChallengeShareNoteView>();
    }
    return nullptr;
}

std::unique_ptr<QWidget> ChallengesSurfaces::stampCard(const MonthKey& month, const ShareCardContext& context,
    CardAppearance appearance, ShareCardFormat format, const ChallengeShareModel::Options& options)
{
    ChallengesScreenState* s = state();
    if (!s)
        return nullptr;
    std::optional<ChallengeShareModel> model = s->shareModel(month, format, options);
    if (!model)
        return nullptr;
    return std::make_unique<StampCardView>(std::move(*model), context, appearance);
}

std::vector<MonthKey> ChallengesSurfaces::shareMonths() const
{
    if (ChallengesScreenState* s = state())
        return s->shareMonths();
    return {};
}

std::vector<QString> ChallengesSurfaces::shareableBadgeIDs() const
{
    ChallengesScreenState* s = state();
    if (!s)
        return {};
    // The ids come from the same call on the same progress list as in currentShareCard(), so its
    // default badge is the first one here.
    const QStringList ids = BadgeShareModel::shareable(s->badgeProgress());
    return std::vector<QString>(ids.begin(), ids.end());
}

std::unique_ptr<QWidget> ChallengesSurfaces::badgeCard(
    const QString& badgeID, const ShareCardContext& context, CardAppearance appearance, ShareCardFormat format)
{
    ChallengesScreenState* s = state();
    if (!s)
        return nullptr;
    const std::optional<BadgeShareModel> model = BadgeShareModel::make(badgeID, s->badgeProgress(), format);
    if (!model)
        return nullptr;
    return std::make_unique<BadgeCardView>(*model, context, appearance);
}

std::optional<ShareCardType> ChallengesSurfaces::currentShareCard() const
{
    ChallengesScreenState* s = state();
    if (!s)
        return std::nullopt;
    if (s->tab() == ChallengesTab::badges) {
        const QStringList shareable = BadgeShareModel::shareable(s->badgeProgress());
        // The badge with the open sheet wins if it can be shared, otherwise the first shareable
        // one is taken. With A and B shareable, a sheet open on B gives B; a sheet on C, or no
        // sheet, gives A.
        if (s->sheetBadge() && shareable.contains(*s->sheetBadge()))
            return ShareCardType::badge(*s->sheetBadge());
        if (!shareable.isEmpty())
            return ShareCardType::badge(shareable.front());
        // Returns here instead of trying the months, so the badges tab never offers a challenge
        // card.
        return std::nullopt;
    }
    // Reached for the month and leaderboard tabs alike. front() is the newest month because
    // shareMonths() sorts newest first.
    const std::vector<MonthKey> months = s->shareMonths();
    if (months.empty())
        return std::nullopt;
    return ShareCardType::challenge(months.front());
}

bool ChallengesSurfaces::isEnabled() const
{
    ChallengesScreenState* s = state();
    return s && s->isEnabled();
}

std::unique_ptr<QWidget> ChallengesSurfaces::segmentPicker()
{
    if (const std::shared_ptr<ChallengesScreenState> s = sharedState())
        return std::make_unique<ChallengesSegmentPicker>(s);
    return nullptr;
}

std::optional<SidebarValue> ChallengesSurfaces::sidebarValue() const
{
    ChallengesScreenState* s = state();
    if (!s || !s->isEnabled() || !s->page())
        return std::nullopt;
    const ChallengesPageModel::Hero* hero = s->page()->hero();
    if (!hero)
        return std::nullopt;
    // A target of zero or less counts as a share of 0, which avoids dividing by zero. A value
    // above the target is not capped here.
    const double fraction = hero->target > 0 ? hero->value / hero->target : 0;
    const int64_t percent = ChallengeFormat::wholePercent(fraction);
    QString spoken = s->localizer()(ChallengeStrings::sidebarValueA11y, {}, percent);
    // Either source is enough, and each optional is tested before its member is read. The flag
    // only lengthens the spoken text; the percent shown stays the same.
    const bool newBadges = (s->popover() && s->popover()->newBadge) || (s->badges() && !s->badges()->newIDs.isEmpty());
    if (newBadges)
        spoken += QStringLiteral(", ") + s->localizer()(ChallengeStrings::sidebarDotA11y);
    const ChallengeFormat format(s->units(), s->locale(), s->calendar(), s->localizer());
    return SidebarValue { format.percent(percent), spoken };
}

std::optional<QString> ChallengesSurfaces::toolbarSubtitle() const
{
    ChallengesScreenState* s = state();
    // The page is required even on the badges tab, where the count itself comes from badges(),
    // because the fallback title needs the page's month.
    if (!s || !s->page())
        return std::nullopt;
    const ChallengeFormat format(s->units(), s->locale(), s->calendar(), s->localizer());
    const QString title = format.monthTitle(s->page()->month);
    switch (s->tab()) {
    case ChallengesTab::badges:
        if (s->badges())
            return s->localizer()(ChallengeStrings::badgesCount,
                { QString::number(s->badges()->earned), QString::number(s->badges()->total) });
        return title;
    case ChallengesTab::month:
        return title;
    case ChallengesTab::leaderboard:
        return s->localizer()(ChallengeStrings::leaderboardSubtitle, { title });
    }
    return title;
}

std::vector<RenderScene> ChallengesSurfaces::renderScenes() const
{
    return renderScenes(UIFixtures::standard());
}

std::vector<RenderScene> ChallengesSurfaces::renderScenes(const UIFixtures& fixtures) const
{
    // The challenge scenes, the badge galleries, the badge page, sheet and
    // overlay scenes, and last the stamp scenes (the project's extra scenes
    // are the render program's, ChallengeRenderScenes::extras).
    std::vector<RenderScene> scenes = ChallengeRenderScenes::all(fixtures);
    // galleryScenes() takes no fixtures, so it cannot join the list below, whose entries must
    // share one function type for auto* to be deduced.
    for (RenderScene& scene : BadgeRenderScenes::galleryScenes())
        scenes.push_back(std::move(scene));
    for (auto* list : { &BadgeRenderScenes::pageScenes, &BadgeRenderScenes::sheetScenes, &BadgeRenderScenes::overlayScenes,
             &StampRenderScenes::scenes })
        for (RenderScene& scene : (*list)(fixtures))
            scenes.push_back(std::move(scene));
    return scenes;
}

void ChallengesSurfaces::observe(QObject* context, std::function<void()> changed)
{
    ChallengesScreenState* s = state();
    // The context bounds the connections: they end when it or the state is destroyed, so none are
    // made without it.
    if (!s || !context)
        return;
    // Naming the signals instead of connecting the state's changed() leaves out writes such as
    // setNow(). Each signal calls back separately: openBadge() called on the month tab with a new
    // sheet id runs the callback twice, first for the tab and then for the sheet. The signals
    // listed must share one signature, here without arguments.
    for (auto signal : { &ChallengesScreenState::isEnabledChanged, &ChallengesScreenState::popoverChanged,
             &ChallengesScreenState::pageChanged, &ChallengesScreenState::tabChanged,
             &ChallengesScreenState::badgesChanged, &ChallengesScreenState::shareInputsChanged,
             &ChallengesScreenState::sheetBadgeChanged, &ChallengesScreenState::localizerChanged })
        QObject::connect(s, signal, context, changed);
}

} // namespace stridelog
