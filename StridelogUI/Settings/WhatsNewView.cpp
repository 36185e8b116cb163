/*
 * Shows the notes of one release on a page of fixed size: icon, heading and introduction, then the
 * features, further notes on a card, and a Continue button below the scrolling part. The
 * constructor sets up what lasts, the outer layout and the key shortcuts, while build() makes
 * everything inside page_ and runs again when the settings fingerprint changes. The button and the
 * shortcuts both end in pressContinue(), which calls the owner's callback. The view itself paints
 * the stage background and the card shadows behind its child widgets.
 */
#include "StridelogUI/Settings/WhatsNewView.h"

#include "ORVCoreKitUI/ORVStage.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StageScroll.h"
#include "StridelogUI/Settings/ReleaseHistory.h"
#include "StridelogUI/Settings/SettingsPaneKit.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace stridelog {

namespace {

namespace S = UIStrings::Settings;

// A feature's symbol: 24 points, at the top of a 40 × 32 frame.
class WhatsNewSymbol final : public EnvironmentWidget {
public:
    explicit WhatsNewSymbol(QString symbol)
        : symbol_(std::move(symbol))
    {
        setObjectName(QStringLiteral("featureSymbol"));
        setFixedSize(40, 32);
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = environment().theme();
        // The colour is worked out at each painting and not stored, so a repaint is enough to
        // follow a new theme or contrast.
        const QColor ink = StagePalette(theme.scheme(), theme.contrast()).accentInk;
        // The 8 on the left centres the symbol: (40 - 24) / 2 = 8. The 8 points left over in the
        // height stay below it.
        Symbols::paint(painter, QRectF(8, 0, 24, 24), symbol_, ink);
    }

private:
    QString symbol_;
};

// Returns a row without a parent; the layout it is added to gives it one. The symbol keeps its
// size at the top while the texts take the remaining width, so a long body wraps beside it.
QWidget* whatsNewFeatureRow(const ReleaseNotes::Feature& feature)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("whatsNewFeature"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    line->addWidget(new WhatsNewSymbol(feature.symbol), 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new TextView(feature.title, { 13, QFont::DemiBold, InkLevel::label, Qt::AlignLeft, 0 }));
    column->addWidget(new MarkdownTextView(inlineMarkdown(feature.body), { 12.5, QFont::Normal, InkLevel::label2 }));
    line->addWidget(texts, 1);
    // One element for a screen reader: the symbol, title and body are read
    // together as the row.
    Accessibility::setRole(row, QAccessible::StaticText);
    Accessibility::hideParts(row);
    // With the parts hidden, this name is all a screen reader gets. It uses the text of the parsed
    // body, as the raw string may hold markup.
    row->setAccessibleName(feature.title + QStringLiteral(", ") + inlineMarkdown(feature.body).text);
    return row;
}

} // namespace

WhatsNewView::WhatsNewView(ReleaseNotes::Entry entry, std::function<void()> onContinue, QWidget* parent)
    : EnvironmentWidget(parent)
    , entry_(std::move(entry))
    , onContinue_(std::move(onContinue))
{
    setObjectName(QStringLiteral("whatsNewView"));
    setFixedSize(size);
    StageSurface::markAsSurface(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Return presses Continue while the view's window is active.
    for (const QKeySequence& key : { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) }) {
        // Qt has separate codes for the main Return key and the keypad's Enter, so each gets a
        // shortcut. They belong to the view and not to page_, so a rebuild neither loses nor
        // doubles them.
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, this, [this] { pressContinue(); });
    }
    // Comes last because build() adds the page to the layout made above.
    build();
}

// A date that cannot be read as one is shown as the entry wrote it, so the line still has its date
// part.
QString WhatsNewView::sublineText(const ReleaseNotes::Entry& entry, const Localizer& localizer, const Locale& locale)
{
    const std::optional<Instant> date = entry.releaseDate();
    const QString dateText = date ? releaseDateText(*date, ReleaseDateStyle::full, locale) : entry.date;
    return localizer(S::whatsnewSubline, { entry.version, dateText });
}

void WhatsNewView::pressContinue()
{
    // The callback is optional; calling an empty std::function would throw.
    if (onContinue_)
        onContinue_();
}

void WhatsNewView::environmentChanged()
{
    if (settingsFingerprint(environment()) != builtFor_)
        build();
    EnvironmentWidget::environmentChanged();
}

void WhatsNewView::paintEvent(QPaintEvent*)
{
    const ViewEnvironment& env = environment();
    QPainter painter(this);
    // The background covers the whole view, so it has to be painted before the shadows or it would
    // hide them.
    orv::ORVStageBackground::paint(painter, QRectF(rect()), stageKitTheme(env).colors, env.kitScheme());
    StageSurface::paintCardShadows(this, painter);
}

void WhatsNewView::build()
{
    const ViewEnvironment& env = environment();
    builtFor_ = settingsFingerprint(env);
    // The old page goes as a whole, with its widgets and layouts, and its deletion waits for the
    // event loop, so a handler still running in it can finish. The member pointers set below then
    // refer to the new page.
    if (page_) {
        page_->hide();
        layout()->removeWidget(page_);
        page_->deleteLater();
    }
    page_ = new QWidget(this);
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    layout()->addWidget(page_);
    const Localizer& t = env.localizer;

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(40, 36, 40, 24);
    stack->setSpacing(24);

    // Header.
    auto* header = new QVBoxLayout;
    header->setSpacing(12);
    auto* icon = new AppIconMark(64);
    Accessibility::setHidden(icon);
    auto* shadow = new QGraphicsDropShadowEffect(icon);
    // An opacity of 18 percent: 0.18 * 255 is 45.9, which the cast cuts to 45.
    shadow->setColor(QColor(0, 0, 0, int(0.18 * 255)));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 4);
    icon->setGraphicsEffect(shadow);
    header->addWidget(icon, 0, Qt::AlignHCenter);
    heading_ = new StageHeading(t(S::updatesWhatsNewTitle), entry_.title, sublineText(entry_, t, env.locale));
    header->addWidget(heading_);
    auto* intro = new MarkdownTextView(inlineMarkdown(entry_.intro), { 13, QFont::Normal, InkLevel::label2, Qt::AlignHCenter });
    intro->setObjectName(QStringLiteral("whatsNewIntro"));
    // At most 440 wide, centred in the 480 the page leaves.
    auto* introColumn = new QWidget;
    auto* introLayout = new QHBoxLayout(introColumn);
    // 480 less 20 on each side leaves the 440. The margins are on a holder, so the heading above
    // keeps the full width.
    introLayout->setContentsMargins(20, 0, 20, 0);
    introLayout->addWidget(intro);
    header->addWidget(introColumn);
    stack->addLayout(header);

    // Features.
    featureCount_ = 0;
    if (!entry_.features.isEmpty()) {
        auto* features = new QVBoxLayout;
        features->setSpacing(18);
        for (const ReleaseNotes::Feature& feature : entry_.features) {
            features->addWidget(whatsNewFeatureRow(feature));
            // Counting starts from 0 in each build, so three features still count as 3 after a
            // rebuild and not as 6.
            ++featureCount_;
        }
        stack->addLayout(features);
    }

    // Further notes on a card.
    notesCard_ = nullptr;
    // notesCard_ was cleared first because the old card goes with the old page; for an entry
    // without notes it stays null.
    if (!entry_.notes.isEmpty()) {
        auto* notes = new QWidget;
        auto* lines = new QVBoxLayout(notes);
        lines->setContentsMargins(14, 14, 14, 14);
        lines->setSpacing(5);
        for (const QString& note : entry_.notes) {
            auto* line = new QWidget;
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            auto* bullet = new TextView(QStringLiteral("•"), { 12, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 1 });
            // The bullet is only decoration, so a screen reader gets the note without it.
            Accessibility::setHidden(bullet);
            row->addWidget(bullet, 0, Qt::AlignTop);
            row->addWidget(new MarkdownTextView(inlineMarkdown(note), { 12, QFont::Normal, InkLevel::label2 }), 1);
            lines->addWidget(line);
        }
        auto* card = new StageCard(notes, 12, 1);
        card->setObjectName(QStringLiteral("whatsNewNotes"));
        notesCard_ = card;
        stack->addWidget(card);
    }
    // Takes the spare height when the notes are short, so the content stays together at the top.
    stack->addStretch(1);

    body_ = new StageScroll(QVariant(entry_.version), true, content);
    // Only the scrolling area stretches, which keeps the footer at its own height at the bottom
    // edge.
    column->addWidget(body_, 1);

    // Footer: Continue, centred, fixed below the scrolling area.
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 16, 24, 16);
    // The default spacing between each flexible space and the button.
    footer->setSpacing(8);
    addFlexibleSpace(footer, 0);
    // The capsule itself is at least 160 wide: it fills a holder that is.
    continue_ = StageButton::prominent(t(S::whatsnewContinue), true, true, [this] { pressContinue(); });
    continue_->setObjectName(QStringLiteral("whatsNewContinue"));
    continue_->setMinimumWidth(160);
    // With a fixed policy the button takes its preferred width, but not less than the minimum: a
    // label needing 120 gives 160, one needing 190 gives 190.
    continue_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    footer->addWidget(continue_);
    addFlexibleSpace(footer, 0);
    column->addLayout(footer);
    ViewEnvironment::tell(page_);
    // A child made under a widget already on screen does not appear at once by itself, so a
    // rebuild shows the page here. During construction the view is not visible yet, and the page
    // appears together with it.
    if (isVisible())
        page_->show();
}

} // namespace stridelog
