/*
 * Builds a record's card once, in the constructor, from ready-made texts: a fixed-size symbol,
 * then a row widget whose own layout places the name-over-value column and, if there is one, the
 * date. That content sits in a stage card filling the widget. Assistive technologies get the
 * outermost widget alone, so the children are hidden from them once the tree is complete.
 */
#include "StridelogUI/HistoryScreen/RecordCard.h"

#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/HistoryScreen/RecordCardRow.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/PageKit/StageKit.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace stridelog {

namespace {

// The record's symbol, tinted with a theme colour.
class TintedSymbol final : public EnvironmentWidget {
public:
    TintedSymbol(QString name, ThemeToken colour)
        : name_(std::move(name))
        , colour_(colour)
    {
        setObjectName(QStringLiteral("recordSymbol"));
        // paintEvent's frame counts on a side of 16, as 1 + 14 + 1; with another side the symbol
        // would sit off centre.
        setFixedSize(int(RecordCard::symbolSide), int(RecordCard::symbolSide));
        Accessibility::setHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The symbol at 14 points inside its 16-point frame.
        const QRectF frame(1, 1, 14, 14);
        // The token is resolved on each paint, so a changed theme shows at the next repaint.
        Symbols::paint(painter, frame, name_, environment().theme().color(colour_));
    }

private:
    QString name_;
    ThemeToken colour_;
};

} // namespace

// The parameter has been moved into content_, so the body must read content_ alone.
RecordCard::RecordCard(Content content, QWidget* parent)
    : EnvironmentWidget(parent)
    , content_(std::move(content))
{
    setObjectName(QStringLiteral("recordCard"));
    auto* inner = new QWidget;
    auto* stack = new QHBoxLayout(inner);
    stack->setContentsMargins(padding);
    stack->setSpacing(int(spacing));
    symbol_ = new TintedSymbol(content_.symbol, content_.colour);
    stack->addWidget(symbol_, 0, Qt::AlignVCenter);

    row_ = new QWidget;
    // Passing row_ installs this as its layout, so the columns added below become children of
    // row_.
    auto* row = new RecordCardRow(RecordCardRow::defaultSpacing, row_);
    auto* leading = new QWidget;
    auto* column = new QVBoxLayout(leading);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    name_ = new ScreenText(content_.name,
        { StridelogTypography::system(11), InkLevel::label2, std::nullopt, 2, Qt::AlignLeading, 1, std::nullopt });
    column->addWidget(name_);
    // A missing text becomes an empty label, so value_ is never null, unlike date_.
    const QString value = content_.valueText.value_or(QString());
    if (content_.kind == HistoryRecordCell::Value::Case::record) {
        value_ = new ScreenText(value, { StridelogTypography::system(16, QFont::DemiBold), InkLevel::label,
                                           std::nullopt, 1, Qt::AlignLeading, 0.7, std::nullopt, true });
    } else {
        value_ = new ScreenText(value,
            { StridelogTypography::system(13), InkLevel::label2, std::nullopt, 1, Qt::AlignLeading, 1, 20.0 });
    }
    column->addWidget(value_);
    row->addWidget(leading);
    // Without a date the row holds one column, which RecordCardRow then gives the full width.
    if (content_.dateText) {
        date_ = new ScreenText(*content_.dateText, { StridelogTypography::system(11), InkLevel::label2, std::nullopt,
                                                     0, Qt::AlignTrailing, 1, std::nullopt });
        row->addWidget(date_);
    }
    QSizePolicy rowPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    rowPolicy.setHeightForWidth(true);
    row_->setSizePolicy(rowPolicy);
    // The stretch hands the row all the width left by the symbol, the spacing and the padding: of
    // 254 points in inner, 254 - 14 - 16 - 10 - 14 = 200.
    stack->addWidget(row_, 1, Qt::AlignVCenter);

    card_ = new StageCard(inner, cornerRadius, 1);
    card_->setObjectName(QStringLiteral("recordCardBackground"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // This makes the card a child of this widget, which the search for children below depends on;
    // a widget added after that loop would not be hidden.
    outer->addWidget(card_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // One element: the children are not read on their own.
    for (QWidget* child : findChildren<QWidget*>())
        Accessibility::setHidden(child);
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(content_.a11yLabel);
    Accessibility::setValue(this, content_.a11yValue);
}

void RecordCard::environmentChanged() { EnvironmentWidget::environmentChanged(); }

} // namespace stridelog
