/*
 * Builds the leaderboard's widgets from one shared LeaderboardScreenState and the LeaderboardState
 * it may carry. A panel sums up what it shows in a text key, and a signal leads to a rebuild when
 * that key has changed. LeaderboardSegment chooses between the join prompt, wait card and board
 * card, and runs the loading: account first, then the board, then a timer for the next load. A
 * generation number stops work that a hide or a newer task has overtaken. Sheets follow the same
 * state through a presenter, while YourPlaceCard refreshes itself, measuring and painting with one
 * routine.
 */
#include "Stridelog/Leaderboard/LeaderboardViews.h"

#include "Stridelog/Leaderboard/BoardRows.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"

#include "Stridelog/Leaderboard/LeaderboardPieces.h"
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Banners/Banners.h"
#include "StridelogUI/Controls/LinearProgress.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVTextBlock.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogWidgetUI/Drawing/FigureText.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StagePillMenu.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QAbstractButton>

#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace T = LeaderboardText;

namespace {

// Puts the tag after the name, so Ana with the tag 0412 becomes "Ana #0412"; an empty tag gives
// the bare name with no dangling "#".
QString playerLine(const QString& name, const QString& tag)
{
    return tag.isEmpty() ? name : name + QStringLiteral(" #") + tag;
}

// A centred text no wider than `cap`, whose height follows that width even
// when its column is wider.
class CappedText final : public TextView {
public:
    CappedText(const QString& text, double points, int cap)
        : TextView(text, { points, QFont::Normal, InkLevel::label2, Qt::AlignHCenter, 0 })
    {
        setMaximumWidth(cap);
    }
    // In a column 900 wide with a cap of 480 the text is measured at 480, the width it really
    // gets. Measured at 900 it would report too few lines and its end would be cut.
    int heightForWidth(int width) const override { return TextView::heightForWidth(std::min(width, maximumWidth())); }
};

// A symbol on a 56-point rounded tile (radius 16): the wait card's people on
// the track colour, the join prompt's list on the soft accent. Decoration.
class SymbolTile final : public EnvironmentWidget {
public:
    enum class Tone { track, accent };
    SymbolTile(QString symbol, double glyph, Tone tone)
        : symbol_(std::move(symbol))
        , glyph_(glyph)
        , tone_(tone)
    {
        setFixedSize(56, 56);
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The theme is read at each paint and not kept, so a repaint after a change of appearance
        // picks up the new colours.
        const StridelogTheme theme = environment().theme();
        const StagePalette palette = theme.palette();
        const QPainterPath tile = orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), 16);
        p.fillPath(tile, tone_ == Tone::accent ? palette.accentSoft : theme.control(ControlToken::track));
        // Centres the glyph in the tile: a 28-point glyph starts at (56 - 28) / 2 = 14 from the
        // left and the top.
        const QRectF glyph(QPointF((width() - glyph_) / 2.0, (height() - glyph_) / 2.0), QSizeF(glyph_, glyph_));
        Symbols::paint(p, glyph, symbol_, tone_ == Tone::accent ? palette.accentInk : theme.ink(InkLevel::label2));
    }

private:
    QString symbol_;
    double glyph_;
    Tone tone_;
};

// A page title in the serif design: centred, wrapping, never cut, no wider
// than `cap`, announced as a heading.
class SerifTitle final : public EnvironmentWidget {
public:
    SerifTitle(QString text, double points, double tracking, int cap)
        : text_(std::move(text))
    {
        Accessibility::setRole(this, QAccessible::Heading);
        QFont f = orv::ORVFonts::serif(points, QFont::Medium);
        // The tracking is an absolute distance added between letters, not a percentage, so it
        // doesn't grow or shrink with the point size.
        f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
        setFont(f);
        setMaximumWidth(cap);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The title is painted by hand, so a screen reader finds its words through this name
        // alone.
        setAccessibleName(text_);
    }
    const QString& text() const { return text_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Asked for the column's width, answer for the narrower width the
        // centred title gets.
        const int w = std::clamp(width, 1, maximumWidth());
        // The 10000 is just room to wrap downwards without a limit. The flags are the ones
        // paintEvent draws with, so the lines break at the same words in both; the extra 1 absorbs
        // rounding at the last line.
        return QFontMetrics(font()).boundingRect(QRect(0, 0, w, 10000), flags, text_).height() + 1;
    }
    QSize sizeHint() const override { return { maximumWidth(), heightForWidth(maximumWidth()) }; }
    // The width may shrink to 120, but the height given here is the one for the full cap. A
    // narrower title needs more lines, and a layout learns that height from heightForWidth.
    QSize minimumSizeHint() const override { return { 120, heightForWidth(maximumWidth()) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font());
        p.setPen(environment().theme().ink(InkLevel::label));
        p.drawText(rect(), flags, text_);
    }

private:
    // Shared by measuring and drawing. Changing the wrapping or alignment in one place alone would
    // make the reserved height disagree with the painted lines.
    static constexpr int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    QString text_;
};

// One of the join prompt's facts: a semibold title over a secondary detail
// on the stage card, read as one element. In a row the cards share the
// tallest one's height.
class FactCard final : public EnvironmentWidget, public LeaderboardCardShadows {
public:
    FactCard(QString title, QString detail)
        : LeaderboardCardShadows(this)
        , title_(std::move(title))
        , detail_(std::move(detail))
    {
        Accessibility::setRole(this, QAccessible::StaticText);
        // Title and detail are painted, not child labels, so the two are joined into one name
        // here, as in "title, detail".
        setAccessibleName(title_ + QStringLiteral(", ") + detail_);
        // Equal shares of the row, whatever the texts' own widths.
        setSizePolicy(heightForWidthPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The text width left between the side insets: a card 160 wide leaves 160 - 28 = 132. The
        // floor of 1 keeps the text blocks from being measured at zero or a negative width while a
        // layout is still squeezing the card.
        const double w = std::max(1, width - 2 * hInset);
        // The same stack that paintEvent draws: 12 above, the title, a gap of 3, the detail and 12
        // below, rounded up so that a fraction of a point doesn't cut the last line.
        return int(std::ceil(vInset + titleBlock().height(w) + gap + detailBlock().height(w) + vInset));
    }
    QSize sizeHint() const override { return { 160, heightForWidth(160) }; }
    QSize minimumSizeHint() const override { return { 60, heightForWidth(160) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintLeaderboardCard(p, QRectF(rect()), 12, environment());
        const double w = std::max(1, width() - 2 * hInset);
        const orv::ORVTextBlock title = titleBlock();
        title.paint(p, QRectF(hInset, vInset, w, height()));
        // The detail starts under the title's real height at this width, so a title that wraps
        // onto two lines pushes it down. When a neighbour makes the card taller, both texts stay
        // at the top and the spare room falls below them.
        detailBlock().paint(p, QRectF(hInset, vInset + title.height(w) + gap, w, height()));
    }

private:
    static constexpr int hInset = 14;
    static constexpr int vInset = 12;
    static constexpr double gap = 3;
    orv::ORVTextBlock titleBlock() const
    {
        return orv::ORVTextBlock(title_, orv::ORVFonts::system(12.5, QFont::DemiBold), environment().theme().ink(InkLevel::label));
    }
    orv::ORVTextBlock detailBlock() const
    {
        return orv::ORVTextBlock(detail_, orv::ORVFonts::system(11.5), environment().theme().ink(InkLevel::label2));
    }
    QString title_;
    QString detail_;
};

// A symbol as a plain button: no face, the symbol in the tertiary ink in an
// 18-point square; a keyboard focus draws the accent ring around it.
class PlainSymbolButton final : public QAbstractButton {
public:
    // Runs the action on each click; an empty action makes the button do nothing. The action is
    // moved into a connection whose context is the button itself, so it is released together with
    // the button.
    PlainSymbolButton(QString symbol, double glyph, const QString& label, std::function<void()> action)
        : symbol_(std::move(symbol))
        , glyph_(glyph)
    {
        setFixedSize(18, 18);
        // Focus comes by the Tab key and not by a click, so the ring drawn in paintEvent doesn't
        // appear after a mouse press.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(label);
        setAccessibleName(label);
        QObject::connect(this, &QAbstractButton::clicked, this, [action = std::move(action)]() {
            if (action)
                action();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StridelogTheme theme = ViewEnvironment::of(this).theme();
        QColor ink = theme.ink(InkLevel::label3);
        if (isDown())
            ink = theme.ink(InkLevel::label2);
        const QRectF glyph(QPointF((width() - glyph_) / 2.0, (height() - glyph_) / 2.0), QSizeF(glyph_, glyph_));
        Symbols::paint(p, glyph, symbol_, ink);
        if (hasFocus()) {
            p.setPen(QPen(theme.accent(), 1.5));
            p.setBrush(Qt::NoBrush);
            // The inset of 0.75 is half of the 1.5 pen. The stroke is centred on its path, so
            // without the inset its outer half would fall outside the widget and be clipped.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        }
    }

private:
    QString symbol_;
    double glyph_;
};

} // namespace

// The one place where the leaderboard's plain labels are made. The widget comes back without a
// parent set here; the callers in this code hand it to a layout, which gives it one.
TextView* leaderboardText(const QString& s, double points, int weight, InkLevel ink, Qt::Alignment alignment)
{
    return KeyboardKit::text(s, points, weight, ink, alignment);
}

// Puts a secret on the system clipboard as plain text together with a hint for clipboard managers.
// Without a clipboard it returns quietly, so the caller gets no sign that nothing was copied.
void copyLeaderboardSecret(const QString& secret)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    auto* data = new QMimeData;
    data->setText(secret);
    // Marked as a secret, so that clipboard managers (Klipper and those that
    // follow its convention) keep it out of their history file.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    // The text and the hint travel in one QMimeData object, so the secret isn't on the clipboard
    // without its mark. The clipboard takes ownership of the object here; it must not be deleted
    // or changed afterwards.
    clipboard->setMimeData(data);
}

// ---- Migrated note

MigratedNote::MigratedNote(const QString& title, const QString& detail, const QString& dismissLabel,
    std::function<void()> dismiss, QWidget* parent)
    : EnvironmentWidget(parent)
{
    // The row holds an empty place for the badge, the two lines and the dismiss button. These
    // margins also fix where paintEvent draws the badge, so the two have to change together.
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(10);
    // The check badge is painted on the note: nothing to read.
    auto* badge = new QWidget;
    // Reserves the room of the painted circle: 18 wide, and 19 high because the circle starts 1
    // point below the row's top edge, which the layout puts at 10.
    badge->setFixedSize(18, 19);
    Accessibility::setHidden(badge);
    h->addWidget(badge, 0, Qt::AlignTop);
    // The two lines are read as one element; the dismiss button on its own.
    auto* texts = new QWidget;
    texts->setObjectName(QStringLiteral("migratedText"));
    auto* lines = new QVBoxLayout(texts);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    lines->addWidget(leaderboardText(title, 12.5, QFont::DemiBold));
    lines->addWidget(leaderboardText(detail, 11.5, QFont::Normal, InkLevel::label2));
    readAsOneElement(texts, title + QStringLiteral(", ") + detail);
    // The texts take all the spare width, which keeps the dismiss button at the right edge however
    // short the lines are.
    h->addWidget(texts, 1);
    auto* close = new PlainSymbolButton(QStringLiteral("xmark"), 10, dismissLabel, std::move(dismiss));
    close->setObjectName(QStringLiteral("dismissMigratedNote"));
    h->addWidget(close, 0, Qt::AlignTop);
}

void MigratedNote::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StridelogTheme theme = environment().theme();
    p.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), 12), theme.control(ControlToken::track));
    // The badge: a white check on the positive colour.
    const QRectF circle(12, 11, 18, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.positive());
    p.drawEllipse(circle);
    QPen tick(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(tick);
    p.setBrush(Qt::NoBrush);
    QPainterPath check;
    // With the circle at (12, 11) and its centre at y 20, the stroke runs from (17, 20.5) down to
    // (20, 23.5) and up to (25.5, 16.5). All points derive from the circle, so the check moves
    // along when the circle is moved.
    check.moveTo(circle.left() + 5, circle.center().y() + 0.5);
    check.lineTo(circle.left() + 8, circle.center().y() + 3.5);
    check.lineTo(circle.right() - 4.5, circle.top() + 5.5);
    p.drawPath(check);
}

// ---- LeaderboardPanel

LeaderboardPanel::LeaderboardPanel(LeaderboardScreenState* state, QWidget* parent)
    : KeyboardView(parent)
    , state_(state)
{
    // A panel without a state is allowed and simply listens to nothing. The model is looked up
    // once, here, so the connections belong to the model the state carries at this moment.
    if (state) {
        QObject::connect(state, &LeaderboardScreenState::changed, this, [this]() { stateChanged(); });
        if (LeaderboardState* model = state->model()) {
            // The signals can share one loop because they have the same type. They all lead to the
            // same key comparison, so listening to more of them than a given panel shows costs a
            // comparison and not a rebuild.
            for (auto signal : { &LeaderboardState::playerChanged, &LeaderboardState::visibilityChanged,
                     &LeaderboardState::standingsChanged, &LeaderboardState::lastPostAtChanged,
                     &LeaderboardState::lastErrorChanged, &LeaderboardState::reportedChanged,
                     &LeaderboardState::nameUnderReviewChanged, &LeaderboardState::recoveryKeyStatusChanged,
                     &LeaderboardState::showsMigratedNoteChanged })
                QObject::connect(model, signal, this, [this]() { stateChanged(); });
        }
    }
}

// Gathers units, locale, calendar and texts afresh at each call, so a panel that builds again uses
// the current settings. Without a state the units are metric.
LeaderboardFormat LeaderboardPanel::format() const
{
    const ViewEnvironment& env = environment();
    LeaderboardFormat f;
    f.units = state_ ? state_->units() : Units::metric;
    f.locale = env.locale;
    f.calendar = env.calendar;
    f.localizer = env.localizer;
    return f;
}

// Rebuilds when what is shown has changed, as told by the subclass's shownKey(). Whatever build()
// draws from the state must therefore be part of that key, or be refreshed by its own widget;
// otherwise the old content stays on screen.
void LeaderboardPanel::stateChanged()
{
    const QString key = shownKey();
    if (key == shownKey_)
        return;
    // The key is kept before the rebuild is asked for. Further signals that describe the same
    // content then compare equal and ask for nothing more.
    shownKey_ = key;
    rebuildLater();
}

// ---- Sheets presentation

LeaderboardSheetPresenter::LeaderboardSheetPresenter(LeaderboardScreenState* state, QWidget* host)
    : QObject(host)
    , state_(state)
    , host_(host)
{
    // The presenter reacts to the state alone: a button opens a sheet by setting it on the state,
    // and sync() turns that into a dialog.
    if (state)
        QObject::connect(state, &LeaderboardScreenState::changed, this, [this]() { sync(); });
    // A host built again while a sheet is open (the page replaced its
    // content) shows the sheet once it is on screen.
    if (host)
        host->installEventFilter(this);
}

LeaderboardSheetPresenter::~LeaderboardSheetPresenter()
{
    // The dialog belongs to the window, not to the host: without this it
    // would outlive the view that presents it, and the next presenter would
    // open a second one over it.
    if (QDialog* closing = dialog_) {
        // The member is cleared first, so nothing that runs during the hiding still takes this
        // dialog for the current one. Hiding a QDialog this way doesn't emit rejected, so the
        // page's cancel action isn't run.
        dialog_ = nullptr;
        closing->hide();
        closing->deleteLater();
    }
}

// Watches two objects: the host, for the moment it comes on screen, and the dialog, for changes in
// its layout. Both answers wait for the next turn of the event loop, after the event has been
// delivered, and are dropped if the presenter is destroyed before then. The event itself is passed
// on.
bool LeaderboardSheetPresenter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host_ && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, [this]() { sync(); });
    else if (watched == dialog_ && event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, [this]() { fitHeight(); });
    return QObject::eventFilter(watched, event);
}

void LeaderboardSheetPresenter::fitHeight()
{
    if (!dialog_ || !dialog_->layout())
        return;
    // A window takes no height for its width from its layout: the page's
    // wrapped texts would be cut. The sheet's width is fixed, so its height
    // follows from it.
    QLayout* layout = dialog_->layout();
    const int width = dialog_->width();
    // Takes the larger of two answers. If the wrapped texts need 388 at this width and the plain
    // hint says 360, the sheet becomes 388 high; a layout without height-for-width counts as 0
    // there and the hint decides.
    const int height = std::max(layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : 0,
        layout->totalSizeHint().height());
    // A height that is already right is left alone, so a layout request that follows from the
    // resizing ends here instead of going round again.
    if (height > 0 && dialog_->height() != height)
        dialog_->setFixedHeight(height);
}

// Brings the dialog in line with the sheet the state names. It first closes a dialog that no
// longer fits, then stops if no sheet is wanted or the host is off screen, then either raises the
// fitting dialog or makes a new one. Calling it again with nothing changed leaves one dialog open.
void LeaderboardSheetPresenter::sync()
{
    if (!state_ || !host_)
        return;
    const std::optional<LeaderboardSheet> sheet = state_->sheet();
    if (dialog_) {
        auto* host = dialog_->findChild<LeaderboardSheetHost*>();
        // A dialog is kept when its page shows exactly the wanted sheet. Moving from one sheet to
        // another closes the first dialog and builds a second, as the width and the page belong to
        // the sheet.
        if (!sheet || !host || host->sheet() != *sheet) {
            QDialog* closing = dialog_;
            dialog_ = nullptr;
            closing->hide();
            // Deletion is put off because this can run inside a signal of the dialog or of a
            // button on its page; deleting at once would destroy the sender while its handler is
            // still running.
            closing->deleteLater();
        }
    }
    // With the host hidden the request stays in the state, and the host's next show event calls
    // sync() again. Closing, above, doesn't wait for the host to be visible.
    if (!sheet || !host_->isVisible())
        return;
    if (dialog_) {
        // Asked again for the sheet that is open (the same button pressed
        // again): bring it back if anything hid it.
        if (!dialog_->isVisible())
            dialog_->show();
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    // The parent is the host's window, so the dialog stays over the whole window and survives a
    // rebuild of the widgets inside it. That is also why the destructor has to close it.
    auto* dialog = new QDialog(host_->window());
    dialog->setWindowModality(Qt::WindowModal);
    ViewEnvironment::follow(dialog, host_);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new LeaderboardSheetHost(state_, *sheet, dialog);
    layout->addWidget(page);
    // The width has to be fixed before fitHeight() runs, since that reads the dialog's width to
    // work out how high the wrapped texts are.
    dialog->setFixedWidth(LeaderboardSheetHost::width(*sheet));
    QPointer<LeaderboardScreenState> state = state_;
    // Escape and the window's close button end up here. A page with its own cancelAction decides
    // what happens; otherwise the sheet is cleared from the state. If the state still named the
    // sheet, the next sync() would show the dialog again.
    QObject::connect(dialog, &QDialog::rejected, dialog, [state, page]() {
        if (page->cancelAction)
            page->cancelAction();
        else if (state)
            state->setSheet(std::nullopt);
    });
    // Set before the event filter is installed, because eventFilter recognises the dialog by
    // comparing it with this member.
    dialog_ = dialog;
    dialog->installEventFilter(this);
    // Fitted once before showing, so the sheet doesn't appear at one height and then jump to
    // another.
    fitHeight();
    dialog->show();
}

// ---- Join prompt

QString JoinPrompt::shownKey() const
{
    // The erased-player banner is the one part of the prompt that depends on the state, so two
    // values are enough. The test is the same as the one in build(); the two have to stay alike,
    // or the banner would appear or vanish too late.
    const LeaderboardState* model = state_ ? state_->model() : nullptr;
    return model && model->lastError() && model->lastError()->forgetsPlayer() ? QStringLiteral("gone") : QString();
}

void JoinPrompt::build(QVBoxLayout* layout)
{
    const Localizer& t = environment().localizer;
    layout->setContentsMargins(24, 32, 24, 24);
    layout->setSpacing(0);
    // One centred column, at most 560 wide.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("joinColumn"));
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(heightForWidthPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
    // The column has the row's one positive stretch and so grows first. Once it reaches its
    // maximum width, the empty stretches on either side share the rest, which centres it.
    row->addStretch(0);
    row->addWidget(column, 1);
    row->addStretch(0);
    layout->addLayout(row);
    // Takes the spare height below the column, which keeps the prompt at the top of a tall page.
    layout->addStretch(1);

    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // A player the service erased (or whose token it revoked) hears so.
    const LeaderboardState* model = state_ ? state_->model() : nullptr;
    if (model && model->lastError() && model->lastError()->forgetsPlayer()) {
        auto* banner = new SettingsBanner(t(T::goneTitle), { t(T::goneMessage) }, new QWidget);
        banner->setObjectName(QStringLiteral("goneBanner"));
        v->addWidget(banner);
        v->addSpacing(22);
    }
    auto* icon = new SymbolTile(QStringLiteral("list.number"), 28, SymbolTile::Tone::accent);
    icon->setObjectName(QStringLiteral("joinIcon"));
    v->addWidget(icon, 0, Qt::AlignHCenter);
    v->addSpacing(18);
    auto* title = new SerifTitle(t(T::joinTitle), 26, -0.3, maxWidth);
    title->setObjectName(QStringLiteral("joinTitle"));
    v->addWidget(title, 0, Qt::AlignHCenter);
    v->addSpacing(8);
    auto* lede = new CappedText(t(T::joinLede), 13.5, 480);
    lede->setObjectName(QStringLiteral("joinLede"));
    v->addWidget(lede, 0, Qt::AlignHCenter);
    v->addSpacing(24);

    // The three facts, side by side, as tall as the tallest.
    auto* facts = new QWidget;
    facts->setObjectName(QStringLiteral("joinFacts"));
    auto* h = new QHBoxLayout(facts);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    const std::pair<UIString, UIString> cards[] = {
        { T::joinFactNameTitle, T::joinFactNameDetail },
        { T::joinFactTotalsTitle, T::joinFactTotalsDetail },
        { T::joinFactLeaveTitle, T::joinFactLeaveDetail },
    };
    for (const auto& [cardTitle, detail] : cards) {
        auto* card = new FactCard(t(cardTitle), t(detail));
        card->setObjectName(QStringLiteral("joinFact"));
        // Equal stretches, together with the cards' ignored width hints, give equal shares: in a
        // column of 560, (560 - 2 * 12) / 3 is about 178 for each card.
        h->addWidget(card, 1);
    }
    v->addWidget(facts);
    v->addSpacing(22);

    // The buttons hold a guarded pointer, since they may still be clicked after the state is gone;
    // the click then does nothing.
    QPointer<LeaderboardScreenState> state = state_;
    auto* join = new PushButton(t(T::joinButton), std::nullopt, PushButtonKind::primary, true, std::nullopt, [state]() {
        if (state)
            state->startJoin();
    });
    join->setObjectName(QStringLiteral("joinButton"));
    v->addWidget(join, 0, Qt::AlignHCenter);
    v->addSpacing(12);
    // Bringing a name starts with the move code shown on the other computer.
    auto* have = new LeaderboardLink(t(T::joinHave), 12.5, [state]() {
        if (state)
            state->startHaveName(HaveNameDraft::Mode::code);
    });
    have->setObjectName(QStringLiteral("joinHave"));
    v->addWidget(have, 0, Qt::AlignHCenter);
}

// ---- Board controls

QString BoardControls::shownKey() const
{
    if (!state_)
        return QString();
    // The newest month is part of the key although it may not be the one shown. If May stays
    // picked while the newest month moves from May to June, the pill reads the same but the menu's
    // choices have to be made again. The bars keep the three parts from running together.
    const Calendar calendar = environment().calendar;
    return state_->metric().rawValue() + u'|' + state_->shownPeriod(calendar).string() + u'|'
        + newestMonth(*state_, calendar).string();
}

// The month of the standings wins over the computer's clock, so a clock that is off by a day
// around the turn of the month doesn't offer a month the standings don't have yet. The clock, read
// in the given calendar, is used until standings are there.
MonthKey BoardControls::newestMonth(const LeaderboardScreenState& state, const Calendar& calendar)
{
    const LeaderboardState* model = state.model();
    if (model && model->standingsPeriod())
        return *model->standingsPeriod();
    return MonthKey(DayKey(state.now(), calendar));
}

// Offers up to three months, newest first. With June as the newest the choices are June, May and
// April, and the last two carry the word for a final month after a comma. The list is shorter if
// the calendar can't give a previous month.
std::vector<StageOption<MonthKey>> BoardControls::monthOptions(const MonthKey& newest, const LeaderboardFormat& format)
{
    std::vector<MonthKey> months { newest };
    while (months.size() < 3) {
        const std::optional<MonthKey> previous = months.back().previous(format.calendar);
        if (!previous)
            break;
        months.push_back(*previous);
    }
    // Lowercased by the format's own locale (Qt's ICU case mapping), not the
    // system's.
    const QString final = format.locale.toQLocale().toLower(format.localizer(T::monthFinal));
    std::vector<StageOption<MonthKey>> options;
    options.reserve(months.size());
    for (const MonthKey& month : months) {
        QString title = format.monthText(month);
        // The newest month is still being counted, so it is the one title left without the word.
        if (!(month == newest))
            title += QStringLiteral(", ") + final;
        options.push_back({ month, title });
    }
    return options;
}

// Makes one choice for each board, in the order LeaderboardBoard::all() gives. A board other than
// scroll and clicks gets the pointer symbol. These symbols are picked separately from
// BoardCard::symbolName, so a change there doesn't reach this menu.
std::vector<StageOption<LeaderboardBoard>> BoardControls::boardOptions(const LeaderboardFormat& format)
{
    std::vector<StageOption<LeaderboardBoard>> options;
    for (const LeaderboardBoard& board : LeaderboardBoard::all()) {
        QString symbol = QStringLiteral("cursorarrow.motionlines");
        if (board.rawValue() == u"scroll")
            symbol = QStringLiteral("arrow.up.arrow.down");
        else if (board.rawValue() == u"clicks")
            symbol = QStringLiteral("cursorarrow.click");
        options.push_back({ board, format.boardName(board), symbol });
    }
    return options;
}

// Picking the newest month stores no month at all instead of pinning that month by name. With June
// newest, picking June stores nothing and picking May stores May. The list of top places folds
// back as well, because its open state belonged to the month just left.
void BoardControls::pickMonth(LeaderboardScreenState& state, const MonthKey& picked, const MonthKey& newest)
{
    state.setPeriod(picked == newest ? std::nullopt : std::optional<MonthKey>(picked));
    state.setTopExpanded(false);
}

void BoardControls::build(QVBoxLayout* layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a state the panel stays empty; everything below relies on there being one.
    if (!state_)
        return;
    const LeaderboardFormat f = format();
    const Calendar calendar = f.calendar;
    const MonthKey newest = newestMonth(*state_, calendar);
    QPointer<LeaderboardScreenState> state = state_;
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("boardControls"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addStretch(1);

    // The value the menu goes on reading if the state is destroyed before the menu is. The month
    // menu below has a fallback of its own for the same reason.
    const LeaderboardBoard fallbackBoard = state_->metric();
    Binding<LeaderboardBoard> board([state, fallbackBoard] { return state ? state->metric() : fallbackBoard; },
        [state](const LeaderboardBoard& picked) {
            if (state)
                state->select(picked);
        });
    auto* boardMenu = new StagePillMenu<LeaderboardBoard>(f.localizer(T::segmentTitle), std::move(board), boardOptions(f));
    boardMenu->setObjectName(QStringLiteral("boardMenu"));
    h->addWidget(boardMenu, 0, Qt::AlignVCenter);

    const MonthKey fallbackMonth = state_->shownPeriod(calendar);
    Binding<MonthKey> month([state, calendar, fallbackMonth] { return state ? state->shownPeriod(calendar) : fallbackMonth; },
        [state, newest](const MonthKey& picked) {
            if (state)
                pickMonth(*state, picked, newest);
        });
    auto* monthMenu = new StagePillMenu<MonthKey>(f.localizer(T::monthA11y), std::move(month), monthOptions(newest, f));
    monthMenu->setObjectName(QStringLiteral("monthMenu"));
    h->addWidget(monthMenu, 0, Qt::AlignVCenter);
    h->addStretch(1);
    layout->addWidget(bar);
}

// ---- Board card

qsizetype BoardCard::shownTop(const BoardPage& page, bool expanded)
{
    return expanded || page.top.size() <= 5 ? page.top.size() : 5;
}

// True exactly when shownTop() leaves entries out, so the row that opens the rest appears whenever
// something is hidden. Five entries need no such row.
bool BoardCard::hasExpander(const BoardPage& page, bool expanded)
{
    return !expanded && page.top.size() > 5;
}

// Names the range of hidden ranks. It starts at 6, the first place after the five rows shown; if
// the last entry is ranked 9, the text is given 6 and 9.
QString BoardCard::expanderText(const BoardPage& page, const LeaderboardFormat& format)
{
    // The last top entry's rank, not the fifth's: ties make ranks skip.
    const int64_t last = page.top.isEmpty() ? 6 : page.top.last().rank;
    return format.localizer(T::rowMore, { NumberText::count(6, format.locale), NumberText::count(last, format.locale) });
}

// The symbol for the card's header; a board other than scroll and clicks gets the pointer symbol.
QString BoardCard::symbolName(const LeaderboardBoard& board)
{
    if (board.rawValue() == u"scroll")
        return QStringLiteral("arrow.up.and.down");
    if (board.rawValue() == u"clicks")
        return QStringLiteral("cursorarrow.click");
    return QStringLiteral("cursorarrow.motionlines");
}

BoardCard::BoardCard(LeaderboardScreenState* state, LeaderboardFormat format, QWidget* parent)
    : EnvironmentWidget(parent)
    , LeaderboardCardShadows(this)
{
    setObjectName(QStringLiteral("boardCard"));
    // Beside the player's card (252) and the gap (14) in the window's
    // narrowest column (608): a wider minimum would push the row past the
    // column, and the page would be measured at that width.
    setMinimumWidth(340);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(0);
    // A card without a state keeps its frame and has no content. The branches below each build one
    // phase completely; the card doesn't listen to the state, so a change of phase needs a new
    // card from LeaderboardSegment.
    if (!state)
        return;
    const Localizer& l = format.localizer;
    if (state->phase() == BoardPhase::failed) {
        // The same words whatever failed; Try Again loads once more.
        v->setContentsMargins(16, 16, 16, 16);
        QPointer<LeaderboardScreenState> guarded(state);
        const Calendar calendar = format.calendar;
        auto* notice = new Notice(l(T::boardError), BannerTone::info, l(UIStrings::Errors::commonButtonTryAgain), [guarded, calendar]() {
            if (!guarded)
                return;
            // The phase is set before the load begins. It is part of
            // LeaderboardSegment::shownKey(), so the error can give way to the loading line while
            // the request is still on its way.
            guarded->setPhase(BoardPhase::loading);
            // A QCoro task starts at once and goes on after its handle is dropped, so the result
            // needn't be kept. The answer arrives through the state, not through this card, which
            // may have been replaced by then.
            QCoro::Task<void> loading = guarded->loadBoard(calendar);
            Q_UNUSED(loading);
        });
        notice->setObjectName(QStringLiteral("boardError"));
        v->addWidget(notice);
        return;
    }
    if (state->phase() == BoardPhase::loading || !state->page()) {
        // Loading, or loaded without a page: never an empty card.
        v->setContentsMargins(24, 24, 24, 24);
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("boardLoading"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addStretch(1);
        // The spinner is given the same words as the label beside it, so the wait has a name of
        // its own for a screen reader.
        row->addWidget(new StageSpinner(l(T::boardLoading)), 0, Qt::AlignVCenter);
        row->addWidget(leaderboardText(l(T::boardLoading), 12.5, QFont::Normal, InkLevel::label2), 0, Qt::AlignVCenter);
        row->addStretch(1);
        v->addWidget(line);
        return;
    }
    // Phase and page have both been checked by this point. The header, the reference value and the
    // two lists are made from this one copy, so they agree with each other.
    const BoardPage page = *state->page();
    const Localizer& t = format.localizer;
    const StridelogTheme theme = environment().theme();

    // Header: the board's symbol, its month and name, the players.
    auto* header = new QWidget;
    // As tall as its line: a short window takes room from the rows below,
    // never from the header's text.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(16, 14, 16, 8);
    h->setSpacing(7);
    // The tint follows the page's own board and not the metric now picked in the menu, so symbol,
    // colour and title describe the rows below them.
    const QColor tint = page.board.rawValue() == u"scroll" ? theme.scroll()
        : page.board.rawValue() == u"clicks"               ? theme.clicks()
                                                           : theme.pointer();
    QWidget* mark = KeyboardKit::symbol(symbolName(page.board), tint, 12, QSizeF(16, 16));
    Accessibility::setHidden(mark);
    h->addWidget(mark, 0, Qt::AlignVCenter);
    auto* title = new DataCardHeader(
        t(T::boardTitle, { format.monthName(page.period), format.boardNameInText(page.board) }),
        t(T::boardPlayers, {}, page.players));
    h->addWidget(title, 1, Qt::AlignVCenter);
    v->addWidget(header);

    // Adds a small heading above a group of rows. The heading role lets a screen reader move from
    // one group to the next; the fixed vertical policy keeps the heading from being squeezed in a
    // short window.
    const auto section = [&](const QString& text, int top) {
        TextView* label = leaderboardText(text, 11, QFont::DemiBold, InkLevel::label2);
        Accessibility::setRole(label, QAccessible::Heading);
        auto* holder = new QWidget;
        holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(24, top, 24, 4);
        l->addWidget(label);
        v->addWidget(holder);
    };
    // One reference value serves the top rows and the rows around the player, so figures in the
    // two groups can be compared with each other.
    const double reference = BoardRowLook::reference(page);
    // Adds the first `count` entries; count must not be greater than the list. The flag i > 0
    // tells the first row of a group from those that follow one.
    const auto rows = [&](const QList<BoardEntry>& entries, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            v->addWidget(new BoardRow(state, page, entries[i], reference, format, i > 0, false));
    };
    section(t(T::sectionTop), 8);
    rows(page.top, shownTop(page, state->topExpanded()));
    if (hasExpander(page, state->topExpanded())) {
        QPointer<LeaderboardScreenState> guarded(state);
        // The button sits after the fifth row. Expanding is stored in the state and is part of the
        // segment's key, so the longer list comes with the rebuild and not from this row.
        v->addWidget(new MoreRanksRow(expanderText(page, format), t(T::rowMoreHint), [guarded]() {
            if (guarded)
                guarded->setTopExpanded(true);
        }));
    }
    // With no entries around the player the heading is left out too, so no empty group shows.
    if (!page.around.isEmpty()) {
        section(t(T::sectionAround), 16);
        rows(page.around, page.around.size());
    }
}

void BoardCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintLeaderboardCard(p, QRectF(rect()), 12, environment());
}

// ---- Your place

YourPlaceCard::YourPlaceCard(LeaderboardScreenState* state, LeaderboardFormat format, QWidget* parent)
    : QWidget(parent)
    , LeaderboardCardShadows(this)
    , state_(state)
    , format_(std::move(format))
{
    setObjectName(QStringLiteral("yourPlaceCard"));
    // The same 252 is written out in sizeHint() and layOut(). A different width needs all of them
    // changed, or the painted texts would no longer fit the card.
    setFixedWidth(252);
    link_ = new LeaderboardLink(format_.localizer(T::youSettings), 12, [this] { openSettings(); }, this);
    link_->setObjectName(QStringLiteral("yourPlaceSettings"));
    // Places the link and the spoken parts once before a signal arrives, so the card is complete
    // from its first showing.
    placeLink();
    // The card refreshes in place: placeLink() measures again and moves the child widgets,
    // updateGeometry() lets the layout ask for the new height, and update() repaints. All three
    // are needed, as a longer text can change the height as well as the words.
    const auto refresh = [this]() {
        placeLink();
        updateGeometry();
        update();
    };
    if (state)
        QObject::connect(state, &LeaderboardScreenState::changed, this, refresh);
    // What the card reads of the leaderboard state: a failed send, new
    // standings or a new breakdown show at once, without waiting for the
    // segment to be built again.
    if (LeaderboardState* model = state ? state->model() : nullptr) {
        for (auto signal : { &LeaderboardState::playerChanged, &LeaderboardState::nameUnderReviewChanged,
                 &LeaderboardState::standingsChanged, &LeaderboardState::breakdownChanged,
                 &LeaderboardState::lastPostAtChanged, &LeaderboardState::isPostPendingChanged,
                 &LeaderboardState::lastErrorChanged, &LeaderboardState::statusPeriodChanged,
                 &LeaderboardState::closesAtChanged })
            QObject::connect(model, signal, this, refresh);
    }
}

// Measures the card and moves its real child widgets to what was measured: the link, and the
// invisible parts that stand for painted texts. It runs after each change of content or size,
// since painting alone doesn't move children.
void YourPlaceCard::placeLink()
{
    // Emptied first because layOut() returns early without a state or model and then doesn't set
    // it. An empty rectangle hides the link below.
    linkRect_ = QRectF();
    layOut(nullptr);
    link_->setGeometry(linkRect_.toAlignedRect());
    link_->setVisible(!linkRect_.isEmpty());

    // The painted elements as parts a screen reader reads in order, each
    // over what it names; made again when the elements change, else moved.
    bool same = spokenParts_.size() == spoken_.size();
    for (size_t i = 0; same && i < spoken_.size(); ++i)
        same = spokenParts_[i] && Accessibility::role(spokenParts_[i]) == spoken_[i].role;
    if (!same) {
        for (const QPointer<QWidget>& part : spokenParts_)
            delete part.data();
        spokenParts_.clear();
        for (const Spoken& element : spoken_)
            spokenParts_.emplace_back(Accessibility::addSpokenPart(this, element.role, element.name));
        link_->raise(); // the link stays the card's last element
    }
    for (size_t i = 0; i < spoken_.size(); ++i) {
        QWidget* part = spokenParts_[i];
        if (part->accessibleName() != spoken_[i].name)
            part->setAccessibleName(spoken_[i].name);
        // Rounded outwards to whole pixels, so the part covers all of the text it names.
        part->setGeometry(spoken_[i].rect.toAlignedRect());
        part->show();
    }
}

void YourPlaceCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLink();
}

QSize YourPlaceCard::sizeHint() const
{
    // Measuring also refills spoken_ and linkRect_, but the child widgets aren't touched here;
    // placeLink() alone moves them.
    return { 252, int(std::ceil(layOut(nullptr))) };
}

std::optional<BoardPage> YourPlaceCard::shownPage(const LeaderboardScreenState& state)
{
    // A page still of the board picked before counts as none.
    if (state.page() && state.page()->board == state.metric())
        return state.page();
    return std::nullopt;
}

// Words the line about the last send, with three outcomes: when and from which computers the last
// one went and when the next is due, that a failed send is being tried again, or that nothing has
// been sent yet.
QString YourPlaceCard::sentLine(const LeaderboardState& model, const std::optional<MeAnswer>& me,
    const QString& thisFamily, const LeaderboardFormat& format)
{
    // A post still waiting to go out skips this branch even if an earlier one succeeded.
    if (model.lastPostAt() && !model.isPostPending()) {
        QList<LinkedDevice> posted;
        if (me) {
            for (const LinkedDevice& device : me->devices) {
                if (device.lastPostAt)
                    posted.append(device);
            }
        }
        // This computer comes first and the others follow by model family. The sort is stable, so
        // two computers of the same family keep the order they came in.
        std::stable_sort(posted.begin(), posted.end(), [](const LinkedDevice& a, const LinkedDevice& b) {
            if (a.isThisMac != b.isThisMac)
                return a.isThisMac;
            return a.modelFamily < b.modelFamily;
        });
        QStringList names;
        for (const LinkedDevice& device : posted)
            names.append(format.localizer(device.isThisMac ? T::macThis : T::macOther,
                { LeaderboardSettingsLines::familyName(device.modelFamily, format) }));
        // Without an account answer, or when no device in it has posted, the line still names a
        // computer: the one the caller says this is.
        const QString computers = names.isEmpty()
            ? format.localizer(T::macThis, { LeaderboardSettingsLines::familyName(thisFamily, format) })
            : format.list(names);
        const Instant last = *model.lastPostAt();
        // The next send is given as one hour, 3600 seconds, after the last: a send at 14:05 names
        // 15:05.
        return format.localizer(T::youSent, { format.time(last), computers, format.time(last + 3600.0) });
    }
    // The retry line, this project's own: after a failed send, someone who
    // has posted before (a last post, or standings that say so) is told the
    // send is tried again rather than that nothing was ever sent.
    const bool sendFailed = model.lastError().has_value();
    if (sendFailed && (model.lastPostAt() || !model.standings().isEmpty()))
        return format.localizer(T::youRetrying);
    return format.localizer(T::youSentNever);
}

// Walks down the card once, with y as the cursor, and returns the full height. With a null painter
// it measures, noting the link's place and the texts for screen readers; with a painter it draws.
// Each block must advance y by the same amount in both cases, or the link and the spoken parts
// would drift away from the painted texts.
double YourPlaceCard::layOut(QPainter* p) const
{
    constexpr double left = 18, top = 16, bottom = 14;
    // The room for text between the side insets: 252 - 36 = 216.
    const double inner = 252 - 2 * left;
    const ViewEnvironment& env = ViewEnvironment::of(this);
    const StridelogTheme theme = env.theme();
    const StagePalette palette = theme.palette();
    const QColor primary = theme.ink(InkLevel::label);
    const QColor secondary = theme.ink(InkLevel::label2);
    const QColor tertiary = theme.ink(InkLevel::label3);
    const Localizer& t = format_.localizer;
    double y = top;
    // The list belongs to the latest measuring pass. Painting leaves it alone, so a repaint can't
    // empty what placeLink() relies on.
    if (!p)
        spoken_.clear();
    // Notes an element for screen readers (measuring only).
    const auto speak = [&](QAccessible::Role role, const QString& name, const QRectF& rect) {
        if (!p)
            spoken_.push_back({ role, name, rect });
    };
    // Without data the card is just its padding, 16 + 14 = 30 high. The link's rectangle isn't
    // set, so placeLink() hides the link.
    if (!state_ || !state_->model())
        return y + bottom;
    const LeaderboardState& model = *state_->model();
    const std::optional<BoardPage> page = shownPage(*state_);
    const std::optional<BoardPosition> you = page ? page->you : std::nullopt;
    const bool open = page && page->open;
    // The larger of the leader's value and the player's own. If the top list says 1200 and the
    // player has 1500, the reference is 1500. It is 0 with no page, and it goes into the
    // formatting of both the score and the uncounted amount.
    const double reference = page ? std::max(page->top.isEmpty() ? 0.0 : page->top.first().value, you ? you->value : 0.0) : 0.0;
    const MonthKey month = state_->shownPeriod(env.calendar);

    // A wrapped text at the cursor; the height it takes.
    const auto text = [&](const QString& s, const QFont& font, const QColor& color, double x, double width) {
        const QFontMetricsF m(font);
        const QRectF box = m.boundingRect(QRectF(x, y, width, 10000), Qt::AlignLeft | Qt::TextWordWrap, s);
        if (p) {
            p->setFont(font);
            p->setPen(color);
            p->drawText(QRectF(x, y, width, box.height() + 1), Qt::AlignLeft | Qt::TextWordWrap, s);
        }
        return std::max(box.height(), m.height());
    };
    const auto hairline = [&](double above) {
        y += above;
        if (p)
            p->fillRect(QRectF(left, y, inner, 0.5), palette.hairline);
        y += 0.5;
    };
    const auto statRow = [&](const QString& label, const QString& value) {
        speak(QAccessible::StaticText, label + QStringLiteral(", ") + value, QRectF(left, y, inner, 26));
        const QFont labelFont = StridelogTypography::system(12);
        const QFont valueFont = StridelogTypography::system(12, QFont::DemiBold);
        if (p) {
            const QRectF row(left, y, inner, 26);
            p->setFont(labelFont);
            p->setPen(secondary);
            p->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, label);
            p->setFont(valueFont);
            p->setPen(primary);
            p->drawText(row, Qt::AlignRight | Qt::AlignVCenter, value);
        }
        y += 26;
    };
    // Number and unit are joined by a no-break space, so a wrapped sentence can't leave the unit
    // alone on the next line. Without a unit the number stands by itself, with no trailing space.
    const auto joined = [](const std::pair<QString, QString>& parts) {
        return parts.second.isEmpty() ? parts.first : parts.first + QChar(0x00A0) + parts.second;
    };

    // 1. Who the player is.
    if (const std::optional<PlayerSummary>& player = model.player()) {
        const QFont nameFont = StridelogTypography::system(13, QFont::DemiBold);
        const QFont captionFont = StridelogTypography::system(11);
        const double nameH = QFontMetricsF(nameFont).height();
        const double captionH = QFontMetricsF(captionFont).height();
        // The row is as high as the monogram's 32 or as the two text lines with 1 between them,
        // whichever is more. Larger fonts therefore push the blocks below down and don't overlap
        // them.
        const double rowH = std::max(32.0, nameH + 1 + captionH);
        const double textX = left + 32 + 10;
        {
            QString caption = t(player->hidden ? T::youHiddenCaption : T::youCaption);
            // A name under review takes the caption's place whether or not the player is hidden.
            // The painting code further down makes the same choice; the two have to agree, or the
            // spoken caption would differ from the visible one.
            if (model.nameUnderReview())
                caption = t(T::youUnderReview);
            const QString name = player->hidden ? t(T::rowHidden) : t(T::playerA11y, { player->name, player->tag });
            speak(QAccessible::StaticText, name + QStringLiteral(", ") + caption, QRectF(left, y, inner, rowH));
        }
        if (p) {
            // A hidden player is drawn without a name, which gives the neutral dot instead of an
            // initial that would give the name away.
            PlayerMonogram::paint(*p, QRectF(left, y + (rowH - 32) / 2, 32, 32),
                player->hidden ? std::nullopt : std::optional<QString>(player->name), true, theme);
            // Centres the pair of lines beside the monogram; the offset is 0 when the lines
            // themselves set the row's height.
            const double textTop = y + (rowH - nameH - 1 - captionH) / 2;
            // Text starts at 18 + 32 + 10 = 60 and ends at the right inset, which leaves 252 - 18
            // - 60 = 174.
            const QRectF nameBox(textX, textTop, 252 - left - textX, nameH);
            if (player->hidden) {
                p->setFont(orv::ORVFonts::italicFor(StridelogTypography::system(13), t(T::rowHidden)));
                p->setPen(secondary);
                p->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, t(T::rowHidden));
            } else {
                // As on the boards: the name cut before the tag, never the tag.
                PlayerNameText::paint(*p, nameBox, player->name, player->tag, 13, QFont::DemiBold, primary, secondary);
            }
            QString caption = t(player->hidden ? T::youHiddenCaption : T::youCaption);
            QColor captionColor = secondary;
            if (model.nameUnderReview()) {
                caption = t(T::youUnderReview);
                captionColor = theme.paused();
            }
            p->setFont(captionFont);
            p->setPen(captionColor);
            p->drawText(QRectF(textX, textTop + nameH + 1, nameBox.width(), captionH), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(captionFont).elidedText(caption, Qt::ElideRight, nameBox.width()));
        }
        y += rowH + 12;
    }

    // 2. The place: ranked, or why no rank shows.
    if (open && you && you->rank) {
        y += 4;
        QFont rankFont = StridelogTypography::system(40, QFont::DemiBold);
        constexpr double rankSpacing = -0.8;
        const QString rank = t(T::youRank, { NumberText::count(*you->rank, format_.locale) });
        // Equal-width digits, so the place does not shift as it changes; one
        // line, shrunk down to 0.6 of the size before it would clip.
        const double natural = StridelogTypography::figureWidth(rank, rankFont, rankSpacing);
        if (natural > inner)
            rankFont.setPointSizeF(40 * std::max(0.6, inner / natural));
        speak(QAccessible::StaticText, rank, QRectF(left, y, inner, QFontMetricsF(rankFont).height()));
        if (p) {
            p->setPen(primary);
            StridelogTypography::drawFigure(*p, QPointF(left, y + QFontMetricsF(rankFont).ascent()), rank, rankFont,
                rankSpacing * rankFont.pointSizeF() / 40);
        }
        y += QFontMetricsF(rankFont).height();
        y += 2;
        const QString players = t(T::youOf, { NumberText::count(page->players, format_.locale) }, page->players);
        // The top is kept because the height is known only after the text has been laid out, when
        // y has already moved on. The blocks below do the same with their own tops.
        const double playersTop = y;
        y += text(players, StridelogTypography::system(12), secondary, left, inner);
        speak(QAccessible::StaticText, players, QRectF(left, playersTop, inner, y - playersTop));
        // The model's own figure goes first. Without one, a Standing is filled from the page's
        // numbers and asked for its topPercent(), so the pill can show before the model knows the
        // player's standing. If that gives nothing either, there is no pill.
        std::optional<int64_t> band = model.standing(state_->metric());
        if (!band) {
            Standing fromPage;
            fromPage.rank = you->rank;
            fromPage.percentile = you->percentile;
            fromPage.players = page->players;
            fromPage.open = page->open;
            fromPage.value = you->value;
            band = fromPage.topPercent();
        }
        if (band) {
            y += 10;
            const QFont pillFont = StridelogTypography::system(12, QFont::DemiBold);
            const QString pill = t(T::topPercent, {}, *band);
            const QFontMetricsF m(pillFont);
            // The capsule is the text with 10 on each side and 4 above and below. Half its height
            // as the corner radius makes the ends fully round.
            const QRectF capsule(left, y, m.horizontalAdvance(pill) + 20, m.height() + 8);
            speak(QAccessible::StaticText, pill, capsule);
            if (p) {
                QPainterPath path;
                path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
                p->fillPath(path, palette.accentSoft);
                p->setFont(pillFont);
                p->setPen(palette.accentInk);
                p->drawText(capsule, Qt::AlignCenter, pill);
            }
            y += capsule.height();
        }
    } else {
        y += 4;
        const double pendingTop = y;
        y += text(t(T::youPending), StridelogTypography::system(15, QFont::DemiBold), tertiary, left, inner);
        speak(QAccessible::StaticText, t(T::youPending), QRectF(left, pendingTop, inner, y - pendingTop));
    }

    // 3, 4. The score.
    hairline(14);
    // Without an entry on the page a dash stands in for the score. That keeps the row, so the card
    // doesn't change its layout when the value arrives.
    statRow(t(T::youScore), you ? joined(format_.valueParts(you->value, state_->metric(), reference)) : QStringLiteral("–"));

    // 5. What did not count.
    if (const std::optional<ScoreBreakdown>& breakdown = model.breakdown()) {
        // A negative amount is treated as 0 and so reads as everything having counted.
        const double amount = std::max(0.0, breakdown->uncounted(state_->metric()));
        const QString line = amount > 0
            ? t(T::youNotCounted, { joined(format_.valueParts(amount, state_->metric(), reference)) })
            : t(T::youAllCounted);
        const double lineTop = y;
        y += text(line, StridelogTypography::system(10.5), secondary, left, inner);
        speak(QAccessible::StaticText, line, QRectF(left, lineTop, inner, y - lineTop));
        y += 6;
    }

    // 6. The day the month turns final.
    statRow(t(T::youFinal), format_.closingDay(month, model.closesAt(month)));

    // 7, 8. The last send.
    hairline(8);
    y += 6;
    // The paper plane at 10.5 points, 1 point lower than the text's top.
    constexpr double plane = 10.5;
    if (p)
        Symbols::paint(*p, QRectF(left, y + 1, plane, plane), QStringLiteral("paperplane"), secondary);
    const QString sent = sentLine(model, state_->me(), state_->thisMacFamily(), format_);
    const double sentTop = y;
    // The text stands beside the plane: it starts at 18 + 10.5 + 7 = 35.5 and wraps within 216 -
    // 17.5 = 198.5, so later lines stay clear of the symbol.
    y += text(sent, StridelogTypography::system(11), secondary, left + plane + 7, inner - plane - 7);
    speak(QAccessible::StaticText, sent, QRectF(left, sentTop, inner, y - sentTop));

    // 9. The settings link (a LeaderboardLink placed here).
    y += 12;
    const QSize link = link_ ? link_->sizeHint() : QSize();
    // The link's text starts at the card's inset; its focus ring sits around it.
    linkRect_ = QRectF(left - 2, y - 1, std::min(double(link.width()), inner + 4), link.height());
    // The link's box starts 1 above the cursor and the cursor ends 1 above the box's bottom, so
    // the extra point for the focus ring doesn't add to the card's height.
    y += link.height() - 2;
    return y + bottom;
}

void YourPlaceCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintLeaderboardCard(p, QRectF(rect()), 12, ViewEnvironment::of(this));
    // Draws with the routine that measured. The link isn't painted here; it is a child widget
    // lying on top.
    layOut(&p);
}

void YourPlaceCard::openSettings()
{
    ViewEnvironment::of(this).router->route(Route::openSettings(SettingsPane::leaderboard));
}


// ---- Segment

LeaderboardSegment::LeaderboardSegment(LeaderboardScreenState* state, QWidget* parent)
    : LeaderboardPanel(state, parent)
    , presenter_(new LeaderboardSheetPresenter(state, this))
{
    if (state)
        QObject::connect(state, &LeaderboardScreenState::changed, this, [this]() {
            // Loads again when membership, board or month differs from what the running task was
            // started for. Other changes, the arrival of the board itself among them, leave the
            // key as it is and so don't start another load. A hidden segment waits for its show
            // event.
            if (isVisible() && taskKey() != runningKey_)
                restartTask();
        });
    if (state && state->model()) {
        // Membership can change in the model without the screen state saying so; joining then
        // starts the first load from here.
        QObject::connect(state->model(), &LeaderboardState::playerChanged, this, [this]() {
            if (isVisible() && taskKey() != runningKey_)
                restartTask();
        });
        // These signals feed the foot's text, which is part of this panel's key, and the base
        // class doesn't listen to them.
        for (auto signal : { &LeaderboardState::policyChanged, &LeaderboardState::closesAtChanged,
                 &LeaderboardState::statusPeriodChanged, &LeaderboardState::standingsPeriodChanged })
            QObject::connect(state->model(), signal, this, [this]() { stateChanged(); });
    }
}

LeaderboardSegment::~LeaderboardSegment()
{
    // The timer goes before the clock that made it.
    reload_.reset();
}

// Names what a load depends on: for a joined player on the scroll board with no month picked it is
// "1scroll-". The dash marks the absence of a month. Anything added here makes its changes cancel
// the running task and start a new one.
QString LeaderboardSegment::taskKey() const
{
    if (!state_)
        return QString();
    const bool joined = state_->model() && state_->model()->isJoined();
    return QString::number(joined) + state_->metric().rawValue()
        + (state_->period() ? state_->period()->string() : QStringLiteral("-"));
}

void LeaderboardSegment::showEvent(QShowEvent* event)
{
    LeaderboardPanel::showEvent(event);
    // Coming on screen always starts a task, even with the same key, because the data may have
    // grown old while the page was hidden and the timer was stopped.
    restartTask();
}

void LeaderboardSegment::hideEvent(QHideEvent* event)
{
    LeaderboardPanel::hideEvent(event);
    reload_.reset();
    // If task 4 is waiting for its answer, the number is now 5; the task compares its 4 with it
    // and doesn't start the timer.
    ++generation_; // a running load's answer still lands; nothing follows it
    runningKey_.clear();
}

void LeaderboardSegment::restartTask()
{
    // Drops the pending wait first, so an old timer can't fire into the new task and cause a
    // second load.
    reload_.reset();
    if (!state_)
        return;
    // Kept before the task starts: the coroutine runs at once up to its first wait, and a signal
    // sent during that time must already find the new key, or it would start the task again.
    runningKey_ = taskKey();
    QCoro::Task<void> running
        = runTask(QPointer<LeaderboardSegment>(this), state_, environment().calendar, ++generation_);
    Q_UNUSED(running);
}

// The first load of a task: the account, then the board, then the timer. It takes guarded pointers
// and copies because its frame lives on through the waits, during which the widget or the state
// can be destroyed; both are therefore checked again after each wait before use.
QCoro::Task<void> LeaderboardSegment::runTask(QPointer<LeaderboardSegment> self, QPointer<LeaderboardScreenState> state,
    Calendar calendar, int generation)
{
    if (!state)
        co_return;
    QCoro::Task<void> account = state->refreshAccount();
    // The account comes first because its answer can decide whether there is a player, which is
    // tested next.
    co_await std::move(account);
    // Without a player there is no board to load; joining changes the key
    // and starts a task of its own.
    if (!self || !state || self->generation_ != generation || !state->model() || !state->model()->isJoined())
        co_return;
    QCoro::Task<void> loading = state->loadBoard(calendar);
    co_await std::move(loading);
    // A board that arrives for an overtaken task still goes into the state, but the timer is left
    // to the newer task. Otherwise two chains of reloads would run side by side.
    if (self && self->generation_ == generation)
        self->startReloads();
}

// Sets one wait, after which reload() runs. The next wait is set when that load has ended, so a
// slow answer makes the interval longer instead of letting loads pile up.
void LeaderboardSegment::startReloads()
{
    // The next load starts 300 s after the last one ended, on the boot-time
    // clock: the wait goes on while the machine sleeps, and a wait that ended
    // in a suspend ends as the machine wakes.
    QPointer<LeaderboardSegment> self(this);
    reload_ = reloadClock_->makeTimer();
    reload_->fired = [self]() {
        // Out of the timer's own call: the reload ends the timer.
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self]() {
                    // Checked a second time because the segment may be destroyed between the
                    // timer's firing and the queued call.
                    if (self)
                        self->reload();
                },
                Qt::QueuedConnection);
    };
    reload_->start(reloadSeconds);
}

void LeaderboardSegment::reload()
{
    // The wait is over; the next one starts when this load has ended.
    if (!reload_)
        return;
    reload_.reset();
    if (!state_ || !isVisible())
        return;
    // The number is passed on unchanged: a reload carries on the same task, so whatever ends that
    // task also ends the chain of reloads.
    QCoro::Task<void> running = runReload(QPointer<LeaderboardSegment>(this), state_, environment().calendar, generation_);
    Q_UNUSED(running);
}

// The repeated load fetches the board alone; the account is refreshed when a task starts anew, in
// runTask.
QCoro::Task<void> LeaderboardSegment::runReload(QPointer<LeaderboardSegment> self, QPointer<LeaderboardScreenState> state,
    Calendar calendar, int generation)
{
    if (state) {
        QCoro::Task<void> loading = state->loadBoard(calendar);
        co_await std::move(loading);
    }
    // A new key or the page's leaving ended this task: nothing follows.
    if (self && self->generation_ == generation)
        self->startReloads();
}

// Gathers all that build() decides on, so an unchanged answer from a reload leaves the widgets in
// place. YourPlaceCard listens to the model itself, so things that it alone shows, such as the
// breakdown, don't have to be here.
QString LeaderboardSegment::shownKey() const
{
    if (!state_)
        return QString();
    const LeaderboardState* model = state_->model();
    QString key = QString::number(model && model->isJoined()) + QString::number(int(state_->phase()))
        + state_->metric().rawValue() + (state_->period() ? state_->period()->string() : QString())
        + QString::number(state_->topExpanded()) + QString::number(state_->reportedNotice());
    // The whole page goes in as text, so a change in a single row is enough to rebuild, and a
    // reload with equal content isn't.
    if (state_->page())
        key += QString::fromUtf8(state_->page()->toJson());
    if (model) {
        key += QString::number(model->reported().size()) + QString::number(model->nameUnderReview())
            + QString::number(model->showsMigratedNote());
        if (model->player())
            key += model->player()->name + QString::number(model->player()->hidden);
        if (model->lastPostAt())
            key += QString::number(model->lastPostAt()->secondsSinceReference);
        // The foot follows the caps, the closing time and the shown month.
        key += BoardFoot::textFor(*state_, format());
    }
    return key;
}

void LeaderboardSegment::build(QVBoxLayout* layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!state_)
        return;
    // Kept here as well as in stateChanged(), because a build can come about without a state
    // signal. The next signal is then compared with what is really on screen.
    shownKey_ = shownKey();
    const LeaderboardFormat f = format();
    const LeaderboardState* model = state_->model();
    if (!model || !model->isJoined()) {
        // Cleared whenever the notice isn't showing, here and below, so the next report is
        // announced again.
        reportAnnounced_ = false;
        layout->addWidget(new JoinPrompt(state_));
        return;
    }
    // Once, after the player's record came over with this computer's files
    // from another: this computer now posts as a second one.
    if (model->showsMigratedNote() && model->player()) {
        QPointer<LeaderboardScreenState> state = state_;
        auto* note = new MigratedNote(f.localizer(T::migratedTitle, { playerLine(model->player()->name, model->player()->tag) }),
            f.localizer(T::migratedDetail), f.localizer(T::migratedDismiss), [state]() {
                if (state && state->intents())
                    state->intents()->dismissMigratedNote();
            });
        note->setObjectName(QStringLiteral("migratedNote"));
        layout->addWidget(note);
        layout->addSpacing(14);
    }
    // The metric and month pickers are the page's own toolbar controls
    // (boardControls()), beside its tabs.
    if (state_->reportedNotice()) {
        const QString text = f.localizer(T::reportDone);
        auto* notice = new Notice(text, BannerTone::info);
        notice->setObjectName(QStringLiteral("reportedNotice"));
        layout->addWidget(notice);
        layout->addSpacing(14);
        // Said once when it appears, as a changing status is, not at every
        // rebuild of the page.
        if (!reportAnnounced_) {
            reportAnnounced_ = true;
            Accessibility::announce(this, text);
        }
    } else {
        reportAnnounced_ = false;
    }
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("boardRow"));
    auto* h = new QHBoxLayout(body);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    const std::optional<BoardPage>& page = state_->page();
    if (page && !page->open && state_->phase() == BoardPhase::loaded) {
        // The month's board waits for enough players; a reload of the same
        // board keeps the card rather than flashing a loading line, another
        // board loading shows the loading line.
        h->addWidget(new WaitCard(*page, f), 1, Qt::AlignTop);
    } else {
        // Loading, failed (with Try Again) or the open board.
        h->addWidget(new BoardCard(state_, f), 1, Qt::AlignTop);
    }
    // The player's card has a fixed width and no stretch, so the board takes all the width that is
    // left. Both are aligned to the top, so a long board doesn't pull this card to its own height.
    h->addWidget(new YourPlaceCard(state_, f), 0, Qt::AlignTop);
    layout->addWidget(body);
    layout->addSpacing(18);
    auto* foot = new BoardFoot(*state_, f);
    foot->setObjectName(QStringLiteral("boardFoot"));
    layout->addWidget(foot);
    layout->addStretch(1);
}

// ---- Board foot

QString BoardFoot::textFor(const LeaderboardScreenState& state, const LeaderboardFormat& format)
{
    const LeaderboardState* model = state.model();
    const ScorePolicy policy = model ? model->effectivePolicy() : ScorePolicy::standard();
    QStringList caps;
    // The order is fixed because the caps fill the sentence's places one after another; another
    // order would give a board the cap of its neighbour.
    for (const LeaderboardBoard& board : { LeaderboardBoard::pointer(), LeaderboardBoard::scroll(), LeaderboardBoard::clicks() }) {
        // A board the policy names no caps for shows 0 in its unit.
        const auto cap = policy.boards.constFind(board);
        caps.append(format.valueText(cap == policy.boards.cend() ? 0.0 : cap->hourly, board));
    }
    QStringList sentences { format.localizer(T::footScores, caps) };
    sentences.append(format.localizer(T::footKeys));
    // The closing day belongs to the month on display, so picking an older month changes this
    // sentence as well.
    const MonthKey period = state.shownPeriod(format.calendar);
    sentences.append(format.localizer(T::footCloses,
        { format.monthOf(period), format.closingDay(period, model ? model->closesAt(period) : std::nullopt) }));
    return CopyFormat::sentences(sentences);
}

BoardFoot::BoardFoot(const LeaderboardScreenState& state, const LeaderboardFormat& format, QWidget* parent)
    : TextView(textFor(state, format), { 12, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0 }, parent)
{
    setMaximumWidth(maxWidth);
}

int BoardFoot::heightForWidth(int width) const
{
    // In a wider column the text still wraps at the maximum width, so its height has to be worked
    // out at that width.
    return TextView::heightForWidth(std::min(width, maxWidth));
}

// ---- Wait card

int64_t WaitCard::needed(const BoardPage& page)
{
    // At least 1, so progress() never divides by zero and the title never asks for zero players.
    return std::max<int64_t>(page.minPlayers, 1);
}

// The filled share of the bar: 12 players of 20 needed give 0.6.
double WaitCard::progress(const BoardPage& page)
{
    return double(page.players) / double(needed(page));
}

// Shown in the board's place until enough players have joined. It is built from one page and
// doesn't update itself; a new count arrives with the segment's next rebuild.
WaitCard::WaitCard(const BoardPage& page, const LeaderboardFormat& f, QWidget* parent)
    : EnvironmentWidget(parent)
    , LeaderboardCardShadows(this)
{
    setObjectName(QStringLiteral("waitCard"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(40, 36, 40, 34);
    v->setSpacing(0);
    v->addWidget(new SymbolTile(QStringLiteral("person.3"), 24, SymbolTile::Tone::track), 0, Qt::AlignHCenter);
    v->addSpacing(16);
    auto* title = new SerifTitle(f.localizer(T::waitTitle, {}, needed(page)), 22, -0.2, 380);
    title->setObjectName(QStringLiteral("waitTitle"));
    v->addWidget(title, 0, Qt::AlignHCenter);
    v->addSpacing(8);
    auto* detail = new CappedText(f.localizer(T::waitDetail), 13, 400);
    v->addWidget(detail, 0, Qt::AlignHCenter);
    v->addSpacing(22);
    const QString players = NumberText::count(page.players, f.locale);
    const QString of = NumberText::count(needed(page), f.locale);
    // The bar and the line under it are 320 wide where the card has the room
    // and narrow with it in a small window, so neither leaves the card.
    auto* meter = new QWidget;
    meter->setObjectName(QStringLiteral("waitMeter"));
    meter->setMaximumWidth(320);
    meter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* meterColumn = new QVBoxLayout(meter);
    meterColumn->setContentsMargins(0, 0, 0, 0);
    meterColumn->setSpacing(6);
    auto* bar = new LinearProgress(progress(page), ThemeToken::pointer, 6, f.localizer(T::waitBarA11y, { players, of }));
    bar->setObjectName(QStringLiteral("waitBar"));
    // Lets the bar shrink along with its column; a minimum width of its own would keep the meter
    // from narrowing in a small window.
    bar->setMinimumWidth(0);
    meterColumn->addWidget(bar);
    // The needed count sits under the bar's right end.
    auto* joined = new QWidget;
    // The bar's label already speaks both counts, so this line would say them a second time.
    Accessibility::setHidden(joined);
    auto* line = new QHBoxLayout(joined);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // Both counts keep one advance per digit.
    TextView::Style countStyle { 11, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0 };
    countStyle.equalDigits = true;
    auto* joinedText = new TextView(f.localizer(T::waitJoined, {}, page.players), countStyle);
    joinedText->setObjectName(QStringLiteral("waitJoined"));
    line->addWidget(joinedText, 1);
    // Changed after the first text has been made with the left alignment; the rest of the style,
    // equal digits included, is shared by both counts.
    countStyle.alignment = Qt::AlignRight;
    line->addWidget(new TextView(of, countStyle), 0, Qt::AlignTop);
    meterColumn->addWidget(joined);
    // Centred by equal stretches on both sides: the meter takes the width
    // first, up to its 320, and the sides what is left.
    auto* meterRow = new QHBoxLayout;
    meterRow->setContentsMargins(0, 0, 0, 0);
    meterRow->setSpacing(0);
    meterRow->addStretch(1);
    // The large stretch makes the meter win nearly all the width while it is below its maximum: of
    // 300 it gets about 299. In a card 500 wide, 420 remain inside the margins; the meter stops at
    // 320 and the sides get 50 each.
    meterRow->addWidget(meter, 1000);
    meterRow->addStretch(1);
    v->addLayout(meterRow);
    v->addSpacing(18);
    auto* foot = new CappedText(f.localizer(T::waitFoot), 11.5, 400);
    foot->setObjectName(QStringLiteral("waitFoot"));
    v->addWidget(foot, 0, Qt::AlignHCenter);
}

void WaitCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintLeaderboardCard(p, QRectF(rect()), 12, environment());
}

// ---- Leave confirmation

LeaveAlertText::LeaveAlertText(const LeaderboardScreenState& state, const LeaderboardFormat& format)
{
    // Stays empty when there is no player, and the title is then made with an empty name.
    QString player;
    if (state.model() && state.model()->player())
        player = state.model()->player()->name + QStringLiteral(" #") + state.model()->player()->tag;
    title = format.localizer(T::leaveTitle, { player });
    // Counts the devices of the account answer; when there is none, or its list is empty, the
    // count is 1, for this computer.
    const int64_t macs = state.me() && !state.me()->devices.isEmpty() ? state.me()->devices.size() : 1;
    // The blank line splits the message in two: what leaving does, and then what is kept.
    message = format.localizer(T::leaveMessage, { format.localizer(T::macsCount, {}, macs) }) + QStringLiteral("\n\n")
        + format.localizer(T::leaveKeep);
    confirm = format.localizer(T::leaveConfirm);
}

// ---- Monogram

PlayerMonogram::PlayerMonogram(std::optional<QString> name, bool isYou, double side, QWidget* parent)
    : EnvironmentWidget(parent)
    , name_(std::move(name))
    , isYou_(isYou)
    , side_(side)
{
    // Rounded up to whole pixels: a side of 22.5 gives a widget of 23, and the circle is still
    // painted at 22.5, so its edge isn't clipped.
    setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    // Decoration: the name beside it says who it stands for.
    Accessibility::setHidden(this);
}

// Turns a name into a hue from 0 up to, but not including, 1. The name "A" (65) gives 7 * 31 + 65
// = 282, and 282 / 360 is about 0.78. Upper and lower case count as different, and an empty name
// gives 7 / 360.
double PlayerMonogram::hue(const QString& name)
{
    // Unsigned 32-bit arithmetic over the name's scalars, so equal names get
    // equal colours on every computer.
    uint32_t h = 7;
    // Going by whole scalars makes a character outside the basic plane count once instead of as
    // two halves. The multiplication may overflow; unsigned arithmetic wraps in a defined way, so
    // the result stays the same everywhere.
    for (const char32_t scalar : name.toUcs4())
        h = h * 31u + uint32_t(scalar);
    return double(h % 360u) / 360.0;
}

// Takes the first character as a reader sees it, so a letter with a combining accent or a joined
// emoji isn't split. An empty name has no next boundary and comes back empty.
QString PlayerMonogram::initial(const QString& name)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return (end > 0 ? name.left(end) : name).toUpper();
}

QSize PlayerMonogram::sizeHint() const
{
    return size();
}

void PlayerMonogram::setName(std::optional<QString> name)
{
    // An equal name causes no repaint. A new one doesn't need a new layout either, as the size
    // depends on the side alone.
    if (name == name_)
        return;
    name_ = std::move(name);
    update();
}

void PlayerMonogram::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, side_, side_), name_, isYou_, environment().theme());
}

// Draws the monogram into a given circle. It is separate from the widget so that YourPlaceCard can
// paint one inside its own drawing; for the same reason the painter's state is saved and put back
// on both ways out.
void PlayerMonogram::paint(QPainter& p, const QRectF& circle, const std::optional<QString>& name, bool isYou,
    const StridelogTheme& theme)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(circle);
    const double side = std::min(circle.width(), circle.height());
    // No name and an empty name look the same: a neutral circle with a dot 3 points across in the
    // middle, with no initial and no colour derived from a name.
    if (!name || name->isEmpty()) {
        p.fillPath(path, theme.control(ControlToken::track));
        p.setPen(Qt::NoPen);
        p.setBrush(theme.ink(InkLevel::label3));
        p.drawEllipse(QRectF(circle.center() - QPointF(1.5, 1.5), QSizeF(3, 3)));
        p.restore();
        return;
    }
    QLinearGradient gradient(circle.topLeft(), circle.bottomLeft());
    // The player's own circle has a fixed gradient, so it looks the same whatever the name is. For
    // others the hue alone varies; saturation and brightness are fixed, which gives the white
    // initial a similar background for all names.
    if (isYou) {
        gradient.setColorAt(0, QColor(42, 166, 160));
        gradient.setColorAt(1, QColor(20, 133, 130));
    } else {
        const double h = hue(*name);
        gradient.setColorAt(0, QColor::fromHsvF(float(h), 0.30f, 0.72f));
        gradient.setColorAt(1, QColor::fromHsvF(float(h), 0.32f, 0.60f));
    }
    p.fillPath(path, gradient);
    // The initial grows with the circle: a side of 32 gives about 15 points.
    p.setFont(StridelogTypography::system(side * 0.47, QFont::DemiBold));
    p.setPen(Qt::white);
    p.drawText(circle, Qt::AlignCenter, initial(*name));
    p.restore();
}

} // namespace stridelog
