/*
 * Turns the state of a challenge month into a medal and shows it in a cell, either on the cell's
 * own surface or on a layer behind the host's other content. BadgeCell::art maps the state to
 * finish, fill and label, and BadgeCell::paint centres that medal in the cell's box. A
 * BadgeCellView with a host leaves its own surface empty: a layer, a child of the host, calls back
 * into the view to paint, and the view follows its ancestors' moves to keep the layer under the
 * cell. BadgeCellSheet draws fixed samples and the legend straight from BadgeCell, without any
 * views.
 */
#include "Stridelog/Badges/BadgeCell.h"

#include "Stridelog/Badges/BadgeDays.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageKit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stridelog {

std::optional<QString> BadgeCell::monthLabel(const Locale& locale, const Calendar& calendar, const Localizer& localizer) const
{
    // No month at all gives nullopt, and art() then sets no value; a month that does not parse
    // below gives an empty label instead, which art() does set.
    if (!month)
        return std::nullopt;
    // Writes the month as text such as 2026-08 and reads it back as a key. The casts make the
    // arguments match the long long format.
    const QString text = QString::asprintf("%04lld-%02lld", static_cast<long long>(month->year()),
        static_cast<long long>(month->month()));
    const std::optional<MonthKey> parsed = MonthKey::fromString(text);
    if (!parsed)
        return QString();
    QString name = BadgeDays::shortMonth(*parsed, Units::metric, locale, calendar, localizer);
    // Some locales abbreviate months with a dot, so "sept." ends up as "SEPT".
    name.remove(QLatin1Char('.'));
    return locale.toUpper(name);
}

BadgeArt BadgeCell::art(const Locale& locale, const Calendar& calendar, const Localizer& localizer) const
{
    BadgeArt medal;
    medal.category = BadgeArtCategory::monthly;
    // The level is asked for only when the kind is thisMonth. A current month at stretch level
    // thus gets the engraved finish before it is earned, while one at base level stays glazed.
    const bool stretch = (state.kind() == BadgeState::Case::thisMonth && state.payloadLevel() == ChallengeLevel::stretch)
        || state.kind() == BadgeState::Case::earnedStretch;
    medal.finish = stretch ? BadgeFinish::engraved : BadgeFinish::glazed;
    // Without a glyph the medal keeps its default one, as the legend's swatches do.
    if (!glyph.isEmpty())
        medal.glyph = BadgeGlyph::symbol(glyph);
    if (const std::optional<QString> label = monthLabel(locale, calendar, localizer))
        medal.value = BadgeArtValue { *label, QString() };
    if (month)
        medal.month = int(month->month());
    // Only the current and the missed month carry a fill. Earned and earnedStretch share one medal
    // state and differ by the finish chosen above.
    switch (state.kind()) {
    case BadgeState::Case::thisMonth:
        medal.state = BadgeArtState::filling(state.fill());
        break;
    case BadgeState::Case::missed:
        medal.state = BadgeArtState::missed(state.fill());
        break;
    case BadgeState::Case::notCounted:
        medal.state = BadgeArtState::untracked();
        break;
    case BadgeState::Case::earned:
    case BadgeState::Case::earnedStretch:
        medal.state = BadgeArtState::earned();
        break;
    case BadgeState::Case::upcoming:
        medal.state = BadgeArtState::upcoming();
        break;
    }
    medal.size = medalSize();
    return medal;
}

void BadgeCell::paint(QPainter& painter, QPointF origin, const ViewEnvironment& env) const
{
    const BadgeArt medal = art(env.locale, env.calendar, env.localizer);
    // The origin is the top-left corner of the cell, while the medal is a square with its own
    // size, so both are matched at their centres.
    const QPointF centre = origin + QPointF(width / 2, height() / 2);
    medal.paint(painter, centre - QPointF(medal.size / 2, medal.size / 2), env.colorScheme, env.keyboardUI.get());
}

namespace {

// Paints a cell's medal for its view, over the host's background.
class BadgeMedalLayer final : public QWidget {
public:
    BadgeMedalLayer(const BadgeCellView* cell, QWidget* host)
        : QWidget(host)
        , cell_(cell)
    {
        setObjectName(QStringLiteral("badgeMedalLayer"));
        // The layer may reach past its cell, so mouse events have to pass through it to whatever
        // lies there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // The layer is only a picture and adds nothing for assistive technology to read.
        Accessibility::setHidden(this);
    }
    // The frame's top-left corner in this layer's coordinates.
    QPointF frameOrigin;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The host owns the layer, so the cell can go first; the QPointer is null then.
        if (!cell_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        cell_->paintMedal(painter, frameOrigin);
    }

private:
    QPointer<const BadgeCellView> cell_;
};

} // namespace

BadgeCellView::BadgeCellView(BadgeCell cell, QWidget* host, QWidget* parent)
    : EnvironmentWidget(parent)
    , cell_(std::move(cell))
    , host_(host)
{
    // The cell stays out of the accessibility tree, so its meaning has to be given by a widget
    // around it.
    Accessibility::setHidden(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without a host there is no layer and paintEvent() draws the medal itself. With one, the
    // layer starts hidden until placeLayer() knows its position, and lies below the host's other
    // children.
    if (host) {
        auto* layer = new BadgeMedalLayer(this, host);
        layer->hide();
        layer->lower();
        layer_ = layer;
    }
}

BadgeCellView::~BadgeCellView()
{
    // Watched widgets may already be destroyed, in which case their pointers are null.
    for (const QPointer<QWidget>& w : watched_)
        if (w)
            w->removeEventFilter(this);
    // The layer is the host's child and would outlive this view. If the host went first it has
    // already deleted the layer, and deleting null does nothing.
    delete layer_.data();
}

void BadgeCellView::setCell(BadgeCell cell)
{
    cell_ = std::move(cell);
    // The new cell may have another width, so the layout is told, and the layer is placed again
    // because its bounds follow the medal's size.
    updateGeometry();
    update();
    placeLayer();
    if (layer_)
        layer_->update();
}

QSize BadgeCellView::sizeHint() const
{
    // Rounded up, so a cell with a fractional size is not cut at its right or bottom edge.
    return QSize(int(std::ceil(cell_.width)), int(std::ceil(cell_.height())));
}

QWidget* BadgeCellView::medalLayer() const { return layer_; }

QRectF BadgeCellView::medalBounds() const
{
    // The medal's own square, and the room its art keeps around it for its
    // shadow and glow.
    const double side = cell_.medalSize();
    // A medal of 40 gets a margin of 0.35 × 40 + 8 = 22 and so a square of 84, which can reach
    // beyond the view and give negative coordinates.
    const double margin = 0.35 * side + 8;
    const QPointF centre(width() / 2.0, height() / 2.0);
    return QRectF(centre - QPointF(side / 2 + margin, side / 2 + margin), QSizeF(side + 2 * margin, side + 2 * margin));
}

void BadgeCellView::paintMedal(QPainter& painter, QPointF frameOrigin) const
{
    cell_.paint(painter, frameOrigin, environment());
}

namespace {

// The events, of the cell or of a widget that holds it, after which the
// medal's layer must be placed again.
bool movesTheMedal(QEvent::Type type)
{
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        return true;
    default:
        return false;
    }
}

} // namespace

bool BadgeCellView::event(QEvent* event)
{
    // Covers the cell's own moves; those of the widgets around it arrive through eventFilter().
    if (movesTheMedal(event->type()))
        placeLayer();
    return EnvironmentWidget::event(event);
}

bool BadgeCellView::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here; whether it goes on is left to the base class.
    if (movesTheMedal(event->type()))
        placeLayer();
    return EnvironmentWidget::eventFilter(watched, event);
}

void BadgeCellView::environmentChanged()
{
    EnvironmentWidget::environmentChanged();
    // The layer is not a child of this view, so repainting the view would not repaint the medal.
    if (layer_)
        layer_->update();
}

void BadgeCellView::placeLayer()
{
    if (!layer_)
        return;
    // Follow every widget between the cell and the host: any of them moving
    // moves the frame within the host.
    std::vector<QPointer<QWidget>> chain;
    bool inHost = false;
    // Stops short of the host, whose own moves carry the layer along. If the host is not an
    // ancestor, the walk runs to the top and those widgets are still watched, so a later move into
    // the host is noticed.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (w == host_) {
            inHost = true;
            break;
        }
        chain.emplace_back(w);
    }
    // Filters come off the widgets that left the chain and go onto the new ones only, so a widget
    // that stays is not touched.
    for (const QPointer<QWidget>& w : watched_)
        if (w && std::find(chain.begin(), chain.end(), w) == chain.end())
            w->removeEventFilter(this);
    for (const QPointer<QWidget>& w : chain)
        if (std::find(watched_.begin(), watched_.end(), w) == watched_.end())
            w->installEventFilter(this);
    watched_ = std::move(chain);
    // mapTo() below needs the host to be an ancestor, so that is settled first. Visibility is
    // asked relative to the host: a cell in a host not yet shown still gets its layer placed.
    if (!inHost || !isVisibleTo(host_)) {
        layer_->hide();
        return;
    }
    // Widget geometry is in whole units, so the bounds are rounded outwards.
    const QRect bounds = medalBounds().toAlignedRect();
    const QPoint at = mapTo(host_, bounds.topLeft());
    auto* layer = static_cast<BadgeMedalLayer*>(layer_.data());
    // Taking off the rounded corner keeps the medal where the cell would have drawn it. A 40 medal
    // in a 56 × 72 view has bounds starting at (-14, -6), which puts the frame at (14, 6) in the
    // layer.
    layer->frameOrigin = QPointF((width() - cell_.width) / 2, (height() - cell_.height()) / 2) - QPointF(bounds.topLeft());
    if (layer->geometry() != QRect(at, bounds.size()))
        layer->setGeometry(QRect(at, bounds.size()));
    layer->show();
    layer->update();
}

void BadgeCellView::paintEvent(QPaintEvent*)
{
    // The layer draws the medal, and painting here as well would show it twice.
    if (layer_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintMedal(painter, QPointF((width() - cell_.width) / 2, (height() - cell_.height()) / 2));
}

const std::vector<BadgeCell>& BadgeCellSheet::samples()
{
    // Built on first use and then shared. The order is the order on the sheet, and rowWidth()
    // counts on eight entries.
    static const std::vector<BadgeCell> list = [] {
        const auto month = [](const char* text) { return MonthKey::fromString(QString::fromLatin1(text)); };
        return std::vector<BadgeCell> {
            { BadgeState::earned(), QStringLiteral("cursorarrow.click"), 56, month("2026-08") },
            { BadgeState::earnedStretch(), QStringLiteral("mountain.2"), 56, month("2026-09") },
            { BadgeState::thisMonth(ChallengeLevel::none, 0.85), QStringLiteral("water.waves"), 56, month("2026-10") },
            { BadgeState::thisMonth(ChallengeLevel::base, 1.0), QStringLiteral("water.waves"), 56, month("2026-10") },
            { BadgeState::missed(0.6), QStringLiteral("calendar"), 56, month("2026-07") },
            { BadgeState::upcoming(), QStringLiteral("mountain.2"), 56, month("2026-11") },
            { BadgeState::notCounted(NotCountedReason::beforeStart), QStringLiteral("water.waves"), 56, month("2026-02") },
            { BadgeState::notCounted(NotCountedReason::nothingCounted), QStringLiteral("square.stack"), 56, month("2026-03") },
        };
    }();
    return list;
}

BadgeCellSheet::BadgeCellSheet(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("badgeCellSheet"));
}

namespace {
constexpr std::array<double, 2> sheetWidths { 56, 26 };

double rowWidth(double width)
{
    // Eight cells and the seven gaps between them: 448 + 98 = 546 at width 56 and 208 + 70 = 278
    // at width 26. The gap rule is repeated in paintEvent() and must match.
    return 8 * width + 7 * (width > 30 ? 14 : 10);
}
} // namespace

// The year grid's legend under the cells: 13-point swatches, each with its
// label 6 points after it, 18 points between entries.
namespace {
constexpr double legendSwatch = 13;

double cellSheetLegendHeight()
{
    // The taller of swatch and text: the swatch is 13 × 72 / 56, about 16.7 high, and a tall font
    // can exceed that.
    return std::max(legendSwatch * 72 / 56, QFontMetricsF(StridelogTypography::system(11.5)).height());
}
} // namespace

QSize BadgeCellSheet::sizeHint() const
{
    // Adds up the same steps as paintEvent(): 24, then 72 + 18 and about 33.4 + 18 for the rows,
    // the legend, and 24 below. The wider row sets the width, 546 + 48 = 594.
    double height = 24;
    for (const double width : sheetWidths)
        height += width * 72 / 56 + 18;
    height += cellSheetLegendHeight();
    return QSize(int(std::ceil(rowWidth(56) + 48)), int(std::ceil(height + 24)));
}

std::vector<std::pair<BadgeState, UIString>> BadgeCell::legend()
{
    namespace M = UIStrings::MonthViews;
    // The fills of 0.5 and 0.3 are only there to make the swatches readable. An earned stretch
    // month has no entry of its own.
    return { { BadgeState::earned(), M::stateEarned }, { BadgeState::thisMonth(ChallengeLevel::none, 0.5), M::stateCurrent },
        { BadgeState::missed(0.3), M::stateMissed }, { BadgeState::upcoming(), M::stateUpcoming },
        { BadgeState::notCounted(NotCountedReason::beforeStart), M::stateUntracked } };
}

void BadgeCellSheet::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double y = 24;
    for (const double width : sheetWidths) {
        double x = 24;
        // Copies the sample, because the list is shared and the width is changed for each row.
        for (BadgeCell cell : samples()) {
            cell.width = width;
            cell.paint(painter, QPointF(x, y), env);
            x += width + (width > 30 ? 14 : 10);
        }
        y += width * 72 / 56 + 18;
    }
    const QFont font = StridelogTypography::system(11.5);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(env.theme().ink(InkLevel::label2));
    double x = 24;
    const double middle = y + cellSheetLegendHeight() / 2;
    for (const auto& [state, label] : BadgeCell::legend()) {
        // No glyph and no month, so the swatch shows the state without a label.
        BadgeCell swatch { state, QString(), legendSwatch, std::nullopt };
        swatch.paint(painter, QPointF(x, middle - legendSwatch * 72 / 56 / 2), env);
        x += legendSwatch + 6;
        const QString text = env.localizer(label);
        // drawText() takes a baseline, so half the difference of ascent and descent moves the text
        // down to sit centred beside its swatch.
        painter.drawText(QPointF(x, middle + (metrics.ascent() - metrics.descent()) / 2), text);
        x += metrics.horizontalAdvance(text) + 18;
    }
}

} // namespace stridelog
