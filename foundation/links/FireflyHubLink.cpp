/*
 * Stores the hub's hooks and the fallback pool of trail dots. MakeTrailDot reuses an inactive dot
 * before it creates one, so the pool grows only when every dot is in use.
 */
#include "foundation/links/FireflyHubLink.hpp"

#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/scenery/FireFlyTrail.hpp"

namespace {

FireflyHubServices& Storage()
{
    static FireflyHubServices services;
    return services;
}

// Builds the storage during static initialisation, which declares both hooks to the ledger before
// anyone calls Services.
[[maybe_unused]] const bool kDeclared = (Storage(), true);

std::vector<engine::Handle<engine::SceneObject>>& Dots()
{
    static std::vector<engine::Handle<engine::SceneObject>> dots;
    return dots;
}

} // namespace

engine::SceneObject* FireflyHubServices::MakeTrailDot()
{
    std::vector<engine::Handle<engine::SceneObject>>& dots = Dots();
    // Dead handles go first, because the loop below dereferences each one unchecked.
    std::erase_if(dots, [](const engine::Handle<engine::SceneObject>& h) { return !h || h->IsDestroyed(); });
    for (const engine::Handle<engine::SceneObject>& h : dots) {
        // A dot becomes free again only by being deactivated; nothing here takes it back.
        if (!h->ActiveSelf()) {
            h->SetActive(true);
            return h.Get();
        }
    }
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    engine::SceneObject& dot = world->CreateObject("firefly trail");
    engine::PlaceholderDesc art;
    art.width = 2;
    art.height = 2;
    engine::SpriteRenderer& r = dot.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(engine::SpriteLibrary::Get("effects/firefly trail", art));
    r.SetSortingLayerName("Effects");
    dot.AddComponent<FireFlyTrail>().m_Renderer = &r;
    dots.emplace_back(&dot);
    return &dot;
}

namespace FireflyHubLink {

FireflyHubServices& Services() { return Storage(); }

// The dots live outside the services, so they survive a reset.
void Reset() { Storage() = FireflyHubServices{}; }

} // namespace FireflyHubLink
