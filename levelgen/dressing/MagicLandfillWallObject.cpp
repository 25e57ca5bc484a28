/*
 * Breaks a landfill wall decoration when it is hit. The decoration reports itself at its start
 * through the shared links, and a hit first asks those links whether the blueprint is active. Only
 * then do the blueprint, the loose piece and the smack effect follow, all from the position read
 * before the decoration is switched off.
 */
#include "levelgen/dressing/MagicLandfillWallObject.hpp"

#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"

namespace {
constexpr float kPieceMaxSideSpeed = 40.0f;
constexpr float kPieceMinUpSpeed = 120.0f;
constexpr float kPieceMaxUpSpeed = 250.0f;
constexpr std::string_view kSmackEffect = "smack short";
} // namespace

MagicLandfillWallLinks& MagicLandfillWallLinks::Get()
{
    static MagicLandfillWallLinks links;
    return links;
}
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kMagicLandfillWallLinksInLedger = (MagicLandfillWallLinks::Get(), true);

void MagicLandfillWallObject::OnStart() { MagicLandfillWallLinks::Get().noteBlueprintActive(); }

void MagicLandfillWallObject::OnHit()
{
    MagicLandfillWallLinks& links = MagicLandfillWallLinks::Get();
    // Without an active blueprint the hit changes nothing, and the decoration stays up.
    if (!links.blueprintActive()) return;
    engine::SceneObject& self = GetObject();
    const engine::Vec3 at = self.Position();
    if (m_HasBlueprint) links.spawnBlueprint({at.x, at.y + kBlueprintAbove, at.z});
    if (engine::SceneObject* piece = self.ChildCount() > 0 ? self.Child(0) : nullptr) {
        piece->SetActive(true);
        // Detached before the decoration is switched off below, or the piece would vanish with its
        // parent.
        piece->SetParent(nullptr, true);
        const float vx = engine::Random::Range(-kPieceMaxSideSpeed, kPieceMaxSideSpeed);
        const float vy = engine::Random::Range(kPieceMinUpSpeed, kPieceMaxUpSpeed);
        if (engine::Rigidbody* body = piece->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
    }
    self.SetActive(false);
    // The effect is made only when the pool lists its name with index 0, "smack short0".
    if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count(std::string(kSmackEffect) + "0")) {
        pool->Create(kSmackEffect, 0, at);
    }
}
