#pragma once
// Class-wide multicast events. Adding or removing handlers while the event fires is safe:
// a handler added during a fire is first called on the next fire; a removed one is not called again.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler handler)
    {
        EventToken token = ++m_NextToken;
        m_Handlers.push_back({token, std::move(handler), true});
        return token;
    }

    void Remove(EventToken token)
    {
        for (Entry& e : m_Handlers) {
            if (e.token == token) e.alive = false;
        }
        if (m_Depth == 0) Compact();
    }

    void Clear()
    {
        for (Entry& e : m_Handlers) e.alive = false;
        if (m_Depth == 0) Compact();
    }

    void Invoke(Args... args)
    {
        // The depth comes back down even when a handler throws, or removals would never be tidied.
        struct DepthGuard {
            Event& event;
            explicit DepthGuard(Event& e) : event(e) { ++event.m_Depth; }
            ~DepthGuard() { if (--event.m_Depth == 0) event.Compact(); }
        } guard(*this);
        const size_t count = m_Handlers.size();
        for (size_t i = 0; i < count && i < m_Handlers.size(); ++i) {
            if (!m_Handlers[i].alive) continue;
            Handler h = m_Handlers[i].handler;   // copy: the vector may grow inside the call
            h(args...);
        }
    }

    void operator()(Args... args) { Invoke(args...); }

    int Count() const
    {
        int n = 0;
        for (const Entry& e : m_Handlers) n += e.alive ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        EventToken token;
        Handler handler;
        bool alive;
    };

    void Compact()
    {
        std::erase_if(m_Handlers, [](const Entry& e) { return !e.alive; });
    }

    std::vector<Entry> m_Handlers;
    EventToken m_NextToken = 0;
    int m_Depth = 0;
};

// Removes its handler when it goes out of scope.
template <class... Args>
class ScopedEventHandler {
public:
    ScopedEventHandler() = default;
    ScopedEventHandler(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : m_Event(&event), m_Token(event.Add(std::move(handler)))
    {
    }
    ~ScopedEventHandler() { Reset(); }
    ScopedEventHandler(const ScopedEventHandler&) = delete;
    ScopedEventHandler& operator=(const ScopedEventHandler&) = delete;
    ScopedEventHandler(ScopedEventHandler&& o) noexcept : m_Event(o.m_Event), m_Token(o.m_Token) { o.m_Event = nullptr; }
    ScopedEventHandler& operator=(ScopedEventHandler&& o) noexcept
    {
        if (this != &o) {
            Reset();
            m_Event = o.m_Event;
            m_Token = o.m_Token;
            o.m_Event = nullptr;
        }
        return *this;
    }
    void Reset()
    {
        if (m_Event) m_Event->Remove(m_Token);
        m_Event = nullptr;
    }

private:
    Event<Args...>* m_Event = nullptr;
    EventToken m_Token = 0;
};

} // namespace engine
