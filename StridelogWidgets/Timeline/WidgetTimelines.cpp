/*
 * Wraps the builder's entries in host entries that add the snapshot's language and, where the
 * figures cannot be used, a notice. One notice is decided for the whole outcome and then applied
 * to every entry. The host later picks the entry due from the result by time; no state is kept
 * between calls.
 */
#include "StridelogWidgets/Timeline/WidgetTimelines.h"

#include "StridelogWidgetUI/Faces/ChallengeSample.h"

namespace stridelog::WidgetTimelines {

std::optional<QString> language(const WidgetSnapshotReader::Outcome& outcome)
{
    // Any other outcome leaves here, so the snapshot is read only where there is one.
    if (outcome.kind() != WidgetSnapshotReader::Outcome::Case::snapshot)
        return std::nullopt;
    return WidgetLanguage::accepted(outcome.snapshot()->language);
}

HostTimeline timeline(const WidgetSnapshotReader::Outcome& outcome, Instant now, const Calendar& calendar,
    WidgetFamilyKind family)
{
    const WidgetTimeline built = WidgetEntryBuilder::timeline(outcome, now, calendar, family);
    std::optional<WidgetString> notice;
    if (outcome.kind() == WidgetSnapshotReader::Outcome::Case::unreadable)
        notice = WidgetStrings::noticeUnreadable;
    else if (outcome.kind() == WidgetSnapshotReader::Outcome::Case::newerVersion)
        notice = WidgetStrings::noticeNewerVersion;
    else if (!built.entries.empty() && built.entries.front().state.kind() == WidgetEntry::State::Case::sample)
        // A file read whole whose capture time is past belief (before 2001)
        // is no more the user's figures than one that cannot be read.
        notice = WidgetStrings::noticeUnreadable;
    HostTimeline out;
    out.reloadAfter = built.reloadAfter;
    const std::optional<QString> tag = language(outcome);
    for (const WidgetEntry& entry : built.entries) {
        StridelogEntry host { entry.date, entry, tag, notice };
        if (notice) {
            // The sample's figures would pass for the user's own.
            host.entry.state = WidgetEntry::State::empty();
            // Cleared along with the state so that nothing of the sample is left beside the
            // notice. The date stays, so the entry can still be picked by time.
            host.entry.staleness.reset();
            host.entry.heatMapLink.reset();
            host.entry.challenge.reset();
        }
        out.entries.push_back(std::move(host));
    }
    return out;
}

StridelogEntry placeholder(WidgetKind kind, WidgetFamilyKind family, Instant now, const Calendar& calendar)
{
    WidgetEntry entry = WidgetEntryBuilder::placeholder(family, now, calendar);
    if (kind == WidgetKind::challenge)
        entry = ChallengeSample::entry(entry);
    return StridelogEntry { now, entry, std::nullopt, std::nullopt };
}

size_t currentIndex(const HostTimeline& timeline, Instant now)
{
    size_t index = 0;
    // Relies on date order. With entries at 10:00, 10:15 and 10:30, a time of 10:20 gives 1 and
    // exactly 10:30 gives 2. An empty timeline gives 0 as well, so check for entries before
    // indexing.
    for (size_t i = 0; i < timeline.entries.size(); ++i)
        if (!(now < timeline.entries[i].date))
            index = i;
    return index;
}

} // namespace stridelog::WidgetTimelines
