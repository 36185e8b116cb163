#pragma once
// The share card of one earned badge, 1080 × 1080 (square) or 1080 × 1920
// (story) points, light or dark: the eyebrow with the day it was earned, the
// medal on a soft glow, the name, the earned sentence with the threshold in
// it, the finish and the collected tally, and the cards' footer. Every block
// sits at a fixed offset from the top-left corner. The card sets its own
// locale, calendar, texts and appearance; only the keyboard provider (keys
// medals) comes from where it is shown. AchievementCard holds the blocks it
// shares with the monthly achievement card: palette, top, footer and
// background.
//
// Main thread. BadgeCardView::paint is a pure function of its fields and the
// keyboard provider, usable as the share-card renderer's painter.
#include "Stridelog/Badges/BadgeArt.h"
#include "StridelogCards/ShareCardContent.h"
#include "StridelogFeatures/Badges/BadgeSheetModel.h"

#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

namespace stridelog {

namespace AchievementCard {

struct Palette {
    HexColor ink;
    CardAppearance appearance = CardAppearance::light;
    // The accent: the ink mixed toward black by 0.2 (light) or toward white
    // by 0.5 (dark).
    QColor tint() const;
    // The background glow's centre: the ink mixed toward white by 0.78
    // (light) or toward black by 0.38 (dark).
    HexColor glow() const;
    // The rest depend on the appearance only.
    HexColor ground() const;
    QColor primary() const;
    QColor secondary() const;
    QColor rule() const;
    QColor dots() const;
};

// One column of the stats block: its label and figure (none: a dash).
struct StatItem {
    QString label;
    std::optional<BadgeArtValue> figure;
};

// Where a card's blocks put their texts, by name ("stats.label.0" …), for
// the checks that no two of them overlap.
using TextBoxes = std::vector<std::pair<QString, QRectF>>;

// The background's dots: 4-point dots every 30 points, the first centred at
// (15, 15), one path.
QPainterPath dotGrid(const QSizeF& size);
// The ground colour, the glow around (28 %, 26 %) squeezed to 9/11 of its
// width, and the dot grid.
void paintBackground(QPainter& painter, const QSizeF& size, const Palette& palette);
// The eyebrow's letter spacing: 5 points, none for Japanese text.
double eyebrowTracking(const QString& eyebrow);
// One line: the eyebrow upper-cased (bold 22, spacing eyebrowTracking, tint)
// at the leading edge and the when text (26, secondary) at the trailing edge.
void paintTop(QPainter& painter, const QRectF& rect, const Palette& palette, const QString& eyebrow, const QString& when,
    const Locale& locale, TextBoxes* boxes = nullptr);
// A rule, then one column per item sharing the width: the label (24) over the
// figure (semibold 56 with equal-width digits, its unit medium 26), shrinking
// to 0.6 before it is cut. Returns the height drawn.
double paintStats(QPainter& painter, const QRectF& rect, const Palette& palette, const std::vector<StatItem>& items,
    TextBoxes* boxes = nullptr);
// A 56-point mark beside the product name (semibold 30) and, at the trailing
// edge, the footer line (24), centred in the rectangle's height.
void paintFooter(QPainter& painter, const QRectF& rect, const Palette& palette, const Localizer& localizer,
    TextBoxes* boxes = nullptr);
// The footer line: the same entry as the other share cards' footer.
QString footerText(const Localizer& localizer);

} // namespace AchievementCard

class BadgeCardView final : public EnvironmentWidget {
public:
    struct Metrics {
        double height;
        double medal;
        double medalTop;
        double gap;
        double footerInset;
        double nameSize;
    };
    static Metrics metrics(ShareCardFormat format);

    BadgeCardView(BadgeShareModel model, ShareCardContext context, CardAppearance appearance, QWidget* parent = nullptr);

    // "March 14, 2027": day, full month and year; the key's text when it
    // does not parse.
    static QString whenLine(const DayKey& day, const ShareCardContext& context);
    // The threshold as the earned line shows it.
    static QString valueText(const BadgeDefinition& definition, const ShareCardContext& context);
    static QString nameText(const BadgeShareModel& model, const ShareCardContext& context);
    static QString earnedText(const BadgeShareModel& model, const ShareCardContext& context);
    static QString metaText(const BadgeShareModel& model, const ShareCardContext& context);
    static QString accessibilityText(const BadgeShareModel& model, const ShareCardContext& context);
    // The last line shown of a text that runs past its lines: `rest` (the
    // text from that line on) cut to `width` in `font`, ending "word…".
    static QString cutLine(const QString& rest, const QFont& font, double width);

    static void paint(QPainter& painter, const BadgeShareModel& model, const ShareCardContext& context,
        CardAppearance appearance, const KeyboardUIProvider* keyboardUI);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BadgeShareModel model_;
    ShareCardContext context_;
    CardAppearance appearance_;
};

} // namespace stridelog
