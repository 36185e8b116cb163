#pragma once
// A piece of text laid out for drawing: one font and colour, optional styled
// ranges (own colour, italics), an alignment, and at most so many lines
// (the last line shown is cut with an ellipsis when more would follow).
// Views measure it for a width and draw it into a rectangle; nothing is
// cached between calls, so a block can be rebuilt freely on every paint.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace orv {

struct ORVTextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    std::optional<QColor> color;
    bool italic = false;
    // A weight of its own (QFont::Weight), else the block's.
    std::optional<int> weight = std::nullopt;
};

class ORVTextBlock {
public:
    ORVTextBlock() = default;
    ORVTextBlock(QString text, QFont font, QColor color, Qt::Alignment alignment = Qt::AlignLeft, int maxLines = 0);

    // "Write to *us.*" in `emphasis`: the runs between pairs of asterisks
    // emphasised (own colour, italics), the asterisks themselves dropped; an
    // unpaired asterisk emphasises the rest.
    static ORVTextBlock emphasized(const QString& text, QFont font, QColor color, QColor emphasis,
        Qt::Alignment alignment = Qt::AlignLeft, int maxLines = 0);

    const QString& text() const { return text_; }
    const std::vector<ORVTextRange>& ranges() const { return ranges_; }
    void addRange(ORVTextRange range) { ranges_.push_back(range); }
    // Extra space between letters, in points.
    void setLetterSpacing(double spacing) { letterSpacing_ = spacing; }
    // Every ASCII digit on the widest digit's advance, so that figures do
    // not jump as they change (this Qt cannot switch on tabular figures).
    void setEqualDigits(bool equal) { equalDigits_ = equal; }
    int maxLines() const { return maxLines_; }

    // The width the text takes on one line, unwrapped.
    double naturalWidth() const;
    // The height the lines take when wrapped at `width`; 0 for empty text.
    double height(double width) const;
    // The number of lines drawn at `width` (after the line limit).
    int lineCount(double width) const;
    // Draws the lines wrapped at rect's width from rect's top.
    void paint(QPainter& painter, const QRectF& rect) const;

private:
    struct Laid;
    void lay(Laid& laid, double width) const;

    QString text_;
    QFont font_;
    QColor color_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int maxLines_ = 0;
    double letterSpacing_ = 0;
    bool equalDigits_ = false;
    std::vector<ORVTextRange> ranges_;
};

} // namespace orv
