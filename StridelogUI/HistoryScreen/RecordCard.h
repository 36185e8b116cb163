#pragma once
// One personal record on the History page: a tinted symbol, the record's
// name over its value (or a short placeholder in smaller secondary type when
// there is no record yet or key counting is off) and, at the trailing side,
// when the record was set, the two columns placed by RecordCardRow. The card
// fills the space it is offered on a stage card and is one element for
// assistive technologies (label, then value); clicking it does nothing.
// Main thread.
#include "StridelogFeatures/History/HistoryScreenModel.h"
#include "StridelogUI/HistoryScreen/HistoryScreenText.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <optional>

namespace stridelog {

class ScreenText;
class StageCard;

class RecordCard final : public EnvironmentWidget {
public:
    // Ready-made and localised by the page (HistoryScreenText).
    using Content = HistoryScreenText::RecordTexts;

    static constexpr QMargins padding { 14, 11, 14, 11 };
    static constexpr double symbolSide = 16;
    static constexpr double spacing = 10;
    static constexpr double cornerRadius = 12;

    explicit RecordCard(Content content, QWidget* parent = nullptr);

    const Content& content() const { return content_; }
    ScreenText* nameText() const { return name_; }
    ScreenText* valueText() const { return value_; }
    // Null without a date.
    ScreenText* dateText() const { return date_; }
    QWidget* row() const { return row_; }

protected:
    void environmentChanged() override;

private:
    Content content_;
    StageCard* card_ = nullptr;
    QWidget* symbol_ = nullptr;
    QWidget* row_ = nullptr;
    ScreenText* name_ = nullptr;
    ScreenText* value_ = nullptr;
    ScreenText* date_ = nullptr;
};

} // namespace stridelog
