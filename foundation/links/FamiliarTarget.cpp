/*
 * Holds the registries and the subscriptions that fill them; each query collects the targets
 * subscribed at that moment, as plain pointers.
 */
#include "foundation/links/FamiliarTarget.hpp"

namespace FamiliarTargets {

Registry& DirtPiles()
{
    static Registry registry;
    return registry;
}

Registry& MoneyBags()
{
    static Registry registry;
    return registry;
}

Registry& Skulls()
{
    static Registry registry;
    return registry;
}

Registry& AmiiboSeats()
{
    static Registry registry;
    return registry;
}

TargetList Query(Registry& registry)
{
    TargetList list;
    if (!registry.Empty()) registry.Invoke(list);
    return list;
}

void Subscription::Enable(Registry& registry, IFamiliarTarget& target)
{
    // Drops an earlier subscription first, so enabling twice neither lists the target twice nor
    // loses the old token.
    Disable();
    m_Registry = &registry;
    IFamiliarTarget* self = &target;
    m_Token = registry.Add([self](TargetList& list) { list.push_back(self); });
}

void Subscription::Disable()
{
    // Makes repeated calls harmless, including the destructor's after OnDisable.
    if (!m_Registry) return;
    m_Registry->Remove(m_Token);
    m_Registry = nullptr;
    m_Token = 0;
}

} // namespace FamiliarTargets
