#pragma once
// Stepping a view's motion by hand: its named clock held the moment it
// starts, and the opacity the user sees a widget at.
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace orv::test {

// The named clock under `owner`, paused when it runs, so a case sets its
// time itself however slowly the machine draws.
inline QVariantAnimation* heldClock(QObject& owner, const char* name)
{
    auto* clock = owner.findChild<QVariantAnimation*>(QString::fromLatin1(name));
    if (clock && clock->state() == QAbstractAnimation::Running)
        clock->pause();
    return clock;
}

// The widget's own opacity effect's, 1 without one.
inline double shownOpacity(QWidget* widget)
{
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return fade && fade->isEnabled() ? fade->opacity() : 1;
}

} // namespace orv::test
