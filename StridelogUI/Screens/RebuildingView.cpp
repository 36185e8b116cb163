#include "StridelogUI/Screens/RebuildingView.h"

#include "StridelogUI/Controls/KeyboardFocus.h"

#include <QEvent>
#include <QVBoxLayout>

namespace stridelog {

RebuildingView::RebuildingView(QWidget* parent)
    : EnvironmentWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

bool RebuildingView::hasHeightForWidth() const { return layout()->hasHeightForWidth(); }

int RebuildingView::heightForWidth(int width) const
{
    const int height = layout()->heightForWidth(width);
    return height >= 0 ? height : sizeHint().height();
}

QSize RebuildingView::sizeHint() const { return layout()->sizeHint(); }

void RebuildingView::rebuild()
{
    const ViewEnvironment& env = environment();
    builtWith_ = &env;
    QWidget* fresh = makeBody(env);
    delete body_;
    body_ = fresh;
    if (fresh) {
        layout()->addWidget(fresh);
        // Reached by Tab where the view stands, not after the rest of the
        // window (a body made once the view has its environment joins it
        // after its neighbours).
        TabOrder::placeAfter(this, fresh);
    }
}

bool RebuildingView::event(QEvent* event)
{
    if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && builtWith_ != &environment())
        rebuild();
    return EnvironmentWidget::event(event);
}

void RebuildingView::environmentChanged()
{
    rebuild();
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
