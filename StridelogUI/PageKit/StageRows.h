#pragma once
// What a stage page's column is made of: sections (an optional small title, a
// card of rows separated by hairlines, an optional footnote), the card itself
// (StageGroup), rows with a title, an optional detail line and a trailing
// control, rows with a switch, the hairline between rows and a centred note.
// Texts are shown as given (callers pass localised texts). Main thread.
#include "ORVCoreKitUI/ORVTextBlock.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/PageKit/StageKit.h"

#include <QString>

#include <optional>
#include <vector>

class QLabel;

namespace stridelog {

class StageSwitch;

// A piece of text in the interface font at a size, weight and ink level,
// wrapping at the width it gets; at most `maxLines` lines (0: any).
class TextView : public EnvironmentWidget {
public:
    struct Style {
        double points = 13;
        int weight = QFont::Normal;
        InkLevel ink = InkLevel::label;
        Qt::Alignment alignment = Qt::AlignLeft;
        int maxLines = 0;
        // Drawn in this colour instead of the ink level.
        std::optional<QColor> color = std::nullopt;
        // Points added after each character (negative: tighter).
        double kerning = 0;
        // Every digit on one advance: a figure that must not jump.
        bool equalDigits = false;
    };

    TextView(QString text, Style style, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    const Style& style() const { return style_; }
    // As drawn, with the environment's colours.
    orv::ORVTextBlock block() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Style style_;
};

// The title (13 points, primary, wrapping) and the optional detail (11.5,
// secondary or its own colour, at most 3 lines) of a row, read together by
// assistive technologies.
class StageRowText : public EnvironmentWidget {
public:
    StageRowText(QString title, std::optional<QString> detail, std::optional<QColor> detailColor,
        QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const std::optional<QString>& detail() const { return detail_; }
    // Where the detail starts below the title's top, at `width`.
    double detailTop(double width) const;
    // Lets the user select (and copy) the detail with the mouse: it is then
    // shown by a selectable label in the detail's place, font and colour.
    void setDetailSelectable(bool selectable);
    QLabel* selectableDetail() const { return selectableDetail_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    orv::ORVTextBlock titleBlock() const;
    orv::ORVTextBlock detailBlock() const;
    void placeSelectableDetail();

    QString title_;
    std::optional<QString> detail_;
    std::optional<QColor> detailColor_;
    QLabel* selectableDetail_ = nullptr;
};

// A row: the text block taking the free width, then the trailing view, 12
// apart and centred vertically; margins 12 at the sides and 7 above and
// below when there is a detail; at least 38 high. An empty detail counts as
// none.
class StageRow : public EnvironmentWidget {
public:
    StageRow(const QString& title, const std::optional<QString>& detail = std::nullopt,
        std::optional<QColor> detailColor = std::nullopt, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    StageRowText* text() const { return text_; }
    QWidget* trailing() const { return trailing_; }
    bool hasDetail() const { return text_->detail().has_value(); }

    static constexpr int minimumHeight = 38;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    StageRowText* text_;
    QWidget* trailing_;
};

// A row whose trailing view is a stage switch labelled with the row's title.
class StageToggleRow : public StageRow {
public:
    StageToggleRow(const QString& title, const std::optional<QString>& detail, Binding<bool> isOn,
        QWidget* parent = nullptr);
    StageSwitch* toggle() const;
};

// The hairline between rows: 0.5 high in the palette's hairline colour, 12 in
// from each side; never announced.
class StageDivider : public EnvironmentWidget {
public:
    explicit StageDivider(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The card of a section: rows and dividers one under the other on a stage
// card (corner radius 12), as wide as it is given.
class StageGroup : public StageCard {
public:
    explicit StageGroup(const std::vector<QWidget*>& content = {}, QWidget* parent = nullptr);
    void addWidget(QWidget* widget);
};

// A section: title (13 points semibold, primary, 2 in; a heading for
// assistive technologies), the group of its content, footer (11.5,
// secondary, 2 in at both sides); 8 apart.
class StageSection : public EnvironmentWidget {
public:
    StageSection(const std::optional<QString>& title, const std::optional<QString>& footer,
        const std::vector<QWidget*>& content, QWidget* parent = nullptr);

    TextView* title() const { return title_; }
    StageGroup* group() const { return group_; }
    TextView* footer() const { return footer_; }

private:
    TextView* title_ = nullptr;
    StageGroup* group_;
    TextView* footer_ = nullptr;
};

// A centred footnote: 11.5 points, secondary, lines centred.
class StageCentredNote : public TextView {
public:
    explicit StageCentredNote(const QString& text, QWidget* parent = nullptr);
};

} // namespace stridelog
