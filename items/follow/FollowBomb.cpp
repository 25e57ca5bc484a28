/*
 * Turns a follow item into a timed bomb: fixed steps advance a carried or a thrown fuse, and the
 * end of either starts an explosion that itself runs over numbered fixed steps. OnFixedUpdate
 * tests the running blast first, then the latch for a started explosion, then m_State, so a blast
 * outranks both fuses. StartExplode normally just plays a clip whose frame callback, set in
 * OnStart, calls Explode; that starts the count ExplosionStep advances. The flash and the digits
 * run in OnUpdate instead. ItemFollow holds chain membership and removes the item, and
 * m_UseAnimationStep settles which component picks the clips.
 */
#include "items/follow/FollowBomb.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Explosion.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/text/TextComponent_old.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/money/RunEconomy.hpp"
#include "levelgen/Level.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"

namespace {

// Rows are phases 1 to 5, columns are steps 1 to 6. Intensity climbs to the fourth step and falls
// back. The row sums shrink from 1.2 s in phase 1 to 0.24 s in phase 5, which quickens the
// flashing, while the peak grows from 0.25 to 0.5.
constexpr std::array<std::array<std::pair<float, float>, 6>, 5> kFlashTable = {{
    {{{0.64f, 0.0f}, {0.04f, 0.1f}, {0.04f, 0.2f}, {0.4f, 0.25f}, {0.04f, 0.2f}, {0.04f, 0.1f}}},
    {{{0.48f, 0.0f}, {0.04f, 0.1f}, {0.04f, 0.2f}, {0.24f, 0.25f}, {0.04f, 0.2f}, {0.04f, 0.1f}}},
    {{{0.24f, 0.0f}, {0.04f, 0.15f}, {0.04f, 0.3f}, {0.2f, 0.4f}, {0.04f, 0.3f}, {0.04f, 0.15f}}},
    {{{0.04f, 0.0f}, {0.04f, 0.15f}, {0.04f, 0.3f}, {0.08f, 0.4f}, {0.04f, 0.3f}, {0.04f, 0.15f}}},
    {{{0.04f, 0.0f}, {0.04f, 0.1f}, {0.04f, 0.3f}, {0.04f, 0.5f}, {0.04f, 0.3f}, {0.04f, 0.1f}}},
}};

constexpr engine::Color kDigitColour{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
constexpr float kThrowX = 0.5547002f;   // (2, 3) / sqrt(13)
constexpr float kThrowY = 0.8320503f;
constexpr float kExplodeVolume = 0.85f;
constexpr float kEffectSpread = 176.0f;
constexpr float kEffectSpreadY = 0.9f;
constexpr float kSmokeSpread = 16.0f;
constexpr std::string_view kExplosionParticles = "explosion puff";
// Summed step lengths fall a hair short of whole seconds.
constexpr float kFuseSlack = 1e-4f;

// The spark's offset per frame of the bomb's bob.
constexpr std::array<std::pair<int, int>, 9> kBobOffsets = {{{0, -1}, {-1, -2}, {1, 3}, {0, 4}, {0, 5}, {0, 4}, {0, 2}, {-1, -2}, {0, -1}}};


engine::SceneObject* FromPool(std::string_view name, engine::Vec3 at)
{
    return ObjectPool::CreateIfPooled(name, 0, at);
}

void Sound(std::string_view name, float volume, int gap = 8)
{
    if (SoundManager* s = RunEconomy::SoundService()) s->PlaySound(name, volume, false, gap);
}

void AddClip(Animated& anim, std::string_view name, int frames, bool loop)
{
    Animated::ANIMATION a;
    a.name = std::string(name);
    a.loop = loop;
    engine::PlaceholderDesc desc;
    desc.width = desc.height = 8;
    for (int i = 0; i < frames; ++i) a.sprites.push_back(engine::SpriteLibrary::Get("items/bomb", desc));
    anim.AddAnimation(std::move(a));
}

} // namespace

// ---------------------------------------------------------------- template

void FollowBomb::Equip(engine::SceneObject& root)
{
    // Runs after the follow item's parts are built, since it extends them: it needs the
    // ItemFollow, the "sprite" child and its animator. If one is missing it logs and leaves the
    // root without a FollowBomb.
    ItemFollow* item = root.GetComponent<ItemFollow>();
    engine::SceneObject* sprite = root.FindChild("sprite");
    Animated* anim = sprite ? sprite->GetComponent<Animated>() : nullptr;
    if (!item || !anim) {
        engine::Log::Error("follow bomb: the bomb template has no follow item or animator");
        return;
    }
    // The bomb bobs over ten frames; its own clips come on top of the follow item's.
    AddClip(*anim, "hop", 10, true);
    AddClip(*anim, "idle", 11, true);
    AddClip(*anim, "thrown", 4, true);
    AddClip(*anim, "thrown twitch", 4, true);
    // OnStart hangs callbacks on frame numbers, so "explode" needs at least 12 frames and "quick
    // explode" at least 2, or the callback that calls Explode has no frame to fire on.
    AddClip(*anim, "explode", 14, false);
    AddClip(*anim, "quick explode", 4, false);
    anim->SetCurrentAnimation("idle");
    // OnAwake looks this component up to subscribe Throw, so it has to be on the object before the
    // bomb wakes.
    root.AddComponent<Destructible>();
    engine::SceneObject& centre = root.CreateChild("bomb centre");
    engine::SceneObject& counter = root.CreateChild("counter");
    auto makeSparks = [&](std::string_view name, int order) -> engine::SceneObject& {
        engine::SceneObject& s = sprite->CreateChild(std::string(name));
        s.SetLocalPosition(engine::Vec3{2.0f, 5.0f, 0.0f});
        engine::PlaceholderDesc desc;
        desc.width = desc.height = 3;
        auto& sr = s.AddComponent<engine::SpriteRenderer>();
        sr.SetSprite(engine::SpriteLibrary::Get("items/bomb_sparks", desc));
        sr.SetSortingOrder(order);
        return s;
    };
    engine::SceneObject& sparks = makeSparks("sparks", 2);
    engine::SceneObject& extra = makeSparks("extra sparks", 1);
    auto& bomb = root.AddComponent<FollowBomb>();
    bomb.m_ItemFollow = item;
    bomb.m_Animated = anim;
    bomb.m_SpriteRenderer = sprite->GetComponent<engine::SpriteRenderer>();
    bomb.m_BombCentre = &centre;
    bomb.m_Sparks = &sparks;
    bomb.m_ExtraSparks = &extra;
    bomb.m_CounterParent = &counter;
}

void FollowBomb::RegisterTemplates()
{
    engine::Templates::Register(std::string(kBombTextTemplate), [](engine::SceneObject& root, const engine::Value&) {
        auto& text = root.AddComponent<TextComponent_old>();
        text.labelSize = 8.0f;
        root.AddComponent<BombText>().m_Text = &text;
    });
}

// ---------------------------------------------------------------- flash table

std::pair<float, float> FollowBomb::GetFlashInfo(int phase, int step)
{
    // Phase and step count from 1. Phase 0 does occur: CarriedStep yields it while the carried
    // fuse is still exactly 0. The zero pair then gives a cycle of length 0, so OnUpdate takes
    // over the current phase again on each unpaused frame.
    if (phase < 1 || phase > 5 || step < 1 || step > 6) return {0.0f, 0.0f};
    return kFlashTable[static_cast<size_t>(phase - 1)][static_cast<size_t>(step - 1)];
}

float FollowBomb::GetCycleDuration(int phase)
{
    float sum = 0.0f;
    for (int step = 1; step <= 6; ++step) sum += GetFlashInfo(phase, step).first;
    return sum;
}

engine::Color FollowBomb::GetOverlayColour(int phase)
{
    if (phase >= 1 && phase <= 4) return {244.0f / 255.0f, 229.0f / 255.0f, 160.0f / 255.0f, 1.0f};
    if (phase == 5) return {238.0f / 255.0f, 198.0f / 255.0f, 13.0f / 255.0f, 1.0f};
    return engine::Color::White();
}

int FollowBomb::GetStepFromTime(float time) const
{
    // Adds up step lengths until the sum reaches the time. In phase 5 the sums run 0.04, 0.08,
    // 0.12, so 0.1 s falls in step 3. A time past the whole cycle stays on step 6.
    float sum = 0.0f;
    for (int step = 1; step <= 6; ++step) {
        sum += GetFlashInfoFromStep(step).first;
        if (sum >= time) return step;
    }
    return 6;
}

// ---------------------------------------------------------------- life

void FollowBomb::OnAwake()
{
    if (!m_ItemFollow) m_ItemFollow = GetObject().GetComponent<ItemFollow>();
    if (Destructible* hittable = GetObject().GetComponent<Destructible>()) {
        hittable->m_OnHitEvent.Add([this](const Destructible::HitData& data) { Throw(data.player, data.hitObject); });
    }
}

void FollowBomb::OnStart()
{
    m_State = STATE::GROUND;
    if (m_Animated) {
        // The sparks go out one frame before the blast: frame 10 hides them, frame 11 explodes.
        // The quick clip does the same on frames 0 and 1.
        m_Animated->SetAnimFrameDelegate("explode", 10, [this] {
            if (m_Sparks) m_Sparks->SetActive(false);
            if (m_ExtraSparks) m_ExtraSparks->SetActive(false);
        });
        m_Animated->SetAnimFrameDelegate("explode", 11, [this] { Explode(); });
        m_Animated->SetAnimFrameDelegate("quick explode", 0, [this] {
            if (m_Sparks) m_Sparks->SetActive(false);
            if (m_ExtraSparks) m_ExtraSparks->SetActive(false);
        });
        m_Animated->SetAnimFrameDelegate("quick explode", 1, [this] { Explode(); });
        for (std::string_view bob : {"hop", "idle"}) {
            const Animated::ANIMATION* clip = m_Animated->GetAnimation(bob);
            const int frames = clip ? clip->FrameCount() : 0;
            // Entry i belongs to frame i + 1, since frame 0 is the rest pose. Entry 2, (1, 3),
            // thus applies on frame 3. The second bound keeps a shorter clip from getting
            // callbacks on frames it lacks.
            for (size_t i = 0; i < kBobOffsets.size() && static_cast<int>(i) + 1 < frames; ++i) {
                const auto [x, y] = kBobOffsets[i];
                m_Animated->SetAnimFrameDelegate(bob, static_cast<int>(i) + 1, [this, x = x, y = y] { SetSparkOffset(x, y); });
            }
            if (bob == "idle" && frames > 10) m_Animated->SetAnimFrameDelegate(bob, 10, [this] { SetSparkOffset(0, 0); });
            m_Animated->SetEndOfAnimDelegate(bob, [this] { SetSparkOffset(0, 0); });
        }
    }
    if (m_ExtraSparks) m_ExtraSparks->SetActive(false);
    // The resting place that SetSparkOffset adds to. Offsets are taken from here and not from the
    // current position, so they never pile up: from (2, 5), an offset of (0, 4) gives (2, 9)
    // however often it is applied.
    if (m_Sparks) m_SparkStartPos = m_Sparks->LocalPosition();
}

void FollowBomb::SetSparkOffset(int x, int y)
{
    if (!m_Sparks) return;
    m_Sparks->SetLocalPosition(m_SparkStartPos + engine::Vec3{static_cast<float>(x), static_cast<float>(y), 0.0f});
}

void FollowBomb::PickedUp()
{
    // Does not touch either fuse. The carried fuse goes on from where it stood before a throw, and
    // the thrown one is worked out anew by the next Throw. Animation goes back to ItemFollow,
    // which Throw had switched off.
    m_State = STATE::PICKED_UP;
    if (m_ItemFollow) m_ItemFollow->m_UseAnimationStep = true;
}

engine::Vec3 FollowBomb::Centre() const { return m_BombCentre ? m_BombCentre->Position() : GetObject().Position(); }

// ItemFollow keeps this count at 0 in the chain; Drop sets it to 1 and it climbs from there.
bool FollowBomb::InChain() const { return m_ItemFollow && m_ItemFollow->m_NotAttachedTimer < 1; }

bool FollowBomb::CanExplode()
{
    // Asked again on each step by whichever fuse is running and by the damaging step, so a block
    // just holds them and leaves no state behind. With no hero or no input component there is no
    // lock to wait for.
    auto& cutscene = HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying;
    if (cutscene && cutscene()) return false;
    const Player* hero = StageController::CurrentHero();
    const PlayerInput* input = hero ? hero->Input() : nullptr;
    return !(input && input->DisabledInput());
}

std::vector<engine::SceneObject*> FollowBomb::GetBombableWallsInRange(float range) const
{
    std::vector<engine::SceneObject*> walls;
    engine::World* world = engine::World::Current();
    if (!world) return walls;
    const engine::Vec3 c = Centre();
    for (engine::Collider* collider : engine::Physics::Of(*world).OverlapCircleAll({c.x, c.y}, range)) {
        // A wall's collider may sit on a child, so the search climbs to the nearest BombableWall.
        // Several colliders can lead to the same wall, hence the duplicate test below.
        engine::SceneObject* o = &collider->GetObject();
        while (o && !o->GetComponent<BombableWall>()) o = o->Parent();
        if (o && std::find(walls.begin(), walls.end(), o) == walls.end()) walls.push_back(o);
    }
    return walls;
}

void FollowBomb::Shake(float strength)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(strength, strength, 1.3f, 0.82f, 1.0f, false, true);
}

void FollowBomb::OnFixedUpdate()
{
    const std::string anim = m_ItemFollow ? m_ItemFollow->GetAnimation() : std::string();
    const engine::SceneObject* sprite = m_ItemFollow ? m_ItemFollow->m_SpriteObject : nullptr;
    const bool visible = anim != "hide" && sprite && sprite->ActiveSelf() &&
                         !(m_ItemFollow && m_ItemFollow->m_Hidden);
    for (engine::SceneObject* s : {m_Sparks, m_ExtraSparks}) {
        if (!s) continue;
        if (auto* sr = s->GetComponent<engine::SpriteRenderer>()) {
            sr->SetEnabled(visible);
            if (visible && m_SpriteRenderer) sr->SetSortingOrder(m_SpriteRenderer->SortingOrder() + (s == m_Sparks ? 2 : 1));
        }
    }
    // Counts visible steps in a row; one hidden step puts it back to 0. CarriedStep waits for ten,
    // so the carried fuse pauses at each hiding and for a moment afterwards.
    visibleTimer = visible ? visibleTimer + 1 : 0;

    if (m_ExplodeTimer > 0) {
        ExplosionStep();
        return;
    }
    // The clip is playing but has not reached its exploding frame. Neither fuse may run on here,
    // or more digits would appear.
    if (m_HasStartedExploding) return;
    if (m_State == STATE::THROWN) {
        ThrownStep(visible);
        return;
    }
    if (m_State == STATE::GROUND) {
        if (!InChain()) {
            if (m_ExtraSparks) m_ExtraSparks->SetActive(m_BombPhase == 5);
            return;
        }
        PickedUp();
    }
    CarriedStep();
    if (m_ExtraSparks) m_ExtraSparks->SetActive(m_BombPhase == 5);
}

void FollowBomb::ThrownStep(bool visible)
{
    // A hidden bomb does nothing at all here: its thrown fuse stands still and it touches no
    // walls.
    if (!visible) return;
    if (m_Animated) m_Animated->PlayAnimation(m_BombPhase < 4 ? "thrown" : "thrown twitch", false);
    if (InChain()) {
        PickedUp();
        return;
    }
    // Kept as handles because the blast comes some steps later, when a wall may be gone. These
    // walls are broken even if the bomb has moved out of their range by then.
    for (engine::SceneObject* wall : GetBombableWallsInRange(kWallTouchRadius)) m_ForceExplodeWalls.emplace_back(wall);
    if (!m_ForceExplodeWalls.empty()) {
        StartExplode(true);
        return;
    }
    const float old = m_ThrownFuseTimer;
    if (CanExplode()) m_ThrownFuseTimer += static_cast<float>(engine::Time::FixedDeltaTime());
    const float now = m_ThrownFuseTimer;
    // With a 5 s fuse this is the elapsed time rounded up: 3.2 s gives phase 4, 4.1 s gives phase
    // 5. The max keeps a bomb thrown late in its carried fuse from flashing more slowly again.
    m_BombPhase = std::max(m_BombPhase, static_cast<int>(std::ceil(std::clamp(now / m_ThrownFuseDuration, 0.0f, 1.0f) * 5.0f)));
    // A digit appears on the one step where the fuse crosses a whole second, slack included.
    // Crossing 0 shows 5 and crossing 4 shows 1. A held fuse has old equal to now and crosses
    // nothing.
    for (int i = 4; i >= 0; --i) {
        if (old <= static_cast<float>(i) + kFuseSlack && static_cast<float>(i) + kFuseSlack < now) SpawnCountdownText(5 - i);
    }
    if (now >= m_ThrownFuseDuration - kFuseSlack) StartExplode(false);
    if (m_ExtraSparks) m_ExtraSparks->SetActive(m_BombPhase == 5);
}

void FollowBomb::CarriedStep()
{
    if (visibleTimer < kVisibleBeforeFuse) return;
    const float old = m_HiddenFuseTimer;
    if (CanExplode()) m_HiddenFuseTimer += static_cast<float>(engine::Time::FixedDeltaTime());
    const float now = m_HiddenFuseTimer;
    // Up to 80 s the first three phases share the time evenly, so 20 s gives 1, 30 s gives 2 and
    // 60 s gives 3. The last ten seconds are split between phases 4 and 5.
    if (now > 85.0f) {
        m_BombPhase = 5;
    } else if (now > 80.0f) {
        m_BombPhase = 4;
    } else {
        m_BombPhase = static_cast<int>(std::ceil(std::clamp(now / 80.0f, 0.0f, 1.0f) * 3.0f));
    }
    for (int i = 89; i >= 0; --i) {
        if (old <= static_cast<float>(i) + kFuseSlack && static_cast<float>(i) + kFuseSlack < now) SpawnCountdownText(90 - i);
    }
    if (now >= m_HiddenFuseDuration - kFuseSlack) {
        // The bomb leaves the chain before it explodes, so that it goes off where it falls and not
        // while trailing the hero.
        if (Inventory* inventory = Inventory::Player1Inventory; inventory && m_ItemFollow && InChain()) {
            inventory->DropFollowItem(false, *m_ItemFollow, true, true);
        }
        StartExplode(false);
    }
}

void FollowBomb::Throw(Player* hero, const engine::SceneObject* attack)
{
    if (!hero || !attack || !attack->Name().starts_with(kSideAttackPrefix)) return;
    if (!m_ItemFollow || !m_ItemFollow->CanBeDropped()) return;
    const float cx = Centre().x;
    const float hx = hero->Position().x;
    // The hero must be looking at the bomb. Facing right at x 100, a bomb at 110 is thrown and one
    // at 90 is not; at exactly the same x neither side holds.
    const bool facing = (hero->IsFacingRight() && hx < cx) || (!hero->IsFacingRight() && hx > cx);
    if (!facing) return;
    if (m_State != STATE::THROWN) {
        // Carries over what was left of the long fuse when that is under 5 s: at 87 s carried the
        // timer starts at 2, leaving 3 s. At 40 s the sum is negative and the full 5 s apply.
        // Hitting a bomb already in flight skips this, so it cannot be kept alive by juggling.
        m_ThrownFuseTimer = std::max(0.0f, m_HiddenFuseTimer - m_HiddenFuseDuration + m_ThrownFuseDuration);
        m_State = STATE::THROWN;
    }
    if (Inventory* inventory = Inventory::Player1Inventory; inventory && InChain()) {
        inventory->DropFollowItem(false, *m_ItemFollow, false, true);
    }
    m_ItemFollow->m_UseAnimationStep = false;
    // A bomb already exploding can still be knocked about, but it keeps its explode clip, since
    // replacing that would lose the frame that calls Explode.
    if (!m_HasStartedExploding && m_Animated) m_Animated->PlayAnimation(m_BombPhase >= 4 ? "thrown twitch" : "thrown", false);
    FromPool("smack effect", Centre());
    Shake(4.0f);
    if (auto* body = GetObject().GetComponent<engine::Rigidbody>()) {
        const float side = hero->IsFacingRight() ? 1.0f : -1.0f;
        // Set after the drop, because ItemFollow::Drop writes a straight-up velocity of its own.
        // The direction has length 1, so a force of 300 gives about 166 sideways and 250 up.
        body->SetVelocity({m_ThrowForce * kThrowX * side, m_ThrowForce * kThrowY});
    }
}

void FollowBomb::StartExplode(bool isQuick)
{
    if (m_HasStartedExploding) return;
    m_HasStartedExploding = true;
    if (m_ItemFollow) m_ItemFollow->m_UseAnimationStep = false;
    FromPool("explosion telegraph big", Centre());
    const std::string_view clip = isQuick ? "quick explode" : "explode";
    // The blast depends on the clip's frame callback. Without the clip it has to be called
    // directly, or the bomb would stay latched and never go off.
    if (m_Animated && m_Animated->HasAnimation(clip)) {
        m_Animated->PlayAnimation(clip, true);
    } else {
        Explode();
    }
}

void FollowBomb::Explode()
{
    if (m_ExplodeTimer > 0) return;
    engine::Vec3 at = GetObject().Position();
    engine::Vec3 scale{1.0f, 1.0f, 1.0f};
    if (m_Animated) {
        at = at + m_Animated->GetObject().LocalPosition();
        scale = m_Animated->GetObject().LocalScale();
    }
    if (engine::SceneObject* particles = engine::Templates::TryInstantiate(kExplosionParticles, at)) particles->SetLocalScale(scale);
    // From now on OnFixedUpdate goes straight to ExplosionStep, and a second call to Explode
    // returns at its first line.
    m_ExplodeTimer = 1;
    if (m_ItemFollow && m_ItemFollow->m_SpriteObject) {
        if (auto* sr = m_ItemFollow->m_SpriteObject->GetComponent<engine::SpriteRenderer>()) sr->SetEnabled(false);
    }
}

void FollowBomb::ExplosionStep()
{
    // The damaging step waits for a cutscene, the snow globe or an input lock to end.
    if (m_ExplodeTimer + 1 == kDamageStep && !CanExplode()) return;
    // Explode left the count at 1, so the first step seen here is 2. While the damaging step
    // waits, the count rests at 2 and returns before this line, so the effects of step 2 are not
    // repeated.
    const int t = ++m_ExplodeTimer;
    const engine::Vec3 c = Centre();
    if (t == kDamageStep) {
        Level* level = TrackCurrentLevel::GetLevelAtPosition({c.x, c.y});
        // In a decision room the small blast that hits everything is left out; the wide one
        // against enemies still happens, as do the digging and the wall breaking.
        const bool decision = level && level->m_SpecialType == ::SpecialRoomType::DECISION_ROOM;
        if (!decision) Explosion::Spawn("follow bomb", c, kInnerRadius, kBlastDamage, Explosion::TARGET_ELEMENT::ALL, true);
        Explosion::Spawn("follow bomb", c, kEnemyRadius, kBlastDamage, Explosion::TARGET_ELEMENT::ENEMIES, true);
        if (level) {
            if (Vazovi* shovel = Vazovi::Instance()) shovel->Dig(c, level, kDigRadius, true, false, 0);
        }
        // Adds to the walls touched in flight, so one wall can be listed twice. The Broken test
        // below stops the second entry from breaking it again.
        for (engine::SceneObject* wall : GetBombableWallsInRange(kEnemyRadius)) m_ForceExplodeWalls.emplace_back(wall);
        for (const engine::Handle<engine::SceneObject>& h : m_ForceExplodeWalls) {
            engine::SceneObject* wall = h.Get();
            BombableWall* w = wall ? wall->GetComponent<BombableWall>() : nullptr;
            if (w && !w->Broken()) w->BreakWall();
        }
        Shake(40.0f);
        Sound("explode", kExplodeVolume, 0);
    }
    if (t > 4 && t % 4 == 0) Shake(40.0f);
    if (t >= 1 && t <= kLastEffectStep) {
        const int n = engine::Random::Range(1, 3);
        if (t % 3 == 0) Sound("explode", kExplodeVolume, 0);
        for (int k = 0; k < n; ++k) {
            // Bursts land in a box around the centre, up to 176 to either side and 158.4 up or
            // down, each with a few smoke puffs within 16 of it.
            const float dx = engine::Random::Range(-kEffectSpread, kEffectSpread);
            const float dy = engine::Random::Range(-kEffectSpread, kEffectSpread) * kEffectSpreadY;
            const engine::Vec3 p{c.x + dx, c.y + dy, c.z};
            FromPool("explosion standard", p);
            const int puffs = engine::Random::Range(1, 4);
            for (int j = 0; j < puffs; ++j) {
                const engine::Vec2 d = engine::Random::InsideUnitCircle() * kSmokeSpread;
                FromPool("smoke puff", {p.x + d.x, p.y + d.y, p.z});
            }
        }
    }
    if (t == kDestroyStep && m_ItemFollow) m_ItemFollow->DestroyItem();
}

void FollowBomb::SpawnCountdownText(int value)
{
    m_LastDigit = value;
    ++m_DigitsShown;
    const engine::Vec3 c = Centre();
    engine::SceneObject* digit = engine::Templates::TryInstantiate(kBombTextTemplate, {c.x, c.y + kDigitAbove, 0.0f});
    if (!digit) return;
    if (m_CounterParent) digit->SetParent(m_CounterParent, true);
    // Comes after SetParent because SetText stores the local position as the start of the digit's
    // rise, and changing the parent changes that position.
    if (BombText* text = digit->GetComponent<BombText>()) text->SetText(value, kDigitColour);
}

void FollowBomb::OnUpdate()
{
    const StageController* stage = StageController::Instance();
    if ((stage && stage->IsPaused()) || engine::Time::TimeScale() <= 0.0) return;
    const int step = GetStepFromTime(m_FlashTime);
    m_FlashIntensity = GetFlashInfoFromStep(step).second;
    if (m_SpriteRenderer) {
        if (const engine::MaterialPtr& m = m_SpriteRenderer->GetMaterial()) {
            m->SetColor("_Color", GetOverlayColour(m_FlashPhase));
            m->SetFloat("_Intensity", m_FlashIntensity);
        }
    }
    m_FlashTime += static_cast<float>(engine::Time::DeltaTime());
    // A new phase is taken up only between cycles, so the flash never jumps in the middle of a
    // pulse. The first phase lasts 1.2 s, so a change can show that much late.
    if (m_FlashTime >= GetTotalStepDuration()) {
        m_FlashTime = 0.0f;
        m_FlashPhase = m_BombPhase;
    }
}

// ---------------------------------------------------------------- digits

void BombText::OnEnable()
{
    // Puts everything back to the start and keeps the text hidden until the first update has
    // placed it.
    if (m_Text) m_Text->setVisible(false);
    m_Timer = 0;
    m_Rise = 0.0f;
    SetAlpha(0.0f);
    GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
}

void BombText::SetText(int value, engine::Color colour)
{
    if (m_Text) {
        m_Text->setStringValue(std::to_string(value));
        m_Text->setTint(colour.r, colour.g, colour.b, 0.0f);
    }
    m_StartPos = GetObject().LocalPosition();
}

void BombText::SetAlpha(float alpha)
{
    if (!m_Text) return;
    for (int i = 0; i < m_Text->getLengthValue(); ++i) {
        engine::SceneObject* glyph = m_Text->Glyph(i);
        auto* sr = glyph ? glyph->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!sr) continue;
        engine::Color c = sr->GetColor();
        c.a = alpha;
        sr->SetColor(c);
    }
}

float BombText::FirstAlpha() const
{
    engine::SceneObject* glyph = m_Text && m_Text->getLengthValue() > 0 ? m_Text->Glyph(0) : nullptr;
    auto* sr = glyph ? glyph->GetComponent<engine::SpriteRenderer>() : nullptr;
    // Without a glyph to read, the digit counts as opaque. Returning 0 would make the holding
    // stretch of OnUpdate destroy it at once.
    return sr ? sr->GetColor().a : 1.0f;
}

void BombText::OnUpdate()
{
    const StageController* stage = StageController::Instance();
    if ((stage && stage->IsPaused()) || engine::Time::TimeScale() <= 0.0) return;
    struct Key {
        float alpha;
        float rise;
    };
    // Indexed by update count, not by seconds. Counts 0 to 6 fade in, 7 to 16 hold the last
    // values, and 17 to 23 fade out. The final key's alpha of 0 is also what gets the object
    // destroyed below.
    static constexpr std::array<Key, 7> kIn = {{{0.1f, 0}, {0.2f, 1}, {0.4f, 2}, {0.6f, 3}, {1, 4}, {1, 5}, {1, 4}}};
    static constexpr std::array<Key, 7> kOut = {{{1, 3}, {1, 4}, {0.6f, 5}, {0.4f, 6}, {0.2f, 7}, {0.1f, 7}, {0, 7}}};
    const int t = m_Timer++;
    float alpha = FirstAlpha();
    if (t < static_cast<int>(kIn.size())) {
        alpha = kIn[static_cast<size_t>(t)].alpha;
        m_Rise = kIn[static_cast<size_t>(t)].rise;
    } else if (t >= 17 && t < 17 + static_cast<int>(kOut.size())) {
        alpha = kOut[static_cast<size_t>(t - 17)].alpha;
        m_Rise = kOut[static_cast<size_t>(t - 17)].rise;
    } else if (t >= 17 + static_cast<int>(kOut.size())) {
        alpha = 0.0f;
    }
    if (m_Text && t == 0) m_Text->setVisible(true);
    GetObject().SetLocalPosition(m_StartPos + engine::Vec3{0.0f, m_Rise, 0.0f});
    SetAlpha(alpha);
    if (alpha <= 0.0f) engine::Destroy(&GetObject());
}
