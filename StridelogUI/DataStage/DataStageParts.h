#pragma once
// The building blocks of the window's data pages: the large odometer figure
// with its unit, the italic comparison sentence, card headers, chart cards,
// stat cards in three styles, input tiles, the one-line text of label/value
// pairs and the splitter of sentences that lead with a word marked by double
// asterisks. Every figure and word is handed in formatted and localised;
// each view takes new values in place (set...) so a page follows live
// figures without building its widgets again. Main thread; the two text
// functions are pure and run anywhere.
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/Locale.h"
#include "StridelogUI/DataStage/StyledText.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageKit.h"

#include <QPointer>

#include <optional>
#include <utility>
#include <vector>

class QVariantAnimation;
class QVBoxLayout;

namespace stridelog {

namespace DataStageMetrics {
inline constexpr double contentMaxWidth = 860;
inline constexpr double horizontalPadding = 32;
inline constexpr double topPadding = 18;
inline constexpr double bottomPadding = 40;
inline constexpr double blockSpacing = 14;
} // namespace DataStageMetrics

// The figure of a distance or count: whole part, decimals after the
// separator in a theme colour, and a smaller unit, on one baseline.
class StageOdometer final : public EnvironmentWidget {
public:
    struct Figure {
        QString integer;
        std::optional<QString> fraction;
        QString separator;
        QString unit;
        bool operator==(const Figure&) const = default;
    };

    // One formatted number cut for a placement: the locale's decimal
    // separator ("." when it has none), at most the placement's decimals for
    // the unit, never rounded.
    static Figure figure(const QString& text, const QString& unit, OdometerPlacement placement, const Locale& locale);
    // The number an integer or fraction text spells for its roll: its digits
    // read as one number, 0 when it has none.
    static double transitionValue(const QString& text);
    // Whole-point unit size: 0.36 × size, halves away from zero.
    static double unitSize(double size);

    StageOdometer(Figure figure, double size, ThemeToken decimalTint, QString a11yLabel, bool tabular,
        QWidget* parent = nullptr);

    const Figure& shownFigure() const { return figure_; }
    // New figures; the digits roll into place on a spring (0.3 s response,
    // 0.85 damping) unless motion is reduced, the view is hidden or drawn
    // offscreen.
    void setFigure(Figure figure);
    void setA11yLabel(const QString& label);
    // The roll in progress (0…1), none when nothing rolls.
    std::optional<double> rollProgress() const;
    // Position of the spring after `seconds`, from 0 towards 1.
    static double spring(double seconds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double draw(QPainter* painter, double scale) const;

    Figure figure_;
    std::optional<Figure> from_;
    double progress_ = 1;
    QPointer<QVariantAnimation> animation_;
    double size_;
    ThemeToken decimalTint_;
    bool tabular_;
};

// The italic serif sentence under a figure, at most two lines; Japanese,
// which has no italics, stands upright and breaks between phrases only.
class ComparisonLine final : public TextBlock {
public:
    ComparisonLine(const QString& text, double size, QWidget* parent = nullptr);
    void setSentence(const QString& text);

private:
    double size_;
};

// A card's title and, at the trailing end, a short aside that loses its
// beginning when space runs out.
class DataCardHeader final : public EnvironmentWidget {
public:
    DataCardHeader(QString title, std::optional<QString> aside, QWidget* parent = nullptr);
    // `spokenAside`: the aside as a screen reader says it, where that
    // differs from what is drawn (a distance's unit in words).
    void setTexts(QString title, std::optional<QString> aside, QString spokenAside = {});
    const std::optional<QString>& aside() const { return aside_; }
    // The aside as drawn in `width` (empty when there is none).
    QString shownAside(double width) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::optional<QString> aside_;
    QString spokenAside_;
};

// A header over a chart on a stage card.
class ChartCard final : public StageCard {
public:
    ChartCard(QString title, std::optional<QString> aside, QWidget* chart, QWidget* parent = nullptr);
    DataCardHeader* header() const { return header_; }
    QWidget* chart() const { return chart_; }

private:
    DataCardHeader* header_;
    QWidget* chart_;
};

// A label and a figure on a stage card, in one of three styles, with an
// optional note under it.
class StatCard final : public StageCard {
public:
    enum class Style { compact, fact, total };

    StatCard(Style style, std::optional<QString> symbol, std::optional<ThemeToken> tint, QString label, QString value,
        bool dimsValue, QWidget* note = nullptr, QWidget* parent = nullptr);

    void setValue(QString value, bool dimsValue);
    // The value as a screen reader says it, where that differs from what is
    // shown (a distance's unit in words); empty: the value as shown.
    void setSpokenValue(QString spoken);
    void setLabel(QString label);
    const QString& value() const { return value_; }
    const QString& label() const { return label_; }
    bool dimsValue() const { return dimsValue_; }
    Style style() const { return style_; }
    // The symbol's colour: the tint's, else the secondary style.
    QColor symbolColor() const;
    QColor valueColor() const;

    static QMarginsF padding(Style style);
    static double spacing(Style style);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double headerHeight() const;
    double valueHeight() const;
    // Label, value and the note's text, as one sentence.
    QString spokenName() const;

    Style style_;
    std::optional<QString> symbol_;
    std::optional<ThemeToken> tint_;
    QString label_;
    QString value_;
    QString spokenValue_;
    bool dimsValue_;
    QWidget* note_;
};

// A chart with a note laid over it (shown or hidden by the page), centred
// in the chart 46 points clear of its trailing edge and 18 of its bottom.
class ChartWithNote final : public QWidget {
public:
    ChartWithNote(QWidget* chart, TextBlock* note, QWidget* parent = nullptr);
    TextBlock* note() const { return note_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* chart_;
    TextBlock* note_;
};

// A small note under a stat card's figure.
class StatNote final : public TextBlock {
public:
    explicit StatNote(const QString& text, QWidget* parent = nullptr);
};

// An input's tile: symbol and name, a large figure with its unit, an
// optional line of details and a footer (a small chart) at the bottom.
class InputTile final : public StageCard {
public:
    static constexpr double minimumHeight = 150;

    InputTile(QString symbol, ThemeToken tint, QString name, QString value, std::optional<QString> unit,
        bool dimsValue, std::optional<StyledText> meta, QWidget* footer, QWidget* parent = nullptr);

    void setValue(QString value, std::optional<QString> unit, bool dimsValue);
    void setName(QString name);
    void setMeta(std::optional<StyledText> meta);
    const QString& value() const { return value_; }
    TextBlock* meta() const { return meta_; }
    QWidget* footer() const { return footer_; }

private:
    class Head;
    Head* head_;
    QString value_;
    TextBlock* meta_;
    QWidget* footer_;
};

// Label/value pairs on one line: pairs an em space apart, each label and a
// no-break space as plain text, then the value in semibold and the primary
// colour.
StyledText pairsText(const std::vector<std::pair<QString, QString>>& pairs);

// A sentence that leads with a word between double asterisks, split into
// that word and the rest: the lead without surrounding spaces and colons, the
// rest with its first letter upper-cased by the locale's rules. Fewer than
// two markers: no lead, the sentence unchanged.
std::pair<QString, QString> tidyLabel(const QString& sentence, const Locale& locale);

} // namespace stridelog
