#pragma once
// The face of every catalogue badge: the glyph its medal carries, whether it
// prints the badge's threshold, and its level dots; looked up by badge id
// with a fixed default ("questionmark", no value, no dots).
//
// The table is built once on first use (thread-safe) and read-only after.
#include "Stridelog/Badges/BadgeArtModel.h"

#include <QHash>
#include <QString>

namespace stridelog {

struct BadgeFaceSpec {
    BadgeGlyph glyph = BadgeGlyph::symbol(QStringLiteral("questionmark"));
    bool showsValue = false;
    int dots = 0;

    static const QHash<QString, BadgeFaceSpec>& table();
    static BadgeFaceSpec spec(const QString& badgeID);

    friend bool operator==(const BadgeFaceSpec&, const BadgeFaceSpec&) = default;
};

} // namespace stridelog
