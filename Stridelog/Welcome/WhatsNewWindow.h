#pragma once
// The What's New window: a top-level window of 560 × 640 showing the
// release-notes entry of the running version (else the newest entry; with
// no notes nothing at all) in the What's New view. Continue closes it and
// records nothing: the launch step records the version seen. The entry is
// chosen afresh each time the window is shown.
//
// Its title bar is hidden: the window manager draws no frame around it
// (the title stays the window's name for the taskbar and screen readers),
// the content reaches the top edge, and the window keeps its own close
// control at the top-leading corner and a 28-point strip along the top by
// which it is dragged. Main thread.
#include "Stridelog/Welcome/HiddenTitleBar.h"
#include "StridelogFeatures/Texts/ReleaseNotes.h"

#include <QWidget>

#include <optional>

namespace stridelog {

class IconButton;
class WhatsNewView;

class WhatsNewWindow final : public QWidget {
public:
    WhatsNewWindow(ReleaseNotes notes, QString runningVersion, QWidget* parent = nullptr);

    // The running version's entry, else the newest; none without notes.
    static std::optional<ReleaseNotes::Entry> chooseEntry(const ReleaseNotes& notes, const QString& runningVersion);
    WhatsNewView* view() const { return view_; }
    // The window's own close control (there with or without an entry).
    IconButton* closeButton() const;
    // The strip along the top that moves the window.
    QWidget* titleStrip() const;
    static constexpr int titleStripHeight = HiddenTitleBar::height;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild();
    void retitle();
    // The notes in the interface's language: the environment's, else the
    // ones the window was made with.
    const ReleaseNotes& notes() const;

    ReleaseNotes notes_;
    std::optional<ReleaseNotes::Entry> shown_;
    QString version_;
    WhatsNewView* view_ = nullptr;
    HiddenTitleBar* titleBar_ = nullptr;
};

} // namespace stridelog
