/*
 * Hands out the SQL that builds the store in three steps, plus the lookup of one setting. The
 * scripts only create tables and indexes, so a later step leaves an older file's rows alone. No
 * statement says IF NOT EXISTS, so a script run twice on one file fails at its first CREATE TABLE.
 */
#include "OdometerStore/StoreSchema.h"

namespace stridelog::StoreSchema {

namespace {

// SQLite keeps the text of a CREATE TABLE with the comments inside its parentheses, so rewording
// one changes what a new file stores. The hour tables are keyed by Unix seconds because local day
// and hour repeat when clocks go back: 02:00 at offset 7200 and again at offset 3600 are two rows,
// 3600 seconds apart. The cascades from display work only on a connection with foreign keys
// switched on.
const char* const kVersion1 = R"sql(
-- One row per display ever seen.
CREATE TABLE display (
    id INTEGER PRIMARY KEY, -- referenced by hour_bucket and heat_day
    key TEXT NOT NULL UNIQUE, -- 'uuid:…', 'vms:vendor-model-serial' or 'geo:WxH'
    name TEXT NOT NULL, -- localized name at the latest sighting
    point_width INTEGER NOT NULL, -- bounds in points at the latest sighting
    point_height INTEGER NOT NULL,
    pixel_width INTEGER NOT NULL, -- native pixels of the display mode
    pixel_height INTEGER NOT NULL,
    reported_width_mm REAL NOT NULL DEFAULT 0, -- physical size as reported; 0 when missing
    reported_height_mm REAL NOT NULL DEFAULT 0,
    scale_source TEXT NOT NULL, -- 'reported', 'clamped', 'fallback' or 'manual'
    manual_diagonal_mm REAL, -- the user's override; NULL uses the detected size
    first_seen TEXT NOT NULL, -- day text: set on insert and by an erase only
    last_seen TEXT NOT NULL -- day text of the latest sighting
);
-- Pointer counts per local hour and display.
CREATE TABLE hour_bucket (
    hour_start INTEGER NOT NULL, -- Unix seconds of the start of the local hour
    display_id INTEGER NOT NULL REFERENCES display(id) ON DELETE CASCADE,
    device INTEGER NOT NULL DEFAULT 0, -- 0 = any (the only value written)
    utc_offset INTEGER NOT NULL, -- seconds east of UTC at hour_start
    local_day TEXT NOT NULL, -- day text as lived
    local_hour INTEGER NOT NULL CHECK (local_hour BETWEEN 0 AND 23),
    distance_m REAL NOT NULL DEFAULT 0 CHECK (distance_m >= 0), -- pointer travel in metres
    clicks_left INTEGER NOT NULL DEFAULT 0 CHECK (clicks_left >= 0),
    clicks_right INTEGER NOT NULL DEFAULT 0 CHECK (clicks_right >= 0),
    clicks_other INTEGER NOT NULL DEFAULT 0 CHECK (clicks_other >= 0),
    scroll_m REAL NOT NULL DEFAULT 0 CHECK (scroll_m >= 0), -- scroll distance in metres
    scroll_sessions INTEGER NOT NULL DEFAULT 0 CHECK (scroll_sessions >= 0),
    PRIMARY KEY (hour_start, display_id, device)
) WITHOUT ROWID;
CREATE INDEX hour_bucket_day ON hour_bucket (local_day, display_id);
-- Key presses per local hour: a count only, never which key, where or when
-- within the hour.
CREATE TABLE key_hour (
    hour_start INTEGER PRIMARY KEY,
    utc_offset INTEGER NOT NULL,
    local_day TEXT NOT NULL,
    local_hour INTEGER NOT NULL CHECK (local_hour BETWEEN 0 AND 23),
    key_presses INTEGER NOT NULL DEFAULT 0 CHECK (key_presses >= 0)
) WITHOUT ROWID;
CREATE INDEX key_hour_day ON key_hour (local_day);
-- One heat grid per day, display and layer (0 movement, 1 clicks): a
-- version-1 blob of raw DEFLATE over 1440 little-endian 16-bit counts.
CREATE TABLE heat_day (
    local_day TEXT NOT NULL,
    display_id INTEGER NOT NULL REFERENCES display(id) ON DELETE CASCADE,
    layer INTEGER NOT NULL CHECK (layer IN (0, 1)),
    cells BLOB NOT NULL,
    PRIMARY KEY (local_day, display_id, layer)
) WITHOUT ROWID;
-- Per-day statistics.
CREATE TABLE day_stat (
    local_day TEXT PRIMARY KEY,
    longest_scroll_session_m REAL NOT NULL DEFAULT 0 -- metres
) WITHOUT ROWID;
-- Text settings of the database: tracking_since, created_by_version,
-- install_id, last_backup_day, corruption_notice, challenges_since, badges_since.
CREATE TABLE meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
) WITHOUT ROWID;
)sql";

// The table itself refuses a metric outside the list or a level outside 0 to 2. Editing the list
// here reaches new files only; an existing file needs a further migration step. That level never
// falls and that a reached day is set once rest on the code that writes the rows.
const char* const kVersion2 = R"sql(
-- One row per local month the challenge feature ran in.
CREATE TABLE challenge_result (
    month TEXT PRIMARY KEY, -- month text as lived
    challenge_id TEXT NOT NULL, -- catalogue id as displayed
    metric TEXT NOT NULL CHECK (metric IN ('pointer','scroll','clicks','keys','activeDays','mixed')),
    level INTEGER NOT NULL DEFAULT 0 CHECK (level BETWEEN 0 AND 2), -- 0 none, 1 base, 2 stretch; never decreases
    base_reached_day TEXT, -- set once
    stretch_reached_day TEXT, -- set once
    target_base REAL NOT NULL, -- as applied (pro-rated in a first month), frozen when the month starts
    target_stretch REAL NOT NULL,
    final_value REAL NOT NULL DEFAULT 0 CHECK (final_value >= 0),
    final_fraction REAL NOT NULL DEFAULT 0 CHECK (final_fraction >= 0),
    detail TEXT, -- JSON for mixed months only
    partial INTEGER NOT NULL DEFAULT 0 CHECK (partial IN (0, 1)), -- 1 = a pro-rated first month
    finalised INTEGER NOT NULL DEFAULT 0 CHECK (finalised IN (0, 1)) -- 1 once the month's totals were re-read
) WITHOUT ROWID;
)sql";

// A row needs an earned_day, and the primary key refuses a second row for the same id. WITHOUT
// ROWID also makes id refuse NULL, which a plain TEXT PRIMARY KEY in SQLite lets through.
const char* const kVersion3 = R"sql(
-- One row per badge earned on this computer; progress is recomputed, never stored.
CREATE TABLE badge_result (
    id TEXT PRIMARY KEY, -- catalogue id
    category TEXT NOT NULL CHECK (category IN ('distance','clicks','scroll','keys','habits','explorer','lifetime','monthly')),
    earned_day TEXT NOT NULL, -- day the threshold was crossed
    value REAL NOT NULL DEFAULT 0 CHECK (value >= 0), -- the metric's value when crossed; 0 for a yes/no badge
    retroactive INTEGER NOT NULL DEFAULT 0 CHECK (retroactive IN (0, 1)), -- crossed before badges_since
    seen INTEGER NOT NULL DEFAULT 0 CHECK (seen IN (0, 1)) -- shown earned in the Badges tab
) WITHOUT ROWID;
)sql";

} // namespace

// Decoded as UTF-8 because a comment within the display table holds an ellipsis: three bytes that
// must become one character, where Latin-1 would make three and alter the stored table text.
QString version1() { return QString::fromUtf8(kVersion1); }
QString version2() { return QString::fromUtf8(kVersion2); }
QString version3() { return QString::fromUtf8(kVersion3); }

// The caller binds the setting's name to ?1. As key is the primary key and value is NOT NULL, a
// setting that was never written gives no row, not a NULL.
QString selectMetaValue()
{
    return QStringLiteral("SELECT value FROM meta WHERE key = ?1");
}

} // namespace stridelog::StoreSchema
