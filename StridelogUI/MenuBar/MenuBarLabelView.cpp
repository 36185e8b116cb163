/*
 * Shows the tray label in a widget and keeps it in step with the live state. Its signals and
 * changes of the environment both lead to follow, which renews the texts and asks for layout and a
 * repaint. sizeHint and paintEvent then each build the content afresh from live_, so no copy here
 * can go stale.
 */
#include "StridelogUI/MenuBar/MenuBarLabelView.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/MenuBar/MenuBarLabel.h"
#include "StridelogUI/MenuBar/MenuBarLabelPainter.h"

#include <QPainter>

#include <cmath>

namespace stridelog {

MenuBarLabelView::MenuBarLabelView(LiveState& live, QWidget* parent)
    : EnvironmentWidget(parent)
    , live_(live)
{
    setObjectName(QStringLiteral("menuBarLabel"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Accessibility::setRole(this, QAccessible::StaticText);
    connect(&live_, &LiveState::menuBarTextChanged, this, [this] { follow(); });
    connect(&live_, &LiveState::isPausedForMenuChanged, this, [this] { follow(); });
    connect(&live_, &LiveState::menuBarChoiceChanged, this, [this] { follow(); });
    // The signals report only later changes, so the first texts have to be set here.
    follow();
}

void MenuBarLabelView::follow()
{
    setAccessibleName(
        MenuBarLabel::spokenText(live_, environment().localizer, environment().keyboardUI.get()));
    setToolTip(environment().localizer(UIStrings::MenuBar::help));
    // A new title can have another width; update alone would repaint within the old size.
    updateGeometry();
    update();
}

void MenuBarLabelView::environmentChanged()
{
    follow();
    EnvironmentWidget::environmentChanged();
}

QSize MenuBarLabelView::sizeHint() const
{
    const QSizeF size = MenuBarLabelPainter::size(MenuBarItemContent::of(live_));
    // Rounds up so that a fraction of a point is not cut off the title: 52.2 becomes 53.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void MenuBarLabelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink = environment().colorScheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
    MenuBarLabelPainter::paint(painter, MenuBarItemContent::of(live_), ink, height());
}

} // namespace stridelog
