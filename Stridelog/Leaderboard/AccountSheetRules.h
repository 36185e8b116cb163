#pragma once
// What the join, recovery-key and report sheets show, worked out from the
// screen state alone (which line under the name, which texts for which key,
// when a button is on), and the boxes they draw their groups on.
//
// Main thread.
#include "Stridelog/Leaderboard/LeaderboardFormat.h"
#include "Stridelog/Leaderboard/LeaderboardScreenState.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;
class QVBoxLayout;

namespace stridelog {

namespace JoinSheetRules {
// The line under the name row: a refusal before the symbols hint (which
// is advice only), else none.
enum class Line { none, refusal, symbols };
Line line(const JoinDraft& draft);
// Its text; empty for none. A rate-limit refusal counts the service's
// changes per 30 days, 3 when it gave none.
QString lineText(const JoinDraft& draft, const LeaderboardScreenState& state, const LeaderboardFormat& format);
// Join is off only while a join runs: the symbols hint does not stop it.
bool joinEnabled(const JoinDraft& draft);
} // namespace JoinSheetRules

namespace RecoveryKeyRules {
// The key as shown: upper case, letters and digits only (any script), in
// consecutive groups of four (the last may be shorter).
QStringList groups(const QString& key);
// The groups joined by two spaces.
QString shown(const QString& key);
// What assistive technologies read for the box.
QString accessibleLabel(const QString& key, const Localizer& localizer);

enum class Mark { check, key };
struct Texts {
    QString title;
    std::optional<QString> lede;
    Mark mark = Mark::check;
    QString heading;
    QString keep;
    std::optional<QString> foot;
};
// The texts for a kind, with `player` ("name #tag", or empty) in place.
Texts texts(RecoveryKeyKind kind, const QString& player, const Localizer& localizer);
} // namespace RecoveryKeyRules

namespace ReportSheetRules {
// Report is off without a pending report, without a reason and while a
// send runs.
bool reportEnabled(const std::optional<ReportTarget>& report);
} // namespace ReportSheetRules

// A rounded box (radius 12) behind a sheet's group: filled and stroked
// inside with a hairline, both chosen from the theme; optionally a hairline
// down its middle (two columns sharing the width).
class SheetGroupBox final : public EnvironmentWidget {
public:
    using Colour = std::function<QColor(const StridelogTheme&)>;
    SheetGroupBox(Colour fill, Colour stroke, bool middleDivider, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Colour fill_;
    Colour stroke_;
    bool middleDivider_;
};

// A symbol in a 40-point circle of the palette's accent-soft colour, in its
// accent ink; never announced.
class SheetCircleMark final : public EnvironmentWidget {
public:
    SheetCircleMark(QString symbol, double symbolSide, QWidget* parent = nullptr);
    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override { return { 40, 40 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double symbolSide_;
};

// A reason of the report sheet: a radio mark and the text, the whole row
// one button; chosen, it reads as selected.
class ReportReasonRow final : public FaceButton {
public:
    ReportReasonRow(QString text, bool chosen, std::function<void()> action, QWidget* parent = nullptr);
    bool chosen() const { return chosen_; }
    QSize sizeHint() const override;
    // The mark in `rect` (16 × 16): accent with a white dot when chosen,
    // else the control colour with a 0.5 border.
    static void paintMark(QPainter& painter, const QRectF& rect, bool chosen, const StridelogTheme& theme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool chosen_;
};

} // namespace stridelog

namespace stridelog {

class LeaderboardSheetHost;

// The join, recovery-key and report sheets, built into the host's layout
// inside a `LeaderboardSheetFrame`; each sets the host's Return and Escape
// actions.
namespace AccountSheets {
void buildJoin(LeaderboardSheetHost& host, QVBoxLayout* layout);
void buildRecoveryKey(LeaderboardSheetHost& host, QVBoxLayout* layout);
void buildReport(LeaderboardSheetHost& host, QVBoxLayout* layout);
} // namespace AccountSheets

} // namespace stridelog
