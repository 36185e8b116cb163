#pragma once
// The two string conversions every JSON coder of the kit needs: nlohmann's
// strings are UTF-8 std::string, the kit's values are QString.
#include <QString>

#include <string>

namespace orv::jsonstrings {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

} // namespace orv::jsonstrings
