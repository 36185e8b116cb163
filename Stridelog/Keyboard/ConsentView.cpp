#include "Stridelog/Keyboard/ConsentView.h"

#include "Stridelog/Welcome/WelcomeKeyboardStrings.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/SystemColors.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/Render/RenderCanvases.h"

#include "ORVCoreKitUI/ORVFonts.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

namespace K = UIStrings::Keyboard;

// `view` centred vertically in a box at least `minimumHeight` high.
QWidget* atLeast(QWidget* view, int minimumHeight, Qt::Alignment horizontal)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view, 0, horizontal | Qt::AlignVCenter);
    box->setMinimumHeight(minimumHeight);
    return box;
}

// `view` centred across the column in a row of its own. A column asks its
// items for their heights at its own width; a view narrower than the column
// (a fixed or bounded width) wraps at its own, so the row asks it there and
// every line it wraps to gets its room.
QWidget* centred(QWidget* view)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(view);
    row->addStretch(1);
    return box;
}

} // namespace

ConsentView::ConsentView(ConsentContext context, QWidget* parent)
    : KeyboardView(parent)
    , context_(std::move(context))
{
    if (context_.placement == ConsentContext::Placement::settingsSheet) {
        // Return and Escape decline; they never turn counting on.
        for (const QKeySequence& key : { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) }) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [this] { decline(); });
        }
        escapeShortcut(this, QStringLiteral("Not Now"), [this] { decline(); });
    }
    rebuild();
}

void ConsentView::decline()
{
    context_.actions.post(KeyboardEvent::userDeclinesConsent());
}

QStringList ConsentView::rowTexts() const
{
    QStringList texts;
    for (const QLabel* label : findChildren<QLabel*>(QStringLiteral("consentRow")))
        texts.append(label->text());
    return texts;
}

QString ConsentView::lede() const
{
    const Localizer& t = environment().localizer;
    return context_.isAfterRevocation ? t(K::consentLedeAgain) : t(K::consentLede);
}

void ConsentView::build(QVBoxLayout* layout)
{
    turnOn_ = nullptr;
    notNow_ = nullptr;
    const ViewEnvironment& env = environment();
    const Localizer& t = env.localizer;
    const StridelogTheme theme = env.theme();
    const bool sheet = context_.placement == ConsentContext::Placement::settingsSheet;
    // The sheet is announced by the question it asks, in the language shown.
    if (auto* dialog = dynamic_cast<ConsentSheet*>(parentWidget())) {
        dialog->setWindowTitle(t(K::consentA11y));
        dialog->setAccessibleName(t(K::consentA11y));
    }

    auto* content = new QWidget;
    content->setAccessibleName(t(K::consentA11y));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(KeyboardKit::symbol(QStringLiteral("keyboard"), theme.keys(), 30, QSizeF(40, 40)), 0,
        Qt::AlignHCenter);
    column->addSpacing(10);
    TextView::Style titleStyle { 26, QFont::Bold, InkLevel::label, Qt::AlignHCenter, 0 };
    titleStyle.kerning = -0.3;
    auto* title = new TextView(t(K::consentTitle), titleStyle);
    title->setObjectName(QStringLiteral("consentTitle"));
    Accessibility::setRole(title, QAccessible::Heading);
    column->addWidget(atLeast(title, 32, {}));
    column->addSpacing(6);
    auto* lede = KeyboardKit::text(this->lede(), 15, QFont::Normal, InkLevel::label2, Qt::AlignHCenter);
    lede->setObjectName(QStringLiteral("consentLede"));
    lede->setMaximumWidth(500);
    column->addWidget(atLeast(centred(lede), 20, {}));
    column->addSpacing(16);

    struct Row {
        const char* symbol;
        QColor color;
        QString text;
    };
    const QColor secondary = theme.ink(InkLevel::label2);
    const Row rows[] = {
        { "checkmark.circle.fill", systemGreen(theme), t(K::consentCounted) },
        { "xmark.circle", systemRed(theme), t(K::consentNever) },
        { "lock.shield", secondary, t(K::consentLocal) },
        { "hand.raised", secondary, t(K::consentNext) },
        { "gearshape", secondary, t(K::consentWhere, { t(K::consentPath) }) },
    };
    auto* rowsBox = new QWidget;
    rowsBox->setFixedWidth(520);
    auto* rowsLayout = new QVBoxLayout(rowsBox);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(9);
    // The symbols sit on the first line of their texts as glyphs of their
    // size do: centred half a cap height of that size above the baseline.
    const double baseline = rowTextPadding + QFontMetricsF(orv::ORVFonts::system(13)).ascent();
    const double symbolTop = baseline - QFontMetricsF(orv::ORVFonts::system(14)).capHeight() / 2 - 18 / 2.0;
    for (const Row& row : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(10);
        QWidget* symbol = KeyboardKit::symbol(QString::fromLatin1(row.symbol), row.color, 14, QSizeF(18, 18));
        symbol->setObjectName(QStringLiteral("consentRowSymbol"));
        auto* symbolColumn = new QVBoxLayout;
        symbolColumn->setContentsMargins(0, 0, 0, 0);
        symbolColumn->addSpacing(int(std::lround(std::max(0.0, symbolTop))));
        symbolColumn->addWidget(symbol);
        symbolColumn->addStretch(1);
        line->addLayout(symbolColumn);
        QLabel* label = KeyboardKit::markdownLabel(row.text, 13, theme, 1.5);
        label->setObjectName(QStringLiteral("consentRow"));
        // The label's own bottom margin takes back the line spacing its
        // layout adds after the last line.
        label->setContentsMargins(0, rowTextPadding, 0, rowTextPadding + label->contentsMargins().bottom());
        // A wrapped label asks for its height by its own width: fix it.
        label->setFixedWidth(520 - 18 - 10);
        line->addWidget(label, 1, Qt::AlignTop);
        rowsLayout->addLayout(line);
    }
    column->addWidget(rowsBox, 0, Qt::AlignHCenter);

    if (!sheet) {
        auto* frame = new QWidget;
        frame->setFixedWidth(640);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(0, 44, 0, 0);
        frameLayout->addWidget(content);
        layout->addWidget(frame, 0, Qt::AlignHCenter | Qt::AlignTop);
        return;
    }

    QPointer<ConsentView> self(this);
    turnOn_ = new PushButton(t(K::consentTurnOn), std::nullopt, PushButtonKind::standard, true,
        t(K::consentTurnOnHelp), [self] {
            if (self)
                self->context_.actions.post(KeyboardEvent::userConfirmsConsent());
        });
    turnOn_->setObjectName(QStringLiteral("consentTurnOn"));
    notNow_ = new PushButton(t(UIStrings::Common::buttonNotNow), std::nullopt, PushButtonKind::primary, true,
        t(K::consentNotNowHelp), [self] {
            if (self)
                self->decline();
        });
    notNow_->setObjectName(QStringLiteral("consentNotNow"));
    // Turn On is reached by Tab and pressed with Space, so a keyboard alone
    // can turn counting on; a click gives it no focus. Return and Escape
    // stay the view's, declining wherever the focus is: the button takes
    // neither key for itself.
    turnOn_->setFocusPolicy(Qt::TabFocus);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // The flexible space starts the row and keeps the row's 10 before the
    // first button.
    addFlexibleSpace(buttons, 0);
    buttons->addWidget(turnOn_);
    buttons->addWidget(notNow_);
    auto* footer = new QWidget;
    footer->setFixedWidth(520);
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(6);
    footerLayout->addLayout(buttons);
    footerLayout->addWidget(
        KeyboardKit::text(t(K::consentFootnote), 11, QFont::Normal, InkLevel::label2, Qt::AlignRight));

    auto* frame = new QWidget;
    frame->setFixedWidth(600);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 28, 0, 20);
    frameLayout->setSpacing(18);
    frameLayout->addWidget(content);
    frameLayout->addWidget(centred(footer));
    layout->addWidget(frame, 0, Qt::AlignHCenter);
}

std::vector<RenderScene> ConsentView::renderScenes(const UIFixtures& fixtures,
    std::shared_ptr<KeyboardUIProvider> provider)
{
    std::vector<RenderScene> scenes;
    for (const bool again : { false, true }) {
        scenes.emplace_back(again ? QStringLiteral("keyboard/consent-again") : QStringLiteral("keyboard/consent"),
            RenderSize::width(600, 200, 700), std::set<stridelog::RenderFlag> {}, [again](const RenderContext&) -> QWidget* {
                ConsentContext context { ConsentContext::Placement::settingsSheet, again, KeyboardActions::none() };
                return new SheetCanvas(600, std::nullopt, new ConsentView(context));
            });
    }
    for (RenderScene& scene : WelcomeKeyboardStrings::scenes(fixtures, std::move(provider)))
        scenes.push_back(std::move(scene));
    return scenes;
}

// --- ConsentSheet

ConsentSheet::ConsentSheet(ConsentContext context, QWidget* parent)
    : QDialog(parent)
    , view_(new ConsentView(std::move(context)))
{
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // Now under the sheet: build again so the sheet takes its name.
    view_->rebuild();
}

void ConsentSheet::keyPressEvent(QKeyEvent* event)
{
    // The dialog's own Return (default button) and Escape (reject) would
    // answer a second time: the view's shortcuts already decline.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConsentSheet::closeEvent(QCloseEvent* event)
{
    if (isVisible())
        view_->context().actions.post(KeyboardEvent::userDeclinesConsent());
    QDialog::closeEvent(event);
}

} // namespace stridelog
