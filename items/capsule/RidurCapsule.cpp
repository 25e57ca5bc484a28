/*
 * Runs the drill machine from its fall into the room until it sinks away. Spawn places it, the
 * fixed step lowers it until Land counts the cogs, and from there timers, delayed calls and
 * animation callbacks lead from one stage to the next. PopOutStep throws the cogs, AddCog receives
 * them, and the last arrival starts the reward: gems, or an opened machine with prizes. GoAway
 * then hands the fixed step over to DepartureStep. Flags for opened, spat, chosen and closed keep
 * the stages in order, and hooks reach the owl, the display and the combo gear.
 */
#include "items/capsule/RidurCapsule.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "items/ItemsLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/Spark.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Modifiers.hpp"
#include "items/ItemsGearLink.hpp"
#include "items/capsule/CapsuleGearLink.hpp"
#include "items/capsule/CapsuleLinks.hpp"
#include "items/capsule/CogOnStringReturn.hpp"
#include "items/capsule/GearCollected.hpp"
#include "items/money/RunEconomy.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/TileGrid.hpp"

// Invoked by GoAway when the machine begins to sink, so its listeners run while the capsule still
// exists.
engine::Event<> RidurCapsule::OnRidurCapsuleGoAwayEvent;

namespace {
constexpr float kCell = 8.0f;
constexpr float kSpawnAboveView = 60.0f;
// Init adds this to the height of the level's origin, which makes it a lower limit for the spawn
// height.
constexpr float kSpawnBelowLevelTop = 32.0f;
constexpr float kGroundPointBelow = 8.0f;
// How far the machine's origin rests above the top wall row; FindFloor adds it to its result.
constexpr float kFloorAboveWall = 20.0f;
constexpr float kPopFromHero = 20.0f;
constexpr int kIdleDebrisEvery = 14;
// Sparks and debris end after this departure count, while the smoke goes on until the machine is
// gone.
constexpr int kDepartureSparksUntil = 59;

SoundManager* Sound() { return RunEconomy::SoundService(); }

CameraController* Camera() { return CameraController::Instance(); }

void CameraShake(float x, float y, float frequency, float decrease, float initial)
{
    if (CameraController* camera = Camera()) camera->ScreenShake(x, y, frequency, decrease, initial, false, true);
}

// Effect draws of the machine are part of the run: they use the seeded generator.
float RunRange(float a, float b) { return engine::Random::Range(a, b); }

// The cell (column, row) of a world point in the level's grid of 8-unit cells.
struct Cell {
    int column;
    int row;
};
// Rows grow downward, hence the minus sign, and trunc rounds toward zero. With the level at (0,
// 0), the point (20, -40) gives column 2 (from 2.5) and row 7 (from -56 / 8).
Cell CellOf(const Level& level, float x, float y)
{
    const engine::Vec3 l = level.GetObject().Position();
    return {static_cast<int>(std::trunc((x - l.x) / kCell)), -static_cast<int>(std::trunc((y - 16.0f - l.y) / kCell))};
}

bool IsWall(const Level& level, int column, int row)
{
    // A level without a front grid has no walls here, so the machine finds nothing to land on in
    // it.
    const TileGrid* grid = level.FrontGrid();
    return grid && grid->GetAutoTile(column, row) != nullptr;
}

// A boss connection room, or in the editor a room named for one.
bool IsBossConnection(const Level& level)
{
    if (level.m_IsBossConnectionLevel) return true;
    const StageController* stage = StageController::Instance();
    return stage && stage->IsEditorMode() && level.m_SourceName.find("boss_connect") != std::string::npos;
}

} // namespace

// ----- Rules asked from outside.

bool RidurCapsule::SpelunkerBetMade()
{
    const RunHistory* run = RunHistory::Current();
    return run && run->GetInt(RunHistory::INT::ID::SPELUNKER_BET) != 0;
}

// Asked anew wherever the path forks (counting cogs, popping, spitting, naming the animation), so
// the answer follows the armour worn at that moment. A spelunker bet rules it out.
bool RidurCapsule::CanUseRegimentedArmour()
{
    const Player* hero = StageController::CurrentHero();
    return hero && hero->CurrentArmourType == Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR && !SpelunkerBetMade();
}

bool RidurCapsule::WillOpenRegimentedArmourUI()
{
    // False without a capsule, and false again once this capsule has opened the list.
    const RidurCapsule* capsule = Instance();
    return capsule && CanUseRegimentedArmour() && !capsule->hasOpenRegimentedArmourUI;
}

// ----- Set-up.

void RidurCapsule::OnAwake()
{
    engine::SceneObject& o = GetObject();
    m_Body = o.GetComponent<engine::Rigidbody>();
    m_GroundDetection = o.GetComponent<GroundDetection>();
    // A sensor without points counts as missing, because FirstGroundPoint reads point 0.
    if (m_GroundDetection && m_GroundDetection->m_GroundPoints.empty()) m_GroundDetection = nullptr;
    engine::SceneObject* machine = o.FindChild("machine");
    // The parts are children of "machine", so without it they stay null, and the callbacks below
    // are never attached.
    if (!machine) {
        engine::Log::Error("ridur capsule: template '" + o.Name() + "' has no machine part");
        return;
    }
    m_Shake = machine->GetComponent<Shake>();
    m_Top = machine->FindChild("top");
    m_Middle = machine->FindChild("middle");
    m_Bottom = machine->FindChild("bottom");
    topAnim = m_Top ? m_Top->GetComponent<Animated>() : nullptr;
    midAnim = m_Middle ? m_Middle->GetComponent<Animated>() : nullptr;
    bottomAnim = m_Bottom ? m_Bottom->GetComponent<Animated>() : nullptr;
    m_SmokePoint = machine->FindChild("smoke point");
    m_BrokenHit = o.FindChild("broken hit");
    for (int i = 0; i < kMaxCogs; ++i) {
        m_Cogs[static_cast<size_t>(i)] = machine->FindChild("cog " + std::to_string(i));
        m_CogsOnString[static_cast<size_t>(i)] = machine->FindChild("string cog " + std::to_string(i));
    }
    m_Item1 = machine->FindChild("item 1");
    m_Item2 = machine->FindChild("item 2");
    engine::SceneObject* overlay1 = m_Item1 ? m_Item1->FindChild("overlay") : nullptr;
    engine::SceneObject* overlay2 = m_Item2 ? m_Item2->FindChild("overlay") : nullptr;
    m_Item1Overlay = overlay1 ? overlay1->GetComponent<Animated>() : nullptr;
    m_Item2Overlay = overlay2 ? overlay2->GetComponent<Animated>() : nullptr;
    m_OutOfStockNote = machine->FindChild("out of stock");

    // The capsule's template may lack a part: each missing one is reported and left out.
    const auto report = [&o](const void* part, std::string_view what) {
        if (!part) engine::Log::Error("ridur capsule: template '" + o.Name() + "' lacks " + std::string(what) + "; it is skipped");
    };
    for (int i = 0; i < kMaxCogs; ++i) {
        report(m_Cogs[static_cast<size_t>(i)], "cog slot " + std::to_string(i));
        report(m_CogsOnString[static_cast<size_t>(i)], "string cog slot " + std::to_string(i));
    }
    report(m_Item1, "the health prize");
    report(m_Item2, "the buff prize");
    report(m_Item1Overlay, "the health prize's overlay");
    report(m_Item2Overlay, "the buff prize's overlay");
    report(m_Body, "its body; it falls at its fixed speed only");
    report(m_GroundDetection, "its ground sensor; it lands on the wall cell alone");
    report(topAnim, "the top part");
    report(midAnim, "the middle part");

    if (midAnim) {
        // The same callbacks go on each variant, so the sequence continues whichever name
        // OpenOrCloseName picks.
        for (std::string_view open : {"open", "open string", "open no cogs"}) {
            midAnim->SetAnimFrameDelegate(open, 4, [this] { SetOwlOffset(4); });
            midAnim->SetAnimFrameDelegate(open, 5, [this] { SetOwlOffset(10); });
            midAnim->SetAnimFrameDelegate(open, 6, [this] { SetOwlOffset(8); });
            // This end callback is what brings the prizes out. StartOpenSequence calls OpenEnded
            // itself when the animation is absent.
            midAnim->SetEndOfAnimDelegate(open, [this] { OpenEnded(); });
        }
        for (std::string_view close : {"close", "close string", "close no cogs"}) {
            midAnim->SetAnimFrameDelegate(close, 0, [this] {
                SetOwlOffset(8);
                // The top is hidden on the first closing frame and the prizes on the next;
                // CloseEnded shows the top again.
                if (m_Top) m_Top->SetActive(false);
            });
            midAnim->SetAnimFrameDelegate(close, 1, [this] {
                SetOwlOffset(10);
                if (m_Item1) m_Item1->SetActive(false);
                if (m_Item2) m_Item2->SetActive(false);
                if (m_OutOfStockNote) m_OutOfStockNote->SetActive(false);
            });
            midAnim->SetAnimFrameDelegate(close, 2, [this] { SetOwlOffset(4); });
            midAnim->SetAnimFrameDelegate(close, 3, [this] { SetOwlOffset(0); });
            midAnim->SetEndOfAnimDelegate(close, [this] { CloseEnded(); });
        }
    }
    if (topAnim) {
        // Pairs of frame and height offset: from -2 on frame 1 up to 4 on frame 3, then back to 0
        // on frame 7. Frame 5 has no entry.
        constexpr std::array<std::pair<int, int>, 6> kSpitOffsets = {{{1, -2}, {2, 1}, {3, 4}, {4, 3}, {6, 2}, {7, 0}}};
        for (auto [frame, offset] : kSpitOffsets) {
            // Copied into a plain variable, because older C++ standards do not let a lambda
            // capture a structured binding.
            const int y = offset;
            topAnim->SetAnimFrameDelegate("spit", frame, [this, y] { SetOwlOffset(y); });
        }
    }
    for (engine::SceneObject* part : {m_Item1, m_Item2, m_OutOfStockNote}) {
        if (part) part->SetActive(false);
    }
    if (m_BrokenHit) m_BrokenHit->SetActive(false);
    // Turns off the renderers of the cog slots; AddCog turns on both the renderer and the object
    // of the slot it fills.
    ToggleGears(false);
}

// Creates the capsule as a child of the level object, or returns null when this run, stage or well
// has none, or when the template is unusable. The level and the shared instance learn of the
// capsule in Init, so a failed spawn leaves neither pointing at it.
RidurCapsule* RidurCapsule::Spawn(Level& level)
{
    const auto& links = CapsuleLinks::Get();
    if (links.cogMachineBrokenThisRun() && !links.breakCogMachineComplete()) return nullptr;
    // At a tunnel entrance the machine serves only a plain well, and never stage 3 (its boss
    // connection room has the machine instead).
    if (!IsBossConnection(level)) {
        const StageController* stage = StageController::Instance();
        // With no stage controller the well counts as normal, but the static Stage number is still
        // tested.
        const bool normalWell = !stage || stage->IsNormalWellStage();
        if (StageController::Stage == 0 || StageController::Stage == 3 || !normalWell) return nullptr;
    }
    engine::SceneObject* made = engine::Templates::TryInstantiate(kTemplateName, {}, &level.GetObject());
    RidurCapsule* capsule = made ? made->GetComponent<RidurCapsule>() : nullptr;
    if (!capsule) {
        engine::Log::Error("ridur capsule: no \"" + std::string(kTemplateName) + "\" template");
        // The template may exist yet lack the component; its object is removed so that it does not
        // stay behind in the level.
        if (made) engine::Destroy(made);
        return nullptr;
    }
    capsule->Init(level);
    return capsule;
}

void RidurCapsule::Init(Level& level)
{
    m_Level = &level;
    const CameraController* camera = Camera();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : level.GetObject().Position();
    const float viewTop = c.y + (camera ? camera->HEIGHT : 0.0f) + kSpawnAboveView;
    // The higher of two heights wins: with the view line at 300 and the level's origin at 290, the
    // limit is 322 and the machine starts there.
    const float y = std::max(viewTop, level.GetObject().Position().y + kSpawnBelowLevelTop);
    GetObject().SetPosition({c.x, y, 4.0f});
    level.m_RidurCapsule = this;
    // Remembered because OnLateUpdate puts the machine back on this column.
    xStart = c.x;
    CapsuleLinks::Get().seatOwl(*this, level);
    s_Instance = engine::Handle<RidurCapsule>(this);
}

void RidurCapsule::OnDestroy()
{
    // Both references are cleared only if they still point to this capsule, so a newer one that
    // has replaced it is left alone.
    if (m_Level && m_Level->m_RidurCapsule == this) m_Level->m_RidurCapsule = nullptr;
    if (s_Instance.Get() == this) s_Instance = {};
}

// ----- Helpers.

engine::Vec3 RidurCapsule::Pos() const { return GetObject().Position(); }

engine::Vec3 RidurCapsule::CameraRelative(engine::Vec3 world) const
{
    const CameraController* camera = Camera();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
    return {world.x - c.x, world.y - c.y, 0.0f};
}

bool RidurCapsule::OwlOn() const { return CapsuleLinks::Get().owlOnMachine(*this); }

bool RidurCapsule::OwlSeated() const { return CapsuleLinks::Get().owlSeated(*this); }

void RidurCapsule::PlayMiddle(std::string_view name)
{
    if (midAnim) midAnim->PlayAnimation(name, true);
}

// The armour is tested before the string cog and so takes precedence. Opening and closing both ask
// here, which keeps their variants matched as long as the conditions stay the same.
std::string_view RidurCapsule::OpenOrCloseName(bool open) const
{
    if (CanUseRegimentedArmour()) return open ? "open no cogs" : "close no cogs";
    if (m_UsingCogOnStringToOpen) return open ? "open string" : "close string";
    return open ? "open" : "close";
}

// Takes an effect from the pool and applies the velocity according to the first component found:
// warning debris, then a spark, then a plain body. A zero velocity leaves the effect as the pool
// gave it. A spark uses the direction alone, so (3, 4) reaches it as (0.6, 0.8).
void RidurCapsule::SpawnPooled(std::string_view name, engine::Vec3 at, engine::Vec2 velocity)
{
    engine::SceneObject* made = ObjectPool::CreateIfPooled(name, 0, at);
    // An effect the pool cannot give is only skipped.
    if (!made) return;
    if (velocity.x == 0.0f && velocity.y == 0.0f) return;
    if (auto* debris = made->GetComponent<WarningDebris>()) {
        debris->SetVel(velocity.x, velocity.y);
    } else if (auto* spark = made->GetComponent<::Spark>()) {
        // A spark is started in the direction given.
        spark->Init(velocity.Normalized());
    } else if (auto* body = made->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(velocity);
    }
}

// Switches the renderers and leaves the active state alone. Filled slots are therefore remembered
// while the machine is open: CloseEnded can show them again, and ReturnCogOnString can still find
// the string cog.
void RidurCapsule::ToggleGears(bool visible)
{
    for (size_t i = 0; i < static_cast<size_t>(kMaxCogs); ++i) {
        for (engine::SceneObject* slot : {m_Cogs[i], m_CogsOnString[i]}) {
            if (!slot) continue;
            if (auto* rend = slot->GetComponent<engine::SpriteRenderer>()) rend->SetEnabled(visible);
        }
    }
}

void RidurCapsule::SetOwlOffset(int y)
{
    // The owl reads its seat from the capsule: the offset is only kept for it.
    (void)y;
}

// ----- The fixed step.

void RidurCapsule::OnFixedUpdate()
{
    ProcessAwardItem();
    if (m_IsBroken) BrokenStep();
    if (!m_HasStarted) {
        // Until there is a hero, the machine neither falls nor counts steps. Once started it no
        // longer waits.
        if (!StageController::CurrentHero()) return;
        m_HasStarted = true;
    }
    engine::Vec3 p = Pos();
    if (!m_HasHitGround) {
        // This fixed drop comes on top of the body's gravity; without a body it is the whole fall.
        p.y -= kFallSpeed;
        GetObject().SetPosition(p);
        if (SpelunkerBetMade() && midAnim) midAnim->PlayAnimation("ridur_tied_up_fall");
    }
    // Gems and choice can finish in either order, so closing waits here until both are done.
    if (m_HasChosenItem && m_HasSpatGems && !m_HasClosed) CloseCapsule();
    if (CanUseRegimentedArmour() && !hasOpenRegimentedArmourUI) {
        const Player* hero = StageController::CurrentHero();
        const GroundDetection* ground = hero ? hero->Ground() : nullptr;
        // The list opens only when the hero stands on the ground more than 20 below the machine's
        // origin.
        if (ground && ground->m_Grounded && hero->GetObject().Position().y < p.y - 20.0f) OpenRegimentedArmourUI(true);
    }
    ++m_Timer;
    if (m_Timer == 2) {
        if (SoundManager* sound = Sound()) sound->PlaySound("capsule_entrance", 0.7f, false, 8, false, 1.0f, 0);
    }
    // Landing is not tested before kFirstLandingStep, so walls passed earlier in the fall do not
    // stop the machine.
    if (m_Timer >= kFirstLandingStep && !m_HasHitGround) {
        const engine::Vec2 g = FirstGroundPoint();
        const Cell cell = m_Level ? CellOf(*m_Level, g.x, g.y) : Cell{0, 0};
        bool grounded = true;
        if (m_GroundDetection) {
            // The template turns the sensor's own updates off, so its state is refreshed here just
            // before it is read.
            m_GroundDetection->m_Grounded = m_GroundDetection->CheckForGrounded(0.0f, false, false, false);
            grounded = m_GroundDetection->m_Grounded;
        }
        // Both tests must agree. The sensor's mask also takes in dirt, so the wall cell is what
        // lets the machine fall on through it. Without a sensor, grounded stays true and the cell
        // decides alone; without a level there is no landing.
        if (grounded && m_Level && IsWall(*m_Level, cell.column, cell.row)) {
            Land();
        } else if (m_Timer % 2 == 0) {
            const float a = RunRange(-6.0f, 6.0f);
            const float b = RunRange(-6.0f, 6.0f);
            SpawnPooled("smoke puff", {p.x + a, p.y + 40.0f + b, 0.0f});
        }
    }
    ComboAwardStep();
    PopOutStep();
    SpitStep();
    if (m_GoingAwayTimer > 0) {
        DepartureStep();
    } else {
        IdleDebrisStep();
    }
    if (m_Body && !m_Body->IsKinematic()) {
        const engine::Vec2 v = m_Body->Velocity();
        // Limits the gravity part of the fall. The horizontal speed is kept, and the check ends
        // once Land makes the body kinematic.
        if (v.y < kMinVerticalSpeed) m_Body->SetVelocity({v.x, kMinVerticalSpeed});
    }
}

void RidurCapsule::OnUpdate() { OnRenderedFrame(); }

void RidurCapsule::OnLateUpdate()
{
    if (m_IsBroken) return;
    engine::Vec3 p = Pos();
    // Puts the machine back on its starting column after anything that moved it sideways during
    // the frame. A broken machine is exempt.
    if (p.x != xStart) GetObject().SetPosition({xStart, p.y, p.z});
}

// ----- Landing.

engine::Vec2 RidurCapsule::FirstGroundPoint() const
{
    if (m_GroundDetection) return m_GroundDetection->GroundPoint(0);
    const engine::Vec3 p = Pos();
    return {p.x, p.y - kGroundPointBelow};
}

// Starts from the wall cell under the centre point and climbs while the cell above is wall too,
// which corrects a machine that has sunk into the ground. With the level at y 0, a start in row 12
// and walls in rows 10 to 12, the top is row 10 and the result is -80 + 20 = -60. With no level or
// no wall there, the current height is returned.
float RidurCapsule::FindFloor() const
{
    const engine::Vec3 p = Pos();
    if (!m_Level) return p.y;
    const engine::Vec2 g = FirstGroundPoint();
    const Cell start = CellOf(*m_Level, g.x, g.y);
    if (!IsWall(*m_Level, start.column, start.row)) return p.y;
    int top = start.row;
    while (IsWall(*m_Level, start.column, top - 1)) --top;
    return m_Level->GetObject().Position().y - kCell * static_cast<float>(top) + kFloorAboveWall;
}

// Stops the fall and chooses what follows. A hero in the combo cuirass with a value above 0 gets
// the combo award first, otherwise the cogs pop out. With a spelunker bet neither happens: the
// machine plays its tied-up landing and leaves.
void RidurCapsule::Land()
{
    // Comes first because the pop-out scheduled below relies on the number of cogs settled here.
    CheckNumberOfCogs();
    CameraShake(0.0f, 40.0f, 0.2f, 0.92f, 3.7699113f);
    m_HasHitGround = true;
    m_LandedAt = m_Timer;
    if (m_Body) {
        // Kinematic from here on, so gravity no longer pulls on the machine and later movement is
        // set by hand.
        m_Body->SetKinematic(true);
        m_Body->SetVelocity({});
    }
    if (SoundManager* sound = Sound()) sound->PlaySound("capsule_land", 0.7f, false, 8, false, 1.0f, 100);
    const bool bet = SpelunkerBetMade();
    const auto& gear = CapsuleGearLink::Get();
    if (gear.heroWearsComboCuirass() && gear.comboValue() > 0.0f && !bet) {
        Invoke("StartComboCuirassAwardSequence", 0.2f, [this] { StartComboCuirassAwardSequence(); });
    } else if (!bet) {
        Invoke("StartGearPopOutSequence", 0.2f, [this] { StartGearPopOutSequence(); });
    } else {
        PlayMiddle("ridur_tied_up_land");
        Invoke("GoAway", 1.5f, [this] { GoAway(); });
    }
    if (m_Level && IsBossConnection(*m_Level)) {
        if (CameraController* camera = Camera()) camera->SetYOffset(30.0f, false);
    }
    // Measured from the landing position before the machine is snapped to it. The value is kept,
    // since debris, smoke and sparks are placed from it until the end.
    m_FloorHeight = FindFloor();
    engine::Vec3 p = Pos();
    p.y = m_FloorHeight;
    GetObject().SetPosition(p);
    for (int i = 0; i < 6; ++i) {
        // Drawn in order: the debris's place, its velocity, then the puff's place.
        const float a = RunRange(-26.0f, 26.0f);
        const float c = RunRange(0.0f, 8.0f);
        const float vx = RunRange(-8.0f, 8.0f);
        const float vy = RunRange(-3.0f, -1.0f);
        SpawnPooled("warning debris", {p.x + a, m_FloorHeight + c, 0.0f}, {vx, vy});
        const float a2 = RunRange(-26.0f, 26.0f);
        const float c2 = RunRange(0.0f, 8.0f);
        SpawnPooled("smoke puff", {p.x + a2, m_FloorHeight + c2, 0.0f});
    }
    // The dust sits on the 16-unit row nearest the floor (halves to even).
    const float h = 16.0f * std::nearbyint(m_FloorHeight / 16.0f) - 16.0f;
    // One dust effect to each side; the left one is mirrored by a negative x scale.
    for (float side : {1.0f, -1.0f}) {
        if (engine::SceneObject* dust = engine::Templates::TryInstantiate("drop land effect", {p.x + 13.0f * side, h, 0.0f})) {
            if (side < 0.0f) {
                const engine::Vec3 s = dust->LocalScale();
                dust->SetLocalScale({-s.x, s.y, s.z});
            }
        }
    }
    if (m_Shake) m_Shake->StartShake(0.0f, 0.8f, true, 1.3f, 0.87f);
    // The cogs left lying in the stage are taken away.
    if (engine::World* world = engine::World::Current()) {
        // The count was taken at the top of Land, so a cog still lying here earns nothing.
        // Inactive pickups and other kinds are passed over.
        for (Collectible* cog : world->FindComponents<Collectible>()) {
            if (cog->m_Type != Collectible::TYPE::COG || !cog->GetObject().ActiveInHierarchy()) continue;
            SpawnPooled("gear effect", cog->GetObject().Position());
            cog->GetObject().SetActive(false);
        }
    }
    const StageController* stage = StageController::Instance();
    engine::Log::Info("ridur capsule: landed with " + std::to_string(stage ? stage->m_TotalGearsCollectedInStage : 0) + " cogs");
}

// Settles how many cogs will fly and what the string cog does. With the string item, 2 cogs make 3
// throws and the machine opens; 3 cogs with the owl on it make 4 throws and the machine jams; 3
// cogs without the owl leave the string cog unused.
void RidurCapsule::CheckNumberOfCogs()
{
    const StageController* stage = StageController::Instance();
    int n = stage ? stage->m_TotalGearsCollectedInStage : 0;
    // A stage has three cog slots: more (level data, developer tools) pop as three and the rest are
    // paid as gems when the reward starts.
    m_ExtraCogs = 0;
    if (n > kMaxCogs) {
        engine::Log::Error("ridur capsule: " + std::to_string(n) + " cogs collected; only " + std::to_string(kMaxCogs) +
                           " fit the machine, the rest are paid as gems");
        m_ExtraCogs = n - kMaxCogs;
        n = kMaxCogs;
    }
    const Player* hero = StageController::CurrentHero();
    const HeroItemBuffs* buffs = HeroItemBuffs::Of(hero);
    const bool s = buffs && buffs->HasPlayerTempItem(kCogString);
    // The string cog stands in for a missing cog, or joins a full set when the owl is there to
    // catch it.
    m_IsUsingCogOnString = s && (n <= 2 || (n == 3 && OwlOn()));
    m_NumGearsToPop = n + (m_IsUsingCogOnString ? 1 : 0);
    if (CanUseRegimentedArmour()) {
        // The armour opens the machine without cogs. With nothing to pop, PopOutStep goes straight
        // to StartOpenSequence, and no surplus is paid.
        m_NumGearsToPop = 0;
        m_IsUsingCogOnString = false;
        m_ExtraCogs = 0;
        return;
    }
    if (m_IsUsingCogOnString) {
        // The two outcomes exclude each other: up to 3 throws the string cog takes a slot, as the
        // 4th it jams the machine.
        m_UsingCogOnStringToOpen = m_NumGearsToPop < 4;
        m_WillJam = m_NumGearsToPop == 4;
    }
}

// ----- Cogs.

void RidurCapsule::StartGearPopOutSequence() { m_GearPopOutTimer = 1; }

// Throws the cog that PopOutStep has just counted, so its slot is the popped count minus one. When
// a cog cannot be made, AddCog is called at once in its place; otherwise the received count would
// never reach m_NumGearsToPop and the machine would wait forever.
void RidurCapsule::SendCog(bool stringCog)
{
    const Player* hero = StageController::CurrentHero();
    const engine::Vec3 h = hero ? hero->GetObject().Position() : Pos();
    const engine::Vec3 from{h.x, h.y + kPopFromHero, 0.0f};
    const int slot = m_NumGearsPopped - 1;
    if (stringCog) {
        engine::SceneObject* made = engine::Templates::TryInstantiate(GearCollected::kStringCogTemplate, from);
        GearCollected* cog = made ? made->GetComponent<GearCollected>() : nullptr;
        if (!cog) {
            engine::Log::Error("ridur capsule: no \"" + std::string(GearCollected::kStringCogTemplate) + "\" template");
            // A fourth cog has slot 3, which is past the end, so it is held to the last slot.
            AddCog(std::min(slot, kMaxCogs - 1), true);
            return;
        }
        // Up to the third throw the string cog flies to a slot; the fourth flies to the owl.
        if (m_NumGearsPopped < 4) {
            engine::SceneObject* target = m_CogsOnString[static_cast<size_t>(std::clamp(slot, 0, kMaxCogs - 1))];
            cog->Init(this, target ? target->Position() : Pos(), slot);
        } else {
            cog->InitCogOnStringMovingToOwl(this, CapsuleLinks::Get().owlPosition(*this));
        }
        return;
    }
    ObjectPool* pool = ObjectPool::Instance();
    // The pool lists its objects under the name plus an index, so the key is looked up before the
    // pool is asked.
    engine::SceneObject* made = pool && pool->objNames.count(std::string(GearCollected::kPool) + "0")
                                    ? pool->Create(GearCollected::kPool, 0, from)
                                    : nullptr;
    if (!made) {
        engine::Log::Error("gear is null!!");
        AddCog(slot, false);
        return;
    }
    GearCollected* cog = made->GetComponent<GearCollected>();
    if (!cog) {
        engine::Log::Error("Gear Collected is null!!");
        made->SetActive(false);
        AddCog(slot, false);
        return;
    }
    engine::SceneObject* target = m_Cogs[static_cast<size_t>(std::clamp(slot, 0, kMaxCogs - 1))];
    cog->Init(this, target ? target->Position() : Pos(), slot);
    // Reached by plain cogs alone: the string cog returned earlier and takes no gear off the
    // counter.
    CapsuleLinks::Get().hideLatestCog();
}

// Throws one cog each time the timer meets the next pop time. StartGearPopOutSequence sets the
// timer to 1, and 0 means that no pop-out is running. While an owl is on the machine but not yet
// seated, the timer stands still.
void RidurCapsule::PopOutStep()
{
    if (m_GearPopOutTimer <= 0) return;
    if (OwlOn() && !OwlSeated()) return;
    ++m_GearPopOutTimer;
    if (m_GearPopOutTimer != m_NextGearPopOutTime) return;
    if (m_NumGearsPopped < m_NumGearsToPop) {
        ++m_NumGearsPopped;
        m_PopTimes.push_back(m_Timer);
        if (SoundManager* sound = Sound()) sound->PlaySound("capsule_gear_throw", 0.7f, false, 0, false, 1.0f, 120);
        // The string cog is the last one thrown, so the plain cogs fill the lower slots first.
        const bool stringCog = m_IsUsingCogOnString && m_NumGearsPopped == m_NumGearsToPop;
        SendCog(stringCog);
        const bool nextIsString = m_IsUsingCogOnString && m_NumGearsPopped + 1 == m_NumGearsToPop;
        // Counted from the current timer, so the time lies ahead and the equality test above can
        // meet it.
        m_NextGearPopOutTime = m_GearPopOutTimer + (nextIsString ? kStringCogGap : kPopOutGap);
        return;
    }
    if (m_NumGearsToPop > 0) return;   // all out: the arrivals end the pop-out
    // Reached only with no cogs to throw: the armour opens the machine, anyone else gets the
    // failure sound and the machine leaves.
    m_GearPopOutTimer = 0;
    m_PopOutEndedAt = m_Timer;
    if (CanUseRegimentedArmour()) {
        StartOpenSequence();
        return;
    }
    Invoke("NoCogsFart", 0.5f, [this] { NoCogsFart(); });
    if (OwlOn()) {
        // With an owl aboard, leaving waits for the end of its reaction instead of a fixed delay.
        CapsuleLinks::Get().owlSadReaction(*this, [this] { GoAway(); });
    } else {
        Invoke("GoAway", 0.8f, [this] { GoAway(); });
    }
}

// Receives a cog, either from GearCollected on arrival or from SendCog when none could be made. It
// lights the slot, and the last arrival starts the reward.
void RidurCapsule::AddCog(int index, bool onAString)
{
    // The jam is the string cog arriving last with m_WillJam set. It goes to the owl, so no slot
    // lights up and no collect sound plays.
    const bool jamming = onAString && m_WillJam && m_NumGearsReceived + 1 == m_NumGearsToPop;
    ++m_NumGearsReceived;
    m_CogArrivals.push_back(m_Timer);
    if (!jamming) {
        if (midAnim) midAnim->PlayAnimation("flash", true);
        const size_t i = static_cast<size_t>(std::clamp(index, 0, kMaxCogs - 1));
        if (engine::SceneObject* slot = onAString ? m_CogsOnString[i] : m_Cogs[i]) {
            slot->SetActive(true);
            if (auto* rend = slot->GetComponent<engine::SpriteRenderer>()) rend->SetEnabled(true);
            // Restarted on each fill; the slot's flash then falls back to its idle animation.
            if (Animated* a = slot->GetComponent<Animated>()) a->PlayAnimation("flash", true);
        }
        if (SoundManager* sound = Sound()) sound->PlaySound("capsule_gear_collect", 0.7f, false, 0, false, 1.0f, 90);
    }
    if (m_NumGearsReceived < m_NumGearsToPop) return;
    m_GearPopOutTimer = 0;
    m_PopOutEndedAt = m_Timer;
    // A jam starts the reward at once; otherwise a short delay lets the last flash be seen.
    if (jamming) {
        StartReward();
    } else {
        Invoke("StartReward", 0.2f, [this] { StartReward(); });
    }
}

// Three or more throws open the machine, one or two pay gems. The string cog counts as a throw, so
// 2 plain cogs with it open the machine as 3 would. Surplus cogs are paid first in either case.
void RidurCapsule::StartReward()
{
    PayExtraCogs();
    if (m_NumGearsPopped > 2) {
        StartOpenSequence();
        return;
    }
    const int cogs = std::min(m_NumGearsPopped, 2);
    if (OwlOn()) {
        CapsuleLinks::Get().owlSadReaction(*this, [this, cogs] { SpitOutGems(cogs); });
    } else {
        SpitOutGems(cogs);
    }
}

// ----- Gem spit.

void RidurCapsule::PayExtraCogs()
{
    // Each cog beyond the slots is one big spit's worth of gems.
    const engine::Vec3 p = Pos();
    const engine::Vec3 mouth{p.x, p.y + kSpitHeight, 0.0f};
    for (; m_ExtraCogs > 0; --m_ExtraCogs) {
        const float r = engine::Random::Range(5.0f, 40.0f);
        // The fraction is dropped after multiplying: a draw of 12.7 at a multiplier of 1 pays 12.
        const int value = static_cast<int>(std::trunc(r * Modifiers::GetRidurCapsuleGemMult()));
        Collectible::SpawnGems(value, mouth, HorDirection::NONE, 280.0f, 380.0f, 10, 0, false, 70.0f);
        m_ExtraCogGems += value;
    }
}

void RidurCapsule::SpitOutGems(int cogs)
{
    if (CanUseRegimentedArmour()) {
        // Nothing is spat with the armour, but the flag is still needed, because closing waits for
        // it.
        m_HasSpatGems = true;
        return;
    }
    // SpitStep spits at each multiple of 12 above 0, so the count sets the number of spits: 37
    // gives 3 (at 36, 24 and 12), 49 gives 4 and 61 gives 5.
    m_SpitOutTimer = cogs >= 3 ? 61 : cogs == 1 ? 37 : 49;
}

void RidurCapsule::SpitStep()
{
    // The countdown rests while the top is hidden. StartOpenSequence hides it, so the spits of an
    // opening machine wait until OpenEnded shows it again.
    if (m_SpitOutTimer <= 0 || !m_Top || !m_Top->ActiveSelf()) return;
    --m_SpitOutTimer;
    const engine::Vec3 p = Pos();
    const engine::Vec3 mouth{p.x, p.y + kSpitHeight, 0.0f};
    if (m_SpitOutTimer > 0 && m_SpitOutTimer % 12 == 0) {
        if (topAnim) topAnim->PlayAnimation("spit", true);
        // One cog draws from the lower range, up to 25; two or more draw up to 40.
        const float r = m_NumGearsPopped >= 2 ? engine::Random::Range(5.0f, 40.0f) : engine::Random::Range(5.0f, 25.0f);
        const int value = static_cast<int>(std::trunc(r * Modifiers::GetRidurCapsuleGemMult()));
        const bool potions = m_NumGearsPopped == 2;
        Collectible::SpawnGems(value, mouth, HorDirection::NONE, 280.0f, 380.0f, 10, 0, potions, 70.0f);
        m_Spits.push_back({m_Timer, value, potions});
        if (SoundManager* sound = Sound()) sound->PlaySound("capsule_gem_spit", 0.6f, false, 4, false, 0.7f, 95);
    }
    const bool hpDrop = DifficultySettings::IsOn(DifficultySettings::ID::HP_DROP_AMOUNT);
    const IItemsCanvas* canvas = ItemsCanvasLink::Current();
    const bool shells = canvas && canvas->IsSpecialFoodActive(kBeetleShells);
    // A machine that stays shut gives its food or shields once, between the spits at 24 and 12.
    if (!m_HasOpened && m_SpitOutTimer == 20) {
        if (shells && (m_NumGearsPopped == 1 || m_NumGearsPopped == 2)) {
            // With the drop setting on, two cogs give 1 shield and one cog none; with it off,
            // either gives 2.
            const int n = hpDrop ? (m_NumGearsPopped == 2 ? 1 : 0) : 2;
            if (n > 0) {
                GiveBeetleVeravas(CameraRelative(mouth), n);
                m_ShieldsGiven += n;
            }
        } else if (!hpDrop) {
            const int index = m_NumGearsPopped == 2 ? 2 : 0;
            Collectible::SpawnFood(index, mouth, HorDirection::NONE, 280.0f, 380.0f, 10, 70.0f, -1, true, false);
            m_FoodGiven.push_back(index);
        } else if (m_NumGearsPopped == 2) {
            Collectible::SpawnFood(0, mouth, HorDirection::NONE, 280.0f, 380.0f, 10, 70.0f, -1, true, true);
            // The record gets 10 although SpawnFood was passed index 0, so this drop can be told
            // from the ordinary one.
            m_FoodGiven.push_back(10);
        }
    }
    if (m_SpitOutTimer != 0) return;
    // A machine that never opened schedules its own departure here. An opened one stays until a
    // prize is chosen and CloseEnded sends it away.
    if (!m_HasOpened) {
        if (m_IsUsingCogOnString) {
            Invoke("ReturnCogOnString", 0.2f, [this] { ReturnCogOnString(); });
            Invoke("GoAway", 2.0f, [this] { GoAway(); });
        } else {
            Invoke("GoAway", 0.5f, [this] { GoAway(); });
        }
    }
    // Comes on top of the shields given at count 20, so two cogs with the setting off bring 2 + 3
    // = 5.
    if (m_NumGearsPopped == 2 && !hpDrop && shells) {
        GiveBeetleVeravas(CameraRelative(mouth), 3);
        m_ShieldsGiven += 3;
    }
    // Set after the last spit; from now on a chosen prize lets the fixed step close the machine.
    m_HasSpatGems = true;
}

// ----- Opening and closing.

void RidurCapsule::StartOpenSequence()
{
    if (m_HasOpened || m_HasClosed) return;
    // A jam hands over to the owl, whose animations later call OnJam. The return comes before
    // m_HasOpened is set, so no opening, prizes or spits follow from this call.
    if (m_WillJam) {
        CapsuleLinks::Get().owlCatchStringCog(*this);
        m_WillJam = false;
        return;
    }
    m_HasOpened = true;
    // Runs at once, or after the owl's reaction. 61 stands for five spits, and with the armour
    // there is nothing to spit, so that stage is marked as done.
    const auto startSpit = [this] {
        if (CanUseRegimentedArmour()) {
            m_HasSpatGems = true;
        } else {
            m_SpitOutTimer = 61;
        }
    };
    if (OwlOn()) {
        CapsuleLinks::Get().owlSadReaction(*this, startSpit);
    } else {
        startSpit();
    }
    // Hidden while the middle part plays its opening; OpenEnded brings it back 8 higher.
    if (m_Top) m_Top->SetActive(false);
    const std::string_view opening = OpenOrCloseName(true);
    PlayMiddle(opening);
    ToggleGears(false);
    if (m_Shake) m_Shake->ResetStartPos();
    if (SoundManager* sound = Sound()) sound->PlaySound("capsule_open", 0.7f, false, 8, false, 1.0f, 100);
    const Player* hero = StageController::CurrentHero();
    if (!(hero && hero->CurrentArmourType == Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR)) {
        CapsuleLinks::Get().growFeat("COGS_COLLECTED", 1);
    }
    if (auto& cheer = ItemsGearLink::Pickups().familiarsCheer; cheer) cheer(100.0f);
    // Without its opening animation the machine stands open at once.
    if (!midAnim || !midAnim->HasAnimation(opening)) OpenEnded();
}

// Raises the top by 8 to sit on the open machine, then brings out the prizes. CloseEnded lowers it
// by the same 8, so each must run once per opening or the top ends up displaced.
void RidurCapsule::OpenEnded()
{
    if (m_Top) {
        m_Top->SetActive(true);
        const engine::Vec3 lp = m_Top->LocalPosition();
        m_Top->SetLocalPosition({lp.x, lp.y + 8.0f, lp.z});
    }
    ItemsAppear();
}

void RidurCapsule::CloseCapsule()
{
    if (m_HasClosed) return;
    // Set before the animation starts, because the fixed step asks for closing on each step until
    // it sees this flag.
    m_HasClosed = true;
    const std::string_view closing = OpenOrCloseName(false);
    PlayMiddle(closing);
    if (SoundManager* sound = Sound()) sound->PlaySound("capsule_close", 0.7f, false, 8, false, 1.0f, 100);
    // Without its closing animation the machine has closed at once.
    if (!midAnim || !midAnim->HasAnimation(closing)) CloseEnded();
}

void RidurCapsule::CloseEnded()
{
    m_ClosedAt = m_Timer;
    PlayMiddle("idle");
    if (m_Shake) m_Shake->ResetStartPos();
    if (m_Top) {
        m_Top->SetActive(true);
        const engine::Vec3 lp = m_Top->LocalPosition();
        m_Top->SetLocalPosition({lp.x, lp.y - 8.0f, lp.z});
    }
    // Shows the filled slots again; empty ones stay hidden because their objects are inactive.
    ToggleGears(true);
    if (m_IsUsingCogOnString) {
        Invoke("ReturnCogOnString", 0.2f, [this] { ReturnCogOnString(); });
        // The longer delay keeps the machine in place while the string cog leaves it at 0.2;
        // without that cog it goes after 0.25.
        Invoke("GoAway", 2.0f, [this] { GoAway(); });
    } else {
        Invoke("GoAway", 0.25f, [this] { GoAway(); });
    }
}

// Swaps the lit string cog for the flying one at the same place. At most one is thrown, so the
// loop stops at the first active slot. The slot is cleared before the flying cog is made, so it
// also empties when the template is missing.
void RidurCapsule::ReturnCogOnString()
{
    if (!m_IsUsingCogOnString) return;
    for (engine::SceneObject* slot : m_CogsOnString) {
        if (!slot || !slot->ActiveSelf()) continue;
        const engine::Vec3 at = slot->Position();
        slot->SetActive(false);
        if (!engine::Templates::TryInstantiate(CogOnStringReturn::kTemplateName, {at.x, at.y, 0.0f})) {
            engine::Log::Error("ridur capsule: no \"" + std::string(CogOnStringReturn::kTemplateName) + "\" template");
        }
        return;
    }
}

void RidurCapsule::NoCogsFart()
{
    const engine::Vec3 p = Pos();
    ObjectPool* pool = ObjectPool::Instance();
    if (pool && pool->objNames.count("ridur fart0")) {
        if (engine::SceneObject* fart = pool->Create("ridur fart", 0, {p.x, p.y + 72.0f, 0.0f})) {
            // Started by hand so that an object reused from the pool plays from its beginning.
            if (Animated* a = fart->GetComponent<Animated>()) a->PlayAnimation("start", true);
        }
    }
    if (SoundManager* sound = Sound()) sound->PlaySound("capsule_fail", 0.7f, false, 8, false, 0.65f, 128);
}

// ----- Leaving.

void RidurCapsule::GoAway()
{
    // Several paths can schedule this call; the first starts the departure and later ones do
    // nothing. A timer above 0 is also what makes the fixed step run DepartureStep.
    if (m_GoingAwayTimer > 0) return;
    m_GoingAwayTimer = 1;
    m_GoAwayAt = m_Timer;
    if (m_Shake) m_Shake->StopShake();
    if (SoundManager* sound = Sound()) sound->PlaySound("capsule_exit", 0.7f, false, 8, false, 1.0f, 0);
    CameraShake(0.0f, 8.0f, 1.3f, 0.82f, 1.0f);
    OnRidurCapsuleGoAwayEvent.Invoke();
}

// Sinks the machine a little on each step and removes it at the end. The timer starts at 1 and is
// raised before the test, so removal comes on step kGoAwaySteps - 1.
void RidurCapsule::DepartureStep()
{
    ++m_GoingAwayTimer;
    engine::Vec3 p = Pos();
    p.y -= kGoAwaySink;
    GetObject().SetPosition(p);
    if (m_GoingAwayTimer > kGoAwaySteps - 1) {
        engine::Log::Info("ridur capsule: gone");
        // Cleared here as well as in OnDestroy, so the level lets go of the capsule before its
        // destruction is requested.
        if (m_Level && m_Level->m_RidurCapsule == this) m_Level->m_RidurCapsule = nullptr;
        engine::Destroy(&GetObject());
        return;
    }
    const float ax = RunRange(-26.0f, 26.0f);
    const float ay = RunRange(0.0f, 8.0f);
    const engine::Vec3 at{p.x + ax, m_FloorHeight - 19.0f + ay, 0.0f};
    SpawnPooled("smoke puff", at);
    if (m_GoingAwayTimer <= kDepartureSparksUntil) {
        // Three steps of four make a spark. The fourth makes debris, except in a boss room, where
        // that step has smoke alone.
        if (m_GoingAwayTimer % 4 != 0) {
            const float dx = RunRange(-16.0f, 16.0f);
            const float dy = RunRange(0.0f, 12.0f);
            // The offset doubles as the velocity, so each spark flies away from the puff it starts
            // beside.
            SpawnPooled("ridur spark", {at.x + dx, at.y + dy, 0.0f}, {dx, dy});
        } else if (!(m_Level && m_Level->m_SpecialType == SpecialRoomType::BOSS)) {
            const float vx = RunRange(-2.0f, 2.0f);
            const float vy = RunRange(-4.0f, -2.0f);
            SpawnPooled("warning debris", at, {vx, vy});
        }
    }
    if (m_GoingAwayTimer % 8 == 0) CameraShake(0.0f, 6.0f, 1.3f, 0.82f, 1.0f);
}

void RidurCapsule::IdleDebrisStep()
{
    const StageController* stage = StageController::Instance();
    // Paced by the stage's timer. The last step used is remembered, so a stage timer that stands
    // still does not produce debris again on each fixed step.
    if (!stage || stage->m_Timer % kIdleDebrisEvery != 0 || stage->m_Timer == m_StageStepAtDebris) return;
    // Debris comes from a landed machine whose bottom part is running. OnJam disables that
    // animation, which ends the debris.
    if (!m_HasHitGround || !bottomAnim || bottomAnim->Stopped() || !bottomAnim->IsEnabled()) return;
    if (stage->m_CurrentLevel != m_Level) return;
    m_StageStepAtDebris = stage->m_Timer;
    const float a = RunRange(-26.0f, 26.0f);
    const float c = RunRange(0.0f, 8.0f);
    // The debris flies outward: a place left of the centre gets a leftward speed, the centre
    // itself a rightward one.
    const float sign = a < 0.0f ? -1.0f : 1.0f;
    const float vx = sign * RunRange(1.0f, 2.0f);
    const float vy = RunRange(-3.0f, -2.0f);
    SpawnPooled("warning debris", {Pos().x + a, m_FloorHeight - 19.0f + c, 0.0f}, {vx, vy});
}

// ----- The jammed machine.

void RidurCapsule::HideTopAndMiddle()
{
    // Goes with SwapForBrokenMiddle, which brings back the middle part alone; the top stays
    // hidden, and SpitStep rests as long as it is.
    if (m_Top) m_Top->SetActive(false);
    if (m_Middle) m_Middle->SetActive(false);
}

void RidurCapsule::SwapForBrokenMiddle()
{
    if (m_Middle) m_Middle->SetActive(true);
    PlayMiddle("smashed");
}

// Turns the machine into a wreck: a burst (or a smoke puff when that template is missing), no
// cogs, no shaking, and a box that can be hit. From the next fixed step BrokenStep runs, and OnHit
// starts to pay.
void RidurCapsule::OnJam()
{
    const engine::Vec3 p = Pos();
    if (!engine::Templates::TryInstantiate("ridur final burst", {p.x, p.y + 8.0f, 0.0f})) {
        SpawnPooled("smoke puff", {p.x, p.y + 8.0f, 0.0f});
    }
    const int sparks = engine::Random::Range(2, 5);
    for (int i = 0; i < sparks; ++i) Spark();
    CameraShake(0.0f, 20.0f, 1.3f, 0.82f, 1.0f);
    ToggleGears(false);
    if (m_Shake) m_Shake->StopShake();
    // Stopping the bottom part also stops IdleDebrisStep, which checks that it is enabled.
    if (bottomAnim) bottomAnim->SetEnabled(false);
    m_IsBroken = true;
    // Compared with m_BrokenTimer, so the first sparks after the jam come at its count of 90
    // unless a hit moves them.
    m_NextSparkTime = 90;
    if (m_BrokenHit) m_BrokenHit->SetActive(true);
    if (SoundManager* sound = Sound()) {
        sound->PlaySound("owl_hit", 0.7f);
        sound->PlaySound("explode", 0.7f);
    }
}

void RidurCapsule::Spark()
{
    const engine::Vec2 d = engine::Random::InsideUnitCircle();
    const engine::Vec3 p = Pos();
    // A random point in a circle of radius 24 whose centre lies 12 above the origin; sparks on the
    // left half are mirrored.
    const engine::Vec3 at{p.x + 24.0f * d.x, p.y + 12.0f + 24.0f * d.y, 0.0f};
    if (engine::SceneObject* spark = engine::Templates::TryInstantiate("ridur break spark", at)) {
        if (d.x < 0.0f) {
            const engine::Vec3 s = spark->LocalScale();
            spark->SetLocalScale({-s.x, s.y, s.z});
        }
    }
}

// Reuses the first plume that has gone inactive and makes a new one when all are in use, so the
// list grows to the largest number shown at once. Plumes are children of the capsule.
void RidurCapsule::SmokePlume()
{
    engine::SceneObject* plume = nullptr;
    for (engine::SceneObject* p : m_SmokePool) {
        if (p && !p->ActiveSelf()) {
            plume = p;
            plume->SetActive(true);
            break;
        }
    }
    if (!plume) {
        plume = engine::Templates::TryInstantiate("ridur smoke plume", {}, &GetObject());
        if (!plume) return;
        m_SmokePool.push_back(plume);
    }
    plume->SetPosition(m_SmokePoint ? m_SmokePoint->Position() : Pos());
}

void RidurCapsule::BrokenStep()
{
    ++m_BrokenTimer;
    if (m_BrokenTimer == m_NextSparkTime) {
        // The next time is set ahead of the current count, so the equality test above can meet it
        // again.
        m_NextSparkTime = m_BrokenTimer + engine::Random::Range(50, 150);
        const int sparks = engine::Random::Range(1, 3);
        for (int i = 0; i < sparks; ++i) Spark();
        if (m_Shake) m_Shake->StartShake(2.0f, 1.0f, false, 1.3f, 0.87f);
        if (SoundManager* sound = Sound()) {
            sound->PlaySound("sandtile_break", 0.7f);
            sound->PlaySound("player_buff_drop_spark", 0.7f);
        }
    }
    // The first plume comes at 40, as 20 itself is excluded, and then one every 20 steps.
    if (m_BrokenTimer > 20 && m_BrokenTimer % 20 == 0) SmokePlume();
}

// Pays for the first three hits on the wreck: single gems, then single gems and a 5, then 100.
// Later hits still bring sparks, shaking and sound but no gems. Before the jam a hit does nothing.
void RidurCapsule::OnHit()
{
    if (!m_IsBroken) return;
    // A hit makes its own sparks, so the timed ones are put off from this moment.
    m_NextSparkTime = m_BrokenTimer + engine::Random::Range(50, 150);
    ++m_BrokenHitTime;
    const engine::Vec3 p = Pos();
    const auto spit = [&p, this](int value) {
        Collectible::SpawnGems(value, p, HorDirection::NONE, 180.0f, 280.0f, 5, 0, false, 70.0f);
        m_BrokenGemsPaid += value;
    };
    if (m_BrokenHitTime <= 3) {
        if (SoundManager* sound = Sound()) sound->PlaySound("capsule_gem_spit", 0.7f, false, 0, false, 0.7f, 95);
    }
    if (m_BrokenHitTime <= 2) {
        for (int i = 0; i < engine::Random::Range(3, 6); ++i) spit(1);
        if (m_BrokenHitTime == 2) spit(5);
    } else if (m_BrokenHitTime == 3) {
        spit(100);
    }
    CameraShake(3.0f, 3.0f, 1.3f, 0.82f, 1.0f);
    const int sparks = engine::Random::Range(1, 3);
    for (int i = 0; i < sparks; ++i) Spark();
    const int shakeX = engine::Random::Range(4, 6);
    if (m_Shake) m_Shake->StartShake(static_cast<float>(shakeX), 2.0f, false, 1.3f, 0.87f);
    if (SoundManager* sound = Sound()) {
        sound->PlaySound("sandtile_break", 0.7f);
        sound->PlaySound("player_buff_drop_spark", 0.7f);
    }
}

void RidurCapsule::RidurSparks()
{
    const float r = RunRange(-4.0f, 4.0f);
    // The same row as the landing dust: a floor height of 40 gives 2.5, which rounds to the even
    // 2, so h is 32 - 16 = 16.
    const float h = 16.0f * std::nearbyint(m_FloorHeight / 16.0f) - 16.0f;
    const float dy = RunRange(0.0f, 2.0f);
    // The sideways offset, up to 16 either way, is also the velocity, so the sparks spread from
    // the centre.
    SpawnPooled("ridur spark", {Pos().x + 4.0f * r, h, 0.0f}, {4.0f * r, dy});
}

void RidurCapsule::InstallLinks()
{
    // The stage flow learns only whether a capsule was made; the pointer itself is kept by the
    // level and the shared instance.
    StageFlowLinks::LevelHooks().spawnCapsule = [](Level& level) { return Spawn(level) != nullptr; };
    // The capsule's own links join the ledger now, filled or not.
    CapsuleLinks::Get();
    CapsuleGearLink::Get();
}
