#pragma once
// The stage page kit: the layout of settings-like and explanatory pages. A
// page scrolls over the stage backdrop; at its top an optional mark (an
// illustration or icon), a centred heading of up to three lines (eyebrow,
// headline, subline), and under it one column of sections and cards, at most
// 620 points wide. The pieces draw with the support kit's stage painters,
// repainted with the application's stage palette (stageKitTheme), so the
// kit's own pages and the application's look alike.
//
// Cards cast soft shadows beyond their bounds; the view behind them (a
// StageSurface: the page's scrolled content, a column, a render canvas)
// paints those shadows before the cards paint themselves.
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QBoxLayout;
class QShortcut;

namespace stridelog {

class StageScroll;

namespace StageMetrics {
inline constexpr double columnWidth = 620;
inline constexpr double headingGap = 14;
inline constexpr double pagePadding = 22;
inline constexpr double sectionSpacing = 22;
inline constexpr double innerSpacing = 18;
inline constexpr double inset = 12;
} // namespace StageMetrics

// The kit's theme with the stage palette of the application's theme: stage,
// card, dots, shade and accent (the palette's accent ink), primary and
// secondary text from the theme's inks, and the display font (serif, 34,
// medium). Everything else keeps the kit's values.
orv::ORVTheme stageKitTheme(const orv::ORVTheme& kit, const StridelogTheme& theme);
orv::ORVTheme stageKitTheme(const ViewEnvironment& environment);

// A view that stands on the stage as a card does and casts a card's
// shadows, which fall outside it: the surface behind it paints them (a
// StageCard, or a tile drawn at a scale of its own). One that moves or
// changes size calls StageSurface::casterMoved.
class StageShadowCaster {
public:
    virtual ~StageShadowCaster() = default;
    // The shadows of the view at `rect` (in the painter's coordinates).
    virtual void paintShadows(QPainter& painter, const QRectF& rect) const = 0;
};

// A card behind its content: the content fills the card exactly (the card
// adds no padding). With opacity 1 or more, the kit's stage card in stage
// colours; below 1, a translucent card of the stage palette's card colour at
// that opacity with the palette's card line. Corner radius 12 by default.
class StageCard : public EnvironmentWidget, public StageShadowCaster {
public:
    explicit StageCard(QWidget* content = nullptr, double cornerRadius = 12, double opacity = 1,
        QWidget* parent = nullptr);

    double cornerRadius() const { return cornerRadius_; }
    double opacity() const { return opacity_; }
    bool isTranslucent() const { return opacity_ < 1; }
    // The card's fill colour as drawn.
    QColor fillColor() const;
    // Where children go.
    QBoxLayout* contentLayout() const;

    // The shadows of one card at `rect` (in the painter's coordinates).
    void paintShadows(QPainter& painter, const QRectF& rect) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double cornerRadius_;
    double opacity_;
};

// A transparent view that paints the shadows of the cards inside it (those
// for which it is the nearest surface).
class StageSurface : public EnvironmentWidget {
public:
    explicit StageSurface(QWidget* parent = nullptr);
    // Paints the shadows of `host`'s cards; for views that cannot derive
    // from StageSurface (canvases).
    static void paintCardShadows(QWidget* host, QPainter& painter);
    static void markAsSurface(QWidget* widget);
    static bool isSurface(const QWidget* widget);
    // Repaints the surface behind `caster` (its shadows moved with it).
    static void casterMoved(const QWidget* caster);
    // Calls casterMoved whenever `caster` moves, changes size, shows or
    // hides (for casters that watch none of these themselves).
    static void followCaster(QWidget* caster);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The stage backdrop: stage colour, dot grid and shade, filling the view,
// and the shadows of the cards on it.
class StageBackground : public EnvironmentWidget {
public:
    explicit StageBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The centred heading: eyebrow, headline (with *emphasis*), subline.
class StageHeading : public EnvironmentWidget {
public:
    StageHeading(std::optional<QString> eyebrow, QString headline, std::optional<QString> subline,
        QWidget* parent = nullptr);

    const std::optional<QString>& eyebrow() const { return eyebrow_; }
    const QString& headline() const { return headline_; }
    const std::optional<QString>& subline() const { return subline_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> eyebrow_;
    QString headline_;
    std::optional<QString> subline_;
};

// The content column: children one under the other, 22 apart, at most 620
// wide and centred, with margins of 22 at the sides, 12 on top and 36 below.
class StageColumn : public StageSurface {
public:
    explicit StageColumn(const std::vector<QWidget*>& content = {}, QWidget* parent = nullptr);
    void addWidget(QWidget* widget);
    QBoxLayout* contentLayout() const { return content_; }
    // The rectangle the children occupy.
    QRect contentRect() const;

private:
    QBoxLayout* content_;
    QWidget* inner_;
};

// A whole stage page: the backdrop, and scrolling over it the mark, the
// heading and the column.
class StagePage : public EnvironmentWidget {
public:
    StagePage(std::optional<QString> eyebrow, QString headline, std::optional<QString> subline, QWidget* mark,
        const std::vector<QWidget*>& content, QWidget* parent = nullptr);

    StageHeading* heading() const { return heading_; }
    StageColumn* column() const { return column_; }
    StageScroll* scroll() const { return scroll_; }
    QWidget* mark() const { return mark_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* mark_;
    StageHeading* heading_;
    StageColumn* column_;
    StageScroll* scroll_;
};

// Pressing Escape anywhere in `view` runs `action`. The shortcut takes no
// space and is not announced; `title` names it.
QShortcut* escapeShortcut(QWidget* view, const QString& title, std::function<void()> action);

} // namespace stridelog
