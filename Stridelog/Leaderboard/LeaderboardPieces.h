#pragma once
// Small pieces that give the leaderboard's sheets, join prompt and settings
// pane one look: a text link, a numbered step, an error line, a sheet's
// header (a caller's mark beside a title and lede) and the frame that pads
// a sheet's content at its width. They hold no state of their own: callers
// build them again when what they show changes. Texts arrive localised.
//
// Main thread.
#include "ORVCoreKitUI/ORVTextBlock.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageKit.h"

#include <QMargins>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace stridelog {

struct StagePalette;

class TextView;

// A leaderboard card's ground: the kit's stage card (continuous corners,
// its fill and hairline), shared by the board and your-place cards, the
// join prompt's facts and the wait card. Its two shadows fall outside the
// card: the card casts them on the surface behind (LeaderboardCardShadows).
void paintLeaderboardCard(QPainter& painter, const QRectF& rect, double radius, const ViewEnvironment& environment);

// Makes a card widget cast the stage card's shadows (radius 12) on the
// surface behind it, following it as it moves.
class LeaderboardCardShadows : public StageShadowCaster {
public:
    explicit LeaderboardCardShadows(QWidget* card, double radius = 12);
    void paintShadows(QPainter& painter, const QRectF& rect) const override;

private:
    QWidget* card_;
    double radius_;
};

// Makes `container` one element that assistive technologies read as `name`
// (static text) and leaves every widget inside it out, so lines shown apart
// are read together and once.
void readAsOneElement(QWidget* container, const QString& name);

// A plain text button (no bezel): `title` at `size` points, medium, in the
// palette's accent ink; a click, Space or Return runs the action. The
// secondary look is a quieter one, regular weight in the secondary ink,
// for a way out the sheet does not lead to.
class LeaderboardLink final : public FaceButton {
public:
    enum class Look { accent, secondary };
    LeaderboardLink(QString title, double size, std::function<void()> action, QWidget* parent = nullptr);
    LeaderboardLink(QString title, double size, Look look, std::function<void()> action, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    double pointSize() const { return size_; }
    QColor ink() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;
    QString title_;
    double size_;
    Look look_ = Look::accent;
};

// One piece of a step's text and whether it is set semibold.
struct SheetStepRun {
    QString text;
    bool emphasised = false;
    bool operator==(const SheetStepRun&) const = default;
};

// A numbered step: the number (10.5 points, bold, accent ink) on an
// 18-point accent-soft circle, then 10 points on, the text at 12.5 points,
// wrapping, its *starred* parts semibold.
class SheetStep final : public EnvironmentWidget {
public:
    static constexpr double badgeSide = 18;
    static constexpr double spacing = 10;
    static constexpr double textPoints = 12.5;
    static constexpr double numberPoints = 10.5;

    SheetStep(int number, QString text, QWidget* parent = nullptr);

    // The text split at every asterisk; the pieces between an opening and a
    // closing asterisk (odd positions) are emphasised. An unpaired asterisk
    // emphasises the rest; no asterisk gives one plain piece; empty pieces
    // are left out.
    static std::vector<SheetStepRun> runs(const QString& text);
    // The text as read: the pieces joined without the asterisks.
    static QString plainText(const QString& text);

    int number() const { return number_; }
    const QString& text() const { return text_; }
    orv::ORVTextBlock block() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int number_;
    QString text_;
};

// An error: the "exclamationmark.circle" symbol (11 points) and, 6 points
// on, the text at 11.5 points, wrapping; all in the theme's destructive
// colour, read as one element.
class LeaderboardErrorLine final : public EnvironmentWidget {
public:
    static constexpr double symbolSide = 11;
    static constexpr double spacing = 6;
    static constexpr double textPoints = 11.5;

    explicit LeaderboardErrorLine(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QColor ink() const;
    orv::ORVTextBlock block() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// A sheet's header: the caller's mark, then 14 points on a column (4 points
// between lines) of the title (15 points, bold, a heading) and the optional
// lede (13 points, secondary); both wrap.
class SheetHeader final : public QWidget {
public:
    static constexpr int spacing = 14;
    static constexpr int lineSpacing = 4;

    SheetHeader(const QString& title, const std::optional<QString>& lede, QWidget* mark, QWidget* parent = nullptr);

    QWidget* mark() const { return mark_; }
    TextView* title() const { return title_; }
    // Null without a lede.
    TextView* lede() const { return lede_; }

private:
    QWidget* mark_;
    TextView* title_;
    TextView* lede_ = nullptr;
};

// A sheet's page: `content` at the top leading corner, padded 22 above, 24
// at the sides and 18 below, exactly `width` wide; the height follows the
// content.
class LeaderboardSheetFrame final : public QWidget {
public:
    static constexpr QMargins padding { 24, 22, 24, 18 };

    LeaderboardSheetFrame(int width, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

} // namespace stridelog
