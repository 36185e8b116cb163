#pragma once
// The small message views: the rounded hair-lined panel in two tones (a
// warning in the paused colour, a neutral information panel), the paused
// banner with its Resume button, the inline notice with at most one button,
// and the settings banner with a bold title, secondary lines and the
// caller's actions; and the application's icon mark. Texts handed in are shown as plain text, unchanged; the
// paused banner looks its own texts up through the environment's localizer.
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <functional>
#include <optional>

class QLabel;

namespace stridelog {

class PushButton;
class TextView;

enum class BannerTone { warning, info };

namespace BannerBackground {
inline constexpr double radius = 10;
// warning: paused at 0.14, hairline paused at 0.3 (0.6 with increased
// contrast); info: the group and group-stroke control colours.
QColor fill(BannerTone tone, const StridelogTheme& theme);
QColor stroke(BannerTone tone, const StridelogTheme& theme);
void paint(QPainter& painter, const QRectF& rect, BannerTone tone, const StridelogTheme& theme);
} // namespace BannerBackground

// A widget on a banner background; the base of the three banners.
class BannerPanel : public EnvironmentWidget {
public:
    BannerTone tone() const { return tone_; }

protected:
    BannerPanel(BannerTone tone, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    BannerTone tone_;
};

// Counting is paused, until when, and a Resume button.
class PausedBanner final : public BannerPanel {
public:
    PausedBanner(PauseBanner banner, std::function<void()> onResume, QWidget* parent = nullptr);

    PushButton* resumeButton() const { return resume_; }
    // The title and detail as shown, read together.
    QWidget* textColumn() const { return column_; }
    QString title() const;

protected:
    void environmentChanged() override;

private:
    void relabel();

    PauseBanner banner_;
    QWidget* column_;
    TextView* title_;
    TextView* detail_;
    PushButton* resume_;
};

// An inline notice: an icon, a wrapping text and, when both a title and an
// action are given, one button under it.
class Notice final : public BannerPanel {
public:
    Notice(const QString& text, BannerTone tone, std::optional<QString> buttonTitle = std::nullopt,
        std::function<void()> action = {}, QWidget* parent = nullptr);

    // Null without a button.
    PushButton* button() const { return button_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    PushButton* button_ = nullptr;
};

// A warning for settings panes: a bold title, any number of secondary lines
// and the caller's actions (owned) at the trailing edge.
class SettingsBanner final : public BannerPanel {
public:
    SettingsBanner(const QString& title, const QStringList& lines, QWidget* actions, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
};

// The application's brand mark (the drawn drum mark, not the icon file) in a
// square of exactly `side` points; decoration, never announced.
class AppIconMark final : public QWidget {
public:
    explicit AppIconMark(double side, QWidget* parent = nullptr);

    double side() const { return side_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double side_;
};

} // namespace stridelog
