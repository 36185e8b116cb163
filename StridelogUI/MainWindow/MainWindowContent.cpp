#include "StridelogUI/MainWindow/MainWindowContent.h"

#include "StridelogUI/Controls/FocusKeeper.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/MainWindow/FloatingSidebarPanel.h"
#include "StridelogUI/MainWindow/ToolbarControls.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/CentredColumnLayout.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Screens/PlaceholderScreen.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QPointer>

#include <optional>
#include <utility>

namespace stridelog {

namespace {

const KeyboardUIProvider* keyboardOf(const ViewEnvironment& env)
{
    return env.keyboardUI.get();
}

// The placeholder of a data tab whose screen has not arrived: the tab's
// title and the screen's subtitle; the heat map's trailing view at its top
// trailing corner.
QWidget* placeholderScreen(const QString& title, const std::optional<QString>& detail, QWidget* trailing)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("placeholderScreen"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (trailing) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(trailing);
        column->addLayout(row);
    }
    // The title arrives resolved: a text with no key and itself as default.
    column->addWidget(new PlaceholderScreen(CopyText { QString(), {}, std::nullopt, title }, detail));
    column->addStretch(1);
    return page;
}

} // namespace

// --- Pure rules

const ChallengesUIProvider* MainWindowContent::enabledChallenges(const ChallengesUIProvider* challenges)
{
    return challenges && challenges->isEnabled() ? challenges : nullptr;
}

QString MainWindowContent::title(const Destination& destination, const Localizer& localizer,
    const KeyboardUIProvider* keyboard, const ChallengesUIProvider* challenges)
{
    using namespace UIStrings;
    if (const std::optional<Destination::Page> page = destination.pageValue()) {
        switch (*page) {
        case Destination::Page::widgets:
            return localizer(Window::sidebarWidgets);
        case Destination::Page::settings:
            return localizer(Window::sidebarSettings);
        case Destination::Page::feedback:
            return localizer(Window::sidebarFeedback);
        }
    }
    const DeepLink::Tab tab = *destination.tabValue();
    switch (tab) {
    case DeepLink::Tab::today:
    case DeepLink::Tab::history:
    case DeepLink::Tab::heatmap:
        return SidebarList::title(tab, localizer, keyboard, challenges);
    case DeepLink::Tab::keyboard:
        return keyboard ? localizer.resolve(keyboard->text(KeyboardString::of(KeyboardString::Case::tabTitle)))
                        : localizer(Window::sidebarToday);
    case DeepLink::Tab::scroll:
        return localizer(Scroll::title);
    case DeepLink::Tab::lifetime:
        return localizer(Lifetime::title);
    case DeepLink::Tab::challenges:
        if (const ChallengesUIProvider* enabled = enabledChallenges(challenges))
            return localizer.resolve(enabled->text(ChallengesString::tabTitle));
        return localizer(Window::sidebarToday);
    }
    return QString();
}

std::optional<QString> MainWindowContent::subtitle(const Destination& destination, const MainWindowModels& models,
    const Localizer& localizer, const ChallengesUIProvider* challenges)
{
    using namespace UIStrings;
    const std::optional<DeepLink::Tab> tab = destination.tabValue();
    if (!tab)
        return std::nullopt;
    switch (*tab) {
    case DeepLink::Tab::today:
    case DeepLink::Tab::keyboard:
        return models.today.dayTitle;
    case DeepLink::Tab::history:
        return models.history.periodTitle;
    case DeepLink::Tab::heatmap: {
        const HeatMapScreenModel& heat = models.heatMap;
        QString period;
        switch (heat.map.period.kind()) {
        case HeatMapPeriod::Kind::today:
            period = localizer(HeatMap::periodToday);
            break;
        case HeatMapPeriod::Kind::last7Days:
            period = localizer(HeatMap::periodLast7);
            break;
        case HeatMapPeriod::Kind::last30Days:
            period = localizer(HeatMap::periodLast30);
            break;
        case HeatMapPeriod::Kind::day:
            if (!heat.chosenDayText)
                return std::nullopt;
            period = *heat.chosenDayText;
            break;
        }
        if (heat.selected) {
            // Spaces and tabs only: the name of a display may hold other
            // characters that mean something.
            QString name = heat.selected->name();
            qsizetype start = 0;
            qsizetype end = name.size();
            auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
            while (start < end && blank(name[start]))
                ++start;
            while (end > start && blank(name[end - 1]))
                --end;
            name = name.mid(start, end - start);
            if (!name.isEmpty())
                return localizer(Window::toolbarSubtitleHeatmap, { period, name });
        }
        return period;
    }
    case DeepLink::Tab::scroll:
        return models.scroll.dayTitle;
    case DeepLink::Tab::lifetime:
        if (models.lifetime.isFirstDay)
            return localizer(Common::sinceToday);
        if (models.lifetime.trackingSinceText)
            return localizer(Common::since, { *models.lifetime.trackingSinceText });
        return std::nullopt;
    case DeepLink::Tab::challenges:
        if (const ChallengesUIProvider* enabled = enabledChallenges(challenges))
            return enabled->toolbarSubtitle();
        return models.today.dayTitle;
    }
    return std::nullopt;
}

ShareCardType MainWindowContent::shareCard(DeepLink::Tab tab, const ChallengesUIProvider* challenges)
{
    switch (tab) {
    case DeepLink::Tab::history:
        return ShareCardType::week();
    case DeepLink::Tab::lifetime:
        return ShareCardType::lifetime();
    case DeepLink::Tab::challenges:
        if (const ChallengesUIProvider* enabled = enabledChallenges(challenges)) {
            if (const std::optional<ShareCardType> current = enabled->currentShareCard())
                return *current;
            const std::vector<MonthKey> months = enabled->shareMonths();
            if (!months.empty())
                return ShareCardType::challenge(months.front());
        }
        return ShareCardType::today();
    default:
        return ShareCardType::today();
    }
}

std::optional<QString> MainWindowContent::heatCovered(const MainWindowModels& models)
{
    const HeatMapScreenModel& heat = models.heatMap;
    if (heat.map.period.kind() != HeatMapPeriod::Kind::today || !heat.selected)
        return std::nullopt;
    for (const DisplayShare& share : models.today.displays) {
        if (share.key == heat.selected->key())
            return share.distance;
    }
    return std::nullopt;
}

QString MainWindowContent::heatCoveredSpoken(const MainWindowModels& models)
{
    if (!heatCovered(models))
        return {};
    for (const DisplayShare& share : models.today.displays) {
        if (share.key == models.heatMap.selected->key())
            return share.spokenDistance;
    }
    return {};
}

bool MainWindowContent::showsDayNavigation(DeepLink::Tab tab, const MainWindowModels& models)
{
    switch (tab) {
    case DeepLink::Tab::today:
    case DeepLink::Tab::scroll:
        return true;
    case DeepLink::Tab::keyboard:
        return models.keyboard
            && (models.keyboard->state.kind() == KeyboardViewState::Case::counting
                || models.keyboard->state.kind() == KeyboardViewState::Case::revoked);
    default:
        return false;
    }
}

// --- The view

MainWindowContent::MainWindowContent(MainWindowState& state, MainWindowModels models, WindowSidebarModel sidebar,
    Layout layout, Container detailContainer, MainWindowSlots slots, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(state)
    , models_(std::move(models))
    , layout_(layout)
    , detailContainer_(std::move(detailContainer))
    , slots_(std::move(slots))
{
    setObjectName(QStringLiteral("mainWindowContent"));
    sidebar_ = new SidebarList(state_, std::move(sidebar));
    detailHost_ = new QWidget;
    detailHost_->setObjectName(QStringLiteral("mainWindowDetail"));
    auto* detailLayout = new QVBoxLayout(detailHost_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    if (layout_ == Layout::window) {
        background_ = new StageBackground(this);
        background_->setObjectName(QStringLiteral("mainWindowBackground"));
        auto* columns = new FixedSidebarLayout(WindowMetrics::sidebarWidth, this);
        columns->addWidget(new FixedSidebarColumn(sidebar_));
        columns->addWidget(detailHost_);
        // The title strip stays while the detail under it is built again, so
        // the title keeps the padding it measured.
        auto* strip = new QWidget;
        strip->setObjectName(QStringLiteral("windowTitleStrip"));
        strip->setFixedHeight(int(WindowToolbarStrip::height));
        auto* stripRow = new QHBoxLayout(strip);
        stripRow->setContentsMargins(0, 0, 0, 0);
        toolbarTitle_ = new WindowToolbarTitle(QString(), std::nullopt, WindowMetrics::titleLeading);
        stripRow->addWidget(toolbarTitle_, 0, Qt::AlignLeft | Qt::AlignVCenter);
        stripRow->addStretch(1);
        heightKeeper_ = new ToolbarHeightKeeper;
        stripRow->addWidget(heightKeeper_, 0, Qt::AlignCenter);
        detailLayout->addWidget(strip);
        // The window's first focus goes to its first control in reading
        // order (the page list) as it shows: an invisible target holding it
        // would be announced to a screen reader as an unnamed element.
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* column = new QWidget;
        column->setObjectName(QStringLiteral("sidebarColumn"));
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(int(FloatingSidebarPanel::inset), int(FloatingSidebarPanel::inset) + int(stackSidebarTop), 0,
            int(FloatingSidebarPanel::inset));
        columnLayout->addWidget(sidebar_);
        sidebar_->setFixedWidth(int(stackSidebarWidth));
        row->addWidget(column);
        row->addWidget(detailHost_, 1);
    }
    connect(&state_, &MainWindowState::destinationChanged, this, [this] { scheduleRebuild(); });
    connect(&state_, &MainWindowState::dataTabChanged, this, [this] { scheduleRebuild(); });
    connect(&state_, &MainWindowState::dayAnchorChanged, this, [this] { scheduleRebuild(); });
    rebuild();
}

void MainWindowContent::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    if (layout_ != Layout::window)
        return;
    // Once the first layout is done. The toolkit gives an activated window
    // its first control only when no popup is open (the window is often
    // opened from the popover), and never again once it holds one.
    QPointer<MainWindowContent> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible() || self->window()->focusWidget())
            return;
        const std::vector<QWidget*> stops = TabOrder::stops(self->window());
        if (!stops.empty())
            stops.front()->setFocus(Qt::OtherFocusReason);
    });
}

void MainWindowContent::setModels(const MainWindowModels& models)
{
    if (models == models_)
        return;
    const MainWindowModels before = std::exchange(models_, models);
    // A page (Settings, Widgets, Feedback…) is not built from the models:
    // the one on show stays as it is, with its scroll position and any open
    // control. The models change with every move of the pointer.
    const Destination destination = state_.destination();
    if (!destination.tabValue() && detail_ && builtDestination_ == destination)
        return;
    // The Challenges page comes from its provider and follows the challenge
    // state itself (a badge's sheet open over it stays open); of the models
    // only the day matters to its title row.
    const ViewEnvironment& env = environment();
    if (destination.tabValue() == DeepLink::Tab::challenges && env.challengesUI && env.challengesUI->isEnabled()
        && detail_ && builtDestination_ == destination && !rebuildPending_ && before.todayKey == models_.todayKey
        && before.trackingSince == models_.trackingSince) {
        if (toolbarTitle_)
            toolbarTitle_->setTexts(title(), subtitle());
        return;
    }
    if (!rebuildPending_ && updateInPlace(before))
        return;
    scheduleRebuild();
}

bool MainWindowContent::updateInPlace(const MainWindowModels& before)
{
    const Destination destination = state_.destination();
    const std::optional<DeepLink::Tab> tab = destination.tabValue();
    auto* screen = dynamic_cast<InPlaceScreen*>(screen_.data());
    if (!screen || !tab || builtDestination_ != destination)
        return false;
    // The header is built from the models too: it must stay as it is.
    if (*tab == DeepLink::Tab::history || *tab == DeepLink::Tab::heatmap || before.todayKey != models_.todayKey
        || before.trackingSince != models_.trackingSince
        || showsDayNavigation(*tab, before) != showsDayNavigation(*tab, models_))
        return false;
    const ViewEnvironment& env = environment();
    const std::optional<QString> subtitleBefore = subtitle(destination, before, env.localizer, env.challengesUI.get());
    if (layout_ == Layout::stack && subtitleBefore != subtitle())
        return false;
    const ScreenSlotInput input { models_, state_, std::nullopt, nullptr };
    if (!screen->takeModels(input))
        return false;
    if (toolbarTitle_)
        toolbarTitle_->setTexts(title(), subtitle());
    return true;
}

void MainWindowContent::setSidebarModel(const WindowSidebarModel& sidebar)
{
    sidebar_->setModel(sidebar);
}

QString MainWindowContent::title() const
{
    const ViewEnvironment& env = environment();
    return title(state_.destination(), env.localizer, keyboardOf(env), env.challengesUI.get());
}

std::optional<QString> MainWindowContent::subtitle() const
{
    const ViewEnvironment& env = environment();
    return subtitle(state_.destination(), models_, env.localizer, env.challengesUI.get());
}

std::optional<ShareCardType> MainWindowContent::shareCard() const
{
    const std::optional<DeepLink::Tab> tab = state_.destination().tabValue();
    if (!tab)
        return std::nullopt;
    return shareCard(*tab, environment().challengesUI.get());
}

std::optional<QString> MainWindowContent::heatCovered() const
{
    return heatCovered(models_);
}

WindowToolbarTitle* MainWindowContent::toolbarTitle() const
{
    return toolbarTitle_ && state_.destination().tabValue() ? toolbarTitle_.data() : nullptr;
}

namespace {

// Set on a menu whose closing the content waits for.
constexpr char kHoldsRebuild[] = "stridelogHoldsRebuild";

// The menu open on the screen from a control inside `content`, if any.
QWidget* openMenuInside(const QWidget* content)
{
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !popup->isVisible())
        return nullptr;
    for (const QObject* owner = popup->parent(); owner; owner = owner->parent()) {
        if (owner == content)
            return popup;
    }
    return nullptr;
}

} // namespace

void MainWindowContent::settle()
{
    if (!rebuildPending_)
        return;
    // A picker's menu belongs to the picker: building the page again under
    // it would close it at once, and the models change with every move of
    // the pointer (the heat map's with every click). The page is built
    // again once the menu has closed, with whatever was picked in it.
    if (QWidget* menu = openMenuInside(this)) {
        if (!menu->property(kHoldsRebuild).toBool()) {
            menu->setProperty(kHoldsRebuild, true);
            QPointer<MainWindowContent> self(this);
            const auto resume = [self] {
                if (self)
                    self->settle();
            };
            if (auto* popup = qobject_cast<QMenu*>(menu))
                connect(popup, &QMenu::aboutToHide, this, resume, Qt::QueuedConnection);
            connect(menu, &QObject::destroyed, this, resume, Qt::QueuedConnection);
        }
        return;
    }
    // Nor under a press: a pill opens its menu when the button is let go,
    // and the pointer's way to the control changes the models, so a page
    // built again between press and release would lose the click.
    if (QGuiApplication::mouseButtons() != Qt::NoButton && rect().contains(mapFromGlobal(QCursor::pos()))) {
        if (!holdsForPress_) {
            holdsForPress_ = true;
            qApp->installEventFilter(this);
        }
        return;
    }
    rebuild();
}

bool MainWindowContent::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool let = type == QEvent::MouseButtonRelease || type == QEvent::ApplicationDeactivate
        || (type == QEvent::MouseMove && QGuiApplication::mouseButtons() == Qt::NoButton);
    if (holdsForPress_ && let) {
        holdsForPress_ = false;
        qApp->removeEventFilter(this);
        // After the release has reached the control it was meant for.
        settleLater();
    }
    return EnvironmentWidget::eventFilter(watched, event);
}

void MainWindowContent::settleLater()
{
    QPointer<MainWindowContent> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->settle();
        },
        Qt::QueuedConnection);
}

void MainWindowContent::scheduleRebuild()
{
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    // After the event that asked for it: a control inside the detail may be
    // the one whose click changed the state.
    settleLater();
}

void MainWindowContent::rebuild()
{
    rebuildPending_ = false;
    const Destination destination = state_.destination();
    // The same data screen with new models or another day: only the column
    // inside the window's container is built again, so the container keeps
    // its place (the user's scroll position).
    if (layout_ == Layout::window && detail_ && columnHost_ && builtDestination_ == destination) {
        // The control the user is on (Previous day, a period, a layer)
        // takes the focus in the new column before the old one hides, so
        // the focus stays where the user is.
        QWidget* old = columnHost_->findChild<QWidget*>(QStringLiteral("dataColumn"), Qt::FindDirectChildrenOnly);
        const FocusKeeper focus(old);
        if (old) {
            columnHost_->layout()->removeWidget(old);
            old->setObjectName(QString());
        }
        screen_ = nullptr;
        header_ = nullptr;
        QWidget* column = makeDataColumn(*destination.tabValue());
        columnHost_->layout()->addWidget(column);
        // Built apart from the window: its views learn their environment now.
        ViewEnvironment::tell(column);
        // In place at once: a layout shows a new child only on a later turn
        // of the event loop, and a click meanwhile would find no control.
        columnHost_->layout()->activate();
        column->show();
        // The new column joined the window's Tab order at its end: it goes
        // back where it stands on screen.
        TabOrder::followLayouts(detail_);
        focus.restore(column);
        if (old) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        toolbarTitle_->setTexts(title(), subtitle());
        if (window())
            window()->setWindowTitle(title());
        return;
    }
    const bool samePage = builtDestination_ == destination;
    builtDestination_ = destination;
    columnHost_ = nullptr;
    // The same page built again (Challenges turned on or off from its own
    // header): the control the user is on takes the focus in the new one.
    QWidget* old = detail_;
    std::optional<FocusKeeper> focus;
    if (old)
        focus.emplace(old);
    if (old)
        detailHost_->layout()->removeWidget(old);
    screen_ = nullptr;
    header_ = nullptr;
    detail_ = makeDetail();
    detailHost_->layout()->addWidget(detail_);
    ViewEnvironment::tell(detail_);
    detail_->show();
    // Tab walks the page as it reads, top to bottom and leading to
    // trailing: a part the page built after its neighbours (a section
    // picker built again once the page had its environment) would
    // otherwise come after everything else.
    TabOrder::followLayouts(detail_);
    // Another page: a control of the page that goes hands the focus to the
    // sidebar, where the page was chosen, rather than to whatever follows.
    // Another page chosen by its keys with the keys elsewhere (a pinned
    // entry, the toolbar): they go to the sidebar's entry for it too, so a
    // reader hears which page was chosen. On the list itself its moved row
    // says so already.
    if (focus && samePage)
        focus->restore(detail_);
    else if (focus && focus->holdsFocus() && sidebar_)
        sidebar_->takeFocus();
    else if (old && !samePage && sidebar_ && window() && window()->isActiveWindow() && !sidebar_->listHasFocus())
        sidebar_->takeFocus();
    if (old) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (layout_ == Layout::window && window())
        window()->setWindowTitle(title());
}

QString MainWindowContent::challengeHeaderKey() const
{
    ChallengesUIProvider* challenges = environment().challengesUI.get();
    if (!challenges)
        return QString();
    const std::optional<ShareCardType> card = shareCard();
    return (challenges->isEnabled() ? QStringLiteral("on:") : QStringLiteral("off:")) + (card ? card->id() : QString());
}

void MainWindowContent::challengesChanged()
{
    const std::optional<DeepLink::Tab> tab = state_.destination().tabValue();
    const QString key = challengeHeaderKey();
    // Off the Challenges page only the switch matters (the page may go).
    if (key != challengeHeaderKey_ && (tab == DeepLink::Tab::challenges || key.left(3) != challengeHeaderKey_.left(3))) {
        challengeHeaderKey_ = key;
        scheduleRebuild();
        return;
    }
    challengeHeaderKey_ = key;
    if (tab == DeepLink::Tab::challenges && toolbarTitle_)
        toolbarTitle_->setTexts(title(), subtitle());
}

void MainWindowContent::environmentChanged()
{
    ChallengesUIProvider* challenges = environment().challengesUI.get();
    if (challenges && challenges != observedChallenges_) {
        observedChallenges_ = challenges;
        QPointer<MainWindowContent> self(this);
        challenges->observe(this, [self]() {
            if (self)
                self->challengesChanged();
        });
    }
    challengeHeaderKey_ = challengeHeaderKey();
    // Told from outside the detail (a new language, appearance or provider):
    // built again at once, so a still image shows the new environment.
    rebuild();
    EnvironmentWidget::environmentChanged();
}

void MainWindowContent::resizeEvent(QResizeEvent* event)
{
    if (background_) {
        background_->setGeometry(rect());
        background_->lower();
    }
    EnvironmentWidget::resizeEvent(event);
}

QWidget* MainWindowContent::makeDetail()
{
    const Destination destination = state_.destination();
    auto* detail = new QWidget;
    detail->setObjectName(QStringLiteral("mainWindowDetailBody"));
    auto* column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const std::optional<DeepLink::Tab> tab = destination.tabValue();
    if (layout_ == Layout::window) {
        // The strip above: the title of a data screen, placed in the window
        // by its own padding rule; a page keeps only the strip's height.
        toolbarTitle_->setTexts(tab ? title() : QString(), tab ? subtitle() : std::nullopt);
        toolbarTitle_->setVisible(tab.has_value());
        heightKeeper_->setVisible(!tab);
        if (tab) {
            auto* host = new QWidget;
            host->setObjectName(QStringLiteral("dataColumnHost"));
            auto* hostLayout = new QVBoxLayout(host);
            hostLayout->setContentsMargins(0, 0, 0, 0);
            hostLayout->addWidget(makeDataColumn(*tab));
            columnHost_ = host;
            column->addWidget(detailContainer_(host), 1);
        } else {
            column->addWidget(makePage(destination), 1);
        }
        return detail;
    }
    if (tab) {
        column->addWidget(new WindowToolbarStrip(title(), subtitle(), nullptr, nullptr));
        QWidget* body = detailContainer_(makeDataColumn(*tab));
        body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        column->addWidget(body, 1);
        return detail;
    }
    column->addSpacing(int(stackPageTop));
    column->addWidget(makePage(destination), 1);
    return detail;
}

QWidget* MainWindowContent::makeDataColumn(DeepLink::Tab tab)
{
    auto* outer = new QWidget;
    outer->setObjectName(QStringLiteral("dataColumn"));
    auto* centred = new CentredColumnLayout(outer, columnMaxWidth, columnPadding);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("dataColumnContent"));
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (tab != DeepLink::Tab::heatmap) {
        header_ = makeHeader(tab);
        stack->addWidget(header_);
    }
    screen_ = makeScreen(tab);
    stack->addWidget(screen_);
    stack->addStretch(1);
    centred->addWidget(inner);
    return outer;
}

QWidget* MainWindowContent::makeHeader(DeepLink::Tab tab)
{
    const ViewEnvironment& env = environment();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("headerRow"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, int(headerBottom));
    row->setSpacing(int(headerSpacing));
    auto add = [row](const std::vector<QWidget*>& widgets) {
        for (QWidget* widget : widgets)
            if (widget)
                row->addWidget(widget, 0, Qt::AlignVCenter);
    };
    if (tab == DeepLink::Tab::history && slots_.historyLeading)
        add(slots_.historyLeading(models_, state_));
    if (tab == DeepLink::Tab::challenges) {
        if (ChallengesUIProvider* challenges = env.challengesUI.get(); challenges && challenges->isEnabled())
            if (std::unique_ptr<QWidget> picker = challenges->segmentPicker())
                add({ picker.release() });
    }
    // The row's 10 on both sides of the flexible space (the space carries
    // one of them), and before the trailing controls when it starts the row.
    addFlexibleSpace(row, 0);
    if (tab == DeepLink::Tab::history && slots_.historyTrailing)
        add(slots_.historyTrailing(models_, state_));
    if (showsDayNavigation(tab, models_))
        add(DayNavigationControls(state_, models_.todayKey, models_.trackingSince, env.calendar)
                .makeControls(env.localizer));
    add({ makeShareToolbarButton(shareCard(tab, env.challengesUI.get()), env.localizer) });
    return header;
}

QWidget* MainWindowContent::makeScreen(DeepLink::Tab tab)
{
    const ViewEnvironment& env = environment();
    // Keyboard and Challenges come from their providers; without one the
    // Today screen stands in.
    if (tab == DeepLink::Tab::keyboard && env.keyboardUI && models_.keyboard) {
        if (std::unique_ptr<QWidget> page = env.keyboardUI->keyboardTab(*models_.keyboard))
            return page.release();
    }
    if (tab == DeepLink::Tab::challenges && env.challengesUI && env.challengesUI->isEnabled()) {
        if (std::unique_ptr<QWidget> page = env.challengesUI->page())
            return page.release();
    }
    DeepLink::Tab shown = tab;
    if ((tab == DeepLink::Tab::keyboard) || (tab == DeepLink::Tab::challenges))
        shown = DeepLink::Tab::today;
    QWidget* trailing = nullptr;
    if (tab == DeepLink::Tab::heatmap)
        trailing = makeShareToolbarButton(shareCard(tab, env.challengesUI.get()), env.localizer);
    const ScreenSlotInput input { models_, state_, tab == DeepLink::Tab::heatmap ? heatCovered() : std::nullopt,
        trailing, tab == DeepLink::Tab::heatmap ? heatCoveredSpoken(models_) : QString() };
    if (const MainWindowSlots::Screen& slot = slots_.screen(shown)) {
        if (QWidget* screen = slot(input))
            return screen;
    }
    const Destination destination = Destination::tab(shown);
    return placeholderScreen(title(destination, env.localizer, keyboardOf(env), env.challengesUI.get()),
        subtitle(destination, models_, env.localizer, env.challengesUI.get()), trailing);
}

QWidget* MainWindowContent::makePage(const Destination& destination)
{
    if (slots_.page) {
        if (QWidget* page = slots_.page(destination))
            return page;
    }
    const ViewEnvironment& env = environment();
    return placeholderScreen(title(destination, env.localizer, keyboardOf(env), env.challengesUI.get()),
        std::nullopt, nullptr);
}

// --- ToolbarHeightKeeper

ToolbarHeightKeeper::ToolbarHeightKeeper(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toolbarHeightKeeper"));
    setFixedSize(1, 1);
    Accessibility::setHidden(this);
}

// --- MainWindowCanvas

namespace {

// The panel and the window buttons, between the background and the content.
class CanvasChrome final : public EnvironmentWidget {
public:
    explicit CanvasChrome(double sidebarWidth)
        : sidebarWidth_(sidebarWidth)
    {
        setObjectName(QStringLiteral("canvasChrome"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const ViewEnvironment& env = environment();
        const double inset = FloatingSidebarPanel::inset;
        FloatingSidebarPanel::paint(painter,
            QRectF(inset, inset, sidebarWidth_, std::max(0.0, height() - 2 * inset)), env.colorScheme,
            env.displayPreferences.contrast);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colours[3] = { QColor(255, 95, 87), QColor(254, 188, 46), QColor(40, 200, 64) };
        const std::array<QRectF, 3> rects = MainWindowCanvas::buttonRects();
        for (size_t i = 0; i < 3; ++i) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colours[i]);
            painter.drawEllipse(rects[i]);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.18f), 0.5));
            painter.drawEllipse(rects[i].adjusted(0.25, 0.25, -0.25, -0.25));
        }
    }

private:
    double sidebarWidth_;
};

} // namespace

MainWindowCanvas::MainWindowCanvas(double sidebarWidth, QWidget* content, QWidget* parent)
    : EnvironmentWidget(parent)
    , sidebarWidth_(sidebarWidth)
    , content_(content)
{
    setObjectName(QStringLiteral("mainWindowCanvas"));
    background_ = new StageBackground(this);
    background_->setObjectName(QStringLiteral("canvasBackground"));
    auto* chrome = new CanvasChrome(sidebarWidth_);
    chrome->setParent(this);
    content_->setParent(this);
}

std::array<QRectF, 3> MainWindowCanvas::buttonRects()
{
    std::array<QRectF, 3> rects;
    for (size_t i = 0; i < 3; ++i)
        rects[i] = QRectF(buttonOffset + double(i) * (buttonDiameter + buttonSpacing), buttonOffset, buttonDiameter,
            buttonDiameter);
    return rects;
}

QRectF MainWindowCanvas::panelRect() const
{
    const double inset = FloatingSidebarPanel::inset;
    return QRectF(inset, inset, sidebarWidth_, std::max(0.0, height() - 2 * inset));
}

void MainWindowCanvas::paintEvent(QPaintEvent*)
{
}

void MainWindowCanvas::resizeEvent(QResizeEvent* event)
{
    for (QObject* child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->setGeometry(rect());
    }
    EnvironmentWidget::resizeEvent(event);
}

} // namespace stridelog
