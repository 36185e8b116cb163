#include "Stridelog/Challenges/StampPicture.h"

#include "Stridelog/Challenges/ChallengeCopyTables.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace stridelog::StampPicture {

namespace {

ChallengeDefinition definitionOf(const MonthKey& month, const QString& challengeID)
{
    // The month's own challenge, with or without keys, as it was resolved.
    for (bool keys : { true, false }) {
        const ResolvedChallenge resolved = ChallengeCatalog::resolve(month, keys, ChallengeCatalog::bundled());
        if (resolved.id == challengeID)
            return resolved.definition;
    }
    if (const std::optional<ChallengeDefinition> found
        = ChallengeCatalog::definition(challengeID, ChallengeCatalog::bundled()))
        return *found;
    return ChallengeCatalog::resolve(month, false, ChallengeCatalog::bundled()).definition;
}

} // namespace

QImage render(const MonthKey& month, const QString& challengeID, const ChallengeFormat& format)
{
    constexpr double scale = 2;
    constexpr double width = 200;
    constexpr double height = 250;
    constexpr double pad = 8;
    QImage image(QSize(int((width + 2 * pad) * scale), int((height + 2 * pad) * scale)), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(pad, pad);

    // The perforated edge: the paper with small bites all round.
    const QRectF paper(0, 0, width, height);
    QPainterPath stamp;
    stamp.addRect(paper);
    constexpr double bite = 5;
    for (double x = bite * 2; x < width - bite; x += bite * 3) {
        stamp = stamp.subtracted([&] {
            QPainterPath p;
            p.addEllipse(QPointF(x, 0), bite, bite);
            p.addEllipse(QPointF(x, height), bite, bite);
            return p;
        }());
    }
    for (double y = bite * 2; y < height - bite; y += bite * 3) {
        stamp = stamp.subtracted([&] {
            QPainterPath p;
            p.addEllipse(QPointF(0, y), bite, bite);
            p.addEllipse(QPointF(width, y), bite, bite);
            return p;
        }());
    }
    painter.fillPath(stamp, QColor(0xFB, 0xF6, 0xEA));
    const QColor ink(0x1F, 0x5C, 0x8C);
    const QRectF frame = paper.adjusted(14, 14, -14, -14);
    painter.setPen(QPen(ink, 2));
    painter.drawRoundedRect(frame, 6, 6);

    const ChallengeDefinition definition = definitionOf(month, challengeID);
    const QRectF glyph(frame.center().x() - 40, frame.top() + 26, 80, 80);
    if (Symbols::exists(definition.glyph))
        Symbols::paint(painter, glyph, definition.glyph, ink);

    QFont font = painter.font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ink);
    const std::optional<UIString> name = ChallengeCopyTables::challengeName(definition.nameID, definition.metric);
    const QRectF nameRect(frame.left() + 10, glyph.bottom() + 14, frame.width() - 20, 50);
    painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
        name ? format.localizer()(*name) : QString());
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.drawText(QRectF(frame.left(), frame.bottom() - 34, frame.width(), 24), Qt::AlignCenter,
        format.monthTitle(month));
    painter.end();
    return image;
}

} // namespace stridelog::StampPicture
