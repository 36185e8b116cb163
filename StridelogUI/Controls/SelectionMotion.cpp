/*
 * Remembers which selection was last drawn and tracks one animation from the earlier selection to
 * the new one. follow must come before run, which takes its starting point from what follow
 * recorded.
 */
#include "StridelogUI/Controls/SelectionMotion.h"

#include <QWidget>

namespace stridelog {

bool SelectionMotion::follow(std::optional<int> selected)
{
    // The flag tells a first drawing without a selection from a repeat of one.
    if (hasDrawn_ && selected == drawn_)
        return false;
    previous_ = drawn_;
    const bool first = !hasDrawn_;
    hasDrawn_ = true;
    drawn_ = selected;
    if (animation_)
        animation_->stop();
    return !first;
}

void SelectionMotion::run(QWidget* owner, QVariantAnimation* animation, std::function<double(double)> curve)
{
    move_ = Move { previous_, 0 };
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, [this, owner, curve = std::move(curve)](const QVariant& value) {
        move_.progress = curve(value.toDouble());
        owner->update();
    });
    QObject::connect(animation, &QAbstractAnimation::finished, owner, [this, owner] {
        move_.progress = 1;
        owner->update();
    });
    animation_ = animation;
    // The animation deletes itself when it stops; the QPointer then reads null and current()
    // returns none.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

std::optional<SelectionMotion::Move> SelectionMotion::current() const
{
    if (!animation_ || move_.progress >= 1)
        return std::nullopt;
    return move_;
}

} // namespace stridelog
