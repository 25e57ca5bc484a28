/*
 * Breaks the wall in one call: marks it broken, completes the quest if it is found, hides the
 * object, then plays the sounds, shakes the camera and scatters pooled pieces. Nothing here
 * restores the wall, and the pieces are left to move by themselves afterwards.
 */
#include "hub/guild/GuildSecretWall.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
constexpr float kWallShakeX = 10.0f;
constexpr float kWallShakeDecay = 0.96f;
constexpr float kBackOffset = 40.0f;   // the back of the wall, behind its front
constexpr int kWarningDebris = 8;
constexpr int kPuffsPerSide = 4;
constexpr int kDustPerSide = 5;
constexpr int kBoulderDebris = 20;

// A piece from the shared pool, thrown at `velocity`; a pool without it is only skipped.
engine::SceneObject* Throw(std::string_view name, int variant, engine::Vec3 at, engine::Vec2 velocity)
{
    bool pooled = false;
    engine::SceneObject* piece = ObjectPool::CreateIfPooledOrFirst(name, variant, at, nullptr, pooled);
    if (!piece) return nullptr;
    // WarningDebris takes its speed through its own setter, so it is tried before the plain body.
    // A piece with neither is still placed and counted.
    if (auto* debris = piece->GetComponent<WarningDebris>()) {
        debris->SetVel(velocity.x, velocity.y);
        debris->AlwaysSpawnDust = true;
    } else if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(velocity);
    }
    return piece;
}
} // namespace

engine::Vec3 GuildSecretWall::RandomPoint(bool back) const
{
    const engine::Vec3 at = GetObject().Position();
    // The front covers x from -16 to 24 around the wall and the back from 24 to 64, so the two
    // stretches meet at 24.
    const float x = Utilities::srand(-20.0f, 20.0f) + 4.0f + (back ? kBackOffset : 0.0f);
    return engine::Vec3{at.x + x, at.y + Utilities::srand(-34.0f, 34.0f), at.z};
}

void GuildSecretWall::Break()
{
    if (isBroken) return;
    // Set before the quest completes, so a second call made in response ends at the check above.
    isBroken = true;
    if (Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::BLOW_UP_GUILD_WALL)) quest->Complete();
    GetObject().SetActive(false);
    SoundManager::Play("explode", 0.9f);
    SoundManager::Play("qv_tiltra_banner_flyin", 0.85f);
    if (CameraController* camera = CameraController::Instance())
        camera->ScreenShake(kWallShakeX, 0.0f, 1.3f, kWallShakeDecay, 1.0f, false, true);
    // Cosmetic: the rubble's scatter leaves the run's generator alone.
    int pieces = 0;
    for (int i = 0; i < kWarningDebris; ++i) {
        const engine::Vec3 at = RandomPoint(false);
        pieces += Throw("warning debris", 0, at, {Utilities::srand(-6.0f, -3.0f), Utilities::srand(-3.0f, -1.0f)}) ? 1 : 0;
    }
    int puffs = 0;
    for (bool back : {false, true}) {
        for (int i = 0; i < kPuffsPerSide; ++i) puffs += Throw("smoke puff", 0, RandomPoint(back), {}) ? 1 : 0;
        for (int i = 0; i < kDustPerSide; ++i) puffs += Throw("secret dust puff", 0, RandomPoint(back), {}) ? 1 : 0;
    }
    for (int i = 0; i < kBoulderDebris; ++i) {
        const int variant = Utilities::srand(0, kBoulderVariants);
        const engine::Vec3 at = RandomPoint(i >= kBoulderDebris / 2);
        pieces += Throw("boulder debris", variant, at, {Utilities::srand(-100.0f, 50.0f), Utilities::srand(90.0f, 250.0f)}) ? 1 : 0;
    }
    // When every piece can be had this reads 28 pieces, 8 warning debris and 20 boulders, and 18
    // puffs, which is 4 + 5 for each of two sides. Smaller numbers mean Throw got nothing for
    // some.
    engine::Log::Info("guild: the secret wall breaks: " + std::to_string(pieces) + " pieces of rubble, " + std::to_string(puffs) +
                      " puffs");
}
