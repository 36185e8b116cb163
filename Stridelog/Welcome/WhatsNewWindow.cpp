#include "Stridelog/Welcome/WhatsNewWindow.h"

#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Settings/WhatsNewView.h"

#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

namespace stridelog {

namespace {

// The hidden title bar's strip: a press on it hands the move to the window
// manager, as a title bar would.
class TitleStrip final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QWindow* handle = window()->windowHandle();
        if (event->button() == Qt::LeftButton && handle && handle->startSystemMove()) {
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
};

} // namespace

WhatsNewWindow::WhatsNewWindow(ReleaseNotes notes, QString runningVersion, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , notes_(std::move(notes))
    , version_(runningVersion.isEmpty() ? QStringLiteral("0") : std::move(runningVersion))
{
    setObjectName(QStringLiteral("whatsNewWindow"));
    setFixedSize(560, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    strip_ = new TitleStrip(this);
    strip_->setObjectName(QStringLiteral("whatsNewTitleStrip"));
    QPointer<WhatsNewWindow> self(this);
    close_ = new IconButton(QStringLiteral("xmark"), QString(), [self] {
        if (self)
            self->close();
    }, this);
    close_->setObjectName(QStringLiteral("whatsNewClose"));
}

void WhatsNewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    strip_->setGeometry(0, 0, width(), titleStripHeight);
    const QSize button = close_->sizeHint();
    close_->setGeometry(10, (titleStripHeight - button.height()) / 2 + 2, button.width(), button.height());
    strip_->raise();
    close_->raise();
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
    const Localizer& t = ViewEnvironment::of(this).localizer;
    setWindowTitle(t(UIStrings::Settings::whatsnewWindowTitle));
    close_->setToolTip(t(UIStrings::Settings::whatsnewClose));
    close_->setAccessibleName(t(UIStrings::Settings::whatsnewClose));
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
    // The window's controls stay over the content.
    strip_->raise();
    close_->raise();
}

void WhatsNewWindow::showEvent(QShowEvent* event)
{
    rebuild();
    QWidget::showEvent(event);
}

bool WhatsNewWindow::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::changeEventType()) {
        const Localizer& t = ViewEnvironment::of(this).localizer;
        setWindowTitle(t(UIStrings::Settings::whatsnewWindowTitle));
        close_->setToolTip(t(UIStrings::Settings::whatsnewClose));
        close_->setAccessibleName(t(UIStrings::Settings::whatsnewClose));
    }
    return QWidget::event(event);
}

} // namespace stridelog
