#pragma once
// One rank of a board and the expander between the first five ranks and the
// rest of the top 50.
//
// `BoardRowLook` works out from the page and the screen state what a row
// shows (own row, masked name, whether it can be reported, the texts);
// `BoardRowPainter` draws it, for the live `BoardRow` and for still
// pictures of rows (the open row menu's scene) alike. A `BoardRow` offers
// one action, reporting another player's name, through its actions button
// (visible while hovered), its context menu and a named accessibility
// action; each opens the screen state's report sheet.
//
// Main thread.
#include "Leaderboard/Models/BoardModels.h"
#include "Stridelog/Leaderboard/LeaderboardFormat.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QColor>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QMenu;
class QPainter;

namespace stridelog {

class LeaderboardScreenState;
class MenuButton;

struct BoardRowLook {
    QString rank;
    // The entry is the player's own position on the page.
    bool own = false;
    // The name shows as "A Stridelog player" (hidden, nameless, reported
    // this month, or the own name under review).
    bool masked = false;
    // Another player's shown, unreported name: the row offers the report.
    bool reportable = false;
    bool showsHairline = false;
    // The monogram's name: none when masked.
    std::optional<QString> monogramName;
    QString name;
    QString tag;
    QString maskedText;
    // "You" on the own row, else empty.
    QString pill;
    QString number;
    QString unit;
    // What assistive technologies read for the row and its actions button.
    QString accessibleLabel;
    QString actionsLabel;
    QString reportTitle;
    QString reportHint;

    static BoardRowLook make(const LeaderboardScreenState& state, const BoardPage& page, const BoardEntry& entry,
        double reference, const LeaderboardFormat& format, bool showsHairline);
    // The reference every row of a card shares: the larger of the first top
    // value and the player's own (0 for each that is missing).
    static double reference(const BoardPage& page);
};

// A player's name followed by "  #" and the tag (its digits on one
// advance), on one line; when too long for `rect`, the line is cut in its
// middle, keeping its beginning and its tag's end. Answers the width drawn.
namespace PlayerNameText {
// The two runs as shown in `available` points: the name's and the tag's
// ("  #" and the tag), one of them holding the ellipsis when cut.
struct Shown {
    QString name;
    QString tag;
};
Shown fit(const QString& name, const QString& tag, double size, int weight, double available);
double paint(QPainter& painter, const QRectF& rect, const QString& name, const QString& tag, double size, int weight,
    const QColor& nameInk, const QColor& tagInk);
double width(const QString& name, const QString& tag, double size, int weight);
} // namespace PlayerNameText

// A PlayerNameText as a widget: the name in the primary ink, the tag in the
// secondary; it takes the width it is given and asks for its whole line.
class PlayerNameView final : public EnvironmentWidget {
public:
    PlayerNameView(QString name, QString tag, double size, int weight, QWidget* parent = nullptr);
    // The runs as drawn at the widget's width.
    PlayerNameText::Shown shown() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QString tag_;
    double size_;
    int weight_;
};

namespace BoardRowPainter {
// The row's height, and the width of its outer padding on each side.
inline constexpr double height = 32;
inline constexpr double outerPadding = 8;
// Where the actions button sits in a row of `width`, for a row that has one.
QRectF actionsRect(const BoardRowLook& look, double width);
// The whole row in `rect` (its outer padding included). The actions face
// is drawn at `actionsOpacity` (0 leaves the place empty, for a live button
// drawn over it).
void paint(QPainter& painter, const QRectF& rect, const BoardRowLook& look, const StridelogTheme& theme,
    double actionsOpacity);
} // namespace BoardRowPainter

class BoardRow final : public EnvironmentWidget {
public:
    BoardRow(LeaderboardScreenState* state, BoardPage page, BoardEntry entry, double reference,
        LeaderboardFormat format, bool showsHairline, bool showsActions, QWidget* parent = nullptr);

    const BoardRowLook& look() const { return look_; }
    // Null when the row offers no report.
    MenuButton* actionsButton() const { return actions_; }
    // The actions button is drawn (hovered, kept visible, or its menu open).
    bool actionsVisible() const;
    // Opens the report sheet for this entry; nothing when the row offers no
    // report (own, masked or already reported).
    void openReport();
    // The report item, into a menu.
    void fillMenu(QMenu& menu);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateActions();

    QPointer<LeaderboardScreenState> state_;
    BoardPage page_;
    BoardEntry entry_;
    BoardRowLook look_;
    bool showsActions_;
    bool hovering_ = false;
    MenuButton* actions_ = nullptr;
    QGraphicsOpacityEffect* actionsOpacity_ = nullptr;
    QPointer<QMenu> contextMenu_;
};

// The expander: a dashed line, the text, a dashed line; a click shows the
// rest of the top 50.
class MoreRanksRow final : public FaceButton {
public:
    static constexpr double height = 26;
    MoreRanksRow(QString text, QString hint, std::function<void()> action, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    static void paint(QPainter& painter, const QRectF& rect, const QString& text, const StridelogTheme& theme);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace stridelog
