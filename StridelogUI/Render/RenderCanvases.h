#pragma once
// The surfaces render scenes draw on, standing in for what surrounds a view
// in the running application: a sheet of a given size, the popover, and a
// window with its title bar. Each gives an opaque background that follows
// the appearance (sheet and window 0xF6F6F6 / 0x262626, popover 0xECECEC /
// 0x323232), so images have no transparent areas, and each paints the
// shadows of the stage cards on it. Also here: a settings store with fixed
// values that ignores writes.
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QHash>

#include <optional>

namespace stridelog {

// The content at exactly `width` (and `height` when given, else its own
// height), at the top-leading corner, on the sheet background.
class SheetCanvas : public EnvironmentWidget {
public:
    SheetCanvas(double width, std::optional<double> height, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    static QColor background(ColorScheme scheme);

    bool hasHeightForWidth() const override { return !height_; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int contentHeight() const;

    double width_;
    std::optional<double> height_;
    QWidget* content_;
};

// The content padded by 16 on every side, 340 wide (308 for the content), on
// the popover background.
class PopoverCanvas : public EnvironmentWidget {
public:
    explicit PopoverCanvas(QWidget* content, QWidget* parent = nullptr);

    static constexpr double width = 340;
    static constexpr double padding = 16;
    QWidget* content() const { return content_; }
    static QColor background(ColorScheme scheme);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

// A window: a 28-point title bar (three inert window buttons, the title
// centred whatever the toolbar's width, the toolbar at the trailing end), a
// divider, and the content filling the rest, top-leading, on the window
// background.
class WindowChrome : public EnvironmentWidget {
public:
    // `toolbar` may be null (an empty toolbar).
    WindowChrome(QString title, QWidget* toolbar, QWidget* content, QWidget* parent = nullptr);

    static constexpr double titleBarHeight = 28;
    const QString& title() const { return title_; }
    QWidget* content() const { return content_; }
    QWidget* titleBar() const { return titleBar_; }
    // The centre of each window button, in the chrome's coordinates.
    std::array<QPointF, 3> windowButtonCentres() const;
    // Where the title is drawn.
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QWidget* titleBar_;
    QWidget* content_;
};

// Settings that never change: reads give the fixed value (or, through the
// typed reads, the key's default where there is none); writes and resets do
// nothing.
class FixedSettingsStore final : public SettingsStore {
public:
    explicit FixedSettingsStore(QHash<QString, SettingsValue> values = {})
        : values_(std::move(values))
    {
    }
    std::optional<SettingsValue> storedValue(const QString& key) const override;

    const QHash<QString, SettingsValue>& values() const { return values_; }

protected:
    void writeStoredValue(const std::optional<SettingsValue>&, const QString&) override { }

private:
    QHash<QString, SettingsValue> values_;
};

} // namespace stridelog
