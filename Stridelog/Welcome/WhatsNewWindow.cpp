/*
 * Shows one release-notes entry in a view that is thrown away and built again rather than updated.
 * Showing the window rebuilds it; an environment change does so only when the window is visible
 * and the chosen entry differs from shown_, and otherwise just renews the title and close label.
 * Both paths choose from notes() by version_.
 */
#include "Stridelog/Welcome/WhatsNewWindow.h"

#include "Stridelog/Welcome/HiddenTitleBar.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Settings/WhatsNewView.h"

#include <QPointer>
#include <QVBoxLayout>

namespace stridelog {

// No view is made here: the content waits for the first showEvent(). An empty running version is
// stored as "0" and then looked up like any other.
WhatsNewWindow::WhatsNewWindow(ReleaseNotes notes, QString runningVersion, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , notes_(std::move(notes))
    , version_(runningVersion.isEmpty() ? QStringLiteral("0") : std::move(runningVersion))
{
    setObjectName(QStringLiteral("whatsNewWindow"));
    setFixedSize(560, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    titleBar_ = new HiddenTitleBar(this, QStringLiteral("whatsNew"));
}

IconButton* WhatsNewWindow::closeButton() const
{
    return titleBar_->closeButton();
}

QWidget* WhatsNewWindow::titleStrip() const
{
    return titleBar_->strip();
}

void WhatsNewWindow::retitle()
{
    const Localizer& t = ViewEnvironment::of(this).localizer;
    setWindowTitle(t(UIStrings::Settings::whatsnewWindowTitle));
    titleBar_->setCloseLabel(t(UIStrings::Settings::whatsnewClose));
}

std::optional<ReleaseNotes::Entry> WhatsNewWindow::chooseEntry(const ReleaseNotes& notes, const QString& runningVersion)
{
    if (std::optional<ReleaseNotes::Entry> entry = notes.entry(runningVersion))
        return entry;
    const QList<ReleaseNotes::Entry> newest = notes.newestFirst();
    // first() needs a non-empty list, so no notes ends here as no entry.
    if (newest.isEmpty())
        return std::nullopt;
    return newest.first();
}

// The choice is all or nothing: a single entry in the environment replaces the whole of notes_,
// and the two are not merged. The result is a reference, so use it at once.
const ReleaseNotes& WhatsNewWindow::notes() const
{
    const ReleaseNotes& current = ViewEnvironment::of(this).releaseNotes;
    return current.entries.isEmpty() ? notes_ : current;
}

void WhatsNewWindow::rebuild()
{
    retitle();
    if (view_) {
        // deleteLater() leaves the old view alive until the event loop runs; hidden, it takes no
        // room in the layout beside its successor.
        view_->hide();
        view_->deleteLater();
        view_ = nullptr;
    }
    const std::optional<ReleaseNotes::Entry> entry = chooseEntry(notes(), version_);
    // Stored even when empty, since event() compares against it to see whether a rebuild is due.
    shown_ = entry;
    if (!entry)
        return;
    QPointer<WhatsNewWindow> self(this);
    view_ = new WhatsNewView(*entry, [self] {
        if (self)
            self->close();
    });
    // The layout gives the view this window as its parent, which then owns it.
    layout()->addWidget(view_);
}

void WhatsNewWindow::showEvent(QShowEvent* event)
{
    rebuild();
    QWidget::showEvent(event);
}

bool WhatsNewWindow::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::changeEventType()) {
        // The entry is chosen each time the content is drawn: after a
        // change of language the title, intro and features follow it.
        if (isVisible() && chooseEntry(notes(), version_) != shown_)
            rebuild();
        else
            retitle();
    }
    return QWidget::event(event);
}

} // namespace stridelog
