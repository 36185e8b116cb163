#pragma once
// Where the application and the widget host keep their shared data, and the
// file-name suffix that keeps a development build's files apart from a
// release build's. Pure functions on texts and folder paths: nothing here
// touches the file system.
#include <QString>
#include <QStringView>

namespace stridelog {

namespace StridelogLocation {

// The build setting naming the app-group identifier both programs share.
inline constexpr const char* appGroupInfoPlistKey = "StridelogAppGroup";
// The file-name suffix of development builds.
inline constexpr const char* debugSuffix = ".dev";

// The data folder of a shared container: the container itself, which on
// this desktop is the data folder ($XDG_DATA_HOME/stridelog), always ending
// in "/". For a container at /C: "/C/".
QString storeDirectory(QStringView container);

// "" for release identifiers and ".dev" for identifiers ending in ".dev";
// one trailing ".widgets" is removed first so the widget host matches the
// application. Case-sensitive, looking only at the end of the text.
QString fileSuffix(QStringView bundleIdentifier);

// "widget-snapshot" + suffix + ".json"; the suffix is used as given.
QString widgetSnapshotFileName(QStringView suffix);

} // namespace StridelogLocation

namespace OdometerCoreVersion {
// The version of the activity data model.
inline constexpr const char* string = "0.1.0";
} // namespace OdometerCoreVersion

} // namespace stridelog
