/*
 * Sets up a throwable as something familiars can fly to, and plays flames over it while one is
 * there. AddTo builds the flames as a child object with their own renderer and animation table,
 * then adds the Skull and hands it its pointers. From then on the familiars query its layer,
 * order, facing and availability, and their reach and stop calls switch the flames. Enabling and
 * disabling the component joins and leaves the skull registry.
 */
#include "gear/Skull.hpp"

#include "enemies/framework/Projectile.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

std::string Skull::FamiliarGetSortingLayerName() const
{
    return m_Renderer ? m_Renderer->SortingLayerName() : std::string("Default");
}

int Skull::FamiliarGetSortingOrder() const { return m_Renderer ? m_Renderer->SortingOrder() : 0; }

// Facing comes from the sign of the horizontal scale; a scale of exactly zero counts as facing
// right (1).
int Skull::FamiliarGetFacing() const { return GetObject().LocalScale().x >= 0.0f ? 1 : -1; }

bool Skull::FamiliarCanTarget(bool /*isAttack*/) const
{
    if (!m_Projectile || !m_Projectile->m_DirtOutline) return false;
    return !m_Projectile->m_DirtOutline->ActiveSelf();
}

void Skull::OnFamiliarReachTarget()
{
    if (m_Animated) m_Animated->PlayAnimation(kIgniteAnim, true);
}

void Skull::OnFamiliarStopTarget()
{
    if (m_Animated) m_Animated->PlayAnimation(kExtinguishAnim, true);
}

void Skull::OnEnable() { m_Subscription.Enable(FamiliarTargets::Skulls(), *this); }

void Skull::OnDisable() { m_Subscription.Disable(); }

Skull& Skull::AddTo(engine::SceneObject& root, Projectile& throwable)
{
    engine::SceneObject& flamesObject = root.CreateChild("skull flames");
    auto& flamesRenderer = flamesObject.AddComponent<engine::SpriteRenderer>();
    auto* renderer = root.GetComponent<engine::SpriteRenderer>();
    if (renderer) {
        flamesRenderer.SetSortingLayerName(renderer->SortingLayerName());
        // One above the skull's own order, so the flames draw over it: a skull at order 5 gets
        // flames at 6.
        flamesRenderer.SetSortingOrder(renderer->SortingOrder() + 1);
    }
    Animated& flames = flamesObject.AddComponent<Animated>();
    for (const char* name : {"idle", kIgniteAnim, kExtinguishAnim}) {
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(std::string("skull ") + name);
        // "idle" stays an empty animation even when a clip of that name is found.
        Animated::ANIMATION a = clip && std::string_view(name) != "idle" ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        a.name = name;
        // Unlit, the flames draw nothing; lit, they burn on until put out.
        a.loop = std::string_view(name) == kIgniteAnim;
        if (std::string_view(name) == kExtinguishAnim) a.nextAnimation = "idle";
        // An animation without sprites still gets one frame, a null sprite that shows nothing.
        if (a.sprites.empty()) a.sprites.push_back(nullptr);
        flames.AddAnimation(std::move(a));
    }
    Skull& skull = root.AddComponent<Skull>();
    skull.m_Projectile = &throwable;
    // May be null when the root has no sprite; the layer and order queries then answer "Default"
    // and 0.
    skull.m_Renderer = renderer;
    skull.m_Animated = &flames;
    return skull;
}
