#pragma once
// The Keyboard screen's loader: the day's key-press hours and the day totals
// of the seven days ending on it. Key counts need no units or locale; the
// live model waits for a committed model and carries the snapshot's keyboard
// state, so a permission change shows with the next snapshot. Main thread
// (see LoaderFrame.h).
#include "StridelogFeatures/Screens/KeyboardTabModel.h"
#include "StridelogUI/Loaders/LoaderFrame.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace stridelog {

class KeyboardTabLoader final : public ScreenLoader {
    Q_OBJECT
public:
    explicit KeyboardTabLoader(LoaderContext context, QObject* parent = nullptr);

    const std::optional<KeyboardTabModel>& model() const { return model_; }
    const std::vector<DayTotal>& days() const { return days_; }

    QCoro::Task<void> load(std::optional<DayKey> anchor, KeyboardPermissionState keyboard);
    std::optional<KeyboardTabModel> model(
        const std::optional<DayKey>& anchor, const std::optional<LiveSnapshot>& live);

    int64_t liveBuilds() const { return memo_.computations; }

private:
    std::optional<KeyboardTabModel> model_;
    std::vector<DayTotal> days_;
    Calendar calendar_;
    LiveMemo<LiveKey, std::optional<KeyboardTabModel>> memo_;
};

} // namespace stridelog
