#pragma once
// Editor-bound event lists: a component exposes an EventList; a template (or a data file)
// binds it to named operations of other components, with no argument or one.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {

class Value;

using EventArg = std::variant<std::monostate, bool, int, float, std::string, Handle<SceneObject>>;
using Operation = std::function<void(Component& target, const EventArg& arg)>;

// Named operations of component types, so data can bind "HardDirt.OnDig".
namespace Operations {
void Register(std::string typeName, std::string opName, Operation op);
const Operation* Find(std::string_view typeName, std::string_view opName);
} // namespace Operations

class EventList {
public:
    // A persistent binding to a component's named operation.
    bool Bind(Component& target, std::string_view opName, EventArg arg = {});
    // A binding to any callable (code-built templates).
    void Add(std::function<void()> fn);
    // A code-built binding that calls into target: skipped, and no longer counted, once target is gone.
    void Add(Component& target, std::function<void()> fn);
    // Runtime listeners with removal.
    uint64_t AddListener(std::function<void()> fn);
    void RemoveListener(uint64_t token);
    void Clear();
    int Count() const { return static_cast<int>(m_Bindings.size()); }
    // The bindings the object was built with (not runtime listeners) whose target still exists.
    int BoundCount() const;
    // Calls every binding in order; gone targets are skipped.
    void Invoke() const;

private:
    struct Binding {
        Handle<Component> target;
        const Operation* op = nullptr;
        EventArg arg;
        std::function<void()> fn;
        uint64_t token = 0;
        bool hasTarget = false;
    };
    std::vector<Binding> m_Bindings;
    uint64_t m_NextToken = 0;
};

// Event lists reachable by name, so that data files can bind them:
//   "bindings": [{"from": "Hitbox:Destructible.onHit", "to": ":HardDirt.OnDig", "arg": 2}]
// An endpoint is "childPath:Type.member": the path ("a/b", empty for the root) names the object under
// the template's root, Type the component's class name.
namespace EventLists {
using Accessor = std::function<EventList*(Component&)>;
void Register(std::string typeName, std::string listName, Accessor accessor);
EventList* Find(Component& component, std::string_view listName);
// Applies every binding of the array; a binding that does not resolve is logged naming it and skipped.
// Answers how many were bound.
int BindFromData(SceneObject& root, const Value& bindings, std::string_view sourceName);
} // namespace EventLists

// An event list whose invocations carry one argument of type T.
template <class T>
class EventListOf {
public:
    // Answers a token for RemoveListener.
    uint64_t Add(std::function<void(T)> fn)
    {
        m_Fns.push_back({++m_NextToken, std::move(fn)});
        return m_NextToken;
    }
    void RemoveListener(uint64_t token)
    {
        std::erase_if(m_Fns, [token](const Entry& e) { return e.token == token; });
    }
    void Clear() { m_Fns.clear(); }
    int Count() const { return static_cast<int>(m_Fns.size()); }
    void Invoke(T value) const
    {
        auto copy = m_Fns;   // a listener may change the list
        for (auto& e : copy) e.fn(value);
    }

private:
    struct Entry {
        uint64_t token;
        std::function<void(T)> fn;
    };
    std::vector<Entry> m_Fns;
    uint64_t m_NextToken = 0;
};

} // namespace engine
