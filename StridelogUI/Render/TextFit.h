#pragma once
// Texts that do not fit the box they are drawn in: each widget of a laid-out
// view is drawn on its own (its children apart) into a device that records
// every run of text with where it lands, and a run that reaches past the
// widget's own rectangle, or past the clip its painter set, is reported. So a
// button's title cut at both ends, a tab pushed off its bar or the last line
// of a footnote below its label all show, while texts scrolled out of a
// viewport (cut by an ancestor, not by their own box) and elided texts (drawn
// short on purpose) do not. Main thread.
#include "StridelogUI/Render/RenderScene.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace stridelog::TextFit {

// The scene hosted at the smallest size it is shown at: a whole-window scene
// at the window's least content size (`MainWindow::minimumWindowSize`), any other at
// its own width and fixed height (or its own height).
std::unique_ptr<QWidget> hostSmallest(const RenderScene& scene, const RenderContext& context);

struct Overflow {
    QString text; // the run as drawn
    QString widget; // the drawing widget's class and object name
    QRectF box; // the widget's rectangle (or its painter's clip), in the widget
    QRectF drawn; // where the run reaches, in the widget
};

// Every run of text below `root` (itself included) that reaches past its box
// by more than a pixel, in the order the widgets are found. Hidden widgets
// are skipped.
std::vector<Overflow> overflows(QWidget& root);

// Every run of text below `root` that ends in an ellipsis ("…"): a text
// shortened to its box, or one that ends so on purpose ("Set Goal…"); the
// caller tells them apart.
std::vector<Overflow> ellipsized(QWidget& root);

// "Class#name: 'text' needs x..y, box a..b" for a failure message.
QString describe(const Overflow& overflow);

} // namespace stridelog::TextFit
