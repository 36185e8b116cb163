/*
 * Reads the screens an X server reports and builds a DisplayMap from them. Descriptors and names
 * both come from readOutputs(), which takes RandR 1.5 monitors, an older server's connected
 * outputs, or else the whole screen, so the ids of both agree. X11DisplayEnumerator::displayMap()
 * reads descriptors directly but takes names from a DisplayNameCache; an id without a name gets a
 * fallback, and a refresh is posted to the main thread for a later map to use. The cache's lock
 * guards what these threads share and is not held while the reader talks to the server.
 */
#include "OdometerPlatform/X11DisplayEnumerator.h"

#include "OdometerPlatform/Edid.h"
#include "OdometerPlatform/X11Connection.h"
#include "Platform/Async.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>

namespace stridelog {

// Rounds to the nearest quarter turn, accepts less than one degree of deviation, then asks whether
// the number of quarters is odd. 270 gives q = 3, so true; 180 gives q = 2, so false; 45 rounds to
// q = 1 but lies 45 degrees off it, so false.
bool DisplayDescriptor::isQuarterTurned() const
{
    if (!std::isfinite(rotationDegrees))
        return false;
    const double q = std::round(rotationDegrees / 90);
    if (std::abs(rotationDegrees - 90 * q) >= 1)
        return false;
    // The sign is dropped first because fmod keeps it: -90 gives q = -1, and fmod(-1, 2) would be
    // -1, not 1.
    return std::fmod(std::abs(q), 2) == 1;
}

// Swaps width and height of a size given for the unturned screen when its shape disagrees with the
// bounds. A 1920x1080 mode on a display turned by 90 degrees with bounds of 1080x1920 becomes
// 1080x1920; a size that is already upright stays as it is, so applying this twice does no harm.
QSizeF DisplayDescriptor::oriented(QSizeF size) const
{
    // A square has no long side to compare, so a square size or square bounds leave the size
    // untouched.
    if (!isQuarterTurned() || size.width() == size.height() || bounds.width() == bounds.height())
        return size;
    const bool sizeWide = size.width() > size.height();
    const bool boundsWide = bounds.width() > bounds.height();
    return sizeWide != boundsWide ? size.transposed() : size;
}

// Uses the mode's size before rotation, so turning a screen does not alter this part of its
// identity. Without a mode the size of the bounds stands in, and that one does swap its sides with
// a quarter turn.
DisplayKey DisplayDescriptor::key() const
{
    return DisplayKey::identify(uuid, vendor, model, serial, modePixelSize.value_or(bounds.size()));
}

// Unlike key(), this turns the mode to match the bounds, so that pixels and bounds can be compared
// side by side. A part of a screen has no mode and counts its bounds as its pixels.
QSizeF DisplayDescriptor::pixelSize() const
{
    return modePixelSize ? oriented(*modePixelSize) : bounds.size();
}

OdometerDisplay DisplayDescriptor::display(const QString& name) const
{
    return OdometerDisplay::withComputedScale(
        id, key(), name, bounds, pixelSize(), physicalSizeMM(), std::nullopt, isMirror());
}

namespace {

double rotationOf(Rotation rotation)
{
    // The low four bits hold the rotation, the bits above them the reflections. A mirrored quarter
    // turn, RR_Rotate_90 | RR_Reflect_X, is 2 | 16 = 18; the mask brings it back to 2, where the
    // bare value would fall through to 0 degrees.
    switch (rotation & 0xF) {
    case RR_Rotate_90:
        return 90;
    case RR_Rotate_180:
        return 180;
    case RR_Rotate_270:
        return 270;
    default:
        return 0;
    }
}

QByteArray outputEdid(Display* display, RROutput output)
{
    static thread_local Atom edidAtom = 0;
    if (!edidAtom)
        edidAtom = XInternAtom(display, RR_PROPERTY_RANDR_EDID, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QByteArray bytes;
    // The length is counted in units of 32 bits: 128 of them read at most 512 bytes, which is four
    // EDID blocks of 128 bytes. Anything beyond that is not fetched.
    if (XRRGetOutputProperty(display, output, edidAtom, 0, 128, False, False, AnyPropertyType, &type, &format,
            &count, &after, &data)
            == Success
        && data) {
        // With format 8 an item is one byte, so the item count is the byte count. The QByteArray
        // makes its own copy, which has to happen before Xlib's buffer is freed below.
        if (format == 8 && type == XA_INTEGER)
            bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
        XFree(data);
    }
    return bytes;
}

// One active output with what the names and descriptors need of it.
struct ActiveOutput {
    // 0 means no output was read; applyEdid() then identifies the monitor by its name.
    RROutput output = 0;
    QString connector;
    QByteArray edid;
    // The RandR 1.5 monitor's own name; empty on older servers.
    QString monitorName;
    // A monitor that shows only part of its output (or spans several):
    // the output's mode, EDID name and identity describe the whole screen,
    // not this part of it.
    bool isPart = false;
    DisplayDescriptor descriptor;
};

// Rotation, connector and EDID of the output driving a display, and its
// mode's pixels when the output's CRTC shows exactly `area` (any area
// when none is given).
void readOutputDetails(Display* display, XRRScreenResources* resources, RROutput output, ActiveOutput& active,
    std::optional<QRectF> area)
{
    XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
    // Returning here leaves active.output at 0 and the EDID empty, so applyEdid() treats the
    // monitor like one without an output.
    if (!info)
        return;
    active.output = output;
    active.connector = QString::fromLocal8Bit(info->name, info->nameLen);
    active.edid = outputEdid(display, output);
    if (info->crtc) {
        if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc)) {
            // The CRTC's rectangle is in desktop coordinates, like a monitor's bounds. If the CRTC
            // shows 3840x2160 at 0,0 and the monitor covers 1920x2160 at 0,0, the two differ and
            // the monitor is a part. The flag is only ever raised here, so a caller's earlier true
            // survives.
            const QRectF shown(crtc->x, crtc->y, crtc->width, crtc->height);
            if (area && *area != shown)
                active.isPart = true;
            if (!active.isPart) {
                // The CRTC names its mode by id alone; the pixel size has to be looked up in the
                // mode table of the screen resources.
                for (int m = 0; m < resources->nmode; ++m) {
                    const XRRModeInfo& mode = resources->modes[m];
                    if (mode.id == crtc->mode && mode.width > 0 && mode.height > 0)
                        active.descriptor.modePixelSize = QSizeF(mode.width, mode.height);
                }
            }
            active.descriptor.rotationDegrees = rotationOf(crtc->rotation);
            XRRFreeCrtcInfo(crtc);
        }
    }
    XRRFreeOutputInfo(info);
}

void applyEdid(ActiveOutput& active)
{
    // Needs the EDID, connector and isPart from readOutputDetails() and the monitor's name, so it
    // runs after all of them are set. A whole output whose EDID cannot be parsed gets no uuid here
    // and is told apart by the other inputs of key().
    if (const std::optional<EdidInfo> edid = Edid::parse(active.edid)) {
        active.descriptor.vendor = edid->vendor;
        active.descriptor.model = edid->model;
        active.descriptor.serial = edid->serial;
        QString uuid = Edid::displayUuid(active.edid, *edid, active.connector);
        // Two parts of one screen are two displays, each with a key of its own.
        if (active.isPart)
            uuid = Edid::partUuid(uuid, active.monitorName);
        active.descriptor.uuid = uuid;
    } else if ((active.isPart || active.output == 0) && !active.monitorName.isEmpty()) {
        // A monitor laid out by hand (a part of an output without an EDID, or
        // one without an output) is known by its name: two of the same size
        // would share one key by their pixels alone.
        active.descriptor.uuid = Edid::partUuid(active.connector, active.monitorName);
    }
}

// Identifiers of monitors without an output: their name atoms with the top
// bit set, which no output's XID carries.
constexpr uint32_t kMonitorIdMark = 0x80000000u;

// A display showing the same area as an earlier one mirrors it.
void markMirror(std::vector<ActiveOutput>& outputs, ActiveOutput& active)
{
    // The list must not yet contain the active display, or it would match its own bounds and
    // mirror itself; callers therefore append afterwards. With three displays on one area, the
    // second and third both name the first, never each other.
    for (const ActiveOutput& earlier : outputs) {
        if (earlier.descriptor.bounds == active.descriptor.bounds) {
            active.descriptor.mirrorsDisplay = earlier.descriptor.id;
            return;
        }
    }
}

// RandR 1.5 monitors: the displays as the desktop lays them out, with the
// physical size the server settled on for each.
std::vector<ActiveOutput> readMonitors(Display* display, Window root, XRRScreenResources* resources)
{
    std::vector<ActiveOutput> outputs;
    int count = 0;
    // True asks for active monitors only. A null result returns an empty list, for which
    // readOutputs() substitutes the whole screen.
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (!monitors)
        return outputs;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& monitor = monitors[i];
        ActiveOutput active;
        DisplayDescriptor& d = active.descriptor;
        d.bounds = QRectF(monitor.x, monitor.y, monitor.width, monitor.height);
        d.screenSizeMM = QSizeF(monitor.mwidth, monitor.mheight);
        if (char* name = XGetAtomName(display, monitor.name)) {
            active.monitorName = QString::fromLocal8Bit(name);
            XFree(name);
        }
        if (monitor.noutput > 0 && resources) {
            // A monitor made of several tiles, or showing only part of its
            // output, has no one mode of its own: its pixels are its bounds.
            active.isPart = monitor.noutput > 1;
            // isPart must be set before this call, which skips the mode lookup for a part. For a
            // monitor of several outputs the first one supplies connector, EDID, rotation and id.
            readOutputDetails(display, resources, monitor.outputs[0], active, d.bounds);
            d.id = static_cast<uint32_t>(monitor.outputs[0]);
        } else {
            // A name atom of 300 (0x12C) gives the id 0x8000012C. This branch also takes monitors
            // that do have outputs when the screen resources could not be read.
            d.id = kMonitorIdMark | static_cast<uint32_t>(monitor.name);
        }
        // Identity first, then the mirror check, then the append: the move empties the local
        // value, and markMirror() must see earlier displays only.
        applyEdid(active);
        markMirror(outputs, active);
        outputs.push_back(std::move(active));
    }
    XRRFreeMonitors(monitors);
    return outputs;
}

// Older servers: one display per connected output with a CRTC.
std::vector<ActiveOutput> readCrtcOutputs(Display* display, XRRScreenResources* resources)
{
    std::vector<ActiveOutput> outputs;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (!info)
            continue;
        const bool active = info->connection == RR_Connected && info->crtc;
        QRectF bounds;
        // Copied now because info is freed before the descriptor is filled in.
        QSizeF mm(static_cast<double>(info->mm_width), static_cast<double>(info->mm_height));
        if (active) {
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc)) {
                bounds = QRectF(crtc->x, crtc->y, crtc->width, crtc->height);
                XRRFreeCrtcInfo(crtc);
            }
        }
        XRRFreeOutputInfo(info);
        // Bounds stay empty when the CRTC could not be read, so such an output is skipped just
        // like a disconnected one.
        if (!active || bounds.isEmpty())
            continue;
        ActiveOutput output;
        output.descriptor.id = static_cast<uint32_t>(resources->outputs[i]);
        output.descriptor.bounds = bounds;
        output.descriptor.screenSizeMM = mm;
        // Without an area to compare, isPart stays false and the output takes the full mode of its
        // CRTC.
        readOutputDetails(display, resources, resources->outputs[i], output, std::nullopt);
        applyEdid(output);
        markMirror(outputs, output);
        outputs.push_back(std::move(output));
    }
    return outputs;
}

std::vector<ActiveOutput> readOutputs(X11Connection& connection)
{
    std::vector<ActiveOutput> outputs;
    if (connection.isLost())
        return outputs;
    Display* display = connection.display();
    const Window root = DefaultRootWindow(display);
    if (connection.randrEventBase() >= 0) {
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
        int major = 0, minor = 0;
        // The connection keeps RandR's event base but not its version, so it is asked again:
        // monitors exist from 1.5 on.
        XRRQueryVersion(display, &major, &minor);
        if (major > 1 || (major == 1 && minor >= 5))
            outputs = readMonitors(display, root, resources);
        else if (resources)
            outputs = readCrtcOutputs(display, resources);
        if (resources)
            XRRFreeScreenResources(resources);
    }
    // Also reached when RandR is there but yielded no display. A lost connection is excluded, so
    // its empty list is not mistaken for a server with one plain screen.
    if (outputs.empty() && !connection.isLost()) {
        // No RandR: the whole screen is one display.
        const int screen = DefaultScreen(display);
        ActiveOutput whole;
        whole.connector = QStringLiteral("screen");
        whole.descriptor.bounds = QRectF(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
        whole.descriptor.screenSizeMM = QSizeF(DisplayWidthMM(display, screen), DisplayHeightMM(display, screen));
        outputs.push_back(std::move(whole));
    }
    // The server may go away between two requests, leaving a list that is cut short or half
    // filled. Dropping it whole means callers see no displays rather than wrong ones.
    if (connection.isLost())
        outputs.clear();
    return outputs;
}

bool isPanelConnector(const QString& connector)
{
    // Prefixes are compared because connectors carry a number: "eDP-1" is a panel, while "DP-1" is
    // not.
    return connector.startsWith(QLatin1String("eDP")) || connector.startsWith(QLatin1String("LVDS"))
        || connector.startsWith(QLatin1String("DSI"));
}

} // namespace

std::vector<DisplayDescriptor> DisplayDescriptor::readActive(X11Connection& connection)
{
    std::vector<DisplayDescriptor> descriptors;
    for (ActiveOutput& output : readOutputs(connection))
        descriptors.push_back(std::move(output.descriptor));
    return descriptors;
}

// Each step runs only if the earlier ones left no usable name. A whole "eDP-1" without an EDID
// name gets builtInName, or the default if that is blank; a part of the same panel named "Left" is
// called "Left".
QString outputName(const OutputNaming& output, const QString& builtInName)
{
    // A part of a screen goes by the name it was given; a whole one by the
    // monitor's own name, else as a laptop's panel, else by the name RandR
    // gives it (its connector's unless it was named otherwise).
    QString name;
    if (!output.isPart)
        name = output.edidName;
    if (name.isEmpty() && !output.isPart && isPanelConnector(output.connector))
        name = builtInName.trimmed().isEmpty() ? QString::fromLatin1(defaultBuiltInDisplayName) : builtInName;
    if (name.trimmed().isEmpty())
        name = output.monitorName;
    if (name.trimmed().isEmpty())
        name = output.connector;
    return name;
}

std::map<uint32_t, QString> readDisplayNames(X11Connection& connection, const QString& builtInName)
{
    std::map<uint32_t, QString> names;
    for (const ActiveOutput& output : readOutputs(connection)) {
        OutputNaming naming { QString(), output.isPart, output.connector, output.monitorName };
        // The EDID's name belongs to the whole screen; two parts of it would otherwise both carry
        // it.
        if (!output.isPart)
            if (const std::optional<EdidInfo> edid = Edid::parse(output.edid))
                naming.edidName = edid->name;
        names[output.descriptor.id] = outputName(naming, builtInName);
    }
    return names;
}

DisplayNamesReader x11DisplayNamesReader(QString displayName, std::function<QString()> builtInName)
{
    // Opens a connection of its own for each call and closes it on return, so the reader can run
    // on another thread than the one using an X11Link. builtInName is called at that time too, on
    // the reader's thread, and so gives its current value.
    return [displayName, builtInName = std::move(builtInName)]() -> std::map<uint32_t, QString> {
        const std::shared_ptr<X11Connection> connection = X11Connection::open(displayName);
        if (!connection)
            return {};
        return readDisplayNames(*connection, builtInName ? builtInName() : QString());
    };
}

DisplayNameCache::DisplayNameCache(DisplayNamesReader reader)
    : m_reader(std::move(reader))
{
}

std::map<uint32_t, QString> DisplayNameCache::names() const
{
    // The copy is made under the lock, so the caller can search it while another thread replaces
    // the map.
    std::lock_guard guard(m_lock);
    return m_names;
}

std::optional<QString> DisplayNameCache::name(uint32_t id) const
{
    std::lock_guard guard(m_lock);
    const auto found = m_names.find(id);
    if (found == m_names.end())
        return std::nullopt;
    return found->second;
}

// Tells whether a refresh is worth requesting, and records the ids in the same locked step so that
// two callers cannot both request one. With a name for 1 and nothing asked yet, {1, 2} marks 2 and
// returns true; the same call again returns false.
bool DisplayNameCache::markAsked(const std::vector<uint32_t>& ids)
{
    std::lock_guard guard(m_lock);
    bool any = false;
    for (const uint32_t id : ids) {
        if (m_names.count(id) || m_askedIDs.count(id))
            continue;
        m_askedIDs.insert(id);
        any = true;
    }
    return any;
}

// Blank names are left out rather than stored, so their displays count as unnamed and get the
// fallback.
std::map<uint32_t, QString> DisplayNameCache::cleaned(const std::map<uint32_t, QString>& names)
{
    std::map<uint32_t, QString> result;
    for (const auto& [id, name] : names) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            result[id] = trimmed;
    }
    return result;
}

void DisplayNameCache::refresh(bool clearingAsked)
{
    // The reader runs before the lock is taken: it may wait for the server, and names() must not
    // wait with it. The result replaces the whole map, so ids the reader no longer reports lose
    // their names.
    std::map<uint32_t, QString> fresh = cleaned(m_reader ? m_reader() : std::map<uint32_t, QString> {});
    std::lock_guard guard(m_lock);
    m_names = std::move(fresh);
    // Forgetting the asked ids lets displays that are still unnamed be requested once more.
    if (clearingAsked)
        m_askedIDs.clear();
}

void DisplayNameCache::replace(const std::map<uint32_t, QString>& names)
{
    std::map<uint32_t, QString> fresh = cleaned(names);
    std::lock_guard guard(m_lock);
    m_names = std::move(fresh);
    m_askedIDs.clear();
}

std::set<uint32_t> DisplayNameCache::askedIDs() const
{
    std::lock_guard guard(m_lock);
    return m_askedIDs;
}

X11DisplayEnumerator::X11DisplayEnumerator(std::shared_ptr<DisplayNameCache> names, std::shared_ptr<X11Link> link)
    : m_names(std::move(names))
    , m_readDisplays([link = std::move(link)]() -> std::vector<DisplayDescriptor> {
        // A null link result, whether from a missing server or a retry that is not due yet,
        // becomes an empty list and so a map without displays.
        X11Connection* connection = link->acquire();
        if (!connection)
            return {};
        return DisplayDescriptor::readActive(*connection);
    })
    , m_requestNames([](std::shared_ptr<DisplayNameCache> cache) {
        // The posted task shares ownership of the cache, which therefore outlives an enumerator
        // destroyed in the meantime. It passes false to keep the asked ids: clearing them would
        // make a display that has no name trigger a refresh on every displayMap().
        async::postToMainThread([cache = std::move(cache)]() { cache->refresh(false); });
    })
{
}

X11DisplayEnumerator::X11DisplayEnumerator(
    std::shared_ptr<DisplayNameCache> names, bool requestsNames, ReadDisplays readDisplays)
    : m_names(std::move(names))
    , m_readDisplays(std::move(readDisplays))
{
    // Otherwise m_requestNames stays empty, and displayMap() takes that as an order never to ask
    // for names.
    if (requestsNames)
        m_requestNames = [](std::shared_ptr<DisplayNameCache> cache) {
            async::postToMainThread([cache = std::move(cache)]() { cache->refresh(false); });
        };
}

DisplayMap X11DisplayEnumerator::map(const std::vector<DisplayDescriptor>& descriptors,
    const std::function<std::optional<QString>(uint32_t)>& name)
{
    std::vector<OdometerDisplay> displays;
    displays.reserve(descriptors.size());
    for (const DisplayDescriptor& descriptor : descriptors)
        displays.push_back(descriptor.display(name(descriptor.id).value_or(QString::fromLatin1(fallbackName))));
    return DisplayMap(displays);
}

DisplayMap X11DisplayEnumerator::displayMap()
{
    const std::vector<DisplayDescriptor> descriptors = m_readDisplays();
    // One snapshot serves both the search for unnamed displays and the map below. Names requested
    // in this call are therefore not in its result.
    const std::map<uint32_t, QString> names = m_names->names();
    if (m_requestNames) {
        std::vector<uint32_t> unnamed;
        // A mirror does not prompt a request by itself, though it still appears in the map, under
        // its cached name or the fallback.
        for (const DisplayDescriptor& descriptor : descriptors)
            if (!descriptor.isMirror() && !names.count(descriptor.id))
                unnamed.push_back(descriptor.id);
        if (!unnamed.empty() && m_names->markAsked(unnamed))
            m_requestNames(m_names);
    }
    return map(descriptors, [&names](uint32_t id) -> std::optional<QString> {
        const auto found = names.find(id);
        if (found == names.end())
            return std::nullopt;
        return found->second;
    });
}

void X11DisplayEnumerator::refreshNames()
{
    // Runs the reader on the calling thread, unlike the posted requests, and clears the asked ids
    // so that unnamed displays get another try.
    m_names->refresh(true);
}

} // namespace stridelog
