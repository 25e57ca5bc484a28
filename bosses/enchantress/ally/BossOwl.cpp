/*
 * Builds the owl's template and flies the owl through its two jobs, carrying the ally and bringing
 * the hero food. The ally reaches it through the hooks filled here, and two static pointers say
 * which job is running; while either is set, no other flight starts. OnFixedUpdate moves the owl
 * by its move state. A food owl flies to its point, throws, and is moved on by the throw clip's
 * frame and end events. A carrying owl waits, flies to the meeting point, then glides onto the
 * ally's pivot. Both jobs end in Release, and the leaving owl destroys itself once off screen.
 */
#include "bosses/enchantress/ally/BossOwl.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/ally/AllyCharacterLink.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// Turns speeds per second into distance per fixed step: the food flight's 180 becomes 3.6 a step.
constexpr float kStepSeconds = 0.02f;
constexpr int kFoodWaypointPriority = 3;

// Drop waypoints.
constexpr float kAboveHero = 32.0f;
// Subtracted from the screen's bottom, so a waypoint may lie up to 32 below the edge. The throw
// point is 32 above the waypoint and so still comes out over the edge.
constexpr float kOverScreenBottom = 32.0f;
constexpr float kUnderHeadTop = 64.0f;
constexpr float kUnderVines = 32.0f;
// The food flight: in from beyond the nearer side of the 528-wide room, 148 over the waypoint, to
// throw 32 over it.
constexpr float kRoomMiddleX = 264.0f;
constexpr float kRoomWidth = 528.0f;
constexpr float kBeyondSide = 100.0f;
constexpr float kEntryAbove = 148.0f;
constexpr float kThrowAbove = 32.0f;
constexpr float kThrowWithin = 2.0f;
constexpr float kHamBelowHalf = 0.66f;
constexpr float kHamOtherwise = 0.33f;
constexpr int kFoodSortingOrder = 150;

// Leaving.
constexpr float kLeaveTurn = 0.04f;
// Added to the leaving speed once a step. From 60 it reaches 160 on the 34th step: 33 steps give
// 159, and the last one snaps.
constexpr float kLeaveSpeedUp = 3.0f;
constexpr float kHappyLeaveStartSpeed = 60.0f;
// Counted in fixed steps, so 50 is one second of hovering.
constexpr int kHoverBeforeLeaving = 50;
// Both parts of a unit vector at 45 degrees, so the startled owl flies at its full leaving speed.
constexpr float kStartleComponent = 0.7071068f;
constexpr float kOffScreenMargin = 64.0f;

// Stand-in pictures.
constexpr int kThrowFrames = 18;   // the food leaves the talons at frame 13

engine::SpritePtr Frame(const std::string& name, engine::Color color)
{
    engine::PlaceholderDesc art;
    art.width = 20;
    art.height = 16;
    art.hasColor = true;
    art.color = color;
    return engine::SpriteLibrary::Get(name, art);
}

// At 16 frames a second the 18 throw frames last a little over a second. A throw clip must stay
// longer than kThrowReleaseFrame, or the event that drops the food has no frame to fire on.
Animated::ANIMATION Clip(const std::string& name, int frames, bool loop, engine::Color color)
{
    Animated::ANIMATION a;
    a.name = name;
    a.loop = loop;
    a.fps = 16.0f;
    for (int f = 0; f < frames; ++f) a.sprites.push_back(Frame("boss owl " + name + " " + std::to_string(f), color));
    return a;
}

// The picture is a child of its own, so that mirroring it in flight leaves the root and the food
// anchors beside it unmirrored.
void BuildOwl(engine::SceneObject& root, const engine::Value&)
{
    engine::SceneObject& look = root.CreateChild("picture");
    engine::SpriteRenderer& sprite = look.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName("Default");
    sprite.SetSortingOrder(60);
    Animated& anim = look.AddComponent<Animated>();
    const engine::Color brown{0.55f, 0.42f, 0.3f, 1.0f};
    anim.AddAnimation(Clip(std::string(BossOwl::ANIM_FLY), 4, true, brown));
    // These clip names are put together again from GetFoodString when the owl flies and throws, so
    // the words here and there must match.
    for (const char* food : {"apple", "carrot", "ham"}) {
        anim.AddAnimation(Clip(std::string("fly ") + food, 4, true, brown));
        anim.AddAnimation(Clip(std::string("throw ") + food, kThrowFrames, false, brown));
    }
    anim.AddAnimation(Clip(std::string(BossOwl::ANIM_HAPPY), 4, true, {0.7f, 0.55f, 0.35f, 1.0f}));
    anim.AddAnimation(Clip(std::string(BossOwl::ANIM_STARTLE), 4, false, {0.8f, 0.6f, 0.4f, 1.0f}));

    BossOwl& owl = root.AddComponent<BossOwl>();
    owl.m_SpriteRenderer = &sprite;
    owl.m_Animated = &anim;
    const struct {
        const char* name;
        engine::Vec3 at;
        engine::Handle<engine::SceneObject>* anchor;
    } anchors[] = {
        {"apple anchor", {4.0f, -8.0f, 0.0f}, &owl.m_AppleSpawnAnchor},
        {"carrot anchor", {4.0f, -8.0f, 0.0f}, &owl.m_CarrotSpawnAnchor},
        {"ham anchor", {2.0f, -10.0f, 0.0f}, &owl.m_HamSpawnAnchor},
    };
    for (const auto& a : anchors) {
        engine::SceneObject& o = root.CreateChild(a.name);
        o.SetLocalPosition(a.at);
        *a.anchor = &o;
    }
}

// Takes the ally's own template name when it has one, else the default. Returns nullptr when the
// template is missing or makes no owl, and the callers then start no flight.
BossOwl* MakeOwl(engine::Vec3 at)
{
    const BossRavadaVuzazi* ally = BossRavadaVuzazi::Instance();
    const std::string name = ally && !ally->m_OwlTemplate.empty() ? ally->m_OwlTemplate : std::string(BossOwl::kTemplate);
    if (!engine::Templates::Has(name)) {
        // A failed food flight is tried again every few steps, so a missing template is logged
        // once and again only when the name changes.
        static std::string s_Logged;
        if (s_Logged != name) engine::Log::Error("boss owl: no \"" + name + "\" template; no owl flies");
        s_Logged = name;
        return nullptr;
    }
    engine::SceneObject* object = engine::Templates::TryInstantiate(name, at);
    BossOwl* owl = object ? object->GetComponent<BossOwl>() : nullptr;
    // An object without the owl component would have nothing to move or remove it, so it is
    // destroyed at once.
    if (object && !owl) {
        engine::Log::Error("boss owl: template \"" + name + "\" makes no owl; no owl flies");
        engine::Destroy(object);
    }
    return owl;
}

} // namespace

void BossOwl::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildOwl); }

// Each hook reads the static pointers when it is called, not when it is installed, so this can run
// before any owl exists. The hooks that act on an owl do nothing without one.
void BossOwl::InstallHooks()
{
    BossRavadaVuzazi::OwlHooks& hooks = BossRavadaVuzazi::Owl();
    hooks.carryingExists = [] { return CarryingInstance != nullptr; };
    hooks.foodDropExists = [] { return FoodDropInstance != nullptr; };
    hooks.tryStartDropFood = [] { return TryStartDropFood(); };
    hooks.onBlockStart = [] {
        for (BossOwl* owl : {CarryingInstance, FoodDropInstance}) {
            if (owl) owl->OnBlockStart();
        }
    };
    hooks.setCarryingSpriteHidden = [](bool hide) {
        if (CarryingInstance) CarryingInstance->SetSpriteEnabled(!hide);
    };
    // Must choose the name as MakeOwl does, or the ally would plan flights for which no owl can be
    // made.
    hooks.canSpawnCarryingOwl = [] {
        const BossRavadaVuzazi* ally = BossRavadaVuzazi::Instance();
        return engine::Templates::Has(ally && !ally->m_OwlTemplate.empty() ? ally->m_OwlTemplate : std::string(kTemplate));
    };
    hooks.spawnCarryingOwl = [](engine::Vec3 at, engine::Vec3 meet, float speed) { SpawnCarrying(at, meet, speed); };
    hooks.isOnScreen = [](engine::Vec3 point) { return !IsOffScreen(point); };
    hooks.startCarryingFlight = [] {
        if (CarryingInstance) CarryingInstance->StartMoveToPoint();
    };
    hooks.hold = [](engine::SceneObject* pivot) {
        if (CarryingInstance && pivot) CarryingInstance->HoldRavadaVuzazi(*pivot);
    };
    hooks.isHolding = [] { return CarryingInstance && CarryingInstance->IsHolding(); };
    hooks.release = [] {
        if (CarryingInstance) CarryingInstance->Release();
    };
}

// ---- Choices ----

BossOwl::FOOD_TYPE BossOwl::ChooseFood(float r, int maxHealth, int health)
{
    // With a maximum of 10 and health 4, c is 0.66: ham below 0.66, carrot below 0.83, apple
    // above. At exactly half health the test fails and c is 0.33, which puts the carrot's limit at
    // 0.665.
    const float c = static_cast<float>(maxHealth) * 0.5f > static_cast<float>(health) ? kHamBelowHalf : kHamOtherwise;
    if (r < c) return FOOD_TYPE::HAM;
    if (r < c + (1.0f - c) / 2.0f) return FOOD_TYPE::CARROT;
    return FOOD_TYPE::APPLE;
}

bool BossOwl::QualifiesForDrop(float wy, float heroY, float screenBottom, std::optional<float> headTopY, std::optional<float> vinesY)
{
    // Both bounds are strict. With the hero at 500 and the screen's bottom at 300, a waypoint must
    // lie between 268 and 468.
    if (!(wy < heroY - kAboveHero) || !(wy > screenBottom - kOverScreenBottom)) return false;
    if (headTopY && !(wy > *headTopY - kUnderHeadTop)) return false;
    if (vinesY && !(wy < *vinesY - kUnderVines)) return false;
    return true;
}

std::vector<Level::WayPoint> BossOwl::DropWaypoints(const Level& level, float heroY, float screenBottom, std::optional<float> headTopY,
                                                    std::optional<float> vinesY)
{
    std::vector<Level::WayPoint> out;
    // Waypoints are stored relative to their room, while the limits are world heights. The
    // returned waypoints stay relative, so the caller must add the same room's position.
    const float roomY = level.GetObject().Position().y;
    for (const Level::WayPoint& w : level.m_WayPoints) {
        if (w.priority == kFoodWaypointPriority && QualifiesForDrop(roomY + w.position.y, heroY, screenBottom, headTopY, vinesY)) out.push_back(w);
    }
    return out;
}

engine::Vec3 BossOwl::FoodFlightStart(engine::Vec3 room, engine::Vec3 waypoint)
{
    // For a room at x 0, a waypoint at 200 gives a start at -100 and one at 300 a start at 628.
    // The start is 148 above the waypoint and the throw point 32, so the owl comes down by 116.
    const float x = waypoint.x < kRoomMiddleX ? room.x - kBeyondSide : room.x + kRoomWidth + kBeyondSide;
    return {x, room.y + waypoint.y + kEntryAbove, 0.0f};
}

engine::Vec3 BossOwl::FoodFlightPoint(engine::Vec3 room, engine::Vec3 waypoint)
{
    return {room.x + waypoint.x, room.y + waypoint.y + kThrowAbove, 0.0f};
}

int BossOwl::FoodVariant(FOOD_TYPE food)
{
    // Pool variants count from 0 and the enum from 1, so the value can't be cast. NONE falls to
    // the apple, as it does in GetFoodString.
    switch (food) {
    case FOOD_TYPE::CARROT: return 1;
    case FOOD_TYPE::HAM: return 2;
    default: return 0;
    }
}

std::string_view BossOwl::GetFoodString() const
{
    switch (m_FoodType) {
    case FOOD_TYPE::HAM: return "ham";
    case FOOD_TYPE::CARROT: return "carrot";
    default: return "apple";
    }
}

bool BossOwl::IsOffScreen(engine::Vec3 pos)
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return true;   // nothing is seen without a camera
    const engine::Vec3 c = camera->GetObject().Position();
    const float dx = pos.x - c.x;
    const float dy = pos.y - c.y;
    const float w = camera->WIDTH + kOffScreenMargin;
    const float h = camera->HEIGHT + kOffScreenMargin;
    return !(dx >= -w && dx <= w && dy >= -h && dy <= h);
}

// Switched off, not destroyed: the static pointers are cleared only in OnDestroy, so they keep
// blocking new flights.
void BossOwl::SwitchOffAll()
{
    for (BossOwl* owl : {CarryingInstance, FoodDropInstance}) {
        if (owl) owl->GetObject().SetActive(false);
    }
}

// ---- Flights ----

bool BossOwl::TryStartDropFood()
{
    if (CarryingInstance || FoodDropInstance) return false;
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    const Player* hero = stage ? stage->m_Player : nullptr;
    const CameraController* camera = CameraController::Instance();
    if (!level || !hero || !camera) return false;
    const float heroY = hero->GetObject().Position().y;
    const float bottom = camera->GetScreenBottom();
    std::optional<float> headTop;
    // Without the enchantress the head limit stays empty and is not tested; the vines' limit works
    // the same way.
    if (const Enchantress* body = Enchantress::Instance()) headTop = body->HeadTop().y;
    std::optional<float> vines;
    if (AllyCharacterLink::vinesY) vines = AllyCharacterLink::vinesY();

    std::vector<Level::WayPoint> drops = DropWaypoints(*level, heroY, bottom, headTop, vines);
    if (drops.empty()) {
        // With no waypoint in the current room, the next grid's room is tried against the same
        // limits, which works because they are world heights.
        const TileGrid* grid = level->FrontGrid();
        Level* below = grid && grid->m_NextVerticalGrid ? grid->m_NextVerticalGrid->GetLevel() : nullptr;
        if (!below) return false;
        level = below;
        drops = DropWaypoints(*level, heroY, bottom, headTop, vines);
        if (drops.empty()) return false;
    }
    const Level::WayPoint w = drops[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(drops.size())))];

    // Read after the fallback above, so that it is the position of the room the waypoint came
    // from.
    const engine::Vec3 room = level->GetObject().Position();
    const engine::Vec3 start = FoodFlightStart(room, w.position);
    BossOwl* owl = MakeOwl(start);
    if (!owl) return false;
    FoodDropInstance = owl;
    owl->m_HoldState = GRAB_STATE::HOLDING;
    if (engine::SpriteRenderer* sr = owl->m_SpriteRenderer.Get()) {
        sr->SetSortingLayerName("Default");
        sr->SetSortingOrder(kFoodSortingOrder);
    }
    IHealthBarLink* link = HealthBarLink::Current();
    const HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
    // Without a health bar the maximum equals the current health, so the choice uses the even
    // odds.
    const int maxHealth = bar ? bar->GetMaxHealth() : StageController::Health();
    owl->m_FoodType = ChooseFood(engine::Random::Range(0.0f, 1.0f), maxHealth, StageController::Health());
    owl->PlayAnim("fly " + std::string(owl->GetFoodString()), true);
    owl->m_StartPos = start;
    owl->GetObject().SetPosition(start);
    owl->m_MoveToPoint = FoodFlightPoint(room, w.position);
    owl->m_FlySpeed = FlyToDropFoodSpeed;
    owl->m_MoveState = MOVE_STATE::MOVE_TO_POINT;
    engine::Log::Info("boss owl: brings " + std::string(owl->GetFoodString()) + " from the " + (start.x < room.x ? "left" : "right"));
    return true;
}

// The owl gets its target and speed here but stays in NONE, so it hovers until StartMoveToPoint is
// called.
BossOwl* BossOwl::SpawnCarrying(engine::Vec3 at, engine::Vec3 meet, float speed)
{
    if (CarryingInstance || FoodDropInstance) return nullptr;
    BossOwl* owl = MakeOwl(at);
    if (!owl) return nullptr;
    owl->SetCarryingInstance();
    owl->m_StartPos = at;
    owl->SetMoveToPoint(meet, speed);
    owl->m_MoveState = MOVE_STATE::NONE;
    engine::Log::Info("boss owl: comes to carry the ally");
    return owl;
}

void BossOwl::OnAwake()
{
    m_StartPos = GetObject().Position();
    BindThrowEvents();
}

void BossOwl::BindThrowEvents()
{
    Animated* anim = m_Animated.Get();
    if (m_BoundThrows || !anim) return;
    m_BoundThrows = true;
    // The picture's clips call back later, so they hold a handle and not a bare pointer: once the
    // owl is gone the callback does nothing.
    engine::Handle<BossOwl> self(this);
    for (const char* food : {"apple", "carrot", "ham"}) {
        const std::string clip = std::string("throw ") + food;
        anim->SetAnimFrameDelegate(clip, kThrowReleaseFrame, [self] {
            if (BossOwl* o = self.Get()) o->SpawnThrownFood();
        });
        anim->SetEndOfAnimDelegate(clip, [self] {
            if (BossOwl* o = self.Get()) o->OnDropEnd();
        });
    }
}

// Both pointers can be cleared without asking which job this owl had, since neither job starts
// while the other's owl exists.
void BossOwl::OnDestroy()
{
    CarryingInstance = nullptr;
    FoodDropInstance = nullptr;
}

void BossOwl::PlayAnim(std::string_view name, bool restart)
{
    if (Animated* anim = m_Animated.Get()) anim->PlayAnimation(name, restart);
}

void BossOwl::SetMoveToPoint(engine::Vec3 moveToPoint, float speed)
{
    m_MoveToPoint = moveToPoint;
    m_FlySpeed = speed;
}

void BossOwl::SetSpriteEnabled(bool isEnabled)
{
    if (engine::SpriteRenderer* sr = m_SpriteRenderer.Get()) sr->SetEnabled(isEnabled);
}

void BossOwl::HoldRavadaVuzazi(engine::SceneObject& parent)
{
    m_MoveState = MOVE_STATE::MOVE_TO_LOCAL_ZERO;
    m_HoldState = GRAB_STATE::HOLDING;
    GetObject().SetParent(&parent, true);
    engine::Log::Info("boss owl: carries the ally");
}

void BossOwl::Release()
{
    // Asked before the hold state is overwritten below; a food owl's release is not logged here.
    if (m_HoldState == GRAB_STATE::HOLDING && CarryingInstance == this) engine::Log::Info("boss owl: lets the ally go");
    m_MoveState = MOVE_STATE::LEAVE;
    m_HoldState = GRAB_STATE::RELEASED;
    // An owl that came in along (0.8, -0.6) leaves along (0.8, 0.6). Both points must still be
    // those of the flight in.
    const engine::Vec3 d = (m_MoveToPoint - m_StartPos).Normalized();
    // Mirrored from the way it came: down from the side, it leaves up and on.
    m_FlyDirection = engine::Vec3{d.x, -d.y, 0.0f};
    if (GetObject().Parent()) GetObject().SetParent(nullptr, true);
}

void BossOwl::OnBlockStart()
{
    // A leaving owl is not startled again, which would restart its hover and turn it around.
    if (m_HoldState == GRAB_STATE::RELEASED || m_MoveState == MOVE_STATE::LEAVE) return;
    Release();
    // Has to follow Release, which sets the mirrored direction this one replaces.
    m_FlyDirection = engine::Vec3{kStartleComponent, kStartleComponent, 0.0f};
    PlayAnim(ANIM_STARTLE, true);
    m_PauseTimer = kHoverBeforeLeaving;
}

void BossOwl::ThrowFood()
{
    // The owl stays within reach of its throw point during the clip; this state stops
    // OnFixedUpdate from starting the throw again each step.
    m_HoldState = GRAB_STATE::THROWING;
    PlayAnim("throw " + std::string(GetFoodString()), true);
}

void BossOwl::SpawnThrownFood()
{
    const engine::Handle<engine::SceneObject>& anchor =
        m_FoodType == FOOD_TYPE::HAM ? m_HamSpawnAnchor : m_FoodType == FOOD_TYPE::CARROT ? m_CarrotSpawnAnchor : m_AppleSpawnAnchor;
    const engine::Vec3 at = anchor ? anchor->Position() : GetObject().Position();
    const int variant = FoodVariant(m_FoodType);
    ObjectPool* pool = ObjectPool::Instance();
    // A missing pool variant costs only the food: the clip still runs to its end and the owl
    // leaves as usual.
    if (!pool || !pool->HasPool(kFoodPool, variant)) {
        engine::Log::Error("boss owl: the pool has no \"" + std::string(kFoodPool) + "\" variant " + std::to_string(variant) + " (" +
                           std::string(GetFoodString()) + "); no food falls");
    } else if (engine::SceneObject* food = pool->Create(kFoodPool, variant, at)) {
        engine::Log::Info("boss owl: the " + std::string(GetFoodString()) + " falls");
        if (Enchantress* body = Enchantress::Instance()) {
            auto& spawned = body->m_SpawnedFood;
            // The pool can hand out an object that is already in the enchantress's list, so each
            // one is entered once.
            const bool listed = std::any_of(spawned.begin(), spawned.end(), [food](const auto& h) { return h.Get() == food; });
            if (!listed) spawned.emplace_back(food);
        }
    }
    const CameraController* camera = CameraController::Instance();
    if (camera && GetObject().Position().y < camera->GetScreenTop() && AllyCharacterLink::owlHappySFX) AllyCharacterLink::owlHappySFX();
}

// The hover hides the direction change made by Release, and the owl then sets off at 60. A
// startled owl skips this and leaves at the full 160 it starts with.
void BossOwl::OnDropEnd()
{
    Release();
    PlayAnim(ANIM_HAPPY, true);
    m_CurLeaveSpeed = kHappyLeaveStartSpeed;
    m_PauseTimer = kHoverBeforeLeaving;
}

void BossOwl::OnFixedUpdate()
{
    // While this counts, no state runs, so LEAVE can't replace the happy or startle clip with the
    // plain flying one.
    if (m_PauseTimer >= 1) {
        --m_PauseTimer;
        return;
    }
    engine::SceneObject& me = GetObject();
    switch (m_MoveState) {
    case MOVE_STATE::LEAVE: {
        PlayAnim(ANIM_FLY, false);
        const engine::Vec2 dir = Utilities::CircularLerp(m_FlyDirection.XY(), {0.0f, 1.0f}, kLeaveTurn, true);
        m_FlyDirection = engine::Vec3{dir.x, dir.y, 0.0f};
        m_CurLeaveSpeed = std::fabs(LeaveSpeed - m_CurLeaveSpeed) <= kLeaveSpeedUp ? LeaveSpeed
                                                                                   : m_CurLeaveSpeed + (LeaveSpeed > m_CurLeaveSpeed ? kLeaveSpeedUp : -kLeaveSpeedUp);
        me.SetPosition(me.Position() + m_FlyDirection * (m_CurLeaveSpeed * kStepSeconds));
        // Tested only while leaving. A food owl starts 100 beyond the room's side and must not be
        // removed on its way in.
        if (IsOffScreen(me.Position())) engine::Destroy(&me);
        break;
    }
    case MOVE_STATE::MOVE_TO_LOCAL_ZERO: {
        const engine::Vec3 local = me.LocalPosition();
        const float d = local.Length();
        // Closes 5.2 of the offset each step: from (0, 52) to (0, 46.8), and so on. The last piece
        // snaps to zero, which also keeps a zero length out of the division.
        me.SetLocalPosition(d <= RefFlySpeed || d <= 0.0f ? engine::Vec3{} : local - local * (RefFlySpeed / d));
        break;
    }
    case MOVE_STATE::MOVE_TO_POINT: {
        if (engine::SpriteRenderer* sr = m_SpriteRenderer.Get()) {
            engine::SceneObject& look = sr->GetObject();
            const engine::Vec3 s = look.LocalScale();
            // The sign is set on the absolute scale, so repeating this each step never flips the
            // picture back.
            look.SetLocalScale(engine::Vec3{m_MoveToPoint.x >= m_StartPos.x ? std::fabs(s.x) : -std::fabs(s.x), s.y, s.z});
        }
        const engine::Vec3 to = m_MoveToPoint - me.Position();
        const float d = to.Length();
        const float step = m_FlySpeed * kStepSeconds;
        me.SetPosition(d <= step || d <= 0.0f ? m_MoveToPoint : me.Position() + to * (step / d));
        // Checked after the move, so the throw begins on the step of arrival. A carrying owl just
        // stays at its meeting point.
        if (FoodDropInstance == this && m_HoldState != GRAB_STATE::THROWING &&
            (m_MoveToPoint - me.Position()).Length() <= kThrowWithin) {
            ThrowFood();
        }
        break;
    }
    case MOVE_STATE::NONE: break;
    }
}
