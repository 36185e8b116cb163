#include "StridelogUI/PageKit/StageChoiceControls.h"

#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Render/RenderMode.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

constexpr const char* kOptionIndex = "_stridelog_optionIndex";

// The combo-box row of option `index`, or −1.
int rowOf(const QComboBox& box, std::optional<int> index)
{
    return index ? box.findData(*index) : -1;
}

// The live pop-up: the toolkit's keys and value, with the face the offscreen
// picture has (the capsule, its title and chevron in the page's inks and
// type), not the style's grey button in the desktop's font. Its list is a
// menu of the entries with the chosen one checked: the style draws no check
// mark in a combo box's own list, so once the pointer moves nothing there
// would tell which entry is chosen.
class PopupFaceBox final : public QComboBox {
public:
    PopupFaceBox()
    {
        DrawnFocusContainer::attach(this, FocusShape::capsule, false);
        connect(this, &QComboBox::currentIndexChanged, this, [this] {
            updateGeometry();
            update();
        });
    }

    void showPopup() override
    {
        if (list_ || !isEnabled())
            return;
        const int current = currentIndex();
        list_ = MenuPopup::openBelow(this, [this, current](QMenu& menu) {
        MenuPopup::listChoices(&menu);
            auto* group = new QActionGroup(&menu);
            group->setExclusive(true);
            for (int row = 0; row < count(); ++row) {
                if (!itemData(row).isValid()) {
                    menu.addSeparator();
                    continue;
                }
                // Titles are plain text: "&" is a character, not a mnemonic.
                QAction* action = menu.addAction(itemIcon(row),
                    QString(itemText(row)).replace(QLatin1Char('&'), QStringLiteral("&&")));
                action->setCheckable(true);
                action->setChecked(row == current);
                group->addAction(action);
                connect(action, &QAction::triggered, this, [this, row] {
                    setCurrentIndex(row);
                    Q_EMIT activated(row);
                });
            }
            // One action per row, separators included: the chosen entry
            // starts highlighted, as the keyboard left it.
            if (QAction* chosen = menu.actions().value(current))
                menu.setActiveAction(chosen);
        });
    }

    void hidePopup() override
    {
        if (list_)
            list_->close();
    }

    QSize sizeHint() const override
    {
        const QSizeF size = MenuButtonFace::size(MenuButtonLook::popup(currentText()));
        return { int(std::ceil(size.width())), int(std::ceil(size.height())) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        MenuButtonFace::paint(painter, QRectF(rect()), MenuButtonLook::popup(currentText()), MenuButtonTint::standard,
            ViewEnvironment::of(this).theme(), isEnabled());
    }

private:
    QPointer<QMenu> list_;
};

} // namespace

// --- StagePopup

StagePopupBase::StagePopupBase(QString label, std::vector<StageOptionFace> options, std::optional<double> width)
    : TwoFaced(nullptr)
    , label_(std::move(label))
    , options_(std::move(options))
    , width_(width)
{
}

QString StagePopupBase::shownTitle() const
{
    const std::optional<int> index = selectedIndex();
    return index ? options_[size_t(*index)].title : QString();
}

void StagePopupBase::choose(int index)
{
    if (index < 0 || size_t(index) >= options_.size() || !isEnabled())
        return;
    write(index);
    refresh();
}

void StagePopupBase::refresh()
{
    if (auto* box = qobject_cast<QComboBox*>(face()))
        box->setCurrentIndex(rowOf(*box, selectedIndex()));
    else
        build();
}

QSize StagePopupBase::sizeHint() const
{
    QSize size = TwoFaced::sizeHint();
    if (width_)
        size.setWidth(std::max(size.width(), int(std::ceil(*width_))));
    return size;
}

QWidget* StagePopupBase::makeFace(bool live)
{
    if (!live) {
        auto* face = new MenuButton(MenuButtonLook::popup(shownTitle()), MenuButtonTint::standard, label_, {});
        face->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return face;
    }
    auto* box = new PopupFaceBox;
    box->setStyle(menuStyle());
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Accessibility::setPicker(box);
    box->setAccessibleName(label_);
    const QColor ink = environment().theme().ink(InkLevel::label);
    for (size_t i = 0; i < options_.size(); ++i) {
        const StageOptionFace& option = options_[i];
        const QIcon icon = option.symbol ? Symbols::icon(*option.symbol, ink) : QIcon();
        box->addItem(icon, option.title, int(i));
        if (option.separatorAfter)
            box->insertSeparator(box->count());
    }
    box->setCurrentIndex(rowOf(*box, selectedIndex()));
    connect(box, &QComboBox::activated, this, [this, box](int row) {
        const QVariant index = box->itemData(row);
        if (index.isValid())
            choose(index.toInt());
    });
    return box;
}

// --- StageMenu

StageMenu::StageMenu(const QString& title, const QString& label, Content content, QWidget* parent)
    : TwoFaced(parent)
    , title_(title)
    , label_(label)
    , content_(std::move(content))
{
    setObjectName(QStringLiteral("stageMenu"));
    build();
}

QMenu* StageMenu::menu() const
{
    auto* button = qobject_cast<QPushButton*>(face());
    return button ? button->menu() : nullptr;
}

QWidget* StageMenu::makeFace(bool live)
{
    if (!live) {
        auto* face = new MenuButton(MenuButtonLook::popup(title_), MenuButtonTint::standard, label_, {});
        face->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return face;
    }
    auto* button = new QPushButton(title_);
    button->setStyle(menuStyle());
    button->setAutoDefault(false);
    button->setFixedHeight(int(ControlMetrics::buttonHeight));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The toolkit's button keeps its press and menu actions for assistive
    // technologies; it has no value, so the title goes in the description.
    button->setAccessibleName(label_);
    button->setAccessibleDescription(title_);
    auto* menu = new QMenu(button);
    menu->setStyle(menuStyle());
    // The items are made when the menu first opens, once.
    connect(menu, &QMenu::aboutToShow, menu, [menu, content = content_] {
        if (menu->isEmpty() && content)
            content(*menu);
    });
    button->setMenu(menu);
    return button;
}

// --- StageStepper

namespace {

// The two arrows, one above the other, for the pointer. The stepper itself
// is the one element a reader and the keyboard meet: a spin button with its
// label and value, stepped by Up and Down; the arrows are its parts.
class StepperArrows final : public QWidget {
public:
    explicit StepperArrows(StageStepper* stepper)
        : stepper_(stepper)
    {
        setFocusPolicy(Qt::NoFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        up_ = arrow(Qt::UpArrow, 1);
        down_ = arrow(Qt::DownArrow, -1);
        layout->addWidget(up_);
        layout->addWidget(down_);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        sync();
    }

    void sync()
    {
        up_->setEnabled(stepper_->canStep(1));
        down_->setEnabled(stepper_->canStep(-1));
    }

private:
    QToolButton* arrow(Qt::ArrowType type, int direction)
    {
        auto* button = new QToolButton;
        button->setStyle(menuStyle());
        button->setArrowType(type);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(15, 11);
        connect(button, &QToolButton::clicked, this, [this, direction] { stepper_->stepBy(direction); });
        return button;
    }

    StageStepper* stepper_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace

StageStepper::StageStepper(const QString& label, Binding<double> value, Range range, double step, QWidget* parent)
    : TwoFaced(parent)
    , label_(label)
    , value_(std::move(value))
    , range_(range)
    , step_(step)
{
    setObjectName(QStringLiteral("stageStepper"));
    Accessibility::setRole(this, QAccessible::SpinBox);
    setAccessibleName(label);
    build();
}

void StageStepper::keyPressEvent(QKeyEvent* event)
{
    const int direction = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : 0;
    if (direction == 0 || !isLive()) {
        TwoFaced::keyPressEvent(event);
        return;
    }
    stepBy(direction);
    event->accept();
}

double StageStepper::stepped(double value, int direction, Range range, double step)
{
    const double lower = range.lower;
    const double upper = std::max(range.lower, range.upper);
    const double from = std::isnan(value) ? lower : value;
    const double moved = std::isfinite(step) && step > 0 ? from + direction * step : from;
    return std::min(std::max(moved, lower), upper);
}

bool StageStepper::canStep(int direction) const
{
    const double now = value_.get();
    return stepped(now, direction, range_, step_) != now;
}

void StageStepper::stepBy(int direction)
{
    if (!isEnabled() || !canStep(direction))
        return;
    value_.set(stepped(value_.get(), direction, range_, step_));
    refresh();
}

void StageStepper::setValueText(ValueText text)
{
    valueText_ = std::move(text);
    refresh();
}

QString StageStepper::spokenValue() const
{
    if (valueText_)
        return valueText_(value_.get(), environment().locale);
    // The number as the user's language writes it ("27,5" in German), to
    // the step's places: steps of 0.1 from 19.1 reach 19.200000000000003,
    // which the row shows, and a reader says, as 19.2.
    double value = value_.get();
    if (std::isfinite(value) && std::isfinite(step_) && step_ > 0) {
        int places = 0;
        for (double unit = step_; places < 6 && std::abs(unit - std::round(unit)) > 1e-9; unit *= 10)
            ++places;
        const double scale = std::pow(10.0, places);
        value = std::round(value * scale) / scale;
    }
    return environment().locale.toQLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

void StageStepper::refresh()
{
    Accessibility::setValue(this, spokenValue());
    if (auto* arrows = dynamic_cast<StepperArrows*>(face()))
        arrows->sync();
}

void StageStepper::environmentChanged()
{
    TwoFaced::environmentChanged();
    Accessibility::setValue(this, spokenValue());
}

QWidget* StageStepper::makeFace(bool live)
{
    // Offscreen there is nothing to draw and no gap to leave in the row.
    setHidden(!live);
    Accessibility::setValue(this, spokenValue());
    // Live, the stepper takes the keyboard itself (its arrows take none)
    // and rings under keyboard navigation, as the other controls do.
    if (!live) {
        setFocusPolicy(Qt::NoFocus);
        return nullptr;
    }
    auto* arrows = new StepperArrows(this);
    Accessibility::hideParts(arrows);
    Accessibility::setHidden(arrows);
    setFocusPolicy(Qt::StrongFocus);
    KeyboardNavigationFocus::attach(
        this, KeyboardNavigationFocus::continuousShape(2), KeyboardNavigationFocus::Host::nearestWithRoom);
    return arrows;
}

} // namespace stridelog
