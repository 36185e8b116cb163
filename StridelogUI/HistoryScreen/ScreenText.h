#pragma once
// A run of text drawn as plain text in one font and one ink (or a fixed
// colour): on one line, or wrapped at word boundaries up to a number of
// lines (the last ending in an ellipsis when more follows), aligned
// leading, centred or trailing. On one line it may shrink to
// a minimum scale before it is cut with an ellipsis. Its natural width is
// the unwrapped text's; its height follows the width (wrapped lines), and a
// wrapping text is never narrower than its widest word. For
// assistive technologies it reads as static text unless hidden. Main thread.
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QFont>

#include <optional>

namespace stridelog {

class ScreenText final : public EnvironmentWidget {
public:
    struct Style {
        QFont font;
        InkLevel ink = InkLevel::label;
        std::optional<QColor> colour; // instead of the ink
        int maxLines = 1; // 0: no limit
        Qt::Alignment alignment = Qt::AlignLeading;
        double minimumScale = 1; // one line only
        std::optional<double> lineHeight; // a fixed height for one line
        // One line whose digits each take the widest digit's advance, so a
        // figure keeps its width as its digits change.
        bool figures = false;
        // Wrapping: a word wider than the width breaks inside itself rather
        // than running past the edge.
        bool breaksWords = false;
        // One line only: where even `minimumScale` is too small for the
        // width, the text wraps at its own size onto up to this many lines
        // instead of being cut.
        int linesBelowMinimumScale = 1;
    };

    ScreenText(QString text, Style style, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const Style& style() const { return style_; }
    void setText(QString text);

    // The lines `text` takes at `width` in `font` (at least 1); with
    // `breaksWords`, a word wider than `width` takes several.
    static int lineCount(const QString& text, const QFont& font, double width, bool breaksWords = false);
    // The natural single-line width.
    static double naturalWidth(const QString& text, const QFont& font);
    // The widest piece `text` cannot break inside (a word, or a word up to
    // its hyphen), rounded up.
    static double widestPiece(const QString& text, const QFont& font);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double lineSpacing() const;
    // The lines the text may take at `width`: `maxLines`, or
    // `linesBelowMinimumScale` where one line at the minimum scale is too wide.
    int maxLinesAt(double width) const;
    // The single-line width in `font`, with equal digits for a figure.
    double shownWidth(const QFont& font) const;
    QString text_;
    Style style_;
};

} // namespace stridelog
