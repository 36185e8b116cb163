/*
 * Draws a section for each display row and sends size corrections to the settings model. The
 * controls keep no state of their own: an edit starts a model operation, and the model's change
 * signals rebuild the pane with the new values. build() also records the connected displays it
 * used, which the snapshot handler compares with later ones to decide whether a rebuild is due.
 * DisplayArt paints the small picture at the head of a section from the display's proportions and
 * diagonal.
 */
#include "StridelogUI/Settings/DisplaysPane.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogUI/Controls/DiagonalField.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Settings/SettingsModel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

namespace S = UIStrings::Settings;

// Starts an operation of the model; it runs on by itself.
void runDetached(QCoro::Task<void> task)
{
    // A QCoro task starts running when it is called, and dropping the Task object does not cancel
    // it. Nothing here waits for the result; the pane learns of it through the model's signals.
    Q_UNUSED(task);
}

// Builds the card for one display. The row belongs to a model that is local to build(), so the
// handlers below capture copies of the key and the diagonal, never the row itself.
QWidget* displaySection(const DisplaysPaneModel::Row& row, SettingsModel& model, const ViewEnvironment& env)
{
    const Localizer& t = env.localizer;
    const QString title = row.name.isEmpty() ? t(UIStrings::HeatMap::displayA11y) : row.name;
    // A refused diagonal also counts as not detected. The switch then shows off and the diagonal
    // row stays enabled, so the refused value can be edited.
    const bool useDetected = !row.isCorrected && !row.isInvalid;
    const DisplayKey key = row.key;
    SettingsModel* owner = &model;
    std::vector<QWidget*> rows;

    // Header: the drawing and the detail lines.
    auto* header = new QWidget;
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(14);
    auto* art = new DisplayArt(row.aspect, DisplayArt::width(row.diagonalInches, row.aspect), row.isBuiltIn);
    line->addWidget(art, 0, Qt::AlignVCenter);
    QStringList lines;
    for (const CopyText& text : row.detail)
        lines.append(t.resolve(text));
    TextView::Style style { 12, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0 };
    if (row.isInvalid)
        style.color = env.theme().destructive();
    auto* detail = new TextView(CopyFormat::sentences(lines), style);
    detail->setObjectName(QStringLiteral("displayDetail"));
    line->addWidget(detail, 1, Qt::AlignVCenter);
    // One element that reads the detail text (the drawing is decoration).
    Accessibility::setRole(header, QAccessible::StaticText);
    Accessibility::hideParts(header);
    header->setAccessibleName(CopyFormat::sentences(lines));
    rows.push_back(header);
    rows.push_back(new StageDivider);

    // Use the detected size.
    auto* toggle = new StageToggleRow(t(S::displaysUseDetectedTitle),
        t(useDetected ? S::displaysUseDetectedOn : S::displaysUseDetectedOff),
        Binding<bool>([useDetected] { return useDetected; },
            [owner, key, inches = row.diagonalInches](const bool& on) {
                // Switching off stores the diagonal now shown as the correction: a display
                // detected at 27.0 stays at 27.0, but as a value the user can edit. The getter
                // returns the state captured at build time, so the switch's bound value changes
                // only with a rebuild.
                if (on)
                    runDetached(owner->useDetectedSize(key));
                else
                    runDetached(owner->setDiagonal(inches, key));
            }));
    toggle->toggle()->setObjectName(QStringLiteral("useDetected"));
    // Every display has this switch under the same label: its description
    // says which display it is for, as a reader speaks it after the state.
    toggle->toggle()->setAccessibleDescription(title);
    rows.push_back(toggle);
    rows.push_back(new StageDivider);

    // The diagonal: field and stepper on one binding.
    const double shown = row.diagonalInches;
    // Field and stepper share this binding, so both read the value captured at build time and
    // write through the same call. An accepted or refused value reaches them when the pane is
    // rebuilt.
    const Binding<double> diagonal([shown] { return shown; },
        // A typed value arrives as parsed; the model refuses only one that
        // is not above zero.
        [owner, key](const double& inches) { runDetached(owner->setDiagonal(inches, key)); });
    const QString label = t(S::displaysDiagonalA11y, { title });
    auto* field = new DiagonalField(label, diagonal,
        DiagonalField::Range { DisplaysPaneModel::minimumDiagonal, DisplaysPaneModel::maximumDiagonal }, 0.1,
        t(S::displaysUnitInches));
    field->setObjectName(QStringLiteral("diagonalField"));
    auto* stepper = new StageStepper(label, diagonal,
        StageStepper::Range { DisplaysPaneModel::minimumDiagonal, DisplaysPaneModel::maximumDiagonal }, 0.1);
    stepper->setObjectName(QStringLiteral("diagonalStepper"));
    // Read as the field beside it writes the value ("27.0", not "27").
    stepper->setValueText(&DiagonalField::format);
    auto* diagonalRow = new StageRow(t(S::displaysDiagonal), t(S::displaysDiagonalSub), std::nullopt,
        trailingRow({ field, stepper }));
    diagonalRow->setObjectName(QStringLiteral("diagonalRow"));
    // While the detected size is in force the diagonal can be read but not edited; the switch
    // above has to be turned off first.
    if (useDetected) {
        diagonalRow->setEnabled(false);
        auto* fade = new QGraphicsOpacityEffect(diagonalRow);
        fade->setOpacity(0.45);
        diagonalRow->setGraphicsEffect(fade);
    }
    rows.push_back(diagonalRow);

    auto* card = new StageSection(title, std::nullopt, rows);
    card->setObjectName(QStringLiteral("display:") + row.key.string);
    return card;
}

} // namespace

// --- DisplayArt

DisplayArt::DisplayArt(double aspect, double width, bool isBuiltIn, QWidget* parent)
    : EnvironmentWidget(parent)
    , aspect_(aspect)
    , width_(width)
    , isBuiltIn_(isBuiltIn)
{
    setObjectName(QStringLiteral("displayArt"));
    // Holds the largest drawing: a built-in screen 64 wide has a base 72 wide, and a screen 38
    // high on its stand of 5.5 takes 43.5 of the 48.
    setFixedSize(72, 48);
    Accessibility::setHidden(this);
}

double DisplayArt::width(double diagonalInches, double aspect)
{
    // With height = width / a, Pythagoras gives width = diagonal * a / sqrt(a * a + 1). For 27
    // inches at 16:9 that is about 23.5 inches, or 51.8 points. The floor of 0.5 keeps a zero or
    // negative aspect from giving a width of zero or less.
    const double a = std::max(0.5, aspect);
    const double physical = diagonalInches * a / std::sqrt(a * a + 1);
    const double points = physical * 2.2;
    // Written as a negation so that a NaN, for which each comparison is false, also ends at 24. A
    // 5 inch display at 16:9 comes to about 9.6 points and is raised to 24 too.
    if (!(points >= 24))
        return 24;
    return std::min(points, 64.0);
}

double DisplayArt::screenHeight(double width, double aspect)
{
    // Aspects of 0.5 and below, zero included, are drawn twice as high as wide, which matches the
    // floor in width() and avoids dividing by zero.
    const double height = aspect > 0.5 ? width / aspect : 2 * width;
    // The cap wins over the proportions: 64 wide at an aspect of 1.2 would be 53.3 high and is
    // drawn 38 high.
    return std::min(height, 38.0);
}

void DisplayArt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const StridelogTheme theme = environment().theme();
    const QColor secondary = theme.ink(InkLevel::label2);
    const double w = width_;
    const double h = screenHeight(w, aspect_);
    // A built-in display has a base 2.5 high; others have a neck of 4 and a foot of 1.5.
    const double standHeight = isBuiltIn_ ? 2.5 : 4 + 1.5;
    const double total = h + standHeight;
    // Centred across the widget and standing on its bottom edge. QWidget::width() is spelled out
    // because the static width() of this class hides the inherited one.
    const double left = (QWidget::width() - w) / 2;
    const double top = height() - total;
    // The screen.
    const QRectF screen(left, top, w, h);
    const double radius = isBuiltIn_ ? 2.5 : 3;
    QLinearGradient glass(screen.topLeft(), screen.bottomLeft());
    QColor upper = theme.pointer();
    upper.setAlphaF(0.25f);
    QColor lower = theme.pointer();
    lower.setAlphaF(0.05f);
    glass.setColorAt(0, upper);
    glass.setColorAt(1, lower);
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(screen, radius), glass);
    painter.setPen(QPen(secondary, 1.5));
    painter.setBrush(Qt::NoBrush);
    // The outline is inset by half its pen width of 1.5, so the stroke stays inside the screen's
    // edge, and the radius shrinks by the same 0.75 to stay parallel to it.
    painter.drawPath(orv::ORVDrawing::continuousRoundedRect(screen.adjusted(0.75, 0.75, -0.75, -0.75), radius - 0.75));
    painter.setPen(Qt::NoPen);
    painter.setBrush(secondary);
    if (isBuiltIn_) {
        const QRectF base(left - 4, screen.bottom(), w + 8, 2.5);
        // Square on top, continuous corners of 2 below: the bottom of a
        // continuous rectangle that reaches above the base, cut at its top.
        QPainterPath within;
        within.addRect(base);
        const QPainterPath basePath
            = orv::ORVDrawing::continuousRoundedRect(base.adjusted(0, -base.height() - 4, 0, 0), 2).intersected(within);
        painter.drawPath(basePath);
    } else {
        const QRectF neck(QWidget::width() / 2 - 0.75, screen.bottom(), 1.5, 4);
        painter.drawRect(neck);
        // The foot is 30 % of the screen's width but at least 10: a screen 64 wide gets 19.2, one
        // 24 wide gets 10 instead of 7.2.
        const double footWidth = std::max(0.3 * w, 10.0);
        const QRectF foot(QWidget::width() / 2 - footWidth / 2, neck.bottom(), footWidth, 1.5);
        painter.drawPath(orv::ORVDrawing::capsule(foot));
    }
}

// --- DisplaysPane

DisplaysPane::DisplaysPane(SettingsModel& model, LiveState& live, WindowLiveFeed* feed, QWidget* parent)
    : SettingsPaneBody(&model, parent)
    , model_(model)
    , live_(live)
    , feed_(feed)
{
    setObjectName(QStringLiteral("displaysPane"));
    QObject::connect(&model_, &SettingsModel::displayRecordsChanged, this, [this] { rebuild(); });
    QObject::connect(&model_, &SettingsModel::invalidDiagonalsChanged, this, [this] { rebuild(); });
    // A new snapshot redraws the pane when its displays changed in any way
    // (one connected or gone, a new resolution or main display, another
    // order); an unchanged one leaves the rows, and a diagonal being typed,
    // as they are.
    const auto snapshotMoved = [this] {
        if (connected() != shownConnected_)
            rebuild();
    };
    // With a feed the pane listens to the feed's snapshots instead of the live state's.
    // connected() makes the same choice, and the two must agree, or the signal would announce one
    // source while the rows read the other.
    if (feed_)
        QObject::connect(feed_, &WindowLiveFeed::snapshotChanged, this, snapshotMoved);
    else
        QObject::connect(&live_, &LiveState::snapshotChanged, this, snapshotMoved);
    for (auto signal : { &LiveState::localeChanged, &LiveState::calendarChanged })
        QObject::connect(&live_, signal, this, [this] { rebuild(); });
    rebuild();
}

std::vector<OdometerDisplay> DisplaysPane::connected() const
{
    // Before the first snapshot this is an empty list, so the rows then rest on the stored records
    // and refusals alone.
    const std::optional<LiveSnapshot>& snapshot = feed_ ? feed_->snapshot() : live_.snapshot();
    return snapshot ? snapshot->displays : std::vector<OdometerDisplay> {};
}

DisplaysPaneModel DisplaysPane::rows() const
{
    const ViewEnvironment& env = environment();
    return DisplaysPaneModel(model_.displayRecords(), connected(), model_.invalidDiagonals(), env.calendar, env.locale);
}

void DisplaysPane::build(QVBoxLayout* column, const ViewEnvironment& env)
{
    const Localizer& t = env.localizer;
    // Recorded on each build, also when there are no rows to show, since the snapshot handler
    // compares against it. Left stale, it would cause needless rebuilds or hide a real change.
    shownConnected_ = connected();
    const DisplaysPaneModel model = rows();
    if (model.isEmpty()) {
        column->addWidget(new StageSection(std::nullopt, std::nullopt, { new StageRow(t(S::displaysEmpty)) }));
    } else {
        for (const DisplaysPaneModel::Row& row : model.rows()) {
            column->addWidget(displaySection(row, model_, env));
        }
    }
    column->addWidget(new StageCentredNote(t(S::displaysFootnote)));
}

} // namespace stridelog
