#pragma once
// Bridges between Qt/Stridelog values and ICU. For .cpp files only: public
// headers stay free of ICU so that the many modules including them compile fast.
#include "Platform/Instant.h"

#include <QString>

#include <unicode/unistr.h>
#include <unicode/utypes.h>

namespace stridelog::icusupport {

inline icu::UnicodeString toUnicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

inline QString toQString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// ICU counts milliseconds since 1970; Instant counts seconds since 2001.
inline UDate toUDate(Instant instant)
{
    return instant.secondsSinceReference * 1000.0 + Instant::kUnixOffset * 1000.0;
}

inline Instant fromUDate(UDate millis)
{
    // Subtracting the whole-millisecond offset first keeps whole seconds exact.
    return Instant((millis - Instant::kUnixOffset * 1000.0) / 1000.0);
}

} // namespace stridelog::icusupport
