#include "Stridelog/Welcome/WhatsNewWindow.h"

#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Settings/WhatsNewView.h"

#include <QPointer>
#include <QVBoxLayout>

namespace stridelog {

WhatsNewWindow::WhatsNewWindow(ReleaseNotes notes, QString runningVersion, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , notes_(std::move(notes))
    , version_(runningVersion.isEmpty() ? QStringLiteral("0") : std::move(runningVersion))
{
    setObjectName(QStringLiteral("whatsNewWindow"));
    setFixedSize(560, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

std::optional<ReleaseNotes::Entry> WhatsNewWindow::chooseEntry(const ReleaseNotes& notes, const QString& runningVersion)
{
    if (std::optional<ReleaseNotes::Entry> entry = notes.entry(runningVersion))
        return entry;
    const QList<ReleaseNotes::Entry> newest = notes.newestFirst();
    if (newest.isEmpty())
        return std::nullopt;
    return newest.first();
}

void WhatsNewWindow::rebuild()
{
    setWindowTitle(ViewEnvironment::of(this).localizer(UIStrings::Settings::whatsnewWindowTitle));
    if (view_) {
        view_->hide();
        view_->deleteLater();
        view_ = nullptr;
    }
    const std::optional<ReleaseNotes::Entry> entry = chooseEntry(notes_, version_);
    if (!entry)
        return;
    QPointer<WhatsNewWindow> self(this);
    view_ = new WhatsNewView(*entry, [self] {
        if (self)
            self->close();
    });
    layout()->addWidget(view_);
}

void WhatsNewWindow::showEvent(QShowEvent* event)
{
    rebuild();
    QWidget::showEvent(event);
}

bool WhatsNewWindow::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::changeEventType())
        setWindowTitle(ViewEnvironment::of(this).localizer(UIStrings::Settings::whatsnewWindowTitle));
    return QWidget::event(event);
}

} // namespace stridelog
