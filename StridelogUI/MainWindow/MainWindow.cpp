#include "StridelogUI/MainWindow/MainWindow.h"

#include "StridelogUI/Settings/AboutPane.h"
#include "StridelogUI/Settings/SettingsView.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/DayPicker/DayPicker.h"
#include "StridelogUI/Feedback/FeedbackSurface.h"
#include "StridelogUI/Feedback/FeedbackUnavailableView.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/MainWindow/Load/MainWindowLoad.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/StageScroll.h"

#include "Platform/FileKind.h"
#include "Platform/Log.h"
#include "Platform/Places.h"

#include <QBackingStore>
#include <QBoxLayout>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QShowEvent>
#include <QHideEvent>
#include <QSettings>

#include <malloc.h>

namespace stridelog {

// --- SceneStorage

SceneStorage::SceneStorage(QString filePath)
    : filePath_(std::move(filePath))
{
}

SceneStorage SceneStorage::standard()
{
    return SceneStorage(Places::current().windowsFile);
}

QString SceneStorage::text(const QString& key) const
{
    // A named pipe in the file's place would hold the main thread in
    // QSettings' open: anything but a file counts as no file.
    if (!mayOpenAsFile(filePath_, log::settings()))
        return QString();
    const QSettings settings(filePath_, QSettings::IniFormat);
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void SceneStorage::setText(const QString& key, const QString& value)
{
    // The folder and the file are the user's alone, like the settings.
    makePrivateFolder(QFileInfo(filePath_).absolutePath());
    if (!mayOpenAsFile(filePath_, log::settings()))
        return;
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    QFile::setPermissions(filePath_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// --- The load task as the window's model source

namespace {

class LoadTaskModelSource final : public WindowModelSource {
public:
    explicit LoadTaskModelSource(MainWindowLoad* load)
        : load_(load)
    {
        load_->setParent(this);
        connect(load_, &MainWindowLoad::evaluated, this, &WindowModelSource::modelsChanged);
    }
    const MainWindowModels& currentModels() const override { return load_->currentModels(); }
    void appear() override { load_->appear(); }
    void disappear() override { load_->disappear(); }
    void setKeyboardOffered(bool offered) override { load_->setKeyboardOffered(offered); }

private:
    MainWindowLoad* load_;
};

} // namespace

std::unique_ptr<WindowModelSource> makeLoadTask(
    MainWindowState& state, WindowLiveFeed& feed, ScreenSources sources, std::optional<DayKey> trackingSince)
{
    return std::make_unique<LoadTaskModelSource>(
        new MainWindowLoad(state, feed, std::move(sources), std::move(trackingSince)));
}

// --- MainWindow

MainWindow::MainWindow(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , state_(std::move(inputs.state))
    , feed_(inputs.feed)
    , models_(std::move(inputs.models))
    , trackingSince_(std::move(inputs.trackingSince))
    , feedback_(std::move(inputs.feedback))
    , feedbackConversation_(std::move(inputs.feedbackConversation))
    , appVersion_(std::move(inputs.appVersion))
    , storage_(std::move(inputs.storage))
{
    setObjectName(QStringLiteral("mainWindow"));
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);
    models_->setParent(this);
    models_->setKeyboardOffered(keyboardOffered());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The data screens scroll under the title strip: what passes under it
    // fades in over the strip's lower edge; the bottom edge does not fade.
    MainWindowContent::Container scrolling = [](QWidget* column) -> QWidget* {
        return new StageScroll(QVariant(), StageScroll::Fades { titleStripFade, 0 }, column);
    };
    slotPage_ = std::move(inputs.slots.page);
    settingsPage_ = std::move(inputs.settingsPage);
    MainWindowSlots slots = std::move(inputs.slots);
    slots.page = [this](const Destination& destination) { return page(destination); };
    content_ = new MainWindowContent(*state_, models_->currentModels(), sidebarModel(),
        MainWindowContent::Layout::window, scrolling, std::move(slots));
    column->addWidget(inputs.wrapRoot ? inputs.wrapRoot(content_) : content_);
    setWindowTitle(content_->title());

    MainWindowState* state = state_.get();
    connect(models_.get(), &WindowModelSource::modelsChanged, this,
        [this] { content_->setModels(models_->currentModels()); });
    if (feed_)
        connect(feed_, &WindowLiveFeed::snapshotChanged, this, [this] {
            refreshSidebar();
            refreshAboutJourney();
        });
    followFeedbackSurface();
    // Written back on every change, never for the initial values.
    connect(state, &MainWindowState::destinationChanged, this,
        [this] { storage_.setText(SceneStorage::destinationKey, state_->destination().rawValue()); });
    connect(state, &MainWindowState::settingsTabChanged, this,
        [this] { storage_.setText(SceneStorage::settingsTabKey, rawValue(state_->settingsTab())); });
    connect(state, &MainWindowState::destinationChanged, this, [this] { setWindowTitle(content_->title()); });
    connect(state, &MainWindowState::isChoosingHeatDayChanged, this, [this] {
        if (state_->isChoosingHeatDay())
            presentDayPicker();
        else if (dayPicker_)
            dayPicker_->close();
    });
}

MainWindow::~MainWindow()
{
    // Hiding the window while QWidget takes it apart can change the live
    // feed's cadence, and the feed's signal would call into a MainWindow that
    // no longer is one: the sources stop talking to it first.
    if (feed_)
        disconnect(feed_, nullptr, this, nullptr);
    if (feedback_)
        disconnect(feedback_.get(), nullptr, this, nullptr);
    if (models_)
        disconnect(models_.get(), nullptr, this, nullptr);
    disconnect(state_.get(), nullptr, this, nullptr);
}

bool MainWindow::keyboardOffered() const
{
    return ViewEnvironment::of(this).keyboardUI != nullptr;
}

bool MainWindow::challengesOffered() const
{
    return SidebarList::challengesOn(ViewEnvironment::of(this).challengesUI.get());
}

bool MainWindow::leaderboardOffered() const
{
    return SidebarList::leaderboardOn(ViewEnvironment::of(this).leaderboardUI.get());
}

void MainWindow::restoreDestination()
{
    state_->restore(storage_.text(SceneStorage::destinationKey), storage_.text(SceneStorage::settingsTabKey),
        keyboardOffered(), challengesOffered(), leaderboardOffered());
}

WindowSidebarModel MainWindow::sidebarModel() const
{
    std::optional<LiveSnapshot> snapshot;
    Units units = Units::metric;
    Locale locale = ViewEnvironment::of(this).locale;
    if (feed_) {
        snapshot = feed_->snapshot();
        if (const LiveState* live = feed_->live()) {
            units = live->units();
            locale = live->locale();
        }
    }
    const FeedbackAvailability availability
        = feedback_ ? feedback_->availability() : FeedbackAvailability::unconfigured;
    const int64_t unread = feedback_ ? feedback_->unreadReplies() : 0;
    return WindowSidebarModel(snapshot, units, locale, availability, unread, FeedbackBadge::label(unread));
}

void MainWindow::refreshSidebar()
{
    content_->setSidebarModel(sidebarModel());
}

std::optional<QString> MainWindow::aboutJourney() const
{
    if (!feed_ || !feed_->live())
        return std::nullopt;
    return aboutJourney(trackingSince_, feed_->snapshot(), *feed_->live(), ViewEnvironment::of(this).localizer);
}

std::optional<QString> MainWindow::aboutJourney(const std::optional<DayKey>& trackingSince,
    const std::optional<LiveSnapshot>& snapshot, const LiveState& live, const Localizer& localizer)
{
    if (!trackingSince || !snapshot)
        return std::nullopt;
    const double metres = snapshot->lifetime.distanceM;
    if (!(metres > 0))
        return std::nullopt;
    return AboutPane::journeyText(*trackingSince, metres, live.units(), live.locale(), live.calendar(), localizer);
}

void MainWindow::refreshAboutJourney()
{
    // About's sentence says the lifetime distance as the Lifetime page does:
    // the shown settings page gets each new one.
    if (state_->destination() != Destination::settings())
        return;
    if (auto* settings = dynamic_cast<SettingsView*>(content_->findChild<QWidget*>(QStringLiteral("settingsView"))))
        settings->setAboutJourney(aboutJourney());
}

QWidget* MainWindow::page(const Destination& destination)
{
    if (destination == Destination::feedback())
        return FeedbackDestination::page(feedback_.get(), feedbackConversation_, appVersion_);
    if (destination == Destination::settings() && settingsPage_) {
        if (QWidget* page = settingsPage_(*state_, aboutJourney()))
            return page;
    }
    return slotPage_ ? slotPage_(destination) : nullptr;
}

void MainWindow::followFeedbackSurface()
{
    if (feedback_)
        connect(feedback_.get(), &FeedbackSurface::unreadRepliesChanged, this, [this] { refreshSidebar(); });
}

void MainWindow::setFeedback(std::shared_ptr<FeedbackSurface> surface, const std::optional<QString>& conversation)
{
    if (surface == feedback_ && conversation == feedbackConversation_)
        return;
    if (feedback_)
        disconnect(feedback_.get(), nullptr, this, nullptr);
    feedback_ = std::move(surface);
    feedbackConversation_ = conversation;
    followFeedbackSurface();
    refreshSidebar();
    if (state_->destination() == Destination::feedback())
        content_->rebuildDetail();
}

void MainWindow::setMenuBar(QMenuBar* menuBar)
{
    if (menuBar == menuBar_)
        return;
    delete menuBar_.data();
    menuBar_ = menuBar;
    if (menuBar)
        menuBar->setParent(this);
    layout()->setMenuBar(menuBar);
    // The content keeps the least room it asks for below the bar, and opens
    // at its own size with the bar above it.
    const QSize bar(0, menuBar ? menuBar->sizeHint().height() : 0);
    setMinimumSize(minimumWindowSize + bar);
    if (!windowHandle())
        resize(defaultWindowSize + bar);
}

void MainWindow::chooseHeatDay(const DayKey& day)
{
    state_->chooseHeatPeriod(HeatMapPeriod::day(day));
}

void MainWindow::presentDayPicker()
{
    if (dayPicker_)
        return;
    const DayKey today = content_->models().todayKey;
    const Calendar calendar = feed_ && feed_->live() ? feed_->live()->calendar() : ViewEnvironment::of(this).calendar;
    QPointer<MainWindow> self(this);
    QDialog* dialog = DayPickerSheet::present(this, UIStrings::HeatMap::periodChooseDay,
        MainWindowState::heatDayRange(today, trackingSince_), calendar, [self](const DayKey& day) {
            if (self)
                self->chooseHeatDay(day);
        });
    if (!dialog)
        return;
    dialog->setObjectName(QStringLiteral("heatDayPicker"));
    // Closed without a choice: the heat map stops asking.
    connect(dialog, &QDialog::finished, this, [self] {
        if (self)
            self->state_->setChoosingHeatDay(false);
    });
    dayPicker_ = dialog;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    restoreDestination();
    models_->setKeyboardOffered(keyboardOffered());
    models_->appear();
    if (feed_)
        feed_->windowAppeared();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    models_->disappear();
    // Closed, not minimised: the window's image goes, and the heap the
    // window's pages freed goes back to the system, so that a closed window
    // leaves the program about as small as before it opened. The heat map's
    // last eight pictures stay for the next opening.
    // The window's image shared with the X server (its whole size in
    // pixels): made again, at the window's size, before the next frame.
    // Released by an empty size, never an unset one: X11 images measure in
    // 16 bits, so the unset size (-1 x -1) reads as 65535 x 65535, a 17 GB
    // image the X server refuses and the heap is then asked for.
    if (QBackingStore* store = backingStore())
        store->resize(QSize(0, 0));
    ::malloc_trim(0);
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::changeEventType()) {
        models_->setKeyboardOffered(keyboardOffered());
        refreshSidebar();
    }
    return QWidget::event(event);
}

} // namespace stridelog
