#pragma once
// Helpers the kit's record types use to write and read themselves in either
// key style (internal to the kit; pulls in the full JSON header).
#include "ORVCoreKit/Storage/ORVJSON.h"

#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <unordered_map>

namespace orv::coding {

using json = nlohmann::json;

inline json text(const QString& value) { return json(value.toStdString()); }
inline json date(Instant value) { return json(ORVJSON::string(value).toStdString()); }
json stringMap(const QMap<QString, QString>& map);

// Writes one record: field names as declared, turned into snake case for the
// wire. Absent optionals are left out, never written as null.
class ObjectWriter {
public:
    explicit ObjectWriter(ORVKeyStyle style);
    ObjectWriter& set(const char* field, json value);
    template <class T, class F>
    ObjectWriter& setOptional(const char* field, const std::optional<T>& value, F&& convert)
    {
        if (value)
            set(field, convert(*value));
        return *this;
    }
    json take() { return std::move(object_); }

private:
    ORVKeyStyle style_;
    json object_;
};

// Reads one record. A missing required key, a wrong JSON type or a bad date
// throws ORVDecodingError naming the coding path; a missing key or a null
// gives an absent optional; unknown keys are ignored.
class ObjectReader {
public:
    ObjectReader(const json& value, ORVKeyStyle style, std::string path = {});

    ORVKeyStyle style() const { return style_; }
    std::string path(const char* field) const;

    const json* find(const char* field) const; // null when missing or null
    const json& required(const char* field) const;

    QString string(const char* field) const;
    std::optional<QString> optionalString(const char* field) const;
    qint64 int64(const char* field) const;
    std::optional<qint64> optionalInt64(const char* field) const;
    // Whole numbers that must fit 32 bits (process ids, signal numbers); a
    // larger one fails as "out of range".
    qint32 int32(const char* field) const;
    std::optional<qint32> optionalInt32(const char* field) const;
    quint64 uint64(const char* field) const;
    bool boolean(const char* field) const;
    std::optional<bool> optionalBoolean(const char* field) const;
    Instant date(const char* field) const;
    std::optional<Instant> optionalDate(const char* field) const;
    QMap<QString, QString> stringMap(const char* field) const;
    std::optional<QMap<QString, QString>> optionalStringMap(const char* field) const;

private:
    const json& object_;
    ORVKeyStyle style_;
    std::string path_;
    std::unordered_map<std::string, const json*> wireKeys_;
};

[[noreturn]] void fail(const std::string& path, const std::string& what);
QString asString(const json& value, const std::string& path);
qint64 asInt64(const json& value, const std::string& path);
quint64 asUInt64(const json& value, const std::string& path);
bool asBoolean(const json& value, const std::string& path);
Instant asDate(const json& value, const std::string& path);
QMap<QString, QString> asStringMap(const json& value, const std::string& path);
const json& asArray(const json& value, const std::string& path);
std::string indexPath(const std::string& path, size_t index);

} // namespace orv::coding
