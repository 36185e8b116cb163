#pragma once
// The host's declaration of what usage telemetry may record: events with
// their properties, metrics, dimensions, lists and span names, and how each
// value must look. Read once from the host's JSON schema file (cached under
// "Telemetry/schema.json" so that a broken file in a later build falls back
// to the last good one), immutable afterwards and safe to read from any
// thread. The checks are pure functions; the kit's own "orv_" events are
// judged by a fixed table no host schema can change.
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

namespace orv {

class ORVEventSchema {
public:
    class Rule {
    public:
        enum class Kind { values, pattern, maxLength };

        static Rule values(QSet<QString> accepted);
        static Rule pattern(const QString& expression);
        static Rule maxLength(qint64 characters);
        // The rule for undeclared names: a pattern rule with valuePattern.
        static Rule defaultRule();
        // A rule object of the schema file; anything unreadable (or absent)
        // gives the default rule.
        static Rule fromJSON(const nlohmann::json* value);

        Kind kind() const { return kind_; }
        const QSet<QString>& acceptedValues() const { return values_; }
        const QString& patternText() const { return pattern_; }
        qint64 maxCharacters() const { return maxLength_; }

        bool accepts(const QString& value) const;
        bool operator==(const Rule& other) const;

    private:
        Kind kind_ = Kind::pattern;
        QSet<QString> values_;
        QString pattern_;
        std::shared_ptr<const QRegularExpression> compiled_;
        qint64 maxLength_ = 0;
    };

    struct List {
        qint64 maxItems = 64;
        QMap<QString, Rule> fields;
    };

    using Properties = QMap<QString, QString>;

    static constexpr qsizetype kMaxPatternValueCharacters = 200;
    static constexpr qsizetype kMaxUndeclaredProperties = 8;
    static constexpr qint64 kDefaultMetricMax = 1'000'000;
    static constexpr const char* kNamePattern = "^[a-z][a-z0-9_]{0,47}$";
    static constexpr const char* kValuePattern = "^[A-Za-z0-9_.\\-]{1,64}$";

    ORVEventSchema() = default; // empty: lenient, nothing declared
    ORVEventSchema(bool strict, QMap<QString, QMap<QString, Rule>> events, QMap<QString, qint64> metrics,
        QMap<QString, Rule> dimensions, QMap<QString, List> lists, QSet<QString> performance);

    static const ORVEventSchema& empty();
    static const QMap<QString, QMap<QString, Rule>>& kitEvents();
    static bool isValidName(const QString& name);

    // Parses a schema file; throws std::runtime_error (or the parser's
    // error) for anything that is not a version-1 schema object.
    static ORVEventSchema fromData(const QByteArray& data);
    // The first parseable file named "<resource>.json" among the folders
    // (kept as the cached copy when it differs), else the cached copy, else
    // empty. Never fails.
    static ORVEventSchema load(const std::optional<QString>& resource, const QStringList& folders, const QString& cachedCopy);
    // The same from one folder, without a cached copy.
    static ORVEventSchema load(const std::optional<QString>& resource, const QString& folder);

    bool strict() const { return strict_; }
    const QMap<QString, QMap<QString, Rule>>& events() const { return events_; }
    const QMap<QString, qint64>& metrics() const { return metrics_; }
    const QMap<QString, Rule>& dimensions() const { return dimensions_; }
    const QMap<QString, List>& lists() const { return lists_; }
    const QSet<QString>& performance() const { return performance_; }

    // The properties to record, or nothing when the event is refused.
    std::optional<Properties> validate(const QString& event, const Properties& properties) const;
    bool acceptsMetric(const QString& name, qint64 value) const;
    bool acceptsDimension(const QString& name, const QString& value) const;
    // Why the list is refused, or nothing when it is accepted.
    std::optional<QString> checkList(const QString& name, const QList<Properties>& items) const;
    bool acceptsList(const QString& name, const QList<Properties>& items) const { return !checkList(name, items); }
    bool acceptsSpan(const QString& name) const;

    // Lists compare by name only.
    bool operator==(const ORVEventSchema& other) const;

private:
    bool strict_ = false;
    QMap<QString, QMap<QString, Rule>> events_;
    QMap<QString, qint64> metrics_;
    QMap<QString, Rule> dimensions_;
    QMap<QString, List> lists_;
    QSet<QString> performance_;
};

} // namespace orv
