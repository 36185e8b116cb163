#pragma once
// A short text in the kit's small markdown dialect (a message body from the
// service) as a column of headings, paragraphs and bulleted or numbered
// lists. Blocks are parsed line by line with a few fixed rules (no nesting,
// no quotes, code blocks or tables); only the inline formatting of each block
// (emphasis, strong, code, links) is read by the inline reader. Links open
// through the kit's service-address opener: https with a host only.
// Main thread; the parsing functions are pure.
#include "ORVCoreKitUI/ORVKitEnvironment.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace orv {

class ORVMarkdownText : public ORVKitView {
public:
    struct Item {
        QString marker; // "•", or the number as written followed by "."
        QString text;
        bool operator==(const Item&) const = default;
    };
    struct Block {
        enum class Kind { heading, paragraph, list };
        Kind kind = Kind::paragraph;
        QString text;      // heading and paragraph
        QList<Item> items; // list
        bool operator==(const Block&) const = default;
        static Block heading(QString text) { return { Kind::heading, std::move(text), {} }; }
        static Block paragraph(QString text) { return { Kind::paragraph, std::move(text), {} }; }
        static Block list(QList<Item> items) { return { Kind::list, {}, std::move(items) }; }
    };

    explicit ORVMarkdownText(QString markdown, QWidget* parent = nullptr);
    void setMarkdown(const QString& markdown);
    const QString& markdown() const { return markdown_; }
    // At most `lines` lines in all (0: any): the blocks run on as one text
    // whose last line shown is cut with "…" (a banner's two lines).
    void setLineLimit(int lines);
    int lineLimit() const { return lineLimit_; }
    // With a line limit: the text as drawn at `width`, plain, "…" included.
    QString shownText(int width) const;

    static QList<Block> blocks(const QString& source);
    static std::optional<Item> listItem(const QString& trimmedLine);
    // The inline formatting as rich text (whitespace kept); nothing when the
    // text is malformed (it is then shown as written, unstyled).
    static std::optional<QString> inlineText(const QString& text);

protected:
    void environmentChanged() override;

private:
    void rebuild();
    QString markdown_;
    int lineLimit_ = 0;
};

} // namespace orv
