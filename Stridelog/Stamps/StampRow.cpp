#include "Stridelog/Stamps/StampRow.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Platform/TextFormats.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace stridelog {

namespace T = StridelogTypography;
using BadgeViewKit::BlockText;
using BadgeViewKit::ColoredText;

namespace {

namespace Strings {
inline constexpr const UIString& stampDone = UIStrings::MonthViews::monthStampDone;
inline constexpr const UIString& stampPending = UIStrings::MonthViews::monthStampPending;
inline constexpr const UIString& sheetTitle = UIStrings::MonthViews::yearSheetTitle;
inline constexpr const UIString& doneDetail = UIStrings::MonthViews::monthStampDoneDetail;
inline constexpr const UIString& pendingDetail = UIStrings::MonthViews::monthStampPendingDetail;
inline constexpr const UIString& pendingNone = UIStrings::MonthViews::monthStampPendingNone;
inline constexpr const UIString& sheetFull = UIStrings::MonthViews::yearSheetFull;
inline constexpr const UIString& sheetCount = UIStrings::MonthViews::yearSheetCount;
inline constexpr const UIString& stampsEmpty = UIStrings::MonthViews::stampsEmpty;
inline constexpr const UIString& collectedA11y = UIStrings::MonthViews::stampA11yCollected;
inline constexpr const UIString& sheetNote = UIStrings::MonthViews::yearSheetNote;
} // namespace Strings

QColor secondary(const ViewEnvironment& env) { return env.theme().ink(InkLevel::label2); }
QColor tertiary(const ViewEnvironment& env) { return env.theme().ink(InkLevel::label3); }
QColor primary(const ViewEnvironment& env) { return env.theme().ink(InkLevel::label); }

ChallengeFormat formatIn(const ViewEnvironment& env)
{
    return ChallengeFormat(Units::metric, env.locale, env.calendar, env.localizer);
}

QString digits(int64_t value)
{
    return QString::number(value);
}

QString monthOf(const StampSheetModel::Stamp& stamp, const ChallengeFormat& format)
{
    return format.monthName(stamp.month, ChallengeFormat::MonthStyle::wide);
}

// A stamp drawn without its own shadow; the host casts `shadow` instead
// (softer and closer than the stamp's own, as suits its smaller size).
StampView* stampOf(const StampSheetModel::Stamp& stamp, StampLook look, double width, StampView::CastShadow shadow)
{
    auto* view = new StampView(StampArt(stamp.month, stamp.challengeID), look, width, false);
    view->setCastShadow(shadow);
    return view;
}

// The shadow a stamp casts in the row or sheet when it is collected; any
// other stamp casts the same with opacity 0.
StampView::CastShadow shadowWhen(bool collected, double opacity, double radius, double down)
{
    return { collected ? opacity : 0, radius, down };
}

// One element for assistive technologies, read as `label`; the views inside
// it are left out.
void asOneElement(QWidget* widget, const QString& label)
{
    Accessibility::setRole(widget, QAccessible::StaticText);
    Accessibility::setHidden(widget, false);
    widget->setAccessibleName(label);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        Accessibility::setHidden(child);
        // A text view names itself as it is made; its toolkit interface,
        // kept since, would not be told it is left out.
        Accessibility::setRole(child, Accessibility::role(child));
    }
}

// One line of text whose digits all take the same advance (a count that
// changes does not jiggle).
class FigureLine final : public EnvironmentWidget {
public:
    FigureLine(QString text, QFont font, BadgeViewKit::ColoredText::Color color)
        : text_(std::move(text))
        , font_(std::move(font))
        , color_(std::move(color))
    {
        setAccessibleName(text_);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font_);
        return QSize(int(std::ceil(T::figureWidth(text_, font_))) + 1, int(std::ceil(fm.ascent() + fm.descent())));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(color_(environment()));
        const QFontMetricsF fm(font_);
        T::drawFigure(painter, QPointF(0, (height() - fm.ascent() - fm.descent()) / 2 + fm.ascent()), text_, font_);
    }

private:
    QString text_;
    QFont font_;
    BadgeViewKit::ColoredText::Color color_;
};

// The open and close motion: 0.22 s, easing in and out.
constexpr int motionMs = 220;

QVariantAnimation* motion(QObject* owner, double from, double to, std::function<void(double)> step)
{
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(motionMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
        [step = std::move(step)](const QVariant& value) { step(value.toDouble()); });
    return animation;
}

class Chevron final : public QAbstractButton {
public:
    explicit Chevron(QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("stampSheetToggle"));
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
    }
    // Degrees: 90 points down (the sheet open), 0 to the right.
    double angle = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(12, 12);
        painter.rotate(angle);
        Symbols::paint(painter, QRectF(-6, -6, 12, 12), QStringLiteral("chevron.right"),
            secondary(ViewEnvironment::of(this)));
    }
};

// The open part while it comes or goes: shown as far as `shown` (0 to 1) of
// its height, moved in from its top edge (its bottom part first) and faded
// by the same amount.
class Unfold final : public QWidget {
public:
    explicit Unfold(QWidget* content)
        : content_(content)
    {
        setObjectName(QStringLiteral("stampSheetUnfold"));
        content_->setParent(this);
        opacity_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(opacity_);
        setShown(0);
    }
    QWidget* content() const { return content_; }
    double shown() const { return shown_; }
    void setShown(double shown)
    {
        shown_ = std::clamp(shown, 0.0, 1.0);
        opacity_->setOpacity(shown_);
        updateGeometry();
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::lround(shown_ * fullHeight(width))); }
    QSize sizeHint() const override { return { content_->sizeHint().width(), heightForWidth(width()) }; }
    QSize minimumSizeHint() const override { return { 0, heightForWidth(width()) }; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    int fullHeight(int width) const
    {
        return content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
    }
    void place()
    {
        const int full = fullHeight(width());
        content_->setGeometry(0, height() - full, width(), full);
    }

    QWidget* content_;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    double shown_ = 0;
};

// Set while a row's own toggle writes its binding: the host makes the row
// again at once from it, and the new row runs the change as it is built.
std::optional<bool> toggledOpen;

} // namespace

namespace StampTexts {

QString title(const StampSheetModel& model, const Localizer& t)
{
    return t(Strings::sheetTitle, { digits(model.year) });
}

QString count(const StampSheetModel& model, const Localizer& t)
{
    return t(Strings::sheetCount, { digits(model.collected), digits(int64_t(model.stamps.size())) });
}

QString headline(const StampSheetModel& model, const ChallengeFormat& format)
{
    const Localizer& t = format.localizer();
    if (!model.current)
        return title(model, t);
    const QString month = format.monthOf(model.current->month);
    return t(StampLook::of(model.current->state).isCollected() ? Strings::stampDone : Strings::stampPending, { month });
}

QString detail(const StampSheetModel& model, const ChallengeFormat& format)
{
    const Localizer& t = format.localizer();
    if (!model.current)
        return model.isFull() ? t(Strings::sheetFull) : count(model, t);
    if (StampLook::of(model.current->state).isCollected())
        return t(Strings::doneDetail);
    if (model.collectedBefore.empty())
        return t(Strings::pendingNone);
    QStringList months;
    for (const StampSheetModel::Stamp& stamp : model.collectedBefore)
        months << monthOf(stamp, format);
    return t(Strings::pendingDetail, { formatAndList(months, format.locale()) });
}

std::vector<std::vector<StampSheetModel::Stamp>> rows(const std::vector<StampSheetModel::Stamp>& stamps)
{
    std::vector<std::vector<StampSheetModel::Stamp>> out;
    for (size_t k = 0; k < stamps.size(); k += 6)
        out.emplace_back(stamps.begin() + qsizetype(k), stamps.begin() + qsizetype(std::min(k + 6, stamps.size())));
    return out;
}

} // namespace StampTexts

// --- Sheet -----------------------------------------------------------------------------------------

namespace {

// Empties a layout built by a view, its nested layouts and widgets included.
void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clear(inner);
        }
        delete item;
    }
}

QVBoxLayout* freshColumn(QWidget* view)
{
    auto* column = static_cast<QVBoxLayout*>(view->layout());
    if (column)
        clear(column);
    else
        column = new QVBoxLayout(view);
    return column;
}

} // namespace

StampSheet::StampSheet(StampSheetModel model, std::function<void(int64_t)> chooseYear, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , chooseYear_(std::move(chooseYear))
{
    setObjectName(QStringLiteral("stampSheet"));
    build();
}

void StampSheet::environmentChanged()
{
    build();
    EnvironmentWidget::environmentChanged();
}

void StampSheet::build()
{
    const StampSheetModel& model = model_;
    const std::function<void(int64_t)>& chooseYear = chooseYear_;
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const ChallengeFormat format = formatIn(env);
    const Localizer& t = env.localizer;
    QVBoxLayout* column = freshColumn(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    shadowed_.clear();

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    const QString title = StampTexts::title(model, t);
    auto* titleText = new ColoredText(title, T::system(13, QFont::DemiBold), primary);
    titleText->setObjectName(QStringLiteral("stampSheetTitle"));
    Accessibility::setRole(titleText, QAccessible::Heading);
    header->addWidget(titleText);
    if (chooseYear && model.years.size() >= 2) {
        std::vector<StageOption<int64_t>> options;
        for (int64_t year : model.years)
            options.push_back({ year, digits(year) });
        const int64_t shown = model.year;
        auto* picker = new StagePopup<int64_t>(title,
            Binding<int64_t>([shown] { return shown; }, [chooseYear](const int64_t& year) { chooseYear(year); }),
            options);
        picker->setObjectName(QStringLiteral("stampYearPicker"));
        header->addWidget(picker);
    }
    // At least 8 between the title (or picker) and the count, besides the
    // 12 on each side of the gap: the layout puts no spacing beside an empty
    // item, so the spacer carries one side's 12 itself.
    header->addItem(new QSpacerItem(8 + 12, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    auto* countText = new FigureLine(model.isFull() ? t(Strings::sheetFull) : StampTexts::count(model, t),
        T::system(12), secondary);
    countText->setObjectName(QStringLiteral("stampSheetCount"));
    header->addWidget(countText);
    column->addLayout(header);

    // The rows form one block, centred in the sheet's width; within it a
    // short last row starts at the block's left edge.
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("stampGrid"));
    block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* grid = new QVBoxLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(18);
    for (const std::vector<StampSheetModel::Stamp>& row : StampTexts::rows(model.stamps)) {
        auto* line = new QHBoxLayout;
        line->setSpacing(22);
        for (const StampSheetModel::Stamp& stamp : row) {
            const bool emphasised = model.current && model.current->month.string() == stamp.month.string();
            auto* cell = new QWidget;
            cell->setObjectName(QStringLiteral("stampCell"));
            auto* cellColumn = new QVBoxLayout(cell);
            cellColumn->setContentsMargins(0, 0, 0, 0);
            cellColumn->setSpacing(8);
            const StampLook look = StampLook::of(stamp.state);
            StampView* view = stampOf(stamp, look, 96, shadowWhen(look.isCollected(), 0.16, 3, 2));
            shadowed_.emplace_back(view);
            cellColumn->addWidget(view, 0, Qt::AlignHCenter);
            cellColumn->addWidget(new ColoredText(format.monthName(stamp.month, ChallengeFormat::MonthStyle::abbreviated),
                                      T::system(11.5, emphasised ? QFont::Bold : QFont::Normal),
                                      emphasised ? primary : secondary),
                0, Qt::AlignHCenter);
            // A cell is read as its stamp's label alone and opens nothing.
            asOneElement(cell, StampPainter::spokenLabel(stamp, format));
            line->addWidget(cell, 0, Qt::AlignTop);
        }
        line->addStretch(1);
        grid->addLayout(line);
    }
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(block);
    centred->addStretch(1);
    column->addLayout(centred);
    auto* note = new BlockText(t(Strings::sheetNote), T::system(11.5), secondary);
    note->setObjectName(QStringLiteral("stampSheetNote"));
    column->addWidget(note);
}

void StampSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const QPointer<StampView>& view : shadowed_)
        if (view)
            view->paintCastShadow(painter, this);
}

// --- Row -------------------------------------------------------------------------------------------

StampRow::StampRow(StampSheetModel model, Binding<bool> isExpanded, std::function<void(int64_t)> chooseYear,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
    , isExpanded_(std::move(isExpanded))
    , chooseYear_(std::move(chooseYear))
{
    setObjectName(QStringLiteral("stampRow"));
    setCursor(Qt::PointingHandCursor);
    build();
}

void StampRow::environmentChanged()
{
    build();
    EnvironmentWidget::environmentChanged();
}

void StampRow::build()
{
    sheet_ = nullptr;
    chevron_ = nullptr;
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const ChallengeFormat format = formatIn(env);
    const Localizer& t = env.localizer;
    QVBoxLayout* column = freshColumn(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(0);
    shadowed_.clear();

    auto* line = new QHBoxLayout;
    line->setSpacing(16);
    if (model_.current) {
        const StampLook look = StampLook::of(model_.current->state);
        auto* current = stampOf(*model_.current, look, 56, shadowWhen(look.isCollected(), 0.18, 3, 2));
        current->setObjectName(QStringLiteral("currentStamp"));
        asOneElement(current, StampPainter::spokenLabel(*model_.current, format));
        shadowed_.emplace_back(current);
        line->addWidget(current);
    }
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("stampHeadlineBlock"));
    auto* texts = new QVBoxLayout(block);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    auto* headline = new BlockText(StampTexts::headline(model_, format), T::system(13, QFont::DemiBold), primary);
    headline->setObjectName(QStringLiteral("stampHeadline"));
    auto* detail = new BlockText(StampTexts::detail(model_, format), T::system(12), secondary);
    detail->setObjectName(QStringLiteral("stampDetail"));
    texts->addWidget(headline);
    texts->addWidget(detail);
    // Read as one: the headline, then the detail.
    asOneElement(block, headline->text() + QStringLiteral(", ") + detail->text());
    // Its own height, centred on the line, its texts 3 apart.
    line->addWidget(block, 1, Qt::AlignVCenter);
    // At least 12 before the strip, besides the line's 16 on each side: the
    // layout puts no spacing beside an empty item.
    line->addSpacing(12 + 16);
    if (!model_.collectedBefore.empty()) {
        auto* strip = new QWidget;
        strip->setObjectName(QStringLiteral("collectedStrip"));
        auto* stamps = new QHBoxLayout(strip);
        stamps->setContentsMargins(0, 0, 0, 0);
        stamps->setSpacing(6);
        QStringList spoken;
        for (const StampSheetModel::Stamp& stamp : model_.collectedBefore) {
            StampView* small = stampOf(stamp, StampLook::collected(), 34, { 0.14, 1.5, 1 });
            shadowed_.emplace_back(small);
            stamps->addWidget(small);
            spoken << t(Strings::collectedA11y, { format.monthOf(stamp.month) });
        }
        asOneElement(strip, spoken.join(QStringLiteral(", ")));
        line->addWidget(strip);
    } else if (!(model_.current && StampLook::of(model_.current->state).isCollected())) {
        auto* hint = new ColoredText(t(Strings::stampsEmpty), T::system(11.5), tertiary);
        hint->setObjectName(QStringLiteral("stampsEmpty"));
        line->addWidget(hint);
    }
    // The change the row was just made again for, when it moves.
    const ViewEnvironment& shownIn = ViewEnvironment::of(this);
    const std::optional<bool> moving = toggledOpen && *toggledOpen == isExpanded_.get()
            && shownIn.renderMode == RenderMode::live && shownIn.displayPreferences.allowsMotion()
        ? toggledOpen
        : std::nullopt;
    auto* chevron = new Chevron;
    chevron->angle = isExpanded_.get() ? 90 : 0;
    if (moving) {
        chevron->angle = *moving ? 0 : 90;
        QPointer<Chevron> turning = chevron;
        motion(chevron, chevron->angle, *moving ? 90 : 0, [turning](double angle) {
            if (turning) {
                turning->angle = angle;
                turning->update();
            }
        })->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Named by the sheet it opens, its count as the value (the count also
    // when the sheet is full), selected while the sheet is open.
    Accessibility::setRole(chevron, QAccessible::Button);
    chevron->setAccessibleName(StampTexts::title(model_, t));
    Accessibility::setValue(chevron, StampTexts::count(model_, t));
    Accessibility::setSelected(chevron, isExpanded_.get());
    connect(chevron, &QAbstractButton::clicked, this, &StampRow::toggle);
    chevron_ = chevron;
    line->addWidget(chevron);
    column->addLayout(line);

    // The open part: the divider 14 below the line, the sheet 16 below it.
    // Opened or closed just now, it comes in from its top edge while fading
    // in, or leaves the same way.
    if (isExpanded_.get() || (moving && !*moving)) {
        auto* part = new QWidget;
        part->setObjectName(QStringLiteral("stampSheetPart"));
        auto* partColumn = new QVBoxLayout(part);
        partColumn->setContentsMargins(0, 0, 0, 0);
        partColumn->setSpacing(0);
        partColumn->addSpacing(14);
        partColumn->addWidget(new BadgeViewKit::Rule(Qt::Horizontal));
        partColumn->addSpacing(16);
        auto* sheet = new StampSheet(model_, chooseYear_);
        partColumn->addWidget(sheet);
        if (!moving) {
            sheet_ = sheet;
            column->addWidget(part);
        } else {
            auto* unfold = new Unfold(part);
            const bool opening = *moving;
            if (opening)
                sheet_ = sheet;
            unfold->setShown(opening ? 0 : 1);
            QPointer<Unfold> moved = unfold;
            QVariantAnimation* change = motion(unfold, opening ? 0 : 1, opening ? 1 : 0, [moved](double shown) {
                if (moved)
                    moved->setShown(shown);
            });
            // Closed, the leaving sheet goes; open, it stays without the fade.
            QObject::connect(change, &QAbstractAnimation::finished, unfold, [moved, opening] {
                if (!moved)
                    return;
                if (opening) {
                    moved->setGraphicsEffect(nullptr);
                } else {
                    moved->hide();
                    moved->deleteLater();
                }
            });
            column->addWidget(unfold);
            change->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
}

void StampRow::toggle()
{
    // The host makes the row again from its binding, at once; the row it
    // makes runs the change's motion (none with reduced motion).
    const bool open = !isExpanded_.get();
    toggledOpen = open;
    isExpanded_.set(open);
    toggledOpen.reset();
}

void StampRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the summary line (above the open sheet) toggles.
    const int lineBottom = sheet_ ? sheet_->mapTo(this, QPoint(0, 0)).y() - 16 : height();
    if (event->button() == Qt::LeftButton && event->position().y() < lineBottom)
        toggle();
    EnvironmentWidget::mouseReleaseEvent(event);
}

void StampRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::continuousRoundedRect(rect(), 12), environment().theme().palette().stageCard);
    for (const QPointer<StampView>& view : shadowed_)
        if (view)
            view->paintCastShadow(painter, this);
}

} // namespace stridelog
