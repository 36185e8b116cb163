/*
 * Drives a list of slots, each holding a window, its timeline, the index of the entry shown and a
 * timer, from one shared read of the snapshot file. The reload timer, a changed file, a socket
 * message and a new widget all lead to reload, which replaces every timeline, while a slot's own
 * timer only moves it along the timeline it already has. Positions live in the windows' placements
 * and are saved after a drag, an addition, a removal or a correction to fit the screens. In start
 * the read comes before the screen check, and that before showing, because the check needs the
 * windows' sizes.
 */
#include "StridelogWidgets/Host/WidgetHost.h"

#include "AppGroup/Channels/WidgetHostChannel.h"
#include "Platform/Log.h"
#include "StridelogFeatures/Settings/AppLanguages.h"
#include "StridelogWidgets/Placement/FreeSpot.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPalette>
#include <QScreen>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace stridelog {

// The state of one placed widget. The index points into the timeline's entries and may be out of
// range when there are none, so it is checked before use. The window is a plain pointer without a
// parent: the host's destructor or remove has to delete it.
struct WidgetHost::Slot {
    WidgetWindow* window = nullptr;
    HostTimeline timeline;
    size_t index = 0;
    QTimer next;
};

namespace {

// What identifies one version of the file: replaced files differ in inode,
// written ones in size or time.
QString signatureOf(const QString& path)
{
    // A file that cannot be examined gets a fixed word, so its appearing and its vanishing both
    // count as changes while an absent file stays equal to itself. The nanoseconds tell apart two
    // writes of the same size within one second.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("none");
    return QStringLiteral("%1:%2:%3.%4")
        .arg(qulonglong(info.st_ino))
        .arg(qlonglong(info.st_size))
        .arg(qlonglong(info.st_mtim.tv_sec))
        .arg(qlonglong(info.st_mtim.tv_nsec));
}

} // namespace

WidgetHost::WidgetHost(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    m_reloadTimer.setSingleShot(true);
    connect(&m_reloadTimer, &QTimer::timeout, this, &WidgetHost::reload);
    // A replacement shows up as several folder changes; they settle into one read.
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(100);
    connect(&m_settleTimer, &QTimer::timeout, this, [this]() {
        // The watches are renewed even when the signature is unchanged, since the event may only
        // mean that a missing folder was created and a closer one can now be watched.
        watch();
        if (signatureOf(m_options.snapshotPath) != m_lastSignature)
            reload();
    });
    // Screens change in bursts (a monitor goes, the others move up): the
    // widgets are kept on them once the burst is over.
    m_screensTimer.setSingleShot(true);
    m_screensTimer.setInterval(250);
    connect(&m_screensTimer, &QTimer::timeout, this, &WidgetHost::keepOnScreen);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &WidgetHost::fileEvent);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &WidgetHost::fileEvent);
    // The platform theme changes the palette with the desktop's.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool WidgetHost::eventFilter(QObject* watched, QEvent* event)
{
    // Every object's events pass here: only the application's own palette
    // change is of interest.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        appearanceChanged();
    return QObject::eventFilter(watched, event);
}

void WidgetHost::appearanceChanged()
{
    for (const std::unique_ptr<Slot>& slot : m_slots)
        showEntry(*slot);
}

WidgetHost::~WidgetHost()
{
    for (const std::unique_ptr<Slot>& slot : m_slots)
        delete slot->window;
}

WidgetHost::Slot* WidgetHost::addSlot(const WidgetPlacement& placement)
{
    // The slot is on the heap, so the raw pointer held by the timer's lambda stays valid when the
    // vector grows and moves its elements. The timer is a member of the slot and goes with it, so
    // the lambda cannot run for an erased slot.
    auto slot = std::make_unique<Slot>();
    slot->window = new WidgetWindow(placement);
    // A widget added while the others are in front joins them there.
    slot->window->setInFront(m_inFront);
    Slot* s = slot.get();
    s->next.setSingleShot(true);
    connect(&s->next, &QTimer::timeout, this, [this, s]() {
        // The index is worked out from the clock, not counted up by one: after a long sleep
        // several entries may have passed, and a timer cut short by the cap in delayMs may find
        // the same entry still current.
        s->index = WidgetTimelines::currentIndex(s->timeline, m_options.now());
        showEntry(*s);
        scheduleNext(*s);
    });
    WidgetWindow* window = s->window;
    connect(window, &WidgetWindow::linkClicked, this, [this](const QUrl& url) {
        if (m_options.openLink)
            m_options.openLink(url);
    });
    connect(window, &WidgetWindow::moved, this, [this]() { savePlacements(); });
    connect(window, &WidgetWindow::placeRequested, this,
        [this](WidgetKind kind, WidgetFamilyKind family) { place(kind, family); });
    connect(window, &WidgetWindow::removeRequested, this, [this, window]() { remove(window); });
    connect(window, &WidgetWindow::quitRequested, this, &WidgetHost::quitRequested);
    m_slots.push_back(std::move(slot));
    return s;
}

void WidgetHost::start()
{
    for (const WidgetPlacement& p : WidgetPlacements::load(m_options.placementsPath))
        addSlot(p);
    if (m_options.socketPath) {
        m_channel = std::make_unique<ActivationChannel>(*m_options.socketPath);
        m_listening = m_channel->listen();
        connect(m_channel.get(), &ActivationChannel::activated, this, [this](const QString& message) {
            if (message == QLatin1String(WidgetHostChannel::reloadMessage)) {
                reload();
            } else if (message == QLatin1String(WidgetHostChannel::peekMessage)) {
                setInFront(!m_inFront);
            } else if (message.startsWith(QLatin1String(placePrefix))) {
                // The prefix is cut off before parsing: "place Stridelog.challenge:medium" leaves
                // "Stridelog.challenge:medium". Only the kind and size are passed on, so place
                // looks for a free spot itself.
                const std::optional<WidgetPlacement> request = placementRequest(message.mid(qsizetype(qstrlen(placePrefix))));
                if (!request || !place(request->kind, request->family))
                    qCWarning(log::platform, "widgets: a placement request was refused");
            } else {
                qCWarning(log::platform, "widgets: an unknown message on the socket was ignored");
            }
        });
    }
    // Watching begins before the read, so a replacement that lands between the two still raises an
    // event, and the differing signature then causes another read.
    watch();
    reload();
    // The read gave every window its size: the saved places are checked
    // against the screens there are now before any window shows.
    keepOnScreen();
    watchScreens();
    for (const std::unique_ptr<Slot>& slot : m_slots)
        slot->window->show();
}

void WidgetHost::watchScreens()
{
    // Each signal restarts the running timer, so keepOnScreen runs only after 250 ms without a
    // further change. Screens plugged in later need these connections too, which is why the lambda
    // is used again below.
    const auto watchOne = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, &m_screensTimer, qOverload<>(&QTimer::start));
        connect(screen, &QScreen::availableGeometryChanged, &m_screensTimer, qOverload<>(&QTimer::start));
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchOne(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchOne](QScreen* screen) {
        watchOne(screen);
        m_screensTimer.start();
    });
    connect(qApp, &QGuiApplication::screenRemoved, &m_screensTimer, qOverload<>(&QTimer::start));
}

std::vector<QRect> WidgetHost::screenAreas() const
{
    if (m_options.screenAreas)
        return m_options.screenAreas();
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    return areas;
}

void WidgetHost::keepOnScreen()
{
    // These are the recorded positions, not the windows' present ones, taken before any window is
    // moved. The results are matched to the slots by index, so the order must stay that of the
    // slots.
    std::vector<QRect> placed;
    for (const std::unique_ptr<Slot>& slot : m_slots)
        placed.push_back(QRect(slot->window->placement().position, slot->window->size()));
    const std::vector<QPoint> kept = FreeSpot::keepOnScreen(placed, screenAreas());
    bool moved = false;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        // Placed again even where it stays: a window manager may have moved
        // the window itself when the screens changed.
        if (kept[i] != m_slots[i]->window->pos() || kept[i] != placed[i].topLeft())
            m_slots[i]->window->placeAt(kept[i]);
        // Only a changed record needs saving. With a record of 100,100, a window found at 0,0 and
        // a kept position of 100,100, the window is moved back but nothing is written.
        moved = moved || kept[i] != placed[i].topLeft();
    }
    if (moved)
        savePlacements();
}

WidgetWindow* WidgetHost::place(WidgetKind kind, WidgetFamilyKind family, std::optional<QPoint> position)
{
    // Refused before a slot exists, so a null result leaves the host as it was.
    if (!WidgetKinds::supports(kind, family) || m_slots.size() >= WidgetPlacements::maximumCount)
        return nullptr;
    Slot* s = addSlot(WidgetPlacement { kind, family, position.value_or(QPoint()) });
    // The read gives the new window its entry, and with it its size.
    reload();
    if (!position) {
        // Where the host put each widget (or the user dragged it), not where
        // the window system has it now: a window manager framing a widget
        // just shown may still hold it at 0,0, and Qt may keep that long after.
        std::vector<QRect> others;
        for (const std::unique_ptr<Slot>& slot : m_slots)
            if (slot.get() != s)
                others.push_back(QRect(slot->window->placement().position, slot->window->size()));
        s->window->placeAt(FreeSpot::find(s->window->size(), availableArea(), others));
    }
    // Saved after the position is settled, and shown last so that the window does not appear at a
    // provisional place and then jump.
    savePlacements();
    s->window->show();
    return s->window;
}

QRect WidgetHost::availableArea() const
{
    if (m_options.availableArea)
        return m_options.availableArea();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool WidgetHost::handOver(const QString& socketPath, const QStringList& placements)
{
    if (placements.isEmpty())
        return WidgetHostChannel::requestPeek(socketPath);
    // The reload request also tests whether a host is there, before any placement is sent. A true
    // result does not say that each placement was accepted: the running host decides that and logs
    // a refusal.
    if (!WidgetHostChannel::requestReload(socketPath))
        return false;
    for (const QString& request : placements)
        ActivationChannel::send(socketPath, QString::fromLatin1(placePrefix) + request, 1000);
    return true;
}

void WidgetHost::setInFront(bool inFront)
{
    m_inFront = inFront;
    for (const std::unique_ptr<Slot>& slot : m_slots)
        slot->window->setInFront(inFront);
}

std::optional<WidgetPlacement> WidgetHost::placementRequest(const QString& text)
{
    // "Stridelog.challenge:medium" splits into a kind and a size; without a colon there is one
    // part and the kind's first size is taken. Three or more parts are refused. The position
    // returned is only a filler.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return std::nullopt;
    const std::optional<WidgetKind> kind = WidgetKinds::fromIdentifier(parts.value(0));
    if (!kind)
        return std::nullopt;
    const std::optional<WidgetFamilyKind> family = parts.size() > 1
        ? fromRawValue<WidgetFamilyKind>(parts.value(1))
        : std::optional(WidgetKinds::info(*kind).families.front());
    if (!family || !WidgetKinds::supports(*kind, *family))
        return std::nullopt;
    return WidgetPlacement { *kind, *family, QPoint() };
}

void WidgetHost::remove(WidgetWindow* window)
{
    // The request usually comes from the window's own menu, which is still on the call stack, so
    // the window is deleted later from the event loop. Erasing the slot ends its timer at once,
    // and a window that belongs to no slot is ignored.
    const auto it = std::find_if(m_slots.begin(), m_slots.end(), [window](const auto& s) { return s->window == window; });
    if (it == m_slots.end())
        return;
    (*it)->window->deleteLater();
    m_slots.erase(it);
    savePlacements();
}

std::vector<WidgetWindow*> WidgetHost::windows() const
{
    std::vector<WidgetWindow*> out;
    for (const std::unique_ptr<Slot>& slot : m_slots)
        out.push_back(slot->window);
    return out;
}

// The pointer leads into the slot's timeline and is good only until the next reload or the
// widget's removal. Null for an unknown window or a timeline without entries.
const StridelogEntry* WidgetHost::shownEntry(const WidgetWindow* window) const
{
    for (const std::unique_ptr<Slot>& slot : m_slots)
        if (slot->window == window && slot->index < slot->timeline.entries.size())
            return &slot->timeline.entries[slot->index];
    return nullptr;
}

void WidgetHost::reload()
{
    const Instant now = m_options.now();
    // The signature is taken before the content. If the file is replaced in between, the stored
    // signature is the older one and the next file event reads again; the other way round, old
    // content would pass for the new file.
    m_lastSignature = signatureOf(m_options.snapshotPath);
    const WidgetSnapshotReader::Outcome outcome = WidgetSnapshotReader::outcomeAt(m_options.snapshotPath);
    ++m_reads;
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        const WidgetPlacement& p = slot->window->placement();
        slot->timeline = WidgetTimelines::timeline(outcome, now, m_options.calendar, p.family);
        slot->index = WidgetTimelines::currentIndex(slot->timeline, now);
        showEntry(*slot);
        scheduleNext(*slot);
    }
    scheduleReload();
    Q_EMIT timelinesRead();
}

// The slot's index must be valid here; showEntry checks it first.
WidgetEnvironment WidgetHost::environmentFor(const Slot& slot) const
{
    WidgetEnvironment env;
    const StridelogEntry& entry = slot.timeline.entries[slot.index];
    env.locale = AppLanguages::locale(entry.language, m_options.systemLocale);
    const WidgetKind kind = slot.window->placement().kind;
    env.localizer = WidgetLocalizer::catalog(WidgetLocalization::bundle(), env.locale, WidgetKinds::tables(kind));
    env.calendar = m_options.calendar;
    env.opensLinks = true;
    // A fixed scheme wins, then what the desktop states, and last the palette: a window colour of
    // lightness 127 counts as dark, 128 as light.
    std::optional<WidgetScheme> stated = m_options.scheme;
    if (!stated && m_options.desktopScheme)
        stated = m_options.desktopScheme();
    if (stated)
        env.scheme = *stated;
    else
        env.scheme = QApplication::palette().color(QPalette::Window).lightness() < 128 ? WidgetScheme::dark : WidgetScheme::light;
    env.displayScale = slot.window->devicePixelRatioF();
    return env;
}

void WidgetHost::showEntry(Slot& slot)
{
    // With no entry to show, the window keeps what it last drew.
    if (slot.index >= slot.timeline.entries.size())
        return;
    const StridelogEntry& entry = slot.timeline.entries[slot.index];
    const WidgetPlacement& p = slot.window->placement();
    WidgetFaceModel model;
    model.kind = WidgetKinds::isActivity(p.kind) ? WidgetFaceModel::Kind::activity : WidgetFaceModel::Kind::challenge;
    model.entry = entry.entry;
    // The placement decides the size drawn, whatever family the entry carries.
    model.entry.family = p.family;
    model.style = WidgetStyle::fullColor;
    model.notice = entry.notice;
    const WidgetEnvironment env = environmentFor(slot);
    slot.window->setLocalizer(env.localizer);
    slot.window->view()->setEnvironment(env);
    slot.window->view()->setModel(model);
    // Comes after the model is set, so that the window takes the size of the new content; place
    // and keepOnScreen rely on that size.
    slot.window->adjustSize();
    Q_EMIT entryShown(slot.window);
}

int WidgetHost::delayMs(Instant target) const
{
    // Converts time on the host's clock into real milliseconds: a target 120 seconds ahead at
    // speed 60 gives 2000. The lower bound on the speed prevents a division by zero.
    const double seconds = (target - m_options.now()) / std::max(m_options.clockSpeed, 1e-3);
    // At least a moment (no spinning on a date already past), at most a day.
    return int(std::clamp(seconds * 1000, 50.0, 86400000.0));
}

void WidgetHost::scheduleNext(Slot& slot)
{
    // Stopped first, so that a timer set for the previous timeline cannot fire when the new one
    // has no further entry. The last entry then stays until a reload.
    slot.next.stop();
    if (slot.index + 1 < slot.timeline.entries.size())
        slot.next.start(delayMs(slot.timeline.entries[slot.index + 1].date));
}

void WidgetHost::scheduleReload()
{
    // One read serves all windows, so the earliest date among them decides. Without widgets the
    // timer stays off and there is no next date.
    std::optional<Instant> earliest;
    for (const std::unique_ptr<Slot>& slot : m_slots)
        if (!earliest || slot->timeline.reloadAfter < *earliest)
            earliest = slot->timeline.reloadAfter;
    m_reloadTimer.stop();
    m_nextReload = earliest;
    if (earliest)
        m_reloadTimer.start(delayMs(*earliest));
}

void WidgetHost::fileEvent()
{
    // A running timer is not restarted, so a steady stream of events cannot put off the read: it
    // comes 100 ms after the first.
    if (!m_settleTimer.isActive())
        m_settleTimer.start();
}

void WidgetHost::watch()
{
    // The file itself, its folder, or (before the application first wrote)
    // the nearest folder above it that exists.
    const QStringList wanted = [&] {
        // With a file in /a/b/c and only /a present, the search goes from /a/b/c to /a/b to /a and
        // watches that. Once b is created the folder event leads back here and the watch moves
        // down.
        QStringList paths;
        if (QFileInfo::exists(m_options.snapshotPath))
            paths << m_options.snapshotPath;
        QDir folder = QFileInfo(m_options.snapshotPath).absoluteDir();
        while (!folder.exists() && !folder.isRoot())
            folder.setPath(QFileInfo(folder.absolutePath()).absolutePath());
        paths << folder.absolutePath();
        return paths;
    }();
    QStringList current = m_watcher.files() + m_watcher.directories();
    for (const QString& path : current)
        if (!wanted.contains(path))
            m_watcher.removePath(path);
    // Read again after the removals. The watcher drops a file that was deleted or replaced, so its
    // path has to be added anew to notice the next change.
    current = m_watcher.files() + m_watcher.directories();
    for (const QString& path : wanted)
        if (!current.contains(path))
            m_watcher.addPath(path);
}

void WidgetHost::savePlacements() const
{
    // The whole list is written each time, in slot order. A failure is only logged and the widgets
    // stay as they are.
    std::vector<WidgetPlacement> placements;
    for (const std::unique_ptr<Slot>& slot : m_slots)
        placements.push_back(slot->window->placement());
    if (!WidgetPlacements::save(m_options.placementsPath, placements))
        qCWarning(log::platform, "widgets: the placements could not be saved");
}

} // namespace stridelog
