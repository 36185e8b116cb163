/*
 * Supplies the inert default actions, the deferred sending of events and the text form of consent
 * placements. post() copies what it needs into a queued call, which runs sendAndDrop() on a later
 * turn of the event loop.
 */
#include "StridelogUI/Providers/KeyboardActions.h"

#include <QCoreApplication>
#include <QTimer>

namespace stridelog {

namespace {

QCoro::Task<std::vector<KeyboardEffect>> noEffects(KeyboardEvent)
{
    co_return std::vector<KeyboardEffect> {};
}

// Both parameters are taken by value so that the coroutine keeps them while it waits; references
// into the timer's lambda could dangle.
QCoro::Task<void> sendAndDrop(KeyboardActions::Send send, KeyboardEvent event)
{
    const std::vector<KeyboardEffect> dropped = co_await send(event);
    Q_UNUSED(dropped);
}

QCoro::Task<bool> deleteNothing()
{
    co_return false;
}

} // namespace

KeyboardActions KeyboardActions::none()
{
    return KeyboardActions { &noEffects, &deleteNothing };
}

void KeyboardActions::post(KeyboardEvent event) const
{
    if (!send)
        return;
    // Queued on the application object: the caller returns first.
    QTimer::singleShot(0, QCoreApplication::instance(), [send = send, event] { sendAndDrop(send, event); });
}

QString ConsentContext::rawValue(Placement placement)
{
    return placement == Placement::settingsSheet ? QStringLiteral("settingsSheet") : QStringLiteral("onboarding");
}

// Inverse of rawValue(); the spellings must stay equal in both.
std::optional<ConsentContext::Placement> ConsentContext::placementFromRaw(const QString& raw)
{
    if (raw == QLatin1String("onboarding"))
        return Placement::onboarding;
    if (raw == QLatin1String("settingsSheet"))
        return Placement::settingsSheet;
    return std::nullopt;
}

} // namespace stridelog
