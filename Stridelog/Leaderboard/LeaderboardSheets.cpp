// The account sheets and the settings pane.
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "Stridelog/Leaderboard/AccountSheetRules.h"
#include "ORVCoreKitUI/ORVFonts.h"

#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <limits>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>

namespace stridelog {

namespace T = LeaderboardText;

namespace {

QWidget* buttons(std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addStretch(1);
    for (QWidget* widget : widgets)
        h->addWidget(widget);
    return w;
}

QString playerName(const LeaderboardScreenState& state)
{
    if (state.model() && state.model()->player())
        return state.model()->player()->name + QStringLiteral(" #") + state.model()->player()->tag;
    return QString();
}

QString sheetErrorKey(const std::optional<LeaderboardError>& error)
{
    return error ? error->caseName() : QString();
}

QString sheetRefusalKey(const std::optional<NameRefusal>& refusal)
{
    return refusal ? QString::number(int(refusal->reason())) : QString();
}

// A text with its emphasis marks taken out.
QString plainText(QString text)
{
    return text.remove(QLatin1Char('*'));
}

// A field in the theme's colours: the desktop's own palette would draw a
// light box with the dark scheme's light text in it.
QLineEdit* field(const QString& value, bool monospaced, const StridelogTheme& theme)
{
    auto* edit = new QLineEdit(value);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, theme.surface(ThemeSurface::content));
    palette.setColor(QPalette::Text, theme.ink(InkLevel::label));
    palette.setColor(QPalette::PlaceholderText, theme.ink(InkLevel::label3));
    edit->setPalette(palette);
    QFont font = edit->font();
    if (monospaced) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
    }
    font.setPointSizeF(14);
    edit->setFont(font);
    return edit;
}

// A row that is one link: a click or Space/Return anywhere on it acts.
class LinkRow final : public QWidget {
public:
    explicit LinkRow(std::function<void()> action)
        : action_(std::move(action))
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
            action_();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && action_)
            action_();
        else
            QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> action_;
};

} // namespace

// ---- Sheet host

int LeaderboardSheetHost::width(LeaderboardSheet sheet)
{
    switch (sheet) {
    case LeaderboardSheet::join:
        return 560;
    case LeaderboardSheet::recoveryKey:
        return 500;
    case LeaderboardSheet::haveName:
        return 520;
    case LeaderboardSheet::moveCode:
        return 520;
    case LeaderboardSheet::moved:
        return 500;
    case LeaderboardSheet::report:
        return 460;
    }
    return 500;
}

LeaderboardSheetHost::LeaderboardSheetHost(LeaderboardScreenState* state, LeaderboardSheet sheet, QWidget* parent)
    : LeaderboardPanel(state, parent)
    , sheet_(sheet)
{
    setFixedWidth(width(sheet));
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    QObject::connect(enter, &QShortcut::activated, this, [this]() {
        if (defaultAction)
            defaultAction();
    });
    auto* enter2 = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    QObject::connect(enter2, &QShortcut::activated, this, [this]() {
        if (defaultAction)
            defaultAction();
    });
    countdown_.setInterval(1000);
    QObject::connect(&countdown_, &QTimer::timeout, this, [this]() { rebuildLater(); });
}

QString LeaderboardSheetHost::shownKey() const
{
    if (!state_)
        return QString();
    switch (sheet_) {
    case LeaderboardSheet::join: {
        const JoinDraft& d = state_->joinDraft();
        // The typed name is left out: the field holds it while the user
        // types; only whether it earns the symbols hint counts.
        return (d.editing ? QStringLiteral("E") + QString::number(nameContainsLinkOrEmoji(d.name)) : QStringLiteral("G") + d.name)
            + sheetRefusalKey(d.refusal) + sheetErrorKey(d.error) + QString::number(d.inFlight);
    }
    case LeaderboardSheet::recoveryKey:
        return (state_->recoveryKey() ? state_->recoveryKey()->key + QString::number(int(state_->recoveryKey()->kind)) : QString())
            + QString::number(state_->keyCopied());
    case LeaderboardSheet::haveName: {
        const HaveNameDraft& d = state_->haveName();
        return QString::number(int(d.mode)) + sheetErrorKey(d.error) + QString::number(d.inFlight)
            + QString::number(d.isComplete());
    }
    case LeaderboardSheet::moveCode:
        return state_->linkCode() ? state_->linkCode()->code : QString();
    case LeaderboardSheet::moved:
        return state_->movedFamily().value_or(QString()) + QString::number(state_->removeAfterMove());
    case LeaderboardSheet::report:
        return state_->report() ? (state_->report()->reason ? QString::number(int(*state_->report()->reason)) : QString())
                + sheetErrorKey(state_->report()->error) + QString::number(state_->report()->inFlight)
                                : QString();
    }
    return QString();
}

void LeaderboardSheetHost::build(QVBoxLayout* layout)
{
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(10);
    defaultAction = nullptr;
    cancelAction = nullptr;
    countdown_.stop();
    if (!state_)
        return;
    shownKey_ = shownKey();
    switch (sheet_) {
    case LeaderboardSheet::join:
        buildJoin(layout);
        break;
    case LeaderboardSheet::recoveryKey:
        buildRecoveryKey(layout);
        break;
    case LeaderboardSheet::haveName:
        buildHaveName(layout);
        break;
    case LeaderboardSheet::moveCode:
        buildMoveCode(layout);
        break;
    case LeaderboardSheet::moved:
        buildMoved(layout);
        break;
    case LeaderboardSheet::report:
        buildReport(layout);
        break;
    }
}

void LeaderboardSheetHost::buildJoin(QVBoxLayout* layout)
{
    AccountSheets::buildJoin(*this, layout);
}

void LeaderboardSheetHost::buildRecoveryKey(QVBoxLayout* layout)
{
    AccountSheets::buildRecoveryKey(*this, layout);
}

void LeaderboardSheetHost::buildHaveName(QVBoxLayout* layout)
{
    const LeaderboardFormat f = format();
    const Localizer& t = f.localizer;
    QPointer<LeaderboardScreenState> state = state_;
    const HaveNameDraft& d = state_->haveName();
    const bool byKey = d.mode == HaveNameDraft::Mode::key;
    layout->addWidget(leaderboardText(t(T::haveTitle), 20, QFont::Bold));
    auto* modes = new QWidget;
    auto* mh = new QHBoxLayout(modes);
    mh->setContentsMargins(0, 0, 0, 0);
    for (const auto mode : { HaveNameDraft::Mode::code, HaveNameDraft::Mode::key }) {
        const QString title = t(mode == HaveNameDraft::Mode::code ? T::haveSegmentCode : T::haveSegmentKey);
        auto action = [state, mode]() {
            if (state)
                state->editHaveName([mode](HaveNameDraft& draft) {
                    draft.mode = mode;
                    draft.error.reset();
                });
        };
        mh->addWidget(mode == d.mode ? StageButton::prominent(title, false, false, action) : new StageButton(title, false, action));
    }
    mh->addStretch(1);
    layout->addWidget(modes);
    layout->addWidget(leaderboardText(plainText(t(byKey ? T::haveKeyStep1 : T::haveCodeStep1)), 13));
    layout->addWidget(leaderboardText(byKey ? t(T::haveKeyStep2) : t(T::haveCodeStep2, { f.duration(15) }), 13));
    auto* parts = new QWidget;
    auto* ph = new QHBoxLayout(parts);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(6);
    const QStringList values = byKey ? d.key : d.code;
    const QList<int> sizes = HaveNameDraft::lengths(d.mode);
    QList<QLineEdit*> edits;
    for (int i = 0; i < values.size(); ++i) {
        QLineEdit* edit = field(values[i], true, environment().theme());
        edit->setObjectName(QStringLiteral("part%1").arg(i));
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaximumWidth(24 + sizes[i] * 14);
        edit->setAccessibleName(QStringLiteral("%1/%2").arg(i + 1).arg(values.size()));
        edits.append(edit);
        ph->addWidget(edit);
        if (i + 1 < values.size())
            ph->addWidget(leaderboardText(QStringLiteral("–"), 14, QFont::Normal, InkLevel::label3));
    }
    ph->addStretch(1);
    for (int i = 0; i < edits.size(); ++i) {
        QPointer<QLineEdit> edit = edits[i];
        QList<QPointer<QLineEdit>> all;
        for (QLineEdit* e : edits)
            all.append(e);
        QObject::connect(edits[i], &QLineEdit::textEdited, this, [state, i, all](const QString& value) {
            if (!state)
                return;
            int focus = i;
            state->editHaveName([&](HaveNameDraft& draft) { focus = draft.fill(value, i); });
            const QStringList now = state->haveName().mode == HaveNameDraft::Mode::key ? state->haveName().key
                                                                                         : state->haveName().code;
            for (int k = 0; k < all.size() && k < now.size(); ++k)
                if (all[k] && all[k]->text() != now[k])
                    all[k]->setText(now[k]);
            if (focus < all.size() && all[focus])
                all[focus]->setFocus();
        });
    }
    layout->addWidget(parts);
    if (d.error)
        layout->addWidget(leaderboardText(f.errorText(*d.error), 12));
    auto* link = StageButton::prominent(t(T::haveLink), false, false, [state]() {
        if (state)
            state->submitHaveName();
    });
    link->setObjectName(QStringLiteral("linkThisMac"));
    link->setEnabled(d.isComplete() && !d.inFlight);
    layout->addWidget(buttons({ new StageButton(t(T::cancel), false, [state]() {
                                   if (state)
                                       state->setSheet(std::nullopt);
                               }),
        link }));
    defaultAction = [state]() {
        if (state && state->haveName().isComplete() && !state->haveName().inFlight)
            state->submitHaveName();
    };
    if (!edits.isEmpty()) {
        int focus = 0;
        for (int i = 0; i < values.size(); ++i)
            if (values[i].size() < sizes[i]) {
                focus = i;
                break;
            }
        edits[focus]->setFocus();
    }
}

void LeaderboardSheetHost::buildMoveCode(QVBoxLayout* layout)
{
    const LeaderboardFormat f = format();
    const Localizer& t = f.localizer;
    QPointer<LeaderboardScreenState> state = state_;
    layout->addWidget(leaderboardText(t(T::moveTitle, { playerName(*state_) }), 20, QFont::Bold));
    layout->addWidget(leaderboardText(QStringLiteral("1. ") + t(T::moveStep1), 13));
    layout->addWidget(leaderboardText(QStringLiteral("2. ") + plainText(t(T::moveStep2)), 13));
    layout->addWidget(leaderboardText(QStringLiteral("3. ") + t(T::moveStep3), 13));
    if (const std::optional<LinkCode>& code = state_->linkCode()) {
        QString shown = code->code;
        if (shown.size() == 8)
            shown = shown.left(3) + QLatin1Char('-') + shown.mid(3, 3) + QLatin1Char('-') + shown.mid(6);
        TextView* codeText = leaderboardText(shown, 28, QFont::Bold, InkLevel::label, Qt::AlignCenter);
        QFont mono = codeText->font();
        mono.setFamily(QStringLiteral("monospace"));
        codeText->setFont(mono);
        layout->addWidget(codeText);
        const int64_t left = int64_t(code->expiresAt.secondsSinceReference - state_->now().secondsSinceReference);
        layout->addWidget(leaderboardText(left > 0 ? t(T::moveValid, { f.countdown(left) }) : t(T::moveExpired), 12,
                                   QFont::Normal, InkLevel::label2, Qt::AlignCenter));
        countdown_.start();
    }
    auto finish = [state]() {
        if (state)
            state->finishMoveCode();
    };
    layout->addWidget(buttons({ new StageButton(t(T::moveNew), false, [state]() {
                                   if (!state || !state->intents())
                                       return;
                                   QCoro::Task<void> renewing = state->renewLinkCode();
                                   Q_UNUSED(renewing);
                               }),
        StageButton::prominent(t(T::done), false, false, finish) }));
    defaultAction = finish;
    cancelAction = finish;
}

void LeaderboardSheetHost::buildMoved(QVBoxLayout* layout)
{
    const LeaderboardFormat f = format();
    const Localizer& t = f.localizer;
    QPointer<LeaderboardScreenState> state = state_;
    layout->addWidget(leaderboardText(t(T::movedTitle, { playerName(*state_), state_->movedFamily().value_or(QStringLiteral("Mac")) }),
        20, QFont::Bold));
    layout->addWidget(leaderboardText(t(T::movedLede), 13, QFont::Normal, InkLevel::label2));
    auto* toggle = new StridelogSwitch(Binding<bool>([state]() { return state && state->removeAfterMove(); },
        [state](const bool& on) {
            if (state)
                state->setRemoveAfterMove(on);
        }));
    auto* r = new QWidget;
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->addWidget(leaderboardText(t(T::movedRemove), 13));
    texts->addWidget(leaderboardText(t(T::movedRemoveSub, { state_->thisMacFamily() }), 11.5, QFont::Normal, InkLevel::label2));
    h->addLayout(texts, 1);
    h->addWidget(toggle);
    layout->addWidget(r);
    auto finish = [state]() {
        if (state)
            state->finishMoved();
    };
    layout->addWidget(buttons({ StageButton::prominent(t(T::done), false, false, finish) }));
    defaultAction = finish;
    cancelAction = [state]() {
        if (state)
            state->setSheet(std::nullopt);
    };
}

void LeaderboardSheetHost::buildReport(QVBoxLayout* layout)
{
    AccountSheets::buildReport(*this, layout);
}

// ---- Settings pane

LeaderboardSettingsPane::LeaderboardSettingsPane(LeaderboardScreenState* state, AlertPresenter alerts, QWidget* parent)
    : LeaderboardPanel(state, parent)
    , alerts_(std::move(alerts))
    , presenter_(new LeaderboardSheetPresenter(state, this))
{
}

void LeaderboardSettingsPane::showEvent(QShowEvent* event)
{
    LeaderboardPanel::showEvent(event);
    if (state_) {
        QCoro::Task<void> refreshing = state_->refreshSettings();
        Q_UNUSED(refreshing);
    }
}

QString LeaderboardSettingsPane::shownKey() const
{
    if (!state_)
        return QString();
    QString key = sheetErrorKey(state_->settingsError());
    if (const LeaderboardState* model = state_->model()) {
        if (model->player())
            key += model->player()->name + model->player()->tag + QString::number(model->player()->hidden);
        if (model->lastPostAt())
            key += QString::number(model->lastPostAt()->secondsSinceReference);
        key += QString::number(int(model->recoveryKeyStatus().value_or(RecoveryKeyStatus::notStored)));
    }
    if (state_->me())
        key += QString::fromUtf8(state_->me()->toJson());
    // The rename editor follows its draft itself: only its opening and
    // closing build the pane again.
    if (state_->rename())
        key += QStringLiteral("R");
    return key;
}

// ---- The pane's lines

QList<LinkedDevice> LeaderboardSettingsLines::sortedDevices(QList<LinkedDevice> devices)
{
    // This computer first, then by link day; an unknown link day counts as
    // the distant past; equal keys keep the service's order.
    std::stable_sort(devices.begin(), devices.end(), [](const LinkedDevice& a, const LinkedDevice& b) {
        const auto key = [](const LinkedDevice& d) {
            return std::pair(d.isThisMac ? 0 : 1,
                d.linkedAt ? d.linkedAt->secondsSinceReference : -std::numeric_limits<double>::infinity());
        };
        return key(a) < key(b);
    });
    return devices;
}

QString LeaderboardSettingsLines::deviceDetail(const LinkedDevice& device, const LeaderboardFormat& format)
{
    // Without a link day the line says only what is known, never "Linked ,".
    if (!device.linkedAt) {
        if (device.lastPostAt)
            return format.localizer(T::macRowUndated, { format.time(*device.lastPostAt) });
        return format.localizer(T::macRowUndatedNever);
    }
    const QString linked = format.dayText(*device.linkedAt);
    if (device.lastPostAt)
        return format.localizer(T::macRow, { linked, format.time(*device.lastPostAt) });
    return format.localizer(T::macRowNever, { linked });
}

QString LeaderboardSettingsLines::deviceSymbol(const QString& modelFamily)
{
    return modelFamily == u"MacBook Pro" || modelFamily == u"MacBook Air" ? QStringLiteral("laptopcomputer")
                                                                          : QStringLiteral("desktopcomputer");
}

QString LeaderboardSettingsLines::postDetail(
    std::optional<Instant> lastPostAt, bool isPostPending, const LeaderboardFormat& format)
{
    if (lastPostAt && !isPostPending)
        return format.localizer(T::settingsPostSub, { format.time(*lastPostAt) });
    return format.localizer(T::settingsPostSubNever);
}

QString LeaderboardSettingsLines::moveDetail(const LeaderboardFormat& format)
{
    return format.localizer(T::moveRowSub, { format.duration(15) });
}

QString LeaderboardSettingsLines::leaveDetail(
    const PlayerSummary& player, const std::optional<MeAnswer>& me, const LeaderboardFormat& format)
{
    const int64_t count = me && !me->devices.isEmpty() ? me->devices.size() : 1;
    return format.localizer(T::leaveRowSub,
        { player.name + QStringLiteral(" #") + player.tag, format.localizer(T::macsCount, {}, count) });
}

namespace {

// A fixed-size tile holding a symbol on the track colour.
class PaneDeviceTile final : public EnvironmentWidget {
public:
    explicit PaneDeviceTile(QString symbol)
        : symbol_(std::move(symbol))
    {
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(tile, theme.control(ControlToken::track));
        Symbols::paint(p, QRectF(7, 7, 14, 14), symbol_, theme.ink(InkLevel::label2));
    }

private:
    QString symbol_;
};

// A symbol in the secondary ink, never announced.
class PaneSymbolMark final : public EnvironmentWidget {
public:
    PaneSymbolMark(QString symbol, double points)
        : symbol_(std::move(symbol))
        , points_(points)
    {
        setFixedSize(int(points + 2), int(points + 2));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(p, QRectF(1, 1, points_, points_), symbol_, environment().theme().ink(InkLevel::label2));
    }

private:
    QString symbol_;
    double points_;
};

QWidget* paneRow(const std::vector<QWidget*>& items, QMargins margins, int spacing, int stretchIndex)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(margins);
    h->setSpacing(spacing);
    for (std::size_t i = 0; i < items.size(); ++i)
        h->addWidget(items[i], int(i) == stretchIndex ? 1 : 0, Qt::AlignVCenter);
    return row;
}

QWidget* paneColumn(const std::vector<QWidget*>& items, int spacing, const QString& accessibleName)
{
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(spacing);
    for (QWidget* item : items)
        v->addWidget(item);
    column->setAccessibleName(accessibleName);
    return column;
}

} // namespace

void LeaderboardSettingsPane::build(QVBoxLayout* layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    if (!state_)
        return;
    shownKey_ = shownKey();
    const LeaderboardFormat f = format();
    const Localizer& t = f.localizer;
    QPointer<LeaderboardScreenState> state = state_;
    QPointer<LeaderboardSettingsPane> self(this);
    const LeaderboardState* model = state_->model();
    if (!model || !model->player()) {
        auto* have = new StageButton(t(T::joinHave), false, [state]() {
            if (state)
                state->startHaveName(HaveNameDraft::Mode::code);
        });
        auto* join = StageButton::prominent(t(T::settingsOffJoin), false, false, [state]() {
            if (state)
                state->startJoin();
        });
        auto* trailing = paneRow({ have, join }, QMargins(), 8, -1);
        layout->addWidget(new StageSection(std::nullopt, t(T::settingsOffFoot),
            { new StageRow(t(T::settingsOffRow), t(T::settingsOffRowSub), std::nullopt, trailing) }));
        layout->addStretch(1);
        return;
    }
    const PlayerSummary& player = *model->player();
    // What went wrong last in this pane, else a pause of the player's posts.
    if (const std::optional<LeaderboardError>& error = state_->settingsError()) {
        layout->addWidget(new Notice(f.errorText(*error),
            error->errorCase() == LeaderboardError::Case::blocked ? BannerTone::warning : BannerTone::info));
    } else if (model->lastError() && model->lastError()->errorCase() == LeaderboardError::Case::blocked) {
        auto* paused = new Notice(f.errorText(*model->lastError()), BannerTone::warning);
        paused->setObjectName(QStringLiteral("pausedNotice"));
        layout->addWidget(paused);
    }
    if (state_->me() && state_->me()->nameLockedUntil)
        layout->addWidget(new Notice(t(T::noteReset, { f.dayAndMonth(DayKey(*state_->me()->nameLockedUntil, f.calendar)) }),
            BannerTone::info));

    // Player.
    std::vector<QWidget*> playerRows;
    if (const std::optional<RenameDraft>& draft = state_->rename()) {
        // The rename editor in place of the name row; it follows the draft
        // in place.
        Q_UNUSED(draft);
        auto* editor = new RenameEditor(state_, player, f);
        renameField_ = qobject_cast<QLineEdit*>(editor->field()->face());
        playerRows.push_back(editor);
    } else {
        auto* monogram = new PlayerMonogram(player.name, true, 32);
        monogram->setObjectName(QStringLiteral("playerMonogram"));
        auto* nameText = leaderboardText(player.name, 14, QFont::DemiBold);
        nameText->setObjectName(QStringLiteral("playerName"));
        auto* tagText = leaderboardText(QStringLiteral("  #") + player.tag, 14, QFont::Normal, InkLevel::label2);
        auto* nameLine = paneRow({ nameText, tagText }, QMargins(), 0, 1);
        auto* caption = leaderboardText(t(T::settingsNameCaption, { player.tag }), 11.5, QFont::Normal, InkLevel::label2);
        auto* texts = paneColumn({ nameLine, caption }, 1, player.name + QStringLiteral(" #") + player.tag);
        auto* edit = new StageButton(t(T::settingsNameEdit), false, [state]() {
            if (!state || !state->model())
                return;
            RenameDraft draft;
            draft.text = state->model()->player() ? state->model()->player()->name : QString();
            state->setRename(draft);
        });
        edit->setObjectName(QStringLiteral("renameEdit"));
        playerRows.push_back(paneRow({ monogram, texts, edit }, QMargins(12, 10, 12, 10), 12, 1));
    }
    playerRows.push_back(new StageDivider);
    {
        auto* shows = new StridelogSwitch(Binding<bool>([state]() {
            return state && state->model() && state->model()->player() && !state->model()->player()->hidden;
        },
            [state](const bool& on) {
                if (!state || !state->intents())
                    return;
                state->setSettingsError(std::nullopt);
                QCoro::Task<void> setting = state->setShowsName(on);
                Q_UNUSED(setting);
            }));
        shows->setObjectName(QStringLiteral("showNameSwitch"));
        playerRows.push_back(
            new StageRow(t(T::settingsShowName), t(T::settingsShowNameSub, { t(T::rowHidden) }), std::nullopt, shows));
    }
    playerRows.push_back(new StageDivider);
    {
        // Posting from this computer: turning it off always asks first.
        auto* posting = new StridelogSwitch(Binding<bool>([]() { return true; },
            [self](const bool& on) {
                if (self && !on)
                    self->setPosting(false);
            }));
        posting->setObjectName(QStringLiteral("postSwitch"));
        auto* row = new StageRow(t(T::settingsPost),
            LeaderboardSettingsLines::postDetail(model->lastPostAt(), model->isPostPending(), f), std::nullopt, posting);
        row->setObjectName(QStringLiteral("postRow"));
        playerRows.push_back(row);
    }
    layout->addWidget(new StageSection(t(T::settingsPlayerHeader), std::nullopt, playerRows));

    // The computers in this name.
    const QList<LinkedDevice> devices
        = LeaderboardSettingsLines::sortedDevices(state_->me() ? state_->me()->devices : QList<LinkedDevice>());
    if (!devices.isEmpty()) {
        std::vector<QWidget*> rows;
        for (const LinkedDevice& device : devices) {
            if (!rows.empty())
                rows.push_back(new StageDivider);
            auto* family = leaderboardText(device.modelFamily, 13);
            auto* detail = leaderboardText(LeaderboardSettingsLines::deviceDetail(device, f), 11.5, QFont::Normal,
                InkLevel::label2);
            detail->setObjectName(QStringLiteral("deviceDetail"));
            auto* texts = paneColumn({ family, detail }, 1, device.modelFamily + QStringLiteral(", ") + detail->text());
            QWidget* trailing = nullptr;
            // This computer leaves through "Post from this computer"; the
            // others each have their removal.
            if (device.isThisMac) {
                trailing = leaderboardText(t(T::macThisMac), 11.5, QFont::DemiBold, InkLevel::label2);
            } else {
                trailing = new StageButton(t(T::macRemove), false, [self, device]() {
                    if (self)
                        self->confirmRemove(device);
                });
                trailing->setObjectName(QStringLiteral("removeDevice"));
            }
            QWidget* row = paneRow({ new PaneDeviceTile(LeaderboardSettingsLines::deviceSymbol(device.modelFamily)), texts,
                                      trailing },
                QMargins(12, 7, 12, 7), 12, 1);
            row->setObjectName(QStringLiteral("deviceRow"));
            rows.push_back(row);
        }
        auto* section = new StageSection(t(T::macsHeader), t(T::macsFooter), rows);
        section->setObjectName(QStringLiteral("devicesSection"));
        layout->addWidget(section);
    }

    // Moving and the recovery key.
    {
        auto* move = new StageButton(t(T::moveButton), false, [state]() {
            if (state)
                state->requestLinkCode();
        });
        move->setObjectName(QStringLiteral("moveButton"));
        auto* moveRow = new StageRow(t(T::moveRow), LeaderboardSettingsLines::moveDetail(f), std::nullopt, move);
        moveRow->setObjectName(QStringLiteral("moveRow"));
        // What this computer's copy of the key is worth.
        const UIString& keyDetail = model->recoveryKeyStatus() == RecoveryKeyStatus::rotatedElsewhere ? T::keyRowSubStale
            : model->recoveryKeyStatus() == RecoveryKeyStatus::notStored                            ? T::keyRowSubNone
                                                                                                    : T::keyRowSub;
        std::vector<QWidget*> keyButtons;
        // Only a copy kept here can be shown.
        if (model->hasStoredRecoveryKey()) {
            auto* show = new StageButton(t(T::keyShow), false, [state]() {
                if (!state || !state->intents())
                    return;
                QCoro::Task<void> showing = state->showStoredRecoveryKey();
                Q_UNUSED(showing);
            });
            show->setObjectName(QStringLiteral("showKey"));
            keyButtons.push_back(show);
        }
        keyButtons.push_back(new StageButton(t(T::keyNew), false, [self]() {
            if (self)
                self->confirmNewKey();
        }));
        // Two buttons with long names (German ones most of all): they go
        // under the texts, which keep the row's whole width.
        auto* keyRow = new QWidget;
        auto* keyColumn = new QVBoxLayout(keyRow);
        keyColumn->setContentsMargins(0, 0, 0, 0);
        keyColumn->setSpacing(0);
        keyColumn->addWidget(new StageRow(t(T::keyRow), t(keyDetail)));
        keyButtons.insert(keyButtons.begin(), new QWidget);
        keyColumn->addWidget(paneRow(keyButtons, QMargins(12, 0, 12, 8), 8, 0));
        layout->addWidget(new StageSection(t(T::moveHeader), std::nullopt, { moveRow, new StageDivider, keyRow }));
    }

    // Leaving, with what is sent and a link to the privacy policy.
    {
        auto* leave = new StageButton(t(T::leaveButton), true, [self]() {
            if (self)
                self->confirmLeave();
        });
        leave->setObjectName(QStringLiteral("leaveButton"));
        auto* leaveRow
            = new StageRow(t(T::leaveRow), LeaderboardSettingsLines::leaveDetail(player, state_->me(), f), std::nullopt, leave);
        leaveRow->setObjectName(QStringLiteral("leaveRow"));
        auto* section = new StageSection(t(T::leaveHeader), std::nullopt, { leaveRow });
        const StridelogTheme theme = environment().theme();
        const QUrl privacy = StridelogCoreConfiguration::shipped().privacyPolicyURL;
        auto* foot = new QLabel(t(T::leaveFoot).toHtmlEscaped() + QStringLiteral(" <a href=\"%1\" style=\"color:%2;text-decoration:none\">%3</a>")
                .arg(privacy.toString(QUrl::FullyEncoded).toHtmlEscaped(), theme.palette().accentInk.name(),
                    t(UIStrings::Settings::aboutPrivacyTitle).toHtmlEscaped()));
        foot->setObjectName(QStringLiteral("leaveFoot"));
        foot->setWordWrap(true);
        foot->setTextFormat(Qt::RichText);
        foot->setOpenExternalLinks(false);
        foot->setContentsMargins(2, 0, 2, 0);
        foot->setFont(orv::ORVFonts::system(11.5, QFont::Normal));
        QPalette colours = foot->palette();
        colours.setColor(QPalette::WindowText, theme.ink(InkLevel::label2));
        foot->setPalette(colours);
        // The pane opens the link itself, through the router.
        QObject::connect(foot, &QLabel::linkActivated, this, [self](const QString& link) {
            if (self && self->environment().router)
                self->environment().router->route(Route::openURL(QUrl(link)));
        });
        auto* column = new QWidget;
        auto* v = new QVBoxLayout(column);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        v->addWidget(section);
        v->addWidget(foot);
        layout->addWidget(column);
    }

    // The terms: a row that is one link.
    {
        auto* r = new LinkRow([self]() {
            if (self)
                self->environment().router->route(Route::openURL(termsAddress()));
        });
        r->setObjectName(QStringLiteral("termsRow"));
        auto* h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 0);
        auto* arrow = new PaneSymbolMark(QStringLiteral("arrow.up.right"), 11);
        h->addWidget(new StageRow(t(T::settingsTerms), t(T::settingsTermsSub), std::nullopt, arrow));
        r->setAccessibleName(t(T::settingsTerms));
        layout->addWidget(new StageSection(std::nullopt, std::nullopt, { r }));
    }
    layout->addStretch(1);
}

QUrl LeaderboardSettingsPane::termsAddress()
{
    // The terms sit beside the privacy policy, always over https.
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(StridelogCoreConfiguration::shipped().privacyPolicyURL.host());
    address.setPath(QStringLiteral("/terms/"));
    return address;
}

void LeaderboardSettingsPane::confirmLeave()
{
    if (!state_ || !alerts_)
        return;
    const LeaveAlertText texts(*state_, format());
    AlertRequest request;
    request.style = AlertRequest::Style::critical;
    request.title = texts.title;
    request.message = texts.message;
    request.buttons = { texts.confirm, format().localizer(T::cancel) };
    if (alerts_(request) != 0 || !state_)
        return;
    state_->setSettingsError(std::nullopt);
    QCoro::Task<void> leaving = state_->leave();
    Q_UNUSED(leaving);
}

void LeaderboardSettingsPane::confirmNewKey()
{
    if (!state_ || !alerts_)
        return;
    const Localizer& t = format().localizer;
    AlertRequest request;
    request.style = AlertRequest::Style::critical;
    request.title = t(T::newKeyAlertTitle);
    request.message = t(T::newKeyAlertMessage);
    request.buttons = { t(T::newKeyAlertConfirm), t(T::cancel) };
    if (alerts_(request) != 0 || !state_)
        return;
    state_->setSettingsError(std::nullopt);
    QCoro::Task<void> issuing = state_->issueNewRecoveryKey();
    Q_UNUSED(issuing);
}

void LeaderboardSettingsPane::confirmRemove(const LinkedDevice& device)
{
    if (!state_ || !alerts_)
        return;
    const Localizer& t = format().localizer;
    AlertRequest request;
    request.style = AlertRequest::Style::critical;
    request.title = t(T::removeAlertTitle, { device.isThisMac ? t(T::macThisMac) : device.modelFamily });
    request.message = t(T::removeAlertMessage);
    request.buttons = { t(T::removeAlertConfirm), t(T::cancel) };
    if (alerts_(request) != 0 || !state_)
        return;
    state_->setSettingsError(std::nullopt);
    if (device.isThisMac) {
        QCoro::Task<void> removing = state_->removeThisMac();
        Q_UNUSED(removing);
    } else {
        QCoro::Task<void> removing = state_->removeMac(device);
        Q_UNUSED(removing);
    }
}

void LeaderboardSettingsPane::setPosting(bool on)
{
    if (on || !state_)
        return;
    // Turning posting off removes this Mac: it always asks first, whether
    // or not this Mac is listed yet.
    LinkedDevice thisMac;
    thisMac.isThisMac = true;
    thisMac.modelFamily = state_->thisMacFamily();
    if (state_->me())
        for (const LinkedDevice& device : state_->me()->devices)
            if (device.isThisMac)
                thisMac = device;
    confirmRemove(thisMac);
    rebuildLater(); // the switch reads on again until the removal went through
}

} // namespace stridelog
