#include "StridelogUI/DataStage/StyledText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace stridelog {

void StyledText::append(const QString& piece, std::optional<Run> style)
{
    if (style && !piece.isEmpty()) {
        style->start = text.size();
        style->length = piece.size();
        runs.push_back(*style);
    }
    text += piece;
}

QList<QTextLayout::FormatRange> StyledText::formats(const QFont& base, const QColor& primary) const
{
    QList<QTextLayout::FormatRange> ranges;
    for (const Run& run : runs) {
        QTextLayout::FormatRange range;
        range.start = int(run.start);
        range.length = int(run.length);
        QFont font = base;
        font.setWeight(QFont::Weight(run.weight));
        range.format.setFont(font);
        if (run.primary)
            range.format.setForeground(primary);
        ranges.append(range);
    }
    return ranges;
}

TextBlock::TextBlock(StyledText text, QFont font, Ink ink, int maxLines, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
    , font_(std::move(font))
    , ink_(ink)
    , maxLines_(maxLines)
{
    setObjectName(QStringLiteral("textBlock"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_.text);
}

void TextBlock::setText(StyledText text)
{
    if (text == text_)
        return;
    text_ = std::move(text);
    setAccessibleName(text_.text);
    updateGeometry();
    update();
}

void TextBlock::setLineSpacing(double spacing)
{
    lineSpacing_ = spacing;
    updateGeometry();
}

double TextBlock::layout(QTextLayout& layout, double width) const
{
    const QFontMetricsF metrics(font_);
    QTextOption option;
    option.setWrapMode(maxLines_ == 1 ? QTextOption::NoWrap : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setFont(font_);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (maxLines_ > 0 && lines == maxLines_) {
            // The rest is dropped: the last line shown is elided in paint.
            break;
        }
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += metrics.height() + lineSpacing_;
        ++lines;
    }
    layout.endLayout();
    return lines == 0 ? metrics.height() : y - lineSpacing_;
}

double TextBlock::heightAt(double width) const
{
    QTextLayout layout(text_.text);
    layout.setFormats(text_.formats(font_, QColor()));
    return this->layout(layout, width);
}

int TextBlock::heightForWidth(int width) const
{
    return int(std::ceil(heightAt(width)));
}

QSize TextBlock::sizeHint() const
{
    const QFontMetricsF metrics(font_);
    const double natural = metrics.horizontalAdvance(text_.text) + 1;
    const double width = maxLines_ == 1 ? natural : std::min(natural, 420.0);
    return QSize(int(std::ceil(width)), heightForWidth(int(std::ceil(width))));
}

QSize TextBlock::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(QFontMetricsF(font_).height())));
}

void TextBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const StridelogTheme theme = environment().theme();
    const QColor primary = theme.ink(InkLevel::label);
    painter.setPen(ink_ == Ink::primary ? primary : theme.ink(InkLevel::label2));
    if (maxLines_ == 1) {
        // One line: elided at the end when it does not fit; runs kept while it fits.
        const QFontMetricsF metrics(font_);
        if (metrics.horizontalAdvance(text_.text) > width()) {
            painter.setFont(font_);
            painter.drawText(QPointF(0, metrics.ascent()), metrics.elidedText(text_.text, Qt::ElideRight, width()));
            return;
        }
    }
    QTextLayout layout(text_.text);
    layout.setFormats(text_.formats(font_, primary));
    this->layout(layout, width());
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace stridelog
