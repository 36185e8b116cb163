#include "Stridelog/App/DeferredAccessibility.h"

#include <QAccessible>
#include <QPointer>

namespace stridelog::deferredAccessibility {

namespace {

struct Held {
    bool active = false;
    bool hasRoot = false;
    QPointer<QObject> root;
    QAccessible::RootObjectHandler previous = nullptr;
};

Held& held()
{
    static Held state;
    return state;
}

void keepRoot(QObject* object)
{
    held().hasRoot = true;
    held().root = object;
}

} // namespace

void hold()
{
    Held& state = held();
    if (state.active)
        return;
    state.active = true;
    state.hasRoot = false;
    state.root = nullptr;
    state.previous = QAccessible::installRootObjectHandler(&keepRoot);
}

void release()
{
    Held& state = held();
    if (!state.active)
        return;
    state.active = false;
    QAccessible::installRootObjectHandler(state.previous);
    state.previous = nullptr;
    const bool hasRoot = state.hasRoot;
    QObject* root = state.root.data();
    state.hasRoot = false;
    state.root = nullptr;
    // A root that went away in the meantime is not handed on.
    if (hasRoot && root)
        QAccessible::setRootObject(root);
}

bool isHeld()
{
    return held().active;
}

} // namespace stridelog::deferredAccessibility
