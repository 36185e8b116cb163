#pragma once
// The release history at the foot of the Updates pane, and what it shares
// with the What's New view: release-note text as inline Markdown (links,
// emphasis, strong and code spans; block syntax stays literal; text that does
// not parse shows plain) and a release date shown in UTC, so the day written
// in the notes shows in every time zone.
//
// The section lists the environment's release notes newest first as rows that
// open and close; the row of the running version carries an "Installed" badge
// and is open when the section first comes on screen (else the newest row).
// Links in the notes open only through the environment's router (openURL,
// which checks the address). Main thread.
#include "Platform/DateFormat.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Texts/ReleaseNotes.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <QUrl>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class QVBoxLayout;

namespace stridelog {

// Text with styled runs, read from inline Markdown.
struct InlineMarkdown {
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        bool strong = false;
        bool emphasis = false;
        bool code = false;
        std::optional<QUrl> link;
        bool operator==(const Run&) const = default;
    };
    QString text;
    std::vector<Run> runs;

    static InlineMarkdown plain(QString text) { return { std::move(text), {} }; }
    // `other` after this text, its runs moved along.
    void append(const InlineMarkdown& other);
    bool operator==(const InlineMarkdown&) const = default;
};

// Inline Markdown: **strong**/__strong__, *emphasis*/_emphasis_, `code`,
// [text](address) and backslash escapes. A marker without its partner stays
// literal; so does every block syntax ("# ", "- ").
InlineMarkdown inlineMarkdown(const QString& source);

// How a release's date is written: `abbreviated` with the month's short name
// ("Mar 2, 2026", "2. März 2026", "26. Okt. 2026"), `full` with its whole
// name ("March 2, 2026").
enum class ReleaseDateStyle { abbreviated, full };

// The date in `style`, no time, in `locale`, in UTC.
QString releaseDateText(Instant date, ReleaseDateStyle style, const Locale& locale);

// Inline Markdown wrapped to its width in the interface font; links in the
// stage palette's link ink (or the accent colour), opened through the
// environment's router.
class MarkdownTextView final : public EnvironmentWidget {
public:
    enum class LinkInk { stage, accent };
    struct Style {
        double points = 12;
        int weight = QFont::Normal;
        InkLevel ink = InkLevel::label2;
        Qt::Alignment alignment = Qt::AlignLeft;
        LinkInk linkInk = LinkInk::stage;
    };

    MarkdownTextView(InlineMarkdown text, Style style, QWidget* parent = nullptr);

    const InlineMarkdown& text() const { return text_; }
    // The link under a point of the view, if any.
    std::optional<QUrl> linkAt(const QPointF& point) const;
    // Routes openURL with the address, as a click on the link does (or hands
    // it to the link handler when one is set).
    void openLink(const QUrl& url) const;
    void setLinkHandler(std::function<void(const QUrl&)> handler) { linkHandler_ = std::move(handler); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double layOut(QTextLayout& layout, double width) const;

    InlineMarkdown text_;
    Style style_;
    std::function<void(const QUrl&)> linkHandler_;
};

// The section: nothing at all without notes.
class ReleaseHistorySection final : public EnvironmentWidget {
public:
    explicit ReleaseHistorySection(QString currentVersion, QWidget* parent = nullptr);

    // The version open first: the running version's entry, else the newest.
    static std::optional<QString> initialExpandedVersion(const ReleaseNotes& notes, const QString& currentVersion);
    // The entry is the one the running version finds, by its exact text.
    static bool isInstalled(const ReleaseNotes& notes, const QString& currentVersion, const ReleaseNotes::Entry& entry);
    // "Version 1.4.0, Installed, Mar 2, 2026".
    static QString accessibleText(const ReleaseNotes::Entry& entry, bool installed, const Localizer& localizer,
        const Locale& locale);

    const QString& currentVersion() const { return currentVersion_; }
    bool isExpanded(const QString& version) const;
    // Opens or closes one row: its chevron turns and its notes fade in or
    // out while the row's height follows them, ease-out over 0.18 s, or at
    // once when the display preferences reduce motion.
    void setExpanded(const QString& version, bool expanded);
    static constexpr int toggleMilliseconds = 180;
    // The versions of the rows shown, in order.
    QStringList shownVersions() const;
    QWidget* row(const QString& version) const;

protected:
    void showEvent(QShowEvent* event) override;
    void environmentChanged() override;

private:
    void rebuild();
    void revealBody(QWidget* body, bool opening);

    QString currentVersion_;
    std::set<QString> expanded_;
    bool didSetInitialExpansion_ = false;
    ReleaseNotes shownNotes_;
    bool built_ = false;
    QString builtFor_;
    QVBoxLayout* layout_;
};

} // namespace stridelog
