#pragma once
// Every badge is drawn as a medal through BadgeArt: a category (outline and
// ink), a finish, a glyph, an optional value text, level dots, an optional
// month (a monthly medal's ink), a state and a side in points. By state it
// draws the coloured face (earned), the face under the locked look or the
// earn animation, the level medal (filling, missed) or the empty medal
// (upcoming, untracked). A keys medal without a keyboard provider draws
// nothing. Painters here are functions of their fields, the appearance and
// the keyboard provider; BadgeArtView is the widget that shows one medal and
// runs its earn animation while on screen.
//
// Main thread for the widget; the painters are pure drawing.
#include "Stridelog/Badges/BadgeArtModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace stridelog {

// A medal in colour: shadowed body shaded by the finish, clipped inner
// field with the shape's decoration, dots, gloss, rims, dotted ring, glyph,
// value text and star glints.
struct BadgeFace {
    BadgeArtCategory category = BadgeArtCategory::distance;
    BadgeFinish finish = BadgeFinish::plain;
    std::optional<QString> glyph; // resolved image name
    std::optional<BadgeArtValue> value;
    int dots = 0;
    HexColor ink;
    double size = 120;

    // Within (origin, size × size); the shadow falls a little below it.
    void paint(QPainter& painter, QPointF origin = {}) const;

    // What paint draws of the dots, the gloss and the star glints, in design
    // units of the 120 box.
    // The dots' centres: a row on y 101 centred on x 60, 7.4 apart, at most
    // seven; only on a cell medal of 44 points or more.
    std::vector<QPointF> dotCentres() const;
    // The gloss's white at its centre; none on a plain medal unless a drum.
    std::optional<double> glossOpacity() const;
    // The gloss's ellipse, in points from the medal's origin.
    QRectF glossRect() const;
    // A four-pointed star: tip and waist half-widths around its centre.
    struct Star {
        QPointF centre;
        double tip;
        double waist;
        double opacity;
    };
    // The large and the small glint of a prism medal; none otherwise.
    std::vector<Star> stars() const;
};

// One glyph image in a `box` square: "badge.glyph.*" names from the
// application's own pictures, every other name from the symbol set; drawn
// at 0.78 × box, centred, in `tint`. Nothing for a name neither has.
namespace BadgeGlyphImage {
void paint(QPainter& painter, const QRectF& box, const QString& symbol, const QColor& tint);
bool exists(const QString& symbol);
} // namespace BadgeGlyphImage

// A badge under way or missed: the face greyed, the reached part from the
// bottom in colour (paler grey when missed), a level line and the ink's
// glow while under way.
struct BadgeLevel {
    BadgeFace face;
    double fraction = 0;
    bool missed = false;
    QColor ink;
    double size = 120;
    ColorScheme scheme = ColorScheme::light;

    // The shown share: 0 for not finite or not above 0, at most 1.
    static double clampedFraction(double fraction);
    // The level line shows for a finite fraction strictly between 0 and 0.97.
    static bool showsLevelLine(double fraction, bool missed);

    void paint(QPainter& painter, QPointF origin = {}) const;
};

// Only the outline, faintly: dashed with the glyph and a label (upcoming),
// or solid with a short dash (untracked).
struct BadgeEmpty {
    BadgeShapeKind shape = BadgeShapeKind::stone;
    std::optional<QString> glyph;
    std::optional<QString> label;
    bool dashed = true;
    double size = 120;
    ColorScheme scheme = ColorScheme::light;

    void paint(QPainter& painter, QPointF origin = {}) const;
};

struct BadgeArt {
    BadgeArtCategory category = BadgeArtCategory::distance;
    BadgeFinish finish = BadgeFinish::plain;
    std::optional<BadgeGlyph> glyph;
    std::optional<BadgeArtValue> value;
    int dots = 0;
    std::optional<int> month;
    BadgeArtState state = BadgeArtState::earned();
    double size = 120;

    // The medal's ink: the month's for a monthly medal with one, else the
    // category's.
    HexColor ink() const { return BadgeColors::medalInk(category, month); }
    static std::uint32_t mixChannel(std::uint32_t from, std::uint32_t to, int shift, double fraction)
    {
        return BadgeColors::mixChannel(from, to, shift, fraction);
    }

    // Blank: a keys medal without a keyboard provider.
    bool isBlank(const KeyboardUIProvider* keyboardUI) const
    {
        return category == BadgeArtCategory::keys && !keyboardUI;
    }
    // The face built from the fields (glyph resolved with the provider).
    BadgeFace face(const KeyboardUIProvider* keyboardUI) const;

    // The medal at (origin, size × size). A just-earned medal is drawn at
    // `earnTime` seconds into its earn animation (2.8, the end: its finished
    // look): as the running animation shows it (straight steps between the
    // key times), or, for a still frame (`exactFrame`), the frame at that
    // very time.
    void paint(QPainter& painter, QPointF origin, ColorScheme scheme, const KeyboardUIProvider* keyboardUI,
        double earnTime = 2.8, bool exactFrame = false) const;

    // Forgets every drawn medal (the cache holds at most a few hundred).
    static void clearDrawnMedals();

private:
    void drawUncached(QPainter& painter, const BadgeFace& medal, ColorScheme scheme, double earnTime,
        QPointF origin = {}, bool exactFrame = false) const;
};

// One medal as a widget, `size` square, hidden from accessibility. A
// just-earned medal plays its earn animation once each time it comes on
// screen with full motion while the render mode is live; with reduced
// motion, or offscreen, it shows the finished look. `frozenAt` draws one
// still frame of the animation and never animates.
class BadgeArtView final : public EnvironmentWidget {
public:
    explicit BadgeArtView(BadgeArt art, QWidget* parent = nullptr);

    const BadgeArt& art() const { return art_; }
    void setArt(BadgeArt art);
    void setFrozenAt(std::optional<double> seconds);
    // Extra room drawn around the medal (the earn glow and stars reach beyond
    // it); the medal stays centred.
    void setOutset(double points);

    // How many times the earn animation has started.
    int runs() const { return runs_; }
    // The time of the earn animation now drawn, in seconds.
    double earnTime() const { return earnTime_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void environmentChanged() override;

private:
    void start();

    BadgeArt art_;
    std::optional<double> frozenAt_;
    double outset_ = 0;
    int runs_ = 0;
    double earnTime_ = 2.8;
    QPointer<QVariantAnimation> animation_;
};

} // namespace stridelog
