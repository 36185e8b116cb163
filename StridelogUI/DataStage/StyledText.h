#pragma once
// A sentence with some runs set apart (a heavier weight, the primary
// colour), drawn with text-layout formats: the text is never read as markup,
// so names and translations show exactly as written. Wraps to a width or
// stays on one line; the painted block is `TextBlock`.
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <optional>
#include <vector>

namespace stridelog {

struct StyledText {
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        int weight = QFont::DemiBold;
        // Drawn in the primary colour rather than the block's own.
        bool primary = false;
        bool operator==(const Run&) const = default;
    };
    QString text;
    std::vector<Run> runs;

    static StyledText plain(QString text) { return { std::move(text), {} }; }
    void append(const QString& piece, std::optional<Run> style = std::nullopt);
    // The runs as text-layout formats over `base`.
    QList<QTextLayout::FormatRange> formats(const QFont& base, const QColor& primary) const;
    bool operator==(const StyledText&) const = default;
};

// Text in a font and ink, wrapped to the width it gets (at most `maxLines`
// lines, 0 for any number) or kept to one line and elided.
class TextBlock : public EnvironmentWidget {
public:
    enum class Ink { primary, secondary };

    TextBlock(StyledText text, QFont font, Ink ink, int maxLines = 0, QWidget* parent = nullptr);

    void setText(StyledText text);
    const StyledText& text() const { return text_; }
    const QFont& textFont() const { return font_; }
    void setTextFont(QFont font);
    void setLineSpacing(double spacing);
    // Japanese text breaks only between phrases, and its last line never
    // holds one character alone while the line before can give it a phrase
    // (see JapanesePhrases). Text in other languages wraps as before.
    void setKeepsJapanesePhrases(bool keeps);
    // Height of the text laid out at `width`.
    double heightAt(double width) const;
    // The text of each line shown at `width`, in order.
    QStringList linesAt(double width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out at `width`; returns the height used.
    double layout(QTextLayout& layout, double width) const;
    // Lays the text out at `width`; returns the number of lines shown.
    int layoutText(QTextLayout& layout, double width) const;
    // One pass of the layout: a line given a place in `lineEnds` ends there
    // at the latest, and where `phraseStarts` is not empty a line ends only
    // at one of them while one fits.
    int layoutLines(QTextLayout& layout, double width, const std::vector<qsizetype>& phraseStarts,
        const std::vector<qsizetype>& lineEnds) const;

    StyledText text_;
    QFont font_;
    Ink ink_;
    int maxLines_;
    double lineSpacing_ = 0;
    bool keepsJapanesePhrases_ = false;
};

} // namespace stridelog
