/*
 * Lays out and paints a row of tabs with a pill behind the selected one, and hands clicked or
 * keyed tabs to report and accessible presses to pick. Static functions derive the geometry from
 * the tabs, the selection and the bar's width, and painting, hit testing and accessible rectangles
 * share them. paintEvent notices a changed selection and starts the pill's slide. The focus ring
 * is a separate widget on an ancestor: updateCue fades it, and placeCueLayer keeps it around the
 * bar whenever the bar moves, resizes or changes parent.
 */
#include "StridelogUI/Controls/StageTabBar.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/BorderedFill.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace stridelog {

namespace {

constexpr double iconSize = 11.5;
constexpr double iconSpacing = 6;

// Used for measuring and for drawing alike, so that a title fits the tab measured for it.
QFont titleFont(bool selected)
{
    return StridelogTypography::system(12.5, selected ? QFont::DemiBold : QFont::Medium);
}

// Each tab's title and its icon where icons are shown, without its padding.
std::vector<double> faceWidths(const std::vector<TabFace>& tabs, std::optional<int> selected, bool icons)
{
    std::vector<double> widths;
    for (size_t i = 0; i < tabs.size(); ++i) {
        double w = QFontMetricsF(titleFont(selected == int(i))).horizontalAdvance(tabs[i].title);
        if (icons && tabs[i].systemImage)
            w += iconSize * Symbols::aspectRatio(*tabs[i].systemImage) + iconSpacing;
        widths.push_back(w);
    }
    return widths;
}

// The faces side by side with the bar's gaps and ends, whichever tab is
// selected (a selected title is bolder, so wider).
double widestFaces(const std::vector<TabFace>& tabs, bool icons)
{
    double widest = 0;
    // Starts at -1 for the case of no selection, then tries each tab as the selected one. Only one
    // title is bold at a time, so the widest total is the room the bar needs whatever is chosen.
    for (int i = -1; i < int(tabs.size()); ++i) {
        const std::vector<double> w = faceWidths(tabs, i < 0 ? std::nullopt : std::optional<int>(i), icons);
        widest = std::max(widest, std::accumulate(w.begin(), w.end(), 0.0));
    }
    // The empty case is taken apart because size() - 1 is unsigned and would wrap to a huge
    // number.
    const double gaps = tabs.empty() ? 0 : StageTabBarBase::spacing * double(tabs.size() - 1);
    return widest + gaps + 2 * StageTabBarBase::padding;
}

// One tab as assistive technologies see it: named by its detail, else its
// title; selected while it is the bar's selection; pressing it picks it.
class StageTab final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StageTab(StageTabBarBase* bar, int index)
        : bar_(bar)
        , index_(index)
    {
    }
    // An index past the last tab counts as invalid too; text then answers empty and doAction does
    // nothing.
    bool isValid() const override { return bar_ != nullptr && index_ < int(bar_->tabs().size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_->window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        // Only the tab that received the keyboard focus carries the bar's name as its description;
        // the others answer with nothing.
        if (t == QAccessible::Description)
            return bar_->namesTheBar() == index_ ? bar_->accessibleName() : QString();
        if (t != QAccessible::Name)
            return QString();
        const TabFace& face = bar_->tabs()[size_t(index_)];
        return face.detail.value_or(face.title);
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        // Uses the bar's present width, so the rectangle follows the tabs when their padding
        // shrinks or their icons go.
        const std::vector<double> widths
            = StageTabBarBase::tabWidths(bar_->tabs(), bar_->selectedIndex(), double(bar_->width()));
        double x = StageTabBarBase::padding;
        for (int i = 0; i < index_ && i < int(widths.size()); ++i)
            x += widths[size_t(i)] + StageTabBarBase::spacing;
        // An index without a tab gives a rectangle of no width.
        const double w = index_ < int(widths.size()) ? widths[size_t(index_)] : 0;
        const QRectF local(x, StageTabBarBase::padding, w, StageTabBarBase::tabHeight);
        return QRect(bar_->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    // The selected tab is focused while the bar has the keyboard: arrows
    // move the focus with the selection, as in the toolkit's own tab bar.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const bool selected = bar_->selectedIndex() == index_;
        s.selectable = true;
        s.selected = selected;
        s.focusable = bar_->focusPolicy() != Qt::NoFocus;
        s.focused = selected && bar_->hasFocus();
        s.disabled = !bar_->isEnabled();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            bar_->pick(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    StageTabBarBase* bar_;
    int index_;
};

// The bar as a list of tabs labelled by the bar's label.
class StageTabList final : public QAccessibleWidget {
public:
    explicit StageTabList(StageTabBarBase* bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    {
    }
    int childCount() const override { return int(bar()->tabs().size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return children_.at(index, [this](int i) { return new StageTab(bar(), i); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return children_.indexOf(child); }

private:
    StageTabBarBase* bar() const { return static_cast<StageTabBarBase*>(widget()); }
    // Mutable because child() is const and yet makes tabs on request.
    mutable Accessibility::PaintedChildren children_;
};

// Null tells Qt to try its other factories for the object.
QAccessibleInterface* tabListFactory(const QString&, QObject* object)
{
    if (auto* bar = dynamic_cast<StageTabBarBase*>(object))
        return new StageTabList(bar);
    return nullptr;
}

} // namespace

// Icons stay as long as they fit with the smallest padding, whichever tab is selected, so they do
// not come and go as the selection moves. Without a width the tabs are laid out at their natural
// size, icons included.
bool StageTabBarBase::showsIcons(const std::vector<TabFace>& tabs, std::optional<double> barWidth)
{
    if (!barWidth)
        return true;
    return *barWidth >= widestFaces(tabs, true) + 2 * minimumTabPadding * double(tabs.size());
}

double StageTabBarBase::tabPaddingFor(const std::vector<TabFace>& tabs, std::optional<double> barWidth)
{
    // Without a width there is nothing to shrink for, and without tabs the division below would be
    // by zero.
    if (!barWidth || tabs.empty())
        return tabPadding;
    // One padding for every tab, whichever is selected, so the tabs stay put
    // as the selection moves.
    const double room = (*barWidth - widestFaces(tabs, showsIcons(tabs, barWidth))) / (2.0 * double(tabs.size()));
    // Rounded down to half units so that the tabs together do not outgrow the bar: room for 7.8 on
    // each side gives floor(15.6) / 2 = 7.5, before the limits apply.
    return std::clamp(std::floor(room * 2) / 2, minimumTabPadding, tabPadding);
}

// The outcome has three forms. An empty one leaves the key to others, a handled one with a target
// asks for that choice, and a handled one without a target uses up the key while the selection
// stays.
ChoiceKeyboard::Outcome ChoiceKeyboard::press(int key, int count, std::optional<int> current, std::optional<int> columns)
{
    // Without columns the choices form a single line, and Up and Down step by one like Left and
    // Right. With 3 columns, Down from 4 goes to 7.
    const int row = columns.value_or(1);
    int offset = 0;
    switch (key) {
    case Qt::Key_Left:
        offset = -1;
        break;
    case Qt::Key_Right:
        offset = 1;
        break;
    case Qt::Key_Up:
        offset = -row;
        break;
    case Qt::Key_Down:
        offset = row;
        break;
    case Qt::Key_Home:
    // Handled before the check for a current choice, so Home and End work even when nothing is
    // selected.
    case Qt::Key_End: {
        if (count == 0)
            return {};
        const int end = key == Qt::Key_Home ? 0 : count - 1;
        return { true, current == end ? std::nullopt : std::optional<int>(end) };
    }
    default:
        return {};
    }
    if (!current)
        return {};
    const int target = *current + offset;
    // Nothing wraps or stops short: with 5 choices in 3 columns, Down from 3 would reach 6, so the
    // choice stays at 3.
    if (target < 0 || target >= count)
        return { true, std::nullopt };
    return { true, target };
}

// Each face gets the same padding on its left and right. A caller that places the contents itself
// has to take its inset from tabPaddingFor with the same width, as paint does.
std::vector<double> StageTabBarBase::tabWidths(
    const std::vector<TabFace>& tabs, std::optional<int> selected, std::optional<double> barWidth)
{
    const double inset = tabPaddingFor(tabs, barWidth);
    std::vector<double> widths = faceWidths(tabs, selected, showsIcons(tabs, barWidth));
    for (double& w : widths)
        w += 2 * inset;
    return widths;
}

// None for a missing or out-of-range selection. A slide that starts from no tab therefore has no
// starting place, and the pill appears where it belongs at once.
std::optional<QRectF> StageTabBarBase::pillRect(
    const std::vector<TabFace>& tabs, std::optional<int> selected, std::optional<double> barWidth)
{
    if (!selected || *selected < 0 || *selected >= int(tabs.size()))
        return std::nullopt;
    const std::vector<double> widths = tabWidths(tabs, selected, barWidth);
    double x = padding;
    for (int i = 0; i < *selected; ++i)
        x += widths[size_t(i)] + spacing;
    return QRectF(x, padding, widths[size_t(*selected)], tabHeight);
}

double StageTabBarBase::spring(double seconds)
{
    return springPosition(seconds, 0.22, 0.85);
}

void StageTabBarBase::paint(QPainter& painter, QSizeF size, const std::vector<TabFace>& tabs, std::optional<int> selected,
    std::optional<int> hovered, const ViewEnvironment& environment, const Slide& slide)
{
    const StridelogTheme theme = environment.theme();
    const QColor stage = environment.kitTheme.colors.stage.resolve(environment.kitScheme());
    QColor shade = environment.kitTheme.colors.stageShade.resolve(environment.kitScheme());
    shade.setAlphaF(shade.alphaF() * 0.5f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(QPointF(0, 0), size);
    painter.fillPath(orv::ORVDrawing::capsule(track), ControlFace::primary(theme, 0.06));
    orv::ORVDrawing::strokeInside(painter, track, track.height() / 2, ControlFace::primary(theme, 0.08), 0.5);

    // Derived from the same width as the tab widths below, so that icon and title begin exactly
    // one padding inside their tab.
    const double inset = tabPaddingFor(tabs, size.width());
    const std::vector<double> widths = tabWidths(tabs, selected, size.width());
    const bool icons = showsIcons(tabs, size.width());
    double x = padding;
    for (size_t i = 0; i < tabs.size(); ++i) {
        const QRectF pill(x, padding, widths[i], tabHeight);
        x += widths[i] + spacing;
        const bool isSelected = selected == int(i);
        if (isSelected) {
            // On its way from the earlier tab while the selection springs.
            QRectF shown = pill;
            const std::optional<QRectF> start
                = slide.progress < 1 ? pillRect(tabs, slide.from, size.width()) : std::nullopt;
            if (start) {
                // Position and width move together: from a pill at 4 that is 80 wide to one at 90
                // that is 100 wide, a progress of 0.5 gives 47 and 90. The maximum rules out a
                // negative width.
                const double t = slide.progress;
                shown = QRectF(start->left() + (pill.left() - start->left()) * t, pill.top(),
                    std::max(0.0, start->width() + (pill.width() - start->width()) * t), pill.height());
            }
            // Sliding, the pill has another width on every frame: those
            // frames are not kept (each would stay in the shadow cache, and
            // none is drawn twice).
            orv::ORVDrawing::fillWithShadows(painter, orv::ORVDrawing::capsule(shown), stage, { { shade, 4, QPointF(0, 2) } },
                start ? orv::ORVDrawing::LayerKeeping::once : orv::ORVDrawing::LayerKeeping::cached);
            orv::ORVDrawing::strokeInside(painter, shown, tabHeight / 2, ControlFace::primary(theme, 0.08), 0.5);
        } else if (hovered == int(i)) {
            // Only an unselected tab gets here, so the pill never has a hover fill over it. The
            // stage colour's own alpha is scaled, not replaced.
            QColor soft = stage;
            soft.setAlphaF(soft.alphaF() * 0.45f);
            painter.fillPath(orv::ORVDrawing::capsule(pill), soft);
        }
        const TabFace& tab = tabs[i];
        double left = pill.left() + inset;
        if (icons && tab.systemImage) {
            const double w = iconSize * Symbols::aspectRatio(*tab.systemImage);
            Symbols::paint(painter, QRectF(left, pill.center().y() - iconSize / 2, w, iconSize), *tab.systemImage,
                isSelected ? theme.accent() : theme.ink(InkLevel::label2));
            left += w + iconSpacing;
        }
        const QFont font = titleFont(isSelected);
        painter.setFont(font);
        painter.setPen(theme.ink(isSelected || hovered == int(i) ? InkLevel::label : InkLevel::label2));
        // The box runs on to the tab's right edge, through the trailing padding, so the title has
        // slack beyond its measured width.
        painter.drawText(QRectF(left, pill.top(), pill.right() - left, pill.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tab.title);
    }
    painter.restore();
}

StageTabBarBase::StageTabBarBase(std::vector<TabFace> tabs, const QString& label, QWidget* parent)
    : EnvironmentWidget(parent)
    , tabs_(std::move(tabs))
{
    setObjectName(QStringLiteral("stageTabBar"));
    // The factory is installed with the first bar; the static keeps later bars from installing it
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(tabListFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(label);
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // Its natural width where there is room; narrower, the tabs' padding
    // gives way first, so every tab stays on the bar.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Called by hand so that the focus policy is set from the start and not only at the first
    // change of environment.
    environmentChanged();
}

// Measured for the widest selection, so the hint stays the same when another tab is chosen and no
// new layout is needed.
QSize StageTabBarBase::sizeHint() const
{
    const double pads = 2 * tabPadding * double(tabs_.size());
    return QSize(int(std::ceil(widestFaces(tabs_, true) + pads)), int(tabHeight + 2 * padding));
}

QSize StageTabBarBase::minimumSizeHint() const
{
    // The titles alone: the icons are the first to go in a narrow window.
    const double pads = 2 * minimumTabPadding * double(tabs_.size());
    return QSize(int(std::ceil(widestFaces(tabs_, false) + pads)), int(tabHeight + 2 * padding));
}

void StageTabBarBase::selectionShown()
{
    const std::optional<int> now = selectedIndex();
    // Once the selection has left the tab that spoke the bar's name, that tab must drop it, or a
    // reader would go on hearing it there.
    if (now != namesTheBar_)
        stopNamingTheBar();
    // announced_ still holds the earlier selection at this point; it is overwritten only after the
    // change has been announced.
    Accessibility::childChosen(this, announced_, now);
    announced_ = now;
    if (now)
        Accessibility::focusChild(this, *now);
}

void StageTabBarBase::focusInEvent(QFocusEvent* event)
{
    EnvironmentWidget::focusInEvent(event);
    // The keyboard is on the selected tab, which says the bar's name: a
    // reader speaks a page tab without the list it is in.
    announced_ = selectedIndex();
    // Clears the tab named at an earlier focus, with its change event, before another takes over.
    // namesTheBar_ is then set ahead of focusChild, so that a reader answering the focus already
    // finds the description.
    stopNamingTheBar();
    namesTheBar_ = announced_;
    if (announced_)
        Accessibility::focusChild(this, *announced_);
}

void StageTabBarBase::stopNamingTheBar()
{
    // Cleared before the event goes out, so a reader that asks back at once gets the new, empty
    // description. It is cleared as well when no assistive technology is active.
    const std::optional<int> was = std::exchange(namesTheBar_, std::nullopt);
    if (!was || !QAccessible::isActive())
        return;
    // A reader keeps what it read of an element until told it changed.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    event.setChild(*was);
    QAccessible::updateAccessibility(&event);
}

// Focus alone is not enough: keyboardInUse_ has to be set by a key, so focus given by a click
// shows no ring.
bool StageTabBarBase::showsCue() const
{
    return environment().renderMode == RenderMode::live && hasFocus() && keyboardInUse_;
}

// A tab owns its left and top edges but not its right and bottom ones. The gaps between tabs and
// the bar's rim belong to none.
std::optional<int> StageTabBarBase::tabAt(QPointF point) const
{
    const std::vector<double> widths = tabWidths(tabs_, selectedIndex(), width());
    double x = padding;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (point.x() >= x && point.x() < x + widths[i] && point.y() >= padding && point.y() < padding + tabHeight)
            return int(i);
        x += widths[i] + spacing;
    }
    return std::nullopt;
}

std::optional<StageTabBarBase::Slide> StageTabBarBase::slide() const
{
    const std::optional<SelectionMotion::Move> move = motion_.current();
    if (!move)
        return std::nullopt;
    return Slide { move->from, move->progress };
}

void StageTabBarBase::follow(std::optional<int> selected)
{
    // motion_.follow stands first because it also records the selection as drawn, which must
    // happen even when no animation follows.
    if (!motion_.follow(selected) || environment().renderMode != RenderMode::live
        || !environment().displayPreferences.allowsMotion())
        return;
    auto* animation = new QVariantAnimation(this);
    // The default easing is linear, so the value is the share of time gone by: at 0.5 the spring
    // is asked for its position after half of springMs, in seconds. At the end the curve gives
    // exactly 1, which puts the pill in its final place.
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(springMs);
    // The clock's share of the run, as the spring's position.
    motion_.run(this, animation, [](double value) { return value >= 1 ? 1 : spring(value * springMs / 1000.0); });
}

void StageTabBarBase::paintEvent(QPaintEvent*)
{
    const std::optional<int> selected = selectedIndex();
    // Runs before slide() is asked, so the first frame after a change already shows the pill at
    // the start of its way.
    follow(selected);
    QPainter painter(this);
    paint(painter, QSizeF(size()), tabs_, selected, hovered_, environment(), slide().value_or(Slide { selected, 1 }));
}

namespace {
// The cue layer's margin around the bar: the ring's inset and room for its
// antialiased edge.
constexpr int cueMargin = int(StageTabBarBase::cueInset) + 1;
constexpr int cueFadeMs = 150;
} // namespace

// The focus ring: the bar's capsule grown by cueInset on every side, stroked
// inside its edge, drawn over the bar from its parent so that it may lie
// outside the bar.
class StageTabBarBase::CueLayer final : public QWidget {
public:
    // The parent is an ancestor of the bar, not the bar itself, so the bar is held through a
    // QPointer that turns null when it goes.
    CueLayer(StageTabBarBase* bar, QWidget* parent)
        : QWidget(parent)
        , bar_(bar)
    {
        setObjectName(QStringLiteral("stageTabBarCue"));
        // The layer covers the bar, so clicks and moves have to pass through it to the tabs below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!bar_ || bar_->cueOpacity() <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor cue = ViewEnvironment::of(bar_).theme().accent();
        cue.setAlphaF(float(0.85 * bar_->cueOpacity()));
        // The layer reaches cueMargin beyond the bar and the ring only cueInset. If cueInset were
        // 3, the margin would be 4 and the ring would be drawn 1 inside the layer.
        const double inset = cueMargin - StageTabBarBase::cueInset;
        const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        orv::ORVDrawing::strokeInside(painter, ring, ring.height() / 2.0, cue, 1.5);
    }

private:
    QPointer<StageTabBarBase> bar_;
};

// The ring's layer is a child of an ancestor and would outlive the bar. If that ancestor has
// deleted it already, the pointer is null and the delete does nothing.
StageTabBarBase::~StageTabBarBase()
{
    delete cueLayer_.data();
}

// Makes, moves, shows or hides the ring to match the bar's place and cueOpacity_. It may be called
// at any time and as often as needed, and every step of the fade does so.
void StageTabBarBase::placeCueLayer()
{
    QWidget* parent = parentWidget();
    if (!parent || cueOpacity_ <= 0) {
        if (cueLayer_)
            cueLayer_->hide();
        return;
    }
    // The ring lies outside the bar: drawn from the nearest ancestor with
    // room for all of it (a parent as tall as the bar would cut off its top
    // and bottom), the window at the latest.
    const QRect grown = rect().adjusted(-cueMargin, -cueMargin, cueMargin, cueMargin);
    QWidget* host = parent;
    // Climbs until the grown rectangle, mapped into the candidate, lies wholly inside it. A window
    // ends the climb even when it is too small, since a child cannot be drawn outside its window.
    while (!host->isWindow() && !host->rect().contains(grown.translated(mapTo(host, QPoint(0, 0)))))
        host = host->parentWidget();
    // Moved, never deleted, here: this runs inside the toolkit's walks over
    // the parent's children (showing them, for one).
    if (!cueLayer_)
        cueLayer_ = new CueLayer(this, host);
    else if (cueLayer_->parentWidget() != host)
        cueLayer_->setParent(host);
    cueLayer_->setGeometry(grown.translated(mapTo(host, QPoint(0, 0))));
    // Needed after a change of parent as well, because setParent hides the widget. Visibility is
    // asked relative to the host, so the ring is hidden with the bar but does not depend on the
    // host being shown yet.
    cueLayer_->setVisible(isVisibleTo(host));
    // Brought above its siblings, which include those added since the last call.
    cueLayer_->raise();
    cueLayer_->update();
}

void StageTabBarBase::updateCue()
{
    const double target = showsCue() ? 1 : 0;
    // A fade already heading for the target goes on undisturbed. One heading the other way is
    // stopped, and the new fade starts from the opacity it had reached.
    if (cueFade_) {
        if (cueFade_->endValue().toDouble() == target)
            return;
        cueFade_->stop();
        delete cueFade_.data();
    }
    // Nothing to fade, but the layer is still placed, because the bar may have moved.
    if (cueOpacity_ == target) {
        placeCueLayer();
        return;
    }
    if (!environment().displayPreferences.allowsMotion()) {
        cueOpacity_ = target;
        placeCueLayer();
        return;
    }
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(cueOpacity_);
    fade->setEndValue(target);
    // Scaled to the distance left, so that a fade turned back halfway, at 0.5, takes 75 of the 150
    // milliseconds and keeps its speed.
    fade->setDuration(int(cueFadeMs * std::abs(target - cueOpacity_)));
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        cueOpacity_ = value.toDouble();
        placeCueLayer();
    });
    cueFade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool StageTabBarBase::event(QEvent* event)
{
    // The base class handles the event first; the ring is placed afterwards, and the base's answer
    // is returned unchanged.
    const bool handled = EnvironmentWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        placeCueLayer();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::WindowActivate:
        updateCue();
        break;
    default:
        break;
    }
    return handled;
}

// The tab under the pointer at release is reported; a release in a gap or on the rim reports
// nothing. The event is accepted in both cases.
void StageTabBarBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<int> tab = tabAt(event->position()))
            report(*tab);
    }
    event->accept();
}

void StageTabBarBase::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<int> tab = tabAt(event->position());
    // Moves within one tab change nothing, so the tool tip is set and the bar repainted only on
    // crossing into another tab or a gap. A tab without a detail clears the tool tip.
    if (tab != hovered_) {
        hovered_ = tab;
        setToolTip(tab ? tabs_[size_t(*tab)].detail.value_or(QString()) : QString());
        update();
    }
}

void StageTabBarBase::leaveEvent(QEvent* event)
{
    hovered_.reset();
    update();
    EnvironmentWidget::leaveEvent(event);
}

void StageTabBarBase::keyPressEvent(QKeyEvent* event)
{
    // Any key counts as using the keyboard, even one the bar then passes on, so the ring appears
    // before the key is looked at.
    if (!keyboardInUse_) {
        keyboardInUse_ = true;
        updateCue();
    }
    const ChoiceKeyboard::Outcome outcome
        = ChoiceKeyboard::press(event->key(), int(tabs_.size()), selectedIndex(), std::nullopt);
    if (!outcome.handled) {
        // Left for the parent, so keys the bar has no use for still work around it.
        event->ignore();
        return;
    }
    // No target means the selection is already at that end; the key is accepted without a report.
    if (outcome.target)
        report(*outcome.target);
    event->accept();
}

void StageTabBarBase::keyReleaseEvent(QKeyEvent* event)
{
    // The key that brought the focus here (Tab, Backtab) is let go here:
    // the keyboard is in use, so the cue shows now, not only from the next
    // key. A click gives the focus with no key and no cue.
    if (!keyboardInUse_ && hasFocus() && !event->isAutoRepeat()) {
        keyboardInUse_ = true;
        updateCue();
    }
    EnvironmentWidget::keyReleaseEvent(event);
}

void StageTabBarBase::focusOutEvent(QFocusEvent* event)
{
    stopNamingTheBar();
    // Cleared before updateCue, which reads it through showsCue. Focus given by a later click then
    // starts without a ring.
    keyboardInUse_ = false;
    updateCue();
    EnvironmentWidget::focusOutEvent(event);
}

void StageTabBarBase::environmentChanged()
{
    // Only a live bar can take the focus; in other render modes neither a click nor Tab reaches
    // it.
    setFocusPolicy(environment().renderMode == RenderMode::live ? Qt::StrongFocus : Qt::NoFocus);
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
