#pragma once
// The popover's rows and what they read from the popover around them:
// PopoverInputRow (one input with its icon, name, a detail such as the hour
// chart, and its count), PopoverRowLink (a short link-styled title with a
// chevron) and PopoverFixRow (a warning or note with an optional fix link;
// a button only when the fix can be run). Rows carry no texts of their own:
// callers hand them in, already localised. Main thread.
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Popover/HourSeries.h"
#include "StridelogUI/Popover/PopoverContent.h"

#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace stridelog {

class TextView;

// Popover-wide facts its rows and instruments read while they paint: counts
// dimmed while paused, the opening catch-up, the key presses per hour for
// the keys tile.
struct PopoverEnvironment {
    bool dimsCounts = false;
    bool catchUp = false;
    std::optional<HourSeries> keysSeries;

    bool operator==(const PopoverEnvironment&) const = default;

    // The nearest popover's facts above `widget`, else the defaults.
    static PopoverEnvironment of(const QWidget* widget);
};

// What a popover exposes to the widgets inside it.
class PopoverEnvironmentHost {
public:
    virtual ~PopoverEnvironmentHost() = default;
    virtual const PopoverEnvironment& popoverEnvironment() const = 0;
};

// The 1-point rule under rows and sections.
class PopoverRule final : public EnvironmentWidget {
public:
    explicit PopoverRule(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PopoverRowLink final : public EnvironmentWidget {
public:
    // The fix row uses 11.5 points, the keys tile 11.
    PopoverRowLink(QString title, double size, QWidget* parent = nullptr);

    static double width(const QString& title, double size);
    // Narrower than `maxWidth` (none: as wide as it needs), the title shrinks
    // to 85 % and is cut after that.
    static void paint(QPainter& painter, QPointF topLeft, double height, const QString& title, double size,
        const StridelogTheme& theme, std::optional<double> maxWidth = std::nullopt);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    double size_;
};

class PopoverInputRow final : public EnvironmentWidget {
public:
    static constexpr double height = 34;
    static constexpr double iconSide = 16;
    static constexpr double nameWidth = 62;
    static constexpr double spacing = 8;
    static constexpr double valueMinimum = 54;

    using Content = PopoverInputRowContent;

    // `detail` is made once and owned by the row; null for none.
    PopoverInputRow(Content content, const std::function<QWidget*()>& detail, QWidget* parent = nullptr);

    const Content& content() const { return content_; }
    void setContent(const Content& content);
    QWidget* detail() const { return detail_; }
    // Where the detail goes at the row's width: what the other columns leave.
    QRectF detailRect() const;
    // The count's column: at least 54 points, never narrower than the count.
    static double valueWidth(const Content& content);

    QSize sizeHint() const override;

    // The size the row's name is drawn at, as a share of the name font's
    // (80 % to 100 %): what its own name needs to fit its column.
    double nameScale() const;
    // What `name` alone needs.
    static double nameScaleFor(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Content content_;
    QWidget* detail_ = nullptr;
    double ownNameScale_ = 1;
};

class PopoverFixRow final : public EnvironmentWidget, public Accessibility::Pressable {
public:
    enum class Glyph { warning, info };

    // A button (running `action`, with `linkTitle` as its tooltip) only when
    // both are given.
    PopoverFixRow(QString text, Glyph glyph, std::optional<QString> linkTitle, std::function<void()> action,
        QWidget* parent = nullptr);

    bool isButton() const { return linkTitle_.has_value() && bool(action_); }
    const QString& text() const { return text_; }
    Glyph glyph() const { return glyph_; }
    // The glyph's colour: the paused colour for a warning; for a note the
    // secondary ink.
    static QColor glyphColor(Glyph glyph, const StridelogTheme& theme);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // A screen reader's press runs the fix, as a click does.
    void accessiblePress() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString text_;
    Glyph glyph_;
    std::optional<QString> linkTitle_;
    std::function<void()> action_;
    TextView* label_;
    PopoverRowLink* link_ = nullptr;
};

} // namespace stridelog
