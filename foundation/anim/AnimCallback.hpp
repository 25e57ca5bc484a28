#pragma once
// A multicast callback slot: adding appends, parts run in the order added. Invoking copies only a
// shared pointer, so a part may add to or replace the slot while it runs.
#include <functional>
#include <memory>
#include <vector>

class AnimCallback {
public:
    using Fn = std::function<void()>;

    AnimCallback() = default;
    AnimCallback(Fn fn) { Add(std::move(fn)); }

    void Add(Fn fn)
    {
        if (!fn) return;
        auto parts = m_Parts ? std::make_shared<std::vector<Fn>>(*m_Parts) : std::make_shared<std::vector<Fn>>();
        parts->push_back(std::move(fn));
        m_Parts = std::move(parts);
    }
    void Clear() { m_Parts.reset(); }
    explicit operator bool() const { return m_Parts && !m_Parts->empty(); }
    int Count() const { return m_Parts ? static_cast<int>(m_Parts->size()) : 0; }

    void Invoke() const
    {
        std::shared_ptr<const std::vector<Fn>> parts = m_Parts;
        if (!parts) return;
        for (const Fn& fn : *parts) fn();
    }
    void operator()() const { Invoke(); }

private:
    std::shared_ptr<const std::vector<Fn>> m_Parts;
};
