#pragma once
// The engine's display enumerator over XRandR: each map reads every active
// output afresh (bounds in root pixels, which are points here, the mode's
// pixels, the physical size the monitor reports, rotation, mirroring and the
// EDID identity) and works out each display's scale. Only the names are
// cached: they are refreshed on the main thread, and the engine's thread
// asks for a refresh when it meets a display without one.
#include "OdometerSampling/Engine/EngineSources.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace stridelog {

class X11Connection;
class X11Link;

// The raw facts of one display, as read.
struct DisplayDescriptor {
    // The RandR output (the first of a monitor made of several); for a
    // monitor without one its name atom with the top bit set; 0 for the
    // whole screen without RandR.
    uint32_t id = 0;
    QRectF bounds; // root-window pixels
    std::optional<QSizeF> modePixelSize; // absent without a mode or with a side not above 0
    QSizeF screenSizeMM; // as reported, not yet oriented
    double rotationDegrees = 0;
    uint32_t mirrorsDisplay = 0; // the display it mirrors, 0 when none
    std::optional<QString> uuid;
    uint32_t vendor = 0;
    uint32_t model = 0;
    uint32_t serial = 0;

    bool isMirror() const { return mirrorsDisplay != 0; }
    // 90°, 270°, -90° and kin, within 1°.
    bool isQuarterTurned() const;
    // Swaps a size whose orientation disagrees with the bounds of a
    // quarter-turned display; square sizes or bounds are never swapped.
    QSizeF oriented(QSizeF size) const;
    // From the unrotated mode size (or the bounds without one).
    DisplayKey key() const;
    QSizeF pixelSize() const;
    QSizeF physicalSizeMM() const { return oriented(screenSizeMM); }
    OdometerDisplay display(const QString& name) const;

    friend bool operator==(const DisplayDescriptor&, const DisplayDescriptor&) = default;

    // Every active display of the connection, in RandR's output order;
    // empty when the connection is lost.
    static std::vector<DisplayDescriptor> readActive(X11Connection& connection);
};

// Display names by identifier, read on the main thread.
using DisplayNamesReader = std::function<std::map<uint32_t, QString>()>;

// What names one output: the monitor's name from its EDID (empty without
// one), whether it shows only part of an output, its connector and the name
// RandR gives the monitor.
struct OutputNaming {
    QString edidName;
    bool isPart = false;
    QString connector;
    QString monitorName;
};

// A laptop panel's name where nobody gave it one in the interface language.
inline constexpr const char* defaultBuiltInDisplayName = "Built-in Display";

// An output's display name: the monitor's own name from its EDID, else
// `builtInName` for a laptop's panel (the English name when that is blank),
// else the name RandR gives the monitor (its connector's, unless it was named
// otherwise), else the connector. A monitor showing part of an output goes by
// its RandR name.
QString outputName(const OutputNaming& output, const QString& builtInName);

// The names of the displays of one X display, as outputName() gives them.
// `builtInName` is asked at each reading (on the reading thread, the main
// one), so a laptop panel follows the interface language; without it the
// panel takes the English name.
DisplayNamesReader x11DisplayNamesReader(QString displayName = {}, std::function<QString()> builtInName = {});
std::map<uint32_t, QString> readDisplayNames(X11Connection& connection, const QString& builtInName = {});

class DisplayNameCache {
public:
    explicit DisplayNameCache(DisplayNamesReader reader);

    std::map<uint32_t, QString> names() const;
    std::optional<QString> name(uint32_t id) const;
    // Marks the identifiers that have no name and were not asked for yet;
    // whether any was newly marked.
    bool markAsked(const std::vector<uint32_t>& ids);
    // Main thread: reads the names afresh (whitespace trimmed, empty names
    // dropped) and, when asked to, forgets which identifiers were asked for.
    void refresh(bool clearingAsked = true);
    // Stores the given names after cleaning them; clears the asked set.
    void replace(const std::map<uint32_t, QString>& names);
    std::set<uint32_t> askedIDs() const;

private:
    static std::map<uint32_t, QString> cleaned(const std::map<uint32_t, QString>& names);

    DisplayNamesReader m_reader;
    mutable std::mutex m_lock;
    std::map<uint32_t, QString> m_names;
    std::set<uint32_t> m_askedIDs;
};

class X11DisplayEnumerator final : public DisplayEnumerator {
public:
    using ReadDisplays = std::function<std::vector<DisplayDescriptor>()>;
    using RequestNames = std::function<void(std::shared_ptr<DisplayNameCache>)>;

    static constexpr const char* fallbackName = "Display";

    // The application's form: reads through the link, refreshes names on the
    // main thread.
    X11DisplayEnumerator(std::shared_ptr<DisplayNameCache> names, std::shared_ptr<X11Link> link);
    // For in-memory use; without `requestsNames` names are never requested.
    X11DisplayEnumerator(std::shared_ptr<DisplayNameCache> names, bool requestsNames, ReadDisplays readDisplays);

    DisplayMap displayMap() override;
    // The pure part: descriptors and a name lookup in, map out.
    static DisplayMap map(const std::vector<DisplayDescriptor>& descriptors,
        const std::function<std::optional<QString>(uint32_t)>& name);
    // Main thread.
    void refreshNames();
    const std::shared_ptr<DisplayNameCache>& names() const { return m_names; }

private:
    std::shared_ptr<DisplayNameCache> m_names;
    ReadDisplays m_readDisplays;
    RequestNames m_requestNames;
};

} // namespace stridelog
