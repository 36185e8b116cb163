#pragma once
// The texts of two launch notices: the settings file could not be read (and
// was set aside), and a running copy did not answer a second start. Part of
// the catalogue (listed in UIStrings.cpp); kept apart so that the many views
// over UIStrings.h do not depend on them.
#include "StridelogUI/Foundation/UIString.h"

namespace stridelog::UIStrings::Errors {

inline constexpr UIString settingsResetTitle { u"error.settings.reset.title", u"Your settings were reset" };
inline constexpr UIString settingsResetMessage { u"error.settings.reset.message", u"Stridelog couldn’t read its settings file, so it started with its default settings. Your counts are not affected. The unreadable file was kept as “%@”." };
inline constexpr UIString notAnsweringTitle { u"error.launch.notAnswering.title", u"Stridelog is already running but doesn’t answer." };
inline constexpr UIString notAnsweringMessage { u"error.launch.notAnswering.message", u"It didn’t respond within a few seconds, so this start ends. If no Stridelog window appears, quit Stridelog from its icon’s menu or end it, then open it again." };

} // namespace stridelog::UIStrings::Errors
