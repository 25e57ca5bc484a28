/*
 * Builds a laser with a drill, generator and engine at each end, and runs its attack as a state
 * machine. StartAttack wakes it in "enter", which eases it to its resting height; "turnon" charges
 * and fires it while following the camera; "attack" sweeps it up past the view and back to
 * "inactive". Animation callbacks bound in BindTurnOnCallbacks start the charge and move it on to
 * "attack", so clip names are part of the control flow. The states share the parts, beam and
 * damage box that Build creates, and Build must succeed before an attack can start.
 */
#include "enemies/threats/BigLaser.hpp"

#include <algorithm>
#include <set>
#include <tuple>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"

namespace {
// Easing rates and the sweep speed are given per second, and this turns them into amounts for one
// step.
constexpr float kFixedStep = 0.02f;
constexpr float kTile = 16.0f;
constexpr float kEndOffset = 64.0f;
constexpr float kDamageExtra = 80.0f;
constexpr float kDamageHeight = 20.0f;
constexpr float kBeamParticleAbove = 32.0f;
constexpr int kParticleEvery = 10;
constexpr float kOnScreenAbove = 25.0f;
constexpr int kStoppedSteps = 10;
constexpr float kFollowBehind = 16.0f;
constexpr float kDrillInset = 24.0f;
constexpr float kMarkerSpread = 4.0f;
constexpr float kMarkerHeight = 12.0f;

void Sound(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}

CameraController* Camera() { return CameraController::Instance(); }

engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// A missing animator counts as not showing the clip. The cast is there to call GetCurrentAnimation
// from const code.
bool Shows(const Animated* anim, std::string_view name)
{
    return anim && const_cast<Animated*>(anim)->GetCurrentAnimation() == name;
}

// A part with its sprite and animator; the clips are played by the names after the prefix.
Animated& AddPart(engine::SceneObject& parent, const std::string& name, engine::Vec3 at, std::string_view prefix,
                  std::initializer_list<std::string_view> clips)
{
    engine::SceneObject& part = parent.CreateChild(name);
    part.SetLocalPosition(at);
    part.AddComponent<engine::SpriteRenderer>();
    Animated& anim = part.AddComponent<Animated>();
    const std::string lead = std::string(prefix) + " ";
    // The library knows a clip by its full name, such as "big laser beam fire", but the part plays
    // it as "fire". That lets the generators and drills share one PlayAnimation call.
    for (std::string_view clip : clips) anim.AddAnimationFromLibrary(lead + std::string(clip)).name = std::string(clip);
    // A follow-on clip has to be renamed too, or a chained animation would look for a full name
    // that this part no longer has. Names without the prefix stay as they are.
    for (const Animated::AnimationPtr& record : anim.Animations()) {
        if (record->nextAnimation.rfind(lead, 0) == 0) record->nextAnimation = record->nextAnimation.substr(lead.size());
    }
    return anim;
}

void BuildBigLaser(engine::SceneObject& root, const engine::Value& v, std::string_view templateName)
{
    BigLaser& big = root.AddComponent<BigLaser>();
    big.trackCurrentLevel = &root.AddComponent<TrackCurrentLevel>();
    Reset& reset = root.AddComponent<Reset>();
    // A reset need not restore the position, as StartAttack sets a new one for each attack.
    reset.m_ResetPosition = false;
    reset.m_ResetEvent.Add([&big] { big.OnReset(); });
    reset.m_DeactivateEvent.Add([&big] { big.OnDeactivate(); });
    reset.m_ReactivateEvent.Add([&big] { big.OnReactivate(); });
    // A missing width reads as 0, which Build refuses, so the fault shows in the log and the
    // object is switched off.
    const int w = v["widthInEditorTiles"].AsInt(0);
    if (!big.Build(w)) {
        engine::Log::Error("big laser \"" + std::string(templateName) + "\": widthInEditorTiles " + std::to_string(w) +
                           " is not positive; the laser is not built");
        root.SetActive(false);
        return;
    }
    // Must follow Build, which creates the markers that this moves.
    big.PlaceChargeMarkers(v, templateName);
}
} // namespace

// ---------------------------------------------------------------- states

class BigLaser::Inactive : public State {
public:
    explicit Inactive(BigLaser& b) : bigLaser(b) {}
    void OnStateEnter() override
    {
        State::OnStateEnter();
        // The beam and the damage box are switched off as well as the root, so neither is still on
        // when the next attack wakes the laser.
        bigLaser.ShowBeam(false);
        if (engine::SceneObject* damage = bigLaser.doDamageCollider.Get()) damage->SetActive(false);
        bigLaser.GetObject().SetActive(false);
    }
    BigLaser& bigLaser;
};

class BigLaser::Enter : public State {
public:
    explicit Enter(BigLaser& b) : bigLaser(b) {}
    void OnStateEnter() override
    {
        State::OnStateEnter();
        for (Animated* g : {bigLaser.generatorLeft, bigLaser.generatorRight}) g->PlayAnimation("off");
        // The last attack may have left the engines flipped, and TurnOn takes a flip to mean that
        // they have finished turning up.
        for (engine::SpriteRenderer* sr : {bigLaser.leftEngineSR, bigLaser.rightEngineSR}) sr->SetFlipY(false);
        for (Animated* e : {bigLaser.engineLeft, bigLaser.engineRight}) e->PlayAnimation("on");
        for (Animated* d : {bigLaser.ridurLeft, bigLaser.ridurRight}) d->PlayAnimation("entrance");
    }
    void OnFixedUpdate() override
    {
        engine::SceneObject& o = bigLaser.GetObject();
        const float rest = bigLaser.GetRestingY();
        const float t = std::clamp(kFixedStep * kEnterEasing, 0.0f, 1.0f);
        // Covers a fixed share of the remaining height each step, so the rise slows as it nears
        // the resting height.
        o.SetPosition(Lerp(o.Position(), engine::Vec3{o.Position().x, rest, 0.0f}, t));
        // Easing comes ever closer without quite arriving, so 2 units below the resting height is
        // near enough. The height is asked for again because it can depend on where the laser now
        // is.
        if (o.Position().y > bigLaser.GetRestingY() - 2.0f) GetStateMachine()->ChangeState("turnon");
    }
    BigLaser& bigLaser;
};

class BigLaser::TurnOn : public State {
public:
    explicit TurnOn(BigLaser& b) : bigLaser(b) {}
    bool EnginesAreTurningOn() const { return bigLaser.EnginesShow("turn on up"); }
    bool EnginesAreOn() const { return bigLaser.EnginesShow("on"); }
    bool EnginesAreOff() const { return bigLaser.EnginesShow("off up"); }
    // The flip is set by the end of "rotate up", so this is true once both engines have turned
    // over.
    bool EnginesAreOnTop() const { return bigLaser.leftEngineSR->FlipY() && bigLaser.rightEngineSR->FlipY(); }

    void OnStateEnter() override
    {
        State::OnStateEnter();
        Timer = 0;
        Timer_Delay = 0;
        // Starts at the limit, as if the laser had long been at rest, so the engines do not light
        // up before it falls behind the camera.
        timer_stopped = kStoppedSteps;
        timer_onScreen = 0;
        engine::SceneObject& o = bigLaser.GetObject();
        // The x position is kept for the whole state, so the laser follows the camera in height
        // alone.
        posX = o.Position().x;
        const float rest = bigLaser.GetRestingY();
        // A laser that starts too high is put straight at its resting height, not eased down.
        if (o.Position().y > rest) o.SetPosition(engine::Vec3{posX, rest, 0.0f});
        for (Animated* e : {bigLaser.engineLeft, bigLaser.engineRight}) e->PlayAnimation("rotate up");
        // The end of the left drill's "rotate" clip starts the charge.
        for (Animated* d : {bigLaser.ridurLeft, bigLaser.ridurRight}) d->PlayAnimation("rotate");
    }
    void OnFixedUpdate() override
    {
        ++Timer;
        engine::SceneObject& o = bigLaser.GetObject();
        SpawnChargeParticles(bigLaser.ridurLeft, false);
        SpawnChargeParticles(bigLaser.ridurRight, true);
        const float rest = bigLaser.GetRestingY();
        // Counts steps spent less than 16 above the resting height; with rest at 100, a laser at
        // 115 counts and one at 116 sets the count back to 0. It starts counting when the engines
        // are on top.
        if (EnginesAreOnTop()) timer_stopped = o.Position().y < rest + kFollowBehind ? timer_stopped + 1 : 0;
        // The engines light when the laser lags behind and go out after ten settled steps. Testing
        // the current clip keeps a change from being restarted halfway through.
        if (EnginesAreOff() && timer_stopped < kStoppedSteps) {
            for (Animated* e : {bigLaser.engineLeft, bigLaser.engineRight}) e->PlayAnimation("turn on up");
        } else if (EnginesAreOn() && timer_stopped >= kStoppedSteps) {
            for (Animated* e : {bigLaser.engineLeft, bigLaser.engineRight}) e->PlayAnimation("turn off up");
        }
        // The laser moves just while its engines burn, so movement and picture agree.
        if (EnginesAreTurningOn() || EnginesAreOn()) {
            const float t = std::clamp(kFixedStep * kFollowEasing, 0.0f, 1.0f);
            o.SetPosition(Lerp(o.Position(), engine::Vec3{posX, bigLaser.GetRestingY(), 0.0f}, t));
        }
        const CameraController* camera = Camera();
        if (camera) {
            const engine::Vec3 c = camera->GetFloatPosition();
            const float left = bigLaser.ridurLeft->GetObject().Position().x;
            const float right = bigLaser.ridurRight->GetObject().Position().x;
            const bool inX = (left >= c.x - camera->WIDTH && left <= c.x + camera->WIDTH) ||
                             (right >= c.x - camera->WIDTH && right <= c.x + camera->WIDTH);
            const bool above = bigLaser.ridurLeft->GetObject().Position().y > c.y - camera->HEIGHT - kOnScreenAbove;
            // One drill within the camera's width is enough, but the laser must also be no more
            // than 25 below the lower edge. A single step outside starts the count again.
            timer_onScreen = above && inX ? timer_onScreen + 1 : 0;
        }
        // Both drills must have finished charging. Waiting for the loop's last frame lets the
        // "fire" clip follow without a jump.
        if (Shows(bigLaser.ridurLeft, "pre fire loop") && Shows(bigLaser.ridurRight, "pre fire loop")) {
            --Timer_Delay;
            Animated* drill = bigLaser.ridurLeft;
            const Animated::ANIMATION* current = drill->GetAnimation("pre fire loop");
            const bool lastFrame = current && drill->GetCurrentFrame() == current->FrameCount() - 1;
            if (Timer_Delay < 0 && timer_onScreen > kOnScreenBeforeFiring && lastFrame) Fire();
        }
        bigLaser.SpawnBeamParticles(Timer);
    }

    float posX = 0.0f;
    int timer_stopped = 0;
    int timer_onScreen = 0;
    BigLaser& bigLaser;

private:
    void Fire()
    {
        // Drills and generators start together, since the end of the left drill's "fire" clip
        // moves the whole laser on to "attack".
        for (Animated* a : {bigLaser.ridurLeft, bigLaser.ridurRight, bigLaser.generatorLeft, bigLaser.generatorRight}) {
            a->PlayAnimation("fire");
        }
        // The damage box comes on in the same step as the beam, so what the player sees and what
        // hurts him agree.
        if (engine::SceneObject* damage = bigLaser.doDamageCollider.Get()) damage->SetActive(true);
        bigLaser.ShowBeam(true);
        for (Animated* tile : bigLaser.beamTiles) tile->PlayAnimation("fire");
        Sound("big laser charge end", 0.85f);
        engine::Log::Info("big laser fired");
    }
    // A spark at one of the drill's four markers, jittered; the right drill's jitter is mirrored.
    void SpawnChargeParticles(Animated* drill, bool right)
    {
        // One try every ten steps for each drill, and just while it shows "charge".
        if (!Shows(drill, "charge") || Timer % kParticleEvery != 0) return;
        // The same number picks the marker and the spark's variant, so each of the two spots has
        // its own look.
        const int i = engine::Random::Range(0, 2);
        const bool bottom = Utilities::GetRandomPercent(50);
        const engine::Vec2 disc = engine::Random::InsideUnitCircle();
        const float jitter = engine::Random::Range(-2.0f, 2.0f);
        const BigLaser::Markers& markers = right ? (bottom ? bigLaser.rightChargeParticleBottomPositions : bigLaser.rightChargeParticleTopPositions)
                                                 : (bottom ? bigLaser.leftChargeParticleBottomPositions : bigLaser.leftChargeParticleTopPositions);
        const engine::SceneObject* marker = markers[static_cast<size_t>(i)].Get();
        ObjectPool* pool = ObjectPool::Instance();
        if (!marker || !pool) return;
        // The spark is created under the laser, so its place is worked out relative to the laser
        // and not to the world.
        const engine::Vec3 offset = marker->Position() - bigLaser.GetObject().Position();
        const float side = right ? -1.0f : 1.0f;
        const engine::Vec3 at{offset.x + side * (disc.x * 2.0f + jitter), offset.y + disc.y * 2.0f, 0.0f};
        engine::SceneObject* spark = pool->Create(kChargeParticle, i, at, &bigLaser.GetObject());
        if (!spark) return;
        // Sparks from the lower markers are turned upside down to face the drill.
        if (auto* sr = spark->GetComponentInChildren<engine::SpriteRenderer>()) sr->SetFlipY(bottom);
    }
};

class BigLaser::Attack : public State {
public:
    explicit Attack(BigLaser& b) : bigLaser(b) {}
    void OnStateEnter() override
    {
        State::OnStateEnter();
        Timer = 0;
        timer_particle = 0;
        isMoving = false;
    }
    void OnFixedUpdate() override
    {
        ++timer_particle;
        // Beam particles go on while the engines are still turning, so they have a counter of
        // their own, apart from the one for movement.
        bigLaser.SpawnBeamParticles(timer_particle);
        // The sweep waits until both engines have turned down and burn again.
        if (!bigLaser.EnginesShow("on")) return;
        // Shake and sound belong to the first moving step; the flag keeps them from repeating on
        // later ones.
        if (!isMoving) {
            if (CameraController* camera = Camera()) camera->ScreenShake(0.0f, 14.0f);
            Sound("big laser attack", 0.85f);
            isMoving = true;
        }
        ++Timer;
        engine::SceneObject& o = bigLaser.GetObject();
        engine::Vec3 p = o.Position();
        p.y += kSweepSpeed * kFixedStep;
        o.SetPosition(p);
        const CameraController* camera = Camera();
        // Entering "inactive" switches off the beam, the damage box and the laser itself, which
        // ends the attack.
        if (camera && p.y > camera->GetFloatPosition().y + camera->HEIGHT + kGoneAboveView) GetStateMachine()->ChangeState("inactive");
    }
    int timer_particle = 0;
    bool isMoving = false;
    BigLaser& bigLaser;
};

// ---------------------------------------------------------------- the laser

void BigLaser::RegisterTemplates()
{
    for (std::string_view name : {std::string_view("big_laser_medium"), std::string_view("big_laser_large")}) {
        // The name is captured by value, as the loop variable is gone when the builder runs. The
        // view inside it points at a string literal and stays valid.
        engine::Templates::Register(std::string(name), [name](engine::SceneObject& root, const engine::Value& v) {
            BuildBigLaser(root, v, name);
        });
    }
}

bool BigLaser::Build(int w)
{
    if (w <= 0) return false;
    widthInEditorTiles = w;
    engine::SceneObject& root = GetObject();
    // Half the beam, at 8 units per tile, plus 64: ten tiles put the sides at -144 and 144.
    const float end = 8.0f * static_cast<float>(w) + kEndOffset;
    engine::SceneObject& beam = root.CreateChild("laser");
    laser = &beam;
    engine::SceneObject& left = root.CreateChild("left side");
    left.SetLocalPosition(engine::Vec3{-end, 0.0f, 0.0f});
    leftSide = &left;
    engine::SceneObject& right = root.CreateChild("right side");
    right.SetLocalPosition(engine::Vec3{end, 0.0f, 0.0f});
    rightSide = &right;
    // Builds one end and stores its parts through the references. The inward sign, 1 on the left
    // and -1 on the right, mirrors the drill's offset so that both drills point at the beam.
    auto side = [&](engine::SceneObject& s, float inward, Animated*& generator, Shake*& shake, Animated*& drill, Animated*& engineAnim,
                    engine::SpriteRenderer*& engineSR, bool isLeft) {
        generator = &AddPart(s, "generator", {}, "big laser generator", {"off", "charge", "pre fire", "fire"});
        shake = &generator->GetObject().AddComponent<Shake>();
        Destructible& hittable = generator->GetObject().AddComponent<Destructible>();
        hittable.m_Boppable = true;
        engine::BoxCollider& box = generator->GetObject().AddComponent<engine::BoxCollider>();
        box.SetSize({24.0f, 24.0f});
        hittable.m_OnHitEvent.Add([this, isLeft](const Destructible::HitData& hit) {
            // Other kinds of hit have no effect on a generator; a bop gives just a sound and a
            // short shake.
            if (!hit.bopped) return;
            Sound("enemy_bopped", 0.7f);
            if (Shake* s2 = isLeft ? generatorShakeLeft : generatorShakeRight) s2->StartShake(4.0f, 4.0f, false, 1.3f, 0.87f);
        });
        drill = &AddPart(s, "ridur", {inward * kDrillInset, 0.0f, 0.0f}, "big laser drill",
                         {"entrance", "rotate", "charge", "pre fire loop", "fire"});
        engineAnim = &AddPart(s, "engine", {0.0f, -20.0f, 0.0f}, "big laser engine",
                              {"on", "rotate up", "rotate down", "off up", "turn on up", "turn off up", "turn off up and rotate"});
        engineSR = engineAnim->GetObject().GetComponent<engine::SpriteRenderer>();
    };
    side(left, 1.0f, generatorLeft, generatorShakeLeft, ridurLeft, engineLeft, leftEngineSR, true);
    side(right, -1.0f, generatorRight, generatorShakeRight, ridurRight, engineRight, rightEngineSR, false);
    // Until the template places them, the markers sit just above and below the drills.
    auto markers = [](engine::SceneObject& s, float inward, float dy, const char* name, Markers& out) {
        for (size_t i = 0; i < out.size(); ++i) {
            engine::SceneObject& marker = s.CreateChild(std::string(name) + " " + std::to_string(i));
            marker.SetLocalPosition(engine::Vec3{inward * kDrillInset + (i == 0 ? -kMarkerSpread : kMarkerSpread), dy, 0.0f});
            out[i] = &marker;
        }
    };
    markers(left, 1.0f, kMarkerHeight, "charge top", leftChargeParticleTopPositions);
    markers(left, 1.0f, -kMarkerHeight, "charge bottom", leftChargeParticleBottomPositions);
    markers(right, -1.0f, kMarkerHeight, "charge top", rightChargeParticleTopPositions);
    markers(right, -1.0f, -kMarkerHeight, "charge bottom", rightChargeParticleBottomPositions);
    for (int i = 0; i < w; ++i) {
        // Centres the row on the laser: ten tiles run from -72 to 72 in steps of 16.
        Animated& tile = AddPart(beam, "beam tile " + std::to_string(i),
                                 {-8.0f * static_cast<float>(w) + 8.0f + kTile * static_cast<float>(i), 0.0f, 0.0f}, "big laser beam",
                                 {"fire", "loop"});
        beamTiles.push_back(&tile);
        beamSpriteRenderers.push_back(tile.GetObject().GetComponent<engine::SpriteRenderer>());
    }
    engine::SceneObject& damage = root.CreateChild("damage");
    damage.SetTag(std::string(StageController::KILL_PLAYER));
    engine::BoxCollider& box = damage.AddComponent<engine::BoxCollider>();
    // The extra 80 makes the box reach the drills: ten tiles give a width of 240, so it ends at
    // -120 and 120, where the drills sit.
    box.SetSize({kTile * static_cast<float>(w) + kDamageExtra, kDamageHeight});
    box.SetTrigger(true);
    doDamageCollider = &damage;
    ShowBeam(false);
    // Needs the drills, generators and engines from above, as it attaches callbacks to them.
    BindTurnOnCallbacks();
    StateMachine::StateMap states = {{"inactive", std::make_shared<Inactive>(*this)},
                                     {"enter", std::make_shared<Enter>(*this)},
                                     {"turnon", std::make_shared<TurnOn>(*this)},
                                     {"attack", std::make_shared<Attack>(*this)}};
    stateMachine = std::make_unique<StateMachine>(states, "inactive");
    // The entry step is run by hand so that a new laser starts switched off. Until then the root
    // and its damage box are still active.
    stateMachine->GetCurrentState()->OnStateEnter();
    return true;
}

void BigLaser::BindTurnOnCallbacks()
{
    // The left drill alone carries the callbacks for both ends, so the charge and the state change
    // happen once.
    ridurLeft->SetEndOfAnimDelegate("rotate", [this] {
        for (Animated* a : {ridurLeft, ridurRight, generatorLeft, generatorRight}) a->PlayAnimation("charge");
        Sound("big laser charge", 0.7f);
    });
    ridurLeft->SetEndOfAnimDelegate("fire", [this] {
        // Engines that are burning have to go out before they turn; idle ones can turn down at
        // once.
        const bool on = EnginesShow("turn on up") || EnginesShow("on");
        for (Animated* e : {engineLeft, engineRight}) e->PlayAnimation(on ? "turn off up and rotate" : "rotate down");
        stateMachine->ChangeState("attack");
    });
    for (auto [generator, shake, right] : {std::tuple{generatorLeft, &generatorShakeLeft, false}, std::tuple{generatorRight, &generatorShakeRight, true}}) {
        // The callback holds the address of the shake member and reads it when the frame comes, so
        // it skips a shake that is not there.
        generator->SetAnimFrameDelegate("pre fire", 1, [shake = shake] {
            if (*shake) (*shake)->StartShake(2.0f, 0.0f, true, 1.3f, 0.87f);
        });
        generator->SetAnimFrameDelegate("fire", 1, [shake = shake, right = right] {
            if (*shake) (*shake)->StopShake();
            // Both generators reach this frame, so the right one alone shakes the camera to avoid
            // doubling it.
            if (right && Camera()) Camera()->ScreenShake(0.0f, 8.0f);
        });
    }
    for (auto [engineAnim, sr] : {std::pair{engineLeft, leftEngineSR}, std::pair{engineRight, rightEngineSR}}) {
        // The sprite is flipped when the turn is over. TurnOn reads this flip to know that the
        // engines are on top.
        engineAnim->SetEndOfAnimDelegate("rotate up", [sr = sr] { sr->SetFlipY(true); });
        engineAnim->SetEndOfAnimDelegate("rotate down", [sr = sr] { sr->SetFlipY(false); });
    }
}

void BigLaser::PlaceChargeMarkers(const engine::Value& data, std::string_view templateName)
{
    const std::pair<const char*, Markers*> lists[] = {
        {"leftChargeParticleTopPositions", &leftChargeParticleTopPositions},
        {"rightChargeParticleTopPositions", &rightChargeParticleTopPositions},
        {"leftChargeParticleBottomPositions", &leftChargeParticleBottomPositions},
        {"rightChargeParticleBottomPositions", &rightChargeParticleBottomPositions},
    };
    for (const auto& [key, markers] : lists) {
        const engine::Value& list = data[key];
        // A list is checked in full before any marker moves, so one bad entry, such as [5] in
        // place of [5, 3], leaves both of its markers at their defaults.
        bool placed = list.IsArray() && list.Size() == markers->size();
        for (size_t i = 0; placed && i < markers->size(); ++i) {
            const engine::Value& at = list[i];
            placed = at.IsArray() && at.Size() == 2 && at[0].IsNumber() && at[1].IsNumber();
        }
        if (!placed) {
            engine::Log::Error("big laser \"" + std::string(templateName) + "\": " + key +
                               " is not a list of two [x, y] positions; its charge sparks keep the drill's default spots");
            // The lists stand alone: a bad one does not keep the others from being used.
            continue;
        }
        for (size_t i = 0; i < markers->size(); ++i) {
            if (engine::SceneObject* marker = (*markers)[i].Get()) marker->SetLocalPosition(engine::Vec3{list[i][0].AsFloat(), list[i][1].AsFloat(), 0.0f});
        }
    }
}

bool BigLaser::EnginesShow(std::string_view name) const { return Shows(engineLeft, name) && Shows(engineRight, name); }

void BigLaser::ShowBeam(bool shown)
{
    for (engine::SpriteRenderer* sr : beamSpriteRenderers) sr->SetEnabled(shown);
}

void BigLaser::StartAttack(engine::Vec3 startPos)
{
    // There is no state machine if Build refused the width, and such a laser ignores the call.
    if (!stateMachine) return;
    GetObject().SetPosition(startPos);
    GetObject().SetActive(true);
    // The level has to be worked out at the new position before "enter" starts, because
    // GetRestingY depends on it. The object is activated first, since "inactive" had switched it
    // off.
    if (trackCurrentLevel) trackCurrentLevel->ForceUpdate();
    stateMachine->ChangeState("enter");
}

float BigLaser::GetRestingY() const
{
    const CameraController* camera = Camera();
    // With no camera to follow, the laser's own height is returned and it stays where it is.
    if (!camera) return GetObject().Position().y;
    const float rest = camera->GetFloatPosition().y - kRestAboveBottom * camera->HEIGHT;
    const Level* level = trackCurrentLevel ? trackCurrentLevel->m_CurrentLevel : nullptr;
    // The level rules below matter when the laser would have to come down. From below, it simply
    // rises to the camera's resting height.
    if (!(GetObject().Position().y > rest) || !level) return rest;
    // In a special level the laser does not follow the camera down but holds its height.
    if (level->IsSpecialLevel()) return GetObject().Position().y;
    if (!level->m_NextLevels.empty() && level->m_NextLevels.front() && level->m_NextLevels.front()->IsSpecialLevel()) {
        const float top = level->m_NextLevels.front()->GetObject().Position().y + kSpecialLevelMargin;
        // Keeps the laser from sinking into a special level that comes next: with rest at 100 and
        // the limit at 120, the answer is 120.
        if (rest < top) return top;
    }
    return rest;
}

void BigLaser::SpawnBeamParticles(int timer)
{
    // ShowBeam switches all tiles together, so the first one speaks for the whole beam.
    if (beamSpriteRenderers.empty() || !beamSpriteRenderers.front()->IsEnabled()) return;
    // The timer comes from the calling state. Particles wait until the tiles have passed from
    // "fire" to "loop".
    if (!Shows(beamTiles.front(), "loop") || timer % kParticleEvery != 0) return;
    int index = engine::Random::Range(0, static_cast<int>(beamTiles.size()));
    // Avoids the same tile twice in a row by taking the next one, wrapping at the end: with ten
    // tiles, a repeated 9 becomes 0. A beam of one tile has to repeat.
    if (index == lastIndex) index = (index + 1) % static_cast<int>(beamTiles.size());
    const int variant = engine::Random::Range(0, 1);
    if (ObjectPool* pool = ObjectPool::Instance()) {
        const engine::Vec3 local = beamTiles[static_cast<size_t>(index)]->GetObject().LocalPosition();
        pool->Create(kBeamParticle, variant, engine::Vec3{local.x, local.y + kBeamParticleAbove, 0.0f}, &GetObject());
    }
    lastIndex = index;
}

void BigLaser::OnReset()
{
    // The pause is lifted as well, or the next attack would start but never advance.
    isPaused = false;
    if (stateMachine) stateMachine->ChangeState("inactive");
}

void BigLaser::OnFixedUpdate()
{
    // A pause freezes the current state with its counters, which go on from the same values
    // afterwards.
    if (!isPaused && stateMachine) stateMachine->OnFixedUpdate();
}
