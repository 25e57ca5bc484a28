/*
 * Trigger enter and stay both run the same entry path, which looks up the collider's Teleportable,
 * stamps the current stage step on it, makes the masks it lacks and sets its sprites to draw
 * outside masks; exit reverses the sprite and dynamic mask state. The path repeats while contact
 * lasts, so creation is guarded by the lists of masks already made. Every mask goes through one
 * placement routine, which derives position and size from a depth factor. The step stamps live on
 * the Teleportable, so maskers handling the same object share them.
 */
#include "stage/portals/PortalMasker.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/portals/Teleporter.hpp"

namespace {
constexpr float kMaskUnit = 16.0f;          // one unit of mask scale covers one editor tile
// Half of kMaskUnit, so a mask with a centred pivot keeps its top edge level with the masker at
// any depth: t = 2 gives a height of 32 and a centre 16 below.
constexpr float kMaskDepthStep = 8.0f;      // the mask sits 8 x t below the masker
constexpr float kMaskExtraWidth = 32.0f;
constexpr float kBookMaskDrop = 36.0f;
constexpr float kBookMaskDepthT = 4.5f;
constexpr std::string_view kBookLayer = "Default";
constexpr int kBookFrontOrder = 22;
constexpr int kBookBackOrder = 0;

void SetSpritesMasked(Teleportable& t, engine::MaskInteraction interaction)
{
    if (engine::SpriteRenderer* r = t.mainMaskedSprite.Get()) r->SetMaskInteraction(interaction);
    for (const engine::Handle<engine::SpriteRenderer>& h : t.additionalMaskedSprites) {
        if (engine::SpriteRenderer* r = h.Get()) r->SetMaskInteraction(interaction);
    }
}
}   // namespace

// An empty trigger list accepts every collider of the object; otherwise only the listed colliders,
// compared by address, may switch masking.
bool PortalMasker::FilteredOut(const Teleportable& t, const engine::Collider& other) const
{
    const auto& triggers = t.dynamicMaskingTriggers;
    return !triggers.empty() && std::find(triggers.begin(), triggers.end(), &other) == triggers.end();
}

void PortalMasker::ProcessTeleportableInTrigger(engine::Collider& other)
{
    Teleportable* t = nullptr;
    if (!Teleportable::TryGetTeleportable(other, t) || !t || FilteredOut(*t, other)) return;
    t->LastFrameInsideMaskTrigger = Teleportable::StageStep();
    if (!t->additionalPermanentMasks.empty()) {
        CreatePermanentMasks(*t);
        // The linked portal gets its permanent masks now, before the object comes out there. The
        // check against this masker avoids a second call on itself.
        Teleporter* out = m_Teleporter ? m_Teleporter->Out_teleporter : nullptr;
        if (out && out->m_PortalMasker && out->m_PortalMasker != this) out->m_PortalMasker->CreatePermanentMasks(*t);
    }
    ToggleMask(*t, true);
}

void PortalMasker::ProcessTeleportableExit(engine::Collider& other)
{
    Teleportable* t = nullptr;
    if (!Teleportable::TryGetTeleportable(other, t) || !t || FilteredOut(*t, other)) return;
    ToggleMask(*t, false);
}

engine::SceneObject* PortalMasker::DynamicMaskFor(const Teleportable& t) const
{
    for (const auto& [owner, mask] : dynamicMasks) {
        if (owner.Get() == &t) return mask.Get();
    }
    return nullptr;
}

void PortalMasker::ToggleMask(Teleportable& t, bool isActive)
{
    // A magic book ring keeps its portals' masks on.
    if (!isActive && m_Teleporter && m_Teleporter->MagicBookCircle.Get()) return;
    // Looks for the entry itself, not for a live mask, so an object whose mask could not be made
    // is not tried again on each step.
    bool known = false;
    for (const auto& entry : dynamicMasks) known = known || entry.first.Get() == &t;
    if (t.hasDynamicMask && !known) CreateDynamicMask(t);
    if (!t.isDynamicallyMasked) return;
    if (engine::SceneObject* mask = DynamicMaskFor(t)) mask->SetActive(isActive);
    const int step = Teleportable::StageStep();
    if (isActive) {
        SetSpritesMasked(t, engine::MaskInteraction::VISIBLE_OUTSIDE_MASK);
        // An exit clears the sprites only on a later step than the last switch-on. If one masker
        // switches them on at step 100 and another reports an exit at step 100, they stay masked;
        // an exit at step 101 clears them.
        t.LastFrameMaskInteractionOn = step;
    } else if (t.LastFrameMaskInteractionOn < step) {
        SetSpritesMasked(t, engine::MaskInteraction::NONE);
    }
}

engine::SceneObject* PortalMasker::PlaceMask(const std::string& name, float depthT, std::string_view frontLayer, int frontOrder,
                                             std::string_view backLayer, int backOrder)
{
    if (SpriteMask_prefab.empty() || !engine::Templates::Has(SpriteMask_prefab)) {
        if (!m_LoggedMissingMask) {
            engine::Log::Error("portal masker: mask template \"" + SpriteMask_prefab + "\" is missing; masking stays off");
            m_LoggedMissingMask = true;
        }
        return nullptr;
    }
    engine::SceneObject* mask = engine::Templates::TryInstantiate(SpriteMask_prefab, {}, &GetObject());
    if (!mask) return nullptr;
    mask->SetName(name);
    mask->SetLocalRotation(GetObject().LocalRotation());
    const float rotation = GetObject().Rotation();
    // Down from the masker along its up, in world terms.
    const float rad = rotation * 3.14159265358979f / 180.0f;
    // The up vector for a counterclockwise angle: 0 degrees gives (0, 1), and 90 gives (-1, 0),
    // which moves the mask towards positive x.
    const engine::Vec2 up{-std::sin(rad), std::cos(rad)};
    const engine::Vec3 at = GetObject().Position();
    mask->SetPosition(engine::Vec3{at.x - up.x * kMaskDepthStep * depthT, at.y - up.y * kMaskDepthStep * depthT, at.z});
    mask->SetRotation(rotation);
    // A Width of 32 gives (32 + 32) / 16 = 4 units across, leaving 16 spare on each side of the
    // opening.
    mask->SetLocalScale(engine::Vec3{(Width + kMaskExtraWidth) / kMaskUnit, depthT, 0.0f});
    if (auto* sm = mask->GetComponent<engine::SpriteMask>()) {
        sm->SetCustomRange(engine::SortingKey{std::string(backLayer), backOrder}, engine::SortingKey{std::string(frontLayer), frontOrder});
    }
    return mask;
}

void PortalMasker::CreateDynamicMask(Teleportable& t)
{
    if (debugLog) engine::Log::Warning("Creating mask for " + t.GetObject().Name());
    engine::SceneObject* mask = PlaceMask(t.GetObject().Name() + std::string(kMaskSuffix), t.maskDepthT, t.frontSortingLayer,
                                          t.frontSortingOrder, t.backSortingLayer, t.backSortingOrder);
    // Stored even when the mask is null, which is what stops ToggleMask from calling here again
    // for this object.
    dynamicMasks.emplace_back(engine::Handle<Teleportable>(&t), engine::Handle<engine::SceneObject>(mask));
}

void PortalMasker::CreatePermanentMasks(Teleportable& t)
{
    if (debugLog) engine::Log::Warning("Creating permanent mask for " + t.GetObject().Name());
    for (const Teleportable::PermanentMask& m : t.additionalPermanentMasks) {
        if (std::find(permanentMasks.begin(), permanentMasks.end(), m.Name()) != permanentMasks.end()) return;
        PlaceMask(m.Name() + std::string(kPermanentMaskSuffix), m.maskDepthT, m.Layer(), m.Range().y, m.Layer(), m.Range().x);
        // The name is recorded whether or not a mask was placed, so a missing template is not
        // retried for it.
        permanentMasks.push_back(m.Name());
    }
}

// The mask enters neither list, so ToggleMask never switches it off and each successful call adds
// another one.
void PortalMasker::CreateBookMask()
{
    engine::SceneObject* mask = PlaceMask(std::string(kBookMaskName), kBookMaskDepthT, kBookLayer, kBookFrontOrder, kBookLayer, kBookBackOrder);
    if (!mask) return;
    // The book's ring sits deeper than the depth rule puts it.
    const float rad = GetObject().Rotation() * 3.14159265358979f / 180.0f;
    const engine::Vec2 up{-std::sin(rad), std::cos(rad)};
    const engine::Vec3 at = GetObject().Position();
    mask->SetPosition(engine::Vec3{at.x - up.x * kBookMaskDrop, at.y - up.y * kBookMaskDrop, at.z});
}
