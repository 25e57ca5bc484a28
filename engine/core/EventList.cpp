#include "engine/core/EventList.hpp"

#include <map>

#include "engine/core/Log.hpp"

namespace engine {
namespace {
using OpKey = std::pair<std::string, std::string>;
std::map<OpKey, Operation>& Ops()
{
    static std::map<OpKey, Operation> ops;
    return ops;
}
} // namespace

void Operations::Register(std::string typeName, std::string opName, Operation op)
{
    Ops()[{std::move(typeName), std::move(opName)}] = std::move(op);
}

const Operation* Operations::Find(std::string_view typeName, std::string_view opName)
{
    auto it = Ops().find({std::string(typeName), std::string(opName)});
    return it == Ops().end() ? nullptr : &it->second;
}

bool EventList::Bind(Component& target, std::string_view opName, EventArg arg)
{
    const Operation* op = Operations::Find(target.TypeName(), opName);
    if (!op) {
        Log::Error("event binding: " + target.TypeName() + " on '" + target.Name() + "' has no operation '" +
                   std::string(opName) + "'");
        return false;
    }
    m_Bindings.push_back({Handle<Component>(&target), op, std::move(arg), {}, 0});
    return true;
}

void EventList::Add(std::function<void()> fn) { m_Bindings.push_back({{}, nullptr, {}, std::move(fn), 0}); }

uint64_t EventList::AddListener(std::function<void()> fn)
{
    uint64_t token = ++m_NextToken;
    m_Bindings.push_back({{}, nullptr, {}, std::move(fn), token});
    return token;
}

void EventList::RemoveListener(uint64_t token)
{
    std::erase_if(m_Bindings, [token](const Binding& b) { return b.token == token && token != 0; });
}

void EventList::Clear() { m_Bindings.clear(); }

void EventList::Invoke() const
{
    auto copy = m_Bindings;   // a call may change the list
    for (const Binding& b : copy) {
        if (b.fn) {
            b.fn();
        } else if (b.op) {
            if (Component* c = b.target.Get()) (*b.op)(*c, b.arg);
        }
    }
}

} // namespace engine
