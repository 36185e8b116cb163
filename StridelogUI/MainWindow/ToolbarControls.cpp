/*
 * Builds the pieces of a window's toolbar: a strip laying out a title block, an optional centre
 * widget and optional trailing controls, the previous/today/next day buttons, and a share button.
 * The day controls first settle what is allowed and which closures to run, then turn that into
 * buttons on request. Those closures act on the window state, while the share button sends a route
 * through the router of its own environment. Enabled states are computed once at construction, so
 * a change of day or of today needs new controls.
 */
#include "StridelogUI/MainWindow/ToolbarControls.h"

#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Toolbar/ToolbarParts.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace stridelog {

namespace {

// Both measuring and painting take the font from here; a different font in either would make the
// size hint disagree with the drawn text.
QFont stripTitleFont()
{
    return StridelogTypography::system(15, QFont::Bold);
}

QFont stripSubtitleFont()
{
    return StridelogTypography::system(11);
}

// The title and subtitle, one line each, cut with an ellipsis when narrow;
// one heading for assistive technologies.
class StripTitleBlock final : public EnvironmentWidget {
public:
    // No parent is passed; the strip's layout adopts the block when it is added.
    StripTitleBlock(QString title, std::optional<QString> subtitle)
        : title_(std::move(title))
        , subtitle_(std::move(subtitle))
    {
        setObjectName(QStringLiteral("toolbarStripTitle"));
        Accessibility::setRole(this, QAccessible::Heading);
        // Both lines are joined into one name, so "Today" with "3 March" reads as "Today, 3
        // March".
        setAccessibleName(subtitle_ ? title_ + QStringLiteral(", ") + *subtitle_ : title_);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF title(stripTitleFont());
        const QFontMetricsF subtitle(stripSubtitleFont());
        double width = title.horizontalAdvance(title_);
        double height = title.height();
        if (subtitle_) {
            width = std::max(width, subtitle.horizontalAdvance(*subtitle_));
            height += 1 + subtitle.height();
        }
        return QSize(int(std::ceil(width)) + 1, int(std::ceil(height)));
    }
    // Zero width lets a layout squeeze the block below its text, which is when the ellipsis
    // appears; the height is kept.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const StridelogTheme theme = environment().theme();
        const QFontMetricsF title(stripTitleFont());
        const QFontMetricsF subtitle(stripSubtitleFont());
        painter.setFont(stripTitleFont());
        painter.setPen(theme.ink(InkLevel::label));
        painter.drawText(QRectF(0, 0, width(), title.height()), Qt::AlignLeft | Qt::TextSingleLine,
            title.elidedText(title_, Qt::ElideRight, width()));
        if (subtitle_) {
            painter.setFont(stripSubtitleFont());
            painter.setPen(theme.ink(InkLevel::label2));
            // The offset repeats the gap of 1 counted in sizeHint(); change both together or the
            // subtitle is cut off at the bottom.
            painter.drawText(QRectF(0, title.height() + 1, width(), subtitle.height()),
                Qt::AlignLeft | Qt::TextSingleLine, subtitle.elidedText(*subtitle_, Qt::ElideRight, width()));
        }
    }

private:
    QString title_;
    std::optional<QString> subtitle_;
};

} // namespace

// --- WindowToolbarStrip

WindowToolbarStrip::WindowToolbarStrip(QString title, std::optional<QString> subtitle, QWidget* center,
    QWidget* trailing, QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(std::move(title))
    , subtitle_(std::move(subtitle))
{
    setObjectName(QStringLiteral("windowToolbarStrip"));
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(leadingPadding), 0, int(trailingPadding), 0);
    row->setSpacing(int(spacing));
    titleBlock_ = new StripTitleBlock(title_, subtitle_);
    row->addWidget(titleBlock_, 0, Qt::AlignVCenter);
    // Each flexible space is at least 10 with the row's spacing on both of
    // its sides; a box layout puts none next to a spacer item, so the fixed
    // space carries the second spacing.
    row->addSpacing(int(minimumSpace + spacing));
    // This stretch and the one after the centre have equal weight, so spare width is split evenly.
    // The centre widget therefore sits midway between title and trailing controls, not at the
    // strip's own middle, when those differ in width.
    row->addStretch(1);
    // Without a centre widget both flexible spaces remain and simply add up, still pushing the
    // trailing controls to the right edge.
    if (center)
        row->addWidget(center, 0, Qt::AlignVCenter);
    row->addSpacing(int(minimumSpace + spacing));
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
}

QRectF WindowToolbarStrip::titleRect() const
{
    // In the strip's coordinates, and meaningful only once the layout has placed the block.
    return QRectF(titleBlock_->geometry());
}

QSize WindowToolbarStrip::sizeHint() const
{
    return QSize(layout()->sizeHint().width(), int(height));
}

QSize WindowToolbarStrip::minimumSizeHint() const
{
    // A parent layout may narrow the strip past its preferred width; the title gives way first
    // because its minimum width is zero.
    return QSize(0, int(height));
}

// Nothing is drawn by the strip itself; the title block and the controls paint themselves over
// whatever lies behind.
void WindowToolbarStrip::paintEvent(QPaintEvent*)
{
}

// --- DayNavigation

namespace DayNavigation {

// The first tracked day is itself reachable. With tracking since 10 March, 11 March can go back
// (previous is the 10th) but 10 March cannot (previous is the 9th). Without a start day there is
// no lower limit, and a previous day that cannot be computed means no.
bool canGoBack(const DayKey& shown, const std::optional<DayKey>& trackingSince, const Calendar& calendar)
{
    const std::optional<DayKey> previous = shown.adding(-1, calendar);
    if (!previous)
        return false;
    if (!trackingSince || *previous == *trackingSince)
        return true;
    return !(*previous < *trackingSince);
}

// A shown day later than today also gives false, so forward never leads further into the future.
bool canGoForward(const DayKey& shown, const DayKey& today)
{
    return shown != today && shown < today;
}

} // namespace DayNavigation

DayNavigationControls::DayNavigationControls(Actions actions)
    : actions_(std::move(actions))
{
}

DayNavigationControls::DayNavigationControls(
    MainWindowState& state, DayKey today, std::optional<DayKey> trackingSince, Calendar calendar)
{
    const DayKey shown = state.shownDay(today);
    actions_.canGoBack = DayNavigation::canGoBack(shown, trackingSince, calendar);
    actions_.canGoForward = DayNavigation::canGoForward(shown, today);
    // The closures may outlive the window state, so they hold a guarded pointer and do nothing
    // once it is destroyed. The day, start and calendar are copied for the same reason.
    QPointer<MainWindowState> held(&state);
    actions_.back = [held, today, trackingSince, calendar]() {
        if (held)
            held->showPreviousDay(today, trackingSince, calendar);
    };
    actions_.forward = [held, today, calendar]() {
        if (held)
            held->showNextDay(today, calendar);
    };
    // Clears the anchor instead of storing the captured day, which would pin the window to a fixed
    // date.
    actions_.backToToday = [held]() {
        if (held)
            held->setDayAnchor(std::nullopt);
    };
}

// Each call makes a fresh set in display order. The buttons get no parent here, so the caller has
// to place them in a widget or layout that takes ownership.
std::vector<QWidget*> DayNavigationControls::makeControls(const Localizer& localizer) const
{
    using namespace UIStrings::Window;
    auto* previous = new ToolbarIconButton(QStringLiteral("chevron.left"), localizer(toolbarPreviousDay), actions_.back);
    previous->setObjectName(QStringLiteral("previousDayButton"));
    previous->setEnabled(actions_.canGoBack);
    // An empty std::function throws when called, so a missing action becomes one that does
    // nothing.
    std::function<void()> toToday = actions_.backToToday ? actions_.backToToday : std::function<void()>([] { });
    auto* today = new ToolbarButton(localizer(toolbarToday), toToday);
    today->setObjectName(QStringLiteral("backToTodayButton"));
    auto* next = new ToolbarIconButton(QStringLiteral("chevron.right"), localizer(toolbarNextDay), actions_.forward);
    next->setObjectName(QStringLiteral("nextDayButton"));
    next->setEnabled(actions_.canGoForward);
    return { previous, today, next };
}

QWidget* makeShareToolbarButton(const ShareCardType& card, const Localizer& localizer, QWidget* parent)
{
    // No action is passed because the click handler needs the button itself, which exists only
    // after this statement.
    auto* button = new ToolbarIconButton(
        QStringLiteral("square.and.arrow.up"), localizer(UIStrings::Window::toolbarShare), nullptr, parent);
    button->setObjectName(QStringLiteral("shareToolbarButton"));
    // The card is copied into the handler, so the caller's reference need not last. With the
    // button as context, the connection ends when the button is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button, [button, card]() {
        // Pressed by a click or a reader's action, the button takes the
        // keyboard (with no ring), so the sheet gives it back here when it
        // closes: a click would otherwise leave it with the page's scroll
        // view around the button, which a reader has no name for.
        if (!button->hasFocus() && (button->focusPolicy() & Qt::TabFocus))
            button->setFocus(Qt::MouseFocusReason);
        // The router is looked up at click time, so one set in the environment after creation is
        // still found; without one the click opens nothing.
        if (const std::shared_ptr<Router>& router = ViewEnvironment::of(button).router)
            router->route(Route::shareSheet(card));
    });
    return button;
}

} // namespace stridelog
