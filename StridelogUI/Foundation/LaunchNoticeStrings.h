#pragma once
// The texts of the launch notices: the settings file could not be read (and
// was set aside), the settings file belongs to another user or shuts this
// one out from reading or from saving it (and stays where it is), and a
// running copy did not answer a second start. Part of
// the catalogue (listed in UIStrings.cpp); kept apart so that the many views
// over UIStrings.h do not depend on them.
#include "StridelogUI/Foundation/UIString.h"

namespace stridelog::UIStrings::Errors {

inline constexpr UIString settingsResetTitle { u"error.settings.reset.title", u"Your settings were reset" };
inline constexpr UIString settingsResetMessage { u"error.settings.reset.message", u"Stridelog couldn’t read its settings file, so it started with its default settings. Your counts are not affected. The unreadable file was kept as “%@”." };
inline constexpr UIString settingsNoAccessTitle { u"error.settings.noAccess.title", u"Stridelog can’t read your settings" };
inline constexpr UIString settingsNoAccessMessage { u"error.settings.noAccess.message", u"The settings file “%1$@” belongs to another user, or its permissions keep you out. Stridelog started with its default settings and keeps the changes you make until it quits; your counts are not affected, and the file stays as it is. To give the file back to you, run this in a terminal, then open Stridelog again:\n%2$@" };
inline constexpr UIString settingsNoWriteTitle { u"error.settings.noWrite.title", u"Stridelog can’t save your settings" };
inline constexpr UIString settingsNoWriteMessage { u"error.settings.noWrite.message", u"The settings file “%1$@” or its folder belongs to another user, or their permissions keep you from changing them. Stridelog uses the settings it found and keeps the changes you make until it quits; your counts are not affected, and the file stays as it is. To give it back to you, run this in a terminal, then open Stridelog again:\n%2$@" };
inline constexpr UIString notAnsweringTitle { u"error.launch.notAnswering.title", u"Stridelog is already running but doesn’t answer." };
inline constexpr UIString notAnsweringMessage { u"error.launch.notAnswering.message", u"It didn’t respond within a few seconds, so this start ends. If no Stridelog window appears, quit Stridelog from its icon’s menu or end it, then open it again." };

} // namespace stridelog::UIStrings::Errors
