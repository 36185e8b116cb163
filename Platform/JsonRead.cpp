#include "Platform/JsonRead.h"

namespace stridelog::json {

nlohmann::json parse(QByteArrayView bytes)
{
    try {
        return nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception&) {
        throw JsonDecodeError(JsonDecodeError::Kind::dataCorrupted, {},
            QStringLiteral("The given data was not valid JSON."));
    }
}

QString typeName(const nlohmann::json& node)
{
    return QString::fromLatin1(node.type_name());
}

} // namespace stridelog::json
