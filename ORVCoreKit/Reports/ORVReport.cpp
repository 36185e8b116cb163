/*
 * Builds the parts of a report within their limits and converts a whole report to and from JSON.
 * The two jobs keep apart: the constructors cut and clean what they are given, while reading takes
 * values as they stand, so stored content is not trimmed a second time. Writing hands the key
 * style down from the report through one small helper per section, each filling its own object.
 * Reading mirrors that and also hands down a path that grows with each level, so a decoding error
 * can name the exact place. The key style used for reading must be the one used for writing.
 */
#include "ORVCoreKit/Reports/ORVReport.h"

#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Storage/ORVText.h"

#include <QRegularExpression>

namespace orv {

using coding::json;
using coding::ObjectReader;
using coding::ObjectWriter;

// These words go into request bodies and kit files. Changing one makes entries already stored
// under the old word fail to decode.
QString rawValue(ORVReportKind kind)
{
    // No default case, so that a compiler can warn when a new kind has no word.
    switch (kind) {
    case ORVReportKind::crash: return QStringLiteral("crash");
    case ORVReportKind::hang: return QStringLiteral("hang");
    case ORVReportKind::error: return QStringLiteral("error");
    case ORVReportKind::feedback: return QStringLiteral("feedback");
    }
    // Reached only by a value outside the enum; the null string matches no kind's word.
    return {};
}

// Compares the text with each kind's own rawValue(), so the two directions can't drift apart. A
// new kind must also join this list, or reports of that kind could be written but not read back.
// The match is exact: "crash" is found, "Crash" is not.
std::optional<ORVReportKind> reportKindFromRawValue(const QString& text)
{
    for (auto k : { ORVReportKind::crash, ORVReportKind::hang, ORVReportKind::error, ORVReportKind::feedback }) {
        if (rawValue(k) == text)
            return k;
    }
    return std::nullopt;
}

QString rawValue(ORVReport::Attachment::Kind kind)
{
    using K = ORVReport::Attachment::Kind;
    switch (kind) {
    case K::log: return QStringLiteral("log");
    case K::crashReport: return QStringLiteral("crash_report");
    case K::handler: return QStringLiteral("handler");
    case K::metrickit: return QStringLiteral("metrickit");
    case K::screenshot: return QStringLiteral("screenshot");
    case K::file: return QStringLiteral("file");
    case K::text: return QStringLiteral("text");
    }
    return {};
}

// Works like the lookup of report kinds, and its list needs each new kind too. The word is not
// always the enumerator's spelling: "crash_report" gives crashReport, while "crashReport" gives
// nothing.
std::optional<ORVReport::Attachment::Kind> attachmentKindFromRawValue(const QString& text)
{
    using K = ORVReport::Attachment::Kind;
    for (auto k : { K::log, K::crashReport, K::handler, K::metrickit, K::screenshot, K::file, K::text }) {
        if (rawValue(k) == text)
            return k;
    }
    return std::nullopt;
}

// Covers the same three fields as the defaulted operator==, as hashed containers need equal images
// to have equal hashes. A field that equality ignores must not be mixed in here.
size_t qHash(const ORVReport::Image& image, size_t seed)
{
    return qHashMulti(seed, image.name, image.uuid, image.arch);
}

// Constructors with limits.

ORVReport::Crash::Occurrence ORVReport::Crash::Occurrence::make(QString process, Instant time, QString version, QString build, bool startup,
    std::optional<QString> signal, std::optional<QString> exception, std::optional<QString> reason)
{
    // A missing reason stays missing; it does not turn into an empty string.
    if (reason)
        reason = text::prefixCharacters(*reason, kMaxReasonCharacters);
    return { std::move(process), time, std::move(version), std::move(build), startup, std::move(signal), std::move(exception), std::move(reason) };
}

ORVReport::Crash ORVReport::Crash::make(QString process, bool loop, QList<Occurrence> occurrences)
{
    // The cut is made at the front: of 25 occurrences, mid(5) keeps those at indexes 5 to 24.
    // Callers who want the newest to survive must pass the oldest first.
    if (occurrences.size() > kMaxOccurrences)
        occurrences = occurrences.mid(occurrences.size() - kMaxOccurrences);
    return { std::move(process), loop, std::move(occurrences) };
}

ORVReport::ErrorInfo ORVReport::ErrorInfo::make(QString domain, qint64 code, std::optional<QString> type, std::optional<QString> message, bool handled)
{
    if (message)
        message = text::prefixCharacters(*message, kMaxMessageCharacters);
    return { std::move(domain), code, std::move(type), std::move(message), handled };
}

// Keeps the end of the content, not its start, so a long log loses its oldest lines first.
ORVReport::Attachment ORVReport::Attachment::text(const QString& name, Kind type, const QString& content, const QString& contentType)
{
    // The text:: here is the namespace even inside a function named text, because a name before ::
    // is looked up among namespaces and types only.
    return { sanitizedName(name), type, contentType, QStringLiteral("utf8"), text::suffixUtf8(content, kMaxTextBytes) };
}

// Applies no size limit, so callers must bound the bytes themselves. Base64 makes four characters
// of every three bytes: 3,145,728 bytes become 4,194,304 characters.
ORVReport::Attachment ORVReport::Attachment::data(const QString& name, Kind type, const QByteArray& bytes, const QString& contentType)
{
    return { sanitizedName(name), type, contentType, QStringLiteral("base64"), QString::fromLatin1(bytes.toBase64()) };
}

namespace {

// Every scalar outside the allowed set becomes one "_"; no length limit.
QString scrubbedName(const QString& name, qsizetype limit)
{
    QString out;
    // Each scalar adds exactly one character to the output, so the limit counts scalars of the
    // input and not its UTF-16 units. Callers choose the limit, and a limit one above the real one
    // shows whether a name is too long.
    for (qsizetype i = 0; i < name.size() && out.size() < limit; ++i) {
        const char16_t c = name[i].unicode();
        // A surrogate pair is one scalar, and never an allowed one.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode()))
            ++i;
        // For a pair, c still holds the high surrogate, which fails every range, so "a😀b" gives
        // "a_b". An unpaired surrogate becomes "_" as well.
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-'
            || c == u' ';
        out += allowed ? QChar(c) : QChar(u'_');
    }
    return out;
}

} // namespace

QString ORVReport::Attachment::sanitizedName(const QString& name)
{
    const QString out = scrubbedName(name, kMaxNameCharacters);
    if (out.isEmpty())
        return QStringLiteral("attachment");
    return out;
}

// Works the size out anew on each call by decoding or converting the whole content, so keep the
// result when it is needed repeatedly. Any encoding word other than "base64" is counted as text.
qint64 ORVReport::Attachment::byteCount() const
{
    if (encoding == QLatin1String("base64")) {
        QByteArray bytes;
        return text::decodeStrictBase64(content, &bytes) ? bytes.size() : 0;
    }
    return content.toUtf8().size();
}

// The set carries the names taken so far from one call to the next, and each call adds exactly
// one. An unused name is kept as it is, without cleaning; only numbered names are sanitized. Names
// are compared exactly, so "Log.txt" and "log.txt" do not clash.
ORVReport::Attachment ORVReport::Attachment::withUniqueName(QSet<QString>& used) const
{
    Attachment copy = *this;
    if (!used.contains(name)) {
        used.insert(name);
        return copy;
    }
    // With no slash this is -1, so the test below asks for a dot after the first character. ".env"
    // therefore has no extension and becomes ".env-2", while "a.tar.gz" splits at the last dot and
    // becomes "a.tar-2.gz".
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString base = name, extension;
    if (dot > slash + 1) { // a leading dot does not start an extension
        base = name.left(dot);
        extension = name.mid(dot + 1);
    }
    // Ends because every k gives a different candidate and the set is finite. Numbering starts at
    // 2, as the first holder of the name counts as number one.
    for (int k = 2;; ++k) {
        const QString number = QLatin1Char('-') + QString::number(k);
        const QString tail = extension.isEmpty() ? number : number + QLatin1Char('.') + extension;
        QString candidate = sanitizedName(base + tail);
        // Scrubbing to 121 characters is enough to tell a name that fits from one that is too
        // long. For 116 letters plus ".txt", the tail "-2.txt" takes 6 characters, so the base is
        // cut to 114 and the result is 120 long. If the tail alone fills all 120, the extension is
        // given up: the first 118 characters of the name are kept, followed by "-2".
        if (scrubbedName(base + tail, kMaxNameCharacters + 1).size() > kMaxNameCharacters) {
            // Cut at the length limit, every number would give the same
            // name: the base gives way so the number (and the extension,
            // when it leaves room) stays.
            const QString keptTail = scrubbedName(tail, kMaxNameCharacters);
            if (keptTail.size() < kMaxNameCharacters)
                candidate = scrubbedName(base, kMaxNameCharacters - keptTail.size()) + keptTail;
            else
                candidate = scrubbedName(name, kMaxNameCharacters - number.size()) + number;
        }
        if (!used.contains(candidate)) {
            used.insert(candidate);
            copy.name = candidate;
            return copy;
        }
    }
}

// Keeps the order, and the first attachment with a name keeps that name. Generated names count as
// taken too: "a", "a", "a-2" become "a", "a-2", "a-2-2".
QList<ORVReport::Attachment> ORVReport::Attachment::deduplicated(const QList<Attachment>& attachments)
{
    QSet<QString> used;
    QList<Attachment> out;
    out.reserve(attachments.size());
    for (const Attachment& a : attachments)
        out.append(a.withUniqueName(used));
    return out;
}

// Tests the trimmed text but hands nothing back, so an address with spaces around it passes and
// the caller must trim it before use.
bool ORVReport::isValidEmail(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (text::characterCount(trimmed) > 254)
        return false;
    static const QRegularExpression re(QStringLiteral(R"(^[^\s@]+@[^\s@]+\.[^\s@]{2,}$)"), QRegularExpression::UseUnicodePropertiesOption);
    return re.match(trimmed).hasMatch();
}

// Coding.

namespace {

template <class T, class F>
json array(const QList<T>& items, F&& convert)
{
    // Starts as an array so that an empty list is written as [] and not as null.
    json a = json::array();
    for (const T& item : items)
        a.push_back(convert(item));
    return a;
}

// Converts each item under its own indexed path, so an error names the item and not just the list.
// The first item that throws abandons the whole list.
template <class F>
auto readArray(const json& value, const std::string& path, F&& convert)
{
    // Must come before the loop: size() is 0 for null and 1 for a plain string or number, so the
    // loop alone would take null for an empty list.
    coding::asArray(value, path);
    // decltype only asks for the return type of convert; the call inside it is never run.
    QList<decltype(convert(value, path))> out;
    for (size_t i = 0; i < value.size(); ++i)
        out.append(convert(value[i], coding::indexPath(path, i)));
    return out;
}

json occurrenceJSON(const ORVReport::Crash::Occurrence& o, ORVKeyStyle style)
{
    ObjectWriter w(style);
    w.set("process", coding::text(o.process)).set("time", coding::date(o.time)).set("version", coding::text(o.version));
    w.set("build", coding::text(o.build)).set("startup", o.startup);
    w.setOptional("signal", o.signal, coding::text).setOptional("exception", o.exception, coding::text).setOptional("reason", o.reason, coding::text);
    return w.take();
}

ORVReport::Crash::Occurrence occurrenceFrom(const json& value, ORVKeyStyle style, const std::string& path)
{
    ObjectReader r(value, style, path);
    // The values fill the struct by position, so their order must follow the member declarations.
    // Swapping two strings, such as version and build, would still compile. Braces also fix the
    // evaluation order from left to right, so the first bad field is the one reported.
    return { r.string("process"), r.date("time"), r.string("version"), r.string("build"), r.boolean("startup"), r.optionalString("signal"),
        r.optionalString("exception"), r.optionalString("reason") };
}

json crashJSON(const ORVReport::Crash& c, ORVKeyStyle style)
{
    ObjectWriter w(style);
    w.set("process", coding::text(c.process)).set("loop", c.loop);
    w.set("occurrences", array(c.occurrences, [style](const auto& o) { return occurrenceJSON(o, style); }));
    return w.take();
}

ORVReport::Crash crashFrom(const json& value, ORVKeyStyle style, const std::string& path)
{
    ObjectReader r(value, style, path);
    ORVReport::Crash c;
    c.process = r.string("process");
    c.loop = r.boolean("loop");
    // Takes all the stored occurrences, as the limit of 20 belongs to make().
    c.occurrences = readArray(r.required("occurrences"), r.path("occurrences"),
        [style](const json& v, const std::string& p) { return occurrenceFrom(v, style, p); });
    return c;
}

json hangJSON(const ORVReport::Hang& h, ORVKeyStyle style)
{
    ObjectWriter w(style);
    w.set("process", coding::text(h.process)).set("durationMs", h.durationMs);
    w.setOptional("samples", h.samples, [](qint64 v) { return json(v); });
    w.setOptional("matchingSamples", h.matchingSamples, [](qint64 v) { return json(v); });
    return w.take();
}

ORVReport::Hang hangFrom(const json& value, ORVKeyStyle style, const std::string& path)
{
    ObjectReader r(value, style, path);
    return { r.string("process"), r.int64("durationMs"), r.optionalInt64("samples"), r.optionalInt64("matchingSamples") };
}

json errorJSON(const ORVReport::ErrorInfo& e, ORVKeyStyle style)
{
    ObjectWriter w(style);
    w.set("domain", coding::text(e.domain)).set("code", e.code).set("handled", e.handled);
    w.setOptional("type", e.type, coding::text).setOptional("message", e.message, coding::text);
    return w.take();
}

ORVReport::ErrorInfo errorFrom(const json& value, ORVKeyStyle style, const std::string& path)
{
    ObjectReader r(value, style, path);
    // Filled by position in declaration order, where handled comes last; the order of the keys in
    // the JSON does not matter.
    return { r.string("domain"), r.int64("code"), r.optionalString("type"), r.optionalString("message"), r.boolean("handled") };
}

json frameJSON(const ORVReport::Stack::Frame& f, ORVKeyStyle style)
{
    ObjectWriter w(style);
    // The offset stays unsigned on both sides, since it may be a full 64-bit address when i is -1.
    w.set("i", f.i).set("o", json(static_cast<std::uint64_t>(f.o)));
    w.setOptional("s", f.s, coding::text);
    return w.take();
}

json threadJSON(const ORVReport::Stack::Thread& t, ORVKeyStyle style)
{
    ObjectWriter w(style);
    w.setOptional("name", t.name, coding::text);
    w.set("crashed", t.crashed);
    w.set("frames", array(t.frames, [style](const auto& f) { return frameJSON(f, style); }));
    return w.take();
}

json stackJSON(const ORVReport::Stack& s, ORVKeyStyle style)
{
    ObjectWriter w(style);
    w.set("threads", array(s.threads, [style](const auto& t) { return threadJSON(t, style); }));
    return w.take();
}

ORVReport::Stack stackFrom(const json& value, ORVKeyStyle style, const std::string& path)
{
    ObjectReader r(value, style, path);
    ORVReport::Stack s;
    s.threads = readArray(r.required("threads"), r.path("threads"), [style](const json& v, const std::string& p) {
        ObjectReader t(v, style, p);
        ORVReport::Stack::Thread thread;
        thread.name = t.optionalString("name");
        thread.crashed = t.boolean("crashed");
        thread.frames = readArray(t.required("frames"), t.path("frames"), [style](const json& fv, const std::string& fp) {
            ObjectReader f(fv, style, fp);
            // The index i is taken as read; the report's images are not at hand here to check its
            // range.
            return ORVReport::Stack::Frame { f.int64("i"), f.uint64("o"), f.optionalString("s") };
        });
        return thread;
    });
    return s;
}

json imageJSON(const ORVReport::Image& i, ORVKeyStyle style)
{
    ObjectWriter w(style);
    w.set("name", coding::text(i.name)).set("uuid", coding::text(i.uuid)).set("arch", coding::text(i.arch));
    return w.take();
}

ORVReport::Image imageFrom(const json& value, ORVKeyStyle style, const std::string& path)
{
    ObjectReader r(value, style, path);
    return { r.string("name"), r.string("uuid"), r.string("arch") };
}

} // namespace

// Uses the same helper as a stack inside a report, so both have the same shape.
nlohmann::json ORVReport::Stack::toJSON(ORVKeyStyle style) const
{
    return stackJSON(*this, style);
}

ORVReport::Stack ORVReport::Stack::fromJSON(const nlohmann::json& value, ORVKeyStyle style, const std::string& path)
{
    return stackFrom(value, style, path);
}

nlohmann::json ORVReport::Image::toJSON(ORVKeyStyle style) const
{
    return imageJSON(*this, style);
}

ORVReport::Image ORVReport::Image::fromJSON(const nlohmann::json& value, ORVKeyStyle style, const std::string& path)
{
    return imageFrom(value, style, path);
}

nlohmann::json ORVReport::Attachment::toJSON(ORVKeyStyle style) const
{
    ObjectWriter w(style);
    w.set("name", coding::text(name)).set("type", coding::text(rawValue(type))).set("contentType", coding::text(contentType));
    w.set("encoding", coding::text(encoding)).set("content", coding::text(content));
    return w.take();
}

// Name, encoding and content are taken unchanged: no sanitizing, no size limit and no check of the
// encoding word. Only the type must be a known word.
ORVReport::Attachment ORVReport::Attachment::fromJSON(const nlohmann::json& value, ORVKeyStyle style, const std::string& path)
{
    ObjectReader r(value, style, path);
    Attachment a;
    a.name = r.string("name");
    const QString word = r.string("type");
    const auto kind = attachmentKindFromRawValue(word);
    // fail() has to leave by throwing, because the empty optional would be dereferenced next.
    if (!kind)
        coding::fail(r.path("type"), "Not an attachment type: " + word.toStdString());
    a.type = *kind;
    a.contentType = r.string("contentType");
    a.encoding = r.string("encoding");
    a.content = r.string("content");
    return a;
}

nlohmann::json ORVReport::toJSON(ORVKeyStyle style) const
{
    ObjectWriter w(style);
    w.set("schema", schema).set("kind", coding::text(rawValue(kind))).set("supportId", coding::text(supportId));
    w.set("client", client.toJSON(style));
    w.setOptional("occurredAt", occurredAt, coding::date);
    w.setOptional("category", category, coding::text).setOptional("message", message, coding::text);
    w.setOptional("email", email, coding::text).setOptional("threadToken", threadToken, coding::text);
    w.setOptional("crash", crash, [style](const Crash& c) { return crashJSON(c, style); });
    w.setOptional("hang", hang, [style](const Hang& h) { return hangJSON(h, style); });
    w.setOptional("error", error, [style](const ErrorInfo& e) { return errorJSON(e, style); });
    w.setOptional("stack", stack, [style](const Stack& s) { return stackJSON(s, style); });
    // An empty list is still a present section and is written as [], which reads back as an empty
    // list and not as a missing one.
    w.setOptional("images", images, [style](const QList<Image>& list) { return array(list, [style](const Image& i) { return imageJSON(i, style); }); });
    // Breadcrumbs get no key style, so they look the same in request bodies and in kit files.
    w.setOptional("breadcrumbs", breadcrumbs, [](const QList<ORVBreadcrumb>& list) { return array(list, [](const ORVBreadcrumb& b) { return b.toJSON(); }); });
    w.setOptional("context", context, coding::stringMap);
    w.set("attachments", array(attachments, [style](const Attachment& a) { return a.toJSON(style); }));
    return w.take();
}

// Needs schema, kind, supportId, client and attachments; the other sections may be missing.
// Neither the schema number nor the match between the kind and its sections is checked, so a crash
// report without a crash section still decodes.
ORVReport ORVReport::fromJSON(const nlohmann::json& value, ORVKeyStyle style)
{
    ObjectReader r(value, style);
    ORVReport report;
    report.schema = r.int64("schema");
    const QString word = r.string("kind");
    const auto kind = reportKindFromRawValue(word);
    if (!kind)
        coding::fail(r.path("kind"), "Not a report kind: " + word.toStdString());
    report.kind = *kind;
    report.supportId = r.string("supportId");
    report.client = ORVClientInfo::fromJSON(r.required("client"), style, r.path("client"));
    report.occurredAt = r.optionalDate("occurredAt");
    report.category = r.optionalString("category");
    report.message = r.optionalString("message");
    report.email = r.optionalString("email");
    report.threadToken = r.optionalString("threadToken");
    // find() gives a null pointer for a missing section, which leaves the optional unset. A
    // section that is present but malformed fails the whole report.
    if (const json* v = r.find("crash"))
        report.crash = crashFrom(*v, style, r.path("crash"));
    if (const json* v = r.find("hang"))
        report.hang = hangFrom(*v, style, r.path("hang"));
    if (const json* v = r.find("error"))
        report.error = errorFrom(*v, style, r.path("error"));
    if (const json* v = r.find("stack"))
        report.stack = stackFrom(*v, style, r.path("stack"));
    if (const json* v = r.find("images"))
        report.images = readArray(*v, r.path("images"), [style](const json& iv, const std::string& p) { return imageFrom(iv, style, p); });
    if (const json* v = r.find("breadcrumbs"))
        report.breadcrumbs = readArray(*v, r.path("breadcrumbs"), [](const json& bv, const std::string& p) { return ORVBreadcrumb::fromJSON(bv, p); });
    report.context = r.optionalStringMap("context");
    report.attachments = readArray(r.required("attachments"), r.path("attachments"),
        [style](const json& av, const std::string& p) { return Attachment::fromJSON(av, style, p); });
    return report;
}

// Always uses wire keys, so these bytes must not be read back with the stored style. The preview
// and the compact form start from the same toJSON() result.
QByteArray ORVReport::encoded(bool pretty) const
{
    return ORVJSON::encode(toJSON(ORVKeyStyle::wire), pretty);
}

} // namespace orv
