#pragma once
// Widget entries for the view tests: the built-in sample of each family on a
// fixed afternoon, and the states that change a face.
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "Platform/TimeZone.h"
#include "StridelogFeatures/Widgets/WidgetEntry.h"
#include "StridelogWidgetUI/Faces/ChallengeSample.h"
#include "StridelogWidgetUI/Painting/WidgetFacePainter.h"

namespace stridelog::WidgetFixtures {

inline Instant afternoon()
{
    return *Instant::fromIso8601(u"2027-03-14T14:30:00Z");
}

inline Calendar calendar()
{
    return Calendar(TimeZone::utc(), Locale(QStringLiteral("en_US")));
}

inline WidgetEnvironment environment(WidgetScheme scheme = WidgetScheme::light)
{
    WidgetEnvironment env;
    env.scheme = scheme;
    env.locale = Locale(QStringLiteral("en_US"));
    env.calendar = calendar();
    return env;
}

inline WidgetEntry sample(WidgetFamilyKind family)
{
    return WidgetEntryBuilder::placeholder(family, afternoon(), calendar());
}

// The sample's figures as the user's own.
inline WidgetEntry data(WidgetFamilyKind family)
{
    WidgetEntry entry = sample(family);
    entry.state = WidgetEntry::State::data(*entry.content());
    return entry;
}

// The user's figures with the sample challenge (October 2026) attached.
inline WidgetEntry challengeData(WidgetFamilyKind family)
{
    return ChallengeSample::entry(data(family));
}

inline WidgetEntry empty(WidgetFamilyKind family)
{
    WidgetEntry entry = sample(family);
    entry.state = WidgetEntry::State::empty();
    entry.heatMapLink.reset();
    entry.challenge.reset();
    return entry;
}

// The user's figures with today's travel set to `metres`.
inline WidgetEntry movedToday(WidgetFamilyKind family, double metres)
{
    WidgetEntry entry = data(family);
    WidgetContent content = *entry.content();
    content.distanceM = metres;
    entry.state = WidgetEntry::State::data(content);
    return entry;
}

inline WidgetEntry paused(WidgetEntry entry, bool paused = true)
{
    WidgetContent content = *entry.content();
    content.isPaused = paused;
    entry.state = WidgetEntry::State::data(content);
    return entry;
}

inline WidgetFaceModel activity(WidgetEntry entry, WidgetStyle style = WidgetStyle::fullColor)
{
    return WidgetFaceModel { WidgetFaceModel::Kind::activity, std::move(entry), style, std::nullopt };
}

inline WidgetFaceModel challenge(WidgetEntry entry, WidgetStyle style = WidgetStyle::fullColor)
{
    return WidgetFaceModel { WidgetFaceModel::Kind::challenge, std::move(entry), style, std::nullopt };
}

} // namespace stridelog::WidgetFixtures
