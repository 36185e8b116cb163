#pragma once
// The texts about inputs this session does not let Stridelog see (a Wayland
// session, Xwayland included, or an X server without XInput 2.2), beside the
// catalogue of UIStrings.h and listed in its UIStrings::all().
#include "StridelogUI/Foundation/UIString.h"

namespace stridelog::UIStrings {

namespace InputAccess {
inline constexpr UIString title { u"input.unreadable.title", u"Stridelog can’t count everything in this session" };
inline constexpr UIString pointer { u"input.unreadable.pointer", u"This session doesn’t let programs see where the pointer goes. Sign in to an X11 session to count the distance." };
inline constexpr UIString buttons { u"input.unreadable.buttons", u"This session doesn’t let programs see the mouse buttons. Sign in to an X11 session to count them." };
inline constexpr UIString wheel { u"input.unreadable.wheel", u"This session doesn’t let programs see the scroll wheel. Sign in to an X11 session to count scrolling." };
inline constexpr UIString keys { u"input.unreadable.keys", u"This session doesn’t let programs see key presses. Sign in to an X11 session to count them." };
inline constexpr UIString all { u"input.unreadable.all", u"This session doesn’t let programs see the pointer, the mouse buttons, the scroll wheel or key presses. Sign in to an X11 session to count them." };
inline constexpr UIString noExtension { u"input.unreadable.noExtension", u"This display’s X server lacks the XInput 2.2 extension Stridelog reads the pointer, the mouse buttons, the scroll wheel and the keys through." };
inline constexpr UIString chartEmpty { u"today.chart.unreadable", u"Nothing can be counted in this session." };
} // namespace InputAccess


} // namespace stridelog::UIStrings
