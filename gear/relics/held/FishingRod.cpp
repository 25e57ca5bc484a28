/*
 * Runs a fishing rod that hangs as a child object under the hero and is switched on for each cast.
 * Ensure builds it switched off, StartCast activates it, and OnEnable resets the cast. From there
 * OnFixedUpdate drives a state machine: the line grows until the hook leaves the view, waits for a
 * bite, then shortens until it is in, while SetState does the work of entering each state. Catches
 * are added through HookObject to m_HookedObjects, are moved to their slots every fixed step, and
 * are let go by ThrowHookedObjects. EndFishingRod switches the object off again and gives the hero
 * back his input, idle animation and sorting.
 */
#include "gear/relics/held/FishingRod.hpp"

#include <string>

#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Projectile.hpp"
#include "enemies/threats/LavaTide.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/HeroLink.hpp"
#include "foundation/links/HookableToFishingRod.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Modifiers.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kFishingRodHookName = "hook";
constexpr std::string_view kFishingRodMkThrow = "mk_throw";
constexpr std::string_view kFishingRodBiteSound = "ui_food_pip_turn_invisible";
constexpr std::string_view kFishingRodThrowSound = "player_smm_boomerang";
// Where caught objects hang, from the hook upwards; the last is kept for the off-screen catch.
constexpr float kFishingRodSlotStep = 10.0f;
constexpr int kFishingRodSlotCount = 6;

void FishingRodSound(std::string_view name, float volume, bool loop = false, float pitch = 1.0f)
{
    SoundManager::Play(name, volume, loop, 8, false, pitch);
}

void FishingRodStopSound(std::string_view name)
{
    SoundManager::Stop(name);
}

// Plain case-sensitive substring test. The rod uses it to ask whether the hero's current animation
// is one of the fishing ones, so those animations must keep "fishing" in their names.
bool FishingRodContains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The level holding a point; a single room without a level list has its current level.
Level* FishingRodLevelAt(engine::Vec2 at)
{
    if (Level* level = TrackCurrentLevel::GetLevelAtPosition(at)) return level;
    StageController* stage = StageController::Instance();
    Level* current = stage ? stage->m_CurrentLevel : nullptr;
    return current && stage->levels.empty() && TrackCurrentLevel::IsInsideLevel(at, *current) ? current : nullptr;
}

void FishingRodSetRenderer(engine::SpriteRenderer* sr, std::string_view layer, int order)
{
    if (!sr) return;
    sr->SetSortingLayerName(layer);
    sr->SetSortingOrder(order);
}

engine::SceneObject& FishingRodPart(engine::SceneObject& rod, std::string name, engine::Vec2 local)
{
    engine::SceneObject& part = rod.CreateChild(std::move(name));
    part.SetLocalPosition(local);
    return part;
}

// The picture a catch hangs by: its own sprite, else its first child's.
engine::SpriteRenderer* CatchSprite(engine::SceneObject& obj)
{
    if (engine::SpriteRenderer* sr = obj.GetComponent<engine::SpriteRenderer>()) return sr;
    for (const auto& child : obj.Children()) {
        if (engine::SpriteRenderer* sr = child->GetComponent<engine::SpriteRenderer>()) return sr;
    }
    // A null result is allowed: HookObject then hangs the catch without touching its sorting.
    return nullptr;
}
} // namespace

FishingRod* FishingRod::Find(const Player& hero)
{
    engine::SceneObject* rod = hero.GetObject().FindChild(kObjectName);
    return rod ? rod->GetComponent<FishingRod>() : nullptr;
}

FishingRod& FishingRod::Ensure(Player& hero)
{
    // A hero has at most one rod made here, so repeated calls return the one already built.
    if (FishingRod* rod = Find(hero)) return *rod;
    engine::SceneObject& object = hero.GetObject().CreateChild(std::string(kObjectName));
    // Switched off before the component is added, so that OnEnable runs from StartCast, when the
    // line, hook and slots it needs are in place.
    object.SetActive(false);
    FishingRod& rod = object.AddComponent<FishingRod>();
    rod.m_Player = engine::Handle<Player>(&hero);

    engine::SceneObject& line = FishingRodPart(object, "line", {0.0f, -2.0f});
    rod.m_Line = &line;
    // The pivot is the middle of the bottom edge. SetLineLength puts this object at the line's
    // lower end, so the sprite reaches up from there to the rod.
    rod.m_LineSprite = &line.AddComponent<engine::SpriteRenderer>(engine::SpriteLibrary::Get("fishing_line", engine::PlaceholderDesc{32, 16, {0.5f, 0.0f}}));
    // Tiled drawing repeats the line's texture as the length changes instead of stretching it.
    rod.m_LineSprite->SetDrawMode(engine::SpriteDrawMode::TILED);
    FishingRodSetRenderer(rod.m_LineSprite, NORMAL_LAYER_NAME, NORMAL_LAYER_SORTING_ORDER + 1);

    engine::SceneObject& hook = FishingRodPart(object, std::string(kFishingRodHookName), {-1.0f, -4.0f});
    rod.m_End = &hook;
    hook.SetLayer(engine::Layers::NameToLayer("Player Attack"));
    hook.SetTag(std::string(StageController::KILL_ENEMIES));
    auto& trigger = hook.AddComponent<engine::BoxCollider>();
    trigger.SetSize({6.0f, 6.0f});
    trigger.SetTrigger(true);
    rod.m_DoDamage = &hook.AddComponent<DoDamage>();
    rod.m_DoDamage->m_IsFromPlayer = true;
    rod.m_DoDamage->m_IsFishingRodHook = true;
    rod.m_DoDamage->m_EnemyInstantKill = false;
    rod.m_DoDamage->m_RelicId = std::string(kRelicId);
    FishingRodSetRenderer(&hook.AddComponent<engine::SpriteRenderer>(engine::SpriteLibrary::Get("fishing_hook", engine::PlaceholderDesc{4, 6})),
                          NORMAL_LAYER_NAME, NORMAL_LAYER_SORTING_ORDER + 2);
    // Local heights come out as -4, 6, 16, 26, 36 and 46. Being children of the hook, the slots
    // travel with it, so a catch only has to copy its slot's position.
    for (int i = 0; i < kFishingRodSlotCount; ++i) {
        // Slot 0 sits on the hook; later slots climb the line.
        rod.m_Slots.push_back(&FishingRodPart(hook, "slot " + std::to_string(i), {0.0f, -4.0f + kFishingRodSlotStep * i}));
    }
    engine::SceneObject& warning = FishingRodPart(object, "warning", {10.0f, 18.0f});
    FishingRodSetRenderer(&warning.AddComponent<engine::SpriteRenderer>(engine::SpriteLibrary::Get("fishing_warning", engine::PlaceholderDesc{6, 8})),
                          "Effects", 10);
    warning.SetActive(false);
    rod.m_Warning = &warning;
    engine::SceneObject& still = FishingRodPart(object, "static rod", {6.0f, 6.0f});
    FishingRodSetRenderer(&still.AddComponent<engine::SpriteRenderer>(engine::SpriteLibrary::Get("fishing_rod_static", engine::PlaceholderDesc{2, 16})),
                          NORMAL_LAYER_NAME, NORMAL_LAYER_SORTING_ORDER + 1);
    still.SetActive(false);
    rod.m_StaticRod = &still;
    rod.m_OffscreenFood_prefabs = {"food apple", "food carrot", "food meat"};
    // No cooked food of its own yet: the lava's catch is the ordinary food.
    rod.m_OffscreenLavaFood_prefabs = rod.m_OffscreenFood_prefabs;
    // No fish food of its own yet either: a hooked fish hangs on the line as meat.
    rod.m_Cavefish_food_prefab = "food meat";
    rod.m_Charflounder_food_prefab = "food meat";
    rod.m_Goldfish_food_prefab = "food meat";
    // Order matters: TakeOffscreenItem treats index 0 as the gem to upgrade to, so the best gem
    // must stay first.
    rod.m_OffscreenGems_prefabs = {"gem 100", "gem 50", "gem 10", "gem 5", "gem 1"};
    rod.m_OffscreenGenieBigGem_prefab = "gem genie";
    // Junk: the loose stones the hero can throw.
    rod.m_OffscreenObject_prefabs = {"Stone_small", "Stone_big"};
    return rod;
}

FishingRod* FishingRod::OfHook(const engine::SceneObject& hook)
{
    // The walk starts at the given object itself and climbs its parents, so both the hook and the
    // rod object lead to the rod. An object outside any rod gives null.
    for (const engine::SceneObject* o = &hook; o; o = o->Parent()) {
        if (FishingRod* rod = o->GetComponent<FishingRod>()) return rod;
    }
    return nullptr;
}

Player* FishingRod::Hero() const { return m_Player.Get(); }

bool FishingRod::CheckHookWithPortal(engine::Vec2 at)
{
    const Level* level = FishingRodLevelAt(at);
    if (!level) return false;
    // Tests the point itself and a row 24 units lower, 12 to each side. For (100, 200) that is
    // (100, 200), (100, 176), (88, 176) and (112, 176); one hit is enough. A point in no level
    // counts as no portal.
    const engine::Vec2 points[] = {at, {at.x, at.y - 24.0f}, {at.x - 12.0f, at.y - 24.0f}, {at.x + 12.0f, at.y - 24.0f}};
    for (engine::Vec2 p : points) {
        if (level->IsPointInPortal(p)) return true;
    }
    return false;
}

bool FishingRod::CanStartFishingRod() const
{
    const Player* hero = Hero();
    if (!hero || !hero->IsGrounded()) return false;
    const engine::Vec2 at = GetObject().Position2D();
    // The cast is tried 20 units in front of the rod and 15 up. Facing left from (100, 50) the
    // test point is (80, 65), and a portal there or just below it forbids the cast.
    const float ahead = hero->IsFacingDirection(PlayerInput::HOR_DIRECTION::LEFT) ? -20.0f : 20.0f;
    return !CheckHookWithPortal({at.x + ahead, at.y + 15.0f});
}

bool FishingRod::StartCast()
{
    // Refuses a second cast while one is running, because OnEnable would not restart it. The
    // conditions of CanStartFishingRod are not tested here, so the caller has to ask for them
    // first.
    if (IsOut()) return false;
    GetObject().SetActive(true);
    return true;
}

void FishingRod::OnStart()
{
    // The rod is put away when the hero's pull-end animation finishes.
    Player* hero = Hero();
    if (hero && hero->Anim()) {
        // The delegate lives on the hero's animation and may outlast the rod, so it holds a handle
        // and looks the rod up when it fires. The IsOut test ignores an animation that ends after
        // the rod was already put away.
        engine::Handle<FishingRod> self(this);
        hero->Anim()->SetEndOfAnimDelegate(kPullEndAnim, [self] {
            if (FishingRod* rod = self.Get(); rod && rod->IsOut()) rod->EndFishingRod();
        });
    }
}

void FishingRod::OnEnable()
{
    if (m_Slots.size() < static_cast<size_t>(kMinSlots)) {
        engine::Log::Error("fishing rod: " + std::to_string(m_Slots.size()) + " slots, at least " +
                         std::to_string(kMinSlots) + " expected; slot indices are clamped");
    }
    // The starting length of 2 puts the hook at local y -4 and the line at -2, the same places
    // Ensure gave them.
    SetLineLength(2.0f);
    m_State = STATE::GOING_DOWN;
    SetState(STATE::GOING_DOWN);
    m_OffscreenTimer = 0;
    m_Timer = 0;
    // Undoes the switch-off from the last reel-in, so the hook can hit enemies again on this cast.
    if (m_DoDamage) m_DoDamage->DisableDamageToEnemies = false;
    // EndFishingRod leaves the list filled, so entries from a cast that was cut short are dropped
    // here.
    m_HookedObjects.clear();
    if (m_StaticRod) m_StaticRod->SetActive(false);
    m_HasHookedAnyEnemy = false;
    m_PauseMenuNotOpenTimer = 0;
    m_Ending = false;
    FishingRodSound(kFishingRodMkThrow, 0.5f);
    m_HookOverPortal = false;
    SetHeroSorting(NORMAL_LAYER_NAME, NORMAL_LAYER_SORTING_ORDER);
    HeroHudLink::Current().RefreshRelicSlot();   // the slot shows the rod out
}

void FishingRod::SetLineLength(float length)
{
    // Sole place where the length changes, which keeps the hook, the sprite's size and the line's
    // position in agreement. At length 50 the sprite is 50 high with its foot at y -50, and the
    // hook sits at y -52.
    m_Length = length;
    if (m_End) m_End->SetLocalPosition(engine::Vec2{-1.0f, -length - 2.0f});
    if (m_LineSprite) m_LineSprite->SetSize({kLineWidth, length});
    if (m_Line) m_Line->SetLocalPosition(engine::Vec2{0.0f, -length});
}

float FishingRod::ViewBottom() const
{
    const CameraController* camera = CameraController::Instance();
    // Without a view the hook stops one screen (180 units) below the hero.
    return camera ? camera->GetScreenBottom() : GetObject().Position().y - 180.0f;
}

void FishingRod::SetHeroSorting(std::string_view layer, int order)
{
    Player* hero = Hero();
    if (PlayerSortingLink* sorting = hero ? hero->Sorting() : nullptr) sorting->SetSortingLayer(layer, order, true);
}

void FishingRod::ResetHeroSorting()
{
    Player* hero = Hero();
    if (PlayerSortingLink* sorting = hero ? hero->Sorting() : nullptr) sorting->ResetSortingLayer(true);
}

void FishingRod::SetState(STATE state)
{
    m_State = state;
    Player* hero = Hero();
    switch (state) {
    case STATE::GOING_DOWN:
        if (m_Warning) m_Warning->SetActive(false);
        break;
    case STATE::GOING_UP:
    case STATE::INTERRUPT:
        if (m_Warning) m_Warning->SetActive(false);
        // From here on the hook is harmless to enemies for the rest of the cast; OnEnable turns
        // the damage back on.
        if (m_DoDamage) m_DoDamage->DisableDamageToEnemies = true;
        if (state == STATE::GOING_UP) {
            if (hero) hero->PlayAnimation(kPullAnim);
        } else {
            // An interrupted hero stops playing the fishing animation, so a separate still picture
            // of the rod is shown while the line comes in.
            if (m_StaticRod) m_StaticRod->SetActive(true);
            if (hero && FishingRodContains(hero->GetCurrentAnimation(), "fishing")) hero->PlayAnimation(Player::IDLE, true);
        }
        // A pull can turn into an interrupt, which enters this branch a second time; the test
        // keeps the loop from being started twice.
        if (SoundManager* sound = SoundManager::Instance(); sound && !sound->IsSoundPlaying(kPullLoop)) {
            sound->PlaySound(kPullLoop, 0.8f, true);
        }
        break;
    case STATE::OFFSCREEN:
        m_OffscreenTimer = 0;
        // The wait before a bite is drawn afresh each time the hook goes off screen.
        m_CatchTimer = engine::Random::Range(kCatchTimerMin, kCatchTimerMaxExclusive);
        break;
    case STATE::RETRACTED:
        if (m_End) m_End->SetActive(false);
        if (m_Line) m_Line->SetActive(false);
        // After a normal pull the end animation plays first, and its delegate set in OnStart calls
        // EndFishingRod. In the other cases, such as an interrupt, no such animation will finish,
        // so the rod is ended at once.
        if (hero && hero->GetCurrentAnimation() == kPullAnim) {
            hero->PlayAnimation(kPullEndAnim);
        } else {
            EndFishingRod();
        }
        // Runs after either path; EndFishingRod does not clear the catches, so they are still
        // listed here and can be released.
        ThrowHookedObjects();
        FishingRodStopSound(kPullLoop);
        break;
    }
}

void FishingRod::OnUpdate()
{
    const StageController* stage = StageController::Instance();
    if (stage && stage->IsPaused()) {
        // Counting restarts on every paused frame, so a press that closes the pause menu does not
        // also pull the line in.
        m_PauseMenuNotOpenTimer = 0;
    } else {
        ++m_PauseMenuNotOpenTimer;
    }
    Player* hero = Hero();
    PlayerInput* input = hero ? hero->Input() : nullptr;
    engine::InputPlayer* device = input ? input->InputPlayer() : nullptr;
    // The length must exceed 4 while a cast starts at 2, so a press in the first moments of the
    // cast is ignored. CanRetract gives the same answer for callers: more than 2 frames there is
    // written as at least 3.
    if (device && device->GetButtonDown(PlayerInput::ATTACK) && m_PauseMenuNotOpenTimer > 2 && m_Length > 4.0f) RetractInput();
}

bool FishingRod::CanRetract() const { return IsOut() && m_PauseMenuNotOpenTimer >= 3 && m_Length > 4.0f; }

void FishingRod::RetractInput()
{
    Player* hero = Hero();
    if (hero && hero->GetCurrentAnimation() == kCastStartAnim) return;
    if (m_State != STATE::GOING_DOWN && m_State != STATE::OFFSCREEN) return;   // already coming in
    // The reward has to be taken before the state changes, since it depends on still being off
    // screen. Pressing before the bite gives nothing. If the bite came at step 100 and the window
    // were 30, steps 100 to 129 would pay out.
    if (m_State == STATE::OFFSCREEN && m_OffscreenTimer >= m_CatchTimer) GetOffscreenReward();
    SetState(STATE::GOING_UP);
}

void FishingRod::InterruptFishingRod()
{
    if (!IsOut()) return;
    // With the line already in, there is nothing left to reel, so the wait for the pull-end
    // animation is skipped. Otherwise the line comes in at the faster speed, and repeated calls in
    // that state do nothing.
    if (m_State == STATE::RETRACTED) {
        EndFishingRod();
    } else if (m_State != STATE::INTERRUPT) {
        SetState(STATE::INTERRUPT);
    }
}

void FishingRod::OnFixedUpdate()
{
    Player* hero = Hero();
    if (!hero) return;
    // Latched once per cast and cleared in OnEnable. The hero and present catches move to the
    // portal layer here; catches hooked later read the flag in HookObject.
    if (!m_HookOverPortal && m_End && CheckHookWithPortal(m_End->Position2D())) {
        m_HookOverPortal = true;
        SetHeroSorting(PORTAL_LAYER_NAME, PORTAL_LAYER_SORTING_ORDER);
        for (const HOOKED_OBJECT& h : m_HookedObjects) FishingRodSetRenderer(h.sr, PORTAL_LAYER_NAME, h.slot + 58);
    }
    // The cast lasts only while the hero stands on the ground in the relic state, plays a fishing
    // animation and still holds a relic. This can hold for many steps in a row, which
    // InterruptFishingRod tolerates.
    if (!hero->IsGrounded() || !hero->IsState(Player::RELIC) ||
        !FishingRodContains(hero->GetCurrentAnimation(), "fishing") || HeroRelicLink::Current().RelicId(*hero).empty()) {
        InterruptFishingRod();
        // The interrupt may have ended the rod and switched it off; carrying on would step a
        // finished cast.
        if (!IsOut()) return;
    }
    ++m_Timer;
    const bool even = m_Timer % 2 == 0;
    switch (m_State) {
    case STATE::GOING_UP:
    case STATE::INTERRUPT:
        SetLineLength(m_Length - (m_State == STATE::GOING_UP ? SpeedUp : SpeedUpFast));
        // The texture offset moves by 0.05 on every second step, so a full wrap takes 40 steps. It
        // rises while the line comes in and falls while it goes out, always staying within 0 to 1.
        if (even) {
            yLineTextureOffset += 0.05f;
            if (yLineTextureOffset > 1.0f) yLineTextureOffset -= 1.0f;
        }
        if (m_Length <= 2.0f) SetState(STATE::RETRACTED);
        break;
    case STATE::OFFSCREEN: {
        const float target = ViewBottom() - kBelowView;
        // Recomputed every step so the hook stays just under the view even if the camera moves.
        // SetLineLength hangs the hook 2 below the line's length: with the rod at y 100 and a
        // target of -10 the length is 108, and 100 - 108 - 2 gives -10.
        SetLineLength(GetObject().Position().y - 2.0f - target);
        ++m_OffscreenTimer;
        if (even) {
            yLineTextureOffset -= 0.05f;
            if (yLineTextureOffset < 0.0f) yLineTextureOffset += 1.0f;
        }
        if (m_OffscreenTimer == m_CatchTimer) {
            if (m_Warning) m_Warning->SetActive(true);
            FishingRodSound(kFishingRodBiteSound, 0.55f, false, 1.4f);
        } else if (m_OffscreenTimer == m_CatchTimer + kBiteWindow) {
            // The bite was missed: the line comes up without GetOffscreenReward, and RetractInput
            // ignores presses from now on.
            SetState(STATE::GOING_UP);
        }
        break;
    }
    case STATE::GOING_DOWN: {
        const bool casting = hero->GetCurrentAnimation() == kCastStartAnim;
        if (!casting && m_Timer >= kGrowFromStep) {
            SetLineLength(m_Length + SpeedDown);
            if (even) {
                yLineTextureOffset -= 0.05f;
                if (yLineTextureOffset < 0.0f) yLineTextureOffset += 1.0f;
            }
        }
        // Hook and line stay hidden until the cast-start animation is over. This also shows them
        // again after the last cast's retraction hid them.
        if (m_End) m_End->SetActive(!casting);
        if (m_Line) m_Line->SetActive(!casting);
        if (m_End && m_End->Position().y < ViewBottom() - kBelowView) SetState(STATE::OFFSCREEN);
        break;
    }
    case STATE::RETRACTED:
        break;
    }
    if (m_LineSprite && m_LineSprite->HasOwnMaterial()) m_LineSprite->GetMaterial()->SetFloat("_Offset", yLineTextureOffset);
    // Goes backwards so that erasing an entry does not shift those still to be visited. A catch
    // destroyed elsewhere is simply forgotten.
    for (size_t i = m_HookedObjects.size(); i-- > 0;) {
        engine::SceneObject* obj = m_HookedObjects[i].obj.Get();
        if (!obj || obj->IsDestroyed()) {
            m_HookedObjects.erase(m_HookedObjects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The index needs no check here because HookObject clamps each slot and refuses catches
        // when there are no slots.
        obj->SetPosition(m_Slots[static_cast<size_t>(m_HookedObjects[i].slot)]->Position2D());
    }
}

int FishingRod::FreeSlot() const
{
    const int last = LastSlot();
    // Takes the lowest unused slot under the reserved one: with 0 and 2 taken the answer is 1.
    for (int s = 0; s < last; ++s) {
        bool used = false;
        for (const HOOKED_OBJECT& h : m_HookedObjects) used = used || h.slot == s;
        if (!used) return s;
    }
    // All taken: share one below the reserved slot.
    return last > 0 ? engine::Random::Range(0, last) : last;
}

bool FishingRod::HookObject(engine::SceneObject& obj, bool isOffscreenObject, bool isEnemy, int forcedSlot,
                            engine::SpriteRenderer* sr)
{
    // Describes the latest attempt, not the whole cast, and is set even if the object turns out to
    // be hooked already. A later catch that is no enemy clears it, which lets HookFishAsFood
    // succeed again.
    m_HasHookedAnyEnemy = isEnemy;
    for (const HOOKED_OBJECT& h : m_HookedObjects) {
        if (h.obj.Get() == &obj) return false;
    }
    if (m_Slots.empty()) return false;
    // A forced slot wins over everything and may already be occupied; off-screen catches take the
    // reserved last slot, and others a free one.
    int slot = forcedSlot >= 0 ? forcedSlot : isOffscreenObject ? LastSlot() : FreeSlot();
    if (slot < 0) return false;
    if (slot > LastSlot()) slot = LastSlot();   // a short authored rod still holds the catch
    obj.SetPosition(m_Slots[static_cast<size_t>(slot)]->Position2D());
    if (IHookableToFishingRod* hookable = obj.GetComponent<IHookableToFishingRod>()) hookable->OnStartFishingRod();
    HOOKED_OBJECT entry;
    entry.obj = engine::Handle<engine::SceneObject>(&obj);
    entry.slot = slot;
    entry.sr = sr;
    if (sr) {
        // The old sorting must be saved before it is overwritten, as ThrowHookedObjects and
        // EndFishingRod restore from it. The new order grows with the slot, so catches higher on
        // the line draw over lower ones: slot 2 gets 88, or 60 over a portal.
        entry.originalLayer = sr->SortingLayerName();
        entry.originalSortingOrder = sr->SortingOrder();
        if (m_HookOverPortal) {
            FishingRodSetRenderer(sr, PORTAL_LAYER_NAME, slot + 58);
        } else {
            FishingRodSetRenderer(sr, NORMAL_LAYER_NAME, slot + 86);
        }
    }
    m_HookedObjects.push_back(std::move(entry));
    return true;
}

void FishingRod::ThrowHookedObjects()
{
    bool thrown = false;
    for (size_t i = m_HookedObjects.size(); i-- > 0;) {
        HOOKED_OBJECT& h = m_HookedObjects[i];
        engine::SceneObject* obj = h.obj.Get();
        if (!obj || obj->IsDestroyed()) continue;
        if (IHookableToFishingRod* hookable = obj->GetComponent<IHookableToFishingRod>()) {
            hookable->OnEndFishingRod();
            thrown = true;
        }
        FishingRodSetRenderer(h.sr, h.originalLayer, h.originalSortingOrder);
    }
    m_HookedObjects.clear();
    // The sound plays once for the whole catch, and not when no released object took the throw.
    if (thrown) FishingRodSound(kFishingRodThrowSound, 0.7f);
}

void FishingRod::EndFishingRod()
{
    // Switching the object off or changing the animation may lead back here; a nested call returns
    // at once, and the flag is dropped at the end so the next cast can finish too.
    if (m_Ending) return;
    m_Ending = true;
    Player* hero = Hero();
    GetObject().SetActive(false);
    if (PlayerInput* input = hero ? hero->Input() : nullptr) input->EnableInput(std::string(Player::kFishingRodLock));
    if (hero && FishingRodContains(hero->GetCurrentAnimation(), "fishing")) hero->PlayAnimation(Player::IDLE);
    HeroHudLink::Current().RefreshRelicSlot();   // the slot shows the rod put away
    FishingRodStopSound(kPullLoop);
    ResetHeroSorting();
    // Gives back the sorting of catches still on the line without releasing them. The list stays
    // filled for the callers that need it afterwards.
    for (const HOOKED_OBJECT& h : m_HookedObjects) {
        engine::SceneObject* obj = h.obj.Get();
        if (obj && !obj->IsDestroyed()) FishingRodSetRenderer(h.sr, h.originalLayer, h.originalSortingOrder);
    }
    m_Ending = false;
}

void FishingRod::DestroyFishingRodAndObjectsImmediate()
{
    // Ending first is fine because it keeps the list, which the loop then uses to switch off the
    // remaining catches instead of throwing them.
    EndFishingRod();
    for (const HOOKED_OBJECT& h : m_HookedObjects) {
        if (engine::SceneObject* obj = h.obj.Get(); obj && !obj->IsDestroyed()) obj->SetActive(false);
    }
}

void FishingRod::InitOffscreenPoolForStage()
{
    // Integer ranges here leave out the upper bound, as the list picks below rely on, so the stage
    // allows 3 to 6 counted items.
    TotalItemsToSpawn = engine::Random::Range(3, 7);
    ItemsSpawned = 0;
}

std::array<float, 5> FishingRod::OffscreenWeights(bool capReached)
{
    std::array<float, 5> w{1.0f, 1.0f, 0.8f, 1.0f, 0.7f};
    // Once the stage's allowance is used up, the first three kinds drop out and only the last two
    // remain, with a total weight of 1.7 instead of 4.5.
    if (capReached) w[0] = w[1] = w[2] = 0.0f;
    return w;
}

FishingRod::OFFSCREEN_ITEM FishingRod::PickOffscreenItem(const std::array<float, 5>& weights, float draw)
{
    float sum = 0.0f;
    int lastWeighted = static_cast<int>(OFFSCREEN_ITEM::BOMB);
    for (int i = 0; i < 5; ++i) {
        // Skipping zero weights matters for a draw of exactly 0: the sum would already reach it at
        // index 0 and return a kind that is switched off. With the full weights a draw of 2.9
        // passes the sums 1, 2 and 2.8 and stops at index 3.
        if (weights[static_cast<size_t>(i)] <= 0.0f) continue;
        sum += weights[static_cast<size_t>(i)];
        lastWeighted = i;
        if (sum >= draw) return static_cast<OFFSCREEN_ITEM>(i);
    }
    // Rounding may leave the draw just above the sum: the last kind that can be caught.
    return static_cast<OFFSCREEN_ITEM>(lastWeighted);
}

bool FishingRod::HookFishAsFood(int fishKind, Level* level, engine::Vec3 at)
{
    // Only the first fish of a cast, or the first after another catch, becomes food.
    if (StageController::CurrentHero() && m_HasHookedAnyEnemy) return false;
    const std::string& name = fishKind == kCharflounderFood ? m_Charflounder_food_prefab
                              : fishKind == kGoldfishFood   ? m_Goldfish_food_prefab
                                                            : m_Cavefish_food_prefab;
    engine::SceneObject* food = engine::Templates::Has(name)
                                    ? engine::Templates::TryInstantiate(name, at, level ? &level->GetObject() : nullptr)
                                    : nullptr;
    if (!food) {
        engine::Log::Error("fishing rod: no \"" + name + "\" template for the hooked fish; it takes the hit");
        return false;
    }
    food->SetPosition(at);
    // Marked as an enemy so that the next fish on this hook is refused. It takes a free slot,
    // leaving the reserved one for the off-screen catch.
    HookObject(*food, false, true, -1, CatchSprite(*food));
    return true;
}

void FishingRod::SpawnOffscreen(std::string_view templateName, Level* level, bool counted, bool junk)
{
    const engine::Vec3 at = m_Slots.empty() ? GetObject().Position() : m_Slots.back()->Position();
    engine::SceneObject* parent = level ? &level->GetObject() : nullptr;
    engine::SceneObject* obj = templateName.empty() ? nullptr : engine::Templates::TryInstantiate(templateName, at, parent);
    if (!obj) {
        engine::Log::Error(templateName.empty() ? std::string("fishing rod: no catch templates of this kind; the catch brings nothing")
                                                : "fishing rod: no \"" + std::string(templateName) +
                                                      "\" template; the catch brings nothing");
        return;
    }
    // Counted only once the object exists, so a missing template does not use up the stage's
    // allowance.
    if (counted) ++ItemsSpawned;
    if (Bomb* bomb = obj->GetComponent<Bomb>()) bomb->m_Level = level;
    engine::SpriteRenderer* sr = CatchSprite(*obj);
    if (Projectile* stone = junk ? obj->GetComponent<Projectile>() : nullptr) {
        // A throwable hangs from the hook as if already whacked out of the dirt.
        if (stone->RendererReference) sr = stone->RendererReference;
        stone->InitOutsideDirt();
        stone->SetWhacked();
    }
    HookObject(*obj, true, false, -1, sr);
}

void FishingRod::GetOffscreenReward()
{
    const std::array<float, 5> weights = OffscreenWeights(ItemsSpawned >= TotalItemsToSpawn);
    float sum = 0.0f;
    for (float w : weights) sum += w;
    TakeOffscreenItem(PickOffscreenItem(weights, engine::Random::Range(0.0f, sum)));
}

void FishingRod::TakeOffscreenItem(OFFSCREEN_ITEM kind)
{
    const engine::Vec2 hookAt = m_End ? m_End->Position2D() : GetObject().Position2D();
    Level* level = TrackCurrentLevel::GetLevelAtPosition(hookAt);
    // The hook hangs below the view and may lie outside every level, so the stage's current level
    // stands in. It can still be null, and the catch then gets no parent.
    if (!level) {
        if (StageController* stage = StageController::Instance()) level = stage->m_CurrentLevel;
    }
    auto pick = [](const std::vector<std::string>& list) -> std::string {
        // An empty list yields an empty name, which SpawnOffscreen reports as a catch that brings
        // nothing.
        return list.empty() ? std::string() : list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    };
    switch (kind) {
    case OFFSCREEN_ITEM::FOOD: {
        // Over the smelt works' risen lava the catch comes up cooked.
        const LavaTide* lava = LavaTide::Instance();
        // The lava must be active and its surface higher than the bottom of the view, not merely
        // present in the level.
        const bool lavaOnScreen = StageController::Theme == ThemeId::SMELT_WORKS && lava && lava->IsLavaActive() &&
                                  lava->SurfaceHeight() > ViewBottom();
        SpawnOffscreen(pick(lavaOnScreen ? m_OffscreenLavaFood_prefabs : m_OffscreenFood_prefabs), level, true, false);
        break;
    }
    case OFFSCREEN_ITEM::GEM: {
        int index = m_OffscreenGems_prefabs.empty()
                        ? -1
                        : engine::Random::Range(0, static_cast<int>(m_OffscreenGems_prefabs.size()));
        // An index of -1 marks an empty list and must pass through unchanged. Otherwise a draw of
        // 3, "gem 5", becomes index 0, "gem 100", and the difficulty setting below can then swap
        // that for the genie's gem.
        if (index > 0 && Modifiers::MORE_GEMS()) index = 0;
        std::string gem = index < 0 ? std::string() : m_OffscreenGems_prefabs[static_cast<size_t>(index)];
        if (index == 0 && DifficultySettings::IsOn(DifficultySettings::ID::GENIE_BIG_GEMS)) gem = m_OffscreenGenieBigGem_prefab;
        SpawnOffscreen(gem, level, true, false);
        if (!m_HookedObjects.empty()) {
            if (engine::SceneObject* hooked = m_HookedObjects.back().obj.Get()) hooked->SetName("gem_hooked");
        }
        break;
    }
    case OFFSCREEN_ITEM::POTION: {
        const engine::Vec3 at = GetObject().Position();
        // Two potions hang apart on the line in fixed slots. They are made at the rod, and
        // HookObject moves them to their slots at once.
        for (int slot : {1, 4}) {
            engine::SceneObject* potion =
                Collectible::SpawnPotion(at, PlayerInput::HOR_DIRECTION::NONE, 180.0f, 280.0f, 5, -1, false);
            if (!potion) {
                engine::Log::Error("fishing rod: no potion could be made; the catch brings nothing");
                continue;
            }
            const Collectible* c = potion->GetComponent<Collectible>();
            HookObject(*potion, false, false, slot, c ? c->Sprite() : potion->GetComponent<engine::SpriteRenderer>());
        }
        // The pair uses up one item of the stage's allowance, not two.
        ++ItemsSpawned;
        break;
    }
    case OFFSCREEN_ITEM::JUNK:
        // Junk and bombs are not counted, matching the two weights that stay when the allowance is
        // spent.
        SpawnOffscreen(pick(m_OffscreenObject_prefabs), level, false, true);
        break;
    case OFFSCREEN_ITEM::BOMB:
        SpawnOffscreen(m_BombTemplate, level, false, false);
        break;
    }
}
