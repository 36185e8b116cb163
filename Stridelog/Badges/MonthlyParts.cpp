/*
 * Builds two cards, the next-up badges and the year of monthly challenges, and the progress bar
 * the first one uses. Both cards build their content in the constructor and again, from their
 * stored members, when the environment's key differs from the one last built for. The next-up card
 * also rebuilds when the units change, and a click on one of its columns passes the badge's id to
 * the screen state. Columns and month cells fit themselves to their width on a resize, without a
 * rebuild. YearGridRules turns a month into its caption, spoken text and tooltip, and the year's
 * counts into one line.
 */
#include "Stridelog/Badges/MonthlyParts.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "Stridelog/Badges/BadgeArt.h"
#include "Stridelog/Badges/BadgeCell.h"
#include "Stridelog/Badges/BadgeDays.h"
#include "Stridelog/Badges/BadgeText.h"
#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// A column of the next-up card: one badge, clickable as a whole.
class NextUpColumn final : public QAbstractButton {
public:
    NextUpColumn(std::function<void()> action, QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("nextUpBadge"));
        setCursor(Qt::PointingHandCursor);
        // A button's own policy holds it at its natural width: three of
        // them, beside their dividers, would then ask more than a small
        // window's page has, and the whole tab would be laid out wider
        // than its column and squeezed in height. The columns share what
        // the card has instead, their texts shrinking and eliding.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }

    // The medal gives way to the texts in a column too narrow for both: a
    // badge's name on its one line and its detail on its two are read
    // whole, where beside the medal they would be cut to a few letters
    // (three columns at the window's minimum, and the longer languages).
    void setGivesWay(QWidget* medal, QLayout* texts, double spacing, QString name, QFont nameFont, QString detail,
        QFont detailFont)
    {
        // The texts are kept as strings and fonts because arrange measures them at full length;
        // the widgets that show them may already be shrunk or cut.
        medal_ = medal;
        texts_ = texts;
        spacing_ = spacing;
        name_ = std::move(name);
        nameFont_ = std::move(nameFont);
        detail_ = std::move(detail);
        detailFont_ = std::move(detailFont);
        arrange();
    }

    // The least width the progress row takes whole: its line at the
    // smallest size it shrinks to, the gaps and the percent.
    void setProgressNeed(double width) { progressNeed_ = width; }

    // Whether the name, the detail and the progress row fit `width` within
    // their lines.
    bool textsFit(double width) const
    {
        // A negative width fails here too, so a column narrower than its medal never reaches the
        // line layout.
        if (ScreenText::naturalWidth(name_, nameFont_) > width || progressNeed_ > width)
            return false;
        QTextLayout layout(detail_, detailFont_);
        QTextOption option;
        // WordWrap breaks only between words, which is why a long word can stick out past the
        // line's width.
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // A word wider than the line is cut however many lines it has.
            if (line.naturalTextWidth() > width + 0.5)
                lines = 3;
            // After a word that is too wide the count goes from 3 to 4, so the limit of two lines
            // fails whatever follows.
            ++lines;
        }
        layout.endLayout();
        return lines <= 2;
    }

protected:
    // QAbstractButton leaves this pure virtual; the child widgets do all the drawing.
    void paintEvent(QPaintEvent*) override { }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractButton::resizeEvent(event);
        arrange();
    }

private:
    // Keeps the medal when the texts fit beside it, and also when they wouldn't fit even the whole
    // column, as hiding it would not make them whole. With a medal of 60 and a gap of 14, a column
    // of 200 leaves 126: a name 140 wide hides the medal, one 230 wide leaves it. The choice rests
    // on the column's own width and not on what is shown now, so hiding the medal can't by itself
    // flip it back.
    void arrange()
    {
        if (!medal_ || width() <= 0)
            return;
        const double beside = width() - medal_->sizeHint().width() - spacing_;
        const bool keep = textsFit(beside) || !textsFit(width());
        // isVisibleTo leaves out whether the column itself is on screen; isVisible would report
        // false for every medal in a column not shown yet.
        if (medal_->isVisibleTo(this) == keep)
            return;
        medal_->setVisible(keep);
        // Beside the medal the texts are centred on it; without it they
        // start at the top, level with the other columns' names.
        if (texts_ && layout())
            layout()->setAlignment(texts_, keep ? Qt::Alignment() : Qt::AlignTop);
    }

    QPointer<QWidget> medal_;
    // Belongs to the column's layout, and has to be one of its items before arrange can align it.
    QLayout* texts_ = nullptr;
    double spacing_ = 0;
    QString name_;
    QFont nameFont_;
    QString detail_;
    QFont detailFont_;
    // At 0, until setProgressNeed is called, the progress row sets no limit.
    double progressNeed_ = 0;
};

// A month of the year grid: its cell is 56 wide where the row has room for
// twelve of them, and takes the month's share of a narrower row (a small
// window's page), so twelve months stay side by side within the card
// instead of running past it.
class YearCellHolder final : public QWidget {
public:
    // Twelve cells at this width take 672 points, twelve at the least width 432.
    static constexpr double fullWidth = 56;
    // The narrowest a month's cell gets: its month text still shows.
    static constexpr double leastWidth = 36;

    YearCellHolder()
    {
        setObjectName(QStringLiteral("yearCell"));
        setMinimumWidth(int(leastWidth));
    }
    // Changes nothing by itself: the view keeps the width it was made with until the holder's next
    // resize.
    void setCellView(BadgeCellView* view) { view_ = view; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!view_)
            return;
        // A share of 44 gives a cell 44 wide; a share of 70 stays at 56.
        const double wanted = std::clamp(double(width()), leastWidth, fullWidth);
        // A width already in place is left alone, so a resize in height only doesn't set the cell
        // again.
        if (std::abs(view_->cell().width - wanted) < 0.5)
            return;
        BadgeCell cell = view_->cell();
        cell.width = wanted;
        view_->setCell(cell);
    }

private:
    QPointer<BadgeCellView> view_;
};

} // namespace

BadgeBar::BadgeBar(double fraction, QColor ink, double height, QWidget* parent)
    : EnvironmentWidget(parent)
    , fraction_(fraction)
    , ink_(std::move(ink))
    , height_(height)
{
    // The bar is silent to a screen reader, so its owner has to put the progress into a label, as
    // the next-up column does.
    Accessibility::setHidden(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(height)));
}

double BadgeBar::fillWidth(double fraction, double width, double height)
{
    // Written as a negation so that NaN counts as no progress as well.
    if (!(fraction > 0))
        return 0;
    return std::max(height, std::min(1.0, fraction) * width);
}

void BadgeBar::paint(QPainter& painter, const QRectF& rect, double fraction, const QColor& ink, const StridelogTheme& theme)
{
    // The painter belongs to the caller, so the antialiasing hint set here is undone at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::capsule(rect), theme.palette().track);
    const double w = fillWidth(fraction, rect.width(), rect.height());
    if (w > 0)
        painter.fillPath(orv::ORVDrawing::capsule(QRectF(rect.topLeft(), QSizeF(w, rect.height()))), ink);
    painter.restore();
}

QSize BadgeBar::sizeHint() const
{
    return QSize(74, int(std::ceil(height_)));
}

void BadgeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // height_ may have a fraction while the widget's height is whole: a bar of 4.5 sits 0.25 down
    // in a widget 5 high.
    paint(painter, QRectF(0, (height() - height_) / 2, width(), height_), fraction_, ink_, environment().theme());
}

NextUpCard::NextUpCard(std::vector<BadgeProgress> items, ChallengesScreenState* state, QWidget* parent)
    : StageCard(nullptr, 12, 1, parent)
    , items_(std::move(items))
    , state_(state)
{
    setObjectName(QStringLiteral("nextUpCard"));
    contentLayout()->setContentsMargins(18, 14, 18, 14);
    contentLayout()->setSpacing(14);
    // The units come from the state and not from the environment, so the key check in
    // environmentChanged can't notice them; this signal rebuilds without it.
    if (state_)
        connect(state_, &ChallengesScreenState::unitsChanged, this, [this] { rebuild(); });
    rebuild();
}

void NextUpCard::environmentChanged()
{
    StageCard::environmentChanged();
    // With an unchanged key the content stays as it is, its widgets included.
    if (builtFor_ != BadgeViewKit::EnvironmentKey::of(environment()))
        rebuild();
}

void NextUpCard::rebuild()
{
    builtFor_ = BadgeViewKit::EnvironmentKey::of(environment());
    BadgeViewKit::clear(contentLayout());
    const ViewEnvironment& env = environment();
    const Localizer& localize = env.localizer;
    const BadgeText text { state_ ? state_->units() : Units::metric, env.locale, env.calendar, env.localizer };
    contentLayout()->addWidget(new DataCardHeader(localize(UIStrings::Badges::nextTitle),
        items_.empty() ? std::nullopt : std::optional<QString>(localize(UIStrings::Badges::nextAside))));
    if (items_.empty()) {
        contentLayout()->addWidget(new TextView(localize(UIStrings::Badges::nextEmpty), { 12.5, QFont::Normal, InkLevel::label2 }));
        return;
    }
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    for (size_t k = 0; k < items_.size(); ++k) {
        const BadgeProgress& item = items_[k];
        if (k >= 1) {
            row->addSpacing(14);
            row->addWidget(new BadgeViewKit::Rule(Qt::Vertical));
            row->addSpacing(14);
        }
        // Copied for the click handler, which runs long after the loop's reference is gone.
        const QString id = item.id;
        auto* column = new NextUpColumn([state = state_, id] {
            if (state)
                state->setSheetBadge(id);
        }, nullptr);
        auto* columnLayout = new QHBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(14);
        auto* medal = new BadgeArtView(text.art(item.definition, BadgeArtState::locked(), 60));
        columnLayout->addWidget(medal, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(3);
        // The name takes one line and the detail at most two, as tall as
        // they need; what is longer is cut at the tail.
        ScreenText::Style nameStyle;
        nameStyle.font = StridelogTypography::system(13, QFont::DemiBold);
        nameStyle.ink = InkLevel::label;
        auto* name = new ScreenText(text.name(item.definition), nameStyle);
        name->setObjectName(QStringLiteral("nextUpName"));
        texts->addWidget(name);
        // The size 11.5 and the limit of 2 lines are repeated outside this line: the size in the
        // setGivesWay call below, the limit in textsFit. They have to change together, or the
        // column measures a different text from the one it shows and hides or keeps the medal
        // wrongly.
        auto* goal = new TextView(text.detail(item.definition), { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 2 });
        goal->setObjectName(QStringLiteral("nextUpDetail"));
        BadgeViewKit::keepsWrappedHeight(goal);
        texts->addWidget(goal);
        texts->addSpacing(5);
        texts->addWidget(new BadgeBar(item.fraction, BadgeText::ink(item.definition.category, env.theme()), 5));
        texts->addSpacing(3);
        auto* line = new QHBoxLayout();
        line->setSpacing(8);
        ScreenText::Style progressStyle;
        progressStyle.font = StridelogTypography::system(11.5);
        progressStyle.ink = InkLevel::label2;
        progressStyle.figures = true;
        progressStyle.minimumScale = 0.8;
        auto* progress = new ScreenText(text.progressLine(item), progressStyle);
        progress->setObjectName(QStringLiteral("nextUpProgress"));
        line->addWidget(progress, 1, Qt::AlignTop);
        addFlexibleSpace(line, 6, 0);
        ScreenText::Style percentStyle;
        percentStyle.font = StridelogTypography::system(12, QFont::DemiBold);
        percentStyle.ink = InkLevel::label;
        percentStyle.figures = true;
        auto* percent = new ScreenText(localize(UIStrings::Badges::percent, {}, item.percent()), percentStyle);
        percent->setObjectName(QStringLiteral("nextUpPercent"));
        // The percent isn't squeezed below its text: in a tight row the progress line gives way
        // instead, down to its minimumScale. The minimum width set here also goes into the row's
        // need below.
        percent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        percent->setMinimumWidth(percent->sizeHint().width());
        line->addWidget(percent, 0, Qt::AlignTop);
        texts->addLayout(line);
        columnLayout->addLayout(texts, 1);
        const double gaps = 2 * line->spacing() + 6 + line->spacing();
        // Has to come before setGivesWay, which arranges at once with the need it finds; a later
        // value would count only from the next resize.
        column->setProgressNeed(progressStyle.minimumScale * ScreenText::naturalWidth(progress->text(), progressStyle.font)
            + gaps + percent->minimumWidth());
        column->setGivesWay(medal, texts, columnLayout->spacing(), name->text(), nameStyle.font, goal->text(),
            StridelogTypography::system(11.5));
        // One element, a button: its texts are read once, in its label.
        for (QWidget* child : column->findChildren<QWidget*>()) {
            // Clicks on the medal or a text fall through to the column, which is the button. The
            // loop has to follow addLayout: until then the widgets in texts have no parent, and
            // findChildren would miss them.
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
            Accessibility::setHidden(child);
        }
        column->setAccessibleName(localize(UIStrings::Badges::cellLocked,
            { text.name(item.definition), text.spokenDetail(item.definition), text.progressAccessibility(item) }));
        column->setAccessibleDescription(localize(UIStrings::Badges::cellHint));
        row->addWidget(column, 1);
    }
    contentLayout()->addLayout(row);
}

namespace YearGridRules {

namespace {
// References, so the rules below get short names without copying an entry.
inline constexpr const UIString& comingIn = UIStrings::MonthViews::comingIn;
inline constexpr const UIString& cellA11y = UIStrings::MonthViews::yearCellA11y;
inline constexpr const UIString& cellNext = UIStrings::MonthViews::cellNext;
inline constexpr const UIString& stateCurrent = UIStrings::MonthViews::stateCurrent;
inline constexpr const UIString& stateMissed = UIStrings::MonthViews::stateMissed;
inline constexpr const UIString& stateNotCounted = UIStrings::MonthViews::stateNotCounted;
inline constexpr const UIString& stateUntracked = UIStrings::MonthViews::stateUntracked;
inline constexpr const UIString& stateEarned = UIStrings::MonthViews::stateEarned;
inline constexpr const UIString& stateUpcoming = UIStrings::MonthViews::stateUpcoming;
inline constexpr const UIString& yearEarned = UIStrings::MonthViews::yearEarned;
inline constexpr const UIString& yearMissed = UIStrings::MonthViews::yearMissed;
inline constexpr const UIString& yearToCome = UIStrings::MonthViews::yearToCome;
inline constexpr const UIString& yearSummary = UIStrings::MonthViews::yearSummary;
} // namespace

QString caption(const ChallengeHistory::Month& cell, const ChallengeFormat& format)
{
    using C = BadgeState::Case;
    switch (cell.state.kind()) {
    case C::thisMonth:
        return format.percent(ChallengeFormat::wholePercent(cell.state.payloadFraction()));
    case C::missed:
        // Held to 99, so a missed month can't read as complete even when wholePercent gives 100.
        return format.percent(std::min<int64_t>(ChallengeFormat::wholePercent(cell.state.payloadFraction()), 99));
    case C::notCounted:
        // An en dash, as a month that isn't counted has no figure to show.
        return QString(QChar(0x2013));
    case C::earned:
    case C::earnedStretch: {
        const ChallengeMetric metric = cell.challenge.definition.metric;
        // The target stands in when an earned month has no result. For a mixed result the amount
        // is worked out from the share reached: a target of 10,000 at a final fraction of 1.25
        // gives 12,500.
        double value = cell.targetBase;
        if (cell.result)
            value = cell.result->metric == ChallengeMetric::mixed ? cell.result->targetBase * cell.result->finalFraction
                                                                   : cell.result->finalValue;
        const ChallengeFormat::Figure figure = format.count(value, metric, cell.targetBase);
        // The number alone for these two. spokenState builds on this caption, so a change here is
        // heard as well as seen.
        if (metric == ChallengeMetric::clicks || metric == ChallengeMetric::keys)
            return figure.number;
        return format.joined(figure);
    }
    case C::upcoming:
        // Only the next month says so; later ones return an empty text, which YearGrid replaces
        // with a space.
        return cell.isNext ? format.localizer()(cellNext) : QString();
    }
    return {};
}

QString spokenState(const ChallengeHistory::Month& cell, const ChallengeFormat& format)
{
    using C = BadgeState::Case;
    const Localizer& t = format.localizer();
    // Used only by the states whose caption holds a figure; the dash and the next mark stay out of
    // the spoken text.
    const QString withCaption = QStringLiteral(", ") + caption(cell, format);
    switch (cell.state.kind()) {
    case C::thisMonth:
        return t(stateCurrent) + withCaption;
    case C::missed:
        return t(stateMissed) + withCaption;
    case C::notCounted:
        return t(cell.state.reason() == NotCountedReason::beforeStart ? stateUntracked : stateNotCounted);
    case C::earned:
    case C::earnedStretch:
        return t(stateEarned) + withCaption;
    case C::upcoming:
        return t(stateUpcoming);
    }
    return {};
}

QString spokenLabel(const ChallengeHistory::Month& cell, const ChallengeFormat& format)
{
    const ChallengeDefinition& definition = cell.challenge.definition;
    const std::optional<UIString> name = ChallengeFormat::name(definition.nameID, definition.metric);
    // The name keeps its place in the sentence as an empty text when the definition has none.
    return format.localizer()(cellA11y, { format.monthName(cell.month, ChallengeFormat::MonthStyle::wide),
                                            name ? format.localizer()(*name) : QString(), spokenState(cell, format) });
}

QString tooltip(const ChallengeHistory::Month& cell, const ChallengeFormat& format)
{
    if (cell.state.kind() != BadgeState::Case::upcoming)
        return {};
    return format.localizer()(comingIn, { format.monthName(cell.month, ChallengeFormat::MonthStyle::wide) });
}

QString summary(int64_t earned, int64_t missed, int64_t toCome, const Localizer& t)
{
    QStringList parts;
    if (earned > 0)
        parts << t(yearEarned, {}, earned);
    if (missed > 0)
        parts << t(yearMissed, {}, missed);
    if (toCome > 0)
        parts << t(yearToCome, {}, toCome);
    // The translated pattern has a place for each of the three counts, but counts of zero are left
    // out, so it can't be filled directly. It is filled with three control characters that
    // ordinary text doesn't contain, and their positions show the text around them. With a pattern
    // that puts “ · ” between its places, 3 earned, 0 missed and 5 to come are joined as two parts
    // with one “ · ” between them.
    const QString m1(QChar(0x0001)), m2(QChar(0x0002)), m3(QChar(0x0003));
    const QString pattern = t(yearSummary, { m1, m2, m3 });
    const qsizetype i1 = pattern.indexOf(m1);
    const qsizetype i2 = pattern.indexOf(m2);
    const qsizetype i3 = pattern.indexOf(m3);
    // A translation that lacks a place, or has the second before the first, offers no separator to
    // take, so a plain comma joins the parts.
    if (i1 < 0 || i2 < 0 || i3 < 0 || i2 < i1 + 1)
        return parts.join(QStringLiteral(", "));
    // The separator between the first two places serves for all parts; the text between the second
    // and third is not used. With all counts at zero only the outer text remains, and when that is
    // empty too the grid's header gets no aside.
    return pattern.left(i1) + parts.join(pattern.mid(i1 + 1, i2 - i1 - 1)) + pattern.mid(i3 + 1);
}

} // namespace YearGridRules

YearGrid::YearGrid(ChallengeHistory::Year year, MonthKey currentMonth, Units units, std::optional<QString> title,
    QWidget* parent, bool showsLegend)
    : StageCard(nullptr, 12, 1, parent)
    , year_(std::move(year))
    , currentMonth_(std::move(currentMonth))
    , units_(units)
    , title_(std::move(title))
    , showsLegend_(showsLegend)
{
    setObjectName(QStringLiteral("yearGrid"));
    contentLayout()->setContentsMargins(18, 14, 18, 14);
    contentLayout()->setSpacing(14);
    rebuild();
}

void YearGrid::environmentChanged()
{
    StageCard::environmentChanged();
    if (builtFor_ != BadgeViewKit::EnvironmentKey::of(environment()))
        rebuild();
}

void YearGrid::rebuild()
{
    builtFor_ = BadgeViewKit::EnvironmentKey::of(environment());
    BadgeViewKit::clear(contentLayout());
    const ViewEnvironment& env = environment();
    const ChallengeFormat format(units_, env.locale, env.calendar, env.localizer);
    const QString summary = YearGridRules::summary(year_.earned, year_.missed, year_.toCome, env.localizer);
    contentLayout()->addWidget(new DataCardHeader(title_.value_or(QString::number(year_.year)),
        summary.isEmpty() ? std::nullopt : std::optional<QString>(summary)));
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    for (const ChallengeHistory::Month& cell : year_.cells) {
        const bool current = cell.month.string() == currentMonth_.string();
        auto* holder = new YearCellHolder;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        // The card paints the medal, larger than the frame the cell claims.
        auto* cellView = new BadgeCellView(
            BadgeCell { cell.state, cell.challenge.definition.glyph, YearCellHolder::fullWidth, cell.month }, this);
        // The view starts at the full 56 and is narrowed by the holder once the row's layout has
        // given it its share.
        holder->setCellView(cellView);
        column->addWidget(cellView, 0, Qt::AlignHCenter);
        // Twelve cells share the row: in a narrow window both lines shrink
        // to three quarters of their size before they are cut.
        auto* monthLabel = new BadgeViewKit::ColoredText(format.monthName(cell.month, ChallengeFormat::MonthStyle::abbreviated),
            StridelogTypography::system(11.5, current ? QFont::Bold : QFont::Normal),
            [current](const ViewEnvironment& e) { return e.theme().ink(current ? InkLevel::label : InkLevel::label2); });
        monthLabel->setObjectName(QStringLiteral("yearCellMonth"));
        monthLabel->setShrinksTo(0.75);
        column->addWidget(monthLabel, 0, Qt::AlignHCenter);
        const QString caption = YearGridRules::caption(cell, format);
        auto colour = [current](const ViewEnvironment& e) {
            return current ? e.theme().palette().accentInk : e.theme().ink(InkLevel::label2);
        };
        // A space takes the place of an empty caption, so an upcoming month that isn't next still
        // has a line of text under its name.
        auto* captionText = new BadgeViewKit::ColoredText(caption.isEmpty() ? QStringLiteral(" ") : caption,
            StridelogTypography::system(10.5, current ? QFont::DemiBold : QFont::Normal), colour);
        captionText->setObjectName(QStringLiteral("yearCellCaption"));
        captionText->setShrinksTo(0.75);
        captionText->setEqualDigits(true);
        column->addWidget(captionText, 0, Qt::AlignHCenter);
        holder->setToolTip(YearGridRules::tooltip(cell, format));
        // One text a reader speaks: the month, its challenge and its state.
        Accessibility::setRole(holder, QAccessible::StaticText);
        holder->setAccessibleName(YearGridRules::spokenLabel(cell, format));
        // Runs after the cell and both labels are in the holder: a child added later would be read
        // a second time, beside the holder's own name.
        for (QWidget* child : holder->findChildren<QWidget*>())
            Accessibility::setHidden(child);
        // The equal stretch gives the months equal shares of the row, which the holder's
        // resizeEvent turns into the cell's width.
        row->addWidget(holder, 1);
    }
    contentLayout()->addLayout(row);
    if (showsLegend_) {
        contentLayout()->addWidget(new BadgeViewKit::Rule(Qt::Horizontal));
        auto* legend = new QWidget;
        legend->setObjectName(QStringLiteral("yearLegend"));
        auto* entries = new QHBoxLayout(legend);
        entries->setContentsMargins(0, 0, 0, 0);
        entries->setSpacing(18);
        QStringList spoken;
        for (const auto& [state, label] : BadgeCell::legend()) {
            // With no glyph and no month, a swatch stands for the state alone.
            auto* swatch = new BadgeCellView(BadgeCell { state, QString(), 13, std::nullopt }, this);
            Accessibility::setHidden(swatch);
            entries->addWidget(swatch);
            // Takes back part of the row's spacing: 18 − 12 leaves 6 between a swatch and its own
            // label, while one entry stays 18 from the next.
            entries->addSpacing(6 - 18);
            entries->addWidget(new TextView(env.localizer(label), { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 1 }));
            spoken << env.localizer(label);
        }
        entries->addStretch(1);
        // One element that reads the five states in order.
        Accessibility::setRole(legend, QAccessible::StaticText);
        legend->setAccessibleName(spoken.join(QStringLiteral(", ")));
        for (QWidget* child : legend->findChildren<QWidget*>())
            Accessibility::setHidden(child);
        contentLayout()->addWidget(legend);
    }
}

} // namespace stridelog
