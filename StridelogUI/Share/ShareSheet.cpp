/*
 * Connects the sheet's content to its data: it starts the store read, gathers units, calendar,
 * locale and figures into one Inputs value and passes that to the content. Both the loader's and
 * the live state's signals end in follow(), which builds the Inputs afresh, so no partial update
 * has to be tracked. present() wraps the sheet in a dialog.
 */
#include "StridelogUI/Share/ShareSheet.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Loaders/ShareLoader.h"
#include "StridelogUI/Sources/ScreenSources.h"

#include <QDialog>
#include <QShowEvent>
#include <QVBoxLayout>

#include <vector>

namespace stridelog {

namespace {

// The parameters are taken by value because they must live in the coroutine's frame across the
// suspension, after the caller has returned.
QCoro::Task<void> loadDetached(QPointer<ShareLoader> loader, std::stop_token cancel)
{
    if (!loader)
        co_return;
    QCoro::Task<void> loading = loader->load(cancel);
    co_await std::move(loading);
}

} // namespace

ShareSheet::ShareSheet(ShareSheetState* state, LiveState* live, const ScreenSources* sources, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(state)
    , live_(live)
{
    setObjectName(QStringLiteral("shareSheet"));
    if (sources && sources->store) {
        // The loader may ask for the calendar later, when the live state is gone; the guarded
        // pointer then yields the current time zone's calendar.
        QPointer<LiveState> following(live);
        loader_ = new ShareLoader(*sources,
            [following]() { return following ? following->calendar() : Calendar(TimeZone::current()); }, this);
        connect(loader_, &ShareLoader::dataChanged, this, [this] { follow(); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Comes after the loader's creation, because inputs() reads loader_.
    content_ = new ShareSheetContent(state, inputs(), this);
    layout->addWidget(content_);
    if (live) {
        connect(live, &LiveState::snapshotChanged, this, [this] { follow(); });
        connect(live, &LiveState::unitsChanged, this, [this] { follow(); });
        connect(live, &LiveState::localeChanged, this, [this] { follow(); });
        connect(live, &LiveState::calendarChanged, this, [this] { follow(); });
    }
}

ShareSheet::ShareSheet(const ShareCardType& type, LiveState* live, const ScreenSources* sources, QWidget* parent)
    : ShareSheet(ShareSheetState::fresh(type), live, sources, parent)
{
    // The delegated constructor only stores the state; this makes the sheet its owner.
    state_->setParent(this);
}

ShareSheet::~ShareSheet()
{
    cancel_.request_stop();
}

QDialog* ShareSheet::present(QWidget* parent, ShareSheetState* state, LiveState* live, const ScreenSources* sources)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("shareSheetDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* sheet = new ShareSheet(state, live, sources);
    layout->addWidget(sheet);
    // The title is the content's accessible name, which its constructor has already set.
    dialog->setWindowTitle(sheet->content()->accessibleName());
    dialog->show();
    // The first control in reading order (the card picker).
    if (const std::vector<QWidget*> stops = TabOrder::stops(sheet->content()); !stops.empty())
        stops.front()->setFocus(Qt::OtherFocusReason);
    return dialog;
}

void ShareSheet::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    // The flag is not reset, so hiding and showing the same sheet again starts no second read.
    if (loadStarted_ || !loader_)
        return;
    // One read per showing; the live figures are laid over it from then on.
    loadStarted_ = true;
    // The returned task is dropped: a QCoro coroutine runs on without it, and the token from
    // cancel_ is what ends it early.
    loadDetached(loader_, cancel_.get_token());
}

ShareSheetContent::Inputs ShareSheet::inputs() const
{
    ShareSheetContent::Inputs inputs;
    if (live_) {
        inputs.units = live_->units();
        inputs.calendar = live_->calendar();
        inputs.locale = live_->locale();
        inputs.keyboard = live_->snapshot() ? live_->snapshot()->keyboard : KeyboardPermissionState::unavailable();
    } else {
        inputs.calendar = Calendar(TimeZone::current());
    }
    // Without a live state the loaded figures are used with no snapshot over them.
    if (loader_ && loader_->data())
        inputs.data = ShareLoader::data(*loader_->data(), live_ ? live_->snapshot() : std::nullopt, inputs.calendar);
    return inputs;
}

void ShareSheet::follow()
{
    if (content_)
        content_->setInputs(inputs());
}

} // namespace stridelog
