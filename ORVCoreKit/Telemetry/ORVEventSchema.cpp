/*
 * Turns JSON schema bytes into lookup tables of rules and decides from them whether an event,
 * metric, dimension, list or span name may be recorded. A load reads the file, parses it whole
 * and, when parsing fails or no file is found, falls back to a cached copy or to an empty schema.
 * Each check looks the name up first; apart from lists, an undeclared name is then refused by a
 * strict schema and held to general limits by a lenient one. The checks change no member, and the
 * tables they share are built once on first use.
 */
#include "ORVCoreKit/Telemetry/ORVEventSchema.h"

#include "ORVCoreKit/Storage/ORVFiles.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVText.h"
#include "ORVCoreKit/Json/ORVJsonStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orv {

namespace {

const QRegularExpression& nameExpression()
{
    static const QRegularExpression expression(QString::fromLatin1(ORVEventSchema::kNamePattern));
    return expression;
}

// Rules that use the standard value pattern share one compiled object, found by comparing the
// pattern text; other patterns get an object of their own. Syntax is not judged here, so an
// invalid expression still yields a non-null pointer and is turned down later in accepts().
std::shared_ptr<const QRegularExpression> compile(const QString& pattern)
{
    // The kit's own patterns are compiled once and shared by every rule.
    static const auto valueExpression
        = std::make_shared<const QRegularExpression>(QString::fromLatin1(ORVEventSchema::kValuePattern));
    if (pattern == QLatin1String(ORVEventSchema::kValuePattern))
        return valueExpression;
    return std::make_shared<const QRegularExpression>(pattern);
}

// Needed before pattern matching because "$" also matches just before a final newline: without
// this test "abc\n" would pass "^[a-z]+$".
bool hasLineBreak(const QString& value)
{
    // A character whose first scalar is a line break; CR LF starts with CR.
    for (QChar c : value) {
        switch (c.unicode()) {
        case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Reads an integer that fits qint64; fractions, strings and larger numbers give nothing, so 5 is
// read but 5.0 is not.
std::optional<qint64> boundedInteger(const nlohmann::json& value)
{
    // The unsigned case must come first: is_number_integer() is true for unsigned numbers too, and
    // a value above the qint64 maximum would otherwise wrap to a negative one.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) ? std::nullopt : std::optional<qint64>(static_cast<qint64>(u));
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

// A missing key, a value of another type and a parent that is no object all give null, so callers
// treat a malformed section as an absent one. The pointer refers into the given JSON and lives
// only as long as it does.
const nlohmann::json* objectMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() || !it->is_object() ? nullptr : &*it;
}

using jsonstrings::qs;

// Null gives an empty map. For an event this means that no properties are allowed, not that all
// are, because validate() compares the counts.
QMap<QString, ORVEventSchema::Rule> rules(const nlohmann::json* object)
{
    QMap<QString, ORVEventSchema::Rule> out;
    if (!object)
        return out;
    for (auto it = object->begin(); it != object->end(); ++it)
        out.insert(qs(it.key()), ORVEventSchema::Rule::fromJSON(&it.value()));
    return out;
}

std::optional<QByteArray> readFile(const QString& path)
{
    // The shipped schema is a resource; a cached copy on disk is read like
    // every kit file (never a pipe).
    if (path.startsWith(QLatin1Char(':'))) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    return files::readAll(path);
}

// The target is assigned only after fromData() has returned, so a failed parse leaves it as it
// was.
bool parses(const QByteArray& data, ORVEventSchema* schema)
{
    try {
        *schema = ORVEventSchema::fromData(data);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// --- Rule -------------------------------------------------------------------

ORVEventSchema::Rule ORVEventSchema::Rule::values(QSet<QString> accepted)
{
    Rule r;
    r.kind_ = Kind::values;
    r.values_ = std::move(accepted);
    return r;
}

// The expression is compiled here once; copies of the rule share it through the pointer, which
// keeps copying the rule maps cheap.
ORVEventSchema::Rule ORVEventSchema::Rule::pattern(const QString& expression)
{
    Rule r;
    r.kind_ = Kind::pattern;
    r.pattern_ = expression;
    r.compiled_ = compile(expression);
    return r;
}

ORVEventSchema::Rule ORVEventSchema::Rule::maxLength(qint64 characters)
{
    Rule r;
    r.kind_ = Kind::maxLength;
    r.maxLength_ = characters;
    return r;
}

ORVEventSchema::Rule ORVEventSchema::Rule::defaultRule()
{
    return pattern(QString::fromLatin1(kValuePattern));
}

// The keys are tried in the order "values", "pattern", "max_length", and the first usable one
// decides. One that cannot be read passes the choice on: {"values": ["a", 1], "max_length": 10}
// gives a length rule of 10.
ORVEventSchema::Rule ORVEventSchema::Rule::fromJSON(const nlohmann::json* value)
{
    if (!value || !value->is_object())
        return defaultRule();
    if (auto it = value->find("values"); it != value->end() && it->is_array()) {
        QSet<QString> set;
        bool allStrings = true;
        for (const auto& item : *it) {
            if (!item.is_string()) {
                allStrings = false;
                break;
            }
            set.insert(qs(item.get<std::string>()));
        }
        // An empty array also counts as all strings and makes a rule that refuses every value.
        if (allStrings)
            return values(std::move(set));
    }
    if (auto it = value->find("pattern"); it != value->end() && it->is_string())
        return pattern(qs(it->get<std::string>()));
    if (auto it = value->find("max_length"); it != value->end()) {
        if (auto n = boundedInteger(*it))
            return maxLength(*n);
    }
    return defaultRule();
}

bool ORVEventSchema::Rule::accepts(const QString& value) const
{
    // Empty text is refused under every kind, even when the accepted set contains it. checkList()
    // relies on this to detect missing fields.
    if (value.isEmpty() || hasLineBreak(value))
        return false;
    switch (kind_) {
    case Kind::values:
        return values_.contains(value);
    // The match is a search, so a pattern without anchors accepts any value that contains a match:
    // "[a-z]+" takes "12ab". The null test covers a default-constructed Rule, whose kind is
    // pattern but which has nothing compiled, so it refuses everything.
    case Kind::pattern:
        // Cheap bound first: never more characters than UTF-16 units.
        if (value.size() > kMaxPatternValueCharacters && text::characterCount(value) > kMaxPatternValueCharacters)
            return false;
        // An expression that does not compile matches nothing.
        return compiled_ && compiled_->isValid() && compiled_->match(value).hasMatch();
    case Kind::maxLength:
        // Counting is left for values over the limit in UTF-16 units. With a limit of 10, 8 units
        // pass at once, while 12 units may still fit, since characters outside the basic plane
        // take two units each.
        if (value.size() <= maxLength_)
            return true;
        return text::characterCount(value) <= maxLength_;
    }
    return false;
}

// Only the field that belongs to the kind is compared. compiled_ stays out because shared pointers
// compare by address, which would make two rules with the same custom pattern unequal.
bool ORVEventSchema::Rule::operator==(const Rule& other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::values: return values_ == other.values_;
    case Kind::pattern: return pattern_ == other.pattern_;
    case Kind::maxLength: return maxLength_ == other.maxLength_;
    }
    return false;
}

// --- Schema -----------------------------------------------------------------

ORVEventSchema::ORVEventSchema(bool strict, QMap<QString, QMap<QString, Rule>> events, QMap<QString, qint64> metrics,
    QMap<QString, Rule> dimensions, QMap<QString, List> lists, QSet<QString> performance)
    : strict_(strict)
    , events_(std::move(events))
    , metrics_(std::move(metrics))
    , dimensions_(std::move(dimensions))
    , lists_(std::move(lists))
    , performance_(std::move(performance))
{
}

const ORVEventSchema& ORVEventSchema::empty()
{
    static const ORVEventSchema schema;
    return schema;
}

// Built on the first call and constant afterwards, so validate() may keep pointers into it. Every
// property listed for an event is mandatory: "orv_message_action" needs both "message" and
// "action", the latter being one of three words.
const QMap<QString, QMap<QString, ORVEventSchema::Rule>>& ORVEventSchema::kitEvents()
{
    static const QMap<QString, QMap<QString, Rule>> table = [] {
        const Rule any = Rule::defaultRule();
        QMap<QString, QMap<QString, Rule>> t;
        t.insert(QStringLiteral("orv_message_shown"), { { QStringLiteral("message"), any } });
        t.insert(QStringLiteral("orv_message_action"),
            { { QStringLiteral("message"), any },
                { QStringLiteral("action"), Rule::values({ QStringLiteral("primary"), QStringLiteral("dismiss"), QStringLiteral("link") }) } });
        t.insert(QStringLiteral("orv_survey_shown"), { { QStringLiteral("survey"), any } });
        t.insert(QStringLiteral("orv_survey_answered"), { { QStringLiteral("survey"), any } });
        t.insert(QStringLiteral("orv_feedback_sent"), { { QStringLiteral("category"), Rule::pattern(QStringLiteral("^[a-z0-9_]{1,32}$")) } });
        t.insert(QStringLiteral("orv_update_prompt"),
            { { QStringLiteral("action"),
                Rule::values({ QStringLiteral("shown"), QStringLiteral("update"), QStringLiteral("later"), QStringLiteral("skip") }) } });
        return t;
    }();
    return table;
}

bool ORVEventSchema::isValidName(const QString& name)
{
    // Bounded by the pattern itself: at most 48 characters can match.
    return name.size() <= 48 && nameExpression().match(name).hasMatch();
}

// Only bad JSON, a root that is no object or a wrong version throws. Below that, a section or
// limit of the wrong type is skipped or takes its default, so one bad entry does not cost the host
// the whole schema.
ORVEventSchema ORVEventSchema::fromData(const QByteArray& data)
{
    const std::optional<nlohmann::json> parsed = ORVJSON::parse(data);
    if (!parsed)
        throw std::runtime_error("The schema is not JSON.");
    const nlohmann::json& root = *parsed;
    if (!root.is_object())
        throw std::runtime_error("The schema is not an object.");
    auto version = root.find("schema");
    // The comparison is between optionals, so a version that is not an integer, such as "1" or
    // 1.0, gives nothing and fails like a wrong number.
    if (version == root.end() || boundedInteger(*version) != std::optional<qint64>(1))
        throw std::runtime_error("The schema's version is not 1.");

    ORVEventSchema s;
    if (auto it = root.find("strict"); it != root.end() && it->is_boolean())
        s.strict_ = it->get<bool>();
    if (const auto* events = objectMember(root, "events")) {
        for (auto it = events->begin(); it != events->end(); ++it)
            s.events_.insert(qs(it.key()), rules(objectMember(it.value(), "props")));
    }
    if (const auto* metrics = objectMember(root, "metrics")) {
        for (auto it = metrics->begin(); it != metrics->end(); ++it) {
            // The default stays when "max" is absent or not an integer: {} and {"max": 2.5} both
            // allow up to 1000000, {"max": 50} up to 50.
            qint64 max = kDefaultMetricMax;
            if (it->is_object()) {
                if (auto m = it->find("max"); m != it->end()) {
                    if (auto n = boundedInteger(*m))
                        max = *n;
                }
            }
            s.metrics_.insert(qs(it.key()), max);
        }
    }
    s.dimensions_ = rules(objectMember(root, "dimensions"));
    if (const auto* lists = objectMember(root, "lists")) {
        for (auto it = lists->begin(); it != lists->end(); ++it) {
            // An entry that is no object still declares the list, with 64 items at most and no
            // fields, so its items must be empty.
            List list;
            if (it->is_object()) {
                if (auto m = it->find("max_items"); m != it->end()) {
                    if (auto n = boundedInteger(*m))
                        list.maxItems = *n;
                }
                list.fields = rules(objectMember(it.value(), "fields"));
            }
            s.lists_.insert(qs(it.key()), std::move(list));
        }
    }
    // Only the keys count; their values are never read, and an array of names is ignored.
    if (const auto* performance = objectMember(root, "performance")) {
        for (auto it = performance->begin(); it != performance->end(); ++it)
            s.performance_.insert(qs(it.key()));
    }
    return s;
}

// Folder order is priority: a folder without the file is passed over, but the first file that can
// be read settles the search, good or broken. Without a resource name the cached copy is not
// consulted either.
ORVEventSchema ORVEventSchema::load(const std::optional<QString>& resource, const QStringList& folders, const QString& cachedCopy)
{
    if (!resource)
        return empty();
    const QString fileName = *resource + QStringLiteral(".json");
    for (const QString& folder : folders) {
        const std::optional<QByteArray> bytes = readFile(QDir(folder).filePath(fileName));
        if (!bytes)
            continue;
        ORVEventSchema schema;
        if (!parses(*bytes, &schema))
            break; // a broken file in this build: fall back to the last good copy
        // Reached only after a successful parse, so a broken file never replaces the good copy. A
        // missing copy reads as nothing, which differs from the bytes and triggers the first
        // write; equal bytes spare the disk.
        if (readFile(cachedCopy) != bytes) {
            files::makePrivateDirectories(QFileInfo(cachedCopy).absolutePath());
            files::writeAtomically(cachedCopy, *bytes);
        }
        return schema;
    }
    ORVEventSchema cached;
    if (const auto bytes = readFile(cachedCopy); bytes && parses(*bytes, &cached))
        return cached;
    return empty();
}

ORVEventSchema ORVEventSchema::load(const std::optional<QString>& resource, const QString& folder)
{
    if (!resource)
        return empty();
    ORVEventSchema schema;
    if (const auto bytes = readFile(QDir(folder).filePath(*resource + QStringLiteral(".json"))); bytes && parses(*bytes, &schema))
        return schema;
    return empty();
}

// The result is all or nothing: one bad property refuses the event, and no property is dropped or
// altered.
std::optional<ORVEventSchema::Properties> ORVEventSchema::validate(const QString& event, const Properties& properties) const
{
    if (!isValidName(event))
        return std::nullopt;
    const QMap<QString, Rule>* declared = nullptr;
    // The kit's table is searched first, so a host entry of the same name has no effect.
    if (auto it = kitEvents().constFind(event); it != kitEvents().constEnd())
        declared = &*it;
    else if (auto own = events_.constFind(event); own != events_.constEnd())
        declared = &*own;

    if (declared) {
        // Equal sizes plus every declared key being present prove that the key sets are identical.
        // With a and b declared, {a} fails on size and {a, c} fails on the missing b.
        if (properties.size() != declared->size())
            return std::nullopt;
        for (auto it = declared->constBegin(); it != declared->constEnd(); ++it) {
            auto value = properties.constFind(it.key());
            if (value == properties.constEnd() || !it.value().accepts(*value))
                return std::nullopt;
        }
        return properties;
    }
    // Undeclared names with the "orv_" prefix are refused even by a lenient schema, which keeps
    // the prefix reserved.
    if (strict_ || event.startsWith(QLatin1String("orv_")) || properties.size() > kMaxUndeclaredProperties)
        return std::nullopt;
    static const Rule fallback = Rule::defaultRule();
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        if (!isValidName(it.key()) || !fallback.accepts(it.value()))
            return std::nullopt;
    }
    return properties;
}

bool ORVEventSchema::acceptsMetric(const QString& name, qint64 value) const
{
    if (!isValidName(name) || value < 0)
        return false;
    // The maximum is inclusive: with 50 declared, 50 passes and 51 does not. An undeclared name in
    // a lenient schema has no upper bound, as the default maximum is applied only while parsing
    // declared metrics.
    if (auto it = metrics_.constFind(name); it != metrics_.constEnd())
        return value <= *it;
    return !strict_;
}

bool ORVEventSchema::acceptsDimension(const QString& name, const QString& value) const
{
    if (!isValidName(name))
        return false;
    if (auto it = dimensions_.constFind(name); it != dimensions_.constEnd())
        return it->accepts(value);
    static const Rule fallback = Rule::defaultRule();
    return !strict_ && fallback.accepts(value);
}

// Unlike the other checks, this one refuses an undeclared name even when the schema is lenient. It
// stops at the first problem, testing the item count before any item.
std::optional<QString> ORVEventSchema::checkList(const QString& name, const QList<Properties>& items) const
{
    auto list = lists_.constFind(name);
    if (list == lists_.constEnd())
        return QStringLiteral("list %1 is not in the schema").arg(name);
    // The several-argument form of arg() substitutes in one pass, so a "%1" inside a name or value
    // is not expanded again.
    if (items.size() > list->maxItems)
        return QStringLiteral("list %1 has %2 items, at most %3").arg(name, QString::number(items.size()), QString::number(list->maxItems));
    for (const Properties& item : items) {
        // QMap iterates its keys in ascending order.
        for (auto it = item.constBegin(); it != item.constEnd(); ++it) {
            if (!list->fields.contains(it.key()))
                return QStringLiteral("list %1: field %2 is not in the schema").arg(name, it.key());
        }
        for (auto field = list->fields.constBegin(); field != list->fields.constEnd(); ++field) {
            // A missing field reads as an empty string, which no rule accepts, so every declared
            // field is required in every item.
            const QString value = item.value(field.key());
            if (!field->accepts(value))
                return QStringLiteral("list %1: %2 \u201C%3\u201D is not accepted").arg(name, field.key(), value);
        }
    }
    return std::nullopt;
}

bool ORVEventSchema::acceptsSpan(const QString& name) const
{
    if (!isValidName(name))
        return false;
    return performance_.contains(name) || !strict_;
}

bool ORVEventSchema::operator==(const ORVEventSchema& other) const
{
    if (strict_ != other.strict_ || events_ != other.events_ || metrics_ != other.metrics_ || dimensions_ != other.dimensions_
        || performance_ != other.performance_)
        return false;
    // List has no equality operator, so the maps cannot be compared directly. keys() comes out
    // sorted, which makes equal sets of names compare equal.
    return lists_.keys() == other.lists_.keys();
}

} // namespace orv
