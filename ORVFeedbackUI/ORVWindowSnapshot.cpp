/*
 * Turns one of the application's own windows into a report attachment, or into nothing. snapshot()
 * takes the first window, front to back, that passes isCandidate(), lets Qt render it, and drops
 * the picture when isBlankImage() finds it nearly uniform. No state is kept between calls, so each
 * call judges the windows as they are at that moment.
 */
#include "ORVFeedbackUI/ORVWindowSnapshot.h"

#include "ORVCoreKitUI/ORVWindowHost.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>

namespace orv::ORVWindowSnapshot {

QList<QWidget*> windowsFrontToBack()
{
    QList<QWidget*> windows;
    if (QWidget* active = QApplication::activeWindow())
        windows << active;
    // topLevelWidgets() keeps creation order; later windows were raised
    // later unless the user changed that, which the active window covers.
    const QList<QWidget*> all = QApplication::topLevelWidgets();
    // The active window is in the list already; the contains test keeps it from appearing twice.
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (!windows.contains(*it))
            windows << *it;
    return windows;
}

bool isCandidate(const QWidget* window)
{
    if (!window || !window->isVisible() || window->isMinimized() || window->parentWidget())
        return false;
    if (window->windowType() != Qt::Window || window->windowFlags().testFlag(Qt::FramelessWindowHint)
        || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return false;
    const QString identifier = window->property(ORVWindowHost::identifierProperty).toString();
    if (identifier.startsWith(QLatin1String("orv.")) || window->objectName().startsWith(QLatin1String("orv.")))
        return false;
    return window->width() >= 240 && window->height() >= 160;
}

QWidget* candidateWindow()
{
    for (QWidget* window : windowsFrontToBack())
        if (isCandidate(window))
            return window;
    return nullptr;
}

bool isBlankImage(const QImage& image)
{
    if (image.isNull())
        return true;
    QImage sample(48, 48, QImage::Format_RGBA8888_Premultiplied);
    if (sample.isNull())
        return true;
    sample.fill(Qt::transparent);
    {
        QPainter painter(&sample);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(0, 0, 48, 48), image);
    }
    // One counter for each 16-bit key, four bits a channel. An opaque white pixel gives 65535, the
    // last index, so no key falls outside the array.
    std::array<int, 65536> counts {};
    int most = 0;
    for (int y = 0; y < 48; ++y) {
        const uchar* row = sample.constScanLine(y);
        for (int x = 0; x < 48; ++x) {
            const uchar* p = row + x * 4;
            const int key = (p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4);
            most = std::max(most, ++counts[size_t(key)]);
        }
    }
    // 2,258 of 2,304 sampled pixels is just over 98 percent: 46 pixels of other colours still
    // leave a blank picture, 47 do not.
    return most >= 2258;
}

std::optional<ORVReport::Attachment> snapshot(qint64 nowSeconds)
{
    QWidget* window = candidateWindow();
    if (!window)
        return std::nullopt;
    const QImage image = window->grab().toImage();
    if (isBlankImage(image))
        return std::nullopt;
    return ORVReport::Attachment::fromImage(image, QStringLiteral("window-%1").arg(nowSeconds));
}

} // namespace orv::ORVWindowSnapshot
