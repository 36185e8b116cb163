#pragma once
// A JSON value whose shape is not known in advance (flag defaults, rule
// entries, message conditions, survey answers). Read and written as plain
// JSON with no wrapper; every number is held as a double, so 1 and 1.0 are
// the same value. Strings compare by their canonical (NFC) form.
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <vector>

namespace orv {

class ORVJSONValue {
public:
    enum class Kind { null, boolean, number, string, array, object };
    using Array = std::vector<ORVJSONValue>;
    using Object = std::map<QString, ORVJSONValue>;

    ORVJSONValue() = default; // null
    static ORVJSONValue null() { return {}; }
    static ORVJSONValue boolean(bool value);
    static ORVJSONValue number(double value);
    static ORVJSONValue string(QString value);
    static ORVJSONValue array(Array value);
    static ORVJSONValue object(Object value);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::null; }

    std::optional<bool> boolValue() const;
    std::optional<double> doubleValue() const;
    std::optional<QString> stringValue() const;
    std::optional<Array> arrayValue() const;
    std::optional<Object> objectValue() const;
    // A whole number within the signed 64-bit range; nothing otherwise.
    std::optional<qint64> intValue() const;
    // The member of an object; nothing for a missing key or another case.
    const ORVJSONValue* member(const QString& key) const;

    // Any parsed JSON value converts; numbers become doubles.
    static ORVJSONValue fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const ORVJSONValue& other) const;
    size_t hash(size_t seed = 0) const;

private:
    Kind kind_ = Kind::null;
    bool bool_ = false;
    double number_ = 0;
    QString string_;
    Array array_;
    Object object_;
};

inline size_t qHash(const ORVJSONValue& value, size_t seed = 0) { return value.hash(seed); }

} // namespace orv
