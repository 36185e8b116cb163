/*
 * Shows feedback conversations as a list beside either one thread with its reply composer or a
 * form for a new message. ORVFeedbackView holds the selection, builds a frame for its layout,
 * fills the list and puts the form or the thread into a stacked detail; ORVConversationView shows
 * one conversation and sends replies and diagnostics. Both rebuild their widgets from ORVFeedback
 * whenever it reports changed conversations, so drafts, attachments, errors and the selection live
 * in members, not in the widgets. The frame marks the detail with a stage placement, which the
 * thread reads to choose between its two looks. Sending runs in coroutines that check whether the
 * view still exists before they touch it.
 */
#include "ORVFeedbackUI/ORVConversationViews.h"
#include "ORVCoreKitUI/ORVDrawing.h"

#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVStage.h"
#include "ORVCoreKitUI/ORVSymbolSet.h"
#include "ORVCoreKitUI/ORVWindowHost.h"
#include "ORVFeedbackUI/ORVAttachmentIntake.h"
#include "ORVFeedbackUI/ORVFeedbackComposeView.h"
#include "ORVFeedbackUI/ORVFeedbackWidgets.h"
#include "ORVFeedbackUI/ORVKitComponents.h"
#include "ORVFeedbackUI/ORVWindowSnapshot.h"
#include "ORVReportUI/ORVKitLocale.h"
#include "ORVReportUI/ORVReportPreview.h"

#include "Platform/Calendar.h"
#include "Platform/DateFormat.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QEvent>
#include <QMenu>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedLayout>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <qcoro/qcorotask.h>

#include <algorithm>

namespace orv {

namespace {

using ORVFeedbackWidgets::markHeading;
using ORVFeedbackWidgets::label;

// Replaces the colour's own alpha rather than scaling it. A caller that wants to keep a
// translucent colour's share multiplies first, as ORVBubble does for its fill.
QColor alpha(QColor color, double a)
{
    color.setAlphaF(a);
    return color;
}

QDateTime dateTime(Instant instant)
{
    // Unix time comes in seconds with a fraction; multiplying before the cast keeps the
    // milliseconds, so 12.345 s becomes 12345 ms and not 12000. The result is in local time.
    return QDateTime::fromMSecsSinceEpoch(qint64(instant.toUnix() * 1000.0));
}

// Hours and minutes as the locale writes them, without seconds.
QString shortTime(const QTime& time, const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // "h:mm:ss AP" becomes "h:mm AP"; a format without ":ss" passes through unchanged.
    format.remove(QStringLiteral(":ss"));
    return locale.toString(time, format);
}

// A rounded shape behind a column: filled, with an optional inner border,
// or drawn as a stage card.
class ORVBubble : public ORVKitView, public ORVShadowCaster {
public:
    // With `stageCard` set, the fill, its alpha and the border are ignored and the card's colours
    // come from the theme, so callers pass an empty colour and 0. Otherwise `border` is a colour
    // with its own opacity, and none draws no edge.
    ORVBubble(ORVColor fill, double fillAlpha, std::optional<std::pair<ORVColor, double>> border, double radius, bool stageCard,
        QWidget* parent = nullptr)
        : ORVKitView(parent)
        , fill_(std::move(fill))
        , fillAlpha_(fillAlpha)
        , border_(std::move(border))
        , radius_(radius)
        , stageCard_(stageCard)
    {
        // A card does not paint its own shadow: registered here, it has paintCastShadows() called
        // to paint the shadow behind it. A plain bubble casts none and is not registered.
        if (stageCard_)
            ORVShadowBackdrop::follow(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a point inside the widget, so the border stroke, which lies half on each side of
        // the path, is not cut off at the edges.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (stageCard_) {
            // Its shadows are the widget's behind.
            ORVStageCard::paintFill(painter, r.adjusted(1, 0, -1, -2), radius_, color(theme().colors.stageCard));
            ORVStageCard::paintEdge(painter, r.adjusted(1, 0, -1, -2), radius_, scheme());
            return;
        }
        QPainterPath shape;
        shape.addPath(ORVDrawing::continuousRoundedRect(r, radius_));
        // The two opacities multiply: a fill that is itself 0.5 opaque, drawn at a fillAlpha of
        // 0.55, ends at 0.275.
        painter.fillPath(shape, alpha(color(fill_), fillAlpha_ * color(fill_).alphaF()));
        if (border_) {
            painter.setPen(QPen(alpha(color(border_->first), border_->second), 0.5));
            painter.drawPath(shape);
        }
    }

public:
    void paintCastShadows(QPainter& painter, const QRectF& rect) const override
    {
        if (!stageCard_)
            return;
        const ORVTheme t = theme();
        // The two insets repeat those paintEvent() applies to the card. Change them together, or
        // the shadow no longer lies under the card's edge.
        ORVStageCard::paintShadows(painter, rect.adjusted(0.5, 0.5, -0.5, -0.5).adjusted(1, 0, -1, -2), radius_,
            color(t.colors.stageCard), t.colors, scheme());
    }

private:
    ORVColor fill_;
    double fillAlpha_;
    std::optional<std::pair<ORVColor, double>> border_;
    double radius_;
    bool stageCard_;
};

// A strip drawn in a colour at an opacity (the diagnostics card's back).
class ORVTintedStrip : public ORVKitView {
public:
    ORVTintedStrip(ORVColor tint, double opacity, double radius, QWidget* parent = nullptr)
        : ORVKitView(parent)
        , tint_(std::move(tint))
        , opacity_(opacity)
        , radius_(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addPath(ORVDrawing::continuousRoundedRect(QRectF(rect()), radius_));
        // The opacity here replaces the tint's own alpha, unlike the bubble's fill, where the two
        // multiply. A radius of 0 gives the square strip used outside the stage.
        painter.fillPath(shape, alpha(color(tint_), opacity_));
    }

private:
    ORVColor tint_;
    double opacity_;
    double radius_;
};

// A rule, an upper-case day text, a rule.
class ORVDayHeading : public ORVKitView {
public:
    ORVDayHeading(QString text, QWidget* parent = nullptr)
        : ORVKitView(parent)
        , text_(std::move(text))
    {
        setObjectName(QStringLiteral("conversationDayHeading"));
        markHeading(this);
        // One element for the rules and the text: the day as written.
        setAccessibleName(text_);
        setFixedHeight(18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont font = theme().typography.caption;
        // Takes the family from the theme's caption but fixes the size at 10.5, so the heading
        // fits the fixed height of 18 whatever size the caption has.
        font = ORVFonts::make(font.family(), 10.5);
        font.setBold(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        painter.setFont(font);
        const QString shown = text_.toUpper();
        // Measured after bold and letter spacing are set and on the upper-case text, since each of
        // them changes the width the rules have to leave free.
        const double w = QFontMetricsF(font).horizontalAdvance(shown);
        const double x = (width() - w) / 2;
        painter.setPen(color(theme().colors.textSecondary));
        painter.drawText(QRectF(x, 0, w + 2, height()), Qt::AlignCenter, shown);
        const QColor rule = color(theme().colors.border);
        // Each rule stops 10 short of the text. At a width of 300 with a text 80 wide, x is 110:
        // the left rule runs from 0 to 100, the right one from 200 to 300. When the text leaves no
        // room, the rules shrink to nothing instead of getting a negative width.
        painter.fillRect(QRectF(0, height() / 2.0, std::max(0.0, x - 10), 1), rule);
        painter.fillRect(QRectF(x + w + 10, height() / 2.0, std::max(0.0, width() - x - w - 10), 1), rule);
    }

private:
    QString text_;
};

// The status chip of the stage header: dot and status on a tinted capsule.
class ORVStatusChip : public ORVKitView {
public:
    ORVStatusChip(QString text, bool answered, QWidget* parent = nullptr)
        : ORVKitView(parent)
        , text_(std::move(text))
        , answered_(answered)
    {
    }
    QSize sizeHint() const override
    {
        QFont font = theme().typography.caption;
        font.setWeight(QFont::DemiBold);
        // The width adds up what paintEvent() draws: 9 before the dot, the dot of 5, 5 to the
        // text, the text, 9 after it. The text is painted from 19, the sum of the first three, so
        // a change to one place needs the other. A text 60 wide gives 88.
        return { 9 + 5 + 5 + QFontMetrics(font).horizontalAdvance(text_) + 9, QFontMetrics(font).height() + 6 };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor chip = color(answered_ ? theme().colors.accent : theme().colors.textSecondary);
        const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        QPainterPath shape;
        shape.addPath(ORVDrawing::continuousRoundedRect(r, r.height() / 2));
        // An answered conversation gets the accent with a fine border, any other status a fainter
        // grey with none; dot and text share the chip's colour in both cases.
        painter.fillPath(shape, alpha(chip, answered_ ? 0.12 : 0.10));
        if (answered_) {
            painter.setPen(QPen(alpha(chip, 0.35), 0.5));
            painter.drawPath(shape);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(chip);
        painter.drawEllipse(QRectF(9, height() / 2.0 - 2.5, 5, 5));
        QFont font = theme().typography.caption;
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(chip);
        painter.drawText(QRectF(19, 0, width() - 19, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
    }

private:
    QString text_;
    bool answered_;
};

// In the window the label takes the ink of the bubble it sits in (`ink`);
// on the stage it is secondary text on a card of its own.
QWidget* receivedAttachment(const ORVConversationMessage::AttachmentInfo& info, bool stage, const ORVTheme& t, ORVColorScheme s,
    QWidget* parent, QColor ink = {})
{
    QWidget* holder = stage ? static_cast<QWidget*>(new ORVBubble({}, 0, std::nullopt, 8, true, parent)) : new QWidget(parent);
    auto* h = new QHBoxLayout(holder);
    // The stage card ends 2 above the widget's bottom to leave space for its shadow, so 7 below
    // the text looks like the 5 above it.
    h->setContentsMargins(stage ? 9 : 0, stage ? 5 : 0, stage ? 9 : 0, stage ? 7 : 0);
    h->setSpacing(5);
    // Without a valid ink the icon falls back to the primary text colour, and the label keeps the
    // palette it inherits.
    const QColor tint = stage ? t.colors.textSecondary.resolve(s) : ink;
    auto* icon = new QLabel(holder);
    icon->setPixmap(
        ORVSymbolSet::icon(info.isImage() ? QStringLiteral("photo") : t.symbols.attachment, tint.isValid() ? tint : t.colors.textPrimary.resolve(s), 12)
            .pixmap(12, 12));
    h->addWidget(icon);
    auto* text = new QLabel(info.name + QStringLiteral(" · ") + ORVFeedbackWidgets::byteCount(info.size), holder);
    text->setFont(t.typography.caption);
    if (tint.isValid()) {
        QPalette p = text->palette();
        p.setColor(QPalette::WindowText, tint);
        text->setPalette(p);
    }
    h->addWidget(text);
    // Symbol and text stay together at the leading edge of a wide bubble.
    h->addStretch(1);
    return holder;
}

} // namespace

// MARK: - Texts

namespace ORVConversationText {

// The order of the tests is the rule: an expired conversation says so whatever else holds, and a
// waiting reply outranks the stored status. An answered conversation to which the user has just
// written therefore reads as sending until the reply is no longer pending.
ORVStringKey statusKey(const ORVConversation& conversation)
{
    if (conversation.gone)
        return ORVStringKey::feedbackStatusExpired;
    if (!conversation.pending.isEmpty())
        return ORVStringKey::feedbackStatusSending;
    switch (conversation.status) {
    case ORVConversation::Status::open:
        return ORVStringKey::feedbackStatusWaiting;
    case ORVConversation::Status::answered:
        return ORVStringKey::feedbackStatusAnswered;
    case ORVConversation::Status::closed:
        return ORVStringKey::feedbackStatusClosed;
    }
    // Reached only if the status holds a value outside the three cases. The switch has no default,
    // so a compiler can point out an enumerator added later.
    return ORVStringKey::feedbackStatusWaiting;
}

// True exactly when statusKey() gives the answered text, so the accent colour and the wording
// agree. A change to the precedence there has to be made here as well.
bool answeredLook(const ORVConversation& conversation)
{
    return conversation.status == ORVConversation::Status::answered && conversation.pending.isEmpty() && !conversation.gone;
}

QString activityDate(const QDateTime& when, const QDateTime& now, const ORVStrings& strings, const ORVBrand& brand, const QLocale& locale)
{
    // Both moments are reduced to local calendar days before they are compared. A message from
    // 23:50 seen at 00:10 is from yesterday, though only twenty minutes old.
    const QDate day = when.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        {
        QString format = locale.timeFormat(QLocale::ShortFormat);
        format.remove(QStringLiteral(":ss"));
        return locale.toString(when.toLocalTime().time(), format);
    }
    if (day == today.addDays(-1))
        return strings.string(ORVStringKey::feedbackYesterday, brand);
    // Abbreviated month and day in the locale's own order and marks ("Dec 18",
    // "18. Dez."), never a year.
    const std::optional<QString> monthDay = stridelog::formatDateFields(
        stridelog::Instant::fromUnix(double(when.toMSecsSinceEpoch()) / 1000.0), u"MMMd", stridelog::TimeZone::current(),
        stridelog::Locale(locale.name()));
    // When the formatter has no result for the locale, Qt's short date stands in, so the row still
    // shows a date.
    return monthDay.value_or(locale.toString(day, QLocale::ShortFormat));
}

// Falls back to an empty string when the formatter has no result. Zone and locale are arguments
// rather than read here, so the same moment can be written for any of them.
QString startedDate(stridelog::Instant createdAt, const stridelog::TimeZone& zone, const stridelog::Locale& locale)
{
    // A skeleton, not a fixed pattern: the locale orders the fields and
    // adds its marks ("26. Dez.", "26 déc.", "12月26日").
    return stridelog::formatDateFields(createdAt, u"MMMd", zone, locale).value_or(QString());
}

// The "j" in the skeleton asks for the hour as the locale prefers it, on a 12- or 24-hour clock,
// with the day-period marks that go with it.
QString messageFooterDate(stridelog::Instant createdAt, const stridelog::TimeZone& zone, const stridelog::Locale& locale)
{
    // The month as a word in every locale (the medium style is numeric in
    // many: "26.12.2026").
    return stridelog::formatDateFieldsLocaleHour(createdAt, u"yMMMdjmm", zone, locale).value_or(QString());
}

// Gives today, yesterday or a full date with its year, judged by calendar days in `zone`. `now`
// comes from the caller, so all headings of one list are measured against the same moment even if
// midnight passes while it is built.
QString dayHeading(stridelog::Instant day, stridelog::Instant now, const stridelog::TimeZone& zone, const stridelog::Locale& locale,
    const ORVStrings& strings, const ORVBrand& brand)
{
    const stridelog::Calendar calendar(zone);
    if (calendar.isSameDay(day, now))
        return strings.string(ORVStringKey::feedbackToday, brand);
    // Steps back one calendar day instead of 24 hours, because a day on which the clocks change is
    // longer or shorter than that. If the step gives no result, the heading falls through to the
    // written date.
    if (const std::optional<stridelog::Instant> yesterday = calendar.adding(stridelog::CalendarUnit::day, -1, now);
        yesterday && calendar.isSameDay(day, *yesterday))
        return strings.string(ORVStringKey::feedbackYesterday, brand);
    return stridelog::formatDateFields(day, u"yMMMd", zone, locale).value_or(QString());
}

} // namespace ORVConversationText

// MARK: - Rows

ORVConversationRow::ORVConversationRow(ORVConversation conversation, bool selected, QWidget* parent)
    : ORVKitView(parent)
    , conversation_(std::move(conversation))
    , selected_(selected)
{
    setAccessibleName(conversation_.preview());
}

namespace {

// Joins what a screen reader says for a row. Empty parts are left out, so no stray commas are
// spoken, and the unread count is added only from 1 up: "Export fails", "Answered" and 2 unread
// give "Export fails, Answered, 2".
QString spokenRow(const QStringList& parts, qint64 unread)
{
    QStringList said;
    for (const QString& part : parts)
        if (!part.isEmpty())
            said << part;
    if (unread >= 1)
        said << QLocale().toString(unread);
    return said.join(QStringLiteral(", "));
}

} // namespace

QString ORVConversationRow::spokenSummary() const
{
    return spokenRow({ conversation_.preview(), text(ORVConversationText::statusKey(conversation_)) }, conversation_.unreadCount());
}

QString ORVStageConversationRow::spokenSummary() const
{
    // `now_` replaces the clock when it is set, here and in paintEvent(), so the spoken date and
    // the painted one are measured alike.
    const QString date = ORVConversationText::activityDate(dateTime(conversation_.lastActivityAt),
        now_.value_or(QDateTime::currentDateTime()), strings(), theme().brand);
    return spokenRow({ conversation_.preview(), text(ORVConversationText::statusKey(conversation_)) + QStringLiteral(" · ") + date },
        conversation_.unreadCount());
}

QSize ORVConversationRow::sizeHint() const
{
    const ORVTheme t = theme();
    // The fixed parts sum to 18, which is what paintEvent() uses: 8 above, 2 between the two lines
    // and 8 below.
    return { 240, 2 + QFontMetrics(t.typography.callout).height() + 2 + QFontMetrics(t.typography.caption).height() + 2 + 12 };
}

void ORVConversationRow::paintEvent(QPaintEvent*)
{
    const ORVTheme t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 6, 6);
        painter.fillPath(shape, alpha(color(t.colors.accent), 0.14));
    }
    const qint64 unread = conversation_.unreadCount();
    const QRectF inner = QRectF(rect()).adjusted(12, 8, -12, -8);
    // Right limit of the preview line. It moves left only when a badge is drawn; the status line
    // below keeps the full width.
    double right = inner.right();
    if (unread >= 1) {
        QFont font = t.typography.caption;
        font = ORVFonts::make(font.family(), 10.5);
        font.setBold(true);
        const QString count = strings().locale().toString(unread);
        // The 12 is padding, 6 on each side of the digits, and the radius of half the height makes
        // round ends. A longer count widens the badge to the left, as its right edge is fixed.
        const double w = QFontMetricsF(font).horizontalAdvance(count) + 12;
        const double h = QFontMetricsF(font).height() + 2;
        const QRectF badge(inner.right() - w, inner.top(), w, h);
        QPainterPath capsule;
        capsule.addPath(ORVDrawing::continuousRoundedRect(badge, h / 2));
        painter.fillPath(capsule, color(t.colors.accent));
        painter.setFont(font);
        painter.setPen(color(t.colors.onAccent));
        painter.drawText(badge, Qt::AlignCenter, count);
        right = badge.left() - 4;
    }
    QFont previewFont = t.typography.callout;
    // The weight is set before anything is measured: semibold letters are wider, and eliding with
    // the normal weight would let an unread preview run into the badge.
    previewFont.setWeight(unread >= 1 ? QFont::DemiBold : QFont::Normal);
    painter.setFont(previewFont);
    painter.setPen(color(t.colors.textPrimary));
    const double lineHeight = QFontMetricsF(previewFont).height();
    painter.drawText(QRectF(inner.left(), inner.top(), right - inner.left(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(previewFont).elidedText(conversation_.preview(), Qt::ElideRight, right - inner.left()));
    painter.setFont(t.typography.caption);
    painter.setPen(color(t.colors.textSecondary));
    painter.drawText(QRectF(inner.left(), inner.top() + lineHeight + 2, inner.width(), QFontMetricsF(t.typography.caption).height()),
        Qt::AlignLeft | Qt::AlignVCenter, text(ORVConversationText::statusKey(conversation_)));
}

ORVStageConversationRow::ORVStageConversationRow(ORVConversation conversation, bool selected, QWidget* parent)
    : ORVKitView(parent)
    , conversation_(std::move(conversation))
    , selected_(selected)
{
    setAttribute(Qt::WA_Hover);
    ORVShadowBackdrop::follow(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Layouts ask for heightForWidth() only when the size policy says the height depends on the
    // width. Without this flag the row would keep the height of its size hint at any width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(conversation_.preview());
}

QSize ORVStageConversationRow::sizeHint() const
{
    // 234 is the width the stage's list gives a row: 270 for the column less its margins of 20 and
    // 16.
    return { 234, heightForWidth(234) };
}

int ORVStageConversationRow::heightForWidth(int width) const
{
    const ORVTheme t = theme();
    QFont previewFont = t.typography.body;
    previewFont.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(previewFont);
    // The 34 is the 22 before the text and the 12 after it, as in paintEvent(). The rectangle is
    // 2000 high so that the measured text can wrap freely, and at least 40 wide for the case of a
    // row not laid out yet.
    const QRect bound = metrics.boundingRect(QRect(0, 0, std::max(40, width - 34), 2000), Qt::TextWordWrap, conversation_.preview());
    const int lines = std::clamp(bound.height() / std::max(1, metrics.height()), 1, 2);
    return 9 + lines * metrics.height() + 3 + QFontMetrics(t.typography.caption).height() + 9;
}

void ORVStageConversationRow::paintCastShadows(QPainter& painter, const QRectF& rect) const
{
    // Only the selected row is drawn as a card, so only it has a shadow. Insets and radius match
    // the card in paintEvent().
    if (!selected_)
        return;
    const ORVTheme t = theme();
    ORVStageCard::paintShadows(painter, rect.adjusted(1, 0.5, -1, -2), 10, color(t.colors.stageCard), t.colors, scheme());
}

void ORVStageConversationRow::paintEvent(QPaintEvent*)
{
    const ORVTheme t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(1, 0.5, -1, -2);
    if (selected_) {
        // On the stage card; its shadows are the list's behind the row.
        ORVStageCard::paintFill(painter, bounds, 10, color(t.colors.stageCard));
        ORVStageCard::paintEdge(painter, bounds, 10, scheme());
    } else if (hovering_) {
        QPainterPath shape;
        shape.addPath(ORVDrawing::continuousRoundedRect(bounds, 10));
        painter.fillPath(shape, alpha(color(t.colors.textPrimary), 0.05));
    }
    if (conversation_.unreadCount() >= 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color(t.colors.accent));
        // The dot lies in the 22 points kept free before the text whether or not anything is
        // unread, so texts line up from row to row.
        painter.drawEllipse(QRectF(9, 15, 7, 7));
    }
    QFont previewFont = t.typography.body;
    previewFont.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(previewFont);
    const double textWidth = width() - 22 - 12;
    // Two lines at most, the second elided.
    QTextLayout layout(conversation_.preview(), previewFont);
    layout.beginLayout();
    QStringList lines;
    int start = 0;
    int lastStart = 0;
    // Lays out up to two lines by hand, because a plain draw call can wrap or elide but not elide
    // just the second line. `start` ends up behind the last character placed, `lastStart` at the
    // first character of the last line.
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(textWidth);
        lastStart = line.textStart();
        const int end = line.textStart() + line.textLength();
        lines << conversation_.preview().mid(start, end - start).trimmed();
        start = end;
    }
    layout.endLayout();
    // Text is left over, so the last line is made again from its first character through the end
    // of the preview and elided. With 90 characters and lines of 0 to 39 and 40 to 79, `start` is
    // 80, and the second line becomes characters 40 to 89 cut with "…".
    if (start < conversation_.preview().size() && !lines.isEmpty())
        lines.back() = metrics.elidedText(conversation_.preview().mid(lastStart), Qt::ElideRight, textWidth);
    painter.setFont(previewFont);
    painter.setPen(color(t.colors.textPrimary));
    double y = 9;
    for (const QString& line : lines) {
        painter.drawText(QRectF(22, y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.height();
    }
    // heightForWidth() counts one line even for an empty preview, so the status has to move down
    // by one here as well.
    if (lines.isEmpty())
        y += metrics.height();
    y += 3;
    QFont status = t.typography.caption;
    status.setWeight(QFont::Medium);
    const QString statusText = text(ORVConversationText::statusKey(conversation_));
    painter.setFont(status);
    painter.setPen(color(ORVConversationText::answeredLook(conversation_) ? t.colors.accent : t.colors.textSecondary));
    const QFontMetricsF sm(status);
    // The status comes first and may take the whole width; the date gets the remainder, possibly
    // none. With 200 for the text and a status 70 wide, the date starts at 92 and has 130. The
    // extra 1 in the status rectangle keeps rounding from clipping its last letter.
    const double statusWidth = std::min(sm.horizontalAdvance(statusText), textWidth);
    painter.drawText(QRectF(22, y, statusWidth + 1, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        sm.elidedText(statusText, Qt::ElideRight, textWidth));
    painter.setFont(t.typography.caption);
    painter.setPen(color(t.colors.textSecondary));
    const QString date = QStringLiteral(" · ")
        + ORVConversationText::activityDate(dateTime(conversation_.lastActivityAt), now_.value_or(QDateTime::currentDateTime()),
            strings(), t.brand, strings().locale());
    painter.drawText(QRectF(22 + statusWidth, y, std::max(0.0, textWidth - statusWidth), sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(t.typography.caption).elidedText(date, Qt::ElideRight, std::max(0.0, textWidth - statusWidth)));
}

void ORVStageConversationRow::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    ORVKitView::enterEvent(event);
}

void ORVStageConversationRow::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    ORVKitView::leaveEvent(event);
}

// MARK: - Thread

ORVConversationView::ORVConversationView(ORVFeedback* feedback, QString conversationID, QWidget* parent)
    : ORVKitView(parent)
    , feedback_(feedback)
    , conversationID_(std::move(conversationID))
{
    // Only the outer layout, the change connection and the shortcut are made here. The thread's
    // own widgets come with the first rebuild().
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(0);
    if (feedback_)
        connect(feedback_, &ORVFeedback::conversationsChanged, this, [this] { rebuild(); });
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // Ctrl+Return counts only while the focus is in this view or in one of its children, so it
    // does not send a reply from elsewhere in the window. sendReply() itself checks whether there
    // is something to send.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { sendReply(); });
}

// The same id changes nothing and keeps the draft. Another id drops draft, attachments and error
// before rebuild(), which would otherwise put them into the new thread's composer.
void ORVConversationView::setConversationID(const QString& id)
{
    if (id == conversationID_)
        return;
    conversationID_ = id;
    reply_.clear();
    attachments_.clear();
    replyError_.reset();
    // No conversation has -1 messages, so rebuild() sees a changed count and scrolls to the newest
    // message instead of restoring the old thread's scroll position.
    shownMessages_ = -1;
    rebuild();
}

void ORVConversationView::setReply(const QString& text)
{
    reply_ = text;
    // The area is written only when its text differs, so a text that is already there is not set
    // again under the user's cursor. `reply_` holds the draft even while no area exists.
    if (replyArea_ && replyArea_->text() != text)
        replyArea_->setText(text);
    if (sendButton_)
        sendButton_->setEnabled(canSendReply());
}

bool ORVConversationView::allowsAttachments() const
{
    return feedback_ && feedback_->options().allowsAttachments;
}

bool ORVConversationView::canSendReply() const
{
    if (sendingReply_)
        return false;
    // An attachment alone is enough to send, while blanks and line breaks alone are not a reply.
    // The button's enabled state and sendReply() both rely on this one test.
    return !reply_.trimmed().isEmpty() || !attachments_.isEmpty();
}

// Takes one of two ways. A reply of text alone empties the composer at once and is handed over
// without waiting for its result. One with attachments stays in the composer, locked, until the
// send ends, and is cleared only on success.
void ORVConversationView::sendReply()
{
    if (!canSendReply() || !feedback_)
        return;
    // Copies, because the members are cleared below or may change before the coroutine is done
    // with them.
    const QString body = reply_;
    const QList<ORVReport::Attachment> taken = attachments_;
    QPointer<ORVConversationView> self(this);
    if (taken.isEmpty()) {
        reply_.clear();
        replyError_.reset();
        rebuild();
        // The lambda captures nothing and takes all it needs as parameters by value. Parameters
        // are kept in the coroutine's frame, whereas captures belong to the lambda object, which
        // is gone when sendReply() returns while the task may still be suspended.
        auto run = [](QPointer<ORVFeedback> feedback, QString id, QString text) -> QCoro::Task<> {
            QCoro::Task<> task = feedback->reply(id, text);
            co_await task;
        };
        run(feedback_, conversationID_, body);
        return;
    }
    // Set before rebuild(), so that the new composer comes up disabled, and kept until the result
    // is in: canSendReply() then refuses a second send by shortcut or button.
    sendingReply_ = true;
    rebuild();
    auto run = [](QPointer<ORVConversationView> self, QPointer<ORVFeedback> feedback, QString id, QString text,
                   QList<ORVReport::Attachment> attachments) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            QCoro::Task<std::optional<ORVConversationMessage>> task = feedback->reply(id, text, attachments);
            co_await task;
        } catch (const std::exception& error) {
            failure = ORVFeedbackWidgets::failureText(error, self);
        }
        // The view may have been destroyed while the upload ran; the pointer is empty then and
        // there is nothing left to update.
        if (!self)
            co_return;
        // After a failure the text and the attachments stay where they are, so the user can try
        // again without choosing the files anew. A success clears them along with the error of an
        // earlier try.
        if (failure) {
            self->replyError_ = failure;
        } else {
            self->reply_.clear();
            self->attachments_.clear();
            self->replyError_.reset();
        }
        // Unlocked before rebuild(), which reads the flag for each control it makes.
        self->sendingReply_ = false;
        self->rebuild();
        Q_EMIT self->stateChanged();
    };
    run(self, feedback_, conversationID_, body, taken);
}

void ORVConversationView::attachFiles()
{
    auto& seams = ORVAttachmentIntake::seams();
    if (!seams.chooseFiles || sendingReply_)
        return;
    // The program may run other events while the chooser is open. No value means cancelled and
    // leaves the list alone, and the composer is rebuilt only after files were chosen.
    const std::optional<QStringList> files = seams.chooseFiles(window());
    if (!files)
        return;
    ORVAttachmentIntake::add(attachments_, ORVAttachmentIntake::fromFiles(*files));
    rebuild();
}

void ORVConversationView::attachWindowSnapshot()
{
    // The snapshot goes through the same merge as files do, so with five attachments in place it
    // is refused and the alert sounds.
    ORVAttachmentIntake::add(attachments_, { ORVWindowSnapshot::snapshot(ORVAttachmentIntake::nowSeconds()) });
    rebuild();
}

bool ORVConversationView::acceptDrop(const QMimeData& data)
{
    // The state is tested again although dragEnterEvent() did so: while the drag hovered, the
    // conversation may have expired or a send may have begun.
    const auto conversation = feedback_ ? feedback_->conversation(conversationID_) : std::nullopt;
    if (!allowsAttachments() || !conversation || conversation->gone || sendingReply_)
        return false;
    const auto candidates = ORVAttachmentIntake::fromDrop(data, ORVAttachmentIntake::nowSeconds());
    // True answers that the drop was taken here, not that it added something: a drop that yields
    // no candidate changes nothing and is still accepted.
    if (candidates.isEmpty())
        return true;
    ORVAttachmentIntake::add(attachments_, candidates);
    rebuild();
    return true;
}

void ORVConversationView::removeAttachment(const QString& name)
{
    attachments_.removeIf([&](const ORVReport::Attachment& a) { return a.name == name; });
    rebuild();
}

void ORVConversationView::discardPendingReply(const QUuid& id)
{
    // The row is not removed here; it goes with a rebuild(), which the feedback's change signal
    // starts.
    if (feedback_)
        feedback_->discardReply(id, conversationID_);
}

ORVReport ORVConversationView::diagnosticsReport() const
{
    if (!feedback_)
        return {};
    // What the request would carry: the diagnostics as they are, this
    // computer's description without a channel, nothing else.
    ORVReport report;
    report.kind = ORVReportKind::feedback;
    // Without a running core there is no context: the description then uses the main bundle and an
    // empty process name. previewDiagnostics() returns before it comes to that.
    const std::shared_ptr<ORVCore> core = ORVCore::shared();
    const ORVCoreContext* context = core ? &core->context() : nullptr;
    report.client = ORVClientInfo::current(context ? context->hostBundle() : ORVBundle::main(),
        context ? context->configuration().process : QString(), std::nullopt);
    report.attachments = feedback_->makeDiagnostics();
    return report;
}

void ORVConversationView::previewDiagnostics()
{
    if (!feedback_ || !ORVCore::shared())
        return;
    ORVReportPreview::present(diagnosticsReport());
}

void ORVConversationView::sendRequestedDiagnostics()
{
    if (!feedback_ || sendingDiagnostics_)
        return;
    // Blocks a second send while one runs; rebuild() then shows the card's button disabled and
    // busy.
    sendingDiagnostics_ = true;
    rebuild();
    auto run = [](QPointer<ORVConversationView> self, QPointer<ORVFeedback> feedback, QString id) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            QCoro::Task<> task = feedback->sendDiagnostics(id, std::nullopt);
            co_await task;
        } catch (const std::exception& error) {
            failure = ORVFeedbackWidgets::failureText(error, self);
        }
        if (!self)
            co_return;
        // Assigned in either case: a success stores no value and so removes the error of an
        // earlier try, which stays on screen until this result is in.
        self->diagnosticsError_ = failure;
        self->sendingDiagnostics_ = false;
        self->rebuild();
        Q_EMIT self->stateChanged();
    };
    run(QPointer(this), feedback_, conversationID_);
}

void ORVConversationView::environmentChanged()
{
    // Colours, fonts and texts are resolved into the widgets as they are made, so a change of
    // theme, scheme or language needs new widgets, not just a repaint.
    rebuild();
}

void ORVConversationView::showDropHighlight(bool shown)
{
    // Made at the first drag that needs it. It is a child of the view and not of `content_`, so it
    // outlives a rebuild() that happens during a drag.
    if (!dropHighlight_ && shown)
        dropHighlight_ = new ORVDropHighlight(this);
    if (dropHighlight_)
        dropHighlight_->setTargeted(shown);
}

void ORVConversationView::dragEnterEvent(QDragEnterEvent* event)
{
    const auto conversation = feedback_ ? feedback_->conversation(conversationID_) : std::nullopt;
    // Ignoring the enter event keeps Qt from delivering the drop here. The conditions are those of
    // acceptDrop() plus a look at the offered formats, so the highlight appears only where a drop
    // would be taken.
    if (!allowsAttachments() || !conversation || conversation->gone || sendingReply_
        || !ORVAttachmentIntake::offersAttachments(*event->mimeData())) {
        event->ignore();
        return;
    }
    dropTargeted_ = true;
    showDropHighlight(true);
    event->acceptProposedAction();
}

void ORVConversationView::dragLeaveEvent(QDragLeaveEvent* event)
{
    dropTargeted_ = false;
    showDropHighlight(false);
    ORVKitView::dragLeaveEvent(event);
}

void ORVConversationView::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight has to be taken away here as well
    // as in dragLeaveEvent().
    dropTargeted_ = false;
    showDropHighlight(false);
    if (acceptDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ORVConversationView::revealLatest()
{
    if (scroll_) {
        // The last message's row at the bottom edge (the pending replies
        // below it stay out of view); nothing to do without messages.
        QPointer<QScrollArea> scroll = scroll_;
        // Deferred until the event loop runs again, because a thread just rebuilt has not been
        // laid out and its rows have no positions yet. The pointer is guarded since another
        // rebuild() may replace the scroll area first.
        QTimer::singleShot(0, this, [scroll] {
            if (!scroll || !scroll->widget())
                return;
            QWidget* last = nullptr;
            // Compares bottom edges instead of trusting the order in which findChildren() lists
            // the rows. The positions are mapped to the scrolled widget, the coordinates the
            // scroll bar counts in.
            for (QWidget* row : scroll->widget()->findChildren<QWidget*>(QStringLiteral("messageRow")))
                if (!last || row->mapTo(scroll->widget(), QPoint(0, row->height())).y()
                        > last->mapTo(scroll->widget(), QPoint(0, last->height())).y())
                    last = row;
            if (!last)
                return;
            const int bottom = last->mapTo(scroll->widget(), QPoint(0, last->height())).y();
            QScrollBar* bar = scroll->verticalScrollBar();
            // With a bottom edge at 900 and a viewport 400 high, the bar goes to 500. A thread
            // shorter than the viewport would give a negative value, which the clamp turns into
            // the minimum.
            bar->setValue(std::clamp(bottom - scroll->viewport()->height(), bar->minimum(), bar->maximum()));
        });
    }
    if (feedback_)
        feedback_->markRead(conversationID_);
}

// Builds the stage's header; in a window the title bar carries the preview instead. The result has
// no parent yet, and the caller's layout takes it.
QWidget* ORVConversationView::buildHeader(const ORVConversation& conversation)
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    auto* header = new QWidget;
    auto* v = new QVBoxLayout(header);
    v->setContentsMargins(28, 0, 28, 6);
    v->setSpacing(8);
    // One to three lines, the third cut with "…" when the preview runs on.
    auto* title = ORVFeedbackWidgets::limitedLabel(conversation.preview(), t.typography.displayTitle,
        t.colors.textPrimary.resolve(s), 3);
    title->setObjectName(QStringLiteral("conversationTitle"));
    markHeading(title);
    v->addWidget(title);
    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    status->addWidget(new ORVStatusChip(text(ORVConversationText::statusKey(conversation)), ORVConversationText::answeredLook(conversation), header));
    QString started = text(ORVStringKey::feedbackStarted,
        { { QStringLiteral("date"), ORVConversationText::startedDate(conversation.createdAt, stridelog::TimeZone::current(), kitLocale(strings())) } });
    // The first category with the conversation's id puts its title before the date, as in "title ·
    // started". If the id is not among the categories, the date stands alone.
    if (feedback_)
        for (const ORVFeedbackCategory& c : feedback_->categories())
            if (c.id == conversation.category) {
                started = c.title + QStringLiteral(" · ") + started;
                break;
            }
    status->addWidget(label(started, t.typography.caption, t.colors.textSecondary.resolve(s)));
    status->addStretch(1);
    v->addLayout(status);
    return header;
}

// Builds one message for either look. The stage has name and time above, attachments as cards
// below and a bubble only for a body; the window has everything in the bubble and a footer with
// date and time. User messages sit at the right, the team's at the left.
QWidget* ORVConversationView::buildMessageRow(const ORVConversation& conversation, const ORVConversationMessage& message, bool stage)
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    const bool user = message.author == ORVConversationMessage::Author::user;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("messageRow"));
    row->setProperty("seq", QVariant::fromValue<qint64>(message.seq));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // The stage's row is 10 apart; the window's keeps the default 8.
    h->setSpacing(stage ? 10 : 8);
    auto* column = new QVBoxLayout;
    column->setSpacing(stage ? 5 : 3);
    const Qt::Alignment side = user ? Qt::AlignRight : Qt::AlignLeft;
    const QString author = user ? text(ORVStringKey::feedbackYou) : t.brand.teamName;
    // Marks only the newest team message, and only once the read position has reached it. With
    // latestTeamSeq 7 and userReadSeq 7, message 7 carries the mark and message 5 does not; with
    // userReadSeq 5, none does.
    const bool seen = !user && message.seq == conversation.latestTeamSeq && conversation.userReadSeq >= message.seq;
    const QDateTime created = dateTime(message.createdAt).toLocalTime();
    if (stage) {
        auto* line = new QHBoxLayout;
        // The stretch goes before the labels for the user and after them for the team, which
        // pushes the line to the same side as the bubble below it.
        line->setSpacing(6);
        if (user)
            line->addStretch(1);
        QFont authorFont = t.typography.callout;
        authorFont.setWeight(QFont::DemiBold);
        line->addWidget(label(author, authorFont, t.colors.textPrimary.resolve(s)));
        line->addWidget(label(shortTime(created.time(), strings().locale()), t.typography.caption, t.colors.textSecondary.resolve(s)));
        if (seen)
            line->addWidget(label(QStringLiteral("· ") + text(ORVStringKey::feedbackSeen), t.typography.caption, t.colors.textTertiary.resolve(s)));
        if (!user)
            line->addStretch(1);
        column->addLayout(line);
    } else {
        column->addWidget(label(author, t.typography.caption, t.colors.textSecondary.resolve(s)), 0, side);
    }
    // The window's bubble holds the body and the attachments and stands for
    // the message even when both are empty; the stage draws a bubble for a
    // body only (its attachments sit under it), so a message without one
    // keeps just its author line there.
    const bool hasBubble = !stage || !message.body.isEmpty();
    if (hasBubble) {
        // There are three looks: an accent-tinted, bordered bubble for the user on the stage, a
        // shadowed card for the team there, and a plain filled bubble in the window, coloured by
        // author.
        ORVBubble* bubble = stage ? (user ? new ORVBubble(t.colors.accent, 0.12, std::pair(t.colors.accent, 0.35), 12, false, row)
                                          : new ORVBubble({}, 0, std::nullopt, 12, true, row))
                                  : new ORVBubble(user ? t.colors.userBubble : t.colors.teamBubble, 1, std::nullopt, 14, false, row);
        auto* b = new QVBoxLayout(bubble);
        // 10 below the text; a team card's shadow takes 2 more under its edge.
        b->setContentsMargins(stage ? 13 : 12, stage ? 10 : 8, stage ? 13 : 12, stage ? (user ? 10 : 12) : 8);
        b->setSpacing(6);
        if (!message.body.isEmpty()) {
            const QColor textColor = stage ? t.colors.textPrimary.resolve(s)
                                           : (user ? t.colors.userBubbleText : t.colors.teamBubbleText).resolve(s);
            // As wide as its longest line where the row has the room (the
            // other side keeps its 60 or 80), wrapping when it has not.
            auto* body = ORVFeedbackWidgets::flexibleLabel(message.body, t.typography.body, textColor);
            body->setTextInteractionFlags(Qt::TextSelectableByMouse);
            b->addWidget(body);
        }
        if (!stage)
            for (const auto& info : message.attachments)
                b->addWidget(receivedAttachment(info, false, t, s, bubble,
                    (user ? t.colors.userBubbleText : t.colors.teamBubbleText).resolve(s)));
        bubble->setObjectName(QStringLiteral("bubble"));
        column->addWidget(bubble, 0, side);
    }
    if (stage)
        for (const auto& info : message.attachments)
            column->addWidget(receivedAttachment(info, true, t, s, row), 0, side);
    if (!stage) {
        QString footer = ORVConversationText::messageFooterDate(message.createdAt, stridelog::TimeZone::current(), kitLocale(strings()));
        if (seen)
            footer += QStringLiteral(" · ") + text(ORVStringKey::feedbackSeen);
        column->addWidget(label(footer, t.typography.caption, t.colors.textTertiary.resolve(s)), 0, side);
    }
    // The row's spacing falls between the flexible space and the column as
    // well; a box layout puts none next to a spacer item, so the fixed space
    // carries it.
    if (user) {
        // On the stage this is 80 + 10 = 90, in the window 60 + 8 = 68: the least a bubble leaves
        // free on the far side. The stretch takes whatever else is left when the message is short.
        h->addSpacing((stage ? 80 : 60) + h->spacing());
        h->addStretch(1);
        h->addLayout(column);
    } else {
        // The brand's icon stands beside team messages on the stage only. It is marked decorative
        // because the author line already names the team.
        if (stage) {
            auto* icon = new QLabel(row);
            ORVFeedbackWidgets::markDecorative(icon);
            icon->setPixmap(t.brand.resolvedIcon().pixmap(30, 30));
            icon->setFixedSize(30, 30);
            h->addWidget(icon, 0, Qt::AlignTop);
        }
        h->addLayout(column);
        h->addStretch(1);
        h->addSpacing((stage ? 80 : 60) + h->spacing());
    }
    return row;
}

// Builds a reply that is not among the messages yet. It looks like a user's message in paler
// colours (0.07 instead of 0.12 on the stage, 0.55 instead of 1 in the window) and carries a
// status line in place of a time.
QWidget* ORVConversationView::buildPendingRow(const ORVPendingReply& pending, bool stage)
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pendingRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // The default 8 in both arrangements (the stage's message rows are 10
    // apart, a waiting reply's row is not), also between the flexible space
    // and the column (a box layout puts none next to a spacer item).
    h->setSpacing(8);
    h->addSpacing((stage ? 80 : 60) + h->spacing());
    h->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(stage ? 5 : 3);
    ORVBubble* bubble = stage ? new ORVBubble(t.colors.accent, 0.07, std::pair(t.colors.accent, 0.25), 12, false, row)
                              : new ORVBubble(t.colors.userBubble, 0.55, std::nullopt, 14, false, row);
    auto* b = new QVBoxLayout(bubble);
    b->setContentsMargins(stage ? 13 : 12, stage ? 10 : 8, stage ? 13 : 12, stage ? 10 : 8);
    auto* body = ORVFeedbackWidgets::flexibleLabel(pending.body, t.typography.body,
        stage ? t.colors.textPrimary.resolve(s) : t.colors.userBubbleText.resolve(s));
    b->addWidget(body);
    column->addWidget(bubble, 0, Qt::AlignRight);
    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    // A rejected reply turns the status red and gets a link to delete it; one still on its way
    // offers no action.
    const QColor tone = pending.rejected ? t.colors.danger.resolve(s) : t.colors.textTertiary.resolve(s);
    status->addStretch(1);
    status->addWidget(label(text(pending.rejected ? ORVStringKey::feedbackNotSent : ORVStringKey::feedbackStatusSending), t.typography.caption, tone));
    if (pending.rejected) {
        auto* remove = new ORVLinkButton(text(ORVStringKey::feedbackDelete), row);
        remove->setLinkFont(t.typography.caption);
        // Copied for the click handler, since `pending` refers into the conversation that
        // rebuild() holds only while it runs.
        const QUuid id = pending.id;
        connect(remove, &QAbstractButton::clicked, this, [this, id] { discardPendingReply(id); });
        status->addWidget(remove);
    }
    column->addLayout(status);
    h->addLayout(column);
    return row;
}

namespace {

// Keeps the diagnostics error at the card's lower leading corner, moved 14
// points down, as the card and its holder move or change size.
class DiagnosticsErrorPlacement final : public QObject {
public:
    // The error label is the parent, so this object ends with it. It watches the holder as well as
    // the card: when the thread moves the holder, the card keeps its position inside it and
    // reports nothing.
    DiagnosticsErrorPlacement(QLabel* error, QWidget* card, QWidget* holder)
        : QObject(error)
        , error_(error)
        , card_(card)
    {
        card->installEventFilter(this);
        holder->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
        // Passes the event on, so card and holder handle their own moves and resizes as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        // Only once the card lies in the thread's content (the card is made
        // before its holder is laid out there).
        if (!error_ || !card_ || !error_->parentWidget() || !error_->parentWidget()->isAncestorOf(card_))
            return;
        // Asks whether the card is visible as far as the common parent, not on screen. The label
        // can thus be set up before the window is shown and hides when the card does.
        error_->setVisible(card_->isVisibleTo(error_->parentWidget()));
        const QPoint corner = card_->mapTo(error_->parentWidget(), QPoint(0, card_->height()));
        const int width = std::max(0, card_->width() - 24);
        // A label that does not wrap has no height for a width and answers -1; its size hint is
        // used then.
        const int height = error_->heightForWidth(width) > 0 ? error_->heightForWidth(width) : error_->sizeHint().height();
        // With the card's lower edge at 200 and an error 30 high, the label runs from 184 to 214,
        // so its bottom is 14 below the card. A card 400 wide gives it 376, 12 in from each side.
        error_->setGeometry(corner.x() + 12, corner.y() + 14 - height, width, height);
        // The label overlaps widgets that are laid out after the card, so it has to be brought
        // above them each time.
        error_->raise();
    }

    QPointer<QLabel> error_;
    QPointer<QWidget> card_;
};

} // namespace

QWidget* ORVConversationView::buildDiagnosticsCard(bool stage)
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    auto* holder = new QWidget;
    auto* outer = new QVBoxLayout(holder);
    // On the stage the strip is a rounded card set in from the sides; in the window it runs from
    // edge to edge with square corners.
    outer->setContentsMargins(stage ? 24 : 0, 0, stage ? 24 : 0, stage ? 8 : 0);
    outer->setSpacing(0);
    auto* card = new ORVTintedStrip(t.colors.accent, 0.08, stage ? 12 : 0, holder);
    card->setObjectName(QStringLiteral("diagnosticsCard"));
    auto* h = new QHBoxLayout(card);
    h->setContentsMargins(12, 12, 12, 12);
    h->setSpacing(10);
    auto* icon = new QLabel(card);
    icon->setPixmap(ORVSymbolSet::icon(QStringLiteral("stethoscope"), t.colors.accent.resolve(s), 16).pixmap(16, 16));
    h->addWidget(icon);
    // At most three lines, the third cut with "…".
    QLabel* request = ORVFeedbackWidgets::limitedLabel(text(ORVStringKey::feedbackDiagnosticsRequest), t.typography.callout,
        t.colors.textPrimary.resolve(s), 3);
    request->setObjectName(QStringLiteral("diagnosticsRequest"));
    h->addWidget(request, 1);
    auto* preview = new ORVLinkButton(text(ORVStringKey::seeWhatsSent), card);
    connect(preview, &QAbstractButton::clicked, this, [this] { previewDiagnostics(); });
    h->addWidget(preview);
    auto* send = new QPushButton(text(ORVStringKey::feedbackDiagnosticsSend), card);
    send->setObjectName(QStringLiteral("sendDiagnostics"));
    // The card's one action, on the accent like every main action of the kit;
    // while sending, a small activity indicator stands in for its title.
    styleProminentButton(send, t, s);
    // Both calls read the same flag, so the button is locked and shows the indicator for exactly
    // as long as a send runs.
    send->setEnabled(!sendingDiagnostics_);
    setButtonBusy(send, sendingDiagnostics_, t.colors.onAccent.resolve(s));
    connect(send, &QPushButton::clicked, this, [this] { sendRequestedDiagnostics(); });
    h->addWidget(send);
    outer->addWidget(card);
    if (diagnosticsError_) {
        // Over the card, not below it: at its lower leading corner, 12 in from
        // its sides and moved 14 points down, so the error hangs below the
        // card over what follows and takes no room of its own. It lies on the
        // thread's content, which nothing clips to the card's rounded shape.
        QWidget* over = content_ ? static_cast<QWidget*>(content_) : static_cast<QWidget*>(this);
        auto* error = label(*diagnosticsError_, t.typography.caption, t.colors.danger.resolve(s), true);
        error->setObjectName(QStringLiteral("diagnosticsError"));
        // rebuild() sets `content_` before it builds this card. The label belongs to that content
        // and no layout manages it, so it goes when the content goes and its place comes from the
        // follower below.
        error->setParent(over);
        // The label covers part of what lies below the card; clicks have to go through it to the
        // controls there.
        error->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* follower = new DiagnosticsErrorPlacement(error, card, holder);
        Q_UNUSED(follower);
    }
    return holder;
}

// Builds the reply area and points `replyArea_` and `sendButton_` at the new widgets. Draft,
// attachments, error and lock are read from the members, so a composer made anew in the middle of
// writing looks as it did before.
QWidget* ORVConversationView::buildComposer(bool stage)
{
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    QWidget* composer = stage ? static_cast<QWidget*>(new ORVStageCardView(12)) : new QWidget;
    auto* v = new QVBoxLayout(composer);
    // The stage card holds its contents 8 in from every edge; the window's
    // composer is padded 12.
    const int inset = stage ? 8 : 12;
    v->setContentsMargins(inset, inset, inset, inset);
    v->setSpacing(6);
    if (!attachments_.isEmpty()) {
        auto* chips = new QWidget(composer);
        auto* c = new QVBoxLayout(chips);
        c->setContentsMargins(stage ? 6 : 0, 0, stage ? 6 : 0, 0);
        c->setSpacing(4);
        for (const auto& attachment : attachments_) {
            // The chip's remove handler keeps its own copy of the name: removing the attachment
            // rebuilds the composer, and the list element it came from is gone by then.
            const QString name = attachment.name;
            auto* chip = new ORVAttachmentChip(attachment, [this, name] { removeAttachment(name); }, this);
            // What is on its way stays as it is until the send ends.
            chip->removeButton()->setEnabled(!sendingReply_);
            c->addWidget(chip);
        }
        v->addWidget(chips);
    }
    if (replyError_) {
        auto* error = label(*replyError_, t.typography.caption, t.colors.danger.resolve(s), true);
        error->setContentsMargins(stage ? 6 : 0, 0, stage ? 6 : 0, 0);
        v->addWidget(error);
    }
    replyArea_ = new ORVTextArea(text(ORVStringKey::feedbackReplyPlaceholder), stage ? 54 : 64, composer);
    replyArea_->setDrawsChrome(!stage);
    // The draft goes in before the change callback is attached, so filling the area is not taken
    // for typing.
    replyArea_->setText(reply_);
    replyArea_->setEnabled(!sendingReply_);
    replyArea_->setOnTextChanged([this, stage](const QString& changed) {
        reply_ = changed;
        // The callback is attached before the button exists; `sendButton_` is null from the start
        // of rebuild() until the button is made below.
        if (!sendButton_)
            return;
        sendButton_->setEnabled(canSendReply());
        // The stage's arrow takes the accent only while a reply can go.
        if (stage)
            if (auto* arrow = dynamic_cast<ORVSymbolButton*>(sendButton_))
                arrow->setSymbolColor((canSendReply() ? theme().colors.accent : theme().colors.textTertiary).resolve(scheme()));
    });
    const double sendSide = stage ? 24 : 26;
    // The first colour follows the same rule as the callback above: on the stage grey until
    // something can be sent, in the window always the accent.
    auto* send = new ORVSymbolButton(QStringLiteral("arrow.up.circle.fill"),
        (stage && !canSendReply() ? t.colors.textTertiary : t.colors.accent).resolve(s), sendSide, composer);
    send->setAccessibleName(text(ORVStringKey::send));
    send->setToolTip(send->accessibleName());
    send->setEnabled(canSendReply());
    connect(send, &QAbstractButton::clicked, this, [this] { sendReply(); });
    sendButton_ = send;
    if (sendingReply_) {
        // While the reply is on its way the (disabled) button shows a small
        // turning indicator in its arrow's own frame instead of the arrow, so
        // the row keeps its height and a screen reader still finds "Send".
        send->setSymbolVisible(false);
        auto* indicator = new ORVActivityIndicator(t.colors.textSecondary.resolve(s), send);
        indicator->setObjectName(QStringLiteral("sendProgress"));
        indicator->setFixedSize(int(sendSide), int(sendSide));
        auto* centre = new QVBoxLayout(send);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(indicator, 0, Qt::AlignCenter);
    }
    // This helper and the next capture by reference because they run only before buildComposer()
    // returns. The click handlers they connect outlive it and capture just `this`.
    auto makeAttach = [&](QWidget* parent) {
        auto* attach = new ORVSymbolButton(t.symbols.attachment, t.colors.textSecondary.resolve(s), 16, parent);
        attach->setObjectName(QStringLiteral("attachButton"));
        attach->setToolTip(text(ORVStringKey::feedbackAttach));
        attach->setAccessibleName(attach->toolTip());
        // At five attachments the merge would refuse any further file, so the chooser is not
        // offered.
        attach->setEnabled(!sendingReply_ && attachments_.size() < ORVAttachmentIntake::kLimit);
        connect(attach, &QAbstractButton::clicked, this, [this] { attachFiles(); });
        return attach;
    };
    auto makeSnapshot = [&](QWidget* parent) {
        auto* snap = new ORVSymbolButton(QStringLiteral("camera.viewfinder"), t.colors.textSecondary.resolve(s), 16, parent);
        snap->setToolTip(text(ORVStringKey::feedbackAttachScreenshot));
        snap->setAccessibleName(snap->toolTip());
        // Whether there is a window to take is tested once, while the composer is built; the menu
        // of the window's look tests it at each opening.
        snap->setEnabled(!sendingReply_ && ORVWindowSnapshot::candidateWindow() != nullptr);
        connect(snap, &QAbstractButton::clicked, this, [this] { attachWindowSnapshot(); });
        return snap;
    };
    if (stage) {
        v->addWidget(replyArea_);
        auto* tools = new QHBoxLayout;
        tools->setContentsMargins(6, 0, 6, 0);
        tools->setSpacing(14);
        if (allowsAttachments()) {
            tools->addWidget(makeAttach(composer));
            tools->addWidget(makeSnapshot(composer));
            tools->addWidget(label(text(ORVStringKey::feedbackStageDropHint), t.typography.caption, t.colors.textSecondary.resolve(s)));
        }
        // An 8-point space with the row's 14 on both sides: a box layout puts
        // no spacing next to a spacer item, so the fixed space carries one.
        // Without the attachment tools the space starts the row and still
        // keeps the 14 before the send button.
        tools->addSpacing(8 + tools->spacing());
        tools->addStretch(1);
        tools->addWidget(send);
        v->addLayout(tools);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        if (allowsAttachments()) {
            auto* menu = new QToolButton(composer);
            menu->setIcon(ORVSymbolSet::icon(t.symbols.attachment, t.colors.textSecondary.resolve(s), 17));
            menu->setIconSize(QSize(17, 17));
            // A borderless menu without its arrow: the symbol is the control.
            menu->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"
                                               "QToolButton::menu-indicator { image: none; width: 0px; }"));
            menu->setObjectName(QStringLiteral("attachMenu"));
            menu->setToolTip(text(ORVStringKey::feedbackDropHint));
            menu->setAccessibleName(text(ORVStringKey::feedbackAttach));
            menu->setAutoRaise(true);
            // The button has no action of its own, so pressing it opens the menu at once.
            menu->setPopupMode(QToolButton::InstantPopup);
            menu->setEnabled(!sendingReply_ && attachments_.size() < ORVAttachmentIntake::kLimit);
            auto* items = new QMenu(menu);
            items->addAction(text(ORVStringKey::feedbackAttach), this, [this] { attachFiles(); });
            QAction* snapshot = items->addAction(text(ORVStringKey::feedbackAttachScreenshot), this, [this] { attachWindowSnapshot(); });
            // Windows come and go while the composer stays, so the action's state is settled each
            // time the menu is about to open.
            connect(items, &QMenu::aboutToShow, items,
                [snapshot] { snapshot->setEnabled(ORVWindowSnapshot::candidateWindow() != nullptr); });
            menu->setMenu(items);
            // 4 points below it, at its own size.
            auto* menuHolder = new QVBoxLayout;
            menuHolder->setContentsMargins(0, 0, 0, 4);
            menuHolder->addWidget(menu);
            row->addLayout(menuHolder, 0);
            // The reply area is taller than the buttons; both are held at the bottom of the row,
            // level with the last line of the text.
            row->setAlignment(menuHolder, Qt::AlignBottom);
        }
        row->addWidget(replyArea_, 1);
        row->addWidget(send, 0, Qt::AlignBottom);
        v->addLayout(row);
    }
    if (!stage)
        return composer;
    // The stage's card needs free space around it, which a layout outside the card provides; its
    // own margins only move its contents.
    auto* holder = new QWidget;
    auto* pad = new QVBoxLayout(holder);
    pad->setContentsMargins(24, 4, 24, 20);
    pad->addWidget(composer);
    return holder;
}

QWidget* ORVConversationView::buildMessages(const ORVConversation& conversation, bool stage)
{
    const ORVTheme t = theme();
    auto* list = new QWidget;
    auto* v = new QVBoxLayout(list);
    v->setContentsMargins(stage ? 28 : 18, stage ? 14 : 18, stage ? 28 : 18, stage ? 14 : 18);
    v->setSpacing(stage ? 16 : 10);
    std::optional<Instant> previous;
    // Zone and moment are read once for the whole list, so that all day headings are judged alike.
    const stridelog::TimeZone zone = stridelog::TimeZone::current();
    const stridelog::Calendar calendar(zone);
    const Instant now = Instant::now();
    for (const ORVConversationMessage& message : conversation.messages) {
        if (stage) {
            // Compares each message with the one before it, so a heading appears where the day
            // changes. Messages from Monday morning, Monday evening and Tuesday get headings
            // before the first and the third. The window's look has none, as its footers carry the
            // full date.
            if (!previous || !calendar.isSameDay(*previous, message.createdAt))
                v->addWidget(new ORVDayHeading(ORVConversationText::dayHeading(message.createdAt, now, zone,
                                                   kitLocale(strings()), strings(), theme().brand),
                    list));
            previous = message.createdAt;
        }
        v->addWidget(buildMessageRow(conversation, message, stage));
    }
    // Waiting replies come after all messages, whatever their time, since they have no place in
    // the conversation's sequence yet.
    for (const ORVPendingReply& pending : conversation.pending)
        v->addWidget(buildPendingRow(pending, stage));
    // Takes the spare height, so a short thread stays at the top instead of spreading its rows.
    v->addStretch(1);
    return list;
}

// Replaces the whole content with one built from the conversation as it is now. What the user
// would miss is carried across by hand: the focus in the reply area, the scroll position and,
// through the members, the draft.
void ORVConversationView::rebuild()
{
    // Focus and scroll position have to be read before the old widgets are given up below.
    const bool replyFocused = replyArea_ && replyArea_->editor()->hasFocus();
    int scrollValue = -1;
    if (scroll_)
        scrollValue = scroll_->verticalScrollBar()->value();
    ORVFeedbackWidgets::retire(content_);
    // All four pointers lead into the old content. They are cleared at once because the builders
    // set only some of them: an expired conversation gets no composer, and a missing one gets
    // nothing.
    content_ = nullptr;
    scroll_ = nullptr;
    sendButton_ = nullptr;
    replyArea_ = nullptr;
    const auto conversation = feedback_ ? feedback_->conversation(conversationID_) : std::nullopt;
    // The view takes drops only where there is a composer to hold them and the feedback allows
    // attachments.
    setAcceptDrops(conversation && !conversation->gone && allowsAttachments());
    // The conversation may have been removed. The view stays empty, and -1 makes sure that a
    // conversation appearing later is scrolled to its end.
    if (!conversation) {
        shownMessages_ = -1;
        return;
    }
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    // The placement is found through the view's surroundings, so it has to be set on the holder
    // before the thread is built in it. Any placement means the stage's look, none the window's.
    const bool stage = ORVKitEnvironment::feedbackStagePlacement(this).has_value();
    content_ = new QWidget(this);
    auto* v = new QVBoxLayout(content_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    if (stage)
        v->addWidget(buildHeader(*conversation));
    scroll_ = new QScrollArea(content_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setWidget(buildMessages(*conversation, stage));
    // Has to follow setWidget(), which turns the filling of the background on.
    scroll_->widget()->setAutoFillBackground(false);
    v->addWidget(scroll_, 1);
    // An expired conversation can take neither diagnostics nor a reply: the card is left out, and
    // below a notice replaces the composer.
    if (conversation->diagnosticsRequested && !conversation->gone)
        v->addWidget(buildDiagnosticsCard(stage));
    if (!stage) {
        auto* divider = new QFrame(content_);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        QPalette dp = divider->palette();
        dp.setColor(QPalette::Window, t.colors.border.resolve(s));
        divider->setPalette(dp);
        v->addWidget(divider);
    }
    if (conversation->gone) {
        auto* notice = label(text(ORVStringKey::feedbackExpiredNotice), t.typography.caption, t.colors.textSecondary.resolve(s), true);
        notice->setContentsMargins(stage ? 28 : 14, stage ? 0 : 14, stage ? 28 : 14, stage ? 20 : 14);
        v->addWidget(notice);
    } else {
        v->addWidget(buildComposer(stage));
    }
    root_->addWidget(content_);
    // The thread names the kit window it is shown in (the feedback window).
    setWindowTitle(conversation->preview());
    // The identifier property marks a window opened by the window host. A view embedded in another
    // window leaves that window's title alone.
    if (QWidget* host = window(); host != this && host->property(ORVWindowHost::identifierProperty).isValid())
        host->setWindowTitle(conversation->preview());
    // `replyArea_` is null when the conversation has expired meanwhile; the focus is not given
    // back then.
    if (replyFocused && replyArea_)
        replyArea_->editor()->setFocus();
    // Only a changed number of messages scrolls to the end. A rebuild for another reason, such as
    // a waiting reply or a new attachment, leaves the reader where they were.
    if (shownMessages_ != conversation->messages.size()) {
        // Stored before revealLatest(), which marks the conversation read: should that lead to
        // another rebuild, the counts agree and it does not scroll and mark again.
        shownMessages_ = conversation->messages.size();
        revealLatest();
    } else if (scrollValue >= 0) {
        // Deferred because the new scroll bar has no range until the content is laid out; a value
        // set now would be cut to 0. The -1 from above means there was no earlier scroll area and
        // so no position to restore.
        QPointer<QScrollArea> scroll = scroll_;
        QTimer::singleShot(0, this, [scroll, scrollValue] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(scrollValue);
        });
    }
}

// MARK: - Feedback view

namespace {

// A list entry: a row widget that selects on click and offers Remove.
class ORVListEntry : public QAbstractButton, public ORVShadowCaster {
public:
    // Takes over `content` and two actions: `choose` runs on a click, `remove` from the context
    // menu. An empty `remove` means the entry cannot be removed.
    ORVListEntry(QWidget* content, std::function<void()> choose, std::function<void()> remove, QWidget* parent)
        : QAbstractButton(parent)
        , remove_(std::move(remove))
        , content_(content)
    {
        // The entry fits its row exactly, so the row's shadows are cast on
        // the list behind the entry.
        ORVShadowBackdrop::follow(this);
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(content);
        // The row covers the entry completely, so without this the clicks would end in the row and
        // the button would never see them.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(this, &QAbstractButton::clicked, this, [choose = std::move(choose)] { choose(); });
        // An entry with nothing to remove shows no menu, so contextMenuEvent() does not come to
        // call an empty `remove_`.
        setContextMenuPolicy(remove_ ? Qt::DefaultContextMenu : Qt::NoContextMenu);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // A plain button knows nothing of its layout. These three pass the layout's answers on, so
    // that the list gives the entry the height its row needs at the given width.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    int heightForWidth(int w) const override { return layout()->heightForWidth(w); }
    void setRemoveTitle(const QString& title) { removeTitle_ = title; }
    void paintCastShadows(QPainter& painter, const QRectF& rect) const override
    {
        // The shadow belongs to the row but is painted in the coordinates of the list, so the
        // row's place within the entry is added to the entry's own. A row that casts no shadow is
        // passed over.
        if (const auto* caster = dynamic_cast<const ORVShadowCaster*>(content_))
            caster->paintCastShadows(painter, QRectF(content_->geometry()).translated(rect.topLeft()));
    }

protected:
    // Draws nothing, as the row shows everything; the button adds only clicks, keyboard focus and
    // the checked state.
    void paintEvent(QPaintEvent*) override { }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu menu(this);
        menu.addAction(removeTitle_, [this] { remove_(); });
        menu.exec(event->globalPos());
    }

private:
    std::function<void()> remove_;
    QString removeTitle_;
    QWidget* content_;
};

// The New Message entry: symbol and title, stage card or list look.
class ORVNewMessageEntry : public ORVKitView, public ORVShadowCaster {
public:
    ORVNewMessageEntry(bool selected, bool stage, QWidget* parent)
        : ORVKitView(parent)
        , selected_(selected)
        , stage_(stage)
    {
        setFixedHeight(stage ? 40 : 30);
        if (stage_)
            ORVShadowBackdrop::follow(this);
    }

    // The stage card's shadows, painted by the list behind the entry.
    void paintCastShadows(QPainter& painter, const QRectF& rect) const override
    {
        if (!stage_)
            return;
        const ORVTheme t = theme();
        ORVStageCard::paintShadows(painter, rect.adjusted(1, 0.5, -1, -2), 10, color(t.colors.stageCard), t.colors,
            scheme());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ORVTheme t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // On the stage 2 are left free at the bottom for the shadow, as paintCastShadows()
        // assumes; in the list the highlight is 4 in from the sides.
        const QRectF r = QRectF(rect()).adjusted(stage_ ? 1 : 4, 0.5, stage_ ? -1 : -4, stage_ ? -2 : -0.5);
        if (stage_) {
            ORVStageCard::paintFill(painter, r, 10, color(t.colors.stageCard));
            ORVStageCard::paintEdge(painter, r, 10, scheme());
        } else if (selected_) {
            QPainterPath shape;
            shape.addRoundedRect(r, 6, 6);
            painter.fillPath(shape, alpha(color(t.colors.accent), 0.14));
        }
        // Only the stage tints symbol and text when selected. In the window the text stays primary
        // and the symbol keeps the accent, because the filled background shows the selection.
        const QColor tint = color(stage_ && selected_ ? t.colors.accent : t.colors.textPrimary);
        ORVSymbolSet::paint(painter, QRectF(r.left() + 12, r.center().y() - 8, 16, 16), QStringLiteral("square.and.pencil"),
            stage_ ? tint : color(t.colors.accent));
        QFont font = t.typography.body;
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(tint);
        painter.drawText(r.adjusted(36, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text(ORVStringKey::feedbackNewMessage));
    }

private:
    bool selected_;
    bool stage_;
};

// The window's sidebar: 260 wide until the user drags it.
class ORVSidebarScroll : public QScrollArea {
public:
    ORVSidebarScroll(int width, QWidget* parent)
        : QScrollArea(parent)
        , width_(width)
    {
    }
    // The splitter takes its first sizes from the hints, so this sets the starting width without
    // fixing it. The height remains the scroll area's own.
    QSize sizeHint() const override { return { width_, QScrollArea::sizeHint().height() }; }

private:
    int width_;
};

// "CONVERSATIONS": small bold tracked caps.
QLabel* sectionHeader(const QString& text, const ORVTheme& t, ORVColorScheme s, bool stage)
{
    QFont font = t.typography.caption;
    if (stage) {
        font = ORVFonts::make(font.family(), 10.5);
        font.setBold(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.7);
    } else {
        font.setWeight(QFont::DemiBold);
    }
    auto* l = label(stage ? text.toUpper() : text, font, t.colors.textSecondary.resolve(s));
    l->setContentsMargins(stage ? 6 : 12, 16, 6, 4);
    ORVFeedbackWidgets::markHeading(l);
    // The label shows capitals on the stage; the accessible name keeps the text as written, so a
    // screen reader has ordinary words to read.
    l->setAccessibleName(text);
    return l;
}

} // namespace

ORVFeedbackView::ORVFeedbackView(ORVFeedback* feedback, std::optional<QString> openConversation, Layout layout, QWidget* parent)
    : ORVKitView(parent)
    , feedback_(feedback)
    , layout_(layout)
    , selection_(openConversation ? Selection::of(*openConversation) : Selection::compose())
{
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(0);
    // The form has to exist before the first rebuild(), which moves it without testing for null.
    compose_ = makeCompose(this);
    if (feedback_)
        connect(feedback_, &ORVFeedback::conversationsChanged, this, [this] { rebuild(); });
    rebuild();
}

ORVFeedbackView::~ORVFeedbackView()
{
    // A view destroyed while visible does not get its hideEvent() any more: by the time the base
    // class hides the widget, this class's overrides are out of reach. The feedback is told here
    // instead.
    if (feedback_ && isVisible())
        feedback_->setWindowOpen(false);
}

QWidget* ORVFeedbackView::showWindow(std::optional<QString> openConversation)
{
    auto core = ORVCore::shared();
    if (!core)
        return nullptr;
    // Looks for an open window before a view is built. One that is open comes forward as it is;
    // `openConversation` applies only to a new one.
    ORVWindowHost& host = ORVWindowHost::shared();
    if (host.bringForward(QStringLiteral("orv.feedback")))
        return host.window(QStringLiteral("orv.feedback"));
    ORVFeedback* feedback = ORVKitComponents::feedback(*core);
    if (!feedback)
        return nullptr;
    const ORVTheme theme = ORVTheme::current();
    auto* view = new ORVFeedbackView(feedback, std::move(openConversation), Layout::splitView);
    view->setMinimumSize(640, 480);
    ORVKitEnvironment::applyAppearance(view);
    const QSize size = theme.metrics.feedbackWindowSize.toSize();
    // The host takes over the view and deletes it after closing. The empty last field means that
    // no handler runs at the close.
    return host.open({ QStringLiteral("orv.feedback"), ORVStrings::current().string(ORVStringKey::feedbackWindowTitle, theme.brand), size,
                         true, {} },
        view);
}

bool ORVFeedbackView::hasSelectedConversation() const
{
    // A selected conversation may have vanished from the feedback since; it then counts as not
    // selected, and updateDetail() shows the form.
    return selection_ && selection_->conversation && feedback_ && feedback_->conversation(*selection_->conversation).has_value();
}

// The one way the selection changes. An equal selection ends here, so a second click on the same
// entry rebuilds nothing. Otherwise the list is renewed for its highlight and then the detail, and
// listeners hear of it once both are in step.
void ORVFeedbackView::select(std::optional<Selection> selection)
{
    if (selection == selection_)
        return;
    selection_ = std::move(selection);
    rebuildList();
    updateDetail();
    Q_EMIT selectionChanged();
}

void ORVFeedbackView::setOpenConversation(const std::optional<QString>& id)
{
    // No id leaves the selection as it is; it does not mean a new message.
    if (id)
        select(Selection::of(*id));
}

void ORVFeedbackView::removeConversation(const QString& id)
{
    // Leaves the conversation before it is removed, so the thread is out of the detail when the
    // feedback's change arrives.
    if (selection_ && selection_->conversation == id)
        select(Selection::compose());
    if (feedback_)
        feedback_->removeConversation(id);
}

void ORVFeedbackView::showEvent(QShowEvent* event)
{
    ORVKitView::showEvent(event);
    // The feedback counts the window as open while this view is visible. showEvent() and
    // hideEvent() report it, and the destructor covers a view destroyed while shown.
    if (feedback_)
        feedback_->setWindowOpen(true);
}

void ORVFeedbackView::hideEvent(QHideEvent* event)
{
    ORVKitView::hideEvent(event);
    if (feedback_)
        feedback_->setWindowOpen(false);
}

void ORVFeedbackView::environmentChanged()
{
    rebuild();
}

// Builds the frame anew for the layout and for whether there are conversations, then fills list
// and detail. The form and the thread are moved from frame to frame and not remade, so a refresh
// does not lose a half-written message.
void ORVFeedbackView::rebuild()
{
    const bool noConversations = !feedback_ || feedback_->conversations().isEmpty();
    const bool stage = layout_ == Layout::stage;
    // Keep the compose form and the thread (their state) out of the frame
    // that goes away.
    compose_->setParent(this);
    compose_->hide();
    if (thread_) {
        thread_->setParent(this);
        thread_->hide();
    }
    ORVFeedbackWidgets::retire(frame_);
    frame_ = new QWidget(this);
    frame_->setAutoFillBackground(false);
    // Both layouts went with the old frame. `list_` stays null on the stage without conversations,
    // which makes rebuildList() return at once.
    list_ = nullptr;
    detail_ = nullptr;
    auto* detailHolder = new QWidget(frame_);
    detail_ = new QStackedLayout(detailHolder);
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();

    if (stage && noConversations) {
        listShown_ = false;
        auto* v = new QVBoxLayout(frame_);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(detailHolder);
        // The placement is set on the holder before form or thread move into it, as the thread
        // reads it when it builds. "page" stands for the form alone, "detail" for a place beside
        // the list.
        ORVKitEnvironment::setFeedbackStagePlacement(detailHolder, ORVFeedbackStagePlacement::page);
    } else if (stage) {
        listShown_ = true;
        auto* v = new QVBoxLayout(frame_);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto* heading = new ORVStageHeadingView(
            ORVStageHeading(text(ORVStringKey::feedbackWindowTitle), std::nullopt, std::nullopt, ORVStageHeading::Alignment::centre), frame_);
        heading->setContentsMargins(0, 34, 0, 18);
        auto* headingHolder = new QVBoxLayout;
        headingHolder->setContentsMargins(0, 34, 0, 18);
        headingHolder->addWidget(heading);
        v->addLayout(headingHolder);
        auto* h = new QHBoxLayout;
        h->setSpacing(0);
        auto* scroll = new QScrollArea(frame_);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Less the list's margins of 20 and 16 this leaves 234 for a row, the width its size hint
        // assumes.
        scroll->setFixedWidth(270);
        scroll->viewport()->setAutoFillBackground(false);
        auto* column = new QWidget;
        column->setAutoFillBackground(false);
        list_ = new QVBoxLayout(column);
        list_->setContentsMargins(20, 0, 16, 20);
        list_->setSpacing(4);
        scroll->setWidget(column);
        // setWidget fills the column's background; the stage shows through.
        column->setAutoFillBackground(false);
        h->addWidget(scroll);
        auto* separatorHolder = new QVBoxLayout;
        // The separator ends 18 above the bottom of the frame instead of running to its edge.
        separatorHolder->setContentsMargins(0, 0, 0, 18);
        auto* separator = new QFrame(frame_);
        separator->setFixedWidth(1);
        separator->setAutoFillBackground(true);
        QPalette p = separator->palette();
        p.setColor(QPalette::Window, t.colors.border.resolve(s));
        separator->setPalette(p);
        separatorHolder->addWidget(separator);
        h->addLayout(separatorHolder);
        h->addWidget(detailHolder, 1);
        v->addLayout(h, 1);
        ORVKitEnvironment::setFeedbackStagePlacement(detailHolder, ORVFeedbackStagePlacement::detail);
    } else {
        listShown_ = true;
        auto* h = new QHBoxLayout(frame_);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        // The width is held in a member, so a sidebar the user has dragged keeps its width through
        // the rebuild that follows each change. The embedded look gets a plain scroll area, fixed
        // at 260 below.
        auto* scroll = layout_ == Layout::splitView ? new ORVSidebarScroll(sidebarWidth_, frame_) : new QScrollArea(frame_);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (layout_ == Layout::embedded)
            scroll->setFixedWidth(260);
        else
            scroll->setMinimumWidth(220);
        auto* column = new QWidget;
        list_ = new QVBoxLayout(column);
        list_->setContentsMargins(0, 8, 0, 8);
        list_->setSpacing(2);
        scroll->setWidget(column);
        if (layout_ == Layout::splitView) {
            // The window's sidebar: 260 wide at first, the user may drag it
            // wider, never below 220; the detail takes what remains.
            auto* split = new QSplitter(Qt::Horizontal, frame_);
            split->setChildrenCollapsible(false);
            split->setHandleWidth(1);
            split->addWidget(scroll);
            split->addWidget(detailHolder);
            // The handle is the hairline, in the theme's border colour.
            if (QSplitterHandle* handle = split->handle(1)) {
                QPalette hp = handle->palette();
                hp.setColor(QPalette::Window, t.colors.border.resolve(s));
                handle->setPalette(hp);
                handle->setAutoFillBackground(true);
            }
            // Factors of 0 and 1 give all the width gained by enlarging the window to the detail;
            // the sidebar keeps its size.
            split->setStretchFactor(0, 0);
            split->setStretchFactor(1, 1);
            // Remembers the first pane's width as the handle moves; should the list of sizes be
            // empty, the old value stays.
            connect(split, &QSplitter::splitterMoved, this, [this, split] { sidebarWidth_ = split->sizes().value(0, sidebarWidth_); });
            h->addWidget(split, 1);
        } else {
            h->addWidget(scroll);
            // A hairline in the theme's border colour, as on the stage.
            auto* divider = new QFrame(frame_);
            divider->setFixedWidth(1);
            divider->setAutoFillBackground(true);
            QPalette dp = divider->palette();
            dp.setColor(QPalette::Window, t.colors.border.resolve(s));
            divider->setPalette(dp);
            h->addWidget(divider);
            h->addWidget(detailHolder, 1);
        }
        ORVKitEnvironment::setFeedbackStagePlacement(detailHolder, std::nullopt);
    }
    compose_->setParent(detailHolder);
    detail_->addWidget(compose_);
    root_->addWidget(frame_);
    // Both need the new frame: rebuildList() fills `list_`, and updateDetail() puts the form or
    // the thread into `detail_`.
    rebuildList();
    updateDetail();
}

void ORVFeedbackView::rebuildList()
{
    if (!list_)
        return;
    ORVFeedbackWidgets::clear(list_);
    const bool stage = layout_ == Layout::stage;
    const ORVTheme t = theme();
    const ORVColorScheme s = scheme();
    QWidget* parent = list_->parentWidget();
    // No selection at all is a third state: neither the New Message entry nor a conversation is
    // marked then.
    const bool composing = selection_ && !selection_->conversation;
    // The empty remove action gives this entry no context menu.
    auto* newMessage = new ORVListEntry(new ORVNewMessageEntry(composing, stage, parent),
        [this] { select(Selection::compose()); }, {}, parent);
    newMessage->setAccessibleName(text(ORVStringKey::feedbackNewMessage));
    newMessage->setCheckable(true);
    newMessage->setChecked(composing);
    list_->addWidget(newMessage);
    if (feedback_ && !feedback_->conversations().isEmpty()) {
        list_->addWidget(sectionHeader(text(ORVStringKey::feedbackConversations), t, s, stage));
        for (const ORVConversation& conversation : feedback_->conversations()) {
            const bool selected = selection_ && selection_->conversation == conversation.id;
            QWidget* row = nullptr;
            QString spoken;
            if (stage) {
                auto* stageRow = new ORVStageConversationRow(conversation, selected, parent);
                spoken = stageRow->spokenSummary();
                row = stageRow;
            } else {
                auto* compactRow = new ORVConversationRow(conversation, selected, parent);
                spoken = compactRow->spokenSummary();
                row = compactRow;
            }
            // A copy for the two handlers, which are called long after the loop's `conversation`
            // is gone.
            const QString id = conversation.id;
            auto* entry = new ORVListEntry(
                row, [this, id] { select(Selection::of(id)); }, [this, id] { removeConversation(id); }, parent);
            // The entry is what the keyboard reaches: it speaks for its row.
            entry->setAccessibleName(spoken);
            entry->setRemoveTitle(text(ORVStringKey::feedbackRemove));
            // The name carries the id, so an entry can be found again among the list's children.
            entry->setObjectName(QStringLiteral("conversation:") + id);
            entry->setCheckable(true);
            entry->setChecked(selected);
            list_->addWidget(entry);
        }
    }
    list_->addStretch(1);
}

void ORVFeedbackView::updateDetail()
{
    if (!detail_)
        return;
    if (hasSelectedConversation()) {
        const QString id = *selection_->conversation;
        QWidget* holder = detail_->parentWidget();
        // One thread view serves all conversations. It is made at the first selection and later
        // pointed at another id, which drops its draft only when the id differs.
        if (!thread_)
            thread_ = new ORVConversationView(feedback_, id, holder);
        else
            thread_->setConversationID(id);
        if (thread_->parentWidget() != holder)
            thread_->setParent(holder);
        // After rebuild() the stack is new and does not hold the thread yet; after a mere change
        // of selection it does, and adding it twice has to be avoided.
        if (detail_->indexOf(thread_) < 0)
            detail_->addWidget(thread_);
        detail_->setCurrentWidget(thread_);
        thread_->show();
        // Remembers that a thread was shown, so that the way back to the form is told apart from a
        // rebuild that finds the form already there. Only the former starts with an empty form.
        detailShowsThread_ = true;
        return;
    }
    if (detailShowsThread_) {
        // Coming back from a conversation to New Message: a new form, empty,
        // in its first phase; the old one's draft and attachments go with it.
        ORVFeedbackComposeView* old = compose_;
        // Made under the old form's parent, the holder of the current stack, and added before the
        // old one is taken out, so the stack is not left empty in between.
        compose_ = makeCompose(old->parentWidget());
        detail_->addWidget(compose_);
        detail_->removeWidget(old);
        old->hide();
        old->deleteLater();
        detailShowsThread_ = false;
    }
    detail_->setCurrentWidget(compose_);
    compose_->show();
    // Undoes the title a thread gave the window, under the same condition: only a window of the
    // host is renamed.
    if (QWidget* host = window(); host != this && host->property(ORVWindowHost::identifierProperty).isValid())
        host->setWindowTitle(text(ORVStringKey::feedbackWindowTitle));
}

ORVFeedbackComposeView* ORVFeedbackView::makeCompose(QWidget* parent)
{
    // The form reports a conversation's id through this callback; selecting it switches the detail
    // from the form to that thread.
    return new ORVFeedbackComposeView(feedback_, std::nullopt, [this](const QString& id) { select(Selection::of(id)); }, parent);
}

} // namespace orv
