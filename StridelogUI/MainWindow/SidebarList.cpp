/*
 * Builds the main window's sidebar: a list of data tabs with their live figures, and beneath it
 * the pinned Widgets, Feedback and Settings entries. A snapshot is formatted once into a
 * WindowSidebarModel; the tab rows then read that model, the challenges provider and the window
 * state through callbacks each time they paint. Clicks go to MainWindowState, whose
 * destinationChanged signal comes back to refreshSelection(), which moves the selection in place.
 * rebuild() replaces the whole list, and is kept for changes to the environment, the visible tabs
 * or what the pinned entries show, because it has to carry the keyboard focus across.
 */
#include "StridelogUI/MainWindow/SidebarList.h"

#include "StridelogUI/Controls/FocusKeeper.h"
#include "StridelogUI/Controls/KeyboardFocus.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Sidebar/StageSidebarList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace stridelog {

// The feedback fields are set in the initialiser list, so they are filled even when there is no
// snapshot. The badge is dropped unless conversations are shown, while the unread number is kept
// as given; readers of the model therefore go by the badge to decide whether anything unread is
// told.
WindowSidebarModel::WindowSidebarModel(const std::optional<LiveSnapshot>& live, Units units,
    const Locale& locale, FeedbackAvailability feedback, int64_t unreadReplies,
    const std::optional<QString>& badge)
    : feedbackUnread(unreadReplies)
    , feedbackBadge(FeedbackAvailabilityRules::showsConversations(feedback) ? badge : std::nullopt)
    , feedbackShowsPrivacyOptions(FeedbackAvailabilityRules::showsPrivacyToolbarItem(feedback))
{
    // Without a snapshot the four figures are left alone, and the entries show their titles only.
    if (!live)
        return;
    today = distance(live->today.distanceM, units, locale);
    scroll = distance(live->today.scrollM, units, locale);
    lifetime = distance(live->lifetime.distanceM, units, locale);
    // Permission on, with or without secure input; a count kept from before
    // the permission went away is not shown.
    if (live->keyboard.isCounting() && live->today.keyPresses)
        keys = count(*live->today.keyPresses, locale);
}

// One shared instance, made on the first call and alive until the program ends, so callers may
// keep the reference.
const WindowSidebarModel& WindowSidebarModel::empty()
{
    static const WindowSidebarModel model;
    return model;
}

// Both forms come from the same parts, so the figure drawn and the figure spoken cannot differ in
// rounding or unit.
SidebarValue WindowSidebarModel::distance(double metres, Units units, const Locale& locale)
{
    const DistanceFormat::Parts parts = DistanceFormat::menuBarParts(metres, units, locale, false);
    return { parts.string(), WindowText::spokenDistance(parts, locale) };
}

// A plain count has no unit to put into words, so the drawn text serves as the spoken one too.
SidebarValue WindowSidebarModel::count(int64_t value, const Locale& locale)
{
    const QString text = NumberText::count(value, locale);
    return { text, text };
}

// The keyboard and challenges titles belong to their providers; without the provider the title is
// an empty string. Only the provider's presence matters here: whether challenges are switched on
// is decided by the tabs rebuild() asks for.
QString SidebarList::title(DeepLink::Tab tab, const Localizer& localizer, const KeyboardUIProvider* keyboard,
    const ChallengesUIProvider* challenges)
{
    using namespace UIStrings::Window;
    switch (tab) {
    case DeepLink::Tab::today:
        return localizer(sidebarToday);
    case DeepLink::Tab::history:
        return localizer(sidebarHistory);
    case DeepLink::Tab::heatmap:
        return localizer(sidebarHeatMap);
    case DeepLink::Tab::keyboard:
        return keyboard ? localizer.resolve(keyboard->text(KeyboardString::of(KeyboardString::Case::sidebarTab)))
                        : QString();
    case DeepLink::Tab::scroll:
        return localizer(sidebarScroll);
    case DeepLink::Tab::lifetime:
        return localizer(sidebarLifetime);
    case DeepLink::Tab::challenges:
        return challenges ? localizer.resolve(challenges->text(ChallengesString::sidebarTab)) : QString();
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new tab is left out.
    return QString();
}

// Symbol names are fixed for the built-in tabs and asked of the provider for keyboard and
// challenges, with a question mark standing in for an absent provider.
QString SidebarList::symbol(
    DeepLink::Tab tab, const KeyboardUIProvider* keyboard, const ChallengesUIProvider* challenges)
{
    const QString absent = QStringLiteral("questionmark");
    switch (tab) {
    case DeepLink::Tab::today:
        return QStringLiteral("sun.max.fill");
    case DeepLink::Tab::history:
        return QStringLiteral("chart.bar.fill");
    case DeepLink::Tab::heatmap:
        return QStringLiteral("circle.grid.3x3.fill");
    case DeepLink::Tab::keyboard:
        return keyboard ? keyboard->sidebarSymbol() : absent;
    case DeepLink::Tab::scroll:
        return QStringLiteral("arrow.up.and.down");
    case DeepLink::Tab::lifetime:
        return QStringLiteral("point.topleft.down.to.point.bottomright.curvepath");
    case DeepLink::Tab::challenges:
        return challenges ? challenges->sidebarSymbol() : absent;
    }
    return absent;
}

SidebarTint SidebarList::tint(DeepLink::Tab tab)
{
    switch (tab) {
    case DeepLink::Tab::today:
        return SidebarTint::today;
    case DeepLink::Tab::history:
        return SidebarTint::history;
    case DeepLink::Tab::heatmap:
        return SidebarTint::heatMap;
    case DeepLink::Tab::keyboard:
        return SidebarTint::keyboard;
    case DeepLink::Tab::scroll:
        return SidebarTint::scroll;
    case DeepLink::Tab::lifetime:
        return SidebarTint::lifetime;
    case DeepLink::Tab::challenges:
        return SidebarTint::challenges;
    }
    return SidebarTint::today;
}

// The figure at an entry's trailing end. Four tabs read the model, so they change only through
// setModel(); challenges asks its provider on every call, so a repaint is enough to show a new
// value. History and Heat Map carry no figure.
std::optional<SidebarValue> SidebarList::value(
    DeepLink::Tab tab, const WindowSidebarModel& model, const ChallengesUIProvider* challenges)
{
    switch (tab) {
    case DeepLink::Tab::today:
        return model.today;
    case DeepLink::Tab::keyboard:
        return model.keys;
    case DeepLink::Tab::scroll:
        return model.scroll;
    case DeepLink::Tab::lifetime:
        return model.lifetime;
    case DeepLink::Tab::challenges:
        if (challenges)
            return challenges->sidebarValue();
        return std::nullopt;
    case DeepLink::Tab::history:
    case DeepLink::Tab::heatmap:
        return std::nullopt;
    }
    return std::nullopt;
}

// Uses the value's spoken form, not the drawn text, so a reader hears units as words. Without a
// value the title stands alone.
QString SidebarList::accessibilityLabel(
    const QString& title, const std::optional<SidebarValue>& value, const Localizer& localizer)
{
    if (!value)
        return title;
    return localizer(UIStrings::Window::sidebarValueA11y, { title, value->spoken });
}

// The badge decides whether unread replies are mentioned, and the number comes from
// feedbackUnread. With 3 unread but no badge, the label is just the title, matching what is drawn.
QString SidebarList::feedbackAccessibilityLabel(const WindowSidebarModel& model, const Localizer& localizer)
{
    using namespace UIStrings::Window;
    const QString title = localizer(sidebarFeedback);
    if (!model.feedbackBadge)
        return title;
    const QString unread = localizer(sidebarFeedbackUnread, {}, model.feedbackUnread);
    return localizer(sidebarValueA11y, { title, unread });
}

// A missing provider counts as switched off, so callers can pass the environment's pointer
// unchecked.
bool SidebarList::challengesOn(const ChallengesUIProvider* challenges)
{
    return challenges && challenges->isEnabled();
}

// As with challenges, no provider means not available.
bool SidebarList::leaderboardOn(const LeaderboardUIProvider* leaderboard)
{
    return leaderboard && leaderboard->isAvailable();
}

// --- SidebarIcon

SidebarIcon::SidebarIcon(QString symbol, SidebarTint tint, QWidget* parent)
    : EnvironmentWidget(parent)
    , symbol_(std::move(symbol))
    , tint_(tint)
{
    setObjectName(QStringLiteral("sidebarIcon"));
    setFixedSize(int(side), int(side));
    // The icon only decorates an entry whose title already says what it is, so assistive
    // technologies skip it.
    Accessibility::setHidden(this);
}

// Static, so that tab rows and pinned buttons can draw the icon straight into their own painter
// without a child widget. The painter's state is saved and restored, which keeps the caller's
// hints and pen; an opacity set by the caller still applies to the icon.
void SidebarIcon::paint(QPainter& painter, const QRectF& rect, const QString& symbol, SidebarTint tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(rect, radius), sidebarTintGradient(tint, rect));
    // The symbol at 11 points inside the square.
    const double glyph = 11;
    // The longer side gets the 11 points and the other follows the aspect ratio: a ratio of 2
    // gives 11 by 5.5, a ratio of 0.5 gives 5.5 by 11. A symbol that does not exist is treated as
    // square, so the division below never depends on its ratio.
    const double aspect = Symbols::exists(symbol) ? Symbols::aspectRatio(symbol) : 1.0;
    const double w = aspect >= 1 ? glyph : glyph * aspect;
    const double h = aspect >= 1 ? glyph / aspect : glyph;
    Symbols::paint(painter, QRectF(rect.center().x() - w / 2, rect.center().y() - h / 2, w, h), symbol, Qt::white);
    painter.restore();
}

void SidebarIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), symbol_, tint_);
}

namespace {

// What the title keeps clear on its trailing side: a data entry's value
// stands after the stack's 8, a spacer of at least 4 and another 8; a
// pinned entry's badge after 8, a spacer of no least length and 8, and a
// pinned entry without one keeps the 8 before its spacer.
constexpr double titleToValue = 8 + 4 + 8;
// The spacer before a badge may shrink to nothing, so only the two gaps of 8 count.
constexpr double titleToBadge = 8 + 8;
constexpr double titleToEnd = 8;

// Shared by painting and eliding in both kinds of entry; measuring with another font would cut
// titles at the wrong place.
QFont entryTitleFont()
{
    return StridelogTypography::system(13);
}

QFont entryValueFont()
{
    return StridelogTypography::system(12);
}

// A data entry: icon, title (one line), and its value at the trailing end
// in the secondary ink. One element for assistive technologies.
class SidebarEntryRow final : public EnvironmentWidget {
public:
    // The value and the selection are passed as callbacks and asked again at each paint, so the
    // row holds no copy that could go stale. The title is a finished string, so a new language
    // needs a new row.
    SidebarEntryRow(QString symbol, SidebarTint tint, QString title, std::function<std::optional<SidebarValue>()> value,
        std::function<bool()> selected)
        : symbol_(std::move(symbol))
        , tint_(tint)
        , title_(std::move(title))
        , value_(std::move(value))
        , selected_(std::move(selected))
    {
        setObjectName(QStringLiteral("sidebarEntry"));
        // Mouse events pass through to the list underneath, which does the selecting; a row that
        // took them would block clicks on its entry.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setMinimumHeight(int(StageSidebarListBase::rowHeight));
        relabel();
    }

    // The accessible name is stored text, unlike the painted figure, so it has to be made again
    // whenever the value or the language changes.
    void relabel() { setAccessibleName(SidebarList::accessibilityLabel(title_, value_(), environment().localizer)); }
    const QString& title() const { return title_; }

    QSize sizeHint() const override { return QSize(160, int(StageSidebarListBase::rowHeight)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const StridelogTheme theme = environment().theme();
        const double h = height();
        // Live, the row sits in the list's cell as it is: it draws its own
        // selection and keeps the replica's padding; the replica pads it.
        const bool live = environment().renderMode == RenderMode::live;
        // In the replica the surrounding cell already supplies the padding, so the row starts at 0
        // there; adding it here as well would indent the entry twice.
        const double leading = live ? StageSidebarListBase::rowLeading : 0;
        const double trailing = live ? StageSidebarListBase::rowTrailing : 0;
        if (live)
            StageSidebarListBase::paintRowBackground(painter, QRectF(rect()), selected_(), theme);
        SidebarIcon::paint(painter,
            QRectF(leading, (h - SidebarIcon::side) / 2, SidebarIcon::side, SidebarIcon::side), symbol_, tint_);
        const double titleX = leading + SidebarIcon::side + 8;
        const double right = width() - trailing;
        // Without a value the stack still holds the title's 8 and the
        // spacer's least 4 after it.
        double titleRight = right - (8 + 4);
        // The value is measured first because the title gets what is left. With the right edge at
        // 200 and a value 40 wide, the value starts at 160 and the title ends at 140; without a
        // value the title may run to 188.
        if (const std::optional<SidebarValue> value = value_()) {
            // A live figure: its digits keep one advance as it counts.
            const QFont font = entryValueFont();
            const QFontMetricsF metrics(font);
            const double valueWidth = StridelogTypography::figureWidth(value->text, font);
            painter.setPen(theme.ink(InkLevel::label2));
            // The y coordinate is a baseline, chosen so that ascent and descent together sit
            // centred: with a height of 30, an ascent of 12 and a descent of 3 it is 19.5, and the
            // text spans 7.5 to 22.5.
            StridelogTypography::drawFigure(painter,
                QPointF(right - valueWidth, (h + metrics.ascent() - metrics.descent()) / 2), value->text, font);
            // The stack's 8, the spacer's least 4 and the 8 after it.
            titleRight = right - valueWidth - titleToValue;
        }
        const QFontMetricsF metrics(entryTitleFont());
        painter.setFont(entryTitleFont());
        painter.setPen(theme.ink(InkLevel::label));
        // In a very narrow row the title's right edge can fall left of its start; the width is
        // held at 0 so that eliding and drawing never get a negative one.
        const double available = std::max(0.0, titleRight - titleX);
        painter.drawText(QRectF(titleX, 0, available, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            metrics.elidedText(title_, Qt::ElideRight, available));
    }
    void environmentChanged() override
    {
        // Renews the accessible name, which the constructor made before the row had a place in the
        // window.
        relabel();
        EnvironmentWidget::environmentChanged();
    }

private:
    QString symbol_;
    SidebarTint tint_;
    QString title_;
    std::function<std::optional<SidebarValue>()> value_;
    std::function<bool()> selected_;
};

// A pinned entry: a button 30 high on a rounded selection fill, the whole
// row clickable, dimmed to 0.75 while pressed.
class SidebarPinnedButton final : public QAbstractButton {
public:
    static constexpr double height = 30;

    // Badge, label and title are fixed for the button's life; only the selection can change
    // afterwards. That is why setModel() rebuilds when the feedback values change.
    SidebarPinnedButton(QString symbol, SidebarTint tint, QString title, std::optional<QString> badge,
        QString accessibleLabel, bool selected, std::function<void()> action)
        : symbol_(std::move(symbol))
        , tint_(tint)
        , title_(std::move(title))
        , badge_(std::move(badge))
        , selected_(selected)
    {
        setFixedHeight(int(height));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Tab reaches the button, but a click does not move the focus to it, so clicking a pinned
        // entry leaves the keyboard where it was.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::ArrowCursor);
        // Plain text for the toolkit: "&" is a character, not a shortcut mark.
        setText(QString(title_).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // A button that reads as selected while its page shows.
        Accessibility::setRole(this, QAccessible::Button);
        setAccessibleName(accessibleLabel);
        Accessibility::setSelected(this, selected_);
        // Reached by Tab, it shows where the keyboard is: a ring around its
        // selection's shape.
        KeyboardNavigationFocus::attach(
            this, [](const QRectF& rect) { return orv::ORVDrawing::continuousRoundedRect(rect, 9); });
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }

    bool isSelected() const { return selected_; }
    // An unchanged selection returns early, so refreshSelection() can call this on every pinned
    // entry without needless repaints or repeated accessibility updates.
    void setSelected(bool selected)
    {
        if (selected == selected_)
            return;
        selected_ = selected;
        Accessibility::setSelected(this, selected_);
        update();
    }
    QSize sizeHint() const override { return QSize(160, int(height)); }

protected:
    // Presses count on the rounded shape its selection fills, not in the
    // corners of its rectangle (the pixel's centre decides an edge pixel).
    bool hitButton(const QPoint& position) const override
    {
        // Half a pixel is added because a QPoint names a pixel's top left corner. A press at (0,
        // 0) is tested at (0.5, 0.5), which lies outside the curve of radius 9 and does not count.
        return orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), 9).contains(QPointF(position) + QPointF(0.5, 0.5));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so fill, icon, badge and title dim together.
        painter.setOpacity(isDown() ? 0.75 : 1.0);
        const ViewEnvironment& env = ViewEnvironment::of(this);
        const StridelogTheme theme = env.theme();
        const QRectF bounds(rect());
        if (selected_)
            painter.fillPath(orv::ORVDrawing::continuousRoundedRect(bounds, 9), theme.palette().sidebarSelection);
        const double left = 6;
        double right = bounds.width() - 8;
        SidebarIcon::paint(painter, QRectF(left, (bounds.height() - SidebarIcon::side) / 2, SidebarIcon::side,
                                            SidebarIcon::side),
            symbol_, tint_);
        if (badge_) {
            const QFont font = StridelogTypography::system(11, QFont::Bold);
            const QFontMetricsF metrics(font);
            // The capsule is the text plus 5 on each side, but at least 18 wide: text 6 wide gives
            // 18, text 14 wide gives 24. Its height of 16 with a radius of 8 makes the ends round.
            const double textWidth = StridelogTypography::figureWidth(*badge_, font);
            const double w = std::max(18.0, textWidth + 10);
            const QRectF capsule(right - w, (bounds.height() - 16) / 2, w, 16);
            painter.setPen(Qt::NoPen);
            painter.setBrush(env.tint());
            painter.drawPath(orv::ORVDrawing::continuousRoundedRect(capsule, 8));
            painter.setPen(Qt::white);
            StridelogTypography::drawFigure(painter,
                QPointF(capsule.center().x() - textWidth / 2,
                    capsule.center().y() + (metrics.ascent() - metrics.descent()) / 2),
                *badge_, font);
            // The title now ends relative to the capsule. In a row 200 wide with an 18 wide badge,
            // the right edge moves from 192 to 174 and the title stops at 158; without a badge it
            // stops at 184.
            right = capsule.left();
        }
        const double titleX = left + SidebarIcon::side + 8;
        const QFontMetricsF metrics(entryTitleFont());
        painter.setFont(entryTitleFont());
        painter.setPen(theme.ink(InkLevel::label));
        // The stack's 8 each side of a spacer of no least length.
        const double available = std::max(0.0, right - (badge_ ? titleToBadge : titleToEnd) - titleX);
        painter.drawText(QRectF(titleX, 0, available, bounds.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, metrics.elidedText(title_, Qt::ElideRight, available));
    }

private:
    QString symbol_;
    SidebarTint tint_;
    QString title_;
    std::optional<QString> badge_;
    bool selected_;
};

// The hairline over the pinned entries.
class PinnedDivider final : public EnvironmentWidget {
public:
    PinnedDivider()
    {
        setObjectName(QStringLiteral("sidebarPinnedDivider"));
        Accessibility::setHidden(this);
        // 11 in all: 4 above the line, 1 for the line itself and 6 below. The line is painted only
        // 0.5 thick at the top of its share.
        setFixedHeight(4 + 1 + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(6, 4, width() - 12, 0.5), environment().theme().palette().hairline);
    }
};

} // namespace

// --- SidebarList

SidebarList::SidebarList(MainWindowState& state, WindowSidebarModel model, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(state)
    , model_(std::move(model))
{
    setObjectName(QStringLiteral("sidebarList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The selection follows the window state whoever changed it, whether a click here or a call
    // from elsewhere.
    connect(&state_, &MainWindowState::destinationChanged, this, [this] { refreshSelection(); });
    // Needs state_ and model_, which the initialiser list has set, and the layout, which must
    // exist before the list can be added.
    rebuild();
}

// Finds the button by the object name makePinned() gave it, so the names in both places must
// agree. Returns null for an entry that was not built, such as Feedback when the model hides it.
QAbstractButton* SidebarList::pinnedButton(Pinned entry) const
{
    for (QAbstractButton* button : pinned_) {
        const QString name = button->objectName();
        if ((entry == Pinned::widgets && name == QLatin1String("sidebarWidgets"))
            || (entry == Pinned::feedback && name == QLatin1String("sidebarFeedback"))
            || (entry == Pinned::settings && name == QLatin1String("sidebarSettings")))
            return button;
    }
    return nullptr;
}

// Takes the cheap path where it can: new figures only relabel and repaint the rows, which keeps
// focus and selection untouched. The list is built again only when a value differs that the pinned
// buttons were constructed with.
void SidebarList::setModel(const WindowSidebarModel& model)
{
    if (model == model_)
        return;
    const bool pinnedChanged = model.showsFeedback != model_.showsFeedback
        || model.feedbackBadge != model_.feedbackBadge || model.feedbackUnread != model_.feedbackUnread;
    // Stored before either path runs, because both the row callbacks and makePinned() read model_.
    model_ = model;
    if (pinnedChanged) {
        rebuild();
        return;
    }
    if (list_) {
        for (int i = 0; i < list_->rowCount(); ++i) {
            // Row views of another type are passed over.
            if (auto* row = dynamic_cast<SidebarEntryRow*>(list_->rowView(i))) {
                row->relabel();
                row->update();
            }
        }
    }
}

void SidebarList::environmentChanged()
{
    ChallengesUIProvider* challenges = environment().challengesUI.get();
    // The environment can change many times with the same provider; remembering the one observed
    // keeps a single subscription instead of adding one per change.
    if (challenges && challenges != observedChallenges_) {
        observedChallenges_ = challenges;
        QPointer<SidebarList> self(this);
        challenges->observe(this, [self]() {
            if (self)
                self->challengesChanged();
        });
    }
    // Rows and buttons hold titles already resolved for one language, and the tabs depend on the
    // providers, so a changed environment calls for a new list.
    rebuild();
    EnvironmentWidget::environmentChanged();
}

// Switching challenges on or off changes which tabs are visible and needs a rebuild. Any other
// change only concerns the figure, which the row asks for when it paints.
void SidebarList::challengesChanged()
{
    const ViewEnvironment& env = environment();
    if (MainWindowState::visibleTabs(env.keyboardUI != nullptr, challengesOn(env.challengesUI.get())) != tabs_) {
        rebuild();
        return;
    }
    for (QWidget* row : findChildren<QWidget*>(QStringLiteral("sidebarEntry-challenges")))
        row->update();
}

// The callbacks read model_, the provider and the destination at the moment of the call. This is
// what lets setModel() and refreshSelection() get by with a repaint instead of new rows.
QWidget* SidebarList::makeRow(DeepLink::Tab tab)
{
    const ViewEnvironment& env = environment();
    const ChallengesUIProvider* challenges = env.challengesUI.get();
    auto* row = new SidebarEntryRow(symbol(tab, env.keyboardUI.get(), challenges), tint(tab),
        title(tab, env.localizer, env.keyboardUI.get(), challenges),
        [this, tab]() { return value(tab, model_, environment().challengesUI.get()); },
        [this, tab]() { return state_.destination().tabValue() == tab; });
    // Replaces the general name from the row's constructor with one per tab; challengesChanged()
    // looks the row up by it.
    row->setObjectName(QStringLiteral("sidebarEntry-") + rawValue(tab));
    return row;
}

// Called by the list through the callback given in rebuild(). It makes the buttons afresh with the
// selection of the present page and fills pinned_ in the order shown: Widgets, Feedback if
// offered, Settings.
QWidget* SidebarList::makePinned()
{
    using namespace UIStrings::Window;
    const ViewEnvironment& env = environment();
    const Localizer& localizer = env.localizer;
    // The buttons recorded so far belong to the list being replaced, which rebuild() deletes; they
    // must not stay reachable through pinned_.
    pinned_.clear();
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("sidebarPinned"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(10, 0, 10, 10);
    column->setSpacing(2);
    column->addWidget(new PinnedDivider);
    // Empty while a data tab is shown; an empty optional equals none of the pages, so no pinned
    // entry is built as selected.
    const std::optional<Destination::Page> page = state_.page();
    // The click handlers check this pointer, so a click after the window state is gone does
    // nothing.
    QPointer<MainWindowState> state(&state_);
    auto* widgets = new SidebarPinnedButton(QStringLiteral("rectangle.3.group.fill"), SidebarTint::widgets,
        localizer(sidebarWidgets), std::nullopt, localizer(sidebarWidgets), page == Destination::Page::widgets,
        [state] {
            if (state)
                state->openWidgets();
        });
    widgets->setObjectName(QStringLiteral("sidebarWidgets"));
    column->addWidget(widgets);
    pinned_.push_back(widgets);
    if (model_.showsFeedback) {
        auto* feedback = new SidebarPinnedButton(QStringLiteral("bubble.left.and.bubble.right.fill"),
            SidebarTint::feedback, localizer(sidebarFeedback), model_.feedbackBadge,
            feedbackAccessibilityLabel(model_, localizer), page == Destination::Page::feedback, [state] {
                if (state)
                    state->openFeedback();
            });
        feedback->setObjectName(QStringLiteral("sidebarFeedback"));
        column->addWidget(feedback);
        pinned_.push_back(feedback);
    }
    // The settings pane is read when the entry is clicked, with the
    // providers of that moment.
    auto* settings = new SidebarPinnedButton(QStringLiteral("gearshape.fill"), SidebarTint::settings,
        localizer(sidebarSettings), std::nullopt, localizer(sidebarSettings), page == Destination::Page::settings,
        [this, state] {
            if (!state)
                return;
            const ViewEnvironment& now = environment();
            state->openSettings(state->settingsTab(), now.keyboardUI != nullptr, leaderboardOn(now.leaderboardUI.get()));
        });
    settings->setObjectName(QStringLiteral("sidebarSettings"));
    column->addWidget(settings);
    pinned_.push_back(settings);
    return block;
}

// Replaces the list and its pinned block with new ones, keeping the keyboard focus. The order
// matters: remember the focus, add the new list, show it, hand the focus over, and only then hide
// and release the old one.
void SidebarList::rebuild()
{
    const ViewEnvironment& env = environment();
    // Kept as a member because challengesChanged() compares against it to tell whether the list
    // still has the right tabs.
    tabs_ = MainWindowState::visibleTabs(env.keyboardUI != nullptr, challengesOn(env.challengesUI.get()));
    // Possibly inside the list's own selection signal: the old list goes
    // once that returns. A user on the list (arrows, a pinned entry) stays
    // on it: the new list takes the focus before the old one hides.
    QWidget* old = list_;
    const FocusKeeper focus(old);
    if (old)
        layout()->removeWidget(old);
    // The list's selection is a view of the window state, not a copy: reading gives the current
    // tab, or none on a page, and choosing a row sets the destination.
    QPointer<MainWindowState> state(&state_);
    Binding<std::optional<DeepLink::Tab>> selection(
        [state]() -> std::optional<DeepLink::Tab> { return state ? state->destination().tabValue() : std::nullopt; },
        [state](const std::optional<DeepLink::Tab>& tab) {
            // Clearing the selection changes nothing.
            if (state && tab)
                state->setDestination(Destination::tab(*tab));
        });
    list_ = new StageSidebarList<DeepLink::Tab>(
        env.localizer(UIStrings::Window::sidebarA11y), std::move(selection), tabs_,
        [this](const DeepLink::Tab& tab) { return makeRow(tab); }, [this]() { return makePinned(); });
    list_->setObjectName(QStringLiteral("sidebarEntries"));
    if (QListWidget* live = list_->listWidget()) {
        // The rows draw the selection; the list keeps the replica's insets
        // and spacing.
        QPalette palette = live->palette();
        // Without this the toolkit would paint its own highlight beneath the selection each row
        // draws for itself.
        palette.setColor(QPalette::Highlight, Qt::transparent);
        palette.setColor(QPalette::HighlightedText, env.theme().ink(InkLevel::label));
        live->setPalette(palette);
        const int inset = int(StageSidebarListBase::inset);
        live->setContentsMargins(inset, inset - 1, inset, 0);
        // A list view puts its spacing around each item, so two neighbours contribute half of the
        // gap each.
        live->setSpacing(int(StageSidebarListBase::rowSpacing / 2));
        // The selection fill is drawn by the row widgets, so the whole viewport is repainted when
        // it moves: the row left and the row entered both change.
        connect(live, &QListWidget::itemSelectionChanged, live, [live] { live->viewport()->update(); });
    }
    layout()->addWidget(list_);
    // Built again after the page beside it: still the window's first stops.
    TabOrder::placeAfter(this, list_);
    if (old) {
        // Shown now when the old one was (a list shown later by the layout
        // cannot take the focus yet).
        if (old->isVisible())
            list_->show();
        focus.restore(list_);
        old->hide();
        // Detached at once although deletion waits for the event loop, so searches among this
        // widget's children, as in challengesChanged(), no longer find the old rows.
        old->setParent(nullptr);
        old->deleteLater();
    }
}

// Puts the keyboard on the entry of the shown destination: the pinned button when a page shows,
// otherwise the list. A pinned button that is missing or not visible falls through to the list.
void SidebarList::takeFocus()
{
    const std::optional<Destination::Page> page = state_.page();
    const std::optional<Pinned> pinned = page == Destination::Page::widgets ? std::optional(Pinned::widgets)
        : page == Destination::Page::feedback                              ? std::optional(Pinned::feedback)
        : page == Destination::Page::settings                              ? std::optional(Pinned::settings)
                                                                           : std::nullopt;
    if (pinned) {
        if (QAbstractButton* entry = pinnedButton(*pinned); entry && entry->isVisible()) {
            entry->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (!list_)
        return;
    QListWidget* live = list_->listWidget();
    // Without a live list widget, as in a still image, the list as a whole takes the focus.
    if (!live) {
        list_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Read before setFocus(), since afterwards it would always look focused. A list that already
    // had the keys is not announced again.
    const bool had = live->hasFocus();
    live->setFocus(Qt::OtherFocusReason);
    // A reader hears the list take the keys, not which of its rows is the
    // page: the row is told as the focused one after the list.
    if (!had)
        QTimer::singleShot(0, live, [live = QPointer<QListWidget>(live)] {
            if (live)
                Accessibility::focusChild(live, live->currentRow());
        });
}

// True for the rows widget itself or anything inside it. When there is no live list widget, the
// whole list stands in for it.
bool SidebarList::listHasFocus() const
{
    // The list's rows, not the pinned entries laid out beneath them.
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* rows = list_ ? (list_->listWidget() ? static_cast<QWidget*>(list_->listWidget()) : list_) : nullptr;
    return rows && focus && (focus == rows || rows->isAncestorOf(focus));
}

void SidebarList::refreshSelection()
{
    // In place: a list built anew would take the keys from the old one, and
    // a reader would hear the list again, and the page the keys chose
    // twice, or only the list. The list's current row moves to the page
    // (what a reader hears), the pinned entries take their fill.
    if (!list_ || pinned_.empty()) {
        // Nothing to update in place yet, so the entries are built with the right selection from
        // the start.
        rebuild();
        return;
    }
    // At most one pinned entry matches the page; on a data tab none does, and every fill is
    // cleared.
    const std::optional<Destination::Page> page = state_.page();
    for (QAbstractButton* button : pinned_) {
        auto* entry = dynamic_cast<SidebarPinnedButton*>(button);
        if (!entry)
            continue;
        const QString name = entry->objectName();
        const bool selected = (name == QLatin1String("sidebarWidgets") && page == Destination::Page::widgets)
            || (name == QLatin1String("sidebarFeedback") && page == Destination::Page::feedback)
            || (name == QLatin1String("sidebarSettings") && page == Destination::Page::settings);
        entry->setSelected(selected);
    }
    // Makes the list read its selection binding again; the repaints that follow are needed because
    // the rows draw the fill themselves and ask for the destination only when painting.
    list_->refresh();
    if (QListWidget* live = list_->listWidget())
        live->viewport()->update();
    for (int i = 0; i < list_->rowCount(); ++i)
        if (QWidget* row = list_->rowView(i))
            row->update();
}

} // namespace stridelog
