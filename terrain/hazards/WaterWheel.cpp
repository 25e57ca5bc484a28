/*
 * Drives a wheel from the water in the grid cells around it and passes that power to sliding
 * doors. On a fixed step the wheel scans nearby cells, derives a direction from the flow and eases
 * its turn towards it, while a separate timed routine rotates the sprite by that value. A door
 * receives a powered flag and keeps an amount from 0, its default state, to 1, its powered state.
 * Two routines that cancel each other move the amount, and the door's fixed step turns it into
 * positions for the halves. A door needs its level before it can occupy grid cells.
 */
#include "terrain/hazards/WaterWheel.hpp"

#include <cmath>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

constexpr float kCell = 8.0f;
// Share of the remaining gap closed per fixed step: from rest towards 1 the turn goes 0.1, 0.19,
// 0.271, so a change of water never makes the wheel jump.
constexpr float kEase = 0.1f;
constexpr float kNudgeTurn = 0.6f;
// Splashes come from a ring around the wheel, measured in cells with both bounds exclusive: offset
// (2, 2), length 2.83, is in, while (2, 1), length 2.24, and (-4, -4), length 5.66, are out.
constexpr float kSplashNear = 2.5f;
constexpr float kSplashFar = 4.5f;
constexpr int kSplashEvery = 25;
constexpr int kSplashStagger = 3;
constexpr float kMoveStartSeconds = 0.2f;
constexpr float kNudgeSeconds = 0.1f;
constexpr float kNudgeAmount = 0.1f;
constexpr float kSoundScreenMargin = 64.0f;
constexpr float kShakeSpeed = 1.3f;
constexpr float kShakeDecay = 0.87f;
constexpr float kWheelShake = 2.0f;

// Stops the running wobble before starting the next, so repeated hits each begin from the given
// strength. A null shake is skipped, which lets callers pass optional pictures.
void Restart(Shake* shake, float x, float y)
{
    if (!shake) return;
    shake->StopShake();
    shake->StartShake(x, y, false, kShakeSpeed, kShakeDecay);
}
// The water box is searched every step.
constexpr int kMaxWaterRadiusCells = 32;
// A door slower than this would never finish its movement.
constexpr float kMinAnimationSpeed = 0.001f;

// Converts a world position to a cell relative to the level, or to the world origin without one.
// Rows count downward, hence the negated y: a point at (20, -20) from the origin gives cell (2,
// 2). Truncation goes towards zero, so offsets between -8 and 8 all land in cell 0.
Int2 CellOf(const engine::SceneObject& object, ITerrainLevel* level)
{
    const engine::Vec3 origin = level ? level->LevelObject().Position() : engine::Vec3{};
    const engine::Vec3 p = object.Position() - origin;
    return {static_cast<int>(std::trunc(p.x / kCell)), -static_cast<int>(std::trunc(p.y / kCell))};
}

} // namespace

void WaterWheel::Init(const ObjectImporter::INIT_DATA& data) { m_Level = Hazards::TerrainOf(data.level); }

// Objects without a door component are ignored. Doors are kept as handles, and later loops skip a
// handle that no longer resolves.
void WaterWheel::AddDoor(engine::SceneObject& doorObject)
{
    if (WaterWheelDoor* door = doorObject.GetComponent<WaterWheelDoor>()) m_WaterWheelDoors.emplace_back(door);
}

void WaterWheel::OnStart() { StartRoutine(TurnRoutine()); }

// Rotates on its own clock, apart from the fixed steps that change m_TurnDirection. With the
// defaults, 25 ticks of 6 degrees give 150 degrees a second at full turn; a dry wheel keeps
// looping with a factor that fades towards 0.
engine::Routine WaterWheel::TurnRoutine()
{
    // A rate of zero or less counts as 1, which keeps the division valid and the wait positive.
    const float tick = 1.0f / static_cast<float>(m_Fps > 0 ? m_Fps : 1);
    while (true) {
        if (m_Wheel) m_Wheel->SetLocalRotation(m_Wheel->LocalRotation() + m_TurnDirection * static_cast<float>(m_RotPerFrame));
        co_await engine::WaitSeconds(tick);
    }
}

// Offsets run from minus the radius up to, but not including, the radius: a radius of 4 scans -4
// to 3 on each axis, 64 cells. That is balanced around a wheel standing on a cell corner. Without
// a grid the result is empty, which callers read as dry.
std::vector<WaterWheel::WaterEntry> WaterWheel::GetTouchingWaterTiles() const
{
    std::vector<WaterEntry> out;
    const TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr;
    if (!grid) return out;
    const Int2 c = CellOf(GetObject(), m_Level);
    const HazardServices& links = HazardLinks::Services();
    for (int i = -m_WaterRadius.y; i < m_WaterRadius.y; ++i) {
        for (int j = -m_WaterRadius.x; j < m_WaterRadius.x; ++j) {
            if (!grid->IsInside(c.x + j, c.y + i)) continue;
            const HazardWater water = links.waterAt(*grid, c.x + j, c.y + i);
            if (water != HazardWater::NONE) out.push_back({Int2{j, i}, water});
        }
    }
    return out;
}

// Lets each water cell vote on the turn. Water running right above the wheel (negative y offset)
// votes -1 and below it +1; running left is the reverse. Falling water votes +1 on the left side
// and -1 from the wheel's column rightwards. Other kinds of water have no vote.
int WaterWheel::GetGeneralDirection(const std::vector<WaterEntry>& entries)
{
    int sum = 0;
    for (const auto& [offset, water] : entries) {
        if (water == HazardWater::RIGHT || water == HazardWater::LEFT) {
            sum -= (water == HazardWater::RIGHT ? -1 : 1) * (offset.y < 0 ? -1 : 1);
        } else if (water == HazardWater::FALLING) {
            sum -= offset.x < 0 ? -1 : 1;
        }
    }
    // A tie gives 1, so a wheel touched only by water without a vote still turns.
    return sum < 0 ? -1 : 1;
}

void WaterWheel::OnFixedUpdate()
{
    // Doors follow the water one step late.
    for (const engine::Handle<WaterWheelDoor>& h : m_WaterWheelDoors) {
        if (WaterWheelDoor* door = h.Get()) door->PoweredByWater = m_Turning;
    }
    // One scan feeds the turning flag, the splashes and the direction, so the three agree within a
    // step.
    const std::vector<WaterEntry> entries = GetTouchingWaterTiles();
    m_Turning = !entries.empty();
    if (m_Turning) {
        DoSplashParticles(entries);
    } else {
        // Starting the count again when dry makes the splash intervals run from the moment water
        // returns.
        m_FixedFrames = 0;
    }
    const float target = m_Turning ? static_cast<float>(GetGeneralDirection(entries)) : 0.0f;
    m_TurnDirection += (target - m_TurnDirection) * kEase;
}

// Needs to run once per wet fixed step, because its counter is what spaces the splashes. Each wet
// cell in the ring may spawn one on its own interval, shifted one unit towards the wheel and then
// jittered.
void WaterWheel::DoSplashParticles(const std::vector<WaterEntry>& entries)
{
    ++m_FixedFrames;
    const engine::Vec3 centre = GetObject().Position();
    const engine::Vec3 origin = m_Level ? m_Level->LevelObject().Position() : engine::Vec3{};
    const Int2 c = CellOf(GetObject(), m_Level);
    int k = 0;
    for (const auto& [offset, water] : entries) {
        const float length = std::sqrt(static_cast<float>(offset.x * offset.x + offset.y * offset.y));
        if (!(length > kSplashNear && length < kSplashFar)) continue;
        // The index grows for each cell in the ring, before the interval test, so the cells get
        // 25, 28, 31 and so on and do not all splash together. The intervals follow the scan order
        // and shift when a cell gains or loses water.
        const int every = kSplashEvery + kSplashStagger * k++;
        if (m_FixedFrames % every != 0) continue;
        // Centre of the cell, with y subtracted because rows count downward: for an origin at
        // zero, cell (2, 3) gives (20, -28).
        const engine::Vec3 tile{origin.x + static_cast<float>(c.x + offset.x) * kCell + kCell * 0.5f,
                                origin.y - static_cast<float>(c.y + offset.y) * kCell - kCell * 0.5f, 0.0f};
        engine::Vec3 toWheel = centre - tile;
        const float n = std::sqrt(toWheel.x * toWheel.x + toWheel.y * toWheel.y + toWheel.z * toWheel.z);
        // A tile centre exactly on the wheel has no direction; the zero vector is then kept
        // instead of dividing by zero.
        if (n > 0.0f) toWheel = toWheel * (1.0f / n);
        // Three run draws: x and y (-2 to 1), then the quarter turn, whether or not the pool has it.
        const int dx = engine::Random::Range(-2, 2);
        const int dy = engine::Random::Range(-2, 2);
        const int turn = engine::Random::Range(0, 4);
        const engine::Vec3 at{tile.x + toWheel.x + static_cast<float>(dx), tile.y + toWheel.y + static_cast<float>(dy), 0.0f};
        if (engine::SceneObject* splash = GroundObjects::FromPool("water evaporate", 0, at)) {
            splash->SetLocalRotation(90.0f * static_cast<float>(turn));
        }
    }
}

// Overwrites the eased turn at once instead of changing the target, so the next fixed steps pull
// it back to what the water dictates. A hero facing right at or above the centre gives -0.6; the
// same blow from below gives 0.6, as a push on the opposite rim would.
void WaterWheel::Nudge(bool heroFacesRight, bool heroAtOrAbove)
{
    m_TurnDirection = (heroFacesRight ? -kNudgeTurn : kNudgeTurn) * (heroAtOrAbove ? 1.0f : -1.0f);
    Restart(m_WheelShake, kWheelShake, kWheelShake);
    for (const engine::Handle<WaterWheelDoor>& h : m_WaterWheelDoors) {
        if (WaterWheelDoor* door = h.Get()) door->Nudge();
    }
    Hazards::PlaySound("waterwheel_hit", 1.0f, 8, 1.0f);
}

void WaterWheelDoor::Init(const ObjectImporter::INIT_DATA& data) { SetLevel(Hazards::TerrainOf(data.level)); }

// The picture is set to match an amount of 0, the default state: halves for a door that starts
// open, the single picture for one that starts closed. The cells are claimed here because the grid
// is reached through the level.
void WaterWheelDoor::SetLevel(ITerrainLevel* level)
{
    m_Level = level;
    ShowHalves(m_OpenedByDefault);
    UpdateGenericTiles(true);
}

// Claims or releases the cells the door stands on. The cell and grid are remembered when claiming,
// so the release hits the same cells even if the door has moved since. From cell (10, 20) the
// block covers columns 8 to 11 and rows 16 to 23.
void WaterWheelDoor::UpdateGenericTiles(bool collisionOn)
{
    TileGrid* grid = collisionOn ? (m_Level ? m_Level->FrontTileGrid() : nullptr) : m_Grid.Get();
    if (!grid) return;
    if (collisionOn) {
        m_Cell = CellOf(GetObject(), m_Level);
        m_Grid = grid;
    }
    // The door's 4 by 8 cells hold back water whether it is open or closed.
    for (int x = m_Cell.x - 2; x <= m_Cell.x + 1; ++x) {
        for (int y = m_Cell.y - 4; y <= m_Cell.y + 3; ++y) {
            if (!grid->IsInside(x, y)) continue;
            // Releasing checks the owner first, so a cell that now belongs to another object is
            // left alone.
            if (collisionOn) {
                grid->AddGenericTile(&GetObject(), x, y);
            } else if (grid->GetGenericTile(x, y) == &GetObject()) {
                grid->RemoveGenericTile(x, y);
            }
        }
    }
    if (!collisionOn) m_Grid.Reset();
}

void WaterWheelDoor::OnDestroy() { UpdateGenericTiles(false); }

void WaterWheelDoor::OnStart() { m_OnAmount = 0.0f; }

// On means away from the default state, not open. The force timer therefore works in opposite
// ways: it switches a normally closed door on, but holds a normally open one off even while it is
// powered. Both end up open.
bool WaterWheelDoor::IsOn() const
{
    return m_OpenedByDefault ? PoweredByWater && m_ForceOpenTimer == 0 : PoweredByWater || m_ForceOpenTimer > 0;
}

void WaterWheelDoor::ShowHalves(bool halves)
{
    if (m_DoorsSeparate) m_DoorsSeparate->SetActive(halves);
    if (m_DoorsTogether) m_DoorsTogether->SetActive(!halves);
}

void WaterWheelDoor::DoShake(float powX, float powY, bool shakeTogetherSprite)
{
    Restart(shakeTogetherSprite ? m_DoorsTogetherShake : m_DoorsSeparateShake, powX, powY);
}

// Plays only when the door's height is within the camera's view plus 64 units above or below. The
// horizontal distance is not tested.
void WaterWheelDoor::OpenSFX()
{
    const GroundObjectServices& view = GroundObjectLinks::Services();
    const float y = GetObject().Position().y;
    const float top = view.cameraPosition().y + view.cameraHalfHeight();
    const float bottom = view.cameraPosition().y - view.cameraHalfHeight();
    if (y >= bottom - kSoundScreenMargin && y <= top + kSoundScreenMargin) Hazards::PlaySound("waterwheel_open", 0.7f, 8, 1.0f);
}

void WaterWheelDoor::CloseSFX()
{
    const GroundObjectServices& view = GroundObjectLinks::Services();
    const float y = GetObject().Position().y;
    const float top = view.cameraPosition().y + view.cameraHalfHeight();
    const float bottom = view.cameraPosition().y - view.cameraHalfHeight();
    if (y >= bottom - kSoundScreenMargin && y <= top + kSoundScreenMargin) Hazards::PlaySound("waterwheel_close", 0.8f, 8, 1.0f);
}

// Picks the movement that leads to the wanted state and places the halves. It does not change the
// amount itself; that is left to the routines, so a new state has to go through IsOn.
void WaterWheelDoor::OnFixedUpdate()
{
    // The countdown runs only while the door is fully open, so the 50 steps start after the
    // opening movement has finished and do not include it.
    if (IsDoorOpen() && m_ForceOpenTimer > 0) --m_ForceOpenTimer;
    if (m_CrackDestructibleTrigger) {
        // The crack can be struck only while the door is more than half closed. The amount counts
        // towards closed for a normally open door and towards open for the other, hence the two
        // comparisons.
        const bool closed = m_OpenedByDefault ? m_OnAmount > 0.5f : m_OnAmount < 0.5f;
        m_CrackDestructibleTrigger->SetActive(m_HasCrack && closed);
    }
    // A nudge holds the amount off its rest value for a moment; starting a movement now would
    // fight it. The handle tests below keep a movement that is already running from being started
    // again on each step.
    if (!m_Nudging) {
        if (IsOn()) {
            if (m_OnAmount != 1.0f && !m_OnAnimCor) m_OnAnimCor = StartRoutine(OnMovement());
        } else if (m_OnAmount != 0.0f && !m_OffAnimCor) {
            m_OffAnimCor = StartRoutine(OffMovement());
        }
    }
    if (m_DoorsSeparate && m_DoorsSeparate->ChildCount() >= 2) {
        // The halves part evenly by up to 24 units each. At an amount of 0.25 a normally closed
        // door has each half 6 units out, a normally open one 18.
        const float o = Opening();
        m_DoorsSeparate->Child(0)->SetLocalPosition(engine::Vec3{0.0f, kTravel * o, 0.0f});
        m_DoorsSeparate->Child(1)->SetLocalPosition(engine::Vec3{0.0f, -kTravel * o, 0.0f});
    }
}

// Moves the amount to 1 with growing speed, after cancelling an opposite movement so that only one
// routine writes it. It continues from the present amount, which lets a half-finished move turn
// around without a jump.
engine::Routine WaterWheelDoor::OnMovement()
{
    if (m_OffAnimCor) {
        StopRoutine(m_OffAnimCor);
        m_OffAnimCor = {};
    }
    // Leaving the exact rest value gives a small visible shift during the starting wait, and
    // IsDoorOpen stops being true for a door that rests open.
    if (m_OnAmount == 0.0f) m_OnAmount = 0.1f;
    ShowHalves(true);
    DoShake(2.0f, 2.0f, false);
    if (!m_OpenedByDefault) OpenSFX();
    co_await engine::WaitSeconds(kMoveStartSeconds);
    float speed = 0.0f;
    bool cut = false;
    while (m_OnAmount != 1.0f) {
        // When the power goes, the loop ends and the cleared handle lets the fixed step begin the
        // opposite movement from here.
        if (!IsOn()) {
            cut = true;
            break;
        }
        speed += m_AnimationSpeed / 10.0f;
        // Lands on exactly 1, because the loop and IsDoorOpen compare for equality. At the default
        // speed each step grows by 0.002, so a move from 0.1 reaches 0.97 after 29 steps and is
        // set to 1 on the 30th.
        m_OnAmount = 1.0f - m_OnAmount <= speed ? 1.0f : m_OnAmount + speed;
        co_await engine::NextFixedStep{};
    }
    // The power is tested again because it may have changed during the last wait, after the loop's
    // own test.
    if (!cut && IsOn()) {
        ShowHalves(!m_OpenedByDefault);
        DoShake(1.0f, 2.0f, m_OpenedByDefault);
    }
    // A door that closes when powered sounds shut, even when its move was cut short.
    if (m_OpenedByDefault) CloseSFX();
    m_OnAnimCor = {};
}

// Moves the amount back to 0 at an even pace, half the animation speed per step: by default 0.01,
// or about 90 steps from 0.9.
engine::Routine WaterWheelDoor::OffMovement()
{
    if (m_OnAnimCor) {
        // The on movement ends here, cut short: a door that closes when powered still sounds shut.
        StopRoutine(m_OnAnimCor);
        m_OnAnimCor = {};
        if (m_OpenedByDefault) CloseSFX();
    }
    if (m_OnAmount == 1.0f) m_OnAmount = 0.9f;
    ShowHalves(true);
    DoShake(2.0f, 2.0f, false);
    if (m_OpenedByDefault) OpenSFX();
    co_await engine::WaitSeconds(kMoveStartSeconds);
    while (m_OnAmount != 0.0f) {
        if (IsOn()) {
            // Clearing the handle before leaving is what allows the on movement to start without
            // having to cancel this one. The final picture and closing sound are left out, since
            // the door never came to rest.
            m_OffAnimCor = {};
            co_return;
        }
        const float step = m_AnimationSpeed * 0.5f;
        m_OnAmount = m_OnAmount <= step ? 0.0f : m_OnAmount - step;
        co_await engine::NextFixedStep{};
    }
    if (!IsOn()) {
        // The resting picture is chosen first and the shake then goes to that same picture: the
        // halves for a normally open door, the single one otherwise.
        ShowHalves(m_OpenedByDefault);
        DoShake(1.0f, 2.0f, !m_OpenedByDefault);
        if (!m_OpenedByDefault) CloseSFX();
    }
    m_OffAnimCor = {};
}

// Ignored while a movement or another nudge runs, so the amount has one writer at a time.
void WaterWheelDoor::Nudge()
{
    if (IsMoving() || m_Nudging) return;
    StartRoutine(NudgeRoutine());
}

// Pushes a resting door 0.1 off its end and shows the halves for a tenth of a second. The amount
// is not restored here: once the flag clears, the fixed step finds it off its end and runs the
// normal movement, with its shakes and sounds, to bring it back.
engine::Routine WaterWheelDoor::NudgeRoutine()
{
    m_Nudging = true;
    if (m_OnAmount == 0.0f) m_OnAmount = kNudgeAmount;
    if (m_OnAmount == 1.0f) m_OnAmount = 1.0f - kNudgeAmount;
    // The visibility is saved before ShowHalves changes it, so that the pictures can return to
    // what they were.
    const bool halves = m_DoorsSeparate && m_DoorsSeparate->ActiveSelf();
    const bool together = m_DoorsTogether && m_DoorsTogether->ActiveSelf();
    ShowHalves(true);
    DoShake(1.0f, 2.0f, false);
    co_await engine::WaitSeconds(kNudgeSeconds);
    if (m_DoorsSeparate) m_DoorsSeparate->SetActive(halves);
    if (m_DoorsTogether) m_DoorsTogether->SetActive(together);
    m_Nudging = false;
}

// A hit while the timer runs does not extend it. The scale's sign gives the facing: with a scale
// of -1, a hero 10 units to the left gives (-10) * (-1) = 10 and counts, while one level with the
// door's centre gives 0 and does not.
void WaterWheelDoor::OnPlayerHitCrack(const GroundHit& hit)
{
    if (!m_HasCrack || m_ForceOpenTimer > 0 || !hit.byHero) return;
    const engine::SceneObject& self = GetObject();
    // Only from the side the door faces.
    if ((hit.heroPosition.x - self.Position().x) * self.LocalScale().x > 0.0f) m_ForceOpenTimer = kForceOpenFrames;
}

void WaterWheel::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        WaterWheel& wheel = root.AddComponent<WaterWheel>();
        const HazardValues v(kTemplateName, values);
        wheel.m_Fps = v.Int("fps", wheel.m_Fps, 1);
        wheel.m_RotPerFrame = v.Int("rotPerFrame", wheel.m_RotPerFrame);
        wheel.m_WaterRadius = v.Cells("waterRadius", wheel.m_WaterRadius, 0, kMaxWaterRadiusCells);
        engine::SceneObject& turning = root.CreateChild("wheel");
        engine::SpriteRenderer& sr = turning.AddComponent<engine::SpriteRenderer>();
        sr.SetSortingLayerName(TerrainLayers::kSolid);
        sr.SetSprite(engine::SpriteLibrary::Get("water wheel"));
        wheel.m_Wheel = &turning;
        wheel.m_WheelShake = &turning.AddComponent<Shake>();
        wheel.m_WheelShake->SetScaledTime(true);
        root.AddComponent<engine::BoxCollider>().SetSize({40.0f, 40.0f});
        root.SetTag("destructible");
        ObjectImporter& importer = GroundObjects::AddImporter<WaterWheel>(root, {16.0f, -16.0f, 0.0f});
        importer.m_HasConnection = true;
        // The callbacks hold a handle and not a reference, since the events may fire after the
        // wheel is gone.
        engine::Handle<WaterWheel> handle(&wheel);
        importer.m_ConnectObjectEvent.Add([handle](engine::SceneObject& door) {
            if (WaterWheel* w = handle.Get()) w->AddDoor(door);
        });
        if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
            attach(root, [handle](const GroundHit& hit) {
                WaterWheel* w = handle.Get();
                const std::optional<HazardHero> hero = HazardLinks::Services().hero();
                if (w && hit.byHero) {
                    // Without hero data the blow counts as coming from a hero who faces right.
                    w->Nudge(hero ? hero->facingRight : true, hit.heroPosition.y >= w->GetObject().Position().y);
                }
            });
        }
    });
    // Both door kinds share one builder; the name only sets the defaults for the open state and
    // the crack, which the level's values can override.
    for (const std::string_view name : {WaterWheelDoor::kTemplateClosed, WaterWheelDoor::kTemplateOpen}) {
        const bool open = name == WaterWheelDoor::kTemplateOpen;
        engine::Templates::Register(std::string(name), [name, open](engine::SceneObject& root, const engine::Value& values) {
            WaterWheelDoor& door = root.AddComponent<WaterWheelDoor>();
            const HazardValues v(name, values);
            door.m_AnimationSpeed = v.Float("animationSpeed", door.m_AnimationSpeed, kMinAnimationSpeed);
            door.m_OpenedByDefault = v.Bool("openedByDefault", open);
            door.m_HasCrack = v.Bool("hasCrack", !open);
            auto picture = [&root](const std::string& childName, engine::SceneObject* parent) -> engine::SceneObject& {
                engine::SceneObject& child = (parent ? *parent : root).CreateChild(childName);
                engine::SpriteRenderer& r = child.AddComponent<engine::SpriteRenderer>();
                r.SetSortingLayerName(TerrainLayers::kSolid);
                r.SetSprite(engine::SpriteLibrary::Get(childName));
                return child;
            };
            door.m_DoorsTogether = &picture("water wheel door", nullptr);
            engine::SceneObject& separate = root.CreateChild("halves");
            // The top half must be created before the bottom one, because the fixed step moves
            // child 0 up and child 1 down.
            picture("water wheel door top", &separate);
            picture("water wheel door bottom", &separate);
            door.m_DoorsSeparate = &separate;
            door.m_DoorsTogetherShake = &door.m_DoorsTogether->AddComponent<Shake>();
            door.m_DoorsSeparateShake = &separate.AddComponent<Shake>();
            for (Shake* shake : {door.m_DoorsTogetherShake, door.m_DoorsSeparateShake}) shake->SetScaledTime(true);
            // The crack is a child with its own collider, so it can be switched off while the door
            // is open without touching the rest of the door.
            engine::SceneObject& crack = root.CreateChild("crack");
            crack.AddComponent<engine::BoxCollider>().SetSize({16.0f, 32.0f});
            crack.SetTag("destructible");
            door.m_CrackDestructibleTrigger = &crack;
            engine::Handle<WaterWheelDoor> handle(&door);
            if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
                attach(crack, [handle](const GroundHit& hit) {
                    if (WaterWheelDoor* d = handle.Get()) d->OnPlayerHitCrack(hit);
                });
            }
            ObjectImporter& importer = GroundObjects::AddImporter<WaterWheelDoor>(root, {16.0f, -32.0f, 0.0f});
            importer.m_HasConnection = true;
        });
    }
}
