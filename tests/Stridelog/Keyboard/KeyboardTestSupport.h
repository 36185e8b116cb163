#pragma once
// What the keyboard view tests answer for the application and the user: a
// recording pair of keyboard actions (events kept in order, effects and the
// deletion's outcome as the test sets them) and a recording alert presenter
// that chooses a button.
#include "Stridelog/Keyboard/KeyboardViewKit.h"
#include "StridelogUI/Providers/KeyboardActions.h"
#include "TestSupport/Eventually.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>
#include <vector>

namespace stridelog::test {

// The first widget of class T under `root` (the views have no meta-object
// of their own, so findChild cannot tell them apart).
template <class T>
T* findView(const QWidget* root)
{
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<T*>(child))
            return view;
    }
    return nullptr;
}

struct ActionsRecorder {
    std::vector<KeyboardEvent> events;
    std::vector<KeyboardEffect> answer;
    bool deletes = true; // the deletion's outcome
    int deleteCalls = 0;

    KeyboardActions actions();
    // The events once `count` have arrived and the event loop ran dry.
    std::vector<KeyboardEvent> settled(size_t count);
};

inline QCoro::Task<std::vector<KeyboardEffect>> recordSend(ActionsRecorder* recorder, KeyboardEvent event)
{
    recorder->events.push_back(event);
    co_return recorder->answer;
}

inline QCoro::Task<bool> recordDelete(ActionsRecorder* recorder)
{
    ++recorder->deleteCalls;
    co_return recorder->deletes;
}

inline KeyboardActions ActionsRecorder::actions()
{
    KeyboardActions actions;
    actions.send = [this](KeyboardEvent event) { return recordSend(this, event); };
    actions.deleteCounts = [this]() { return recordDelete(this); };
    return actions;
}

inline std::vector<KeyboardEvent> ActionsRecorder::settled(size_t count)
{
    eventually([&] { return events.size() >= count; });
    // Anything posted behind them arrives now.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return events;
}

struct AlertRecorder {
    QStringList titles;
    // Index answered per alert, in order; past the end: the default (0).
    std::vector<int> choices;

    KeyboardAlertPresenter presenter()
    {
        return [this](const KeyboardAlert& alert) {
            const size_t index = size_t(titles.size());
            titles.append(alert.title);
            return index < choices.size() ? choices[index] : 0;
        };
    }
};

} // namespace stridelog::test
