/*
 * Runs a sacrifice room's door from its placement to the alarm. Init settles whether it is a
 * grate, and OnStart ties sounds, screen shakes and layer changes to frames of its clips. While
 * enabled, the door listens to the altars' three static events; the handlers filter by room, and
 * for horizontal doors by the quest's sacrifice count, before a clip plays. Init has to come
 * before those events, since a door without m_Level ignores them.
 */
#include "story/questline/AltarDoor.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "story/questline/Altar.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "terrain/objects/AddTileProperty.hpp"

namespace {
constexpr int kLastRoomStage = 3;
constexpr int kOpenSoundFrame = 20;
constexpr int kOpenImpactFrame = 23;
constexpr int kCloseImpactFrame = 5;
constexpr float kOpenShakeX = 3.0f, kOpenShakeY = 5.0f;
constexpr float kCloseShakeX = 0.0f, kCloseShakeY = 10.0f;
constexpr float kOpenImpactVolume = 0.7f;
constexpr float kCloseImpactVolume = 0.85f;

// With no quest the count is 0, so horizontal doors ignore all three events.
int SacrificeCount()
{
    const EnchantressQuest* quest = EnchantressQuest::Instance();
    return quest ? quest->SacrificeCount() : 0;
}

void ShakeScreen(float x, float y)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y);
}
} // namespace

// Rotation wins: 180 or -180 gives a grate in any stage. Otherwise a horizontal door escapes being
// one only when both conditions hold: stage 3 with 2 altars gives false, while stage 3 with 1
// altar, or stage 2 with 2, gives true. An unrotated side door is not a grate.
bool AltarDoor::IsGrateFor(bool horizontal, int rotation, int numAltarsSpawned, int stage)
{
    if (rotation == kRotatedGrate || rotation == -kRotatedGrate) return true;
    return horizontal && !(numAltarsSpawned > 1 && stage == kLastRoomStage);
}

void AltarDoor::Init(const ObjectImporter::INIT_DATA& data) { Init(data.level, data.rotation); }

// Run it once per door: the shift is added to the current position, so a second call would move a
// rotated door again.
void AltarDoor::Init(Level* level, int rotation)
{
    m_Level = level;
    if (!level) engine::Log::Error("altar door '" + GetObject().Name() + "': placed without its level; it never opens");
    const bool rotated = rotation == kRotatedGrate || rotation == -kRotatedGrate;
    if (rotated) {
        const bool mirrored = level && level->m_FlippedX;
        engine::Vec3 p = GetObject().LocalPosition();
        // From x 200 the door goes to 72, or to 328 in a mirrored room; a null level counts as not
        // mirrored.
        p.x += mirrored ? kRotatedShiftX : -kRotatedShiftX;
        p.y += kRotatedShiftY;
        GetObject().SetLocalPosition(p);
    }
    if (m_GrateMask) m_GrateMask->SetEnabled(rotated);
    const EnchantressQuest* quest = EnchantressQuest::Instance();
    // Decided once, here: altars spawned later don't change it. With no quest the altar count is
    // 0, and a horizontal door becomes a grate.
    m_IsGrate = IsGrateFor(m_IsHorizontal, rotation, quest ? quest->NumAltarsSpawned : 0, StageController::Stage);
    if (m_IsHorizontal) {
        if (engine::SceneObject* grate = m_GrateSwapIn.Get()) {
            grate->SetActive(m_IsGrate);
            if (auto* sprite = grate->GetComponent<engine::SpriteRenderer>()) {
                sprite->SetSortingLayerName("Default");
                sprite->SetSortingOrder(1);
            }
        }
        // The mask was set by rotation alone, so an unrotated horizontal grate has to switch it on
        // here.
        if (m_GrateMask && m_IsGrate) m_GrateMask->SetEnabled(true);
        if (m_Sr) m_Sr->SetEnabled(!m_IsGrate);
    }
    if (!m_IsGrate && level)
        if (AddTileProperty* tiles = GetObject().GetComponent<AddTileProperty>()) {
            tiles->SetLevel(level);
            tiles->SetProperties();
        }
}

void AltarDoor::OnStart()
{
    if (!m_Anim) return;
    // The callbacks hold a handle, so one that fires after the door is gone finds null and leaves
    // it alone. m_PlaysSound is read when the frame plays, not when the callback is set.
    engine::Handle<AltarDoor> self(this);
    m_Anim->SetAnimFrameDelegate("open", kOpenSoundFrame, [self] {
        if (AltarDoor* me = self.Get(); me && me->m_PlaysSound) SoundManager::Play("door_open");
    });
    m_Anim->SetAnimFrameDelegate("open", kOpenImpactFrame, [self] {
        ShakeScreen(kOpenShakeX, kOpenShakeY);
        if (AltarDoor* me = self.Get(); me && me->m_PlaysSound) SoundManager::Play("block_impact", kOpenImpactVolume);
    });
    m_Anim->SetEndOfAnimDelegate("open", [self] {
        if (AltarDoor* me = self.Get(); me && me->m_Sr) me->m_Sr->SetSortingLayerName("Default");
    });
    m_Anim->SetAnimFrameDelegate("close", kCloseImpactFrame, [self] {
        ShakeScreen(kCloseShakeX, kCloseShakeY);
        AltarDoor* me = self.Get();
        if (!me) return;
        if (me->m_PlaysSound) SoundManager::Play("block_impact", kCloseImpactVolume);
        // Also covers a close that cuts the opening clip short, before its end callback could
        // reset the layer.
        if (me->m_Sr) me->m_Sr->SetSortingLayerName("Default");
    });
}

void AltarDoor::OnEnable() { Listen(true); }
void AltarDoor::OnDisable() { Listen(false); }

void AltarDoor::Listen(bool on)
{
    // m_OpenToken stands for all three subscriptions, which are added and removed together, so a
    // repeated call with the same value does nothing.
    if (on && !m_OpenToken) {
        engine::Handle<AltarDoor> self(this);
        m_OpenToken = Altar::OnOpenDoorEvent.Add([self](Level* level) {
            if (AltarDoor* me = self.Get()) me->TryOpen(level);
        });
        m_CloseToken = Altar::OnCloseTopDoorEvent.Add([self](Level* level) {
            if (AltarDoor* me = self.Get()) me->TryCloseTopDoor(level);
        });
        m_AlertToken = Altar::OnIntruderAlertEvent.Add([self](Level* level) {
            if (AltarDoor* me = self.Get()) me->TryIntruderAlert(level);
        });
    } else if (!on && m_OpenToken) {
        Altar::OnOpenDoorEvent.Remove(m_OpenToken);
        Altar::OnCloseTopDoorEvent.Remove(m_CloseToken);
        Altar::OnIntruderAlertEvent.Remove(m_AlertToken);
        m_OpenToken = m_CloseToken = m_AlertToken = 0;
    }
}

void AltarDoor::TryOpen(Level* level)
{
    // The null test matters: a null event level would otherwise match a door that has no level
    // itself.
    if (m_IsGrate || !level || level != m_Level) return;
    if (m_IsHorizontal && SacrificeCount() < kOpensAtCount) return;
    Open();
}

// Uses the same count as opening: after two sacrifices the ceiling door ignores both events, after
// three it reacts. It does not look at m_IsOpen.
bool AltarDoor::ReactsToTopDoorEvent(const Level* level) const
{
    return m_IsHorizontal && !m_IsGrate && level && level == m_Level && SacrificeCount() >= kOpensAtCount;
}

void AltarDoor::TryCloseTopDoor(Level* level)
{
    if (ReactsToTopDoorEvent(level)) Close();
}

void AltarDoor::TryIntruderAlert(Level* level)
{
    if (ReactsToTopDoorEvent(level)) IntruderAlter();
}

void AltarDoor::Open()
{
    // Only a side door gives up its collider. A horizontal one keeps it, so Close has none to
    // restore.
    if (!m_IsHorizontal && m_Collider) m_Collider->SetEnabled(false);
    if (m_Anim) m_Anim->PlayAnimation("open", true);
    if (m_Sr) m_Sr->SetSortingLayerName("Effects");
    if (m_PlaysSound) SoundManager::Play("mk_spore_throw");
    m_IsOpen = true;
}

void AltarDoor::Close()
{
    // Unmutes the door for good, so even a silent one is heard when the closing clip reaches its
    // impact frame.
    m_PlaysSound = true;
    if (m_Anim) m_Anim->PlayAnimation("close", true);
    m_IsOpen = false;
}

void AltarDoor::IntruderAlter()
{
    if (m_Anim) m_Anim->PlayAnimation("intruder", true);
}
