#include "StridelogUI/Popover/PopoverPresence.h"

#include "StridelogFeatures/LiveState/LiveState.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace stridelog {

PopoverFrame PopoverFrame::of(const LiveState& live)
{
    return { live.popover(), live.snapshot() };
}

const PopoverFrame& PopoverFrame::empty()
{
    static const PopoverFrame frame;
    return frame;
}

PopoverPresence::PopoverPresence(bool isOpen, Delay delay, QObject* parent)
    : QObject(parent)
    , isOpen_(isOpen)
    , delay_(delay ? std::move(delay) : timerDelay())
{
}

// The pending end of a catch-up is left to run: it holds this object only
// weakly, and finding it gone it ends without effect.
PopoverPresence::~PopoverPresence() = default;

PopoverPresence::Delay PopoverPresence::timerDelay()
{
    return [](double seconds, std::function<void()> fire) -> std::function<void()> {
        QPointer<QTimer> timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, fire = std::move(fire)] {
            timer->deleteLater();
            fire();
        });
        timer->start(int(seconds * 1000));
        return [timer] {
            if (timer) {
                timer->stop();
                timer->deleteLater();
            }
        };
    };
}

void PopoverPresence::cancelCatchUp()
{
    if (cancelCatchUp_) {
        std::function<void()> cancel = std::move(cancelCatchUp_);
        cancelCatchUp_ = nullptr;
        cancel();
    }
}

void PopoverPresence::setCatchUp(bool value)
{
    if (catchUp_ == value)
        return;
    catchUp_ = value;
    Q_EMIT catchUpChanged(value);
}

void PopoverPresence::setIsOpen(bool value)
{
    if (isOpen_ == value)
        return;
    isOpen_ = value;
    Q_EMIT isOpenChanged(value);
}

void PopoverPresence::open()
{
    cancelCatchUp();
    // Both flags change in one turn, so the content's next drawing sees the
    // live figures and the catch-up together.
    setCatchUp(frozen_.has_value());
    setIsOpen(true);
    if (!catchUp_)
        return;
    QPointer<PopoverPresence> self(this);
    auto ended = std::make_shared<bool>(false);
    cancelCatchUp_ = delay_(catchUpSeconds, [self, ended] {
        if (*ended || !self)
            return;
        *ended = true;
        self->cancelCatchUp_ = nullptr;
        self->setCatchUp(false);
    });
    // A cancel that comes after the delay fired must not reach the new one.
    std::function<void()> cancel = std::move(cancelCatchUp_);
    cancelCatchUp_ = [ended, cancel = std::move(cancel)] {
        *ended = true;
        if (cancel)
            cancel();
    };
}

void PopoverPresence::close(const LiveState& live)
{
    cancelCatchUp();
    setCatchUp(false);
    frozen_ = PopoverFrame::of(live);
    Q_EMIT frozenChanged();
    setIsOpen(false);
}

PopoverFrame PopoverPresence::frame(const LiveState& live) const
{
    if (isOpen_)
        return PopoverFrame::of(live);
    return frozen_ ? *frozen_ : PopoverFrame::empty();
}

} // namespace stridelog
