#pragma once
// The values every view reads from its surroundings: appearance and display
// preferences (from which the theme follows), the text localizer, the render
// mode, the router, locale and calendar, the accent tint and the support
// kit's theme. One small value travels down the widget tree: a widget that is
// given an environment (ViewEnvironment::set) passes it to everything inside
// it; any widget reads the nearest one above it (ViewEnvironment::of), or the
// standard environment when nobody set one. Setting an environment tells the
// whole subtree (an EnvironmentChange event), and EnvironmentWidget turns
// that into a new layout and repaint.
//
// Each widget is told once per change: a frame that sets its view's
// environment while being told tells that part itself, and the outer telling
// passes over it; widgets taken out of the subtree meanwhile (a replaced page
// waiting for its deferred delete) are not told. Being told does not mean
// anything changed: a widget that rebuilds when told compares what it was
// built from first (Localizer::sharesTextsWith for the localizer). A widget's
// own environment lives in a child object that the widget names weakly:
// while the widget is being destroyed that child may already be gone, and a
// sheet closing then reads the environment above (or the standard one), never
// a freed one.
//
// Main thread only, like the widgets.
#include "ORVCoreKitUI/ORVTheme.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogUI/Foundation/DisplayPreferences.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Render/RenderMode.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Providers/KeyboardActions.h"
#include "StridelogFeatures/LiveState/InputReadability.h"
#include "StridelogFeatures/Texts/ReleaseNotes.h"

#include <QColor>
#include <QEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class Router;
class ChallengesUIProvider;
class DirectUIProvider;
class KeyboardUIProvider;
class LeaderboardUIProvider;
struct WidgetPreviews;

struct ViewEnvironment {
    ColorScheme colorScheme = ColorScheme::light;
    DisplayPreferences displayPreferences;
    Localizer localizer = Localizer::defaults();
    RenderMode renderMode = RenderMode::live;
    // Forces every drawn focus ring on (still images of the focused look).
    bool showsFocusRing = false;
    // Never null; the shared recording router unless the application set its own.
    std::shared_ptr<Router> router;
    Locale locale = Locale::current();
    Calendar calendar;
    // The tint of controls; none: the theme's accent.
    std::optional<QColor> accentColor;
    // The support kit's theme for its views (the stage views read it).
    orv::ORVTheme kitTheme;
    // The application's feature providers; none unless the application put
    // them here, and a view without one draws without that feature.
    std::shared_ptr<ChallengesUIProvider> challengesUI;
    std::shared_ptr<KeyboardUIProvider> keyboardUI;
    std::shared_ptr<LeaderboardUIProvider> leaderboardUI;
    // What the directly distributed edition adds (its update rows); none
    // elsewhere.
    std::shared_ptr<DirectUIProvider> directUI;
    // The live desktop widgets the Widgets page previews; none unless the
    // application set them (the page then shows skeletons).
    std::shared_ptr<const WidgetPreviews> widgetPreviews;
    // What keyboard views trigger; by default no effects and nothing deleted.
    KeyboardActions keyboardActions = KeyboardActions::none();
    // The application's release notes (the Updates pane and What's New read
    // them); none by default.
    ReleaseNotes releaseNotes;
    // Which inputs this session lets the application see; everything by
    // default. Today, the popover and Settings › Keyboard say what it cannot.
    InputReadability inputReadability;

    // Built on every read from the appearance and the contrast preference.
    StridelogTheme theme() const { return StridelogTheme(colorScheme, displayPreferences.contrast); }
    QColor tint() const { return accentColor.value_or(theme().accent()); }
    orv::ORVColorScheme kitScheme() const
    {
        return colorScheme == ColorScheme::dark ? orv::ORVColorScheme::dark : orv::ORVColorScheme::light;
    }

    // The environment of a widget nobody configured: the application
    // palette's appearance, standard preferences, English defaults, live.
    static ViewEnvironment standard();

    // The environment `widget` sees: its own when set, else its nearest
    // ancestor's, else the standard one. The reference stays valid until an
    // environment is next set.
    static const ViewEnvironment& of(const QWidget* widget);
    // Gives `widget` and everything inside it this environment, and tells
    // them.
    static void set(QWidget* widget, ViewEnvironment environment);
    // Changes some values for `widget`'s subtree, starting from what it sees.
    template <typename Change>
    static void modify(QWidget* widget, Change change)
    {
        ViewEnvironment environment = of(widget);
        change(environment);
        set(widget, std::move(environment));
    }
    // Gives `widget` (a sheet or dialog opened from `source`) what `source`
    // sees, now and again whenever `source` is told, so the sheet changes
    // appearance, contrast or language with the window it came from.
    static void follow(QWidget* widget, QWidget* source);
    // Tells `widget` and everything inside it that what they see may have
    // changed (a subtree built apart and then put in place).
    static void tell(QWidget* widget);
    // Whether `widget` holds an environment of its own.
    static bool isSetOn(const QWidget* widget);

    // The event sent to every widget of a subtree whose environment changed.
    static QEvent::Type changeEventType();
};

// A widget that lays itself out and repaints when its environment changes
// (or when it moves under another parent).
class EnvironmentWidget : public QWidget {
public:
    explicit EnvironmentWidget(QWidget* parent = nullptr);

    const ViewEnvironment& environment() const { return ViewEnvironment::of(this); }

protected:
    bool event(QEvent* event) override;
    // Default: geometry and paint again.
    virtual void environmentChanged();
};

// A frame around one view that hands the view the frame's own environment
// with something added by `adjust` (a provider or previews a program adds to
// a scene), again whenever the frame's environment changes.
class EnvironmentFrame final : public EnvironmentWidget {
public:
    using Adjust = std::function<void(ViewEnvironment&)>;
    EnvironmentFrame(QWidget* view, Adjust adjust, QWidget* parent = nullptr);

protected:
    void environmentChanged() override;

private:
    void apply();

    QWidget* view_;
    Adjust adjust_;
};

} // namespace stridelog
