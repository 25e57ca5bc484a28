/*
 * Steps a wave mushroom through a countdown and then a count up, and steers a separate head object
 * that travels along the wave. Init arms the piece with its colliders, cap, sprite and trail off.
 * While m_Delay runs down, a piece of index 2 or more gives the head a target and later comes up
 * in AppearAndDig. After that m_Count times the killer box, the trail, the exit clip and the
 * removal. The defeat flash can cut this short at any point, so removal goes through one guarded
 * method.
 */
#include "bosses/mushroom/MushroomBossWave.hpp"

#include <cmath>

#include "bosses/framework/BossDeathControl.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/BouncyMushroom.hpp"

namespace {

// The room the thing was made in, else the stage's current one.
Level* WaveLevel(const engine::SceneObject* object = nullptr)
{
    if (Level* own = object ? object->GetComponentInParent<Level>() : nullptr) return own;
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

// An angle brought into [-180, 180].
float WrapDegrees(float degrees)
{
    // std::fmod keeps the sign of its input, so -270 stays -270 and becomes 90, while 270 becomes
    // -90. Both 180 and -180 come out as 180.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a > 180.0f) a -= 360.0f;
    return a;
}

} // namespace

void MushroomBossWave::OnEnable()
{
    // Init calls this as well as the engine, so the flag keeps a second listener from being added
    // and the first token from being lost.
    if (!m_IsSubscribedToBossDeathFlashEvent) {
        m_FlashToken = BossDeathControl::OnFlashEvent.AddListener([this] { OnBossDefeatFlash(); });
        m_IsSubscribedToBossDeathFlashEvent = true;
    }
}

void MushroomBossWave::OnDisable()
{
    if (m_IsSubscribedToBossDeathFlashEvent) BossDeathControl::OnFlashEvent.RemoveListener(m_FlashToken);
    m_IsSubscribedToBossDeathFlashEvent = false;
}

void MushroomBossWave::Init(int delay, int lifetime, int rot, Int2 dir, engine::SceneObject* waveAnim, bool isLast, bool skip,
                            int waveIndex)
{
    // FixedStep tests the count before lowering it. A delay of 5 is stored as 6, so the head is
    // called on the first step and the mushroom comes up on the sixth. A delay under 5 never
    // passes 6 and leaves the head's target alone.
    m_Delay = delay + 1;
    m_Lifetime = lifetime;
    m_rot = rot;
    m_Dir = dir;
    m_WaveAnim = waveAnim;
    m_LastInWave = isLast;
    m_Skip = skip;
    m_WaveIndex = waveIndex;
    if (boxCollider2D) boxCollider2D->SetEnabled(false);
    if (m_Bouncy) m_Bouncy->GetObject().SetActive(false);
    if (m_Display) m_Display->SetEnabled(false);
    GetObject().SetLocalRotation(static_cast<float>(rot));
    if (killerBox) {
        killerBox->SetEnabled(false);
        killerBox->SetTrigger(false);
    }
    m_ShouldDestroy = false;
    if (mushTrail) {
        const bool flip = dir.x < 0 || (rot == -90 && dir.y < 0);
        const engine::Vec3 s = mushTrail->LocalScale();
        // The sign is put on the absolute width, so calling Init again on a mirrored trail does
        // not flip it back.
        mushTrail->SetLocalScale(engine::Vec3{flip ? -std::fabs(s.x) : std::fabs(s.x), s.y, s.z});
        mushTrail->SetActive(false);
    }
    OnEnable();
}

void MushroomBossWave::FixedStep()
{
    if (m_HasBeenDestroyed) return;
    if (m_Delay >= 1) {
        const int before = m_Delay--;
        if (before == 6 && m_WaveIndex >= 2) {
            if (MushWaveAnim* head = m_WaveAnim ? m_WaveAnim->GetComponent<MushWaveAnim>() : nullptr) {
                engine::Vec3 foot = GetObject().Position();
                const float r = WrapDegrees(GetObject().Rotation());
                // The head aims 8 units off the piece's centre: down for an upright piece, right
                // for a positive turn, left for a negative one. A piece at x 100 turned by 90
                // gives x 108.
                if (r == 0.0f) foot.y -= 8.0f;
                else if (r > 0.0f) foot.x += 8.0f;
                else foot.x -= 8.0f;
                foot.z = 2.0f;
                head->NewTargetData(foot, GetObject().Rotation());
            }
        }
        // Pieces of index 0 and 1 count down and expire like the others but never come up, as this
        // is the one call to AppearAndDig.
        if (before == 1 && m_WaveIndex >= 2) AppearAndDig();
        return;
    }
    ++m_Count;
    // The count starts on the step after the mushroom came up, so with the default of 3 the box
    // goes off on the third step after that.
    if (m_Count >= m_Killtime && killerBox) killerBox->SetEnabled(false);
    if (m_Count == 3 && !m_Skip && mushTrail) mushTrail->SetActive(true);
    if (m_Count > m_Lifetime) {
        if (!m_ShouldDestroy) {
            m_ShouldDestroy = true;
            if (m_Anim) m_Anim->PlayAnimation("exit", true);
        }
        // Removal waits for frame 5 of the exit clip. A finished clip, a different current clip or
        // a missing Animated also lets it through, so the piece does not hang on that one frame.
        if (!m_Anim || m_Anim->GetCurrentAnimation() != "exit" || m_Anim->GetCurrentFrame() >= 5 || m_Anim->HasFinished()) DestroySelf();
    }
}

void MushroomBossWave::AppearAndDig()
{
    Level* level = WaveLevel(&GetObject());
    if (!level || !level->m_IsBossLevel) return;
    m_Appeared = true;
    if (!IsFloatingInAir()) {
        if (m_Bouncy) {
            m_Bouncy->m_Force = m_rot == 0 ? 550.0f : 262.0f;
            m_Bouncy->GetObject().SetActive(true);
        }
        if (boxCollider2D) boxCollider2D->SetEnabled(true);
        if (m_Display) m_Display->SetEnabled(true);
        if (m_Anim) m_Anim->PlayAnimation("enter", true);
        // The sound depends on the killer box still being off, so this test has to stay ahead of
        // the block that turns the box on.
        if (killerBox && !killerBox->IsEnabled()) {
            if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound("mk_wave_appear", 0.7f, false, 0, false, 1.0f, 256);
        }
    }
    if (killerBox) {
        killerBox->SetTrigger(true);
        killerBox->SetEnabled(true);
    }
    if (m_LastInWave) {
        if (engine::SceneObject* head = m_WaveAnim.Get()) engine::Destroy(head);
    }
    if (!GameSessionController::MobilePlatform) {
        if (Vazovi* shovel = Vazovi::Instance()) shovel->Dig(GetObject().Position(), level, 8.0f, false, false, 0);
    }
}

bool MushroomBossWave::SolidOrDirt(int bx, int by) const
{
    const Level* level = WaveLevel(&GetObject());
    const TileGrid* grid = level ? level->m_TileGrid : nullptr;
    if (!grid) return false;
    // A block is two tiles wide and high, and its first tile stands for the whole: block (3, 2)
    // reads tile (6, 4).
    const int x = 2 * bx, y = 2 * by;
    return grid->GetAutoTile(x, y) || grid->GetGenericTile(x, y) || grid->GetDiggableTile(x, y, false);
}

bool MushroomBossWave::IsFloatingInAir() const
{
    const engine::Vec3 p = GetObject().LocalPosition();
    const int x = static_cast<int>(p.x);
    // Rows count downwards while the local y falls, hence the minus. Position (40, -35) gives x 40
    // and y 35, which is block (2, 2).
    const int y = -static_cast<int>(p.y);
    // Integer division rounds towards zero, so -15 to -1 still land in block 0; from -16 on the
    // piece counts as outside the level.
    if (x < -15 || y < -15) return true;
    const int bx = x / 16, by = y / 16;
    const Level* level = WaveLevel(&GetObject());
    if (level && (bx > level->m_Width || by > level->m_Height)) return true;
    if (SolidOrDirt(bx + 1, by) || SolidOrDirt(bx - 1, by) || SolidOrDirt(bx, by + 1)) return false;
    return !SolidOrDirt(bx, by - 1);
}

void MushroomBossWave::OnBossDefeatFlash()
{
    if (engine::SceneObject* head = m_WaveAnim.Get()) engine::Destroy(head);
    DestroySelf();
}

void MushroomBossWave::DestroySelf()
{
    // The lifetime's end and the defeat flash both lead here. The flag lets one of them through
    // and also stops FixedStep.
    if (m_HasBeenDestroyed) return;
    m_HasBeenDestroyed = true;
    engine::Destroy(&GetObject());
}

void MushWaveAnim::OnEnable()
{
    if (display) display->SetEnabled(false);
}

void MushWaveAnim::NewTargetData(engine::Vec3 position, float rotation)
{
    // The first target shows the hidden head and puts it straight there, so the travel worked out
    // below is zero and only the turn is left to do.
    if (display && !display->IsEnabled()) {
        display->SetEnabled(true);
        GetObject().SetPosition(position);
    }
    m_TargetPos = position;
    m_TargetRot = rotation;
    const float target = WrapDegrees(rotation);
    const float current = WrapDegrees(GetObject().Rotation());
    const engine::Vec3 p = GetObject().Position();
    const float speed = static_cast<float>(waveFrameSpeed > 0 ? waveFrameSpeed : 1);
    // With the default speed of 2, a target 16 units to the right gives a step of 8. FixedStep
    // does not clear the step on arrival, so the head keeps that pace until the next target.
    m_LerpStep = {(position.x - p.x) / speed, (position.y - p.y) / speed, (target - current) / speed};
    if (p.y == position.y && p.x > position.x) {
        const engine::Vec3 s = GetObject().LocalScale();
        if (s.x != -1.0f) GetObject().SetLocalScale(engine::Vec3{-1.0f, s.y, s.z});
    }
}

void MushWaveAnim::FixedStep()
{
    ++m_Counter;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 next{p.x + m_LerpStep.x, p.y + m_LerpStep.y, p.z};
    GetObject().SetPosition(next);
    GetObject().SetRotation(GetObject().Rotation() + m_LerpStep.z);
    if (m_Counter % 2 == 0) {
        ObjectPool::CreateIfPooled("mk sparkle", 0,
                                   {next.x + engine::Random::Range(-32.0f, 32.0f), next.y + engine::Random::Range(-32.0f, 32.0f), next.z});
    }
}
