#pragma once
// Small pieces the keyboard views share: a widget that builds its children
// again from its environment (texts follow the language, colours the
// appearance), plain and inline-Markdown text, a tinted symbol, the bold
// label of a consent line split from its body, and the alert seam.
//
// Main thread only.
#include "Platform/Locale.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogFeatures/Screens/KeyboardViewState.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QLabel>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QVBoxLayout;

namespace stridelog {

// One alert: title, message and buttons (the first is the default action).
// The presenter answers the index of the chosen button; tests answer for the
// user.
struct KeyboardAlert {
    QString title;
    QString message;
    QStringList buttons;
    // The index of the destructive button, if any.
    std::optional<int> destructive;
    // The button that Escape and closing the alert answer; never the
    // destructive one.
    std::optional<int> cancel;
};
using KeyboardAlertPresenter = std::function<int(const KeyboardAlert&)>;

// A modal message box over `parent`'s window.
KeyboardAlertPresenter modalKeyboardAlerts(QWidget* parent);

// Builds its content from the environment it sees, and again whenever that
// changes (or it moves under another parent).
class KeyboardView : public EnvironmentWidget {
public:
    explicit KeyboardView(QWidget* parent = nullptr);

    // The content's layout, rebuilt by `rebuild()`.
    QVBoxLayout* contentLayout() const { return layout_; }
    void rebuild();
    // From the event loop's next turn: for handlers of a control that the
    // rebuild replaces.
    void rebuildLater();

protected:
    // Fill `layout` from the current environment.
    virtual void build(QVBoxLayout* layout) = 0;
    void environmentChanged() override;
    // A view attached under plain widgets hears of no change: on being
    // shown it builds again if what it was built for differs.
    bool event(QEvent* event) override;

private:
    // What the content depends on, as a value that compares.
    QString builtFor() const;

    QVBoxLayout* layout_;
    bool building_ = false;
    QString builtFor_;
};

namespace KeyboardKit {

// `lineSpacing`: extra points between lines.
TextView* text(const QString& text, double points, int weight = QFont::Normal, InkLevel ink = InkLevel::label,
    Qt::Alignment alignment = Qt::AlignLeft, double lineSpacing = 0);

// Inline Markdown: **strong** and *emphasis*; links are shown as their text
// only, never followed. A text whose marks do not pair up is shown as it is,
// asterisks and all.
QString markdownToHtml(const QString& markdown);
// `lineSpacing`: extra points between one line and the next.
QLabel* markdownLabel(const QString& markdown, double points, const StridelogTheme& theme, double lineSpacing = 0);

// A symbol drawn in `color`, `side` points square (`box` the frame).
QWidget* symbol(const QString& name, const QColor& color, double side, QSizeF box);
// A white symbol on a filled circle, 18 points across.
QWidget* badge(const QString& name, const QColor& circle);

// "**Label:** body" split into the label and the body with its first letter
// upper-cased for `locale`; fewer than two marks: no label, the whole text.
std::pair<QString, QString> tidyLabel(const QString& text, const Locale& locale);

// The never-counted circle: the primary ink at 0.58 when dark, else 0.56.
QColor neverColor(const StridelogTheme& theme);

// Whether a counting switch (the Keyboard page's and the settings pane's
// alike) reads on: in every state but unavailable and off, so flipping it
// while waiting, refused or revoked turns counting off.
bool countingSwitchReadsOn(KeyboardViewState state);

// One bar value per hour: its key presses, 0 where it has none.
std::vector<double> keyPressBars(const std::vector<HourBar>& hours);

// Removes and deletes everything in `layout`, nested layouts too.
void clear(QBoxLayout* layout);

} // namespace KeyboardKit

} // namespace stridelog
