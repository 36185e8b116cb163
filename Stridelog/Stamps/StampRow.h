#pragma once
// The year's stamps on the month tab: the row (the month's stamp, two lines
// on whether it is collected, the year's other collected stamps small, and
// a chevron) and, while the host's binding says open, the year's sheet
// below it (title, year picker, count, stamps in rows of six, a note). The
// texts are pure functions of the sheet model.
//
// Main thread.
#include "Stridelog/Stamps/StampView.h"
#include "StridelogFeatures/Badges/StampModels.h"
#include "StridelogUI/Foundation/Binding.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace stridelog {

namespace StampTexts {
QString headline(const StampSheetModel& model, const ChallengeFormat& format);
QString detail(const StampSheetModel& model, const ChallengeFormat& format);
QString count(const StampSheetModel& model, const Localizer& localizer);
QString title(const StampSheetModel& model, const Localizer& localizer);
// The stamps in rows of six.
std::vector<std::vector<StampSheetModel::Stamp>> rows(const std::vector<StampSheetModel::Stamp>& stamps);
} // namespace StampTexts

class StampSheet final : public EnvironmentWidget {
    Q_OBJECT

public:
    StampSheet(StampSheetModel model, std::function<void(int64_t)> chooseYear, QWidget* parent = nullptr);

protected:
    // The texts follow the language, locale and calendar of where the sheet
    // is placed.
    void environmentChanged() override;
    // The stamps' shadows, which fall outside their own views.
    void paintEvent(QPaintEvent* event) override;

private:
    void build();

    StampSheetModel model_;
    std::function<void(int64_t)> chooseYear_;
    std::vector<QPointer<StampView>> shadowed_;
};

class StampRow final : public EnvironmentWidget {
public:
    StampRow(StampSheetModel model, Binding<bool> isExpanded, std::function<void(int64_t)> chooseYear,
        QWidget* parent = nullptr);
    void toggle();
    StampSheet* sheet() const { return sheet_; }
    QAbstractButton* chevron() const { return chevron_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void environmentChanged() override;

private:
    void build();

    StampSheetModel model_;
    Binding<bool> isExpanded_;
    std::function<void(int64_t)> chooseYear_;
    StampSheet* sheet_ = nullptr;
    QAbstractButton* chevron_ = nullptr;
    std::vector<QPointer<StampView>> shadowed_;
};

} // namespace stridelog
