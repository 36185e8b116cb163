#pragma once
// The main window: it joins the window's navigation state, the live feed,
// the screen models (from the window's load task) and the application's
// providers, and hands the content everything it draws. Around the content
// it restores the remembered destination and settings pane each time it
// comes on screen, writes both back whenever they change (never the
// initial values), and presents the heat map's "Choose Day…" sheet. It also
// builds the sidebar's values and the About pane's journey sentence.
//
// The destination and pane are kept per window in a small INI file of their
// own (SceneStorage, keys "mainWindow.destination" and
// "mainWindow.settingsTab"), apart from the user's settings.
// Main thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "StridelogUI/Settings/SettingsActions.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/Sources/ScreenSources.h"

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class FeedbackSurface;
class LiveState;
class MainWindowState;
class WindowLiveFeed;
struct LiveSnapshot;

// Texts a window keeps across launches, by key ("" when none).
class SceneStorage {
public:
    static inline const QString destinationKey = QStringLiteral("mainWindow.destination");
    static inline const QString settingsTabKey = QStringLiteral("mainWindow.settingsTab");

    // Over an INI file (created on the first write).
    explicit SceneStorage(QString filePath);
    // The application's: "$XDG_CONFIG_HOME/stridelog/Stridelog-windows.conf" (the places' windowsFile).
    static SceneStorage standard();

    const QString& filePath() const { return filePath_; }
    QString text(const QString& key) const;
    // Written through at once, so a relaunch reads it.
    void setText(const QString& key, const QString& value);

private:
    QString filePath_;
};

// Where the window's screen models come from: the load task, which reloads
// them while the window is on screen and merges the live snapshot in
// between.
class WindowModelSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual const MainWindowModels& currentModels() const = 0;
    // The window came on screen / went away: loading runs only in between.
    virtual void appear() = 0;
    virtual void disappear() = 0;
    // Whether the keyboard screens are offered (a keyboard provider is there).
    virtual void setKeyboardOffered(bool offered) = 0;

Q_SIGNALS:
    void modelsChanged();
};

// Models handed in from outside (still images, tests): they change only
// through setModels.
class FixedModelSource final : public WindowModelSource {
public:
    explicit FixedModelSource(MainWindowModels models, QObject* parent = nullptr)
        : WindowModelSource(parent)
        , models_(std::move(models))
    {
    }
    const MainWindowModels& currentModels() const override { return models_; }
    void setModels(const MainWindowModels& models)
    {
        models_ = models;
        Q_EMIT modelsChanged();
    }
    void appear() override { ++appearances_; }
    void disappear() override { ++disappearances_; }
    void setKeyboardOffered(bool offered) override { keyboardOffered_ = offered; }
    int appearances() const { return appearances_; }
    int disappearances() const { return disappearances_; }
    bool keyboardOffered() const { return keyboardOffered_; }

private:
    MainWindowModels models_;
    int appearances_ = 0;
    int disappearances_ = 0;
    bool keyboardOffered_ = false;
};

// The window's load task: models from the six loaders, reloaded while the
// window is on screen whenever the reload key changes.
std::unique_ptr<WindowModelSource> makeLoadTask(MainWindowState& state, WindowLiveFeed& feed, ScreenSources sources,
    std::optional<DayKey> trackingSince);

class MainWindow final : public QWidget {
public:
    struct Inputs {
        std::shared_ptr<MainWindowState> state;
        WindowLiveFeed* feed = nullptr;
        std::unique_ptr<WindowModelSource> models;
        std::optional<DayKey> trackingSince;
        // Null: feedback that is not configured.
        std::shared_ptr<FeedbackSurface> feedback;
        std::optional<QString> feedbackConversation;
        SceneStorage storage = SceneStorage::standard();
        MainWindowSlots slots;
        // The settings page, given the window state (its pane is the page's
        // selection) and the About pane's journey sentence, worked out
        // afresh each time the page is built. Empty: the slots' page.
        std::function<QWidget*(MainWindowState&, const std::optional<QString>& journey)> settingsPage;
        // The running version for the feedback mail; none: the
        // application's own version and no build.
        std::optional<AppVersion> appVersion;
        // Wraps the window's root (the content) once, in whatever must stand
        // around it (the support kit's messages and its minimum-version
        // gate); answers the new root. Empty: the content is the root.
        std::function<QWidget*(QWidget* content)> wrapRoot;
    };

    // The content's sizes (the title strip inside them; the menu bar is
    // added above).
    static constexpr QSize minimumWindowSize { 900, 600 };
    static constexpr QSize defaultWindowSize { 1180, 760 };
    // How far a data screen's content fades in below the title strip as it
    // scrolls under it.
    static constexpr double titleStripFade = 16;

    explicit MainWindow(Inputs inputs, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindowState& state() const { return *state_; }
    MainWindowContent* content() const { return content_; }
    const SceneStorage& storage() const { return storage_; }
    WindowModelSource& modelSource() const { return *models_; }

    // Applies the remembered destination and pane (nothing once a
    // destination was chosen in this window).
    void restoreDestination();
    // The sidebar's values for the feed's snapshot and the feedback state.
    WindowSidebarModel sidebarModel() const;
    // "Counting since 3 March, 412.8 km so far." with a tracking-since day
    // and a lifetime distance above 0; none otherwise.
    std::optional<QString> aboutJourney() const;
    void refreshAboutJourney();
    static std::optional<QString> aboutJourney(const std::optional<DayKey>& trackingSince,
        const std::optional<LiveSnapshot>& snapshot, const LiveState& live, const Localizer& localizer);
    // The sheet chose a day: the heat map shows it and the sheet closes.
    void chooseHeatDay(const DayKey& day);
    // The page of a destination that is not a data tab: the feedback
    // surface's own page for Feedback, the settings page with the journey
    // sentence for Settings, else the slots' page (null: a placeholder).
    QWidget* page(const Destination& destination);
    // The open day sheet's dialog, if any.
    QWidget* dayPicker() const { return dayPicker_; }

    // The feedback surface and the conversation its page opens on. A new
    // surface (diagnostics started, another one routed in) takes over the
    // sidebar's badge at once and, while the feedback page shows, the page.
    const std::shared_ptr<FeedbackSurface>& feedback() const { return feedback_; }
    const std::optional<QString>& feedbackConversation() const { return feedbackConversation_; }
    void setFeedback(std::shared_ptr<FeedbackSurface> surface, const std::optional<QString>& conversation);

    // The application's menu bar above the content; the window owns it.
    // None until one is given.
    void setMenuBar(QMenuBar* menuBar);
    QMenuBar* menuBar() const { return menuBar_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool keyboardOffered() const;
    bool challengesOffered() const;
    bool leaderboardOffered() const;
    void refreshSidebar();
    void presentDayPicker();
    void followFeedbackSurface();

    std::shared_ptr<MainWindowState> state_;
    WindowLiveFeed* feed_;
    std::unique_ptr<WindowModelSource> models_;
    std::optional<DayKey> trackingSince_;
    std::shared_ptr<FeedbackSurface> feedback_;
    std::optional<QString> feedbackConversation_;
    std::optional<AppVersion> appVersion_;
    SceneStorage storage_;
    MainWindowSlots::Page slotPage_;
    std::function<QWidget*(MainWindowState&, const std::optional<QString>&)> settingsPage_;
    MainWindowContent* content_ = nullptr;
    QPointer<QWidget> dayPicker_;
    QPointer<QMenuBar> menuBar_;
};

} // namespace stridelog
