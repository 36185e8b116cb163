/*
 * Decides whether a rule applies to an installation by testing one known key after another and
 * stopping at the first that fails. Small readers fetch each key and return nothing for a missing
 * or unsuitable value, which makes the test that asked pass. Version and OS bounds go through
 * compareVersions, which parses both texts into numbers and a label; the rollout goes through a
 * hash bucket. No state is kept, so the same inputs give the same answer.
 */
#include "ORVCoreKit/Targeting/ORVTargeting.h"

#include <QCryptographicHash>
#include <QStringList>

namespace orv::ORVTargeting {

namespace {

std::optional<qint64> wholeNumber(const ORVJSONValue::Object& rule, const char* key)
{
    auto it = rule.find(QString::fromLatin1(key));
    if (it == rule.end())
        return std::nullopt;
    return it->second.intValue(); // fractions, other kinds and huge numbers impose nothing
}

std::optional<QString> text(const ORVJSONValue::Object& rule, const char* key)
{
    auto it = rule.find(QString::fromLatin1(key));
    return it == rule.end() ? std::nullopt : it->second.stringValue();
}

// Items that are not strings are dropped. A list such as [1] therefore comes back empty, which
// matches() treats as no restriction.
QStringList strings(const ORVJSONValue::Object& rule, const char* key)
{
    QStringList out;
    auto it = rule.find(QString::fromLatin1(key));
    if (it == rule.end())
        return out;
    if (auto items = it->second.arrayValue()) {
        for (const ORVJSONValue& item : *items) {
            if (auto s = item.stringValue())
                out.push_back(*s);
        }
    }
    return out;
}

// Digit runs compare as numbers, everything else by code unit.
int compareLabels(const QString& a, const QString& b)
{
    // Walks both labels in step. For "beta9" and "beta10" the letters tie, then the runs 9 and 10
    // are compared as numbers, so "beta9" comes first, where plain text order would put it last.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // isDigit() also accepts digits of other scripts, but the loops below take only 0 to 9.
        // Without the limit to ASCII, two such digits would give empty runs, neither index would
        // move and the loop would not end.
        if (a[i].isDigit() && b[j].isDigit() && a[i].unicode() < 128 && b[j].unicode() < 128) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && a[ie].unicode() >= '0' && a[ie].unicode() <= '9')
                ++ie;
            while (je < b.size() && b[je].unicode() >= '0' && b[je].unicode() <= '9')
                ++je;
            // Compare without converting (runs may be long): strip leading zeros, then length, then text.
            QStringView ra = QStringView(a).mid(i, ie - i), rb = QStringView(b).mid(j, je - j);
            // Stops at one digit, so "000" becomes "0" and not an empty run.
            while (ra.size() > 1 && ra[0] == QLatin1Char('0'))
                ra = ra.mid(1);
            while (rb.size() > 1 && rb[0] == QLatin1Char('0'))
                rb = rb.mid(1);
            if (ra.size() != rb.size())
                return ra.size() < rb.size() ? -1 : 1;
            if (const int c = ra.compare(rb); c != 0)
                return c < 0 ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // All compared parts tie, so the label with text left over is the greater: "beta" comes before
    // "beta2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// A parsed version: "1.2.0-rc-2" has the components 1, 2, 0 and the label "rc-2". An empty label
// means a release.
struct Version {
    QList<qint64> components;
    QString label;
};

Version parse(const QString& text)
{
    // Split once at the first "-", empty pieces dropped: leading dashes go,
    // and a trailing "-" leaves no label.
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char('-'))
        ++start;
    const QString rest = text.mid(start);
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    Version v;
    const QString core = dash < 0 ? rest : rest.left(dash);
    if (dash >= 0)
        v.label = rest.mid(dash + 1);
    for (const QString& piece : core.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok, 10);
        // A piece that is no number, or too large for qint64, counts as 0 and keeps its place, so
        // "1.x.3" reads as 1, 0, 3.
        v.components.push_back(ok ? n : 0);
    }
    return v;
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const Version va = parse(a), vb = parse(b);
    const qsizetype n = std::max(va.components.size(), vb.components.size());
    for (qsizetype i = 0; i < n; ++i) {
        // The shorter list is padded with zeros, so "1.2" and "1.2.0" tie here.
        const qint64 x = va.components.value(i, 0), y = vb.components.value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (va.label == vb.label)
        return 0;
    if (va.label.isEmpty())
        return 1;
    if (vb.label.isEmpty())
        return -1;
    return compareLabels(va.label, vb.label) < 0 ? -1 : 1;
}

// The result depends on the installation and the key alone, so an installation keeps its place in
// a rollout between runs, while another key places it anew. Digest bytes 00 00 01 05 give 261,
// hence bucket 61. The quint8 casts stop a signed char above 7F from spreading its sign into the
// higher bits.
int bucket(const ORVTargetingContext& context, const QString& key)
{
    const QByteArray digest = QCryptographicHash::hash((context.installID + QLatin1Char(':') + key).toUtf8(), QCryptographicHash::Sha256);
    const quint32 value = (quint32(quint8(digest[0])) << 24) | (quint32(quint8(digest[1])) << 16) | (quint32(quint8(digest[2])) << 8)
        | quint32(quint8(digest[3]));
    return static_cast<int>(value % 100);
}

bool matches(const ORVTargetingContext& c, const ORVJSONValue::Object& rule, const QString& key)
{
    // Buckets run from 0 to 99, so 25 admits buckets 0 to 24, 0 admits none and 100 admits all.
    if (auto n = wholeNumber(rule, "rollout"); n && !(bucket(c, key) < *n))
        return false;
    if (auto n = wholeNumber(rule, "min_build"); n && !(c.build >= *n))
        return false;
    if (auto n = wholeNumber(rule, "max_build"); n && !(c.build <= *n))
        return false;
    // This bound is exclusive, unlike max_build: build 50 passes a max_build of 50 but fails a
    // before_build of 50.
    if (auto n = wholeNumber(rule, "before_build"); n && !(c.build < *n))
        return false;
    if (auto v = text(rule, "min_version"); v && compareVersions(c.version, *v) < 0)
        return false;
    if (auto v = text(rule, "max_version"); v && compareVersions(c.version, *v) > 0)
        return false;
    if (auto v = text(rule, "os_min"); v && compareVersions(c.os, *v) < 0)
        return false;
    if (auto v = text(rule, "os_max"); v && compareVersions(c.os, *v) > 0)
        return false;
    // Entries must equal the context's value exactly, including case.
    if (const QStringList channels = strings(rule, "channels"); !channels.isEmpty() && !channels.contains(c.channel))
        return false;
    if (const QStringList locales = strings(rule, "locales"); !locales.isEmpty() && !locales.contains(c.language))
        return false;
    if (auto n = wholeNumber(rule, "min_days_since_install"); n && !(c.daysSinceInstall >= *n))
        return false;
    if (auto n = wholeNumber(rule, "min_sessions"); n && !(c.sessions >= *n))
        return false;
    // A rule without any known key ends here and matches every installation.
    return true;
}

} // namespace orv::ORVTargeting
