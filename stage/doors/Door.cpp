/*
 * Moves ambush doors through closing, unlocking and opening with counters stepped in
 * OnFixedUpdate. Close starts two counters at once: one drives the leaf until SetClosed, the other
 * activates the level's ambush. Open starts the lock's animation instead of moving the leaf; the
 * animation's end reaches OnLockReleased, which starts a wait, and after it the leaf moves until
 * SetOpen. Init lists each door in its level's m_AmbushDoors, and the static methods use that list
 * to treat the room's doors as one. Shakes, sounds and effects leave through the DoorLinks hooks,
 * each tested before it is called.
 */
#include "stage/doors/Door.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/Ambush.hpp"
#include "stage/StageController.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

engine::SceneObject& Child(engine::SceneObject& root, std::string name, engine::Vec3 local)
{
    engine::SceneObject& child = root.CreateChild(std::move(name));
    child.SetLocalPosition(local);
    return child;
}

// The sideways part of a door's thud: -1 or 0, one run draw.
float ShakeSide() { return static_cast<float>(engine::Random::Range(-1, 1)); }

// An expired handle is skipped, so callers need not check that the child still exists.
void Show(const engine::Handle<engine::SceneObject>& object, bool shown)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// Forwards the hero's contact with the escape trigger to its door.
class DoorEscapeTrigger : public engine::Component {
public:
    Door* m_Door = nullptr;

protected:
    void OnTriggerStay(engine::Collider& other) override
    {
        if (m_Door) m_Door->EscapeContact(other);
    }
};

// The lock piece that flies off an opening door: falls for a while, then goes.
class DoorLockDebris : public engine::Component {
public:
    static constexpr int kLifeSteps = 60;

protected:
    void OnFixedUpdate() override
    {
        // The count is raised before the test, so the piece goes on its 60th fixed step.
        if (++m_Steps >= kLifeSteps) engine::Destroy(&GetObject());
    }

private:
    int m_Steps = 0;
};

// A picture with its named animations from the library ("door lock idle", ...); the first is
// current from the start.
Animated& AnimatedPicture(engine::SceneObject& object, const std::string& prefix,
                          std::initializer_list<std::string_view> names)
{
    object.AddComponent<engine::SpriteRenderer>();
    Animated& anim = object.AddComponent<Animated>();
    // The library is searched with the prefix, but the animation keeps the short name: "door lock
    // deactivate" is looked up, and "deactivate" is what PlayAnimation and the end delegates use.
    for (std::string_view n : names) anim.AddAnimationFromLibrary(prefix + std::string(n)).name = std::string(n);
    return anim;
}

engine::Routine ChestRewardAfter(float seconds)
{
    co_await engine::WaitSeconds(seconds);
    // The hook is looked up after the wait, so what counts is whether it is filled when the chest
    // is due, not when the door began to open.
    if (DoorLinks::Get().spawnChestReward) DoorLinks::Get().spawnChestReward();
}

}   // namespace

void Door::RegisterTemplates()
{
    auto build = [](bool small) {
        // small is captured by value because the returned builder outlives the call that made it.
        return [small](engine::SceneObject& root, const engine::Value&) {
            Door& door = root.AddComponent<Door>();
            door.m_IsSmall = small;
            // Local y 0 is the raised position of a dropping leaf; Close lowers it from here and
            // Open brings a big one back to it.
            door.m_MovingPart = &Child(root, "Moving part", {0.0f, 0.0f, 10.0f});
            auto leafSprite = [small](std::string_view name) {
                return engine::SpriteLibrary::Get(std::string(name) + (small ? " small" : ""));
            };
            door.m_MovingPart.Get()->AddComponent<engine::SpriteRenderer>().SetSprite(leafSprite(kLeafSprite));
            // These three looks may be unset; SetLeafSprite then leaves the current picture alone.
            door.m_Appear_Disappear_sprite = leafSprite(kLeafAppearSprite);
            door.m_Transition_sprite = leafSprite(kLeafTransitionSprite);
            door.m_Active_sprite = leafSprite(kLeafActiveSprite);
            // The leaf bars the doorway below the door's point while it is shown; it hangs from its
            // own point upward, so closed (local y -56) it fills the doorway.
            engine::BoxCollider& leafBox = door.m_MovingPart.Get()->AddComponent<engine::BoxCollider>();
            leafBox.SetSize({small ? 16.0f : 48.0f, 56.0f});
            leafBox.SetOffset({0.0f, 28.0f});
            door.m_StaticOpen = &Child(root, "Static open", {});
            door.m_Lock = &Child(root, "Lock", {0.0f, -24.0f, -1.0f});
            door.m_LockAnim = &AnimatedPicture(*door.m_Lock.Get(), "door lock ", {"idle", kLockReleaseAnim});
            door.m_EyesShine = &Child(root, "Eyes", {0.0f, -16.0f, -1.0f});
            door.m_EyesAnim = &AnimatedPicture(*door.m_EyesShine.Get(), "door eyes ", {"idle", kEyesShineAnim});
            engine::SceneObject& escape = Child(root, "Escape trigger", {0.0f, -28.0f, 0.0f});
            engine::BoxCollider& box = escape.AddComponent<engine::BoxCollider>();
            box.SetSize({small ? 16.0f : 48.0f, 56.0f});
            box.SetTrigger(true);
            escape.AddComponent<DoorEscapeTrigger>().m_Door = &door;
            // Stays off until the door has shut. SetClosed or a permanent closure turns it on, and
            // Open turns it off again.
            escape.SetActive(false);
            door.m_PlayerEscapeTrigger = &escape;
            ObjectImporter& importer = root.AddComponent<ObjectImporter>();
            importer.m_InitEvent.Add([&door](const ObjectImporter::INIT_DATA& data) { door.Init(data); });
        };
    };
    engine::Templates::Register(std::string(kTemplateName), build(false));
    engine::Templates::Register(std::string(kSmallTemplateName), build(true));
    engine::Templates::Register(std::string(kLockDebrisTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get(std::string(kLockDebrisTemplateName)));
        root.AddComponent<engine::Rigidbody>().SetGravityScale(30.0f);
        root.AddComponent<DoorLockDebris>();
    });
}

void Door::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    if (!m_Level) return;
    m_Level->m_AmbushDoors.push_back(&GetObject());
    // Only a big door marks the room. Small doors alone leave the flag as it was, and while it is
    // false DoorTrigger closes nothing and OpenIfAmbushCleared opens nothing.
    if (!m_IsSmall) m_Level->m_IsAmbushRoom = true;
}

void Door::OnStart()
{
    // A big door removes itself when the room's entrance is tiny. Its handle stays in
    // m_AmbushDoors, which is why CloseAll and OpenAll test each handle.
    if (!m_IsSmall && m_Level && m_Level->m_Entrance && m_Level->m_Entrance->IsTiny()) {
        engine::Destroy(&GetObject());
        return;
    }
    // This returns before the leaf is hidden and the animation ends are hooked up, neither of
    // which suits a door that must stay shut.
    if (ShouldBePermanentlyClosed) {
        AppearAsPermanentlyClosed();
        return;
    }
    if (engine::SceneObject* leaf = m_MovingPart.Get()) m_SpriteRenderer = leaf->GetComponent<engine::SpriteRenderer>();
    Show(m_Lock, false);
    Show(m_EyesShine, false);
    Show(m_MovingPart, false);
    // The delegates hold a handle instead of this, so an animation that ends after the door is
    // gone does nothing.
    engine::Handle<Door> self(this);
    if (Animated* lock = m_LockAnim.Get()) {
        lock->SetEndOfAnimDelegate(kLockReleaseAnim, [self] {
            if (Door* d = self.Get()) d->OnLockReleased();
        });
    }
    if (Animated* eyes = m_EyesAnim.Get()) {
        eyes->SetEndOfAnimDelegate(kEyesShineAnim, [self] {
            if (Door* d = self.Get()) d->OnEyesShone();
        });
    }
}

void Door::AppearAsPermanentlyClosed()
{
    // With this set, Close and Open both return at once, so the state given here stays.
    m_PermanentlyClosed = true;
    m_IsClosed = true;
    m_IsOpen = false;
    if (engine::SceneObject* leaf = m_MovingPart.Get()) {
        leaf->SetActive(true);
        const engine::Vec3 p = leaf->LocalPosition();
        leaf->SetLocalPosition({kClosedX, p.y, p.z});
    }
    Show(m_StaticOpen, false);
    SetLeafSprite(m_Appear_Disappear_sprite);
    // This door ignores Open itself, but a hero touching its trigger still opens the level's other
    // doors through OpenAll.
    Show(m_PlayerEscapeTrigger, true);
}

void Door::Close()
{
    if (!GetObject().ActiveInHierarchy() || m_PermanentlyClosed || m_IsClosed || m_CloseTimer > 0) return;
    Show(m_MovingPart, true);
    Show(m_StaticOpen, false);
    SetLeafSprite(m_Appear_Disappear_sprite);
    // Zero means idle, so both counters start at 1. With a dropping leaf at y 0, the 15th fixed
    // step shuts the door, and the 44th brings the other counter to 45 and activates the ambush.
    m_CloseTimer = 1;
    m_IsOpen = false;
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
    m_WaitForActivateAnimsTimer = 1;
    Sound("door_clank");
}

void Door::Open(bool /*completedAmbush*/)
{
    // m_IsOpen starts true, so a door that never closed ignores the call and leaves no chest.
    // IsOpening spans the lock's animation, the wait and the leaf's movement, so repeated calls
    // during an opening do not add chests.
    if (m_PermanentlyClosed || m_IsOpen || IsOpening()) return;
    // Must be set before the animation ends, or OnLockReleased would turn the end away and the
    // leaf would never move.
    m_LockReleasing = true;
    SetLeafSprite(m_Transition_sprite);
    Show(m_Lock, true);
    if (Animated* lock = m_LockAnim.Get()) lock->PlayAnimation(kLockReleaseAnim, true);
    Shake(ShakeSide(), 9.0f);
    Sound("door_clank");
    if (AmbushLinks::Get().fadeOutFilter) AmbushLinks::Get().fadeOutFilter();
    Show(m_PlayerEscapeTrigger, false);
    if (m_Level) m_Level->AmbushIsCompleted = true;
    // Every door that opens leaves its own chest.
    StartRoutine(ChestRewardAfter(kChestDelaySeconds));
}

void Door::OnLockReleased()
{
    if (!m_LockReleasing) return;
    m_LockReleasing = false;
    SetLeafSprite(m_Appear_Disappear_sprite);
    Show(m_Lock, false);
    SpawnLockDebris();
    // Counting from 1 to 60 takes 59 fixed steps; then m_OpenTimer takes over.
    m_WaitForOpenTimer = 1;
    Sound("chest open", 1.5f);
    if (!m_IsSmall) SpawnExplosions();
}

void Door::SpawnLockDebris()
{
    engine::SceneObject* eyes = m_EyesShine.Get();
    const engine::Vec3 at = eyes ? eyes->Position() : GetObject().Position();
    // The sideways speed is drawn even when the piece cannot be made.
    const float vx = engine::Random::Range(-70.0f, 70.0f);
    engine::SceneObject* debris = engine::Templates::TryInstantiate(
        m_LockDebris_prefab, {at.x + (m_IsSmall ? 0.0f : -12.0f), at.y, at.z - 10.0f}, GetObject().Parent());
    if (!debris) return;
    if (engine::Rigidbody* body = debris->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, m_IsSmall ? 180.0f : 350.0f});
}

// Ends the shine begun at activation: the leaf passes from its transition look to its active one.
void Door::OnEyesShone()
{
    SetLeafSprite(m_Active_sprite);
    Show(m_EyesShine, false);
}

void Door::SetLeafSprite(const engine::SpritePtr& sprite)
{
    if (!sprite) return;
    // A permanently closed door takes its form before the start takes the renderer.
    if (!m_SpriteRenderer) {
        if (engine::SceneObject* leaf = m_MovingPart.Get()) m_SpriteRenderer = leaf->GetComponent<engine::SpriteRenderer>();
    }
    if (engine::SpriteRenderer* renderer = m_SpriteRenderer.Get()) renderer->SetSprite(sprite);
}

void Door::SpawnExplosions()
{
    const engine::Vec3 base = GetObject().Position();
    // The four bursts fly apart diagonally, mirrored with the level.
    const float t = m_Level && m_Level->m_FlippedX ? 1.0f : -1.0f;
    const engine::Vec2 velocities[4] = {{60.0f * t, 60.0f}, {-60.0f * t, 60.0f}, {-60.0f * t, -60.0f}, {60.0f * t, -60.0f}};
    for (int k = 0; k < 4; ++k) {
        // Only entries 0, 2, 4 and 6 of the eight points are used, and their z is ignored in
        // favour of the door's.
        const engine::Vec3 local = m_ExplosionPoints[k * 2];
        const engine::Vec3 at{base.x + local.x, base.y + local.y, base.z};
        // Without the moving hook the burst is still asked for, but with no velocity.
        if (DoorLinks::Get().spawnMoving) DoorLinks::Get().spawnMoving("explosion standard", at, velocities[k]);
        else Pooled("explosion standard", at);
    }
}

void Door::SetClosed()
{
    engine::Log::Debug(GetObject().Name() + ": the ambush door is closed");
    m_IsClosed = true;
    Show(m_Lock, true);
    const float s = MirrorSign();
    if (m_IsSmall) {
        if (engine::SceneObject* leaf = m_MovingPart.Get()) {
            const engine::Vec3 p = leaf->Position();
            // The offsets mirror with the level: a leaf at x 100 gets puffs at 102 and 114, or at
            // 98 and 86 when flipped.
            Pooled("dust puff small", {p.x + 2.0f * s, p.y - 6.0f, p.z});
            Pooled("dust puff small", {p.x + 14.0f * s, p.y - 6.0f, p.z});
        }
    } else if (!m_IsHorizontal) {
        const engine::Vec3 p = GetObject().Position();
        // A door at x 100 gets puffs at 104, 116, 128 and 140, or at 96, 84, 72 and 60 when
        // flipped. They sit 3 units below the closed leaf's point at y -56.
        for (int k = 0; k < 4; ++k) Pooled("dust puff small", {p.x + 4.0f * s + 12.0f * s * k, p.y - 59.0f, p.z});
    }
    Shake(ShakeSide(), 10.0f);
    Show(m_PlayerEscapeTrigger, true);
}

void Door::SetOpen()
{
    engine::Log::Debug(GetObject().Name() + ": the ambush door is open");
    // Cleared here and not in Open, so a shut door turns Close away until its leaf has finished
    // opening.
    m_IsClosed = false;
    m_IsOpen = true;
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
    Shake(ShakeSide(), 10.0f);
}

// The activation counter runs beside the leaf's movement. After it, a step does at most one of
// three things: closing, waiting to open, or opening.
void Door::OnFixedUpdate()
{
    if (m_WaitForActivateAnimsTimer > 0) {
        ++m_WaitForActivateAnimsTimer;
        // Gives light tremors at counts 25, 30, 35, 40 and 45; the last is followed in the same
        // step by the strong shake below.
        if (m_WaitForActivateAnimsTimer >= 21 && m_WaitForActivateAnimsTimer % 5 == 0) Shake(0.0f, 2.0f);
        if (m_WaitForActivateAnimsTimer == kActivateStep) {
            Shake(2.0f, 12.0f);
            m_WaitForActivateAnimsTimer = 0;
            // Each door keeps its own count, so a level with several closing doors gets this call
            // once from each.
            if (m_Level) m_Level->ActivateAmbush();
            SetLeafSprite(m_Transition_sprite);
            // SetClosed showed the lock when the leaf landed; from here the shining eyes take its
            // place.
            Show(m_Lock, false);
            Show(m_EyesShine, true);
            if (Animated* eyes = m_EyesAnim.Get()) eyes->PlayAnimation(kEyesShineAnim, true);
            if (!m_IsSmall) {
                if (engine::SceneObject* eyes = m_EyesShine.Get()) {
                    const engine::Vec3 p = eyes->Position();
                    Pooled("big twinkle", {p.x - 6.0f, p.y, p.z});
                }
            }
        }
    }
    engine::SceneObject* leaf = m_MovingPart.Get();
    if (m_CloseTimer > 0) {
        ++m_CloseTimer;
        if (leaf) {
            engine::Vec3 p = leaf->LocalPosition();
            if (m_IsHorizontal) p.x += 4.0f; else p.y -= 4.0f;
            leaf->SetLocalPosition(p);
            // A leaf that lands exactly on its mark moves once more before it is put there.
            const bool done = m_IsHorizontal ? p.x > kClosedX : p.y < kClosedY;
            if (done) {
                // The overshoot is taken back here. A dropping leaf starting at 0 is at -56 after
                // 14 steps, at -60 after 15, and is then set to -56; a sideways one passes 41 at
                // 44 on its 11th step.
                leaf->SetLocalPosition(m_IsHorizontal ? engine::Vec3{kClosedX, p.y, 10.0f}
                                                      : engine::Vec3{0.0f, kClosedY, 10.0f});
                m_CloseTimer = 0;
                Sound("door_close");
                SetClosed();
            }
        }
        // The opening counters stand still while the leaf is closing, so the two movements never
        // pull at it in the same step.
        return;
    }
    if (m_WaitForOpenTimer >= 1) {
        ++m_WaitForOpenTimer;
        if (m_WaitForOpenTimer == kOpenWaitSteps) {
            m_OpenTimer = 1;
            m_WaitForOpenTimer = 0;
        }
    } else if (m_OpenTimer > 0) {
        ++m_OpenTimer;
        if (!leaf) return;
        engine::Vec3 p = leaf->LocalPosition();
        // Opening runs at half the closing speed. From y -56 a big leaf reaches 0 in 28 steps,
        // while a small one stops at -40 after 8; a sideways leaf goes from 41 to -33 in 37.
        if (m_IsHorizontal) p.x -= 2.0f; else p.y += 2.0f;
        leaf->SetLocalPosition(p);
        if (m_OpenTimer % 4 == 0) Shake(0.0f, 0.5f);
        bool open = false;
        if (m_IsHorizontal) {
            open = p.x < -32.0f;
        } else if (p.y >= (m_IsSmall ? -40.0f : 0.0f)) {
            open = true;
            // A raised leaf gives way to the still open picture; a sideways leaf stays shown where
            // it stopped.
            leaf->SetActive(false);
            Show(m_StaticOpen, true);
        }
        if (open) {
            m_OpenTimer = 0;
            Sound("door_open");
            SetOpen();
        }
    }
}

void Door::EscapeContact(engine::Collider& other)
{
    // Only solid colliders count, so a trigger carried by the hero does not open the doors.
    if (other.IsTrigger()) return;
    const engine::Rigidbody* body = other.AttachedRigidbody();
    // The collider may sit on a child, so the object that carries the body is the one compared
    // with the player.
    const engine::SceneObject& owner = body ? body->GetObject() : other.GetObject();
    if (&owner != GameSessionController::player1.Get()) return;
    Escape();
}

void Door::Escape()
{
    if (m_Level) OpenAll(*m_Level);
}

void Door::OnTriggerStay(engine::Collider& other) { EscapeContact(other); }

void Door::CloseAll(Level& level)
{
    // Loops over a copy, so a change to m_AmbushDoors while a door reacts cannot upset the
    // iteration.
    for (const auto& handle : std::vector(level.m_AmbushDoors)) {
        if (engine::SceneObject* object = handle.Get()) {
            if (Door* door = object->GetComponent<Door>()) door->Close();
        }
    }
}

void Door::OpenAll(Level& level)
{
    for (const auto& handle : std::vector(level.m_AmbushDoors)) {
        if (engine::SceneObject* object = handle.Get()) {
            if (Door* door = object->GetComponent<Door>()) door->Open(true);
        }
    }
}

bool Door::LevelHasAmbushEnemy(Level& level)
{
    StageController* stage = StageController::Instance();
    // Without a stage the answer is the same as for no enemies: DoorTrigger leaves the doors as
    // they are, and a running ambush counts as cleared.
    if (!stage) return false;
    for (IStageEnemy* enemy : stage->GetEnemiesInLevel(&level, false)) {
        // Enemies that take no part in ambushes neither shut the doors nor keep them shut.
        if (enemy && enemy->WorksInAmbush()) return true;
    }
    return false;
}

void Door::OpenIfAmbushCleared(Level& level)
{
    // The activation test matters: while the doors are shut but the ambush is not yet loose, a
    // room without enemies must not open them.
    if (!level.m_IsAmbushRoom || !level.m_AmbushIsActivated) return;
    if (!LevelHasAmbushEnemy(level)) OpenAll(level);
}

void Door::Shake(float x, float y) const
{
    if (DoorLinks::Get().shake) DoorLinks::Get().shake(x, y);
}

void Door::Sound(std::string_view name, float volume) const
{
    if (DoorLinks::Get().playSound) DoorLinks::Get().playSound(name, volume);
}

void Door::Pooled(std::string_view name, engine::Vec3 position) const
{
    if (DoorLinks::Get().spawnPooled) DoorLinks::Get().spawnPooled(name, position);
}

// Flipped gives -1 here, while the factor in SpawnExplosions is 1 when flipped, so the two are not
// interchangeable.
float Door::MirrorSign() const { return m_Level && m_Level->m_FlippedX ? -1.0f : 1.0f; }
