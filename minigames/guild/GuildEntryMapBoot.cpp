/*
 * Throws a boot out of the ground, carries it through four scripted bounces to rest at the fifth
 * floor contact, and lets the hero find the pixie in it. Init hides the parts, Fire starts the
 * flight, Step moves it in each fixed step until SetLanded, and only a landed boot answers
 * OnInteractWithBoot. The boot's sounds, shakes and dust also go to the optional hooks of
 * GuildEntryMapDigPoint::Fx(), in addition to the real effect. The water spout at the end is a
 * separate component that appears once on its quest event.
 */
#include "minigames/guild/GuildEntryMapBoot.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "minigames/guild/GuildEntryMapDigPoint.hpp"
#include "minigames/guild/GuildEntryMapMinigame.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
constexpr float kDustRisingSpeed = 125.0f;
// A scripted rebound: its velocity replaces the boot's own instead of reflecting it, so the speed
// at impact has no effect on the next arc.
struct Bounce {
    // When set, angular is ignored: the 0 in the last row does not stop the spin.
    bool keepsSpin;
    float angular;
    engine::Vec2 velocity;
    bool onBeetle;
};
// By the number of earlier floor contacts; the fifth contact rests.
constexpr Bounce kBounces[] = {
    {false, -100.0f, {-30.0f, 250.0f}, true},
    {false, 30.0f, {20.0f, 350.0f}, true},
    {false, -200.0f, {-120.0f, 450.0f}, true},
    {true, 0.0f, {-50.0f, 150.0f}, false},
};

void BootSound(std::string_view key, float volume, float pitch = 1.0f)
{
    if (auto& fn = GuildEntryMapDigPoint::Fx().sound) fn(key, volume, pitch);
    SoundManager::Play(key, volume, false, 8, false, pitch);
}

void BootShake()
{
    if (auto& fn = GuildEntryMapDigPoint::Fx().shake) fn(1.0f, 1.0f, 1.3f, 0.82f);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(1.0f, 1.0f, 1.3f, 0.82f, 1.0f, false, true);
}

void ShowPart(const engine::Handle<engine::SceneObject>& object, bool shown)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// The hub's left part: the boot's resting place is given from its corner.
engine::Vec3 LeftPartOrigin()
{
    // Tries the named level, then the current one, then the zero point. The result is looked up at
    // each call, so it follows the level's present position.
    if (StageController* stage = StageController::Instance()) {
        for (Level* level : stage->levels) {
            if (level && level->LevelName() == GuildEntryMapMinigame::kLevelName) return level->GetObject().Position();
        }
        if (stage->m_CurrentLevel) return stage->m_CurrentLevel->GetObject().Position();
    }
    return {};
}
} // namespace

engine::Event<>& GuildEntryMapBoot::OnBootBounceOnBeetleEvent()
{
    // One event shared by all boots and created at the first call, so a listener can subscribe
    // before a boot exists.
    static engine::Event<> event;
    return event;
}

engine::Vec3 GuildEntryMapBoot::BootPosition() const
{
    const engine::SceneObject* boot = bouncingBoot.Get();
    return boot ? boot->Position() : GetObject().Position();
}

void GuildEntryMapBoot::Init()
{
    ShowPart(damagedGround, false);
    ShowPart(bouncingBoot, false);
    ShowPart(landedBoot, false);
}

void GuildEntryMapBoot::Fire()
{
    m_BootState = BOOT_STATE::BOUNCING;
    ShowPart(damagedGround, true);
    ShowPart(bouncingBoot, true);
    m_AngularVelocity = 50.0f;
    // The launch goes straight up; sideways speed first comes from the first row of kBounces.
    m_Velocity = {0.0f, 500.0f};
    BootShake();
    BootSound("player_dig_dirt", 0.7f);
    BootSound("player_air_swoosh", 0.7f);
}

void GuildEntryMapBoot::OnFixedUpdate() { Step(static_cast<float>(engine::Time::FixedDeltaTime())); }

void GuildEntryMapBoot::Step(float dt)
{
    // Counts in every state, because it is the clock that m_NextDustFrame is compared with.
    ++m_StepCounter;
    if (m_BootState != BOOT_STATE::BOUNCING) return;
    engine::SceneObject* boot = bouncingBoot.Get();
    // Without a separate boot object, the component's own object flies instead.
    engine::SceneObject& body = boot ? *boot : GetObject();
    // The flight: the boot's own ballistic step.
    engine::Vec3 p = body.Position();
    // Gravity changes the speed before the speed moves the boot; swapping the two would alter the
    // height of each arc.
    m_Velocity.y -= kGravity * dt;
    p.x += m_Velocity.x * dt;
    p.y += m_Velocity.y * dt;
    m_Angle += m_AngularVelocity * dt;
    body.SetPosition(p);
    body.SetRotation(m_Angle);

    // Dust trails only the first rise and thins out as the boot slows: at speed 300 the next puff
    // comes after 3 steps, at 200 after 6, at 150 after 8, and from 125 down there is none.
    if (m_BounceCount == 0 && m_Velocity.y > kDustRisingSpeed && m_StepCounter >= m_NextDustFrame) {
        SpawnDust(1, p);
        const int gap = m_Velocity.y <= 175.0f ? 8 : (m_Velocity.y <= 225.0f ? 6 : 3);
        m_NextDustFrame = m_StepCounter + gap;
    }
    // The first three contacts, those on the beetle, use one height and the last two the other.
    // Both are relative to the level's origin, so this split must match the onBeetle rows of
    // kBounces.
    const float floor = (m_BounceCount < 3 ? firstFloorY : laterFloorY) + LeftPartOrigin().y;
    // A rising boot cannot make contact, so it may pass the floor line on its way up without using
    // up a bounce.
    if (m_Velocity.y > 0.0f || p.y > floor) return;
    const int earlier = m_BounceCount++;
    if (earlier < static_cast<int>(std::size(kBounces))) {
        const Bounce& b = kBounces[earlier];
        if (!b.keepsSpin) m_AngularVelocity = b.angular;
        m_Velocity = b.velocity;
        // Undoes the overshoot of this step, so that the next arc and the effects below start
        // exactly on the floor.
        body.SetPosition({p.x, floor, p.z});
        if (b.onBeetle) {
            BounceOnBeetle();
        } else {
            SpawnDust(3, body.Position());
            BootSound("player_land_rock", 0.7f);
        }
        return;
    }
    ShowPart(bouncingBoot, false);
    SpawnDust(2, body.Position());
    BootSound("player_flare_wand_impact", 0.7f);
    SetLanded();
}

void GuildEntryMapBoot::BounceOnBeetle()
{
    BootSound("mushroom_bounce", 0.7f);
    BootShake();
    OnBootBounceOnBeetleEvent().Invoke();
    engine::Vec3 at = BootPosition();
    at.y += static_cast<float>(Utilities::srand(2, 8));
    engine::SceneObject* parent = GetObject().Parent();
    if (engine::SceneObject* bounce = engine::Templates::TryInstantiate(kBounceTemplate, at, parent)) bounce->SetPosition(at);
}

void GuildEntryMapBoot::SpawnDust(int count, engine::Vec3 position)
{
    for (int i = 0; i < count; ++i) {
        // The offsets add up from puff to puff, so a group trails downwards: the third puff lies 6
        // to 18 units below the given point.
        position.x += static_cast<float>(Utilities::srand(-6, 6));
        position.y += static_cast<float>(Utilities::srand(-6, -2));
        if (auto& fn = GuildEntryMapDigPoint::Fx().pooled) fn("smoke puff", position);
        ObjectPool::CreateIfPooled("smoke puff", 0, position);
    }
}

void GuildEntryMapBoot::SetLanded()
{
    // The state changes even if there is no landed boot to show. The resting place is fixed by
    // landedAt, not by where the flight ended.
    m_BootState = BOOT_STATE::LANDED;
    if (engine::SceneObject* landed = landedBoot.Get()) {
        const engine::Vec3 origin = LeftPartOrigin();
        landed->SetActive(true);
        landed->SetPosition({origin.x + landedAt.x, origin.y + landedAt.y, 0.0f});
    }
}

void GuildEntryMapBoot::OnInteractWithBoot()
{
    if (m_BootState != BOOT_STATE::LANDED) return;
    if (InfoBubble* bubble = infoBubble.Get()) bubble->SetEnabled(false);
    Animated* anim = landedBootAnimated.Get();
    // The animation may end after this component is gone, so the callback holds a handle and
    // checks it.
    const engine::Handle<GuildEntryMapBoot> self(this);
    auto puff = [self] {
        GuildEntryMapBoot* boot = self.Get();
        if (!boot) return;
        const float pitch = Utilities::srand(0.9f, 1.05f);
        BootSound("player_follow_glass_key_break", 0.7f, pitch);
        BootSound("book disappear", 0.65f, pitch);
        engine::Vec3 at = boot->landedBoot.Get() ? boot->landedBoot->Position() : boot->GetObject().Position();
        at.y += 19.0f;
        if (engine::SceneObject* p = engine::Templates::TryInstantiate(boot->pixiePuffPrefab, at, nullptr)) p->SetPosition(at);
        Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::GUILD_ENTRY_MAP);
        // The fact is looked up first, so that a quest without it is logged instead of being asked
        // to set it.
        if (quest && quest->FactToIndex(kFoundPixieFact) < 0) {
            engine::Log::Error("entry-map boot: quest GUILD_ENTRY_MAP has no fact \"" + std::string(kFoundPixieFact) + "\"; the pixie's find is not kept");
        } else if (quest) {
            quest->SetFact(kFoundPixieFact, true, true, false);
        }
    };
    // Without the animation the puff comes at once, so the find is still recorded.
    if (!anim || !anim->HasAnimation("pixie_boot_mock")) {
        puff();
        return;
    }
    anim->SetAnimFrameDelegate("pixie_boot_mock", 1, [] { BootSound("horseman hello", 0.7f, Utilities::srand(1.15f, 1.3f)); });
    // The puff waits for the end of "pixie_boot_mock", while the call below starts
    // "pixie_boot_appear"; the first has to lead on to the second for the pixie to be found.
    anim->SetEndOfAnimDelegate("pixie_boot_mock", puff);
    anim->PlayAnimation("pixie_boot_appear", true);
}

// --- The water spout --------------------------------------------------------------------------

void GuildEntryMapWaterSpout::OnEnable()
{
    EnableViaQuestCondition::OnEnable();
    Animated* anim = animated.Get();
    // The set-up runs once, however often the object is enabled; a repeat would play the hidden
    // animation over a spout that has already appeared. Without an animation the flag stays unset,
    // so a later enable tries again.
    if (!anim || m_AnimatorReady) return;
    m_AnimatorReady = true;
    anim->Initialise();
    anim->SetAnimFrameDelegate(kRumble, 3, [] {
        if (CameraController* camera = CameraController::Instance()) {
            // The running shake is stopped first, so the new one replaces it.
            camera->StopScreenShake();
            camera->ScreenShake(10.0f, 0.0f, 1.3f, 0.96f, 1.0f, false, true);
        }
        BootSound("mushdoom_break", 0.5f);
    });
    anim->SetEndOfAnimDelegate(kRumble, [] {
        if (CameraController* camera = CameraController::Instance()) {
            camera->StopScreenShake();
            camera->ScreenShake(20.0f, 5.0f, 1.3f, 0.96f, 1.0f, false, true);
        }
        BootSound("sandtile_break", 0.6f);
        BootSound("qv_tiltra_banner_flyin", 0.85f);
    });
    anim->PlayAnimation(kHidden, true);
}

void GuildEntryMapWaterSpout::OnEventInvoked()
{
    EnableViaQuestCondition::OnEventInvoked();
    // The base class handles the event first; an object that is still inactive afterwards does not
    // use up its single appearance.
    if (!IsObjectActive() || m_HasAppeared) return;
    m_HasAppeared = true;
    const Level* level = GuildEntryMapMinigame::StageLevel();
    const bool here = level && level->LevelName() == GuildEntryMapMinigame::kLevelName;
    // The rumble, with its shakes and sounds, plays only if the hero's stage is at this level;
    // otherwise the spout goes straight to its loop.
    if (Animated* anim = animated.Get()) anim->PlayAnimation(here ? kRumble : kLoop, true);
}
