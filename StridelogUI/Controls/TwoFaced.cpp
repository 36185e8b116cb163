#include "StridelogUI/Controls/TwoFaced.h"

#include <QBoxLayout>

namespace stridelog {

TwoFaced::TwoFaced(QWidget* parent)
    : EnvironmentWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TwoFaced::build()
{
    builtLive_ = isLive();
    builtTheme_ = environment().theme();
    delete face_.data();
    face_ = makeFace(builtLive_);
    if (face_) {
        static_cast<QBoxLayout*>(layout())->addWidget(face_, 0, faceAlignment());
        setSizePolicy(face_->sizePolicy());
        // A widget added to a control already on screen stays hidden until
        // told (the new face after a change of render mode).
        face_->show();
    }
    updateGeometry();
}

namespace {

// A face with a fixed size (the live buttons) asks for exactly that size,
// whatever its own hint says; a layout would otherwise squeeze it.
QSize withinLimits(const QWidget& face, QSize hint)
{
    return hint.expandedTo(face.minimumSize()).boundedTo(face.maximumSize());
}

} // namespace

QSize TwoFaced::sizeHint() const
{
    return face_ ? withinLimits(*face_, face_->sizeHint()) : QSize(0, 0);
}

QSize TwoFaced::minimumSizeHint() const
{
    return face_ ? withinLimits(*face_, face_->minimumSizeHint()) : QSize(0, 0);
}

void TwoFaced::environmentChanged()
{
    if (isLive() != builtLive_ || builtTheme_ != environment().theme())
        build();
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
