#pragma once
// The General pane: start-up (open at login, with its approval form when the
// login item waits for the user's approval; the task-bar entry), the app
// language, what the menu-bar item shows with a live preview of the item on
// a light and a dark strip, short numbers, the challenge rows of the
// challenges provider, units and the first day of the week, and Quit. Every
// value is read through the settings model or the live state, every change
// goes through the model (so the settings actions) or the router.
// Main thread.
#include "ActivityModel/Formatting/Units.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "StridelogFeatures/Settings/MenuBarChoice.h"
#include "StridelogUI/Settings/SettingsPaneKit.h"

#include <QList>

namespace stridelog {

class LiveState;
class SettingsModel;
class WindowLiveFeed;

// The menu-bar item as the panel would show it: the glyph and the text on a
// light and a dark strip.
class MenuBarPreview final : public EnvironmentWidget {
public:
    explicit MenuBarPreview(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    QSize sizeHint() const override { return QSize(520, 30); }

    static constexpr double stripHeight = 30;
    static constexpr double stripGap = 14;

protected:
    void paintEvent(QPaintEvent* event) override;
    void environmentChanged() override;

private:
    void updateAccessibleName();
    QString text_;
};

class GeneralPane final : public SettingsPaneBody {
public:
    // `feed` may be null (a pane outside a window).
    GeneralPane(SettingsModel& model, LiveState& live, WindowLiveFeed* feed, QWidget* parent = nullptr);

    // The menu-bar choices offered for a keyboard state, without Keys when no
    // keyboard provider is there.
    static QList<MenuBarChoice> offeredChoices(const std::optional<LiveSnapshot>& snapshot, bool keyboardProvider);
    // The week-start options: value 0 ("Monday (System)") first, then the
    // seven weekdays from the system's first one; none without seven names.
    static std::vector<std::pair<int, QString>> weekStartOptions(
        int systemFirstWeekday, const Locale& locale, const Localizer& localizer);
    // "2.3 km instead of 2.31 km, …" for the units and locale.
    static QString shortNumbersExample(Units units, const Locale& locale, const Localizer& localizer);

    MenuBarPreview* preview() const { return preview_; }

protected:
    void build(QVBoxLayout* column, const ViewEnvironment& env) override;

private:
    const std::optional<LiveSnapshot>& snapshot() const;
    void refreshPreview();

    SettingsModel& model_;
    LiveState& live_;
    WindowLiveFeed* feed_;
    MenuBarPreview* preview_ = nullptr;
    QList<MenuBarChoice> shownChoices_;
};

} // namespace stridelog
