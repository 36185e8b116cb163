#include "Stridelog/App/AppLog.h"

namespace stridelog {

const QLoggingCategory& appLog()
{
    static const QLoggingCategory category("com.orvoworks.stridelog.app");
    return category;
}

} // namespace stridelog
