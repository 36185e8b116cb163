#pragma once
// The widget host: one window per placed widget, each following its
// timeline. A timeline request reads the widget file once and gives every
// window the entries of its size; each window moves to its next entry on a
// timer of its own, and a new request follows when the timeline's reload
// date comes, when the file is replaced (the folder is watched, since the
// application replaces the file in one step) or when the application pings
// the host over its private socket. A start from a launcher brings every
// widget in front of the other windows and the next one puts them back.
// Main thread.
#include "AppGroup/Channels/ActivationChannel.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogWidgets/Host/WidgetWindow.h"
#include "StridelogWidgets/Timeline/WidgetTimelines.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace stridelog {

class WidgetHost : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString snapshotPath;
        QString placementsPath;
        std::optional<QString> socketPath; // none: no pings
        std::function<Instant()> now = [] { return Instant::now(); };
        // How much faster than real time `now` runs (tests run a fast clock).
        double clockSpeed = 1;
        std::function<void(const QUrl&)> openLink;
        Calendar calendar;
        Locale systemLocale = Locale::current();
        std::optional<WidgetScheme> scheme; // none: follow the desktop
        // The appearance the desktop states (its settings portal); none, or
        // no function: the application palette's.
        std::function<std::optional<WidgetScheme>()> desktopScheme;
        // Where new widgets may go; none: the primary screen less its panels.
        std::function<QRect()> availableArea;
        // The screens' areas placed widgets must stay on; none: every screen
        // less its panels.
        std::function<std::vector<QRect>()> screenAreas;
    };

    // A second start hands its placements to the running host: "place "
    // and a request such as "Stridelog.challenge:medium".
    static constexpr const char* placePrefix = "place ";
    // Hands a second start's request to the running host: its placements,
    // or (none given, as from a launcher) the peek that brings the widgets
    // in front or puts them back. False when no host listens.
    static bool handOver(const QString& socketPath, const QStringList& placements);

    explicit WidgetHost(Options options, QObject* parent = nullptr);
    ~WidgetHost() override;

    // Places the saved widgets, reads the file, starts watching and listening.
    void start();
    // A new widget; without a position it goes where it overlaps no other
    // widget and stays on screen (where it overlaps them least when the
    // screen has no room left).
    WidgetWindow* place(WidgetKind kind, WidgetFamilyKind family, std::optional<QPoint> position = std::nullopt);
    void remove(WidgetWindow* window);
    std::vector<WidgetWindow*> windows() const;
    // "Stridelog.large", "Stridelog.challenge:medium": a known kind in a
    // size it offers (its first when none is named), else nothing.
    static std::optional<WidgetPlacement> placementRequest(const QString& text);
    // The entry a window shows now.
    const StridelogEntry* shownEntry(const WidgetWindow* window) const;
    int64_t reads() const { return m_reads; }
    // When the next timeline request is due without a change or a ping.
    std::optional<Instant> nextReload() const { return m_nextReload; }
    bool isListening() const { return m_listening; }
    // Keeps the widgets on the screens: one wholly on them stays, any other
    // moves only as far as it must and onto no other widget (at the start,
    // and whenever the screens change).
    void keepOnScreen();
    // Every widget, placed ones too, in front of the other windows, or all
    // back in their usual place below them.
    void setInFront(bool inFront);
    bool isInFront() const { return m_inFront; }

public Q_SLOTS:
    // One read of the file; new timelines for every window.
    void reload();
    // The desktop turned light or dark: every window draws its entry again.
    void appearanceChanged();

Q_SIGNALS:
    void timelinesRead();
    void entryShown(WidgetWindow* window);
    void quitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot;

    Slot* addSlot(const WidgetPlacement& placement);
    void showEntry(Slot& slot);
    void scheduleNext(Slot& slot);
    void scheduleReload();
    void fileEvent();
    void watch();
    void savePlacements() const;
    int delayMs(Instant target) const;
    WidgetEnvironment environmentFor(const Slot& slot) const;
    QRect availableArea() const;
    std::vector<QRect> screenAreas() const;
    void watchScreens();

    Options m_options;
    std::vector<std::unique_ptr<Slot>> m_slots;
    QFileSystemWatcher m_watcher;
    QTimer m_reloadTimer;
    QTimer m_settleTimer;
    QTimer m_screensTimer;
    std::unique_ptr<ActivationChannel> m_channel;
    bool m_listening = false;
    bool m_inFront = false;
    int64_t m_reads = 0;
    QString m_lastSignature;
    std::optional<Instant> m_nextReload;
};

} // namespace stridelog
