#pragma once
// One tall page with the art of every badge, to review the medal drawing at
// once: one medal per art category with its swatches, one per finish, every
// badge locked and earned with a sample progress bar, the monthly drums in
// every state, the earn animation frozen at six moments and one badge at
// seven sizes. Fixed sample data, never the user's progress; reached only as
// the render scene "challenges/badge-art". Texts are shown as written.
//
// Main thread. The page paints itself in one pass (layout and drawing share
// one walk), 1400 points wide.
#include "Stridelog/Badges/BadgeArt.h"
#include "Stridelog/Badges/BadgeArtFixtures.h"

#include <vector>

namespace stridelog {

class BadgeArtSheet final : public EnvironmentWidget {
public:
    struct DrumSample {
        int month;
        BadgeGlyph glyph;
        BadgeArtState state;
        BadgeFinish finish;
    };

    explicit BadgeArtSheet(QWidget* parent = nullptr);

    // The categories shown: keys only with a keyboard provider.
    static std::vector<BadgeArtCategory> categories(bool hasKeyboard);
    static HexColor baseColor(BadgeArtCategory category);
    // ((37 × k + 13) mod 89 + 6) / 100 for the fixture at position k.
    static double sampleFraction(int position);
    static const std::vector<DrumSample>& drumSamples();
    // "3  distance  14": the header of a category block.
    static QString categoryHeader(BadgeArtCategory category, const Locale& locale);
    // The month text of a drum: the abbreviated month name of 2026-m, dots
    // removed, upper-cased in the locale.
    static QString monthText(int month, const Locale& locale, const Calendar& calendar, const Localizer& localizer);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the page out at `width`; paints when a painter is given. Returns
    // the height.
    double walk(QPainter* painter, double width) const;
};

} // namespace stridelog
