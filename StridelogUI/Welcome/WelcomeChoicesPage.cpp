/*
 * Lays out the tour's choices page by hand and connects its three controls to the settings. The
 * page's fields are what the controls show: reload fills them from the store, and the rows reach
 * them through bindings that call the change methods. A change goes to the settings model while
 * one exists, otherwise to the actions. build creates the widgets and ends in place, which
 * computes geometry and opacity from the width and progress and runs again on every resize or new
 * progress. A changed environment discards the widgets and builds them again.
 */
#include "StridelogUI/Welcome/WelcomeChoicesPage.h"

#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Providers/DirectUIProvider.h"
#include "StridelogUI/Settings/SettingsActions.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Welcome/WelcomeAppIcon.h"
#include "StridelogUI/Welcome/WelcomeMotion.h"
#include "StridelogUI/Welcome/WelcomeViewParts.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>

#include <cmath>

namespace stridelog {

namespace {
// A NaN quotient counts as 0, so a bad progress value leaves the part at the start of its reveal
// rather than reaching the geometry.
double eased(double quotient)
{
    return WelcomeCurves::value(WelcomeCurve::out, std::isnan(quotient) ? 0 : WelcomeMotion::clamp(quotient, 0, 1));
}
// The widget owns its effect. At full opacity the effect is removed, which also deletes it, so
// that the widget paints directly again; below that an existing effect is reused.
void setOpacity(QWidget* widget, double opacity)
{
    if (!widget)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 1) {
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}
} // namespace

// The icon's reveal ends at progress 0.4.
double WelcomeChoicesPage::headReveal(double progress) { return eased(progress / 0.4); }
// The rows start at 0.15 and end at 0.6, so they trail the icon: at progress 0.4 the icon is done
// while the rows are at 0.25 / 0.45, about 0.56 before easing.
double WelcomeChoicesPage::rowsReveal(double progress) { return eased((progress - 0.15) / 0.45); }

// The store and the actions are held by reference and must outlive the page. The model is held
// weakly, so once it is destroyed the changes go to the actions.
WelcomeChoicesPage::WelcomeChoicesPage(
    SettingsStore& store, SettingsActions& actions, Units defaultUnits, double progress, QWidget* parent,
    SettingsModel* model)
    : EnvironmentWidget(parent)
    , store_(store)
    , actions_(actions)
    , model_(model)
    , defaultUnits_(defaultUnits)
    , progress_(progress)
{
    setObjectName(QStringLiteral("welcomeChoices"));
    reload();
    build();
}

void WelcomeChoicesPage::reload()
{
    openAtLogin_ = store_.value(SettingKeys::launchAtLoginIntent);
    showInDock_ = store_.value(SettingKeys::showInDock);
    // Units may never have been chosen; the default from the constructor then stands in and is not
    // written to the store.
    units_ = store_.value(SettingKeys::units).value_or(defaultUnits_);
    if (group_)
        group_->update();
    // The rows hold getters onto the fields above rather than copies, so every descendant is asked
    // to repaint.
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}

void WelcomeChoicesPage::changeOpenAtLogin(bool on)
{
    if (model_)
        model_->setLaunchAtLogin(on);
    else
        actions_.setLoginItem(on);
    // Read after the setter returns, so the result must be in the store by then.
    openAtLogin_ = store_.value(SettingKeys::launchAtLoginIntent);
    update();
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}

void WelcomeChoicesPage::changeShowInDock(bool on)
{
    showInDock_ = on;
    if (model_)
        model_->setShowInDock(on);
    else
        actions_.setShowInDock(on);
}

void WelcomeChoicesPage::changeUnits(Units units)
{
    units_ = units;
    if (model_)
        model_->setUnits(units);
    else
        actions_.setUnits(units);
}

void WelcomeChoicesPage::build()
{
    const Localizer& text = environment().localizer;
    namespace O = UIStrings::Onboarding;
    namespace S = UIStrings::Settings;
    icon_ = new WelcomeAppIconView(this);
    Accessibility::setRole(icon_, QAccessible::Graphic);
    icon_->setAccessibleName(text(O::onboarding1IconA11y));
    headline_ = new WelcomeHeadline(text(O::onboarding4Title), this);
    lede_ = new WelcomeLede(text(O::onboarding4Lede), this);
    // The callbacks hold a weak pointer because environmentChanged detaches old rows and deletes
    // them later, so a row can outlive the page. Its getters then fall back to false or metric.
    QPointer<WelcomeChoicesPage> self(this);
    auto* login = new StageToggleRow(text(S::generalOpenAtLogin), text(S::generalOpenAtLoginSub),
        Binding<bool>([self] { return self && self->openAtLogin_; },
            [self](const bool& on) {
                if (self)
                    self->changeOpenAtLogin(on);
            }));
    login->setObjectName(QStringLiteral("welcomeOpenAtLogin"));
    auto* dock = new StageToggleRow(text(S::generalShowInDock), text(S::generalShowInDockSub),
        Binding<bool>([self] { return self && self->showInDock_; },
            [self](const bool& on) {
                if (self)
                    self->changeShowInDock(on);
            }));
    dock->setObjectName(QStringLiteral("welcomeShowInDock"));
    auto* units = new StageSegmented<Units>(text(O::onboarding4UnitsA11y),
        Binding<Units>([self] { return self ? self->units_ : Units::metric; },
            [self](const Units& value) {
                if (self)
                    self->changeUnits(value);
            }),
        { { Units::metric, text(S::generalUnitsMetric) }, { Units::imperial, text(S::generalUnitsImperial) } });
    units->setObjectName(QStringLiteral("welcomeUnits"));
    auto* unitsRow = new StageRow(text(O::onboarding4UnitsA11y), std::nullopt, std::nullopt, units);
    group_ = new StageGroup({ login, new StageDivider, dock, new StageDivider, unitsRow }, this);
    if (const std::shared_ptr<DirectUIProvider>& direct = environment().directUI) {
        if (std::unique_ptr<QWidget> foot = direct->welcomeUpdatesFootnote()) {
            // Ownership passes from the unique_ptr to the Qt parent set on the next line.
            footnote_ = foot.release();
            footnote_->setParent(this);
        }
    }
    place();
}

void WelcomeChoicesPage::setProgress(double progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    place();
}

// Safe to call at any time: group_ is the last of the required widgets to be made, so once it is
// set the icon, headline and lede exist too.
void WelcomeChoicesPage::place()
{
    if (!group_)
        return;
    const double head = headReveal(progress_);
    const double rows = rowsReveal(progress_);
    // Until the page has a width, the layout assumes 640.
    const int w = width() > 0 ? width() : 640;
    // The icon grows from about 81 to 88 around a fixed centre 104 below the top.
    const double side = 88 * (0.92 + 0.08 * head);
    icon_->setGeometry(QRectF(w / 2.0 - side / 2, 56 + 48 - side / 2, side, side).toRect());
    setOpacity(icon_, head);
    icon_->setVisible(head > 0);
    headline_->setGeometry(0, 56 + 96 + 12, w, 38);
    const int ledeTop = 56 + 96 + 12 + 38 + 6;
    const int ledeHeight = lede_->heightForWidth(w);
    lede_->setGeometry(0, ledeTop, w, ledeHeight);
    // The rows start 6 lower and rise into place; halfway through the reveal the offset is 3.
    const int offset = int(std::lround(6 - 6 * rows));
    const int groupTop = ledeTop + ledeHeight + 24;
    group_->setGeometry((w - 460) / 2, groupTop + offset, 460, group_->heightForWidth(460));
    setOpacity(group_, rows);
    if (footnote_) {
        // One line, 600 wide: a longer language shrinks to 0.9, then is cut.
        footnote_->setGeometry((w - 600) / 2, group_->geometry().bottom() + 1 + 14, 600,
            std::max(16, footnote_->hasHeightForWidth() ? footnote_->heightForWidth(600) : footnote_->sizeHint().height()));
        setOpacity(footnote_, rows);
    }
}

void WelcomeChoicesPage::resizeEvent(QResizeEvent* event)
{
    EnvironmentWidget::resizeEvent(event);
    place();
}

void WelcomeChoicesPage::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    // The settings may have changed elsewhere while the page was hidden.
    reload();
}

void WelcomeChoicesPage::environmentChanged()
{
    EnvironmentWidget::environmentChanged();
    // Texts come from the environment's localizer: built again for it.
    for (QWidget* old : { static_cast<QWidget*>(icon_), static_cast<QWidget*>(headline_),
             static_cast<QWidget*>(lede_), static_cast<QWidget*>(group_), footnote_ }) {
        if (old) {
            old->hide();
            // Deletion is deferred so that an old widget still handling an event can finish.
            // Hiding comes first, since without a parent it would count as a window of its own.
            old->deleteLater();
            old->setParent(nullptr);
        }
    }
    // Cleared before building, so place can't reach the discarded widgets and an old footnote
    // doesn't linger if the new environment has none.
    icon_ = nullptr;
    headline_ = nullptr;
    lede_ = nullptr;
    group_ = nullptr;
    footnote_ = nullptr;
    build();
    // Children added to a parent that is already visible stay hidden until shown.
    for (QWidget* child : { static_cast<QWidget*>(icon_), static_cast<QWidget*>(headline_),
             static_cast<QWidget*>(lede_), static_cast<QWidget*>(group_), footnote_ }) {
        if (child)
            child->show();
    }
}

} // namespace stridelog
