#pragma once
// A typed settings key: the entry's name in the settings file and the value a
// read yields when nothing usable is stored there.
#include "StridelogFeatures/Settings/SettingValue.h"

#include <QString>

namespace stridelog {

template <SettingValue T>
struct SettingKey {
    using Value = T;

    SettingKey(QString name, T defaultValue)
        : name(std::move(name))
        , defaultValue(std::move(defaultValue))
    {
    }

    QString name;
    T defaultValue;
};

} // namespace stridelog
