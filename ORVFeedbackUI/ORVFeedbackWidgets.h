#pragma once
// Small pieces the feedback screens share: labels in a theme font and
// colour, symbol buttons, the category tile and capsule, the attachment
// chip, a card drawn as a stage card and the helpers that empty and fill
// layouts. Main thread.
#include "ORVCoreKit/Reports/ORVReport.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"
#include "ORVCoreKitUI/ORVStage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRectF>
#include <QWidget>

#include <functional>

class QLayout;
class QPainter;

namespace orv {

namespace ORVFeedbackWidgets {
// A label in `font` and `color`, wrapping when asked.
QLabel* label(const QString& text, const QFont& font, const QColor& color, bool wraps = false, QWidget* parent = nullptr);
// A wrapping label that asks for the width of its longest line and takes
// less when the row has less: a text that wraps freely in height at the
// width it is given, as wide as the room allows (a message bubble's body).
QLabel* flexibleLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// A wrapping label of at most `maxLines` lines, the last one cut with "…"
// when the text runs on (a thread's title, a card's request); it is as tall
// as the lines it shows, never clipped mid-line. Its accessible name is the
// whole text.
QLabel* limitedLabel(const QString& text, const QFont& font, const QColor& color, int maxLines, QWidget* parent = nullptr);
// One line whose digits keep one advance (a count or value that changes).
QLabel* figureLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// Deletes every item and widget of the layout (nested layouts too).
void clear(QLayout* layout);
// Takes a built part off screen now and deletes it once control is back in
// the event loop (it may be the sender of what is being handled); null: nothing.
void retire(QWidget* widget);
// A byte count as the system writes file sizes.
QString byteCount(qint64 bytes);
// Announces the widget as a heading (a label by its text when it has no
// name of its own), so a screen reader can move between a view's titles.
void markHeading(QWidget* widget);
// Leaves a decorative widget (an icon beside a text that says the same) out
// of what a screen reader is told.
void markDecorative(QWidget* widget);
// What a request that failed tells the user, in the kit's texts of the
// view's environment (the user's language): a transport error by its kind
// (a refusal in the service's own words when it sent some), any other error
// by its own text. `view` may be gone (null): the process's kit texts.
QString failureText(const std::exception& error, const QWidget* view);
} // namespace ORVFeedbackWidgets

// What a drop target shows while a drag it takes hovers over it: a rounded
// rectangle (the theme's corner radius, continuous corners) 6 points inside
// the watched widget's edges, the accent at 6 % with a 2-point accent line
// inside its edge. It covers the widget, stays above its children and takes
// no mouse events; hidden until shown.
class ORVDropHighlight : public QWidget {
public:
    explicit ORVDropHighlight(QWidget* over);
    void setTargeted(bool targeted);
    bool isTargeted() const { return isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A button that shows only a symbol of the icon set in a colour, `side`
// points; disabled it fades.
class ORVSymbolButton : public QAbstractButton {
public:
    ORVSymbolButton(QString symbol, QColor color, double side, QWidget* parent = nullptr);
    void setSymbolColor(const QColor& color);
    // Hides the symbol while something else stands in its place (a busy
    // indicator), the button keeping its size.
    void setSymbolVisible(bool visible);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor color_;
    double side_;
    bool symbolVisible_ = true;
};

// A category choice: the standard form's tile (symbol over title, equal
// widths) or the stage's capsule (symbol beside title, 32 high).
// A view whose shadows fall outside its bounds, where its own painting is
// clipped: the widget behind it paints them (ORVShadowBackdrop).
class ORVShadowCaster {
public:
    virtual ~ORVShadowCaster() = default;
    // The shadows of the view at `rect` (in the painter's coordinates).
    virtual void paintCastShadows(QPainter& painter, const QRectF& rect) const = 0;
};

namespace ORVShadowBackdrop {
// Makes the parent of `caster` (whichever it is given) paint the caster's
// shadows over its own painting, beneath its children, and repaint them as
// the caster moves, changes size, shows or hides. A parent that is itself a
// caster passes them on instead (it paints them for its children).
void follow(QWidget* caster);
} // namespace ORVShadowBackdrop

class ORVCategoryButton : public QAbstractButton, public ORVShadowCaster {
public:
    enum class Form { tile, capsule };
    ORVCategoryButton(Form form, QString symbol, QString title, bool selected, QWidget* parent = nullptr);
    bool isSelectedCategory() const { return selected_; }
    QSize sizeHint() const override;
    // An unselected capsule's shadow (none for a tile or a selected capsule).
    void paintCastShadows(QPainter& painter, const QRectF& rect) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Form form_;
    QString symbol_;
    bool selected_;
};

// One attachment: a photo or document symbol, the name cut in the middle,
// its size and a remove button.
class ORVAttachmentChip : public ORVKitView {
public:
    ORVAttachmentChip(const ORVReport::Attachment& attachment, std::function<void()> remove, QWidget* parent = nullptr);
    QString name() const { return name_; }
    QAbstractButton* removeButton() const { return remove_; }

private:
    QString name_;
    QAbstractButton* remove_;
};

// A column drawn as a stage card (fill and edge) of a corner radius, inset
// by 2 at the sides, 1 on top and 3 below; its shadows, which reach well past
// those margins, are painted by the widget behind it.
class ORVStageCardView : public ORVKitView, public ORVShadowCaster {
public:
    explicit ORVStageCardView(double cornerRadius, QWidget* parent = nullptr);
    void paintCastShadows(QPainter& painter, const QRectF& rect) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};

// The stage heading as a widget: its height follows its width.
class ORVStageHeadingView : public ORVKitView {
public:
    explicit ORVStageHeadingView(ORVStageHeading heading, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return { 400, heightForWidth(400) }; }
    const ORVStageHeading& heading() const { return heading_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ORVStageHeading heading_;
};

// The stage backdrop behind a page (colour, dots, shade).
class ORVStageBackdrop : public ORVKitView {
public:
    explicit ORVStageBackdrop(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orv
