/*
 * Builds the share sheet's controls around a preview and turns the chosen card into PNG bytes for
 * saving or sharing. build() creates the widget tree and ends in refresh(), which makes a
 * provider's card anew, hands it to the preview and enables or disables the buttons. The controls
 * write into the shared ShareSheetState; its typeChanged signal leads to a rebuild and its changed
 * signal to a refresh. New inputs take one of the same two paths in setInputs(). Saving and
 * sharing both go through renderImage() and then pass the bytes to the environment's router.
 */
#include "StridelogUI/Share/ShareSheetContent.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogCards/ShareCardRenderer.h"
#include "StridelogUI/Controls/Checkbox.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Controls/SegmentedControl.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Share/SharePreview.h"
#include "StridelogUI/Share/WidgetCardRender.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace stridelog {

namespace {

// The failure row: a warning symbol, the failure's title and message, on a
// rounded group-coloured plate.
class FailureRow final : public EnvironmentWidget {
public:
    explicit FailureRow(QWidget* parent)
        : EnvironmentWidget(parent)
    {
        setObjectName(QStringLiteral("shareFailureRow"));
        auto* row = new QHBoxLayout(this);
        // The left margin of 32 keeps the texts clear of the symbol, which is painted and not laid
        // out: 10 of inset, 14 of symbol, 8 of gap. It has to change together with the symbol's
        // rectangle in paintEvent().
        row->setContentsMargins(10 + 14 + 8, 10, 10, 10);
        row->setSpacing(0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        title_ = new TextView(QString(), TextView::Style { 12, QFont::DemiBold, InkLevel::label, Qt::AlignLeft, 0 });
        message_ = new TextView(QString(), TextView::Style { 12, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0 });
        texts->addWidget(title_);
        texts->addWidget(message_);
        row->addLayout(texts, 1);
        // Read as one element: the title and message under the row's name.
        Accessibility::setRole(this, QAccessible::StaticText);
        Accessibility::hideParts(this);
        relabel();
    }

    // Runs at construction and on each change of environment, so the spoken name stays made of the
    // same two texts that are shown.
    void relabel()
    {
        const Localizer& t = environment().localizer;
        title_->setText(t(UIStrings::Errors::shareTitle));
        message_->setText(t(UIStrings::Errors::shareMessage));
        setAccessibleName(title_->text() + QStringLiteral(". ") + message_->text());
    }

protected:
    void environmentChanged() override
    {
        relabel();
        EnvironmentWidget::environmentChanged();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        painter.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), 10), theme.control(ControlToken::group));
        Symbols::paint(painter, QRectF(10, 11, 14, 14), QStringLiteral("exclamationmark.triangle.fill"), theme.paused());
    }

private:
    TextView* title_ = nullptr;
    TextView* message_ = nullptr;
};

// The hairline over the button row: one point on a 1× screen, else the
// greater of one pixel and half a point.
class SeparatorLine final : public EnvironmentWidget {
public:
    explicit SeparatorLine(QWidget* parent)
        : EnvironmentWidget(parent)
    {
        setObjectName(QStringLiteral("shareSeparator"));
        // The widget keeps a height of 1 on any screen and only the painted part gets thinner, so
        // the spacing computed from its height in build() does not depend on the display.
        setFixedHeight(1);
        Accessibility::setHidden(this);
    }

    // At a scale of 1.5 this gives 0.67 points, at 2 it gives 0.5, and at 3 the lower bound holds
    // it at 0.5 where one pixel would be 0.33.
    static double thickness(double scale) { return scale <= 1 ? 1 : std::max(1 / scale, 0.5); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, width(), thickness(devicePixelRatioF())),
            environment().theme().control(ControlToken::separator));
    }
};

std::optional<MonthKey> firstOf(const std::vector<MonthKey>& months)
{
    return months.empty() ? std::nullopt : std::optional<MonthKey>(months.front());
}

} // namespace

// The outer layout must exist before build() runs, since build() adds the body to it. A null state
// is accepted: the controls are still built, but refresh() returns early and the preview keeps its
// placeholder.
ShareSheetContent::ShareSheetContent(ShareSheetState* state, Inputs inputs, QWidget* parent)
    : EnvironmentWidget(parent)
    , state_(state)
    , inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("shareSheetContent"));
    setFixedWidth(int(sheetWidth));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The keys the sheet answers (Escape, Return) reach it from the control
    // that has the focus; the sheet itself is no stop of Tab: a reader
    // would land on a container with nothing to act on.
    setFocusPolicy(Qt::NoFocus);
    if (state_) {
        // A change of card may change the rows (a challenge card brings its
        // own); the rest only repaints. Rows are rebuilt after the click
        // that changed them has returned.
        connect(state_, &ShareSheetState::typeChanged, this, [this] {
            // The sheet is the context object of the queued call, so a call still pending when the
            // sheet is destroyed is dropped.
            QMetaObject::invokeMethod(this, [this] { build(); }, Qt::QueuedConnection);
        });
        connect(state_, &ShareSheetState::changed, this, [this] { refresh(); });
    }
    build();
}

ShareSheetContent::~ShareSheetContent() = default;

// Whether keys are on offer decides if the Keys checkbox exists, so only a change of that needs
// new rows. Otherwise the widgets stay, and with them the keyboard focus, while figures follow the
// live state. The old answer has to be read before inputs_ is replaced.
void ShareSheetContent::setInputs(Inputs inputs)
{
    const bool keysBefore = keysAvailable();
    inputs_ = std::move(inputs);
    if (keysAvailable() != keysBefore)
        build();
    else
        refresh();
}

// Gives null both when there is no provider and when it is switched off, so callers need only one
// test. It is asked anew on each call and not cached.
std::shared_ptr<ChallengesUIProvider> ShareSheetContent::challenges() const
{
    auto provider = environment().challengesUI;
    return provider && provider->isEnabled() ? provider : nullptr;
}

// Empty while the challenges are off, even if the state still holds a challenge card; such a card
// is then handled like the ones drawn from figures. A value here therefore also means that state_
// and challenges() are not null, which build() relies on.
std::optional<MonthKey> ShareSheetContent::challengeMonth() const
{
    return state_ && challenges() ? state_->type().challengeMonth() : std::nullopt;
}

// Follows the same rule as challengeMonth(): a value implies both a state and an enabled provider.
std::optional<QString> ShareSheetContent::badgeID() const
{
    return state_ && challenges() ? state_->type().badgeID() : std::nullopt;
}

// Needs both a keyboard interface in the environment and a permission state for which the model
// offers keys. includeRow() uses keyboardUI without a further test on the strength of this.
bool ShareSheetContent::keysAvailable() const
{
    return environment().keyboardUI && ShareCardModel::offersKeys(inputs_.keyboard);
}

// The localizer is copied into the resolving function, so the context holds no reference to this
// widget or its environment.
ShareCardContext ShareSheetContent::cardContext() const
{
    const Localizer localizer = environment().localizer;
    return ShareCardContext(inputs_.calendar, inputs_.locale, inputs_.units,
        [localizer](const CopyText& text) { return localizer.resolve(text); }, localizer.language());
}

// Empty until the store read has delivered data, which is what keeps the preview on its
// placeholder at first.
std::optional<ShareCardModel> ShareSheetContent::model() const
{
    if (!inputs_.data || !state_)
        return std::nullopt;
    return state_->model(*inputs_.data, inputs_.keyboard, keysAvailable(), inputs_.units, inputs_.calendar,
        inputs_.locale);
}

// A challenge or badge card is exported from the provider's widget, so loaded figures are not
// enough for it; the other cards need only the data. Because card_ is tested, the answer is
// current only after refresh() has made the card.
bool ShareSheetContent::canExport() const
{
    if (challengeMonth() || badgeID())
        return card_ != nullptr;
    return inputs_.data.has_value() && state_;
}

// Adds at most one challenge month and one badge to the standard cards. The one the state already
// holds goes before the provider's first: with May chosen and June first in the list, May is
// offered, so the picker still has a segment for the current choice.
std::vector<ShareCardType> ShareSheetContent::cardChoices() const
{
    std::vector<ShareCardType> choices;
    for (const ShareCardType& type : ShareCardType::allCases())
        choices.push_back(type);
    if (auto provider = challenges()) {
        if (auto month = challengeMonth() ? challengeMonth() : firstOf(provider->shareMonths()))
            choices.push_back(ShareCardType::challenge(*month));
        std::optional<QString> badge = badgeID();
        if (!badge) {
            const auto badges = provider->shareableBadgeIDs();
            if (!badges.empty())
                badge = badges.front();
        }
        if (badge)
            choices.push_back(ShareCardType::badge(*badge));
    }
    return choices;
}

// Returns whether the card was taken. Today, week and lifetime pass at once; a month or a badge
// must be in the provider's current list, and is refused while the challenges are off. A refused
// card leaves the state untouched.
bool ShareSheetContent::chooseCard(const ShareCardType& type)
{
    if (!state_)
        return false;
    bool accepted = type.kind() == ShareCardType::Case::today || type.kind() == ShareCardType::Case::week
        || type.kind() == ShareCardType::Case::lifetime;
    if (auto provider = challenges(); provider && !accepted) {
        if (auto month = type.challengeMonth()) {
            const auto months = provider->shareMonths();
            accepted = std::find(months.begin(), months.end(), *month) != months.end();
        } else if (auto badge = type.badgeID()) {
            const auto badges = provider->shareableBadgeIDs();
            accepted = std::find(badges.begin(), badges.end(), *badge) != badges.end();
        }
    }
    if (!accepted)
        return false;
    state_->setType(type);
    // A failure belongs to the card that was rendered and must not stay on show beside another
    // one.
    state_->setFailure(std::nullopt);
    return true;
}

// Empty means there is nothing to save or share. Only a render error is recorded as a failure; a
// missing state, card or model returns quietly. The test for the kind of card matches the one in
// canExport(), so an enabled button and this method agree on the source of the image.
std::optional<QByteArray> ShareSheetContent::renderImage()
{
    if (!state_)
        return std::nullopt;
    const ShareCardContext context = cardContext();
    QByteArray png;
    try {
        if (challengeMonth() || badgeID()) {
            if (!card_)
                return std::nullopt;
            // Draws from the widget that refresh() made for the preview, so the image has the
            // options seen there.
            png = ShareCardRenderer::png(WidgetCardRender::painter(card_.get(), context, state_->appearance()),
                state_->format(), context, state_->appearance());
        } else {
            const std::optional<ShareCardModel> card = model();
            if (!card)
                return std::nullopt;
            png = ShareCardRenderer::png(*card, context, state_->appearance());
        }
    } catch (const ShareCardRenderError&) {
        state_->setFailure(ShareFailure::renderFailed);
        return std::nullopt;
    }
    // A success takes back the failure of an earlier attempt.
    if (state_->failure())
        state_->setFailure(std::nullopt);
    return png;
}

// Renders at the moment of the click, so the file has the state's current options. The suggested
// name is resolved with the sheet's own localizer and so follows its language.
void ShareSheetContent::saveImage()
{
    const std::optional<QByteArray> png = renderImage();
    if (!png || !state_)
        return;
    std::optional<CopyText> title;
    if (auto provider = challenges())
        title = provider->text(badgeID() ? ChallengesString::badgeCard : ChallengesString::shareCard);
    const Localizer localizer = environment().localizer;
    const QString name
        = state_->suggestedFileName([localizer](const CopyText& text) { return localizer.resolve(text); }, title);
    environment().router->route(Route::saveImage(*png, name));
}

// The button's frame goes along as the anchor for whatever the router presents.
void ShareSheetContent::shareImage()
{
    const std::optional<QByteArray> png = renderImage();
    if (!png)
        return;
    environment().router->route(Route::shareImage(*png, ShareAnchor { shareButtonFrame() }));
}

// Tries three ways out in order: the dismiss function if one is set, then the nearest dialog
// above, then closing the sheet if it is a window itself. Embedded in a plain parent with none of
// these, it does nothing.
void ShareSheetContent::cancel()
{
    if (dismiss_) {
        dismiss_();
        return;
    }
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(up)) {
            dialog->reject();
            return;
        }
    }
    if (isWindow())
        close();
}

// In the coordinates of the button's window and not of the screen. It is empty while there is no
// button.
QRectF ShareSheetContent::shareButtonFrame() const
{
    if (!share_)
        return {};
    const QPoint origin = share_->mapTo(share_->window(), QPoint(0, 0));
    return QRectF(QPointF(origin), QSizeF(share_->size()));
}

// Lists only the checkboxes made by includeRow(); options that the provider brings in their place
// are not in switches_.
QStringList ShareSheetContent::includeTitles() const
{
    QStringList titles;
    for (StridelogCheckbox* box : switches_)
        titles << box->accessibleName();
    return titles;
}

// The pointers belong to the current body and are replaced by the next build(), so a caller must
// not keep the result.
QWidget* ShareSheetContent::provided(ChallengeSharePart part) const
{
    for (const auto& [which, widget] : provided_)
        if (which == part)
            return widget;
    return nullptr;
}

// Texts and rows are fixed when the controls are made, so a change of language or provider needs a
// full rebuild. The flag holds this back until the first build has run.
void ShareSheetContent::environmentChanged()
{
    EnvironmentWidget::environmentChanged();
    if (built_)
        build();
}

void ShareSheetContent::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        event->accept();
        return;
    }
    // Return is accepted even when nothing can be exported: passed on, it would reach the dialog,
    // which may press a default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (canExport())
            shareImage();
        event->accept();
        return;
    }
    EnvironmentWidget::keyPressEvent(event);
}

// The row comes back without a parent; the layout it is added to takes it over. The width is the
// space of the controls column, and the control's size hint depends on its translated texts, so
// one language may stack a row that another keeps on one line.
QWidget* ShareSheetContent::labelledRow(const QString& label, QWidget* control, double width)
{
    auto* row = new QWidget;
    // Beside the control when both fit the width, else above it.
    const bool sideBySide = labelWidth + labelSpacing + control->sizeHint().width() <= width;
    auto* text = new TextView(label,
        TextView::Style { 13, QFont::Normal, InkLevel::label2, sideBySide ? Qt::AlignRight : Qt::AlignLeft, 1 });
    // The pickers are given the same text as their own label, so a reader would otherwise hear it
    // twice.
    Accessibility::setHidden(text);
    if (sideBySide) {
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(int(labelSpacing));
        text->setFixedWidth(int(labelWidth));
        layout->addWidget(text, 0, Qt::AlignVCenter);
        layout->addWidget(control, 0, Qt::AlignVCenter);
        layout->addStretch(1);
    } else {
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        layout->addWidget(text);
        layout->addWidget(control, 0, Qt::AlignLeft);
    }
    return row;
}

// The checkboxes read and write the state's options directly and hold no copy. The row is made
// anew in each build(), which is how the Keys box comes and goes.
QWidget* ShareSheetContent::includeRow()
{
    const Localizer& t = environment().localizer;
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(labelSpacing));
    auto* label = new TextView(t(UIStrings::Share::includeLabel),
        TextView::Style { 13, QFont::Normal, InkLevel::label2, Qt::AlignRight, 1 });
    label->setFixedWidth(int(labelWidth));
    Accessibility::setHidden(label);
    layout->addWidget(label, 0, Qt::AlignTop);
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("shareInclude"));
    group->setAccessibleName(t(UIStrings::Share::includeLabel));
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    switches_.clear();
    QPointer<ShareSheetState> state = state_;
    // Makes a two-way binding for one field of the options. Writing copies the whole set, changes
    // that field and stores the set again, so switching off clicks leaves scroll and keys as they
    // were. A state that is gone reads as false and ignores writes.
    auto option = [state](bool ShareCardOptions::*field) {
        return Binding<bool>([state, field] { return state ? state->options().*field : false; },
            [state, field](const bool& on) {
                if (!state)
                    return;
                ShareCardOptions options = state->options();
                options.*field = on;
                state->setOptions(options);
            });
    };
    // The name is a fallback, used only when the box has not set a spoken name itself.
    auto add = [&](StridelogCheckbox* box, const QString& name, const char* object) {
        box->setObjectName(QLatin1String(object));
        if (box->accessibleName().isEmpty())
            box->setAccessibleName(name);
        stack->addWidget(box, 0, Qt::AlignLeft);
        switches_.push_back(box);
    };
    // Bound to a constant and not to an option: there is no field in the state for it to change.
    add(new StridelogCheckbox(t(UIStrings::Common::inputDistance), t(UIStrings::Share::includeDistanceNote),
            t(UIStrings::Share::includeDistanceA11y), Binding<bool>::constant(true), false),
        t(UIStrings::Common::inputDistance), "shareIncludeDistance");
    add(new StridelogCheckbox(t(UIStrings::Common::inputClicks), std::nullopt, std::nullopt,
            option(&ShareCardOptions::clicks), true),
        t(UIStrings::Common::inputClicks), "shareIncludeClicks");
    add(new StridelogCheckbox(t(UIStrings::Common::inputScroll), std::nullopt, std::nullopt,
            option(&ShareCardOptions::scroll), true),
        t(UIStrings::Common::inputScroll), "shareIncludeScroll");
    if (keysAvailable()) {
        const QString title
            = t.resolve(environment().keyboardUI->text(KeyboardString::of(KeyboardString::Case::inputName)));
        add(new StridelogCheckbox(title, std::nullopt, std::nullopt, option(&ShareCardOptions::keys), true), title,
            "shareIncludeKeys");
    }
    layout->addWidget(group, 1);
    return row;
}

// Replaces all controls. The raw pointers are cleared first, as they point into the old body;
// while preview_ is null, a refresh() arriving in between returns at once instead of touching
// half-built controls. refresh() must come last, when the preview, the buttons and the failure row
// all exist.
void ShareSheetContent::build()
{
    built_ = true;
    switches_.clear();
    provided_.clear();
    preview_ = nullptr;
    save_ = share_ = cancel_ = nullptr;
    failureRow_ = nullptr;
    if (body_) {
        // Hidden at once, because a layout skips hidden widgets and the old body would otherwise
        // take up space beside the new one. It is deleted later, from the event loop, since one of
        // its own controls may still be on the call stack.
        body_->hide();
        body_->deleteLater();
    }
    body_ = new QWidget(this);
    layout()->addWidget(body_);
    const Localizer& t = environment().localizer;
    setAccessibleName(t(UIStrings::Share::sheetA11y));

    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(int(padding), int(padding), int(padding), int(padding));
    column->setSpacing(0);

    auto* main = new QHBoxLayout;
    main->setSpacing(int(mainSpacing));
    preview_ = new SharePreview;
    preview_->setFixedWidth(int(SharePreview::columnWidth));
    main->addWidget(preview_, 0, Qt::AlignTop | Qt::AlignLeft);

    auto* controls = new QVBoxLayout;
    controls->setSpacing(int(controlsSpacing));
    // What the two paddings, the preview's 400 and the gap leave of the sheet; labelledRow()
    // measures against it.
    const double controlsWidth = sheetWidth - 2 * padding - SharePreview::columnWidth - mainSpacing;

    auto* title = new TextView(t(UIStrings::Share::title), TextView::Style { 15, QFont::Bold, InkLevel::label, Qt::AlignLeft, 0 });
    title->setObjectName(QStringLiteral("shareTitle"));
    Accessibility::setRole(title, QAccessible::Heading);
    controls->addWidget(title);

    // The controls' callbacks capture guarded pointers, so a late call after the sheet or the
    // state is gone does nothing.
    QPointer<ShareSheetContent> self(this);
    QPointer<ShareSheetState> state = state_;

    // Card.
    std::vector<Segment<ShareCardType>> cards;
    // May be null. It is used without a test only for the challenge and badge names, and
    // cardChoices() appends those two only with a provider.
    const auto provider = challenges();
    for (const ShareCardType& type : cardChoices()) {
        QString name;
        switch (type.kind()) {
        case ShareCardType::Case::today:
            name = t(UIStrings::Share::cardToday);
            break;
        case ShareCardType::Case::week:
            name = t(UIStrings::Share::cardWeek);
            break;
        case ShareCardType::Case::lifetime:
            name = t(UIStrings::Share::cardLifetime);
            break;
        case ShareCardType::Case::challenge:
            name = t.resolve(provider->text(ChallengesString::shareCard));
            break;
        case ShareCardType::Case::badge:
            name = t.resolve(provider->text(ChallengesString::badgeCard));
            break;
        }
        cards.push_back(Segment<ShareCardType> { type, name });
    }
    // Writes through chooseCard() and not straight to the state, so a month or badge that the
    // provider has withdrawn since the picker was built is refused.
    auto* cardPicker = new SegmentedControl<ShareCardType>(t(UIStrings::Share::cardLabel),
        Binding<ShareCardType>([state] { return state ? state->type() : ShareCardType::today(); },
            [self](const ShareCardType& type) {
                if (self)
                    self->chooseCard(type);
            }),
        std::move(cards), SegmentedControlBase::Size::small);
    cardPicker->setObjectName(QStringLiteral("shareCardPicker"));
    controls->addWidget(labelledRow(t(UIStrings::Share::cardLabel), cardPicker, controlsWidth));

    if (challengeMonth()) {
        if (auto widget = provider->shareOptions(ChallengeSharePart::month, state_.data())) {
            // The plain pointer is noted before the release; from then on the layout's parent owns
            // the widget.
            provided_.emplace_back(ChallengeSharePart::month, widget.get());
            controls->addWidget(widget.release());
        }
    }

    // Format.
    auto* formatPicker = new SegmentedControl<ShareCardFormat>(t(UIStrings::Share::formatLabel),
        Binding<ShareCardFormat>([state] { return state ? state->format() : ShareCardFormat::square; },
            [state](const ShareCardFormat& format) {
                if (state)
                    state->selectFormat(format);
            }),
        { Segment<ShareCardFormat> { ShareCardFormat::square, t(UIStrings::Share::formatSquare) },
            Segment<ShareCardFormat> { ShareCardFormat::story, t(UIStrings::Share::formatStory) } },
        SegmentedControlBase::Size::small);
    formatPicker->setObjectName(QStringLiteral("shareFormatPicker"));
    controls->addWidget(labelledRow(t(UIStrings::Share::formatLabel), formatPicker, controlsWidth));

    // Appearance.
    auto* appearancePicker = new SegmentedControl<CardAppearance>(t(UIStrings::Share::appearanceLabel),
        Binding<CardAppearance>([state] { return state ? state->appearance() : CardAppearance::dark; },
            [state](const CardAppearance& appearance) {
                if (state)
                    state->setAppearance(appearance);
            }),
        { Segment<CardAppearance> { CardAppearance::light, t(UIStrings::Share::appearanceLight) },
            Segment<CardAppearance> { CardAppearance::dark, t(UIStrings::Share::appearanceDark) } },
        SegmentedControlBase::Size::small);
    appearancePicker->setObjectName(QStringLiteral("shareAppearancePicker"));
    controls->addWidget(labelledRow(t(UIStrings::Share::appearanceLabel), appearancePicker, controlsWidth));

    // Include.
    QWidget* include = nullptr;
    // The provider may bring its own options for a challenge month. If it returns none, the
    // sheet's usual row is used below.
    if (challengeMonth()) {
        if (auto widget = provider->shareOptions(ChallengeSharePart::include, state_.data())) {
            provided_.emplace_back(ChallengeSharePart::include, widget.get());
            include = widget.release();
        }
    }
    // The challenges' badge card shows the badge alone: it offers no counts
    // to include. Without the challenges (off or absent) a badge card is
    // drawn from the figures as the other cards are, and offers the row.
    if (include)
        controls->addWidget(include);
    else if (!badgeID())
        controls->addWidget(includeRow());

    // Part of the column from the start, so that a failure needs no rebuild: refresh() shows or
    // hides it.
    failureRow_ = new FailureRow(nullptr);
    controls->addWidget(failureRow_);
    // The stack's spacing falls on both sides of the flexible space: a box
    // layout puts none next to a spacer item, so a fixed space of one
    // spacing goes before it, and the space keeps that least length however
    // tight the column.
    controls->addSpacing(int(controlsSpacing));
    controls->addStretch(1);

    QWidget* note = nullptr;
    // A challenge month may carry its own note; in all other cases the sheet's general one stands
    // here.
    if (challengeMonth()) {
        if (auto widget = provider->shareOptions(ChallengeSharePart::note, state_.data())) {
            provided_.emplace_back(ChallengeSharePart::note, widget.get());
            note = widget.release();
        }
    }
    if (!note) {
        auto* privacy = new TextView(t(UIStrings::Share::note), TextView::Style { 11, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0 });
        privacy->setObjectName(QStringLiteral("shareNote"));
        note = privacy;
    }
    controls->addWidget(note);
    main->addLayout(controls, 1);
    column->addLayout(main);

    // Buttons.
    // The line lies over the top of the row's 14 of padding, 24 below the
    // main row: the buttons stand 38 below it.
    column->addSpacing(24);
    auto* line = new SeparatorLine(nullptr);
    column->addWidget(line);
    // The line's own height is taken off the padding: 24 + 1 + 13 makes the 38.
    column->addSpacing(14 - line->height());
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    save_ = new PushButton(t(UIStrings::Share::buttonSave), QStringLiteral("square.and.arrow.down"),
        PushButtonKind::standard, false, std::nullopt, [self] {
            if (self)
                self->saveImage();
        });
    save_->setObjectName(QStringLiteral("shareSaveButton"));
    cancel_ = new PushButton(t(UIStrings::Common::buttonCancel), std::nullopt, PushButtonKind::standard, false,
        std::nullopt, [self] {
            if (self)
                self->cancel();
        });
    cancel_->setObjectName(QStringLiteral("shareCancelButton"));
    share_ = new PushButton(t(UIStrings::Share::buttonShare), QStringLiteral("square.and.arrow.up"),
        PushButtonKind::primary, false, std::nullopt, [self] {
            if (self)
                self->shareImage();
        });
    share_->setObjectName(QStringLiteral("shareShareButton"));
    buttons->addWidget(save_);
    // Save Image… keeps two spacings from Cancel (see the controls column).
    buttons->addSpacing(buttons->spacing());
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(share_);
    column->addLayout(buttons);

    ViewEnvironment::tell(body_);
    body_->show();
    refresh();
}

// Brings the preview, the buttons and the failure row in line with the state without touching the
// rows. The provider's card is made from scratch each time, because appearance, format and options
// are passed in when it is created.
void ShareSheetContent::refresh()
{
    if (!preview_ || !state_)
        return;
    // The preview's guarded pointer keeps the gap until show() harmless should a paint fall into
    // it.
    card_.reset();
    const auto provider = challenges();
    const ShareCardContext context = cardContext();
    if (provider) {
        // A badge is looked for before a month. For other cards card_ stays null and the preview
        // draws the model.
        if (auto badge = badgeID())
            card_ = provider->badgeCard(*badge, context, state_->appearance(), state_->format());
        else if (auto month = challengeMonth())
            card_ = provider->stampCard(
                *month, context, state_->appearance(), state_->format(), state_->challengeOptions());
    }
    // Has to happen before the card is shown or exported, since both the preview and renderImage()
    // draw this widget.
    if (card_)
        WidgetCardRender::prepare(card_.get(), context, state_->appearance(), state_->format());
    preview_->show(model(), card_.get(), context, state_->appearance(), state_->format());
    // Asked only now, as the answer for a challenge or badge depends on the card just made. If the
    // provider gave none, both buttons are off even with data loaded.
    save_->setEnabled(canExport());
    share_->setEnabled(canExport());
    failureRow_->setVisible(state_->failure().has_value());
    body_->update();
}

} // namespace stridelog
