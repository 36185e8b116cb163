#pragma once
// "Attach Window Snapshot": a picture of the application's own frontmost
// ordinary window, never one of the kit's ("orv." windows). The windows are
// taken front to back (the active window first, then the others from the
// most recently raised) and drawn by their own painting, since the desktop
// offers no capture of a single window. A capture that is one colour is no
// picture. Main thread, synchronous.
#include "ORVCoreKit/Reports/ORVReport.h"

#include <QImage>
#include <QList>

#include <optional>

class QWidget;

namespace orv::ORVWindowSnapshot {

// The application's top-level windows, frontmost first.
QList<QWidget*> windowsFrontToBack();
// Whether a window may be shown: visible, not minimised, an ordinary
// titled window without parent that does not float, not a kit window, at
// least 240 × 160.
bool isCandidate(const QWidget* window);
QWidget* candidateWindow();
// Blank when one colour key (upper four bits of each channel) covers at
// least 2,258 of the 48 × 48 sample's pixels, or when it cannot be drawn.
bool isBlankImage(const QImage& image);
// The candidate's picture as "window-<seconds>.png" (or .jpg), nothing
// when there is no candidate or its drawing is blank.
std::optional<ORVReport::Attachment> snapshot(qint64 nowSeconds);

} // namespace orv::ORVWindowSnapshot
