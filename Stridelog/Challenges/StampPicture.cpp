/*
 * Paints a month's collected stamp off screen and returns it as an image, using the given format's
 * locale, calendar and localizer but a light colour scheme.
 */
#include "Stridelog/Challenges/StampPicture.h"

#include "Stridelog/Stamps/StampView.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QPainter>

namespace stridelog::StampPicture {

QImage render(const MonthKey& month, const QString& challengeID, const ChallengeFormat& format)
{
    // The collected stamp without its shadow, padded 8 points, at twice its
    // 200-point width.
    constexpr double scale = 2;
    constexpr double width = 200;
    constexpr double pad = 8;
    // (200 + 16) * 2 gives 432 pixels across and (250 + 16) * 2 gives 532 down.
    QImage image(QSize(int((width + 2 * pad) * scale), int((width * 1.25 + 2 * pad) * scale)),
        QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    ViewEnvironment env = ViewEnvironment::standard();
    env.locale = format.locale();
    env.calendar = format.calendar();
    env.localizer = format.localizer();
    env.colorScheme = ColorScheme::light;
    QPainter painter(&image);
    StampPainter::paint(painter, QPointF(pad, pad), StampArt(month, challengeID), StampLook::collected(), width, false,
        env);
    painter.end();
    // The pixels stay as painted; at ratio 1 the picture reports its full 432 by 532 size.
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace stridelog::StampPicture
