/*
 * Runs the cage from the keys' flight to its opening, one fixed step at a time. Methods mostly
 * raise flags that Step later acts on: keys sent off by TriggerKeys unlock their locks through
 * OpenWithKey, the last unlock requests the breaking, and the end of the breaking requests the
 * opening. Both requests wait until the hero is near the room's centre. Init must run first, since
 * it gives each lock its cage and supplies the room without which Step only advances the breaking.
 */
#include "bosses/genie_superskeleton/genie/cage/GenieBossCage.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "bosses/genie_superskeleton/genie/cage/GenieBossCageZudozeda.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

// --- GenieBossLock

engine::Vec3 GenieBossLock::Keyhole() const
{
    // The keyhole object is optional; without it the key flies to the lock's own object, or to the
    // origin if that is missing too.
    if (m_Keyhole) return m_Keyhole->Position();
    return m_Obj ? m_Obj->Position() : engine::Vec3{};
}

std::string GenieBossLock::GetSortingLayerName() const
{
    return m_Renderer ? m_Renderer->SortingLayerName() : std::string("Default");
}

int GenieBossLock::GetSortingOrder() const { return m_Renderer ? m_Renderer->SortingOrder() : 0; }

// The lock stops asking for keys as soon as the flight starts, but Unlocked() stays false until
// OpenWithKey, so the cage can't start breaking while a key is in the air.
void GenieBossLock::TriggerKeyTravel(ItemFollow& key)
{
    key.TravelToKeyhole(*this, Keyhole());
    m_KeysRequiredLeft = 0;
    m_Key = &key;
}

void GenieBossLock::OpenWithKey()
{
    m_Unlocked = true;
    // The handle is kept after this, because BreakLock plays the break animation on the same key.
    if (ItemFollow* key = m_Key.Get()) key->Deactivate();
    if (m_Cage) m_Cage->CheckAllLocks();
}

void GenieBossLock::BreakLock()
{
    if (m_Anim) m_Anim->PlayAnimation("break", true);
    if (ItemFollow* key = m_Key.Get()) key->PlayAnimation("break", true);
    SoundManager::Play(kBreakSound, kBreakVolume);
}

// --- GenieBossCage

void GenieBossCage::Init(Level* cageRoom)
{
    m_Level = cageRoom;
    for (GenieBossLock* lock : m_Locks) {
        if (lock) lock->m_Cage = this;
    }
    // Binding once keeps a repeated Init from setting the frame delegates again.
    if (m_Animated && !m_FramesBound) {
        m_FramesBound = true;
        // The delegates hold a handle instead of a raw pointer, so a callback that outlives the
        // cage does nothing.
        const engine::Handle<GenieBossCage> self(this);
        m_Animated->SetAnimFrameDelegate(ANIM_OPEN, kPixiesEscapeFrame, [self] {
            if (GenieBossCage* c = self.Get()) c->RaisePixiesEscape();
        });
        m_Animated->SetAnimFrameDelegate(ANIM_OPEN, kOpenFlashFrame, [self] {
            if (GenieBossCage* c = self.Get()) c->RaiseOpenFlash();
        });
    }
    InitZudozedas();
}

void GenieBossCage::InitZudozedas()
{
    if (m_MadeZudozedas) return;
    // Set before the template check, so a missing template is reported once and not retried.
    m_MadeZudozedas = true;
    const engine::Vec3 at = GetObject().Position();
    const Bounds world = Bounds::FromCenterSize(m_ZudozedaBounds.Center() + at, m_ZudozedaBounds.Size());
    // The bounds change from cage-relative to world here. Doing it twice would add the cage's
    // position twice, which the guard above prevents.
    m_ZudozedaBounds = world;
    // Three separately shuffled lists of 1 to 20: within each list no two zudozedas get the same
    // number.
    std::vector<int> seeds[3];
    for (std::vector<int>& list : seeds) {
        list.resize(kZudozedas);
        std::iota(list.begin(), list.end(), 1);
        Extensions::ShuffleList(list);
    }
    if (!engine::Templates::Has(m_ZudozedaPrefab)) {
        engine::Log::Error("genie cage: no \"" + m_ZudozedaPrefab + "\" template; the cage stands empty");
        return;
    }
    for (int i = 0; i < kZudozedas; ++i) {
        const engine::Vec3 p = Extensions::GetRandomPointInside(world);
        engine::SceneObject& o = engine::Templates::Instantiate(m_ZudozedaPrefab, engine::Vec3{p.x, p.y, at.z}, &GetObject());
        o.SetPosition(engine::Vec3{p.x, p.y, at.z});
        if (GenieBossCageZudozeda* z = o.GetComponent<GenieBossCageZudozeda>()) {
            z->Init(i, world, kZudozedas, seeds[0][static_cast<size_t>(i)], seeds[1][static_cast<size_t>(i)],
                    seeds[2][static_cast<size_t>(i)], m_ZudozedaGiveFoodSpots, m_Level);
        }
    }
}

// The room's position is its top left corner, with y falling downwards: a room 40 wide and 30 high
// has its centre 320 right and 240 below. The limits themselves count as near.
bool GenieBossCage::IsNearCentre(engine::Vec3 heroPos, const Level& level)
{
    const engine::Vec3 room = level.GetObject().Position();
    const float cx = room.x + static_cast<float>(level.m_Width) * 8.0f;
    const float cy = room.y - static_cast<float>(level.m_Height) * 8.0f;
    return std::fabs(heroPos.x - cx) <= kNearCentreX && std::fabs(heroPos.y - cy) <= kNearCentreY;
}

// With no hero this is false, so pending requests simply wait.
bool GenieBossCage::IsPlayerFarFromExits(const Level& level)
{
    const Player* hero = StageController::CurrentHero();
    return hero && IsNearCentre(hero->GetObject().Position(), level);
}

void GenieBossCage::TriggerKeys()
{
    Inventory* inventory = Inventory::Player1Inventory;
    if (!inventory) return;
    for (ItemFollow* key : inventory->FollowItems()) {
        if (!key || key->m_Type != ItemFollow::TYPE::KEY_GENIE_CAGE) continue;
        const int number = key->GenieRoomID;
        // Key numbers start at 1 and lock indices at 0: key 3 opens m_Locks[2].
        const bool hasLock = number >= 1 && number <= static_cast<int>(m_Locks.size()) && m_Locks[static_cast<size_t>(number - 1)];
        if (!hasLock) {
            // A console key or a layout with more key rooms than locks: nothing to open.
            engine::Log::Error("genie cage: key " + std::to_string(number) + " has no lock among " +
                               std::to_string(m_Locks.size()) + "; it stays with the hero");
            continue;
        }
        m_Locks[static_cast<size_t>(number - 1)]->TriggerKeyTravel(*key);
    }
}

// Empty slots don't hold the cage shut. This only raises the request; Step starts the breaking.
void GenieBossCage::CheckAllLocks()
{
    for (const GenieBossLock* lock : m_Locks) {
        if (lock && !lock->Unlocked()) return;
    }
    m_ShouldBreakAllLocks = true;
}

void GenieBossCage::DebugOpen()
{
    for (GenieBossLock* lock : m_Locks) {
        if (lock) lock->DebugUnlock();
    }
    CheckAllLocks();
}

void GenieBossCage::BreakAllLocks()
{
    if (m_BreakStep >= 0) return;
    m_BreakStep = 0;
    // Lock 0 breaks here because StepBreaking counts up before it tests, and so never sees step 0.
    if (!m_Locks.empty() && m_Locks[0]) m_Locks[0]->BreakLock();
}

void GenieBossCage::StepBreaking()
{
    if (m_BreakStep < 0) return;
    ++m_BreakStep;
    const int count = static_cast<int>(m_Locks.size());
    if (m_BreakStep % kBreakEverySteps == 0) {
        const int next = m_BreakStep / kBreakEverySteps;
        if (next < count && m_Locks[static_cast<size_t>(next)]) m_Locks[static_cast<size_t>(next)]->BreakLock();
    }
    // With three locks, breaks fall on steps 0, 8 and 16 and the opening is requested at 16 + 58 =
    // 74.
    if (m_BreakStep >= OpenRequestStep(count)) {
        m_BreakStep = -1;
        m_ShouldOpen = true;
    }
}

void GenieBossCage::Open()
{
    if (m_Level) m_Level->LockExitsInLevel();
    engine::Log::Info("genie cage: open");
    OnOpenEvent.Invoke();
    if (m_BackAnimated) m_BackAnimated->PlayAnimation(ANIM_BACK_OPEN, true);
    // Frame 12 must exist for the flash, hence more than 12 sprites.
    const bool framed = m_Animated && m_Animated->HasAnimation(ANIM_OPEN) && m_Animated->GetAnimation(ANIM_OPEN) &&
                        static_cast<int>(m_Animated->GetAnimation(ANIM_OPEN)->sprites.size()) > kOpenFlashFrame;
    if (m_Animated) m_Animated->PlayAnimation(ANIM_OPEN, true);
    GenieBoss::CageOpenSFX();
    m_IsOpen = true;
    if (!framed) {
        // Without the opening's frames the zudozedas would never get out: they go at once.
        engine::Log::Error("genie cage: no \"open\" animation of 13 frames or more; the zudozedas get out at once");
        RaisePixiesEscape();
        RaiseOpenFlash();
    }
}

void GenieBossCage::RaisePixiesEscape() { OnPixiesEscape.Invoke(); }

void GenieBossCage::RaiseOpenFlash()
{
    OnCageOpenFlash.Invoke();
    if (m_OpenSparkles) m_OpenSparkles->SetActive(true);
}

void GenieBossCage::Step()
{
    // Runs before the room checks, so breaking that has begun carries on through a pan or after
    // the hero leaves.
    StepBreaking();
    const StageController* stage = StageController::Instance();
    if (!m_Level || !stage || stage->m_CurrentLevel != m_Level) return;
    const CameraController* camera = CameraController::Instance();
    if (camera && camera->Panning()) {
        // A pan restarts the count, so the keys wait for 30 steps after it ends.
        m_InsideRoomTimer = 0;
        return;
    }
    ++m_InsideRoomTimer;
    // Testing for equality sends the keys once per count, not on every later step.
    if (m_InsideRoomTimer == kTriggerKeysStep) TriggerKeys();
    if (m_ShouldBreakAllLocks && IsPlayerFarFromExits(*m_Level)) {
        m_ShouldBreakAllLocks = false;
        BreakAllLocks();
    }
    // Checked afresh, as the hero may have walked away during the breaking; the request is kept
    // until they return.
    if (m_ShouldOpen && IsPlayerFarFromExits(*m_Level)) {
        m_ShouldOpen = false;
        Open();
    }
}

} // namespace Enemies::Genie_Boss
