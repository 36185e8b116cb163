#pragma once
// The What's New window: a top-level window of 560 × 640 showing the
// release-notes entry of the running version (else the newest entry; with
// no notes nothing at all) in the What's New view. Continue closes it and
// records nothing: the launch step records the version seen. The entry is
// chosen afresh each time the window is shown. Main thread.
#include "StridelogFeatures/Texts/ReleaseNotes.h"

#include <QWidget>

#include <optional>

namespace stridelog {

class WhatsNewView;

class WhatsNewWindow final : public QWidget {
public:
    WhatsNewWindow(ReleaseNotes notes, QString runningVersion, QWidget* parent = nullptr);

    // The running version's entry, else the newest; none without notes.
    static std::optional<ReleaseNotes::Entry> chooseEntry(const ReleaseNotes& notes, const QString& runningVersion);
    WhatsNewView* view() const { return view_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild();

    ReleaseNotes notes_;
    QString version_;
    WhatsNewView* view_ = nullptr;
};

} // namespace stridelog
