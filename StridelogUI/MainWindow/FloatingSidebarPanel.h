#pragma once
// The chrome of the main window's two columns and the title of a data
// screen: the two-column layout that gives the sidebar a fixed width, the
// rounded panel the sidebar floats on, the flat sidebar fill, and the title
// whose text begins at a chosen x-position in the window wherever its row
// places it (measured with a one-point reader).
//
// The window draws one look on every desktop: the sidebar floats on its
// panel 236 wide and the title begins 256 from the window's leading edge;
// the window's own title bar belongs to the window manager and the title
// strip under it is ours. Geometry is pure (FixedSidebarLayout::place and
// ::size, TitlePadding) and table-tested; the widgets only apply it.
// Main thread.
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QLayout>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

// Widths of the window's chrome; one look everywhere.
namespace WindowMetrics {
inline constexpr double sidebarWidth = 236;
inline constexpr double titleLeading = 256;
} // namespace WindowMetrics

// The first child gets a fixed width at the leading edge, every other child
// the rest. Proposals never go below zero.
class FixedSidebarLayout final : public QLayout {
public:
    explicit FixedSidebarLayout(double sidebarWidth, QWidget* parent = nullptr);
    ~FixedSidebarLayout() override;

    // The frames of `count` children in `bounds`: the first S = min(width,
    // sidebarWidth) wide at the leading edge, the others (width - S) wide
    // beside it, each as high as the bounds.
    static std::vector<QRectF> place(const QRectF& bounds, double sidebarWidth, int count);
    // The size for a proposal whose dimensions may be unspecified: the
    // height of the tallest child and sidebarWidth plus the second child's
    // width where unspecified.
    static QSizeF size(std::optional<double> width, std::optional<double> height, double sidebarWidth,
        const std::vector<QSizeF>& idealSizes);

    double sidebarWidth() const { return sidebarWidth_; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    double sidebarWidth_;
    std::vector<QLayoutItem*> items_;
};

// The rounded panel the sidebar floats on: a fill, a faint highlight along
// the top, a hairline inside the edge and a soft shadow below. Hidden from
// assistive technologies.
class FloatingSidebarPanel final : public EnvironmentWidget {
public:
    static constexpr double inset = 8;
    static constexpr double cornerRadius = 18;
    // The floating panel is this window's only sidebar look.
    static constexpr bool isAvailable = true;

    struct Look {
        QColor fill;
        QColor highlight; // white at the top edge
        QColor hairline;
        QColor shadow;
    };
    static Look look(ColorScheme scheme, ContrastLevel contrast);
    // The panel filling `rect`; its shadow falls outside it (up to 18 below).
    static void paint(QPainter& painter, const QRectF& rect, ColorScheme scheme, ContrastLevel contrast);

    explicit FloatingSidebarPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A flat fill in the sidebar colour of the appearance (no blur of what lies
// behind the window).
class SidebarMaterial final : public EnvironmentWidget {
public:
    explicit SidebarMaterial(QWidget* parent = nullptr);
    static QColor fill(ColorScheme scheme);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The sidebar column: the content padded 8 on the sides and at the bottom
// over the floating panel, which lies 8 inside the column on every side.
class FixedSidebarColumn final : public EnvironmentWidget {
public:
    explicit FixedSidebarColumn(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }
    // Where the panel is drawn in a column filling `bounds`.
    static QRectF panelRect(const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

// The spacer in front of the toolbar title, so its text starts at `leading`
// in the window.
namespace TitlePadding {
// Where the title's row is guessed to begin before anything was measured.
inline constexpr double estimatedStart = 80;
double estimate(double leading);
// The padding after a measurement of the row's start at window x `x`: set
// at the first measurement, later only when it moves by more than 0.5.
double adjusted(std::optional<double> current, double leading, double x);
} // namespace TitlePadding

// An invisible one-point view that reports the window x-position of its
// leading edge: after it moved (itself or any ancestor), by more than 0.5
// points, from a queued call after the move, and only when no newer
// measurement replaced it.
class WindowLeadingReader final : public QWidget {
public:
    using Report = std::function<void(double)>;
    explicit WindowLeadingReader(Report report, QWidget* parent = nullptr);

    void setReport(Report report) { report_ = std::move(report); }
    const std::optional<double>& last() const { return last_; }
    // Measures now (as the hooks do).
    void measure();
    // Whether a measurement at `x` is taken after `last`.
    static bool accepts(const std::optional<double>& last, double x);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchAncestors();

    Report report_;
    std::optional<double> last_;
    std::vector<QPointer<QWidget>> watched_;
};

// The title (13 bold) and optional subtitle (11) of a data screen, drawn as
// plain text on one line each, starting at window x `leading`. Dimmed while
// its window is not active. Clicks pass through.
class WindowToolbarTitle final : public EnvironmentWidget {
public:
    WindowToolbarTitle(QString title, std::optional<QString> subtitle, double leading, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const std::optional<QString>& subtitle() const { return subtitle_; }
    double leading() const { return leading_; }
    const std::optional<double>& padding() const { return padding_; }
    // The spacer's width: the padding, or the estimate before a measurement.
    double spacerWidth() const;
    // Where the text starts in this widget.
    double textStart() const { return spacerWidth(); }
    void setTexts(const QString& title, const std::optional<QString>& subtitle);
    // A measurement of the row's start in the window.
    void report(double x);
    WindowLeadingReader* reader() const { return reader_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool showsSubtitle() const { return subtitle_ && !subtitle_->isEmpty(); }

    QString title_;
    std::optional<QString> subtitle_;
    double leading_;
    std::optional<double> padding_;
    WindowLeadingReader* reader_;
};

} // namespace stridelog
