#pragma once
// A two-way connection to a value that a view shows and may change, owned by
// someone else: the view reads it when it draws and writes through it when
// the user acts. The owner decides what a write does (store, validate,
// ignore) and repaints the views that show the value.
#include <functional>
#include <memory>

namespace stridelog {

template <typename T>
class Binding {
public:
    Binding(std::function<T()> get, std::function<void(const T&)> set)
        : get_(std::move(get))
        , set_(std::move(set))
    {
    }

    // A value that never changes; writes are dropped (render scenes, previews).
    static Binding constant(T value)
    {
        return Binding([value] { return value; }, [](const T&) { });
    }

    // A binding over a value the binding itself keeps (for a view that owns
    // its state, and for tests).
    static Binding stored(T initial)
    {
        auto slot = std::make_shared<T>(std::move(initial));
        return Binding([slot] { return *slot; }, [slot](const T& value) { *slot = value; });
    }

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
};

} // namespace stridelog
