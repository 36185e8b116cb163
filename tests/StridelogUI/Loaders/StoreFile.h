#pragma once
// A real store file in a folder of the test's own, on the test's clock and
// calendar, for the screens' loads over SQLite.
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"

#include <memory>

namespace stridelog::test {

inline std::shared_ptr<OdometerStore> storeFileIn(
    const QString& directory, std::shared_ptr<const TimeSource> time, const Calendar& calendar)
{
    OdometerStore::Configuration configuration;
    configuration.directory = directory;
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    configuration.time = std::move(time);
    configuration.calendar = calendar;
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    return OdometerStore::create(std::move(configuration));
}

} // namespace stridelog::test
