#pragma once
// An authored setting that may be left unset.
#include <utility>

template <class T>
struct Optional {
    bool enabled = false;
    T value{};

    Optional() = default;
    Optional(T initial) : enabled(true), value(std::move(initial)) {}

    bool Enabled() const { return enabled; }
    const T& Value() const { return value; }
};
