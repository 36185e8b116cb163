#pragma once
// The release notes the application carries as a JSON resource, the ordering
// of version strings, and whether the what's-new window is due at launch.
// Nothing here fails towards the caller: a missing or broken file means there
// are no notes.
#include "Platform/Instant.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <compare>
#include <optional>

namespace stridelog {

struct ReleaseNotes {
    struct Build {
        QString build;
        QString channel;
        QString date;
        std::optional<QString> note;
        bool operator==(const Build&) const = default;
    };

    struct Feature {
        QString symbol; // icon name shown beside the feature
        QString title; // also the feature's identity
        QString body;
        bool operator==(const Feature&) const = default;
    };

    struct Entry {
        QString version; // dotted numbers; also the entry's identity
        QString date; // "YYYY-MM-DD" (pieces may be unpadded)
        QString title;
        QString intro;
        QList<Build> builds;
        QList<Feature> features;
        QStringList notes;

        // Noon UTC of the entry's day; nothing when "date" is not three whole
        // numbers naming a day that exists.
        std::optional<Instant> releaseDate() const;

        bool operator==(const Entry&) const = default;
    };

    QList<Entry> entries;

    static const ReleaseNotes& empty();

    // Strict: a missing required member, a wrong JSON type or invalid JSON
    // throws JsonDecodingError; unknown members are ignored.
    static ReleaseNotes decode(QByteArrayView json);
    // Never fails: no path, an unreadable file or undecodable data all give
    // empty(). `path` may name a Qt resource (":/...").
    static ReleaseNotes load(const std::optional<QString>& path);

    // Versions compared numerically piece by piece at "." (1.10 is newer than
    // 1.9, 1.2 equals 1.2.0; a piece that is not a number counts as 0).
    // `less` means `a` is the older version.
    static std::strong_ordering compare(const QString& a, const QString& b);

    // Highest version first; entries whose versions compare the same keep
    // their order from the file.
    QList<Entry> newestFirst() const;
    // The first entry, in file order, whose version compares the same.
    std::optional<Entry> entry(const QString& version) const;

    bool operator==(const ReleaseNotes&) const = default;
};

namespace WhatsNewPolicy {
// Never on a first launch (no version seen before), never without notes for
// the running version, else exactly when the running version is newer than the
// one last seen.
bool showsAtLaunch(const QString& current, const std::optional<QString>& lastSeen, const ReleaseNotes& notes);
} // namespace WhatsNewPolicy

} // namespace stridelog
