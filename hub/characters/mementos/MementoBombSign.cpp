/*
 * Runs a cycle between holding a bomb and being empty. A strike starts the "hit" animation, its
 * end calls SpawnBomb, and ReturnBomb starts a countdown that OnFixedUpdate finishes by refilling
 * the sign. State changes go through SetHoldingBomb, which keeps the strike trigger and the idle
 * animation in step with them.
 */
#include "hub/characters/mementos/MementoBombSign.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "hub/characters/mementos/MementoLinks.hpp"
#include "hub/props/WoodenBomb.hpp"

namespace {
constexpr std::string_view kSignHit = "hit";
constexpr std::string_view kSignIdle = "idle";
constexpr std::string_view kSignIdleNoBomb = "idle no bomb";
} // namespace

void MementoBombSign::OnAwake()
{
    SetHoldingBomb(true);
    if (Animated* anim = animated.Get()) {
        for (int frame : {1, 11}) anim->SetAnimFrameDelegate(kSignHit, frame, [] { SoundManager::Play("sign_squeek1", 0.7f); });
        const engine::Handle<MementoBombSign> self(this);
        anim->SetEndOfAnimDelegate(kSignHit, [self] {
            if (MementoBombSign* sign = self.Get()) sign->SpawnBomb();
        });
    }
}

void MementoBombSign::SetHoldingBomb(bool value)
{
    isHoldingBomb = value;
    if (engine::SceneObject* trigger = destructibleTrigger.Get()) trigger->SetActive(value);
    Animated* anim = animated.Get();
    if (!anim) return;
    if (!value) {
        anim->PlayAnimation(kSignIdleNoBomb, true);
    } else if (anim->GetCurrentAnimation() != kSignHit) {
        // Not during a swing, whose end is what drops the bomb.
        anim->PlayAnimation(kSignIdle, true);
    }
}

void MementoBombSign::SpawnBomb()
{
    // While a minigame runs, the swing ends without a drop and the sign still counts as holding
    // its bomb.
    if (MementoLinks::Get().minigameRunning()) return;
    // Emptied first, which also switches off the strike trigger before the bomb appears.
    SetHoldingBomb(false);
    const engine::SceneObject* point = bombSpawnPoint.Get();
    const engine::Vec3 at = point ? point->Position() : GetObject().Position();
    if (engine::SceneObject* bomb = engine::Templates::TryInstantiate(kBombTemplate, at)) {
        if (WoodenBomb* wooden = bomb->GetComponent<WoodenBomb>()) {
            wooden->OnDropFromSign(*this, at);
            engine::Log::Info("memento sign: drops its wooden bomb");
        } else {
            engine::Log::Error("memento sign: \"" + std::string(kBombTemplate) + "\" has no wooden bomb; it stays put");
        }
    }
    SoundManager::Play("bugspitter_spit", 0.7f);
}

void MementoBombSign::OnStruck()
{
    Animated* anim = animated.Get();
    // A strike during the swing is ignored, so it does not start the swing over.
    if (!isHoldingBomb || !anim || anim->GetCurrentAnimation() == kSignHit) return;
    anim->PlayAnimation(kSignHit, true);
}

void MementoBombSign::ReturnBomb()
{
    // Further calls during a countdown do not restart it.
    if (returnBombCountdownFrames == 0) returnBombCountdownFrames = kReturnBombFrames;
}

void MementoBombSign::OnFixedUpdate()
{
    if (returnBombCountdownFrames < 1) return;
    // Starting from 15, the fifteenth step reaches 0 and refills; a sign that already holds a bomb
    // by then is left as it is.
    if (--returnBombCountdownFrames > 0 || isHoldingBomb) return;
    SetHoldingBomb(true);
    ++m_Returns;
    SoundManager::Play("player_platter_bounce", 0.7f);
    const engine::SceneObject* point = bombSpawnPoint.Get();
    WoodenBomb::Puff(point ? point->Position() : GetObject().Position());
}
