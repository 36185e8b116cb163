#pragma once
// The tray item's glyph: a window outline with two dividers and an arrow
// pointer cut into its lower right, drawn from a handful of constants on an
// 18 × 16 point canvas (origin top left, y downwards). Two grids keep its
// lines on whole pixels: one for displays below 1.5 device pixels per point,
// one for 1.5 and above. Only the alpha of the drawing counts; it is tinted
// for the panel when shown. Pure; main thread (QPainter on QImage).
#include "StridelogUI/Foundation/Theme.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

namespace stridelog::MenuBarGlyph {

inline constexpr QSizeF canvas { 18, 16 };

enum class Grid { oneX, twoX };

// oneX below 1.5 device pixels per point, else twoX.
Grid grid(double scale);

struct Geometry {
    QRectF window; // the outline
    double cornerRadius = 0;
    double wall = 0; // line width of the outline and the dividers
    std::vector<double> dividers; // x of the vertical dividers
    double dividerTop = 0; // y extent of every divider
    double dividerBottom = 0;
    std::vector<QPointF> pointer; // the arrow, a closed polygon starting at its tip
    double knockout = 0; // width of the transparent band cut around the arrow

    explicit Geometry(Grid grid);
    bool operator==(const Geometry&) const = default;
};

// The outline and the dividers as one path.
QPainterPath outlinePath(const Geometry& geometry);

// Draws the glyph of a grid in opaque black into a painter whose user space
// is the canvas; what the painter's device held outside the glyph's own
// cut-out is left as it was (the cut is made in a layer of its own).
void draw(QPainter& painter, Grid grid);

// The glyph at `scale` device pixels per point: round(18 × scale) ×
// round(16 × scale) pixels (halves away from zero), transparent outside the
// glyph, in `ink`. A scale below 1 draws at 1. The image's device pixel
// ratio is the scale.
// With `edge`, the glyph is ringed in that colour (edgeWidth wide, outside
// its shapes, never inside the cut around the arrow), so that it still shows
// on a panel darker or lighter than the one its ink was chosen for.
QImage image(double scale, const QColor& ink = Qt::black, const std::optional<QColor>& edge = std::nullopt);

// How far the contrasting edge reaches out from the glyph's shapes, in
// canvas points (about one pixel at the panel's usual 22–24 px).
inline constexpr double edgeWidth = 0.75;

// The ink for a panel whose colour nothing states (a desktop without a
// colour scheme, as LXQt, Xfce or MATE without a settings portal): a mid
// grey that holds at least 3 : 1 on a light panel (#eaeaea, 3.8 : 1) and on
// a black one (4.6 : 1) alike. The usual symbolic grey #bebebe is 1.5 : 1
// on the light panel.
QColor neutralInk();

// The side of the installed symbolic icon's square view box, into which
// the canvas is fitted (its width, centred vertically).
inline constexpr double iconSide = 16;

// The glyph of the fine grid as a symbolic SVG icon on the 18 × 16 canvas:
// filled paths only, coloured through KDE's "ColorScheme-Text" class, so
// panels recolour it for their own background (GTK hosts refill every path
// of an icon named "…-symbolic"). `opacity` below 1 dims the whole glyph, as
// for a pause. `ink` is the colour of hosts that take the picture as it is
// (lxqt-panel, XEmbed trays): the panel ink below for the running program
// on a desktop that states its scheme, the neutral grey otherwise and for
// the installed icon. `edge`, for an ink chosen by the scheme: paths under
// the glyph in KDE's "ColorScheme-Background" class ring it in that colour
// (a host recolouring by class gives them its background, one refilling
// every path the glyph's colour: a glyph a little bolder, its cut kept).
QByteArray symbolicSvg(
    double opacity = 1.0, const QColor& ink = neutralInk(), const std::optional<QColor>& edge = std::nullopt);
// The same glyph, in the neutral ink, as the installed symbolic icon
// (icons/hicolor/symbolic/apps): a 16 × 16 view box, as symbolic icons are.
QByteArray symbolicIconSvg();

// The glyph's ink on a panel of the desktop's colour scheme: near black on a
// light panel, near white on a dark one, either well above 4.5 : 1 against
// the panels of its scheme (a fixed mid grey is about 1.6 : 1 on white).
QColor panelInk(ColorScheme panelScheme);
// Its edge: the other scheme's ink, for a panel that does not follow the
// desktop's scheme (a light scheme over a dark panel).
QColor panelEdge(ColorScheme panelScheme);

} // namespace stridelog::MenuBarGlyph
