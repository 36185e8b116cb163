/*
 * Shows one badge in a sheet and ties that sheet's life to the screen state's sheetBadge.
 * BadgeSheet builds its whole content in rebuild() and runs it again when the units, the
 * environment key or the drawn progress change. BadgeSheetPresenter::follow() compares sheetBadge
 * with the open dialog and opens, replaces or closes it; closing the dialog in turn clears
 * sheetBadge. Because the two drive each other, dialog_ is reset before a dialog is closed or the
 * state is written, so that neither side answers its own change.
 */
#include "Stridelog/Badges/BadgeSheet.h"

#include "Stridelog/Badges/BadgeArt.h"
#include "Stridelog/Badges/BadgeText.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Badges/MonthlyParts.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Controls/SheetDialog.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QBoxLayout>

#include <algorithm>

namespace stridelog {

// The state may be null: the sheet then shows metric units and no live progress. The layout made
// here stays for the sheet's life; rebuild() only empties and refills it.
BadgeSheet::BadgeSheet(BadgeSheetModel model, ChallengesScreenState* state, Dismiss dismiss, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , state_(state)
    , dismiss_(std::move(dismiss))
{
    setObjectName(QStringLiteral("badgeSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(0);
    if (state_) {
        connect(state_, &ChallengesScreenState::unitsChanged, this, [this] { rebuild(); });
        // The progress list changes with every live publish; the sheet
        // shows of it only the status line and the bar, and made again it
        // would take the focus off its buttons.
        connect(state_, &ChallengesScreenState::badgeProgressChanged, this, [this] {
            // Both values are compared in the form last shown, so a publish that alters neither
            // the text nor the drawn bar leaves the widgets alone.
            if (statusLine() != builtStatus_ || shownShare() != builtShare_)
                rebuild();
        });
    }
    rebuild();
}

QSize BadgeSheet::sizeHint() const
{
    // The texts wrap, so the height depends on the width and is asked for at 520, the width the
    // presenter fixes. The layout's own hint stands in when there is no height for that width.
    return QSize(520, heightForWidth(520) > 0 ? heightForWidth(520) : layout()->sizeHint().height());
}

// Looks the badge up anew on each call, null without a state or when the list lacks it. The
// callers read the result at once and keep no pointer, as the list changes with live publishes.
const BadgeProgress* BadgeSheet::progress() const
{
    if (!state_)
        return nullptr;
    const auto& list = state_->badgeProgress();
    const auto it = std::find_if(list.begin(), list.end(), [&](const BadgeProgress& p) { return p.id == model_.id; });
    return it == list.end() ? nullptr : &*it;
}

double BadgeSheet::shownShare() const
{
    const BadgeProgress* p = progress();
    return BadgeViewKit::drawnShare(p ? p->fraction : 0);
}

QString BadgeSheet::statusLine() const
{
    const ViewEnvironment& env = environment();
    const BadgeText text { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };
    const QString goal = text.detail(model_.definition);
    // Earned badges name their day, with a separate wording for those earned from earlier totals.
    if (const auto* earned = std::get_if<BadgeSheetModel::Earned>(&model_.state))
        return env.localizer(earned->fromEarlierTotals ? UIStrings::Badges::sheetEarnedHistory : UIStrings::Badges::sheetEarned,
            { goal, text.longDay(earned->day) });
    // std::get throws when the state is not Locked, so any further alternative in the model needs
    // its own branch above.
    const auto& locked = std::get<BadgeSheetModel::Locked>(model_.state);
    const BadgeProgress* p = progress();
    // The percentage stops at 99, so a badge still shown as locked does not read 100.
    return env.localizer(UIStrings::Badges::sheetLocked,
        { goal, p ? text.progressLine(*p) : QString(), QString::number(std::min(locked.percent, 99)) });
}

std::optional<QString> BadgeSheet::ruleLine() const
{
    if (!model_.rule)
        return std::nullopt;
    const ViewEnvironment& env = environment();
    switch (model_.rule->kind) {
    case BadgeSheetModel::Rule::Kind::longest: {
        const BadgeText text { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };
        // The day count serves as value and as scale; valueParts() uses the scale for metres only.
        const double days = double(model_.rule->days);
        return env.localizer(UIStrings::Badges::ruleLongest, { text.valueParts(days, BadgeUnit::days, days).joined() });
    }
    case BadgeSheetModel::Rule::Kind::weekend:
        return env.localizer(UIStrings::Badges::ruleWeekend);
    case BadgeSheetModel::Rule::Kind::map:
        return env.localizer(UIStrings::Badges::ruleMap);
    case BadgeSheetModel::Rule::Kind::months:
        return env.localizer(UIStrings::Badges::ruleMonths);
    }
    return std::nullopt;
}

void BadgeSheet::share()
{
    // The id and the router are copied before dismissing, since that may end the sheet; after
    // dismiss_() only these locals are read. The open badge is not cleared here: the presenter
    // does that when its dialog finishes.
    const QString id = model_.id;
    const std::shared_ptr<Router> router = environment().router;
    if (dismiss_)
        dismiss_();
    if (router)
        router->route(Route::shareSheet(ShareCardType::badge(id)));
}

void BadgeSheet::done()
{
    // With the badge cleared, follow() closes the dialog by itself, so dismiss_ can find it closed
    // already. The dismissal also ends a sheet that was shown without a state.
    if (state_)
        state_->setSheetBadge(std::nullopt);
    if (dismiss_)
        dismiss_();
}

void BadgeSheet::environmentChanged()
{
    EnvironmentWidget::environmentChanged();
    // Environment changes that leave the key equal are passed over, because a rebuild replaces the
    // buttons and drops their focus. Before the first build builtFor_ is empty and differs from
    // any key.
    if (builtFor_ != BadgeViewKit::EnvironmentKey::of(environment()))
        rebuild();
}

void BadgeSheet::rebuild()
{
    // What the sheet is built from is noted before the widgets are made; the progress handler and
    // environmentChanged() compare against it later.
    builtFor_ = BadgeViewKit::EnvironmentKey::of(environment());
    builtStatus_ = statusLine();
    builtShare_ = shownShare();
    // The cast relies on the constructor's QVBoxLayout being the only layout this widget gets.
    auto* column = static_cast<QVBoxLayout*>(layout());
    BadgeViewKit::clear(column);
    const ViewEnvironment& env = environment();
    const BadgeText text { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };
    const bool locked = std::holds_alternative<BadgeSheetModel::Locked>(model_.state);

    column->addSpacing(8);
    auto* medal = new BadgeArtView(text.art(model_.definition, locked ? BadgeArtState::locked() : BadgeArtState::earned(), 150));
    medal->setObjectName(QStringLiteral("badgeSheetMedal"));
    column->addWidget(medal, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    auto* name = new BadgeViewKit::BlockText(text.name(model_.definition), StridelogTypography::serif(30, QFont::Medium),
        [](const ViewEnvironment& e) { return BadgeViewKit::ink(e, InkLevel::label); }, Qt::AlignHCenter);
    name->setObjectName(QStringLiteral("badgeSheetName"));
    Accessibility::setRole(name, QAccessible::Heading);
    column->addWidget(name);
    // The sheet's window is named by its badge (a reader names the dialog
    // it enters).
    setWindowTitle(text.name(model_.definition));
    column->addSpacing(8);
    auto* status = new TextView(builtStatus_, { 13.5, QFont::Normal, InkLevel::label2, Qt::AlignHCenter });
    status->setObjectName(QStringLiteral("badgeSheetStatus"));
    column->addWidget(status);
    if (locked) {
        column->addSpacing(12);
        const BadgeProgress* p = progress();
        // The ink is read from the theme at build time, unlike the name's colour above, which is
        // asked for through a function of the environment.
        auto* bar = new BadgeBar(p ? p->fraction : 0, BadgeText::ink(model_.definition.category, env.theme()), 5);
        bar->setObjectName(QStringLiteral("badgeSheetBar"));
        bar->setFixedWidth(220);
        column->addWidget(bar, 0, Qt::AlignHCenter);
    }
    column->addSpacing(14);
    // The row and its texts start without a parent; addLayout() below hands them to the sheet.
    auto* details = new QHBoxLayout();
    details->setSpacing(20);
    details->addStretch(1);
    const QString categoryTitle = text.categoryTitle(model_.definition.category);
    details->addWidget(new TextView(categoryTitle, { 12, QFont::Normal, InkLevel::label2 }));
    details->addWidget(new TextView(env.localizer(UIStrings::Badges::sheetFinish, { text.finishName(model_.definition.tier) }),
        { 12, QFont::Normal, InkLevel::label2 }));
    details->addWidget(new TextView(env.localizer(UIStrings::Badges::sheetCatCount,
                                        { QString::number(model_.categoryEarned), QString::number(model_.categoryTotal), categoryTitle }),
        { 12, QFont::DemiBold, InkLevel::label }));
    // The line about a secret badge appears only once it is earned.
    if (model_.isSecret && !locked)
        details->addWidget(new TextView(env.localizer(UIStrings::Badges::sheetSecret), { 12, QFont::Normal, InkLevel::label2 }));
    details->addStretch(1);
    column->addLayout(details);
    if (const std::optional<QString> rule = ruleLine()) {
        column->addSpacing(10);
        auto* ruleText = new TextView(*rule, { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignHCenter });
        ruleText->setObjectName(QStringLiteral("badgeSheetRule"));
        column->addWidget(ruleText);
    }
    column->addSpacing(22);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    if (model_.isShareable) {
        auto* shareButton = new PushButton(env.localizer(UIStrings::Badges::sheetShare), QStringLiteral("square.and.arrow.up"),
            PushButtonKind::standard, false, std::nullopt, [this] { share(); });
        shareButton->setObjectName(QStringLiteral("badgeSheetShare"));
        buttons->addWidget(shareButton);
    }
    auto* doneButton = new PushButton(env.localizer(UIStrings::Common::buttonDone), std::nullopt, PushButtonKind::primary,
        false, std::nullopt, [this] { done(); });
    doneButton->setObjectName(QStringLiteral("badgeSheetDone"));
    // Return triggers Done, so the sheet can be closed from the keyboard whichever widget has the
    // focus.
    doneButton->setShortcut(QKeySequence(Qt::Key_Return));
    buttons->addWidget(doneButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

// --- BadgeSheetPresenter

BadgeSheetPresenter::BadgeSheetPresenter(ChallengesScreenState* state, QWidget* window)
    : QObject(window)
    , state_(state)
    , window_(window)
{
    // The presenter is a child of the view and goes with it. The closing follow() opens a sheet
    // for a badge that was named before the presenter existed.
    if (state_)
        connect(state_, &ChallengesScreenState::sheetBadgeChanged, this, [this] { follow(); });
    if (window_)
        window_->installEventFilter(this);
    follow();
}

// Opening is queued so that it runs after the view has dealt with its show event; with this object
// as context, the call is dropped if the presenter goes first. The event itself is passed on.
bool BadgeSheetPresenter::eventFilter(QObject* watched, QEvent* event)
{
    // Shown in a window at last: a sheet that waited for it opens now.
    if (watched == window_ && event->type() == QEvent::Show && !dialog_)
        QMetaObject::invokeMethod(this, [this] { follow(); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

BadgeSheetPresenter::~BadgeSheetPresenter()
{
    // The open sheet goes with its presenter. Its own ending (destroyed,
    // finished) must not reach this presenter, which is half gone by now.
    if (QDialog* dialog = dialog_.data()) {
        // With the handlers cut off, sheetBadge keeps its value, so a later presenter on the same
        // state would open the badge again.
        dialog_ = nullptr;
        disconnect(dialog, nullptr, this, nullptr);
        delete dialog;
    }
}

// Brings the dialog in line with sheetBadge, and changes nothing when they already agree. It runs
// at construction, when sheetBadge changes and when the view is shown.
void BadgeSheetPresenter::follow()
{
    if (!state_ || !window_)
        return;
    const std::optional<QString> id = state_->sheetBadge();
    std::optional<BadgeSheetModel> model;
    if (id)
        model = BadgeSheetModel::make(*id, state_->badgeProgress());
    // No badge is named, or the named one has no sheet model: an open dialog closes.
    if (!model) {
        if (dialog_) {
            QPointer<QDialog> closing = dialog_;
            dialog_ = nullptr;
            closing->close();
        }
        return;
    }
    // The same badge is already open, so its dialog stays as it is.
    if (dialog_ && shownID_ == *id)
        return;
    // When the state moves from badge A to B, dialog_ is let go before A closes. A's finished
    // handler then no longer sees its dialog as the current one and leaves B in sheetBadge.
    if (dialog_) {
        QPointer<QDialog> closing = dialog_;
        dialog_ = nullptr;
        closing->close();
    }
    // Not on the screen yet (a page built apart from its window): a dialog
    // now would be a window of its own at the screen's corner, modal to
    // nothing.
    if (!window_->isVisible())
        return;
    shownID_ = *id;
    auto* dialog = new SheetDialog(window_->window(), QStringLiteral("badgeSheetDialog"), SheetDialog::HeldKeys::returnKey);
    // The page's own environment (its providers and language), not only the
    // window's.
    ViewEnvironment::follow(dialog, window_);
    dialog_ = dialog;
    QPointer<QDialog> guard = dialog;
    // The sheet keeps this callback, so it holds a guarded pointer and does nothing once the
    // dialog is gone.
    auto* sheet = new BadgeSheet(*model, state_, [guard] {
        if (guard)
            guard->close();
    });
    dialog->layout()->addWidget(sheet);
    dialog->setFixedWidth(520);
    dialog->setWindowTitle(sheet->windowTitle());
    // A rebuild sets the sheet's title again, for example in another language, and the dialog's
    // title follows.
    connect(sheet, &QWidget::windowTitleChanged, dialog, &QWidget::setWindowTitle);
    // The sheet going away by any path clears the open badge.
    connect(dialog, &QObject::destroyed, this, [this, shownID = shownID_] {
        // isNull(): the sheet is inside its destructor, no QDialog any more.
        if (state_ && state_->sheetBadge() == shownID && dialog_.isNull())
            state_->setSheetBadge(std::nullopt);
    });
    // Runs for Done and for any other closing of the dialog. dialog_ is reset before the state is
    // written, so the follow() this sets off finds nothing left to close. A dialog that was
    // already replaced fails the test and touches nothing.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (dialog_ == dialog) {
            dialog_ = nullptr;
            if (state_)
                state_->setSheetBadge(std::nullopt);
        }
    });
    // show() returns at once; everything after it happens through the connections above.
    dialog->show();
}

} // namespace stridelog
