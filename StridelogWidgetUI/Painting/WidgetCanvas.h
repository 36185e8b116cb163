#pragma once
// The drawing pieces every widget face is made of, as functions that paint
// into a QPainter at a given place: texts that shrink before they are cut,
// the odometer, the header, the progress track, facts, the week chart, the
// display preview, the trip line, the staleness line and the challenge's
// road, cells and grid. Main thread (fonts).
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Widgets/WidgetEntry.h"
#include "StridelogWidgetUI/Figures/WidgetFigures.h"
#include "StridelogWidgetUI/Layout/ChallengeWidgetLayout.h"
#include "StridelogWidgetUI/Style/WidgetTheme.h"
#include "StridelogWidgetUI/Texts/WidgetStrings.h"

#include <QFont>
#include <QString>
#include <QRectF>

class QPainter;

namespace stridelog {

// What a widget reads from where it is shown.
struct WidgetEnvironment {
    WidgetScheme scheme = WidgetScheme::light;
    Locale locale = Locale::current();
    Calendar calendar;
    WidgetLocalizer localizer = WidgetLocalizer::defaults();
    // The host opens links from inside a widget (the heat preview's).
    bool opensLinks = false;
    double displayScale = 2;
};

namespace WidgetCanvas {

QFont font(double size, int weight = QFont::Normal);
// The serif design in italics for `text`; upright where it has none (Japanese),
// and then in one family with its Latin letters and figures (ORVFonts::serifFor).
QFont serifItalic(double size, const QString& text);
// The comparison's font for `text` in a box `width` wide: serifItalic(),
// except that a Japanese line the one family would not fit at its least
// size (its "≈" and "×" are full-width) keeps the serif's own Latin figures
// and takes only its kana from another font, rather than being cut.
QFont comparisonFont(double size, const QString& text, double width);

// A line of `text` at most `width` wide: the font shrunk down to `minScale`
// of its size when the text is too wide, and the text as drawn at that size
// (cut with an ellipsis when even the smallest size is too wide).
struct Fitted {
    QFont font;
    QString text;
};
Fitted fit(const QString& text, const QFont& font, double width, double minScale);
// One line in `box`, vertically centred: shrunk down to `minScale` of the
// font when too wide, then cut with an ellipsis. Returns the width drawn.
double line(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
    Qt::Alignment align = Qt::AlignLeft, double minScale = 1);
// Wrapped text from the top of `box` with a line height; the height used.
double paragraph(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
    double lineHeight, int maxLines = 0);
double paragraphHeight(const QString& text, const QFont& font, double width, double lineHeight, int maxLines = 0);
double textWidth(const QString& text, const QFont& font);
// As line(), with every digit on one advance (figures that must not jump as
// they count); figureTextWidth() measures the same way.
double figureLine(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
    Qt::Alignment align = Qt::AlignLeft, double minScale = 1);
double figureTextWidth(const QString& text, const QFont& font);

void roundedRect(QPainter& p, const QRectF& rect, double radius, const QColor& colour);
void symbol(QPainter& p, const QRectF& box, const QString& name, const QColor& colour);
void pauseGlyph(QPainter& p, const QRectF& box, const QColor& colour);
void keysGlyph(QPainter& p, const QRectF& box, const QColor& colour);

void odometer(QPainter& p, const QRectF& box, const DistanceFormat::Parts& parts, const WidgetEnvironment& env,
    WidgetStyle style, double fontSize, WidgetOdometerText::Tone tone);
void header(QPainter& p, const QRectF& box, bool paused, WidgetStyle style, const WidgetEnvironment& env);
// The comparison sentence's least size: 0.85 as designed, down to 0.8 for the
// few landmark names a language writes too long for the small face at 0.85
// ("Puente de Brooklyn", "ブルジュ・ハリファ"), which would otherwise be cut.
inline constexpr double comparisonMinimumScale = 0.8;
void comparison(QPainter& p, const QRectF& box, double metres, const WidgetEnvironment& env, double fontSize);
void progressTrack(QPainter& p, const QRectF& box, double fraction, WidgetStyle style, const WidgetEnvironment& env);
// 22 high: name and remaining above the track, or the narrow arrangement.
void landmark(QPainter& p, const QRectF& box, double metres, Units units, DistanceFormat::Precision precision,
    WidgetStyle style, const WidgetEnvironment& env);
void staleness(QPainter& p, const QRectF& box, const Staleness& staleness, const WidgetEnvironment& env);
enum class FactLayout { row, column };
void facts(QPainter& p, const QRectF& box, int64_t clicks, const WidgetSecondaryFigure& secondary, Units units,
    WidgetStyle style, FactLayout layout, const WidgetEnvironment& env);
void weekHeader(QPainter& p, const QRectF& box, const std::optional<QString>& total, const WidgetEnvironment& env);
void weekChart(QPainter& p, const QRectF& box, const std::vector<DayTotal>& week, WidgetFamilyKind family,
    WidgetStyle style, WidgetWeekBars::Mode mode, const std::optional<DayKey>& endDay, const WidgetEnvironment& env);
// The preview in the 167 × 100 slot at box's top-left; the rectangle drawn.
QRectF display(QPainter& p, QPointF topLeft, const std::optional<HeatPreview>& preview, WidgetStyle style,
    bool showsHeat, const WidgetEnvironment& env);
void tripLine(QPainter& p, const QRectF& box, double lifetimeMetres, Units units, const WidgetEnvironment& env);
double tripLineHeight(double lifetimeMetres, Units units, double width, const WidgetEnvironment& env);
void emptyMessage(QPainter& p, const QRectF& box, const QString& text, double fontSize, double lineHeight,
    const WidgetEnvironment& env);

// The challenge's parts.
void challengeHeader(QPainter& p, const QRectF& box, const QString& title, const QString& glyph, bool paused,
    bool muted, WidgetStyle style, const WidgetEnvironment& env);
void road(QPainter& p, const QRectF& box, const std::vector<double>& days, double goal, std::optional<int64_t> today,
    bool done, std::optional<double> tick, bool paused, WidgetStyle style, const WidgetEnvironment& env);
void yearCell(QPainter& p, const QRectF& box, const ChallengeWidgetLayout::Cell& cell, WidgetStyle style,
    const WidgetEnvironment& env);
void yearGrid(QPainter& p, const QRectF& box, const std::vector<ChallengeWidgetLayout::Cell>& cells,
    const QStringList& letters, std::optional<int> current, WidgetStyle style, const WidgetEnvironment& env);
// A glyph name from the widget file is drawn only when the symbol set has it.
QString challengeGlyph(const QString& glyph);

} // namespace WidgetCanvas

} // namespace stridelog
