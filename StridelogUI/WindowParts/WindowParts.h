#pragma once
// Small building blocks of the main window's pages: a section header (an
// optional symbol, a title, and a short aside or a link at the trailing
// end), a rounded group box, a figure of a number and its unit, a titled
// figure, the next-landmark row over its progress bar; and the sentence
// that speaks an hourly series, the emphasis of one phrase in a sentence.
// They draw the same live and in still images. Texts handed in are shown
// as they are, as plain text; the next-landmark row resolves its own texts
// through the environment's localizer.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QAbstractButton>
#include <QMarginsF>
#include <QTextLayout>

#include <functional>
#include <optional>

namespace stridelog {

class LinearProgress;

class WindowSectionHeader final : public EnvironmentWidget {
public:
    static constexpr double spacing = 8;
    // The flexible space after the title is at least this wide; with the
    // spacing on both of its sides the title stops 24 points before the
    // aside or link (16 before the trailing edge when there is neither).
    static constexpr double leastSpace = 8;
    static constexpr double bottomPadding = 8;
    static constexpr double symbolSide = 15;
    // The symbol's centre sits this far above the title's baseline.
    static constexpr double symbolLift = 4.5;

    // With an aside at the trailing end (no link).
    WindowSectionHeader(const QString& title, std::optional<QString> symbol, std::optional<ThemeToken> tint,
        std::optional<QString> aside, QWidget* parent = nullptr);
    // With a link at the trailing end (no aside); shown only with both a
    // caption and an action.
    WindowSectionHeader(const QString& title, std::optional<QString> symbol, std::optional<ThemeToken> tint,
        std::optional<QString> link, std::function<void()> action, QWidget* parent = nullptr);

    // The symbol's colour: the tint's theme colour, else the secondary style.
    QColor symbolColor() const;
    // The link button, when one is shown.
    QAbstractButton* linkButton() const { return link_; }
    // The title's baseline from the top.
    double baseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLink();

    QString title_;
    std::optional<QString> symbol_;
    std::optional<ThemeToken> tint_;
    std::optional<QString> aside_;
    QAbstractButton* link_ = nullptr;
    // The aside as a text of its own for assistive technologies.
    QWidget* spokenAside_ = nullptr;
};

// The content padded on a rounded group fill with a hairline inside its
// edge; a container for assistive technologies.
class WindowGroupBox final : public EnvironmentWidget {
public:
    static constexpr double radius = 10;

    WindowGroupBox(QMarginsF padding, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    static void paintBox(QPainter& painter, const QRectF& rect, const StridelogTheme& theme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

// A number (semibold, equal-width digits) and an optional smaller unit on
// one baseline, 3 apart; shrinks to 60 % at most to fit its width.
class FigureText final : public EnvironmentWidget {
public:
    static constexpr double gap = 3;
    static constexpr double minimumScale = 0.6;

    // Without a unit size: 13 from a size of 30 on, else 12.
    FigureText(QString number, std::optional<QString> unit, double size, std::optional<double> unitSize = std::nullopt,
        QWidget* parent = nullptr);

    static double defaultUnitSize(double size) { return size >= 30 ? 13 : 12; }
    double size() const { return size_; }
    double unitSize() const { return unitSize_; }
    bool showsUnit() const { return unit_ && !unit_->isEmpty(); }
    // The row's width at full size.
    double naturalWidth() const;
    // The scale the row is drawn at within `width`.
    double scaleFor(double width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Draws a row with its baseline at `baseline`, from `x`, the number in
    // `primary` and the unit in `secondary`; returns the width drawn.
    struct Row {
        QString number;
        std::optional<QString> unit;
        double size;
        double unitSize;
        double naturalWidth() const;
        QSizeF naturalSize() const;
    };
    static double paintRow(QPainter& painter, const Row& row, double x, double baseline, double scale,
        const QColor& primary, const QColor& secondary);
    double ascent(double scale = 1) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString number_;
    std::optional<QString> unit_;
    double size_;
    double unitSize_;
};

// A 12-point caption over a figure of 22 (unit 12); one element for
// assistive technologies, named by the label when given, else by its texts.
class WindowFact final : public EnvironmentWidget {
public:
    static constexpr double spacing = 2;

    WindowFact(QString title, QString number, std::optional<QString> unit, std::optional<QString> a11yLabel,
        QWidget* parent = nullptr);

    // What assistive technologies read.
    static QString spokenLabel(const QString& title, const QString& number, const std::optional<QString>& unit,
        const std::optional<QString>& a11yLabel);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double titleHeight() const;

    QString title_;
    FigureText::Row figure_;
};

// "Next: name" and "remaining to go" over a 6-point progress bar in a theme
// colour. The bar speaks the percentage given, never one made from the
// fraction; a fraction outside 0…1 is drawn clamped, one that is not a
// number as 0.
class NextLandmarkRow final : public EnvironmentWidget {
public:
    static constexpr double spacing = 7;
    static constexpr double barHeight = 6;

    NextLandmarkRow(QString name, QString remaining, double fraction, int percent, ThemeToken tint,
        QWidget* parent = nullptr);

    LinearProgress* bar() const { return bar_; }
    QString nextText() const;
    QString toGoText() const;
    QString barLabel() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void environmentChanged() override;

private:
    double textHeight() const;

    QString name_;
    QString remaining_;
    int percent_;
    LinearProgress* bar_;
};

// "<title> by hour. Busiest hour <time>, <value>." for the busiest hour (the
// earliest of equal maxima); the title alone for no hours or a busiest value
// of 0 or less.
QString hourlySummary(const QString& title, const std::vector<HourBar>& hours,
    const std::function<double(const HourBar&)>& value, const DayKey& day, const Calendar& calendar,
    const Locale& locale, const Localizer& localizer, const std::function<QString(double)>& format);

// A sentence with at most one phrase set in strong emphasis: the phrase's
// last occurrence (case-sensitive); none when the phrase is empty or absent.
struct EmphasizedText {
    QString text;
    qsizetype start = -1;
    qsizetype length = 0;

    bool hasEmphasis() const { return start >= 0; }
    // The emphasis as a text-layout format: bold, in `primary`.
    QList<QTextLayout::FormatRange> formats(const QColor& primary) const;
    // Drawn as plain text on one line from `origin` (the baseline start).
    void draw(QPainter& painter, QPointF origin, const QFont& font, const QColor& color, const QColor& primary) const;
    bool operator==(const EmphasizedText&) const = default;
};

EmphasizedText emphasisText(const QString& phrase, const QString& sentence);

} // namespace stridelog
