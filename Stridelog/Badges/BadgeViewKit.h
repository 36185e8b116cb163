#pragma once
// Small pieces the badge screens share: a hairline rule in the palette's
// hairline colour, a one-line text in a colour of its own (kicker, New
// mark), and emptying a layout before a rebuild.
//
// Main thread.
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QFont>
#include <QLayout>

#include <functional>

namespace stridelog::BadgeViewKit {

// What a rebuilt view's content depends on in its environment; a view
// rebuilds only when this changes (an environment is told to every widget
// of a subtree, often with nothing new for it).
struct EnvironmentKey {
    ColorScheme scheme = ColorScheme::light;
    ContrastLevel contrast = ContrastLevel::normal;
    MotionLevel motion = MotionLevel::full;
    QString locale;
    QString calendar;
    QString language; // a probe text through the localizer
    const void* keyboard = nullptr;
    RenderMode renderMode = RenderMode::live;

    static EnvironmentKey of(const ViewEnvironment& environment);
    bool operator==(const EnvironmentKey&) const = default;
};

// Deletes every item and widget of the layout.
void clear(QLayout* layout);

// A share of a bar, medal or stamp as these views draw it: to a thousandth,
// well under a pixel at any size they draw; not a number draws as nothing,
// as zero does. Views compare a new share by this before they are made
// again.
double drawnShare(double share);

// A wrapping text placed where its layout sizes it by its one-line hint (an
// aligned item, a column inside a row) would lose the lines a longer
// language wraps onto. Once the text knows its width, the height that width
// needs becomes its minimum, so the rows around it grow instead.
void keepsWrappedHeight(QWidget* text);

class Rule final : public EnvironmentWidget {
public:
    explicit Rule(Qt::Orientation orientation, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
};

// One line of text, never wrapped; its colour is worked out from the
// environment each time it paints.
class ColoredText final : public EnvironmentWidget {
public:
    using Color = std::function<QColor(const ViewEnvironment&)>;
    ColoredText(QString text, QFont font, Color color, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    // Given less width than the text needs (a cell of a full row in a narrow
    // window), the text shrinks down to `scale` of its size and is cut after
    // that, instead of running past the box; 1 (the default) keeps the size
    // and asks the layout for the whole width.
    void setShrinksTo(double scale);
    // Every digit on one advance: a figure that must not jump.
    void setEqualDigits(bool equal);
    // Given less width than the text needs, the text is cut at its tail at
    // its own size (one line that gives way to its neighbours).
    void setCutsAtTail();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double widthOf(const QString& text, const QFont& font) const;

    QString text_;
    QFont font_;
    Color color_;
    double shrinksTo_ = 1;
    bool equalDigits_ = false;
    bool cutsAtTail_ = false;
};

// Wrapping text in any font and a colour from the environment (a serif
// name, a card's lines), at most `maxLines` lines (0: any).
class BlockText final : public EnvironmentWidget {
public:
    using Color = std::function<QColor(const ViewEnvironment&)>;
    BlockText(QString text, QFont font, Color color, Qt::Alignment alignment = Qt::AlignLeft, int maxLines = 0,
        QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    void setLetterSpacing(double points) { letterSpacing_ = points; updateGeometry(); }
    // Every digit on one advance: a figure that must not jump.
    void setEqualDigits(bool equal) { equalDigits_ = equal; updateGeometry(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    Color color_;
    Qt::Alignment alignment_;
    int maxLines_;
    double letterSpacing_ = 0;
    bool equalDigits_ = false;
};

// Black or white at the opacity of an ink level, for the environment's
// appearance and contrast.
QColor ink(const ViewEnvironment& environment, InkLevel level);

} // namespace stridelog::BadgeViewKit
