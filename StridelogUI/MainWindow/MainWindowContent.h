#pragma once
// Everything the main window draws: the sidebar beside a detail area that
// shows one of the seven data screens under a common header row, or one of
// the three pages (Widgets, Settings, Feedback). Two layouts: `window`, the
// live window's (the sidebar on its floating panel in a fixed column, the
// title strip of the shown screen above the detail), and `stack`, the
// still images' (the same screens in a strip layout inside a drawn window,
// MainWindowCanvas).
//
// Each screen, the History header's controls and each page come through one
// slot per destination (MainWindowSlots), which the screens' own modules
// fill; an empty slot shows a placeholder page, so every destination works
// before its screen exists. The content keeps no state of its own: it reads
// the window state, is handed new models and sidebar values as a whole, and
// builds its detail again (after the current event) whenever the shown
// destination or the day shown changes, or when new models reach a screen
// that cannot take them in place (InPlaceScreen). Titles and names are
// drawn as plain text. Main thread.
#include "ActivityModel/Coding/RawValue.h"
#include "StridelogFeatures/Share/ShareCardKind.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/MainWindow/FloatingSidebarPanel.h"
#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Navigation/Destination.h"

#include <QPointer>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

class ChallengesUIProvider;
class KeyboardUIProvider;
class MainWindowState;
class ToolbarHeightKeeper;

// What a data screen's slot is given.
struct ScreenSlotInput {
    const MainWindowModels& models;
    MainWindowState& state;
    // Heat Map: today's distance on the selected display (today's period only).
    std::optional<QString> heatCovered;
    // Heat Map: the share button, for the screen to place in its own layout
    // (the screen owns it).
    QWidget* trailing = nullptr;
    // Heat Map: that distance as a screen reader says it (its unit in words).
    QString heatCoveredSpoken = {};
};

// A data screen that follows new models by updating its own widgets. The
// content hands it the models while the same destination stays shown and
// the header above it would not change; false asks for the screen to be
// built again.
class InPlaceScreen {
public:
    virtual ~InPlaceScreen() = default;
    virtual bool takeModels(const ScreenSlotInput& input) = 0;
};

struct MainWindowSlots {
    // A data tab's screen (owned by the caller).
    using Screen = std::function<QWidget*(const ScreenSlotInput&)>;
    // Controls for the History header (owned by the caller).
    using Controls = std::function<std::vector<QWidget*>(const MainWindowModels&, MainWindowState&)>;
    // A page (widgets, settings, feedback).
    using Page = std::function<QWidget*(const Destination&)>;

    // Indexed by DeepLink::Tab; an empty slot shows a placeholder page.
    std::array<Screen, 7> screens;
    Controls historyLeading; // period picker and metric menu
    Controls historyTrailing; // period navigation
    Page page; // empty: a placeholder page

    const Screen& screen(DeepLink::Tab tab) const { return screens[size_t(tab)]; }
    void setScreen(DeepLink::Tab tab, Screen screen) { screens[size_t(tab)] = std::move(screen); }
};

class MainWindowContent final : public EnvironmentWidget {
public:
    enum class Layout { window, stack };

    // Layout constants.
    static constexpr double stackSidebarWidth = 220;
    static constexpr double stackSidebarTop = 44;
    static constexpr double stackPageTop = 52;
    static constexpr double columnMaxWidth = 860;
    static constexpr QMargins columnPadding { 32, 18, 32, 40 };
    static constexpr double headerSpacing = 10;
    static constexpr double headerBottom = 18;

    // `detailContainer` wraps the data screens' column (the live window
    // scrolls it; still images take it as it is).
    using Container = std::function<QWidget*(QWidget*)>;

    MainWindowContent(MainWindowState& state, MainWindowModels models, WindowSidebarModel sidebar, Layout layout,
        Container detailContainer, MainWindowSlots slots, QWidget* parent = nullptr);

    Layout layout() const { return layout_; }
    const MainWindowModels& models() const { return models_; }
    void setModels(const MainWindowModels& models);
    void setSidebarModel(const WindowSidebarModel& sidebar);
    SidebarList* sidebar() const { return sidebar_; }
    // The detail as built now, and the screen inside it (null on a page).
    QWidget* detail() const { return detail_; }
    QWidget* screen() const { return screen_; }
    // The header row's widget (null on the heat map and on pages).
    QWidget* header() const { return header_; }
    // The window layout's title (null on a page or in the stack layout).
    WindowToolbarTitle* toolbarTitle() const;
    // The window layout's height keeper, shown on a page.
    ToolbarHeightKeeper* heightKeeper() const { return heightKeeper_; }
    // Builds the detail now if a rebuild is due (tests, still images).
    void settle();
    // The detail is built again after the current event (a page's source
    // changed while it shows).
    void rebuildDetail() { scheduleRebuild(); }

    // The title of the shown destination, for the window's title as well.
    QString title() const;
    std::optional<QString> subtitle() const;
    std::optional<ShareCardType> shareCard() const;
    std::optional<QString> heatCovered() const;

    // The rules behind them, as pure functions.
    static QString title(const Destination& destination, const Localizer& localizer,
        const KeyboardUIProvider* keyboard, const ChallengesUIProvider* challenges);
    // None on a page.
    static std::optional<QString> subtitle(const Destination& destination, const MainWindowModels& models,
        const Localizer& localizer, const ChallengesUIProvider* challenges);
    static ShareCardType shareCard(DeepLink::Tab tab, const ChallengesUIProvider* challenges);
    // Today's distance on the selected display, while the heat map shows
    // today; none otherwise or when no display share matches.
    static std::optional<QString> heatCovered(const MainWindowModels& models);
    // The same distance as a screen reader says it; empty with none.
    static QString heatCoveredSpoken(const MainWindowModels& models);
    // Whether the header offers day navigation on this tab.
    static bool showsDayNavigation(DeepLink::Tab tab, const MainWindowModels& models);
    // The provider when it is there and enabled.
    static const ChallengesUIProvider* enabledChallenges(const ChallengesUIProvider* challenges);

protected:
    void environmentChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRebuild();
    // settle() on the next turn of the event loop.
    void settleLater();
    // Hands the shown screen the new models when it takes them in place.
    bool updateInPlace(const MainWindowModels& before);
    void rebuild();
    QWidget* makeDetail();
    QWidget* makeDataColumn(DeepLink::Tab tab);
    QWidget* makeHeader(DeepLink::Tab tab);
    QWidget* makeScreen(DeepLink::Tab tab);
    QWidget* makePage(const Destination& destination);

    MainWindowState& state_;
    MainWindowModels models_;
    Layout layout_;
    Container detailContainer_;
    MainWindowSlots slots_;
    QWidget* background_ = nullptr;
    SidebarList* sidebar_ = nullptr;
    QWidget* detailHost_ = nullptr;
    QPointer<QWidget> detail_;
    QPointer<QWidget> screen_;
    QPointer<QWidget> header_;
    QPointer<WindowToolbarTitle> toolbarTitle_;
    ToolbarHeightKeeper* heightKeeper_ = nullptr;
    // The window layout's data column sits in this, inside the container.
    QPointer<QWidget> columnHost_;
    std::optional<Destination> builtDestination_;
    bool rebuildPending_ = false;
    // A button held down over the page: the rebuild waits for its release.
    bool holdsForPress_ = false;
    // The challenges provider observed, and what of its answers the header
    // was built with (switch and share card).
    ChallengesUIProvider* observedChallenges_ = nullptr;
    QString challengeHeaderKey_;
    QString challengeHeaderKey() const;
    void challengesChanged();
};

// An invisible 1 × 1 point that keeps a page's title strip as high as a
// data screen's.
class ToolbarHeightKeeper final : public QWidget {
public:
    explicit ToolbarHeightKeeper(QWidget* parent = nullptr);
};

// A whole main window drawn without a window: the stage background, the
// floating sidebar panel `sidebarWidth` wide (8 inside the edges), the three
// window buttons and the content on top.
class MainWindowCanvas final : public EnvironmentWidget {
public:
    static constexpr double buttonDiameter = 12;
    static constexpr double buttonSpacing = 8;
    static constexpr double buttonOffset = 26;

    MainWindowCanvas(double sidebarWidth, QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }
    // The three button circles (red, yellow, green) and the panel's frame.
    static std::array<QRectF, 3> buttonRects();
    QRectF panelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double sidebarWidth_;
    QWidget* background_;
    QWidget* content_;
};

// The layouts travel as "window" and "stack" (scene names, fixtures).
template <>
struct RawValues<MainWindowContent::Layout> {
    using T = MainWindowContent::Layout;
    static constexpr std::array<std::pair<T, const char*>, 2> table { {
        { T::window, "window" },
        { T::stack, "stack" },
    } };
};

} // namespace stridelog
