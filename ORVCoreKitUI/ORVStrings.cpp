/*
 * Turns a string key into the text shown to the user. A key's numeric value is its position in one
 * constant table, which supplies both its dotted name and its English text. ORVStrings::string()
 * picks the wording from the overrides, the host's table or that English, in this order, and then
 * fills the placeholders in braces. One process-wide instance, replaced through setCurrent(),
 * serves callers that use currentString() and the current theme's brand.
 */
#include "ORVCoreKitUI/ORVStrings.h"

#include <QStringView>

#include <utility>

namespace orv {

namespace {

// Both pointers refer to zero-terminated UTF-16 literals, which live as long as the program, so
// the table needs no construction at start-up.
struct Entry {
    const char16_t* key;
    const char16_t* english;
};

// Row order must follow the enumerators of ORVStringKey, because lookups index by the key's value:
// a row inserted in one place and an enumerator in another shifts the texts of the keys between
// them. The array's length is fixed by ORVStringKeys::count. A row too many does not compile, but
// a row too few does, leaving null pointers in the last entry. Words in braces are placeholders
// that string() replaces by exact name, so a reworded text has to keep their spelling.
constexpr std::array<Entry, ORVStringKeys::count> entries { {
    { u"common.done", u"Done" },
    { u"common.cancel", u"Cancel" },
    { u"common.send", u"Send" },
    { u"common.sending", u"Sending…" },
    { u"common.try_again", u"Try Again" },
    { u"common.copy", u"Copy" },
    { u"common.privacy_policy", u"Privacy Policy" },
    { u"common.email_placeholder", u"name@example.com" },
    { u"common.email_invalid", u"That doesn't look like an email address." },
    { u"common.see_whats_sent", u"See exactly what's sent" },
    { u"common.reference", u"Reference" },
    { u"common.download", u"Download" },
    { u"common.not_now", u"Not Now" },
    { u"common.close", u"Close" },
    { u"crash.title", u"{app} quit unexpectedly" },
    { u"crash.title_many", u"{app} quit unexpectedly {count} times" },
    { u"crash.title_process", u"{process} quit unexpectedly" },
    { u"crash.subtitle", u"Sending this report tells us what went wrong, so we can fix it. It contains technical details only." },
    { u"crash.loop_title", u"{process} keeps quitting as it opens" },
    { u"crash.loop_subtitle", u"It quit {count} times while starting, so it was stopped. Sending this report lets us find the cause and fix it." },
    { u"crash.report_row", u"Crash report" },
    { u"crash.reports_row", u"{count} crash reports" },
    { u"crash.required", u"Required" },
    { u"crash.logs_row", u"{app} logs" },
    { u"crash.logs_detail", u"What the app did in the last hours. Nothing you made or typed." },
    { u"crash.mac_row", u"This computer" },
    { u"crash.mac_detail", u"{os} · {model} · {app} {version} ({build}). No name, no files." },
    { u"crash.mac_detail_no_model", u"{os} · {app} {version} ({build}). No name, no files." },
    { u"crash.note_label", u"What were you doing when it happened?" },
    { u"crash.note_placeholder", u"Optional. For example: I had just opened Settings." },
    { u"crash.email_prompt", u"Email, if you'd like an answer (optional)" },
    { u"crash.auto_send", u"Send crash reports automatically" },
    { u"crash.auto_send_detail", u"Next time, the report is sent without this window." },
    { u"crash.dont_send", u"Don't Send" },
    { u"crash.send", u"Send Report" },
    { u"crash.recovery_label", u"When you close this window" },
    { u"crash.recovery_try_again", u"Start {process} again" },
    { u"crash.recovery_try_again_detail", u"Try again now." },
    { u"crash.recovery_stop", u"Keep it stopped" },
    { u"crash.recovery_stop_detail", u"Next time you open {app}, you can choose again." },
    { u"crash.sent_title", u"Thank you — report sent" },
    { u"crash.sent_detail", u"We look at every crash report and use it to fix the problem in an update." },
    { u"crash.known_fix", u"This crash is fixed in {version}." },
    { u"crash.update_available", u"{app} {version} is available" },
    { u"crash.update_detail", u"It may already fix this crash." },
    { u"crash.continue", u"Continue" },
    { u"crash.window_title", u"{app} Crash Reporter" },
    { u"crash.collecting", u"Reading what the system recorded…" },
    { u"preview.title", u"What's Sent" },
    { u"preview.summary", u"Summary" },
    { u"preview.summary_detail", u"Your computer, the app, your message" },
    { u"preview.everything", u"Everything" },
    { u"preview.everything_detail", u"The complete report, as sent" },
    { u"preview.footer", u"Sent once, over HTTPS, to the {app} team. Nothing else is collected. {size} before compression." },
    { u"preview.shown_separately", u"({size}, shown separately)" },
    { u"preview.image_detail", u"{width} × {height} pixels · {size} · sent exactly as shown" },
    { u"preview.binary_detail", u"{type} · {size} · sent as is" },
    { u"feedback.window_title", u"Feedback" },
    { u"feedback.title", u"Send Feedback" },
    { u"feedback.subtitle", u"Tell us what works, what doesn't and what you'd like next. We read every message and answer right here, in {app}." },
    { u"feedback.new_message", u"New Message" },
    { u"feedback.conversations", u"Conversations" },
    { u"feedback.email_hint", u"Optional. Our answer appears here, in {app}; leave an email only if you'd also like it by email." },
    { u"feedback.include_diagnostics", u"Include diagnostics" },
    { u"feedback.include_diagnostics_detail", u"Logs and recent crashes help us find problems. Nothing you made or typed." },
    { u"feedback.attach", u"Attach File…" },
    { u"feedback.attach_screenshot", u"Attach Window Snapshot" },
    { u"feedback.drop_hint", u"or drag files here" },
    { u"feedback.remove_attachment", u"Remove Attachment" },
    { u"feedback.sent_title", u"Thank you!" },
    { u"feedback.sent_detail", u"Your message reached the {team}. Reference {id}." },
    { u"feedback.send_another", u"Send Another" },
    { u"feedback.reply_placeholder", u"Reply…" },
    { u"feedback.status_waiting", u"Waiting for a reply" },
    { u"feedback.status_answered", u"Answered" },
    { u"feedback.status_closed", u"Closed" },
    { u"feedback.status_sending", u"Sending…" },
    { u"feedback.status_expired", u"Expired" },
    { u"feedback.you", u"You" },
    { u"feedback.seen", u"Seen" },
    { u"feedback.not_sent", u"Not sent" },
    { u"feedback.delete", u"Delete" },
    { u"feedback.remove", u"Remove from This Computer" },
    { u"feedback.diagnostics_request", u"The {team} asked for diagnostic logs to look into this." },
    { u"feedback.diagnostics_send", u"Send Diagnostics" },
    { u"feedback.empty", u"No conversations yet." },
    { u"feedback.expired_notice", u"This conversation has ended on our side. You can still read it here." },
    { u"feedback.stage_headline", u"Write to *us.*" },
    { u"feedback.stage_drop_hint", u"Drop or paste screenshots and files" },
    { u"feedback.email_label", u"Email for answers" },
    { u"feedback.started", u"Started {date}" },
    { u"feedback.today", u"Today" },
    { u"feedback.yesterday", u"Yesterday" },
    { u"survey.submit", u"Submit" },
    { u"survey.thanks", u"Thank you for your answer!" },
    { u"survey.nps_low", u"Not likely" },
    { u"survey.nps_high", u"Very likely" },
    { u"update.required_title", u"Please update {app}" },
    { u"update.required_detail", u"This version is no longer supported." },
    { u"update.now", u"Update" },
    { u"privacy.title", u"Privacy" },
    { u"privacy.usage", u"Share anonymous usage data" },
    { u"privacy.usage_detail", u"Daily counts of how {app} is used. No content, no names, no location." },
    { u"privacy.errors", u"Send error and hang reports" },
    { u"privacy.errors_detail", u"Technical details of problems, sent automatically. No content." },
    { u"privacy.crashes", u"Crash reports" },
    { u"privacy.crashes_ask", u"Ask each time" },
    { u"privacy.crashes_automatic", u"Send automatically" },
    { u"privacy.crashes_never", u"Never send" },
    { u"privacy.reset_identifiers", u"Reset Identifiers…" },
    { u"privacy.reset_detail", u"Later reports and usage data won't be linked to earlier ones." },
    { u"privacy.export", u"Export My Data…" },
    { u"privacy.delete", u"Delete My Data…" },
    { u"privacy.delete_confirm", u"Delete everything {app} sent from this computer?" },
    { u"privacy.delete_detail", u"Reports, conversations and usage data are deleted from our server and from this computer. This can't be undone." },
    { u"privacy.deleted", u"Deleted." },
    { u"transport.too_large", u"This is too large to send." },
    { u"transport.rejected", u"The server didn't accept it." },
    { u"transport.busy", u"The server is busy. Please try again in a little while." },
    { u"transport.offline", u"The server couldn't be reached. Check your internet connection and try again." },
    { u"transport.unreadable_answer", u"The server's answer couldn't be read. It may still have arrived." },
    { u"transport.not_allowed", u"Sending is turned off." },
    { u"privacy.see_usage", u"See Usage Data…" }
} };

// Empty until current() or setCurrent() first fills it. Being local to a function, the slot is
// created on first use and does not depend on the order in which other globals start.
std::optional<ORVStrings>& stringsSlot()
{
    static std::optional<ORVStrings> strings;
    return strings;
}

} // namespace

const std::array<ORVStringKey, ORVStringKeys::count>& ORVStringKeys::allCases()
{
    static const std::array<ORVStringKey, count> cases = [] {
        std::array<ORVStringKey, count> made {};
        // Casting the numbers 0 to count - 1 relies on the enumerators being consecutive from
        // zero, as the table lookups do.
        for (int i = 0; i < count; ++i)
            made[size_t(i)] = ORVStringKey(i);
        return made;
    }();
    return cases;
}

// The key is used as an index without a range check, so it must be a real enumerator and not a
// cast from an arbitrary number. The same holds for englishDefault() and qHash().
QString ORVStringKeys::rawValue(ORVStringKey key)
{
    return QString::fromUtf16(entries[size_t(key)].key);
}

std::optional<ORVStringKey> ORVStringKeys::fromRawValue(const QString& text)
{
    // The reverse index is built once, on the first call, and makes each later lookup a single
    // hash probe in place of a walk through the table.
    static const QHash<QString, ORVStringKey> byText = [] {
        QHash<QString, ORVStringKey> made;
        for (int i = 0; i < count; ++i)
            made.insert(QString::fromUtf16(entries[size_t(i)].key), ORVStringKey(i));
        return made;
    }();
    // The match is exact, including case: "common.done" finds its key, "Common.Done" gives
    // nullopt. Callers reading names from outside have to handle that result.
    const auto it = byText.constFind(text);
    if (it == byText.constEnd())
        return std::nullopt;
    return *it;
}

QString ORVStringKeys::englishDefault(ORVStringKey key)
{
    return QString::fromUtf16(entries[size_t(key)].english);
}

// Lets ORVStringKey be the key of a QHash, as in `overrides`. It hashes the dotted name and not
// the number; equal keys share one table row and therefore one hash, which is what QHash requires.
size_t qHash(ORVStringKey key, size_t seed)
{
    return qHash(QStringView(entries[size_t(key)].key), seed);
}

// Here the trailing underscore marks the parameter; the member is plain `overrides`. The hash is
// taken by value and moved, so a caller passing a temporary pays for no copy.
ORVStrings::ORVStrings(QHash<ORVStringKey, QString> overrides_)
    : overrides(std::move(overrides_))
{
}

QString ORVStrings::string(ORVStringKey key, const ORVBrand& brand, const Values& values) const
{
    QString text;
    const auto overridden = overrides.constFind(key);
    // An override counts as soon as it exists, even when its text is empty, so an empty override
    // blanks a string on purpose or not; it never falls through to the other sources.
    if (overridden != overrides.constEnd()) {
        text = *overridden;
    } else {
        if (hostTable_) {
            // The host's table is keyed by the dotted name, not by the enumerator.
            const auto entry = hostTable_->constFind(ORVStringKeys::rawValue(key));
            if (entry != hostTable_->constEnd())
                text = *entry;
        }
        // Reached when there is no host table, no entry in it, or an entry with empty text; in
        // each case the English wording takes over, so a half-finished translation still shows
        // words.
        if (text.isEmpty())
            text = ORVStringKeys::englishDefault(key);
    }
    // Brand names go in before the caller's values, so an "app" entry in `values` cannot displace
    // the brand's own name, and a literal "{app}" inside a value stays as it is.
    text.replace(QStringLiteral("{app}"), brand.appName);
    text.replace(QStringLiteral("{team}"), brand.teamName);
    // Value names are given without braces. With the app name "Notes" and count set to "3", "{app}
    // quit unexpectedly {count} times" becomes "Notes quit unexpectedly 3 times". A placeholder
    // with no matching value stays in the text, braces included, so callers must supply each name
    // their string uses.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return text;
}

// One shared, default-constructed instance; the reference stays valid until the program ends.
const ORVStrings& ORVStrings::standard()
{
    static const ORVStrings table;
    return table;
}

ORVStrings ORVStrings::current()
{
    std::optional<ORVStrings>& slot = stringsSlot();
    // The first call without a prior setCurrent() stores a copy of the standard strings in the
    // slot.
    if (!slot)
        slot = standard();
    // Returned by value, so a later setCurrent() does not change what a caller already holds.
    return *slot;
}

void ORVStrings::setCurrent(const ORVStrings& strings)
{
    // Replaces the whole instance; overrides from the previous one are not merged in. Nothing is
    // announced from here, so text fetched earlier keeps its old wording until it is asked for
    // again.
    stringsSlot() = strings;
}

QString ORVStrings::currentString(ORVStringKey key, const Values& values)
{
    // Strings and brand are both looked up at the time of the call, so a change to either shows in
    // the next text fetched. To use another brand, call string() on an instance directly.
    return current().string(key, ORVTheme::current().brand, values);
}

} // namespace orv
