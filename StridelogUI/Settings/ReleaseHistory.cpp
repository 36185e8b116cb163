/*
 * Turns release notes into a list of versions that open and close, and draws their inline
 * markdown. The source text is parsed into plain text plus styled runs, and one layout routine
 * serves measuring, painting and finding the link under the pointer, so the three agree. The
 * section copies the notes from its environment when it rebuilds and makes a header, and for open
 * versions a body, per entry. A click changes just its own row in place, while the set of open
 * versions outlives rebuilds. The first show chooses which version starts open, unless a choice
 * was made before.
 */
#include "StridelogUI/Settings/ReleaseHistory.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/SystemColors.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Settings/SettingsPaneKit.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLine>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace stridelog {

namespace {

namespace S = UIStrings::Settings;

// The style in force at one point of the parse. It is passed down by reference and copied before a
// mark is added, so leaving a nested mark restores the outer style without any undoing.
struct MarkdownStyle {
    bool strong = false;
    bool emphasis = false;
    bool code = false;
    std::optional<QUrl> link;
};

// Tells which characters a backslash can escape: ASCII punctuation and symbols. So "\*" gives a
// plain star, while the backslash in "\n" (a letter) stays in the text.
bool isSymbolChar(QChar c)
{
    return c.unicode() < 128 && (c.isPunct() || c.isSymbol());
}

// Recursive parser for inline marks. Nested calls all write to `out`, left to right, and only
// plain pieces are written, so the runs come out in text order and do not overlap.
class MarkdownParser {
public:
    InlineMarkdown out;

    // Run positions count in the text without marks, so `start` is read before the piece is added.
    // Text with no style gets no run, and the view draws it in its base font and ink.
    void add(const QString& text, const MarkdownStyle& style)
    {
        if (text.isEmpty())
            return;
        const qsizetype start = out.text.size();
        out.text += text;
        if (style.strong || style.emphasis || style.code || style.link)
            out.runs.push_back({ start, text.size(), style.strong, style.emphasis, style.code, style.link });
    }

    // Position of the closing `marker` from `from`, not preceded by a space;
    // -1 when there is none.
    static qsizetype closing(QStringView s, qsizetype from, QStringView marker)
    {
        // For "*a*" the search starts at 1 and returns 2. A backslash skips the character after
        // it, so an escaped star cannot close. `i > from` refuses an empty content, and the test
        // for a space before the marker keeps "*a *" from closing.
        for (qsizetype i = from; i + marker.size() <= s.size(); ++i) {
            if (s[i] == u'\\') {
                ++i;
                continue;
            }
            if (s.mid(i, marker.size()) == marker && i > from && !s[i - 1].isSpace()) {
                // A single marker never closes on half of a double one.
                if (marker.size() == 1 && i + 1 < s.size() && s[i + 1] == marker[0])
                    continue;
                return i;
            }
        }
        return -1;
    }

    // Collects plain characters and flushes them before each styled part, which keeps the text in
    // order. "Now **2x _fast_**" writes "Now " with no run, then the inner call writes "2x " as
    // strong (start 4, length 3) and "fast" as strong and emphasis (start 7, length 4). A mark
    // that does not form a complete pair stays in the text as written.
    void parse(QStringView s, const MarkdownStyle& style)
    {
        QString plain;
        auto flush = [&] {
            add(plain, style);
            plain.clear();
        };
        qsizetype i = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            // Must come before the tests for marks, or an escaped star or bracket would still open
            // one. A backslash at the very end has nothing to escape and is kept.
            if (c == u'\\' && i + 1 < s.size() && isSymbolChar(s[i + 1])) {
                plain += s[i + 1];
                i += 2;
                continue;
            }
            if (c == u'`') {
                // Code is added as it stands, without parsing, so stars and backslashes inside it
                // are shown. An empty pair or a missing closing backtick falls through and the
                // backtick becomes plain text.
                const qsizetype end = s.indexOf(u'`', i + 1);
                if (end > i + 1) {
                    flush();
                    MarkdownStyle code = style;
                    code.code = true;
                    add(s.mid(i + 1, end - i - 1).toString(), code);
                    i = end + 1;
                    continue;
                }
            }
            if (c == u'[') {
                // The label ends at the first "]" and the address at the first ")" after it, so
                // neither can contain its own closing character. If the address is missing, empty,
                // holds a space or fails strict parsing, the "[" is kept as text and parsing goes
                // on after it.
                const qsizetype close = s.indexOf(u']', i + 1);
                if (close > i && close + 1 < s.size() && s[close + 1] == u'(') {
                    const qsizetype paren = s.indexOf(u')', close + 2);
                    const QString address = paren > 0 ? s.mid(close + 2, paren - close - 2).trimmed().toString() : QString();
                    const QUrl url(address, QUrl::StrictMode);
                    if (paren > 0 && !address.isEmpty() && url.isValid() && !address.contains(u' ')) {
                        flush();
                        MarkdownStyle linked = style;
                        linked.link = url;
                        // The label is parsed in turn with the link added to the style, so a
                        // strong word inside a link keeps both.
                        parse(s.mid(i + 1, close - i - 1), linked);
                        i = paren + 1;
                        continue;
                    }
                }
            }
            if (c == u'*' || c == u'_') {
                // Two equal characters are read as one strong marker, a single one as emphasis. An
                // opening marker must be followed by something other than a space, so the star in
                // "2 * 3" is plain text.
                const bool twice = i + 1 < s.size() && s[i + 1] == c;
                const QString marker = twice ? QString(2, c) : QString(c);
                const qsizetype open = i + marker.size();
                // An underscore inside a word is a letter, not a marker.
                const bool intraword = c == u'_' && i > 0 && s[i - 1].isLetterOrNumber();
                if (!intraword && open < s.size() && !s[open].isSpace()) {
                    const qsizetype end = closing(s, open, marker);
                    if (end > open) {
                        flush();
                        MarkdownStyle inner = style;
                        if (twice)
                            inner.strong = true;
                        else
                            inner.emphasis = true;
                        parse(s.mid(open, end - open), inner);
                        i = end + marker.size();
                        continue;
                    }
                }
                // The whole marker is written and skipped. Stepping over only one character would
                // try the second star of an unclosed "**" again as an emphasis mark.
                plain += marker;
                i += marker.size();
                continue;
            }
            plain += c;
            ++i;
        }
        flush();
    }
};

QColor releaseInk(const ViewEnvironment& environment, InkLevel level)
{
    return environment.theme().ink(level);
}

// The row's header: chevron, version, badge, date; the whole strip clicks.
// Read as a button that is expanded or collapsed, and heard to change.
class ReleaseRowHeader final : public QAbstractButton, public Accessibility::Expandable {
public:
    // Takes the entry by value, so the header does not depend on the section's list. The
    // accessible name is left to setExpanded(), as it needs the environment's localizer and
    // locale.
    ReleaseRowHeader(ReleaseNotes::Entry entry, bool installed, QWidget* parent)
        : QAbstractButton(parent)
        , entry_(std::move(entry))
        , installed_(installed)
    {
        Accessibility::setRole(this, QAccessible::Button);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(36);
    }

    bool accessibleIsExpanded() const override { return expanded_; }

    // Open or closed; `animated` turns the chevron over the row's animation.
    void setExpanded(bool expanded, bool animated = false)
    {
        // Compared before the field is overwritten. The name and description are refreshed even
        // when the state stays the same, which is how a new closed header gets them, but only a
        // real change is announced.
        const bool changed = expanded_ != expanded;
        expanded_ = expanded;
        const ViewEnvironment& env = ViewEnvironment::of(this);
        // Only a new name is told: this Qt tells every name set, and a
        // reader that hears one looks for a new text to speak.
        const QString name = ReleaseHistorySection::accessibleText(entry_, installed_, env.localizer, env.locale);
        if (accessibleName() != name)
            setAccessibleName(name);
        setAccessibleDescription(env.localizer(expanded ? S::updatesHistoryHideA11y : S::updatesHistoryShowA11y));
        if (changed)
            Accessibility::expansionChanged(this);
        // Stops a turn still under way, so two animations never drive the chevron together. The
        // pointer is null once a finished animation has deleted itself, and deleting null does
        // nothing.
        delete turning_.data();
        const double target = expanded ? 1 : 0;
        if (!animated) {
            setTurn(target);
            return;
        }
        auto* turning = new QVariantAnimation(this);
        turning->setDuration(ReleaseHistorySection::toggleMilliseconds);
        turning->setEasingCurve(QEasingCurve::OutCubic);
        // Starts from the present turn, not from 0 or 1: a click at 0.6 on the way open turns back
        // from 0.6 without a jump.
        turning->setStartValue(turn_);
        turning->setEndValue(target);
        QObject::connect(turning, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setTurn(value.toDouble()); });
        turning_ = turning;
        turning->start(QAbstractAnimation::DeleteWhenStopped);
    }
    bool isExpanded() const { return expanded_; }

    QSize sizeHint() const override { return QSize(300, 36); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ViewEnvironment& env = ViewEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // `x` runs along the strip from the left margin. The chevron's box takes 12 to 22, and
        // with the gap of 8 the version starts at 30, the same left margin the notes body uses, so
        // the notes line up under it.
        const double mid = height() / 2.0;
        double x = 12;
        // Chevron, turned a quarter when open.
        painter.save();
        painter.translate(x + 5, mid);
        painter.rotate(90 * turn_);
        Symbols::paint(painter, QRectF(-5, -5, 10, 10), QStringLiteral("chevron.right"), releaseInk(env, InkLevel::label2));
        painter.restore();
        x += 10 + 8;
        const QFont titleFont = orv::ORVFonts::system(12.5, QFont::DemiBold);
        const QString title = env.localizer(S::updatesVersion, { entry_.version });
        painter.setFont(titleFont);
        painter.setPen(releaseInk(env, InkLevel::label));
        const QFontMetricsF titleMetrics(titleFont);
        // drawText takes a baseline, so it is set to centre the letters: with a height of 36, an
        // ascent of 12 and a descent of 4 it lies at 18 + 4 = 22, and the text spans 10 to 26.
        painter.drawText(QPointF(x, mid + (titleMetrics.ascent() - titleMetrics.descent()) / 2), title);
        x += titleMetrics.horizontalAdvance(title) + 8;
        if (installed_) {
            const QFont badgeFont = orv::ORVFonts::system(10, QFont::DemiBold);
            const QFontMetricsF metrics(badgeFont);
            const QString text = env.localizer(S::updatesHistoryInstalled);
            const QColor tint = systemGreen(env.theme());
            // The capsule is 12 wider and 3 higher than its text, leaving 6 at each side, and is
            // filled with a faint tint of the text's own colour.
            const QRectF badge(x, mid - (metrics.height() + 3) / 2, metrics.horizontalAdvance(text) + 12,
                metrics.height() + 3);
            QColor fill = tint;
            fill.setAlphaF(0.14f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawPath(orv::ORVDrawing::capsule(badge));
            painter.setFont(badgeFont);
            painter.setPen(tint);
            painter.drawText(badge, Qt::AlignCenter, text);
        }
        // An entry without a release date leaves the right end of the strip empty. The date is
        // placed from the right edge, 12 in, by its figure width.
        if (const std::optional<Instant> date = entry_.releaseDate()) {
            const QString text = releaseDateText(*date, ReleaseDateStyle::abbreviated, env.locale);
            const QFont dateFont = orv::ORVFonts::system(11.5);
            const QFontMetricsF metrics(dateFont);
            painter.setPen(releaseInk(env, InkLevel::label2));
            // The dates of the rows line up digit by digit.
            StridelogTypography::drawFigure(painter,
                QPointF(width() - 12 - StridelogTypography::figureWidth(text, dateFont),
                    (height() + metrics.ascent() - metrics.descent()) / 2),
                text, dateFont);
        }
    }

private:
    ReleaseNotes::Entry entry_;
    bool installed_;
    // The chevron's turn: 0 closed (pointing right), 1 open (pointing down);
    // also the property "chevronTurn" for tests.
    void setTurn(double turn)
    {
        turn_ = turn;
        setProperty("chevronTurn", turn);
        update();
    }

    bool expanded_ = false;
    double turn_ = 0;
    // Guarded because the animation deletes itself when it stops.
    QPointer<QVariantAnimation> turning_;
};

// The title is taken literally and made strong; only the body is parsed as markdown. Title "Maps"
// with body "now *fast*" gives "Maps: now fast", with a strong run at 0 of length 4 and an
// emphasis run at 10 of length 4. The colon is added only when both parts are there.
InlineMarkdown releaseFeatureLine(const ReleaseNotes::Feature& feature)
{
    if (feature.title.isEmpty())
        return inlineMarkdown(feature.body);
    InlineMarkdown line;
    line.text = feature.title;
    line.runs.push_back({ 0, feature.title.size(), true, false, false, std::nullopt });
    if (feature.body.isEmpty())
        return line;
    line.append(InlineMarkdown::plain(QStringLiteral(": ")));
    line.append(inlineMarkdown(feature.body));
    return line;
}

// A bullet and its text, aligned on the first line.
QWidget* releaseBulleted(const InlineMarkdown& text, double points)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    auto* bullet = new TextView(QStringLiteral("•"), { points, QFont::Normal, InkLevel::label3, Qt::AlignLeft, 1 });
    // The bullet is decoration: a screen reader should meet just the text beside it.
    Accessibility::setHidden(bullet);
    row->addWidget(bullet, 0, Qt::AlignTop);
    row->addWidget(new MarkdownTextView(text, { points, QFont::Normal, InkLevel::label, Qt::AlignLeft }), 1);
    return line;
}

QWidget* releaseNotesBody(const ReleaseNotes::Entry& entry)
{
    auto* body = new QWidget;
    // setExpanded() finds the body of an open row by this name among the row's direct children, so
    // the two must be changed together.
    body->setObjectName(QStringLiteral("releaseNotesBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(30, 0, 12, 12);
    column->setSpacing(8);
    if (!entry.intro.isEmpty())
        column->addWidget(new MarkdownTextView(inlineMarkdown(entry.intro), {}));
    for (const ReleaseNotes::Feature& feature : entry.features)
        column->addWidget(releaseBulleted(releaseFeatureLine(feature), 12));
    for (const QString& note : entry.notes)
        column->addWidget(releaseBulleted(inlineMarkdown(note), 12));
    return body;
}

} // namespace

void InlineMarkdown::append(const InlineMarkdown& other)
{
    // Taken before the text grows: it is how far the other text's runs move. `other` must be a
    // different object, since this loop adds to the list while it walks the other one.
    const qsizetype offset = text.size();
    text += other.text;
    for (Run run : other.runs) {
        run.start += offset;
        runs.push_back(run);
    }
}

// Parsing cannot fail: marks that do not pair up stay as text, and an empty source gives an empty
// text without runs.
InlineMarkdown inlineMarkdown(const QString& source)
{
    MarkdownParser parser;
    parser.parse(source, MarkdownStyle {});
    return parser.out;
}

// Formats in UTC so that the day is the same for every reader: an instant at 00:00 UTC on 2 March
// would read 1 March in a zone five hours behind. If formatting fails the result is an empty
// string.
QString releaseDateText(Instant date, ReleaseDateStyle style, const Locale& locale)
{
    // The locale's medium date style is numeric in many languages
    // ("02.03.2026"): the abbreviated month comes from the fields instead, in
    // the locale's order.
    if (style == ReleaseDateStyle::abbreviated)
        return formatDateFields(date, u"yMMMd", TimeZone::utc(), locale).value_or(QString());
    return formatDate(date, DateStyle::longForm, DateStyle::none, TimeZone::utc(), locale).value_or(QString());
}

// --- MarkdownTextView

MarkdownTextView::MarkdownTextView(InlineMarkdown text, Style style, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
    , style_(style)
{
    // The height depends on the wrapping, so the policy makes layouts ask heightForWidth() for the
    // width they give.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, move events arrive only while a button is held, and the pointer would not
    // change over a link.
    setMouseTracking(true);
    setObjectName(QStringLiteral("markdownText"));
    setAccessibleName(text_.text);
    Accessibility::setRole(this, QAccessible::StaticText);
}

// Wraps the text to `width`, fills `layout` and returns the height rounded up. Measuring, painting
// and the search for links all come through here; a change made in only one of them would put the
// clickable area beside the drawn link.
double MarkdownTextView::layOut(QTextLayout& layout, double width) const
{
    const ViewEnvironment& env = environment();
    const QFont base = orv::ORVFonts::system(style_.points, style_.weight);
    layout.setText(text_.text);
    layout.setFont(base);
    QTextOption option(style_.alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    const QColor linkInk = style_.linkInk == LinkInk::accent ? env.theme().accent() : env.theme().palette().accentInk;
    // Decided once for the whole text, not for each run. Emphasis by weight goes one step beyond
    // the base: a normal text gets Bold, a text already Bold gets Black, so the emphasis still
    // stands out.
    const bool upright = orv::ORVFonts::hasNoItalics(text_.text);
    for (const InlineMarkdown::Run& run : text_.runs) {
        QTextLayout::FormatRange range;
        range.start = int(run.start);
        range.length = int(run.length);
        if (run.strong)
            range.format.setFontWeight(QFont::DemiBold);
        // Japanese has no italics: its emphasis is carried by weight.
        if (run.emphasis && upright)
            range.format.setFontWeight(style_.weight < QFont::Bold ? QFont::Bold : QFont::Black);
        else if (run.emphasis)
            range.format.setFontItalic(true);
        if (run.code)
            range.format.setFont(orv::ORVFonts::monospaced(style_.points * 0.95));
        if (run.link)
            range.format.setForeground(linkInk);
        formats.append(range);
    }
    layout.setFormats(formats);
    layout.beginLayout();
    double y = 0;
    // createLine() gives an invalid line when the text is used up. Each line needs its width
    // before the next is created, as that decides where the next one begins; the width is at least
    // 1, even for a view not yet sized.
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return std::ceil(y);
}

int MarkdownTextView::heightForWidth(int width) const
{
    // A layout of empty text still has one empty line, so without this an empty view would take up
    // a line's height.
    if (text_.text.isEmpty())
        return 0;
    QTextLayout layout;
    return int(layOut(layout, width));
}

QSize MarkdownTextView::sizeHint() const
{
    // A nominal width to wrap at for the hint; the real height follows from heightForWidth().
    const int width = 360;
    return QSize(width, heightForWidth(width));
}

QSize MarkdownTextView::minimumSizeHint() const
{
    // A small minimum lets a narrow column wrap the text instead of being held open by it.
    return QSize(40, 0);
}

// Lays the text out again at the present width and maps the point to a character, then to a link
// run. CursorOnCharacter picks the letter under the point; the nearest gap would count the right
// half of a link's last letter as past its end. A run's end is exclusive: start 41 and length 14
// cover 41 to 54.
std::optional<QUrl> MarkdownTextView::linkAt(const QPointF& point) const
{
    QTextLayout layout;
    layOut(layout, width());
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (!line.rect().contains(point))
            continue;
        const int position = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        for (const InlineMarkdown::Run& run : text_.runs) {
            if (run.link && position >= run.start && position < run.start + run.length)
                return run.link;
        }
    }
    return std::nullopt;
}

// A handler set on the view takes the place of the router. With neither, the click has no effect.
void MarkdownTextView::openLink(const QUrl& url) const
{
    if (linkHandler_) {
        linkHandler_(url);
        return;
    }
    if (const std::shared_ptr<Router>& router = environment().router)
        router->route(Route::openURL(url));
}

void MarkdownTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The pen colours the text that has no ink of its own; link runs carry their own foreground.
    painter.setPen(environment().theme().ink(style_.ink));
    QTextLayout layout;
    layOut(layout, width());
    layout.draw(&painter, QPointF(0, 0));
}

void MarkdownTextView::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(linkAt(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    EnvironmentWidget::mouseMoveEvent(event);
}

void MarkdownTextView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release over a link is used up here; anything else goes on to the base class.
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<QUrl> url = linkAt(event->position())) {
            openLink(*url);
            return;
        }
    }
    EnvironmentWidget::mouseReleaseEvent(event);
}

// --- ReleaseHistorySection

ReleaseHistorySection::ReleaseHistorySection(QString currentVersion, QWidget* parent)
    : EnvironmentWidget(parent)
    , currentVersion_(std::move(currentVersion))
    , layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("releaseHistory"));
    layout_->setContentsMargins(0, 0, 0, 0);
    // The rows exist from construction on, before the first show; until then isExpanded() reports
    // the version that would open first.
    rebuild();
}

std::optional<QString> ReleaseHistorySection::initialExpandedVersion(
    const ReleaseNotes& notes, const QString& currentVersion)
{
    // The running version's own entry comes first, then the newest. With notes for 2.1 and 2.0, a
    // running 2.0 opens 2.0, while a version without an entry opens 2.1. No notes give no version.
    if (const std::optional<ReleaseNotes::Entry> entry = notes.entry(currentVersion))
        return entry->version;
    const QList<ReleaseNotes::Entry> newest = notes.newestFirst();
    if (newest.isEmpty())
        return std::nullopt;
    return newest.first().version;
}

bool ReleaseHistorySection::isInstalled(
    const ReleaseNotes& notes, const QString& currentVersion, const ReleaseNotes::Entry& entry)
{
    // Goes through the same lookup as the initial choice, so the badge and the row opened first
    // rest on the same match.
    const std::optional<ReleaseNotes::Entry> found = notes.entry(currentVersion);
    return found && found->version == entry.version;
}

QString ReleaseHistorySection::accessibleText(
    const ReleaseNotes::Entry& entry, bool installed, const Localizer& localizer, const Locale& locale)
{
    QStringList parts { localizer(S::updatesVersion, { entry.version }) };
    if (installed)
        parts.append(localizer(S::updatesHistoryInstalled));
    if (const std::optional<Instant> date = entry.releaseDate())
        parts.append(releaseDateText(*date, ReleaseDateStyle::abbreviated, locale));
    return parts.join(QStringLiteral(", "));
}

// Once the first choice is made, the set alone decides, so a user can close every row. Before that
// the set is empty and the answer is worked out from the environment.
bool ReleaseHistorySection::isExpanded(const QString& version) const
{
    if (expanded_.count(version))
        return true;
    if (didSetInitialExpansion_)
        return false;
    return initialExpandedVersion(environment().releaseNotes, currentVersion_) == version;
}

void ReleaseHistorySection::setExpanded(const QString& version, bool expanded)
{
    // An explicit choice ends the initial phase. Without this the first show would clear the set
    // and open the default version instead.
    didSetInitialExpansion_ = true;
    if (expanded)
        expanded_.insert(version);
    else
        expanded_.erase(version);
    QWidget* shown = row(version);
    // The header has no meta-object of its own: a lookup by its type would
    // match any button, so it is found by name and told by its C++ type.
    auto* header = shown
        ? dynamic_cast<ReleaseRowHeader*>(shown->findChild<QAbstractButton*>(QStringLiteral("releaseRowHeader")))
        : nullptr;
    // No row for this version, so there is nothing to change in place; the rebuild makes the rows
    // from the updated set.
    if (!header) {
        rebuild();
        return;
    }
    // Asks the header, not isExpanded(), because the set has been updated already and would always
    // agree.
    if (header->isExpanded() == expanded)
        return;
    // Only this row changes: the chevron turns and the notes fade in or out
    // as the row opens or closes (at once with reduced motion).
    const bool animated = environment().displayPreferences.allowsMotion() && isVisible();
    header->setExpanded(expanded, animated);
    // The cast relies on rebuild(), which gives each row a vertical layout.
    auto* column = static_cast<QVBoxLayout*>(shown->layout());
    QWidget* body = shown->findChild<QWidget*>(QStringLiteral("releaseNotesBody"), Qt::FindDirectChildrenOnly);
    if (expanded) {
        delete body;
        // The lookup can be dereferenced because a row exists only for an entry of shownNotes_.
        // The notes come from that copy, not from the environment, so they match the rows on
        // screen.
        body = releaseNotesBody(*shownNotes_.entry(version));
        column->addWidget(body);
        if (isVisible())
            body->show();
        if (animated)
            revealBody(body, true);
    } else if (body) {
        // Clearing the name hides the closing body from the search above. If the row is opened
        // again during the fade, it gets a new body while the old one finishes and removes itself.
        body->setObjectName(QString());
        if (animated)
            revealBody(body, false);
        else
            delete body;
    }
    updateGeometry();
}

void ReleaseHistorySection::revealBody(QWidget* body, bool opening)
{
    // Ease-out over the row's time: the notes fade while the row's height
    // follows them, so the rows below slide rather than jump.
    auto* fade = new QGraphicsOpacityEffect(body);
    fade->setOpacity(opening ? 0 : 1);
    body->setGraphicsEffect(fade);
    // The height the animation runs to or from, at the body's own width, or the section's while
    // the body has none. It is at least 1, as heightForWidth() can return -1.
    const int full = std::max(1, body->heightForWidth(std::max(1, body->width() > 0 ? body->width() : width())));
    auto* moving = new QVariantAnimation(body);
    moving->setDuration(toggleMilliseconds);
    moving->setEasingCurve(QEasingCurve::OutCubic);
    moving->setStartValue(opening ? 0.0 : 1.0);
    moving->setEndValue(opening ? 1.0 : 0.0);
    QPointer<QWidget> target(body);
    // One value drives both effects: at 0.25 with a full height of 120 the body is a quarter
    // opaque and at most 30 high.
    QObject::connect(moving, &QVariantAnimation::valueChanged, body, [target, fade, full](const QVariant& value) {
        if (!target)
            return;
        const double shown = value.toDouble();
        fade->setOpacity(shown);
        target->setMaximumHeight(int(std::ceil(full * shown)));
    });
    QObject::connect(moving, &QVariantAnimation::finished, body, [target, opening] {
        if (!target)
            return;
        // Deleted later, not at once: the animation is a child of the body and is still sending
        // this signal.
        if (!opening) {
            target->hide();
            target->deleteLater();
            return;
        }
        // Lifts the cap so that the notes can grow when a narrower window wraps them into more
        // lines, and drops the effect, which is needed only for the fade.
        target->setMaximumHeight(QWIDGETSIZE_MAX);
        target->setGraphicsEffect(nullptr);
    });
    // Set before the start, so the first frame does not show an opening body at its full height.
    body->setMaximumHeight(opening ? 0 : full);
    moving->start(QAbstractAnimation::DeleteWhenStopped);
}

QStringList ReleaseHistorySection::shownVersions() const
{
    QStringList versions;
    if (built_)
        for (const ReleaseNotes::Entry& entry : shownNotes_.newestFirst())
            versions.append(entry.version);
    return versions;
}

// Finds a row by the name rebuild() gives it; null when the version has no row.
QWidget* ReleaseHistorySection::row(const QString& version) const
{
    return findChild<QWidget*>(QStringLiteral("releaseRow:") + version);
}

void ReleaseHistorySection::showEvent(QShowEvent* event)
{
    EnvironmentWidget::showEvent(event);
    if (didSetInitialExpansion_)
        return;
    // Runs for the first show only, so hiding and showing the section again keeps what the user
    // opened and closed.
    didSetInitialExpansion_ = true;
    expanded_.clear();
    if (const std::optional<QString> initial = initialExpandedVersion(environment().releaseNotes, currentVersion_))
        expanded_.insert(*initial);
    rebuild();
}

void ReleaseHistorySection::environmentChanged()
{
    // Rebuilds only when the fingerprint differs from the one of the last build. Other changes of
    // the environment leave the rows, and any running animation, alone.
    if (settingsFingerprint(environment()) != builtFor_)
        rebuild();
    EnvironmentWidget::environmentChanged();
}

void ReleaseHistorySection::rebuild()
{
    // takeAt() hands over the item, and deleting an item does not delete its widget, so both are
    // released. The widget goes later because a header's click can lead here, and it is hidden now
    // so that old and new rows are not seen together.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const ViewEnvironment& env = environment();
    builtFor_ = settingsFingerprint(env);
    // A copy of the notes the rows are made from; opening a single row later reads it again.
    shownNotes_ = env.releaseNotes;
    built_ = true;
    const QList<ReleaseNotes::Entry> entries = shownNotes_.newestFirst();
    // Without notes the section draws nothing and takes no height.
    if (entries.isEmpty()) {
        updateGeometry();
        return;
    }
    std::vector<QWidget*> content;
    // Puts dividers only between rows: three entries get two.
    bool first = true;
    for (const ReleaseNotes::Entry& entry : entries) {
        if (!first)
            content.push_back(new StageDivider);
        first = false;
        const bool installed = isInstalled(shownNotes_, currentVersion_, entry);
        const bool open = isExpanded(entry.version);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("releaseRow:") + entry.version);
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* header = new ReleaseRowHeader(entry, installed, row);
        header->setObjectName(QStringLiteral("releaseRowHeader"));
        column->addWidget(header);
        if (open)
            column->addWidget(releaseNotesBody(entry));
        QPointer<ReleaseHistorySection> self(this);
        const QString version = entry.version;
        // The state is read at the click, not captured, so each click reverses what the row is
        // then.
        QObject::connect(header, &QAbstractButton::clicked, this, [self, version]() {
            if (self)
                self->setExpanded(version, !self->isExpanded(version));
        });
        content.push_back(row);
        // The header reads the section's environment once it is in place.
        header->setProperty("releaseOpen", open);
    }
    auto* section = new StageSection(env.localizer(S::updatesHistoryTitle), std::nullopt, content);
    layout_->addWidget(section);
    // Children added to a view already on screen stay hidden until shown.
    if (isVisible())
        section->show();
    // Passes on the state noted on each header, without animation. This call also sets the
    // accessible name and description, so it is needed for closed rows too.
    for (QAbstractButton* button : section->findChildren<QAbstractButton*>())
        if (auto* header = dynamic_cast<ReleaseRowHeader*>(button))
            header->setExpanded(header->property("releaseOpen").toBool());
    updateGeometry();
}

} // namespace stridelog
