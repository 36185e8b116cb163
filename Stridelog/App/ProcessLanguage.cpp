/*
 * Keeps one process-wide optional language list: applyStored reads it from the settings, apply
 * normalises it and preferences returns a copy.
 */
#include "Stridelog/App/ProcessLanguage.h"

#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

namespace stridelog::ProcessLanguage {

namespace {

std::optional<QStringList>& applied()
{
    static std::optional<QStringList> languages;
    return languages;
}

} // namespace

void apply(const std::optional<QStringList>& languages)
{
    // An empty first entry counts as no override, so an applied list starts with a non-empty
    // language.
    if (!languages || languages->isEmpty() || languages->first().isEmpty())
        applied().reset();
    else
        applied() = *languages;
}

void applyStored(const SettingsStore& settings)
{
    apply(settings.value(SettingKeys::preferredLanguages));
}

std::optional<QStringList> preferences()
{
    return applied();
}

} // namespace stridelog::ProcessLanguage
