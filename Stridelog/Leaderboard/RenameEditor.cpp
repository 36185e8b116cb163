// The inline rename editor of the Leaderboard settings pane.
#include "Stridelog/Leaderboard/LeaderboardViews.h"

#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace stridelog {

namespace T = LeaderboardText;

namespace {

// Blanks at either end, line breaks excepted.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    const bool lineBreak = (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
    return c.isSpace() && !lineBreak;
}

bool isBlankOnly(const QString& text)
{
    return std::all_of(text.begin(), text.end(), isBlank);
}

// One message under the field: a symbol and a text that wraps, in the
// destructive colour for a problem, else in the secondary ink. The rules
// line keeps to 470 points; a problem (a refusal, the symbols warning, an
// error) fills the width it is given, as every error line does.
class MessageLine final : public EnvironmentWidget {
public:
    static constexpr double maxWidth = 470;

    MessageLine()
    {
        setObjectName(QStringLiteral("renameMessage"));
        Accessibility::setRole(this, QAccessible::StaticText);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    void setContent(bool problem, const QString& text)
    {
        if (problem == problem_ && text == text_)
            return;
        problem_ = problem;
        text_ = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    const QString& text() const { return text_; }
    bool isProblem() const { return problem_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return int(std::ceil(textRect(width).height()));
    }
    QSize sizeHint() const override { return { int(maxWidth), heightForWidth(int(maxWidth)) }; }
    QSize minimumSizeHint() const override { return { 120, heightForWidth(int(maxWidth)) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        const QColor ink = problem_ ? theme.destructive() : theme.ink(InkLevel::label2);
        const QFontMetricsF metrics(font11());
        // The symbol sits on the text's first baseline.
        const double symbolSide = 11;
        const double baseline = metrics.ascent();
        Symbols::paint(p, QRectF(0, baseline - symbolSide + 1, symbolSide, symbolSide),
            problem_ ? QStringLiteral("exclamationmark.circle") : QStringLiteral("info.circle"), ink);
        p.setFont(font11());
        p.setPen(ink);
        p.drawText(textRect(width()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
    }

private:
    static QFont font11() { return StridelogTypography::system(11.5, QFont::Normal); }
    QRectF textRect(int width) const
    {
        const double left = 11 + 6;
        const double room = std::max(40.0, (problem_ ? double(width) : std::min<double>(width, maxWidth)) - left);
        const QRectF bounds = QFontMetricsF(font11()).boundingRect(
            QRectF(0, 0, room, 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
        return QRectF(left, 0, room, std::max(bounds.height(), QFontMetricsF(font11()).height()));
    }

    bool problem_ = false;
    QString text_;
};

} // namespace

// ---- Rules

RenameEditor::Message RenameEditor::message(const RenameDraft& draft)
{
    if (draft.refusal)
        return Message::refusal;
    if (draft.symbols)
        return Message::symbols;
    if (draft.error)
        return Message::error;
    return Message::rules;
}

QString RenameEditor::rulesText(
    const PlayerNameRules& rules, const std::optional<MeAnswer>& me, const LeaderboardFormat& format)
{
    QString text = format.localizer(T::renameRules,
        { NumberText::count(rules.minLength, format.locale), NumberText::count(rules.maxLength, format.locale) });
    if (me && me->nameChangesLeft)
        text += QLatin1Char(' ') + format.localizer(T::renameChangesLeft, {}, *me->nameChangesLeft);
    return text;
}

QString RenameEditor::messageText(
    const RenameDraft& draft, const LeaderboardScreenState& state, const LeaderboardFormat& format)
{
    switch (message(draft)) {
    case Message::refusal: {
        // The service's limit on renames, or the usual 3 while it has not
        // said.
        const int64_t limit
            = state.model() && state.model()->maxNameChangesPer30Days() ? *state.model()->maxNameChangesPer30Days() : 3;
        return format.refusalText(
            *draft.refusal, draft.text, state.nameRules().minLength, state.nameRules().maxLength, limit);
    }
    case Message::symbols:
        return format.localizer(T::refusalSymbols);
    case Message::error:
        return format.errorText(*draft.error);
    case Message::rules:
        break;
    }
    return rulesText(state.nameRules(), state.me(), format);
}

bool RenameEditor::canSave(const RenameDraft& draft)
{
    return !draft.symbols && !draft.refusal && !draft.inFlight && !isBlankOnly(draft.text);
}

QString RenameEditor::monogramName(const RenameDraft& draft, const PlayerSummary& player)
{
    return draft.text.isEmpty() ? player.name : draft.text;
}

// ---- The editor

RenameEditor::RenameEditor(LeaderboardScreenState* state, PlayerSummary player, LeaderboardFormat format, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(state)
    , player_(std::move(player))
    , format_(std::move(format))
{
    setObjectName(QStringLiteral("renameEditor"));
    const Localizer& t = format_.localizer;
    const RenameDraft draft = state && state->rename() ? *state->rename() : RenameDraft {};

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(12);
    monogram_ = new PlayerMonogram(monogramName(draft, player_), true, 32);
    monogram_->setObjectName(QStringLiteral("renameMonogram"));
    h->addWidget(monogram_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    h->addLayout(column, 1);

    // The name and its tag.
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    QPointer<LeaderboardScreenState> guarded(state);
    field_ = new StageTextField(t(T::renameField), player_.name,
        Binding<QString>([guarded]() { return guarded && guarded->rename() ? guarded->rename()->text : QString(); },
            [guarded](const QString& text) {
                if (guarded)
                    guarded->setRenameText(text);
            }),
        false, false, [guarded]() {
            if (guarded && RenameEditor::maySubmit(*guarded))
                guarded->submitRename();
        });
    field_->setObjectName(QStringLiteral("renameField"));
    field_->setFixedWidth(240);
    nameRow->addWidget(field_, 0, Qt::AlignVCenter);
    // The tag's digits on one advance each, as every tag shown beside a name.
    TextView::Style tagStyle { 13, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 1 };
    tagStyle.equalDigits = true;
    tag_ = new TextView(QStringLiteral("#") + player_.tag, tagStyle);
    tag_->setObjectName(QStringLiteral("renameTag"));
    nameRow->addWidget(tag_, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    column->addSpacing(7);
    message_ = new MessageLine;
    // The full width of the column: the line itself keeps the rules to 470.
    column->addWidget(message_);

    column->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPointer<RenameEditor> self(this);
    auto* generateButton = new PushButton(t(T::renameGenerate), QStringLiteral("dice"), PushButtonKind::standard, false,
        std::nullopt, [self]() {
            if (self)
                self->generate();
        });
    generateButton->setObjectName(QStringLiteral("renameGenerate"));
    buttons->addWidget(generateButton);
    // An 8-point flexible space with the row's 8 on both sides (a box layout
    // puts no spacing next to a spacer item): 24 points before the spinner
    // or Cancel however tight.
    buttons->addSpacing(8 + buttons->spacing());
    buttons->addStretch(1);
    spinner_ = new StageSpinner(t(T::renameSave));
    spinner_->setObjectName(QStringLiteral("renameSpinner"));
    buttons->addWidget(spinner_);
    auto* cancelButton = new PushButton(t(T::cancel), std::nullopt, PushButtonKind::standard, false, std::nullopt, [self]() {
        if (self)
            self->cancel();
    });
    cancelButton->setObjectName(QStringLiteral("renameCancel"));
    buttons->addWidget(cancelButton);
    save_ = new PushButton(t(T::renameSave), std::nullopt, PushButtonKind::primary, false, std::nullopt, [guarded]() {
        if (guarded && RenameEditor::maySubmit(*guarded))
            guarded->submitRename();
    });
    save_->setObjectName(QStringLiteral("renameSave"));
    buttons->addWidget(save_);
    column->addLayout(buttons);

    if (state)
        QObject::connect(state, &LeaderboardScreenState::changed, this, [this]() { refresh(); });
    refresh();

    // The field is not on screen yet while the pane builds, and a build may
    // come again while the editor is open (the account loaded): the typing
    // goes to the field once it is shown, at the end of its text.
    QPointer<StageTextField> field = field_;
    QTimer::singleShot(0, this, [field]() {
        if (!field || !field->isVisible())
            return;
        field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field->face()))
            edit->end(false);
    });
}

QString RenameEditor::messageShown() const
{
    return static_cast<MessageLine*>(message_)->text();
}

void RenameEditor::refresh()
{
    if (!state_ || !state_->rename())
        return; // the pane puts the name row back
    const RenameDraft& draft = *state_->rename();
    monogram_->setName(monogramName(draft, player_));
    tag_->setAccessibleName(format_.localizer(T::playerA11y, { draft.text, player_.tag }));
    static_cast<MessageLine*>(message_)->setContent(message(draft) != Message::rules, messageText(draft, *state_, format_));
    spinner_->setVisible(draft.inFlight);
    save_->setEnabled(canSave(draft));
    // The offscreen field draws the text it reads at paint time.
    field_->update();
    if (field_->face())
        field_->face()->update();
}

bool RenameEditor::maySubmit(const LeaderboardScreenState& state)
{
    // Return in the field, Save and Return on the editor can all arrive
    // before the editor shows the rename on its way: one rename is sent.
    return !state.rename() || !state.rename()->inFlight;
}

void RenameEditor::generate()
{
    if (!state_ || !state_->intents())
        return;
    if (state_->rename()) {
        // One request at a time: a second press while one runs would spend
        // another of the renames the service allows.
        if (state_->rename()->inFlight)
            return;
        RenameDraft draft = *state_->rename();
        draft.inFlight = true;
        state_->setRename(draft);
    }
    QCoro::Task<void> generating = state_->renameToGeneratedName();
    Q_UNUSED(generating);
}

void RenameEditor::cancel()
{
    if (state_)
        state_->setRename(std::nullopt);
}

void RenameEditor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Save is the default button: Return acts when it is enabled. Return
        // in the name field has been acted on by the field already (a line
        // edit passes the key on to its window's default action). The
        // window's focus widget, not hasFocus(): a key can reach the field
        // while its window is not the active one, and it was acted on then
        // too.
        if (field_ && field_->face() && focusWidget() == field_->face()) {
            event->accept();
            return;
        }
        if (save_->isEnabled() && state_ && maySubmit(*state_))
            state_->submitRename();
        event->accept();
        return;
    default:
        EnvironmentWidget::keyPressEvent(event);
    }
}

} // namespace stridelog
