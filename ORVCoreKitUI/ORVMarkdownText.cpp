/*
 * Markdown is split line by line into heading, paragraph and list blocks, and each block's or list
 * item's text is turned into HTML on its own, so a malformed one falls back to plain text without
 * touching its neighbours. rebuild() discards the column's contents and makes them anew from the
 * stored source and the current theme; a new source, limit or environment ends there. Without a
 * line limit the blocks get widgets of their own; with one they become a single HTML string that
 * LimitedRichText lays out, cuts and paints. Both paths hand a clicked link to openServiceURL.
 */
#include "ORVCoreKitUI/ORVMarkdownText.h"

#include "ORVCoreKitUI/ORVFigureLabel.h"
#include "ORVCoreKitUI/ORVRichText.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orv {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isBlank(QChar c)
{
    // Separator_Space takes in the no-break space and the other Unicode spaces; the tab is a
    // control character outside that category, so it is tested by itself.
    return c == u' ' || c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmed(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isBlank(line[start]))
        ++start;
    while (end > start && isBlank(line[end - 1]))
        --end;
    return line.mid(start, end - start);
}

QString escaped(const QString& text)
{
    return ORVRichText::escaped(text);
}

// Finds the closing `marker` for a run that opened at `from`; -1 when none.
qsizetype closing(const QString& text, qsizetype from, const QString& marker)
{
    // A marker right at `from` would close an empty run, so it is passed over: in "****a**" with
    // `from` 2 the answer is 5.
    qsizetype at = text.indexOf(marker, from);
    while (at >= 0 && at == from)
        at = text.indexOf(marker, at + 1);
    return at;
}

// Scans left to right, recursing into link labels, strong and emphasis. Nothing is returned only
// for an unclosed code span or link address, and an inner failure fails the whole text; emphasis
// markers without a partner are kept as ordinary characters.
std::optional<QString> renderInline(const QString& text, int depth)
{
    // Bounds the recursion on deeply nested input: below the eighth nested level the markers are
    // shown as written.
    if (depth > 8)
        return escaped(text);
    QString html;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // Only these characters can be escaped; before any other, or at the end of the text, the
        // backslash is itself shown.
        if (c == u'\\' && i + 1 < text.size() && QString(QStringLiteral("\\`*_[]()#+-.!")).contains(text[i + 1])) {
            html += escaped(QString(text[i + 1]));
            i += 2;
            continue;
        }
        if (c == u'`') {
            const qsizetype end = text.indexOf(u'`', i + 1);
            if (end < 0)
                return std::nullopt;
            // The span's content is escaped but not parsed, so "`*a*`" keeps its asterisks.
            html += QStringLiteral("<code>") + escaped(text.mid(i + 1, end - i - 1)) + QStringLiteral("</code>");
            i = end + 1;
            continue;
        }
        if (c == u'[') {
            const qsizetype close = text.indexOf(u']', i + 1);
            // A bracket not directly followed by "(" is no link and falls through to be shown as
            // text, as in "[1] note".
            if (close >= 0 && close + 1 < text.size() && text[close + 1] == u'(') {
                const qsizetype end = text.indexOf(u')', close + 2);
                if (end < 0)
                    return std::nullopt;
                const std::optional<QString> label = renderInline(text.mid(i + 1, close - i - 1), depth + 1);
                if (!label)
                    return std::nullopt;
                const QString address = text.mid(close + 2, end - close - 2).trimmed();
                // The address is not judged here; openServiceURL decides when the link is clicked.
                // Both display paths later search for exactly this `<a href="` opening to add the
                // link colour, so the three places must change together.
                html += QStringLiteral("<a href=\"") + escaped(address) + QStringLiteral("\">") + *label
                    + QStringLiteral("</a>");
                i = end + 1;
                continue;
            }
        }
        // Doubled markers are tried before single ones, or the first asterisk of "**a**" would be
        // looked at as emphasis.
        for (const QString& strong : { QStringLiteral("**"), QStringLiteral("__") }) {
            if (text.mid(i, 2) == strong) {
                const qsizetype end = closing(text, i + 2, strong);
                if (end > i + 2) {
                    const std::optional<QString> inner = renderInline(text.mid(i + 2, end - i - 2), depth + 1);
                    if (!inner)
                        return std::nullopt;
                    html += QStringLiteral("<b>") + *inner + QStringLiteral("</b>");
                    i = end + 2;
                    // A `continue` here would only advance the marker loop; the jump goes on with
                    // the outer scan and skips the single-character step, as `i` already stands
                    // past the closing marker.
                    goto next;
                }
            }
        }
        // The opener must touch the text after it and the closer the text before it, which leaves
        // "2 * 3 * 4" as written. Only the nearest candidate for the closer is tested.
        if ((c == u'*' || c == u'_') && i + 1 < text.size() && !isBlank(text[i + 1])) {
            const qsizetype end = text.indexOf(c, i + 1);
            if (end > i + 1 && !isBlank(text[end - 1])) {
                const std::optional<QString> inner = renderInline(text.mid(i + 1, end - i - 1), depth + 1);
                if (!inner)
                    return std::nullopt;
                html += QStringLiteral("<i>") + *inner + QStringLiteral("</i>");
                i = end + 1;
                continue;
            }
        }
        // blocks() joins a paragraph's source lines with '\n', so each of them starts a new line
        // on screen too.
        html += c == u'\n' ? QStringLiteral("<br>") : escaped(QString(c));
        ++i;
    next:;
    }
    return html;
}

// The label is returned without a parent; the caller has to put it into a layout, which gives it
// an owner.
QLabel* textLabel(const QString& source, const QFont& font, const QColor& link)
{
    auto* label = new QLabel;
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Link, link);
    label->setPalette(palette);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this on, QLabel would open links itself and not emit linkActivated, bypassing
    // openServiceURL.
    label->setOpenExternalLinks(false);
    const std::optional<QString> html = ORVMarkdownText::inlineText(source);
    if (html) {
        label->setTextFormat(Qt::RichText);
        // Links in the theme's accent, as the kit's link buttons are: the
        // palette's link colour does not reach a label under a style sheet.
        QString styled = *html;
        styled.replace(QStringLiteral("<a href=\""),
            QStringLiteral("<a style=\"color: %1; text-decoration: none\" href=\"").arg(link.name(QColor::HexRgb)));
        // HTML collapses runs of spaces; pre-wrap keeps them and still lets lines wrap.
        label->setText(QStringLiteral("<span style=\"white-space: pre-wrap\">") + styled + QStringLiteral("</span>"));
    } else {
        // Set explicitly because QLabel's automatic format could take source containing tags for
        // rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(source);
    }
    QObject::connect(label, &QLabel::linkActivated, label,
        [](const QString& link) { ORVCoreKitUI::openServiceURL(QUrl(link)); });
    return label;
}

// The body as one rich text of at most `lines` lines: the blocks one after
// another (headings bold, list items after their markers), the last line
// shown cut with "…" when more would follow. Links open as the column's do.
class LimitedRichText final : public QWidget {
public:
    LimitedRichText(QString html, QFont font, QColor ink, QColor link, int lines, QWidget* parent = nullptr)
        : QWidget(parent)
        , html_(std::move(html))
        , font_(std::move(font))
        , ink_(std::move(ink))
        , link_(std::move(link))
        , lines_(lines)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Without tracking, move events arrive only while a button is held, and the pointing hand
        // would not appear on hovering over a link.
        setMouseTracking(true);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Measured on the cut document, so the height handed to the layout is that of the text
        // paintEvent draws at the same width.
        const std::unique_ptr<QTextDocument> shown = laidOut(width);
        return int(std::ceil(shown->size().height()));
    }
    QSize sizeHint() const override
    {
        QTextDocument whole;
        prepare(whole);
        // Rounded up with a pixel to spare, so that a fraction lost to whole pixels does not wrap
        // the last word.
        const int w = int(std::ceil(whole.idealWidth())) + 1;
        return { w, heightForWidth(w) };
    }
    QSize minimumSizeHint() const override { return { 40, QFontMetrics(font_).lineSpacing() }; }
    // The text as drawn at `width`, for tests: plain, with its "…".
    QString shownText(int width) const { return laidOut(width)->toPlainText(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const std::unique_ptr<QTextDocument> shown = laidOut(width());
        QAbstractTextDocumentLayout::PaintContext context;
        // Text without a colour of its own is drawn in the context palette's Text colour; links
        // carry theirs in the HTML.
        context.palette.setColor(QPalette::Text, ink_);
        shown->documentLayout()->draw(&painter, context);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        setCursor(anchorAt(event->position()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QString anchor = anchorAt(event->position());
        if (event->button() == Qt::LeftButton && !anchor.isEmpty())
            ORVCoreKitUI::openServiceURL(QUrl(anchor));
    }

private:
    void prepare(QTextDocument& document) const
    {
        // QTextDocument has a margin by default, which would inset the text and add to the
        // measured height.
        document.setDocumentMargin(0);
        document.setDefaultFont(font_);
        document.setHtml(html_);
    }
    static int lineCount(QTextDocument& document)
    {
        // Lays the whole document out first (it does so only when asked).
        (void)document.size();
        int lines = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            lines += block.layout() ? block.layout()->lineCount() : 0;
        return lines;
    }
    // The document at `width`, cut after its last allowed line.
    std::unique_ptr<QTextDocument> laidOut(int width) const
    {
        auto document = std::make_unique<QTextDocument>();
        prepare(*document);
        // Qt reads a negative text width as "do not wrap", so the width is held at 1 or more.
        document->setTextWidth(std::max(1, width));
        if (lineCount(*document) <= lines_)
            return document;
        // The position where the first line past the limit begins.
        int seen = 0;
        int cutAt = document->characterCount() - 1;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QTextLayout* layout = block.layout();
            if (!layout)
                continue;
            // With a limit of 2, a first block of one line and a second of three: the first gives
            // seen = 1, then 1 + 3 > 2, and lineAt(1) of the second block is the third line
            // overall, where the cut begins. `lines_` must be at least 1; rebuild() makes this
            // widget only for a positive limit.
            if (seen + layout->lineCount() > lines_) {
                cutAt = block.position() + layout->lineAt(lines_ - seen).textStart();
                break;
            }
            seen += layout->lineCount();
        }
        QTextCursor cursor(document.get());
        cursor.setPosition(cutAt);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // Back to the last letter, then the ellipsis on it; shorten until
        // it fits on the last line.
        const QChar ellipsis(0x2026);
        while (true) {
            QTextCursor end(document.get());
            end.movePosition(QTextCursor::End);
            // A cut at the very start of a block leaves that block empty. The paragraph separator
            // before it counts as a space, so this loop also removes the empty block and the
            // ellipsis lands on the previous block's text.
            while (end.position() > 0 && document->characterAt(end.position() - 1).isSpace()) {
                end.deletePreviousChar();
            }
            end.insertText(QString(ellipsis));
            // The added ellipsis may itself wrap onto a new line, hence the recount. Position 1
            // means nothing but the ellipsis is left, which ends the loop even at a width where
            // nothing fits.
            if (lineCount(*document) <= lines_ || end.position() <= 1)
                break;
            end.deletePreviousChar(); // the ellipsis
            end.deletePreviousChar(); // one letter more
        }
        return document;
    }
    QString anchorAt(QPointF point) const
    {
        // Hit-testing uses the same cut layout as painting, so links beyond the cut do not
        // respond.
        const std::unique_ptr<QTextDocument> shown = laidOut(width());
        return shown->documentLayout()->anchorAt(point);
    }

    QString html_;
    QFont font_;
    QColor ink_;
    QColor link_;
    int lines_;
};

} // namespace

// Only the empty column is made here; the contents come with environmentChanged(), which is also
// called before the first showing, or with an earlier setter call.
ORVMarkdownText::ORVMarkdownText(QString markdown, QWidget* parent)
    : ORVKitView(parent)
    , markdown_(std::move(markdown))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
}

void ORVMarkdownText::setMarkdown(const QString& markdown)
{
    markdown_ = markdown;
    rebuild();
}

// Expects a line already trimmed. The space after the sign is required, which keeps "*word*" and
// "**word**" from being taken for bullets.
std::optional<ORVMarkdownText::Item> ORVMarkdownText::listItem(const QString& line)
{
    for (const QString& sign : { QStringLiteral("- "), QStringLiteral("* "), QStringLiteral("+ "), QStringLiteral("• ") }) {
        if (line.startsWith(sign))
            return Item { QStringLiteral("•"), line.mid(2) };
    }
    qsizetype digits = 0;
    while (digits < line.size() && line[digits].isNumber())
        ++digits;
    // At most three digits, so a line opening with a year such as "2024. " stays a paragraph. Both
    // "3. x" and "3) x" give the marker "3.".
    if (digits >= 1 && digits <= 3) {
        const QString rest = line.mid(digits);
        if (rest.startsWith(QStringLiteral(". ")) || rest.startsWith(QStringLiteral(") ")))
            return Item { line.left(digits) + QLatin1Char('.'), rest.mid(2) };
    }
    return std::nullopt;
}

QList<ORVMarkdownText::Block> ORVMarkdownText::blocks(const QString& source)
{
    QList<Block> result;
    QStringList paragraph;
    QList<Item> list;
    // Ends whichever block is open. `paragraph` and `list` are never both filled, since each is
    // closed before the other starts, so the order of the two tests does not matter.
    const auto close = [&] {
        if (!paragraph.isEmpty()) {
            result.append(Block::paragraph(paragraph.join(QLatin1Char('\n'))));
            paragraph.clear();
        }
        if (!list.isEmpty()) {
            result.append(Block::list(list));
            list.clear();
        }
    };
    QStringList lines;
    QString current;
    for (const QChar c : source) {
        if (isLineBreak(c)) {
            lines.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The text after the last line break, or the whole source when it has none.
    lines.append(current);
    for (const QString& line : std::as_const(lines)) {
        const QString trimmedLine = trimmed(line);
        if (trimmedLine.isEmpty()) {
            close();
            continue;
        }
        if (trimmedLine.startsWith(u'#')) {
            close();
            qsizetype hashes = 0;
            while (hashes < trimmedLine.size() && trimmedLine[hashes] == u'#')
                ++hashes;
            // The number of hashes is dropped and no space is needed after them: "#Title" and "###
            // Title" give the same block.
            result.append(Block::heading(trimmed(trimmedLine.mid(hashes))));
            continue;
        }
        // Tested before the continuation rule below, so an indented "  - b" becomes another item
        // of the same flat list.
        if (const std::optional<Item> item = listItem(trimmedLine)) {
            if (!paragraph.isEmpty())
                close();
            list.append(*item);
            continue;
        }
        // Looks at the untrimmed line, since the indent is what marks a continuation: "- a"
        // followed by "  b" gives one item "a b". After a blank line the list is closed and the
        // same "  b" starts a paragraph.
        if (!list.isEmpty() && line.startsWith(u' ')) {
            list.last().text += QLatin1Char(' ') + trimmedLine;
            continue;
        }
        if (!list.isEmpty())
            close();
        paragraph.append(trimmedLine);
    }
    close();
    return result;
}

std::optional<QString> ORVMarkdownText::inlineText(const QString& text)
{
    return renderInline(text, 0);
}

void ORVMarkdownText::environmentChanged()
{
    rebuild();
}

void ORVMarkdownText::setLineLimit(int lines)
{
    lineLimit_ = std::max(0, lines);
    rebuild();
}

QString ORVMarkdownText::shownText(int width) const
{
    if (auto* limited = findChild<LimitedRichText*>())
        return limited->shownText(width);
    return QString();
}

// The old widgets are deleted at once, so no pointer to a child survives a call.
void ORVMarkdownText::rebuild()
{
    QLayout* column = layout();
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ORVTheme t = theme();
    if (lineLimit_ > 0) {
        // Every block in one text, so the limit counts the lines of all.
        const QString link = color(t.colors.accent).name(QColor::HexRgb);
        const auto inlineHtml = [&link](const QString& source) {
            // A malformed block or item is shown as written while the others keep their
            // formatting.
            QString html = ORVMarkdownText::inlineText(source).value_or(ORVRichText::escaped(source));
            html.replace(QStringLiteral("<a href=\""),
                QStringLiteral("<a style=\"color: %1; text-decoration: none\" href=\"").arg(link));
            return html;
        };
        QStringList paragraphs;
        for (const Block& block : blocks(markdown_)) {
            switch (block.kind) {
            case Block::Kind::heading:
                paragraphs << QStringLiteral("<b>") + inlineHtml(block.text) + QStringLiteral("</b>");
                break;
            case Block::Kind::paragraph:
                paragraphs << inlineHtml(block.text);
                break;
            case Block::Kind::list:
                for (const Item& item : block.items)
                    paragraphs << ORVRichText::escaped(item.marker) + QStringLiteral(" ") + inlineHtml(item.text);
                break;
            }
        }
        QString html;
        for (const QString& paragraph : std::as_const(paragraphs))
            html += QStringLiteral("<p style=\"margin: 0; white-space: pre-wrap\">") + paragraph + QStringLiteral("</p>");
        column->addWidget(new LimitedRichText(html, t.typography.body, palette().color(QPalette::WindowText),
            color(t.colors.accent), lineLimit_, this));
        return;
    }
    for (const Block& block : blocks(markdown_)) {
        switch (block.kind) {
        case Block::Kind::heading:
            column->addWidget(textLabel(block.text, t.typography.headline, color(t.colors.accent)));
            break;
        case Block::Kind::paragraph:
            column->addWidget(textLabel(block.text, t.typography.body, color(t.colors.accent)));
            break;
        case Block::Kind::list: {
            // A list gets a widget of its own so that the column holds only widgets: deleting it
            // takes its rows along, whereas the labels of a bare nested layout would outlive the
            // clearing loop above.
            auto* listWidget = new QWidget;
            auto* rows = new QVBoxLayout(listWidget);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(4);
            for (const Item& item : block.items) {
                auto* row = new QHBoxLayout;
                row->setSpacing(6);
                // "9." and "10." keep one advance per digit.
                auto* marker = new ORVFigureLabel(item.marker);
                marker->setFont(t.typography.body);
                QPalette palette = marker->palette();
                palette.setColor(QPalette::WindowText, color(t.colors.textSecondary));
                marker->setPalette(palette);
                row->addWidget(marker, 0, Qt::AlignTop);
                // The stretch gives the text all the width the marker leaves, so wrapped lines
                // stay clear of the marker.
                row->addWidget(textLabel(item.text, t.typography.body, color(t.colors.accent)), 1);
                rows->addLayout(row);
            }
            column->addWidget(listWidget);
            break;
        }
        }
    }
}

} // namespace orv
