#pragma once
// The coarse kind of computer a player uses, sent to the leaderboard service
// with join, link and add-device requests instead of any identifying detail.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace stridelog {

class ModelFamily {
public:
    enum Value { macBookPro, macBookAir, iMac, macMini, macStudio, macPro, mac };

    constexpr ModelFamily(Value value)
        : m_value(value)
    {
    }

    // Works out the family from a hardware model identifier ("Mac14,2",
    // "MacBookPro15,1"); missing, blank or unknown identifiers give the generic
    // family. Never fails.
    static ModelFamily fromModelIdentifier(const std::optional<QString>& identifier);
    // Exactly one of the seven labels, case and spaces as written.
    static std::optional<ModelFamily> fromRawValue(QStringView raw);
    static QList<ModelFamily> allCases();

    // The label sent to the service ("MacBook Pro", "Mac mini", "Mac", …).
    QString rawValue() const;
    constexpr Value value() const { return m_value; }

    // The 38 whole identifiers of the newer kind ("Mac14,2"), whose letters
    // alone say nothing. Built once, on first use, then only read.
    static const QHash<QString, Value>& identifierTable();

    // One JSON string, the raw value; any other string (or value) is a
    // JsonDecodingError.
    QByteArray toJson() const;
    static ModelFamily fromJson(QByteArrayView json);

    // This machine's model identifier: the DMI product name, with the line
    // break of the sysfs file removed; absent when unreadable or empty.
    static std::optional<QString> readModelIdentifier(const QString& path = QStringLiteral("/sys/class/dmi/id/product_name"));

    friend constexpr bool operator==(ModelFamily a, ModelFamily b) { return a.m_value == b.m_value; }

private:
    Value m_value;
};

size_t qHash(ModelFamily family, size_t seed = 0);

} // namespace stridelog
