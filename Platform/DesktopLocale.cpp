#include "Platform/DesktopLocale.h"

#include <QtGlobal>

namespace stridelog::DesktopLocale {

Locale dates()
{
    return dates(qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_TIME"), qEnvironmentVariable("LANG"));
}

Locale dates(const QString& lcAll, const QString& lcTime, const QString& lang)
{
    for (const QString& variable : { lcAll, lcTime, lang }) {
        // The character set says nothing of the region; a modifier such as
        // "@euro" is no keyword the locale library knows.
        const QString name = variable.trimmed().section(u'@', 0, 0).section(u'.', 0, 0);
        if (!name.isEmpty())
            return Locale(name);
    }
    return Locale::current();
}

Calendar calendar()
{
    return Calendar(TimeZone::current(), dates());
}

} // namespace stridelog::DesktopLocale
