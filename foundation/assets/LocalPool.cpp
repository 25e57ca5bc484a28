/*
 * Hands out scene objects by template name, reusing idle ones. The constructor fixes the set of
 * names, and Create searches that name's list of handles and adds an object only when none is
 * idle. Nothing is given back explicitly: an object becomes reusable once it is inactive.
 */
#include "foundation/assets/LocalPool.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"

LocalPool::LocalPool(const std::vector<std::string>& templates)
{
    for (const std::string& t : templates) {
        if (!m_Templates.emplace(t, t).second) {
            engine::Log::Error("local pool: template '" + t + "' is listed twice; the first is kept");
            continue;
        }
        pools[t];
    }
}

int LocalPool::InstanceCount(std::string_view key) const
{
    auto it = pools.find(key);
    return it == pools.end() ? 0 : static_cast<int>(it->second.size());
}

engine::SceneObject* LocalPool::Create(std::string_view key, engine::Vec3 position, bool flippedX)
{
    auto t = m_Templates.find(key);
    if (t == m_Templates.end()) {
        engine::Log::Error("local pool: no template '" + std::string(key) + "'; nothing made");
        return nullptr;
    }
    const engine::Vec3 scale{flippedX ? -1.0f : 1.0f, 1.0f, 1.0f};
    auto& list = pools[t->first];
    for (auto& h : list) {
        engine::SceneObject* obj = h.Get();
        // An object under an inactive parent also counts as idle here, even if its own flag is on.
        if (!obj || obj->IsDestroyed() || obj->ActiveInHierarchy()) continue;
        obj->SetActive(true);
        obj->SetPosition(position);
        obj->SetLocalScale(scale);
        return obj;
    }
    engine::SceneObject* obj = engine::Templates::TryInstantiate(t->second, position);
    if (!obj) return nullptr;
    obj->SetPosition(position);
    obj->SetLocalScale(scale);
    list.emplace_back(obj);
    return obj;
}
