/*
 * Draws the badge collection: a title row, then for each visible category a header and a grid of
 * badge cells, six to a row. CollectionSection::rebuild() lays all of it out again; a new model
 * lets it reuse the cells whose badges are still shown, while a change of units, day, keyboard
 * setting or environment makes new ones. A cell builds its own medal, name and caption and passes
 * a click to the screen state as the badge to open. Its New mark normally lives beside the cell in
 * the same parent, so the cell has to place, show, hide and delete it by hand.
 */
#include "Stridelog/Badges/CollectionSection.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Badges/BadgeDays.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Badges/MonthlyParts.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>
#include <QSpacerItem>

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace stridelog {

namespace {

// Shared by the slot, the medal art and the placing of the New mark, which must agree on it.
constexpr double medalSide = 68;

// One line in the interface font: digits of one width where `figures`, and
// shrinking to `minimumScale` before it is cut with an ellipsis.
ScreenText* oneLine(const QString& text, double points, InkLevel ink, Qt::Alignment alignment, bool figures,
    double minimumScale = 1)
{
    ScreenText::Style style;
    style.font = StridelogTypography::system(points, QFont::Normal);
    style.ink = ink;
    style.maxLines = 1;
    style.alignment = alignment;
    style.figures = figures;
    style.minimumScale = minimumScale;
    return new ScreenText(text, style);
}
// Room for the glow on either side of the medal: the slot asks for 68 + 2 * 24 = 116.
constexpr double slotMargin = 24;

// The "New" capsule: accent ink, white bold text.
class NewMark final : public EnvironmentWidget {
public:
    explicit NewMark(QString text, QWidget* parent)
        : EnvironmentWidget(parent)
        , text_(std::move(text))
    {
        Accessibility::setHidden(this);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // No layout ever manages the mark; the cell just moves it. It therefore takes its size
        // here, once, from a text that does not change.
        resize(sizeHint());
    }
    QSize sizeHint() const override
    {
        // Leaves 5 on either side of the text and 1.5 above and below it, the same offsets
        // paintEvent() draws at. Rounding up keeps a fractional text width from being cut.
        const QFontMetricsF fm(font());
        return QSize(int(std::ceil(fm.horizontalAdvance(text_) + 10)), int(std::ceil(fm.ascent() + fm.descent() + 3)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(orv::ORVDrawing::capsule(QRectF(rect())), environment().theme().palette().accentInk);
        painter.setFont(font());
        painter.setPen(Qt::white);
        const QFontMetricsF fm(font());
        painter.drawText(QPointF(5, 1.5 + fm.ascent()), text_);
    }

private:
    // Stands in for QWidget::font() within this class, so that measuring and painting use one and
    // the same font.
    static QFont font() { return StridelogTypography::system(9.5, QFont::Bold); }
    QString text_;
};

// The medal, 68 high: the New mark is laid over it by the cell, not given
// room in the row, so the name stands 6 under the medal whether or not the
// badge is new.
// It asks for room for the medal's glow on both sides but takes no more
// than its column has: a narrow grid (a small window) keeps its six columns
// at the width it is given, not at six medals and their glows.
class MedalSlot final : public EnvironmentWidget {
public:
    explicit MedalSlot(BadgeArt art, QWidget* parent = nullptr)
        : EnvironmentWidget(parent)
    {
        setObjectName(QStringLiteral("badgeMedalSlot"));
        Accessibility::setHidden(this);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Between 68 and 116 wide, the column decides. At the lower end the glow's room is gone
        // but the medal keeps its full size.
        setMinimumSize(int(medalSide), int(medalSide));
        setMaximumSize(int(medalSide + 2 * slotMargin), int(medalSide));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        medal_ = new BadgeArtView(std::move(art), this);
        medal_->setObjectName(QStringLiteral("badgeMedal"));
        // The place for a slot at its full width, until the first resize puts the medal in the
        // middle of the real one.
        medal_->setGeometry(int(slotMargin), 0, int(medalSide), int(medalSide));
    }
    QSize sizeHint() const override { return { int(medalSide + 2 * slotMargin), int(medalSide) }; }
    QWidget* medal() const { return medal_; }
    // Told when the medal moved within the slot (the New mark follows it).
    std::function<void()> medalMoved;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Centres the medal in whatever width was given: at 116 it stands at 24, at 92 it stands
        // at 12. The medal can thus move while the cell stays put, hence the callback, which may
        // be unset.
        medal_->setGeometry((width() - int(medalSide)) / 2, 0, int(medalSide), int(medalSide));
        if (medalMoved)
            medalMoved();
    }

private:
    QWidget* medal_;
};

} // namespace

// --- CategoryTile

CategoryTile::CategoryTile(BadgeCategory category, double size, QWidget* parent)
    : EnvironmentWidget(parent)
    , category_(category)
    , size_(size)
{
    Accessibility::setHidden(this);
    // Whole pixels, rounded up, so a fractional size still fits; paintEvent() centres the exact
    // size in them.
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
}

// Gives the symbol name for a category, or none. The keys symbol belongs to the keyboard provider,
// so without one there is no symbol and the tile is painted as plain colour.
std::optional<QString> CategoryTile::symbol(BadgeCategory category, const KeyboardUIProvider* keyboardUI)
{
    switch (category) {
    case BadgeCategory::distance:
        return QStringLiteral("cursorarrow.motionlines");
    case BadgeCategory::clicks:
        return QStringLiteral("cursorarrow.click");
    case BadgeCategory::scroll:
        return QStringLiteral("arrow.up.and.down");
    case BadgeCategory::keys:
        if (!keyboardUI)
            return std::nullopt;
        return keyboardUI->sidebarSymbol();
    case BadgeCategory::habits:
        return QStringLiteral("calendar");
    case BadgeCategory::explorer:
        return QStringLiteral("safari");
    case BadgeCategory::lifetime:
        return QStringLiteral("flag");
    case BadgeCategory::monthly:
        return QStringLiteral("seal");
    }
    return std::nullopt;
}

QSize CategoryTile::sizeHint() const
{
    return QSize(int(std::ceil(size_)), int(std::ceil(size_)));
}

void CategoryTile::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    // Corner and symbol scale with the tile: at the 18 used in the section headers the radius is
    // 5.04 and the symbol 9.9 wide.
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(tile, 0.28 * size_), BadgeText::ink(category_, env.theme()));
    if (const auto name = symbol(category_, env.keyboardUI.get())) {
        const double side = 0.55 * size_;
        Symbols::paint(painter, QRectF(tile.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), *name, Qt::white);
    }
}

// --- BadgeCollectionCell

BadgeCollectionCell::BadgeCollectionCell(BadgeProgress item, bool isNew, ChallengesScreenState* state, QWidget* parent)
    : QAbstractButton(parent)
    , item_(std::move(item))
    , isNew_(isNew)
    , state_(state)
{
    // Named once, from the first item. setItem() does not rename the cell, which holds as long as
    // a cell is handed only items of its own badge, as the section's matching by id does.
    setObjectName(QStringLiteral("badgeCell-") + item_.id);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Reads item_ at the time of the click, so a cell that was given a newer item needs no new
    // connection. Without a state a click does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (state_)
            state_->setSheetBadge(item_.id);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // No alignment of the layout's own: an aligned layout is laid out at its
    // size hint, a name's single line, and a name on two lines would then
    // ride up into the medal. Spare height goes under the rows instead.
    rebuild();
}

BadgeText BadgeCollectionCell::text() const
{
    // The cell is a QAbstractButton, not an EnvironmentWidget, so it looks its environment up here
    // and listens for changes in event().
    const ViewEnvironment& env = ViewEnvironment::of(this);
    return BadgeText { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };
}

BadgeArtState BadgeCollectionCell::medalState() const
{
    // Three cases: not earned is locked; new and not retroactive is just earned; the rest is
    // earned. A new badge found in earlier totals thus gets the plain earned medal, though
    // rebuild() still gives it the New mark.
    if (!item_.isEarned())
        return BadgeArtState::locked();
    if (isNew_ && !item_.earned->retroactive)
        return BadgeArtState::justEarned();
    return BadgeArtState::earned();
}

bool BadgeCollectionCell::isEarnedToday() const
{
    if (!item_.earned || !state_)
        return false;
    // Today is the day of the state's clock in the state's calendar. The answer changes at
    // midnight without any change to the item, which is why the section makes new cells when its
    // day changes.
    return item_.earned->earnedDay == DayKey(state_->now(), state_->calendar());
}

QString BadgeCollectionCell::caption() const
{
    // Empty for a locked badge, whose cell shows a progress line in this place.
    if (!item_.earned)
        return QString();
    const ViewEnvironment& env = ViewEnvironment::of(this);
    if (isEarnedToday())
        return env.localizer(UIStrings::Badges::cellToday);
    return BadgeDays::shortDay(item_.earned->earnedDay, env.locale, env.calendar);
}

QString BadgeCollectionCell::accessibilityLabelText() const
{
    // Speaks what the cell shows in one sentence: name, detail and progress for a locked badge;
    // name, day and detail for an earned one, with a wording of its own when it was earned
    // retroactively. The day is the long form here, not the caption's short one.
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const BadgeText t = text();
    const QString name = t.name(item_.definition);
    const QString detail = t.spokenDetail(item_.definition);
    if (!item_.earned)
        return env.localizer(UIStrings::Badges::cellLocked, { name, detail, t.progressAccessibility(item_) });
    const QString day = isEarnedToday() ? env.localizer(UIStrings::Badges::cellToday) : t.longDay(item_.earned->earnedDay);
    return env.localizer(item_.earned->retroactive ? UIStrings::Badges::cellEarnedHistory : UIStrings::Badges::cellEarned,
        { name, day, detail });
}

void BadgeCollectionCell::rebuild()
{
    builtFor_ = BadgeViewKit::EnvironmentKey::of(ViewEnvironment::of(this));
    // Deletes the old slot, name and caption. The New mark is in no layout, so it is not reached
    // here and is deleted separately below.
    BadgeViewKit::clear(layout());
    auto* column = static_cast<QVBoxLayout*>(layout());
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const BadgeText t = text();
    std::optional<QString> mark;
    if (isNew_)
        mark = env.localizer(UIStrings::Badges::cellNew);
    auto* slot = new MedalSlot(t.art(item_.definition, medalState(), medalSide));
    // The slot reports its medal's moves, so the mark follows also when the slot is resized but
    // the cell is not.
    slot->medalMoved = [this] { placeMark(); };
    medalSlot_ = slot;
    column->addWidget(medalSlot_, 0, Qt::AlignHCenter);
    delete mark_;
    if (mark) {
        // Over the medal's top-trailing corner, 6 right and 2 up: past the
        // cell's own edges, so it lives in the cell's parent where it has
        // one (beside the cell, drawn over it), else in the cell.
        auto* newMark = new NewMark(*mark, parentWidget() ? parentWidget() : this);
        newMark->setObjectName(QStringLiteral("badgeNewMark"));
        newMark->setAttribute(Qt::WA_TransparentForMouseEvents);
        Accessibility::setHidden(newMark);
        mark_ = newMark;
    }
    auto* name = new TextView(t.name(item_.definition), { 12, QFont::DemiBold, InkLevel::label, Qt::AlignHCenter, 2 });
    name->setObjectName(QStringLiteral("badgeName"));
    column->addWidget(name);
    if (item_.isEarned()) {
        // Either a day or a bar with a progress line follows the name. The day keeps its size; the
        // progress line may shrink to 0.75, from 11 down to 8.25, before it is cut.
        ScreenText* day = oneLine(caption(), 11, InkLevel::label2, Qt::AlignHCenter, true);
        day->setObjectName(QStringLiteral("badgeCaption"));
        column->addWidget(day);
    } else {
        column->addSpacing(1);
        auto* bar = new BadgeBar(item_.fraction, BadgeText::ink(item_.definition.category, env.theme()), 3);
        bar->setFixedWidth(74);
        column->addWidget(bar, 0, Qt::AlignHCenter);
        ScreenText* progress = oneLine(t.progressLine(item_), 11, InkLevel::label2, Qt::AlignHCenter, true, 0.75);
        progress->setObjectName(QStringLiteral("badgeCaption"));
        column->addWidget(progress);
    }
    // Reaches nested children too, such as the medal inside its slot, so presses and hovering land
    // on the button. It has to run after the children are added, as each rebuild makes new ones.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addStretch(1);
    // The new rows have not been laid out yet, so this place is provisional; the slot's resize and
    // the cell's own events correct it.
    placeMark();
    // One element: the name, the caption and the progress are in its label.
    Accessibility::hideParts(this);
    setAccessibleName(accessibilityLabelText());
    setAccessibleDescription(env.localizer(UIStrings::Badges::cellHint));
}

// QAbstractButton leaves this pure virtual, so it must exist. It is empty because the child
// widgets do all the drawing.
void BadgeCollectionCell::paintEvent(QPaintEvent*)
{
}

BadgeCollectionCell::~BadgeCollectionCell()
{
    // The mark is usually a child of the cell's parent, so Qt would not delete it along with the
    // cell and it would stay on screen over an empty place.
    delete mark_;
}

void BadgeCollectionCell::placeMark()
{
    if (!mark_)
        return;
    // A cell is made without a parent and gets one when its grid joins the section's layout. Until
    // then the mark is the cell's own child; the ParentChange event brings it here to move over.
    QWidget* holder = parentWidget() ? parentWidget() : this;
    if (mark_->parentWidget() != holder)
        mark_->setParent(holder);
    // A sibling's position is in the parent's coordinates, so the cell's own position is added;
    // for a child of the cell it is zero.
    const QPoint origin = holder == this ? QPoint() : pos();
    const auto* slot = static_cast<const MedalSlot*>(medalSlot_.data());
    const QPoint medal = slot ? slot->pos() + slot->medal()->pos() : QPoint((width() - int(medalSide)) / 2, 0);
    const int medalRight = medal.x() + int(medalSide);
    // With the cell at (100, 50), its medal at (24, 0) and a mark 30 wide, the medal ends at 92
    // and the mark goes to (168, 48), so its right edge stands 6 past the medal's.
    mark_->move(origin + QPoint(medalRight - mark_->width() + 6, medal.y() - 2));
    // setParent() hides a widget, and a sibling is not hidden or shown with the cell, so
    // visibility is set each time. A mark inside the cell follows its parent anyway.
    mark_->setVisible(holder == this || isVisible());
    // Back on top of its siblings, or a cell added later would be drawn over it.
    mark_->raise();
}

bool BadgeCollectionCell::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::LayoutRequest: {
        // The button handles the event first and the mark is placed after. These events move,
        // show, hide or reparent the cell or change its layout, none of which a sibling mark
        // follows by itself.
        const bool handled = QAbstractButton::event(event);
        placeMark();
        return handled;
    }
    default:
        break;
    }
    // Compared by key, so a change event with nothing new for the cell leaves its widgets alone.
    if (event->type() == ViewEnvironment::changeEventType()
        && builtFor_ != BadgeViewKit::EnvironmentKey::of(ViewEnvironment::of(this)))
        rebuild();
    return QAbstractButton::event(event);
}

// --- CollectionSection

void BadgeCollectionCell::setItem(BadgeProgress item, bool isNew)
{
    // An equal item keeps the widgets as they are. A text that depends on something outside the
    // item, such as units or today's day, is therefore not refreshed through this call.
    if (item == item_ && isNew == isNew_)
        return;
    item_ = std::move(item);
    isNew_ = isNew;
    rebuild();
}

CollectionSection::CollectionSection(BadgesPageModel model, ChallengesScreenState* state, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , state_(state)
{
    setObjectName(QStringLiteral("badgeCollection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    if (state_) {
        // These rebuild without keeping cells: the items are the same, so setItem() would return
        // early and leave captions in the old units. The keyboard setting decides whether the keys
        // section is there at all.
        connect(state_, &ChallengesScreenState::unitsChanged, this, [this] { rebuild(); });
        connect(state_, &ChallengesScreenState::keyboardOnChanged, this, [this] { rebuild(); });
        // The state's clock moves with every refresh of the challenge
        // screens (several a second while the pointer moves); the cells
        // only read its day.
        const auto followDay = [this] {
            // builtDay_ is the day the cells were last built for; every other tick of the clock
            // within that day ends here.
            if (today() != builtDay_)
                rebuild();
        };
        connect(state_, &ChallengesScreenState::nowChanged, this, followDay);
        connect(state_, &ChallengesScreenState::calendarChanged, this, followDay);
    }
    rebuild();
}

std::vector<BadgesPageModel::Section> CollectionSection::visibleSections(
    const BadgesPageModel& model, bool keyboardOn, const KeyboardUIProvider* keyboardUI)
{
    // Works from its arguments alone and keeps the model's order. The keys section needs both the
    // keyboard setting and a provider; the other categories pass untouched.
    std::vector<BadgesPageModel::Section> result;
    for (const BadgesPageModel::Section& section : model.sections)
        if (section.category != BadgeCategory::keys || (keyboardOn && keyboardUI))
            result.push_back(section);
    return result;
}

void CollectionSection::environmentChanged()
{
    EnvironmentWidget::environmentChanged();
    if (builtFor_ != BadgeViewKit::EnvironmentKey::of(environment()))
        rebuild();
}

std::optional<DayKey> CollectionSection::today() const
{
    if (!state_)
        return std::nullopt;
    return DayKey(state_->now(), state_->calendar());
}

void CollectionSection::setModel(BadgesPageModel model)
{
    model_ = std::move(model);
    // The one caller that keeps cells: badges that did not change keep their widgets, and changed
    // ones are rebuilt through setItem().
    rebuild(true);
}

namespace {

// Empties `layout` and the layouts inside it, deleting every widget but the
// cells in `kept`.
void clearKeeping(QLayout* layout, const std::map<QString, BadgeCollectionCell*>& kept)
{
    // takeAt() gives up ownership, so each item is deleted here, which for an inner layout deletes
    // the layout itself. Widgets in an inner layout are children of the section, not of that
    // layout, so they would survive it; hence the recursion. A kept cell just leaves its layout
    // and stays a child of the section.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            auto* cell = dynamic_cast<BadgeCollectionCell*>(widget);
            if (!cell || !kept.contains(cell->item().id))
                delete widget;
        } else if (QLayout* inner = item->layout()) {
            clearKeeping(inner, kept);
        }
        delete item;
    }
}

} // namespace

void CollectionSection::rebuild(bool keepCells)
{
    builtFor_ = BadgeViewKit::EnvironmentKey::of(environment());
    builtDay_ = today();
    auto* column = static_cast<QVBoxLayout*>(layout());
    const ViewEnvironment& env = environment();
    // Without a state the keyboard counts as off and the keys section is left out.
    const bool keyboardOnNow = state_ && state_->keyboardOn();
    const std::vector<BadgesPageModel::Section> sections = visibleSections(model_, keyboardOnNow, env.keyboardUI.get());
    std::map<QString, BadgeCollectionCell*> kept;
    if (keepCells) {
        // Ids come from the visible sections only, so a cell whose badge has left the model, or
        // whose section is now hidden, is not kept and is deleted in the clear.
        std::set<QString> ids;
        for (const BadgesPageModel::Section& section : sections)
            for (const BadgeProgress& badge : section.badges)
                ids.insert(badge.id);
        // Cells are direct children of the section, however deep their layouts are nested, since a
        // layout gives its widgets to the widget it is installed on.
        for (QObject* child : children())
            if (auto* cell = dynamic_cast<BadgeCollectionCell*>(child); cell && ids.contains(cell->item().id))
                kept[cell->item().id] = cell;
    }
    // Has to follow the collecting of kept cells: with an empty map, as in a rebuild that keeps
    // none, every cell is deleted.
    clearKeeping(column, kept);
    const BadgeText t { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(12);
    auto* title = new TextView(env.localizer(UIStrings::Badges::collectionTitle), { 13, QFont::DemiBold, InkLevel::label });
    title->setObjectName(QStringLiteral("badgeCollectionTitle"));
    Accessibility::setRole(title, QAccessible::Heading);
    titleRow->addWidget(title, 0, Qt::AlignBaseline);
    // The row's spacing falls on both sides of the flexible space, which
    // never shrinks below its 8 points: a long aside is shrunk and cut
    // rather than brought closer to the title.
    titleRow->addItem(new QSpacerItem(8 + titleRow->spacing(), 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    // The spacer is the item added last, so its index is count() - 1; it takes the spare width and
    // pushes the aside to the trailing edge.
    titleRow->setStretch(titleRow->count() - 1, 1);
    ScreenText* aside = oneLine(env.localizer(UIStrings::Badges::collectionAside), 12, InkLevel::label2, Qt::AlignRight,
        false, 0.85);
    aside->setObjectName(QStringLiteral("badgeCollectionAside"));
    aside->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    titleRow->addWidget(aside);
    column->addLayout(titleRow);

    for (const BadgesPageModel::Section& section : sections) {
        auto* block = new QVBoxLayout();
        block->setSpacing(16);
        auto* header = new EnvironmentWidget();
        header->setObjectName(QStringLiteral("badgeSection-") + rawValue(section.category));
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        headerRow->setSpacing(8);
        const QString categoryTitle = t.categoryTitle(section.category);
        headerRow->addWidget(new CategoryTile(section.category, 18));
        headerRow->addWidget(new TextView(categoryTitle, { 12.5, QFont::DemiBold, InkLevel::label }));
        ScreenText* count = oneLine(env.localizer(UIStrings::Badges::catCount,
                                        { QString::number(section.earned), QString::number(section.total) }),
            12, InkLevel::label2, Qt::AlignLeft, true);
        count->setObjectName(QStringLiteral("badgeSectionCount"));
        headerRow->addWidget(count);
        headerRow->addSpacing(6);
        headerRow->addWidget(new BadgeViewKit::Rule(Qt::Horizontal), 1);
        // The header is read as a single heading with title and counts in its name, so its parts
        // are hidden. This must come after they are all added, or a later one would be read twice.
        for (QWidget* child : header->findChildren<QWidget*>())
            Accessibility::setHidden(child);
        header->setAccessibleName(env.localizer(UIStrings::Badges::catA11y,
            { categoryTitle, QString::number(section.earned), QString::number(section.total) }));
        Accessibility::setRole(header, QAccessible::Heading);
        block->addWidget(header);

        auto* grid = new QGridLayout();
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(18);
        // All six columns share the width equally even when a section has fewer badges, so a
        // section of two lines up with the full ones above and below.
        for (int c = 0; c < 6; ++c)
            grid->setColumnStretch(c, 1);
        int index = 0;
        for (const BadgeProgress& badge : section.badges) {
            const bool isNew = model_.newIDs.contains(badge.id);
            BadgeCollectionCell* cell = nullptr;
            if (auto found = kept.find(badge.id); found != kept.end()) {
                cell = found->second;
                // Taken out of the map, so a kept cell is placed in the grid once. setItem()
                // returns at once if the badge and its new state are unchanged.
                kept.erase(found);
                cell->setItem(badge, isNew);
            } else {
                cell = new BadgeCollectionCell(badge, isNew, state_);
            }
            // Fills row by row: index 7 goes to row 1, column 1. Aligned to the top, cells of one
            // row keep their medals level when a name takes two lines.
            grid->addWidget(cell, index / 6, index % 6, Qt::AlignTop);
            ++index;
        }
        block->addLayout(grid);
        // Joining the section's column gives the new cells their parent, and with it their New
        // marks move from the cell into the section.
        column->addLayout(block);
    }
}

} // namespace stridelog
