/*
 * Connects event lists to operations of components, by name or by callable. Two process-wide
 * registries map a type name and a member name to an operation or to an accessor that yields a
 * component's list. BindFromData resolves both endpoints of each data entry, gets the list through
 * its accessor and calls Bind, which looks up the operation; Invoke later runs the stored
 * bindings. Types must therefore register their names before any data that uses them is bound.
 */
#include "engine/core/EventList.hpp"

#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace engine {
namespace {
using OpKey = std::pair<std::string, std::string>;
// Built on first use, so code that registers during static initialisation doesn't depend on the
// order of source files. Map entries don't move when others are added, which lets a Binding keep a
// plain pointer to its operation.
std::map<OpKey, Operation>& Ops()
{
    static std::map<OpKey, Operation> ops;
    return ops;
}
} // namespace

void Operations::Register(std::string typeName, std::string opName, Operation op)
{
    // Registering the same pair again assigns into the existing entry, so bindings already made
    // call the new operation.
    Ops()[{std::move(typeName), std::move(opName)}] = std::move(op);
}

const Operation* Operations::Find(std::string_view typeName, std::string_view opName)
{
    auto it = Ops().find({std::string(typeName), std::string(opName)});
    return it == Ops().end() ? nullptr : &it->second;
}

// The name is looked up here, not in Invoke: an operation registered later doesn't repair a failed
// Bind. On failure the list is unchanged.
bool EventList::Bind(Component& target, std::string_view opName, EventArg arg)
{
    const Operation* op = Operations::Find(target.TypeName(), opName);
    if (!op) {
        Log::Error("event binding: " + target.TypeName() + " on '" + target.Name() + "' has no operation '" +
                   std::string(opName) + "'");
        return false;
    }
    // hasTarget tells a binding whose target has gone from one that never had a target; the handle
    // alone reads as empty in both cases. Token 0 marks it as built in rather than a runtime
    // listener.
    m_Bindings.push_back({Handle<Component>(&target), op, std::move(arg), {}, 0, true});
    return true;
}

void EventList::Add(std::function<void()> fn) { m_Bindings.push_back({{}, nullptr, {}, std::move(fn), 0}); }

void EventList::Add(Component& target, std::function<void()> fn)
{
    m_Bindings.push_back({Handle<Component>(&target), nullptr, {}, std::move(fn), 0, true});
}

int EventList::BoundCount() const
{
    int n = 0;
    for (const Binding& b : m_Bindings) {
        if (b.token == 0 && (!b.hasTarget || b.target.Get())) ++n;
    }
    return n;
}

uint64_t EventList::AddListener(std::function<void()> fn)
{
    // Incremented before use, so the first token is 1 and 0 stays reserved for bindings without a
    // token.
    uint64_t token = ++m_NextToken;
    m_Bindings.push_back({{}, nullptr, {}, std::move(fn), token});
    return token;
}

void EventList::RemoveListener(uint64_t token)
{
    // Without the test for 0, removing token 0 would erase every binding made by Bind or Add.
    std::erase_if(m_Bindings, [token](const Binding& b) { return b.token == token && token != 0; });
}

void EventList::Clear() { m_Bindings.clear(); }

void EventList::Invoke() const
{
    // Because the pass runs over the copy, a listener added during it waits for the next Invoke,
    // and one removed during it is still called this time. Targets are checked at their turn, so
    // one destroyed by an earlier call is skipped.
    auto copy = m_Bindings;   // a call may change the list
    for (const Binding& b : copy) {
        if (b.hasTarget && !b.target.Get()) continue;
        if (b.fn) {
            b.fn();
        } else if (b.op) {
            if (Component* c = b.target.Get()) (*b.op)(*c, b.arg);
        }
    }
}

namespace {
std::map<OpKey, EventLists::Accessor>& ListAccessors()
{
    static std::map<OpKey, EventLists::Accessor> lists;
    return lists;
}

// Holds raw pointers, meant only for the moment of binding; Bind stores the target as a handle.
struct Endpoint {
    SceneObject* object = nullptr;
    Component* component = nullptr;
    std::string member;
};

// Resolves "childPath:Type.member" under root.
bool Resolve(SceneObject& root, std::string_view text, Endpoint& out, std::string& why)
{
    // "Hitbox:Destructible.onHit" splits into path "Hitbox", type "Destructible" and member
    // "onHit". Taking the last dot allows dots in child names before the colon.
    size_t colon = text.find(':');
    size_t dot = text.rfind('.');
    if (colon == std::string_view::npos || dot == std::string_view::npos || dot < colon) {
        why = "expected \"path:Type.member\"";
        return false;
    }
    std::string_view path = text.substr(0, colon);
    std::string_view type = text.substr(colon + 1, dot - colon - 1);
    SceneObject* obj = &root;
    // "a/b" looks up "a" under root, then "b" under that; an empty path skips the loop and leaves
    // root itself.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        obj = obj->FindChild(part);
        if (!obj) {
            why = "no child '" + std::string(part) + "'";
            return false;
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // With several components of the same type on the object, the first one is taken.
    for (const auto& c : obj->Components()) {
        if (c->TypeName() == type) {
            out = {obj, c.get(), std::string(text.substr(dot + 1))};
            return true;
        }
    }
    why = "no component " + std::string(type) + " on '" + obj->Name() + "'";
    return false;
}

// A whole number arrives as int even if written 2.0, while 2.5 arrives as float, so an operation
// expecting a fraction must accept both. Kinds not listed give the empty argument.
EventArg ArgFrom(const Value& v)
{
    switch (v.GetType()) {
    case Value::Type::BOOL: return v.AsBool();
    case Value::Type::NUMBER: {
        double d = v.AsDouble();
        if (d == static_cast<double>(static_cast<int>(d))) return static_cast<int>(d);
        return static_cast<float>(d);
    }
    case Value::Type::STRING: return v.AsString();
    default: return {};
    }
}
} // namespace

void EventLists::Register(std::string typeName, std::string listName, Accessor accessor)
{
    ListAccessors()[{std::move(typeName), std::move(listName)}] = std::move(accessor);
}

// The accessor runs only for a component with the type name it was registered under. The result is
// null for an unknown name, or if the accessor itself answers null.
EventList* EventLists::Find(Component& component, std::string_view listName)
{
    auto it = ListAccessors().find({component.TypeName(), std::string(listName)});
    return it == ListAccessors().end() ? nullptr : it->second(component);
}

int EventLists::BindFromData(SceneObject& root, const Value& bindings, std::string_view sourceName)
{
    int bound = 0;
    for (size_t i = 0; i < bindings.Size(); ++i) {
        const Value& b = bindings[i];
        std::string where = std::string(sourceName) + ": binding " + std::to_string(i);
        Endpoint from, to;
        std::string why;
        if (!Resolve(root, b["from"].AsString(), from, why)) {
            Log::Error(where + " \"from\" '" + b["from"].AsString() + "': " + why + "; skipped");
            continue;
        }
        if (!Resolve(root, b["to"].AsString(), to, why)) {
            Log::Error(where + " \"to\" '" + b["to"].AsString() + "': " + why + "; skipped");
            continue;
        }
        EventList* list = Find(*from.component, from.member);
        if (!list) {
            Log::Error(where + ": " + from.component->TypeName() + " has no event list '" + from.member + "'; skipped");
            continue;
        }
        // Bind logs an unknown operation itself; the entry just isn't counted. Entries are
        // appended in array order, which is also their call order.
        if (list->Bind(*to.component, to.member, ArgFrom(b["arg"]))) ++bound;
    }
    return bound;
}

} // namespace engine
