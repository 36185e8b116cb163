#pragma once
// The art of every catalogue badge without asking the badge engine: one
// fixture per badge (art category, finish, threshold, unit, secret), in the
// catalogue's order, written out here rather than read from the catalogue;
// the medal a fixture draws as; and the thin progress bar of the gallery.
#include "Stridelog/Badges/BadgeArt.h"
#include "Stridelog/Badges/BadgeArtFormat.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <optional>
#include <vector>

namespace stridelog {

struct BadgeArtFixture {
    QString id;
    BadgeArtCategory category = BadgeArtCategory::distance;
    BadgeFinish finish = BadgeFinish::plain;
    double threshold = 0;
    QString unit;
    bool secret = false;

    // From the catalogue's raw strings: "habits" is days, "lifetime"
    // milestones, an unknown category distance; an unknown tier plain.
    static BadgeArtFixture make(const QString& id, const QString& category, const QString& tier, double threshold,
        const QString& unit, bool secret);

    static const std::vector<BadgeArtFixture>& all();
    static std::optional<BadgeArtFixture> fixture(const QString& id);

    // The medal: the face spec's glyph and dots, the threshold as value when
    // the spec shows one, no month.
    BadgeArt art(const BadgeArtState& state, double size, const BadgeArtFormat& format) const;

    friend bool operator==(const BadgeArtFixture&, const BadgeArtFixture&) = default;
};

// A 3-point capsule track in the palette's track colour with the fill in
// `ink`: min(max(fraction, 0.015), 1) of the width.
namespace BadgeProgressBar {
inline constexpr double height = 3;
double fillWidth(double fraction, double width);
void paint(QPainter& painter, const QRectF& rect, double fraction, const QColor& ink, const StridelogTheme& theme);
} // namespace BadgeProgressBar

} // namespace stridelog
