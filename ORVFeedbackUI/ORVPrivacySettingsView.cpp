/*
 * Builds the settings pane where a person chooses what may be sent, looks at the usage data, and
 * asks for an export, a deletion or a reset of identifiers. build() makes the widgets and
 * showState() fills them from the consent, the working flag and the status text, so a rebuild
 * keeps that state. A consent change is written to the privacy component and read back through
 * reloadConsent(). Export and deletion run as coroutines between setWorking(true) and
 * setWorking(false), and that flag keeps a second one from starting meanwhile. The privacy
 * component may be null, so each use tests it first.
 */
#include "ORVFeedbackUI/ORVPrivacySettingsView.h"

#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Privacy/ORVPrivacy.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Telemetry/ORVTelemetry.h"
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVWindowHost.h"
#include "ORVFeedbackUI/ORVFeedbackWidgets.h"
#include "ORVFeedbackUI/ORVKitComponents.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>

#include <nlohmann/json.hpp>

#include <algorithm>

#include <qcoro/qcorotask.h>

namespace orv {

namespace {

// Saves the export where the user chose, through a temporary file beside it
// that is renamed over the name only once it is whole: a write that fails
// half-way (a full disk) leaves the earlier file as it was, never cut short.
// A new file gets the permissions of the user's umask, one saved over keeps
// its own, as any save. Nothing on success; else the write error's
// description, empty when the system gives none.
std::optional<QString> saveExport(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Asks error() first, because errorString() gives a generic text even when no error was
    // recorded; the empty string tells the caller that there is no reason to show.
    const auto failure = [&file] {
        return file.error() == QFileDevice::NoError ? QString() : file.errorString();
    };
    // Unbuffered, and written until the system refuses: a short write is
    // followed by another, whose refusal carries the reason (a full disk,
    // the size limit). A buffered flush that stops short says only
    // "Unknown error".
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure();
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    // Example: of 10 bytes the first write takes 6, so data moves on by 6 and left becomes 4 for
    // the next round. Empty input skips the loop and commits an empty file.
    while (left > 0) {
        const qint64 written = file.write(data, left);
        // Zero counts as a failure too: left would not shrink and the loop would not end.
        if (written <= 0) {
            const QString error = failure();
            file.cancelWriting();
            return error;
        }
        data += written;
        left -= written;
    }
    // The chosen name gets the new content here; the returns above leave without a commit, so the
    // temporary file is dropped.
    if (!file.commit())
        return failure();
    return std::nullopt;
}

} // namespace

// One set of dialog functions shared by all views, made on first use. It is handed out by a
// mutable reference, so replacing a function changes what every view calls from then on.
ORVPrivacySettingsView::Seams& ORVPrivacySettingsView::seams()
{
    static Seams instance {
        [](QWidget* parent, const QString& title, const QString& detail, const QString& action) {
            QMessageBox box(
                QMessageBox::Warning, QGuiApplication::applicationDisplayName(), title, QMessageBox::Cancel, parent);
            box.setInformativeText(detail);
            box.setAccessibleName(title);
            QPushButton* confirm = box.addButton(action, QMessageBox::DestructiveRole);
            // The question deletes or resets what was sent: Return and
            // Escape both answer Cancel.
            QAbstractButton* cancel = box.button(QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Cancel);
            box.setEscapeButton(cancel);
            cancel->setFocus();
            box.setWindowModality(Qt::WindowModal);
            // Blocks in a nested event loop until the question is answered, so other events, the
            // end of a running request among them, can be handled before the caller goes on.
            box.exec();
            // True for the destructive button alone; Cancel, Escape and closing the box all give
            // false.
            return box.clickedButton() == confirm;
        },
        [](QWidget* parent, const QString& suggested) -> std::optional<QString> {
            const QString path = QFileDialog::getSaveFileName(parent, {}, suggested, QStringLiteral("JSON (*.json)"));
            // The file dialog reports a cancel as an empty path; it becomes nullopt here so that
            // callers need not know that.
            if (path.isEmpty())
                return std::nullopt;
            return path;
        },
    };
    return instance;
}

// Keeps a function instead of a pointer: the component is looked up again at each use, so the view
// can be made before the core exists and picks it up later. Without a caller's function the shared
// core is asked, and no core gives null.
ORVPrivacySettingsView::ORVPrivacySettingsView(std::function<ORVPrivacy*()> privacy, QWidget* parent)
    : ORVKitView(parent)
    , privacy_(privacy ? std::move(privacy) : []() -> ORVPrivacy* {
        auto core = ORVCore::shared();
        return core ? ORVKitComponents::privacy(*core) : nullptr;
    })
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    build();
}

// Texts, fonts and colors are resolved while building, so a changed environment needs new widgets.
void ORVPrivacySettingsView::environmentChanged()
{
    build();
}

// Replaces the whole content. Every widget pointer that showState() uses is assigned again here,
// so a widget added to that method must be created before the call at the end.
void ORVPrivacySettingsView::build()
{
    ORVFeedbackWidgets::retire(content_);
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    content_ = new QWidget(this);
    auto* v = new QVBoxLayout(content_);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(14);

    // Adds one switch with its title and detail, and hands the new box back through the reference
    // so that the caller's field points to it.
    auto toggleRow = [&](ORVStringKey title, ORVStringKey detail, QCheckBox*& box) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Drawn for the eye; the switch reads both (one element per row).
        for (QLabel* shown : { ORVFeedbackWidgets::label(text(title), t.typography.body, t.colors.textPrimary.resolve(s)),
                 ORVFeedbackWidgets::label(text(detail), t.typography.caption, t.colors.textSecondary.resolve(s), true) }) {
            ORVFeedbackWidgets::markDecorative(shown);
            texts->addWidget(shown);
        }
        row->addLayout(texts, 1);
        box = new QCheckBox(content_);
        // The switch speaks for its row: its title, then what it sends.
        box->setAccessibleName(text(title));
        box->setAccessibleDescription(text(detail));
        row->addWidget(box, 0, Qt::AlignVCenter);
        v->addLayout(row);
    };
    toggleRow(ORVStringKey::privacyUsage, ORVStringKey::privacyUsageDetail, usage_);
    toggleRow(ORVStringKey::privacyErrors, ORVStringKey::privacyErrorsDetail, errors_);
    auto* crashRow = new QHBoxLayout;
    QLabel* crashTitle = ORVFeedbackWidgets::label(text(ORVStringKey::privacyCrashes), t.typography.body, t.colors.textPrimary.resolve(s));
    ORVFeedbackWidgets::markDecorative(crashTitle); // the choice carries it as its name
    crashRow->addWidget(crashTitle, 1);
    crashes_ = new QComboBox(content_);
    // The consent value is stored as an int with each entry, and showState() and the activated
    // handler go through that data; entries can be reordered without changing what a choice means.
    crashes_->addItem(text(ORVStringKey::privacyCrashesAsk), int(ORVCrashConsent::ask));
    crashes_->addItem(text(ORVStringKey::privacyCrashesAutomatic), int(ORVCrashConsent::automatic));
    crashes_->addItem(text(ORVStringKey::privacyCrashesNever), int(ORVCrashConsent::never));
    crashes_->setAccessibleName(text(ORVStringKey::privacyCrashes));
    crashRow->addWidget(crashes_);
    v->addLayout(crashRow);
    auto* line = new QFrame(content_);
    line->setFrameShape(QFrame::HLine);
    v->addWidget(line);

    // Both rows of buttons keep the platform's spacing between controls
    // (a row nested in the form would take the form's 14 instead).
    int platformSpacing = content_->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, content_);
    // A style answers with a negative metric when its spacing depends on the kinds of controls, so
    // the pair of push buttons is asked for instead. That answer may be negative as well, and a
    // negative spacing would make the row take its parent's: -1, then -1 again, ends as 0.
    if (platformSpacing < 0)
        platformSpacing = content_->style()->combinedLayoutSpacing(
            QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal, nullptr, content_);
    platformSpacing = std::max(platformSpacing, 0);
    auto* dataRow = new QHBoxLayout;
    dataRow->setSpacing(platformSpacing);
    auto* see = new QPushButton(text(ORVStringKey::privacySeeUsage), content_);
    connect(see, &QPushButton::clicked, this, [this] { showUsageData(); });
    dataRow->addWidget(see);
    auto* reset = new QPushButton(text(ORVStringKey::privacyResetIdentifiers), content_);
    connect(reset, &QPushButton::clicked, this, [this] { requestReset(); });
    dataRow->addWidget(reset);
    // The flexible space that ends the row keeps the platform spacing after
    // the buttons (a box layout puts none next to a spacer item).
    dataRow->addSpacing(platformSpacing);
    dataRow->addStretch(1);
    v->addLayout(dataRow);

    // The request buttons, progress and status share one widget so that showState() can disable
    // both buttons at once while a request runs.
    requestRow_ = new QWidget(content_);
    auto* requests = new QHBoxLayout(requestRow_);
    requests->setContentsMargins(0, 0, 0, 0);
    requests->setSpacing(platformSpacing);
    auto* exportButton = new QPushButton(text(ORVStringKey::privacyExport), requestRow_);
    connect(exportButton, &QPushButton::clicked, this, [this] { requestExport(); });
    requests->addWidget(exportButton);
    auto* deleteButton = new QPushButton(text(ORVStringKey::privacyDelete), requestRow_);
    connect(deleteButton, &QPushButton::clicked, this, [this] { requestDeletion(); });
    requests->addWidget(deleteButton);
    // The platform spacing on both sides of the flexible space: a box layout
    // puts none next to a spacer item, so a fixed space of one spacing keeps
    // the progress and the status line two spacings from the buttons however
    // narrow the pane.
    requests->addSpacing(platformSpacing);
    requests->addStretch(1);
    progress_ = new QProgressBar(requestRow_);
    // An empty range makes the bar show activity without a known end; neither request reports how
    // far it is.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(50, 8);
    requests->addWidget(progress_);
    statusLabel_ = ORVFeedbackWidgets::label({}, t.typography.caption, t.colors.textSecondary.resolve(s), true, requestRow_);
    requests->addWidget(statusLabel_);
    v->addWidget(requestRow_);

    if (t.brand.privacyPolicyURL) {
        auto* link = new ORVLinkButton(text(ORVStringKey::privacyPolicy), content_);
        // Copied for the handler, which outlives this method and its local theme.
        const QUrl url = *t.brand.privacyPolicyURL;
        connect(link, &QAbstractButton::clicked, this, [url] { ORVCoreKitUI::openServiceURL(url); });
        v->addWidget(link, 0, Qt::AlignLeft);
    }
    v->addStretch(1);

    // clicked and activated come from the user, not from setChecked() or setCurrentIndex(). With
    // toggled or currentIndexChanged, showState() would write the consent back while merely
    // displaying it.
    connect(usage_, &QCheckBox::clicked, this, [this](bool on) { setUsage(on); });
    connect(errors_, &QCheckBox::clicked, this, [this](bool on) { setErrors(on); });
    connect(crashes_, &QComboBox::activated, this, [this](int index) { setCrashReports(ORVCrashConsent(crashes_->itemData(index).toInt())); });
    layout()->addWidget(content_);
    showState();
}

// Brings the widgets in line with the fields and changes no field itself, so it can be called
// after any change. Without a known consent the defaults of ORVConsentState are shown.
void ORVPrivacySettingsView::showState()
{
    const ORVConsentState shown = consent_.value_or(ORVConsentState {});
    if (usage_)
        usage_->setChecked(shown.usage);
    if (errors_)
        errors_->setChecked(shown.errors);
    if (crashes_)
        crashes_->setCurrentIndex(crashes_->findData(int(shown.crashReports)));
    if (requestRow_)
        requestRow_->setEnabled(!working_);
    if (progress_)
        progress_->setVisible(working_);
    if (statusLabel_) {
        statusLabel_->setText(status_.value_or(QString()));
        statusLabel_->setVisible(status_.has_value());
    }
}

// Consent is read each time the pane is shown, so a change made elsewhere while it was hidden
// appears.
void ORVPrivacySettingsView::showEvent(QShowEvent* event)
{
    ORVKitView::showEvent(event);
    reloadConsent();
}

void ORVPrivacySettingsView::reloadConsent()
{
    ORVPrivacy* privacy = privacy_();
    consent_ = privacy ? std::optional(privacy->consentState()) : std::nullopt;
    showState();
}

// Reads the state back instead of trusting the click, so the switch shows what the component
// holds. Without a component the switch returns to the default.
void ORVPrivacySettingsView::setUsage(bool on)
{
    if (ORVPrivacy* privacy = privacy_())
        privacy->setUsage(on);
    reloadConsent();
}

void ORVPrivacySettingsView::setErrors(bool on)
{
    if (ORVPrivacy* privacy = privacy_())
        privacy->setErrors(on);
    reloadConsent();
}

void ORVPrivacySettingsView::setCrashReports(ORVCrashConsent value)
{
    if (ORVPrivacy* privacy = privacy_())
        privacy->setConsent(value);
    reloadConsent();
}

// Opens the usage window or brings the open one forward; an open window keeps the text it was made
// with. An empty object is shown when there is no core, no telemetry of the expected type, no
// snapshot, or the encoding throws.
QWidget* ORVPrivacySettingsView::showUsageData()
{
    ORVWindowHost& host = ORVWindowHost::shared();
    if (host.bringForward(QStringLiteral("orv.usage")))
        return host.window(QStringLiteral("orv.usage"));
    QString shown = QStringLiteral("{}");
    if (auto core = ORVCore::shared())
        if (auto* telemetry = dynamic_cast<ORVTelemetry*>(core->telemetry()))
            if (const auto batch = telemetry->fileSnapshot()) {
                try {
                    shown = QString::fromUtf8(ORVJSON::encode(batch->toJSON(), true));
                } catch (const std::exception&) {
                    shown = QStringLiteral("{}");
                }
            }
    QString title = text(ORVStringKey::privacySeeUsage);
    // The ellipsis belongs to a button that opens something, not to a window title.
    title.remove(QChar(0x2026));
    auto* view = new ORVMonospacedText(shown);
    view->setMinimumSize(500, 360);
    ORVKitEnvironment::applyAppearance(view);
    return host.open({ QStringLiteral("orv.usage"), title, QSize(700, 520), true, {} }, view);
}

void ORVPrivacySettingsView::requestReset()
{
    if (!seams().confirm(window(), text(ORVStringKey::privacyResetIdentifiers), text(ORVStringKey::privacyResetDetail),
            text(ORVStringKey::privacyResetIdentifiers)))
        return;
    if (ORVPrivacy* privacy = privacy_())
        privacy->resetIdentifiers();
}

// Set status_ before calling this with false: the display is refreshed here, and workFinished goes
// out last, when listeners already find the view idle and up to date.
void ORVPrivacySettingsView::setWorking(bool working)
{
    working_ = working;
    showState();
    if (!working)
        Q_EMIT workFinished();
}

void ORVPrivacySettingsView::requestExport()
{
    ORVPrivacy* privacy = privacy_();
    if (!privacy || working_)
        return;
    setWorking(true);
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine's frame, while captures would die with the lambda when this method returns at
    // the first suspension.
    auto run = [](QPointer<ORVPrivacySettingsView> self, ORVPrivacy* privacy) -> QCoro::Task<> {
        QByteArray bytes;
        try {
            QCoro::Task<QByteArray> task = privacy->exportData();
            bytes = co_await task;
        } catch (const std::exception& error) {
            // The view may have been destroyed during the wait; the QPointer is null then and
            // there is nothing left to update.
            if (self) {
                self->status_ = ORVFeedbackWidgets::failureText(error, self);
                self->setWorking(false);
            }
            co_return;
        }
        if (!self)
            co_return;
        const std::optional<QString> path
            = seams().savePath(self->window(), self->theme().brand.appName + QStringLiteral("-data.json"));
        // A cancelled dialog and a completed save both give no error and go on to clear the
        // status. The export is fetched before the path is asked for, so a cancel simply drops the
        // bytes.
        if (const std::optional<QString> error = path ? saveExport(*path, bytes) : std::nullopt) {
            self->status_ = error->isEmpty() ? std::nullopt : error;
            self->setWorking(false);
            co_return;
        }
        self->status_.reset();
        self->setWorking(false);
    };
    run(QPointer(this), privacy);
}

void ORVPrivacySettingsView::requestDeletion()
{
    if (!seams().confirm(window(), text(ORVStringKey::privacyDeleteConfirm), text(ORVStringKey::privacyDeleteDetail),
            text(ORVStringKey::privacyDelete)))
        return;
    ORVPrivacy* privacy = privacy_();
    // Checked after the question, not before it: its event loop may have let another request start
    // in the meantime.
    if (!privacy || working_)
        return;
    setWorking(true);
    auto run = [](QPointer<ORVPrivacySettingsView> self, ORVPrivacy* privacy) -> QCoro::Task<> {
        // Collected in a local so that success and failure meet at one place below, which tests
        // the view once before touching it.
        std::optional<QString> status;
        try {
            QCoro::Task<QMap<QString, qint64>> task = privacy->deleteData();
            co_await task;
            if (self)
                status = self->text(ORVStringKey::privacyDeleted);
        } catch (const std::exception& error) {
            status = ORVFeedbackWidgets::failureText(error, self);
        }
        if (!self)
            co_return;
        self->status_ = status;
        self->setWorking(false);
    };
    run(QPointer(this), privacy);
}

} // namespace orv
