/*
 * Builds the snow globe's scene object from placeholder sprites and runs it through a scripted
 * intro, later pushes and its exit. OnFixedUpdate is the clock: it counts down the timers, moves
 * the exit along, brings out the tentacles and lets PulseStep decide whether the hero has come
 * close enough to be blown back. A pulse copies its strength and end point into curPulseData, and
 * ApplyPulseToPlayer then holds the wind on the hero step after step until he is past that point.
 * While curState is INTRO_WAITING, only the counters and the exit run.
 */
#include "story/snowglobe/SnowGlobe.hpp"

#include <cmath>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/relics/held/GhostCast.hpp"
#include "items/pickups/Collectible.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobeAnimationSounds.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "story/snowglobe/SnowGlobeShader.hpp"

namespace {
// Tentacles come out in steps after the second pulse.
constexpr int kTentacleIdleFrame = 20;
// Fixed steps since the second pulse. Reaching entry i sets tentacleStep to i + 1, and the idle
// frame above sets it to 0, so step 20 gives 0, step 35 gives 1 and step 80 gives 4.
constexpr std::array<int, 4> kTentacleStepFrames = {35, 55, 65, 80};
// After the intro, any approach this close left of the globe pushes the hero back again.
constexpr float kLateApproach = 64.0f;
constexpr float kWindOriginFromLevel = 48.0f;
constexpr int kDustEveryFrames = 4;
constexpr std::string_view kDustPuff = "dust puff small";
constexpr int kPulseRingFrames = 12;
constexpr int kBagWiggleFrames = 10;
constexpr std::string_view kLeaveSortingLayer = "Effects";
constexpr float kLeaveLift = 8.0f;
constexpr int kLeaveShakeEvery = 8;
// Sounds.
constexpr std::string_view kPulseSound = "small_laser_turn_on";
constexpr std::string_view kWobbleSound = "cell_dirt_wobble";
constexpr std::string_view kRiseSound = "lance on";
constexpr std::string_view kSpitSound = "capsule_gem_spit";
constexpr float kSpitVolume = 0.6f, kSpitPitch = 0.7f;
constexpr int kSoundGap = 8;
// The template's shape, in world units from the floor centre.
constexpr int kGlobeW = 48, kGlobeH = 56;
constexpr int kBlockadeW = 16, kBlockadeH = 96;
// The wall is centred here and 16 wide, so it fills -258 to -242 from the root. The furthest push
// ends at -230, so every push lets go of the hero on the arena's side of it.
constexpr float kBlockadeX = -250.0f;
constexpr float kSackX = 120.0f;
constexpr int kPulseRingFirstSize = 24, kPulseRingGrowth = 10;

engine::SpritePtr GlobePlaceholder(std::string_view name, int w, int h, engine::Color colour)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    // The pivot is at the middle of the bottom edge, so a picture placed at y 0 stands on the
    // floor and, when its y scale shrinks, goes down towards its feet. The exit relies on this.
    desc.pivot = {0.5f, 0.0f};
    desc.hasColor = true;
    desc.color = colour;
    return engine::SpriteLibrary::Get(name, desc);
}

// One tentacle beside the sack: x from the sack, its height, the step it comes out on, behind or in front.
struct TentacleShape {
    float x;
    int height;
    int outAtStep;
    bool background;
};
// The outAtStep values run from 0 to 4, the same range tentacleStep goes through. An entry with a
// higher step would never be brought out by the timer.
constexpr std::array<TentacleShape, 6> kTentacles = {{{-22.0f, 36, 0, false},
                                                      {22.0f, 36, 0, false},
                                                      {-12.0f, 56, 1, true},
                                                      {12.0f, 52, 2, true},
                                                      {-32.0f, 26, 3, false},
                                                      {32.0f, 28, 4, false}}};
constexpr int kTentacleW = 7;
constexpr int kSackOrder = 10;

// One frame of the pulse ring: a pale violet circle outline, size units across.
engine::SpritePtr RingPlaceholder(const std::string& name, int size)
{
    engine::PlaceholderDesc desc;
    desc.width = size;
    desc.height = size;
    desc.shape = engine::PlaceholderShape::ROUND;
    desc.hasColor = true;
    desc.color = engine::Color{0.85f, 0.7f, 1.0f, 0.35f};
    desc.hasOutline = true;
    desc.outline = engine::Color{0.95f, 0.85f, 1.0f, 1.0f};
    return engine::SpriteLibrary::Get(name, desc);
}

engine::SpriteRenderer& AddPicture(engine::SceneObject& object, engine::SpritePtr sprite, int order)
{
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(std::move(sprite));
    renderer.SetSortingOrder(order);
    // The material is made under the object's own name, so the sack, the front tentacles and the
    // background ones can be flashed or tinted apart.
    renderer.SetSharedMaterial(SnowGlobeShader::CreateMaterial(object.Name()));
    return renderer;
}

void BuildSnowGlobe(engine::SceneObject& root, const engine::Value&)
{
    SnowGlobe& globe = root.AddComponent<SnowGlobe>();
    root.AddComponent<SnowGlobeAnimationSounds>();
    // The offsets held by the globe are measured from the root, not from the sack, so each one
    // includes kSackX. bagOffset has to match the sack child's local position, or the late
    // approach would be measured from the wrong place.
    globe.bagOffset = {kSackX, 0.0f};
    globe.enemySpawnColor = engine::Color{1.0f, 0.55f, 0.95f, 1.0f};
    engine::SceneObject& sack = root.CreateChild("bagAndSnowGlobe");
    sack.SetLocalPosition(engine::Vec3{kSackX, 0.0f, 0.0f});
    engine::SpriteRenderer& sackPicture =
        AddPicture(sack, GlobePlaceholder("story/snow globe sack", kGlobeW, kGlobeH, engine::Color{0.55f, 0.85f, 0.95f, 1.0f}), kSackOrder);
    globe.snowGlobeSprite = &sackPicture;
    globe.bagRenderers = {engine::Handle<engine::SpriteRenderer>(&sackPicture)};
    // allTentacleRenderers and tentacleOutAtStep are filled side by side, and ShowTentaclesUpTo
    // pairs them by index. Each tentacle also goes into exactly one of the front and background
    // lists, which get different shader effects.
    for (size_t i = 0; i < kTentacles.size(); ++i) {
        const TentacleShape& t = kTentacles[i];
        engine::SceneObject& tentacle = root.CreateChild("tentacle " + std::to_string(i));
        tentacle.SetLocalPosition(engine::Vec3{kSackX + t.x, 0.0f, 0.0f});
        const engine::Color colour = t.background ? engine::Color{0.42f, 0.2f, 0.55f, 1.0f} : engine::Color{0.6f, 0.3f, 0.72f, 1.0f};
        // The sprite name carries the height but not the colour. The two tentacles that share the
        // height 36 are both in front, so they share the colour as well. Background pictures sort
        // at 9, the sack at 10 and front ones at 11.
        engine::SpriteRenderer& picture =
            AddPicture(tentacle, GlobePlaceholder("story/snow globe tentacle " + std::to_string(t.height), kTentacleW, t.height, colour),
                       t.background ? kSackOrder - 1 : kSackOrder + 1);
        const engine::Handle<engine::SpriteRenderer> handle(&picture);
        globe.allTentacleRenderers.push_back(handle);
        globe.tentacleOutAtStep.push_back(t.outAtStep);
        (t.background ? globe.backgroundTentacleRenderers : globe.nonBackgroundTentacleRenderers).push_back(handle);
    }
    // The pulse ring: a ring swelling out of the sack over six frames, fading as its frames set.
    engine::SceneObject& ring = root.CreateChild("pulse");
    ring.SetLocalPosition(engine::Vec3{kSackX, kGlobeH / 2.0f, 0.0f});
    engine::SpriteRenderer& ringPicture = ring.AddComponent<engine::SpriteRenderer>();
    ringPicture.SetSortingOrder(kSackOrder + 2);
    Animated& ringAnim = ring.AddComponent<Animated>();
    // An animation whose single frame has no sprite, used as the ring's resting state. CanPulse
    // compares against this name, so renaming it here alone would block every further pulse.
    Animated::ANIMATION hidden;
    hidden.name = "hidden";
    hidden.sprites = {nullptr};
    ringAnim.AddAnimation(std::move(hidden));
    Animated::ANIMATION swell;
    swell.name = "pulse";
    swell.loop = false;
    // Falling through to the resting animation once the swell has played is what lets CanPulse
    // allow the next pulse.
    swell.nextAnimation = "hidden";
    // One frame is made for each alpha, sized 24, 34, 44 and so on. StartIntro hangs a delegate on
    // the same frame indices, so both loops have to run over the same array.
    for (size_t i = 0; i < SnowGlobe::kPulseRingAlphas.size(); ++i) {
        const int size = kPulseRingFirstSize + kPulseRingGrowth * static_cast<int>(i);
        swell.sprites.push_back(RingPlaceholder("story/snow globe pulse ring " + std::to_string(i), size));
    }
    ringAnim.AddAnimation(std::move(swell));
    globe.pulse = engine::MakeHandle(&ringAnim);
    globe.pulseRenderer = engine::MakeHandle(&ringPicture);
    engine::SceneObject& blockade = root.CreateChild("entranceBlockade");
    blockade.SetLocalPosition(engine::Vec3{kBlockadeX, 0.0f, 0.0f});
    blockade.AddComponent<engine::SpriteRenderer>().SetSprite(
        GlobePlaceholder("story/snow globe blockade", kBlockadeW, kBlockadeH, engine::Color{0.35f, 0.3f, 0.45f, 1.0f}));
    // A solid block on the ground layer, standing on the floor like its picture: while it is up the
    // way back out of the arena is shut.
    blockade.SetLayer(engine::Layers::NameToLayer("Solid"));
    blockade.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    engine::BoxCollider& wall = blockade.AddComponent<engine::BoxCollider>();
    wall.SetSize({static_cast<float>(kBlockadeW), static_cast<float>(kBlockadeH)});
    // The collider is centred on its offset while the picture stands on its feet, so it is raised
    // by half the height, 48, to cover the same area.
    wall.SetOffset({0.0f, kBlockadeH / 2.0f});
    globe.entranceBlockade = engine::MakeHandle(&blockade);
    // The three intro pulses wait for the hero further and further right; the fourth is the
    // push that keeps him off the sack afterwards.
    globe.pulseDatas = {SnowGlobe::PulseData{2.0f, -150.0f, -230.0f}, SnowGlobe::PulseData{2.5f, -90.0f, -200.0f},
                        SnowGlobe::PulseData{3.0f, -30.0f, -170.0f}, SnowGlobe::PulseData{3.0f, 0.0f, -110.0f}};
    globe.initialGemSpit = {3, 6, 3.0f};
    // Indexed by the same entry as pulseDatas, so both tables need a row for each pulse. The last
    // row serves every pulse after the intro and gives the fewest gems.
    globe.gemSpitDatas = {SnowGlobe::GemSpitData{2, 5, 3.0f}, SnowGlobe::GemSpitData{3, 6, 3.5f},
                          SnowGlobe::GemSpitData{4, 8, 4.0f}, SnowGlobe::GemSpitData{1, 2, 2.0f}};
    globe.gemSpawnOffset = {kSackX, 40.0f};
    globe.gemSuckOffset = {kSackX, 24.0f};
    globe.enemySpawnAnchorOffsets = {{kSackX - 12.0f, 56.0f}, {kSackX, 64.0f}, {kSackX + 12.0f, 56.0f}};
}

} // namespace

void SnowGlobe::RegisterTemplate()
{
    // The check makes repeated calls harmless: only the first one registers the builder.
    if (!engine::Templates::Has(kTemplateName)) engine::Templates::Register(std::string(kTemplateName), BuildSnowGlobe);
}

// Needs the blockade handle and the renderer lists to be filled already, since it closes over
// nothing that is added later.
void SnowGlobe::OnAwake()
{
    // Nothing moves until the intro starts; the room stays open until the sequence closes it.
    ToggleEntranceBlockade(false);
    // The tentacles stay hidden in the sack until they come out.
    m_TentacleSprites.clear();
    for (const engine::Handle<engine::SpriteRenderer>& h : allTentacleRenderers) {
        engine::SpriteRenderer* r = h.Get();
        // A dead handle still stores a null entry, so that m_TentacleSprites keeps the same
        // indices as allTentacleRenderers.
        m_TentacleSprites.push_back(r ? r->GetSprite() : nullptr);
        if (r) r->SetSprite(nullptr);
    }
}

// Brings out every tentacle due at or before the given step, so skipping steps leaves none behind.
// One that already has a sprite is left alone, and one without an entry in tentacleOutAtStep
// counts as due at step 0.
void SnowGlobe::ShowTentaclesUpTo(int step)
{
    for (size_t i = 0; i < allTentacleRenderers.size() && i < m_TentacleSprites.size(); ++i) {
        engine::SpriteRenderer* r = allTentacleRenderers[i].Get();
        const int outAt = i < tentacleOutAtStep.size() ? tentacleOutAtStep[i] : 0;
        if (r && outAt <= step && !r->GetSprite()) r->SetSprite(m_TentacleSprites[i]);
    }
}

// Counts the tentacles that hold a sprite. Whether the renderer is enabled plays no part.
int SnowGlobe::VisibleTentacles() const
{
    int n = 0;
    for (const engine::Handle<engine::SpriteRenderer>& h : allTentacleRenderers) {
        if (const engine::SpriteRenderer* r = h.Get(); r && r->GetSprite()) ++n;
    }
    return n;
}

void SnowGlobe::SetTentacleTint(float intensity)
{
    for (const engine::Handle<engine::SpriteRenderer>& h : nonBackgroundTentacleRenderers) {
        engine::SpriteRenderer* r = h.Get();
        engine::Material* m = r ? r->GetMaterial().get() : nullptr;
        if (!m) continue;
        m->SetColor(SnowGlobeShader::kTint, engine::Color::White());
        m->SetFloat(SnowGlobeShader::kTintIntensity, intensity);
    }
}

void SnowGlobe::SetTentacleInverseIntensity(float intensity)
{
    for (const engine::Handle<engine::SpriteRenderer>& h : backgroundTentacleRenderers) {
        engine::SpriteRenderer* r = h.Get();
        if (engine::Material* m = r ? r->GetMaterial().get() : nullptr) m->SetFloat(SnowGlobeShader::kInverseIntensity, intensity);
    }
}

// Copies m_SackFlashIntensity into the sack's materials. OnFixedUpdate calls it after working the
// value out, so changing the field shows only from that call on.
void SnowGlobe::ApplySackFlash()
{
    for (const engine::Handle<engine::SpriteRenderer>& h : bagRenderers) {
        engine::SpriteRenderer* r = h.Get();
        engine::Material* m = r ? r->GetMaterial().get() : nullptr;
        if (!m) continue;
        m->SetColor(SnowGlobeShader::kFlashColor, enemySpawnColor);
        m->SetFloat(SnowGlobeShader::kFlashIntensity, m_SackFlashIntensity);
    }
}

// The state changes before the ring is looked up, so a globe without a ring still starts its
// intro; CanPulse treats a missing ring as hidden.
void SnowGlobe::StartIntro()
{
    curState = STATE::INTRO;
    Animated* ring = pulse.Get();
    if (!ring) return;
    for (size_t i = 0; i < kPulseRingAlphas.size(); ++i) {
        // The delegate holds a handle and looks the globe up on each call, so a frame that plays
        // after the globe is gone does nothing. The alpha is captured by value, one for each
        // frame.
        ring->SetAnimFrameDelegate("pulse", static_cast<int>(i), [self = engine::Handle<SnowGlobe>(this), alpha = kPulseRingAlphas[i]] {
            SnowGlobe* globe = self.Get();
            engine::SpriteRenderer* renderer = globe ? globe->pulseRenderer.Get() : nullptr;
            if (!renderer) return;
            engine::Color c = renderer->GetColor();
            c.a = alpha;
            renderer->SetColor(c);
        });
    }
}

void SnowGlobe::ToggleEntranceBlockade(bool active)
{
    if (engine::SceneObject* blockade = entranceBlockade.Get()) blockade->SetActive(active);
}

void SnowGlobe::SnowGlobeLeave()
{
    if (HasLeft()) return;
    // Zero starts the motion: LeaveMotionStep ignores negative values and counts up from here.
    m_LeaveStep = 0;
    // Over the room's effects while it goes, so nothing of the room covers its exit.
    if (engine::SpriteRenderer* sprite = snowGlobeSprite.Get()) sprite->SetSortingLayerName(kLeaveSortingLayer);
    if (auto* sounds = GetObject().GetComponent<SnowGlobeAnimationSounds>()) sounds->SnowGlobeStartLeaveSFX();
    engine::Log::Info("snow globe: leaves, sinking into the floor");
}

void SnowGlobe::LeaveMotionStep()
{
    if (m_LeaveStep < 0) return;
    // The counter goes on rising after the exit is over, so the tests for a single step below each
    // match once in a leave.
    const int step = m_LeaveStep++;
    auto* sounds = GetObject().GetComponent<SnowGlobeAnimationSounds>();
    if (step == kLeaveLiftSteps && sounds) sounds->SnowGlobeStartMoveDownSFX();
    if (step == kLeaveRumbleStep && sounds) sounds->SnowGlobeMoveDownSFX();
    if (step < kLeaveLiftSteps) {
        // Eased up to its height, the globe takes a breath before the plunge.
        const float t = static_cast<float>(step + 1) / static_cast<float>(kLeaveLiftSteps);
        // The angle runs up to a quarter turn, so the rise is quick at first and slows to reach
        // exactly 8 units on the last lift step.
        SetLeaveShape(kLeaveLift * std::sin(t * 1.5707963f), 1.0f);
        return;
    }
    const int sink = step - kLeaveLiftSteps;
    if (sink < kLeaveSinkSteps) {
        // Down into the floor: the pictures are pinned at their feet, so they shrink into it.
        const float t = static_cast<float>(sink + 1) / static_cast<float>(kLeaveSinkSteps);
        // The lift falls evenly while the height goes down with the square of t, slowly at first.
        // Halfway, at t = 0.5, the lift is 4 and the height 0.75; at t = 1 both are 0.
        SetLeaveShape(kLeaveLift * (1.0f - t), 1.0f - t * t);
        if (sink % kLeaveShakeEvery == 0) {
            if (CameraController* camera = CameraController::Instance()) {
                camera->ScreenShake(0.0f, 2.0f, kShakeFrequency, kShakeDecrease, 1.0f, false, true);
            }
        }
        return;
    }
    if (sink == kLeaveSinkSteps) {
        SetLeaveShape(0.0f, 0.0f);
        if (engine::SpriteRenderer* sprite = snowGlobeSprite.Get()) sprite->SetEnabled(false);
        for (const engine::Handle<engine::SpriteRenderer>& h : allTentacleRenderers) {
            if (engine::SpriteRenderer* r = h.Get()) r->SetEnabled(false);
        }
    }
}

// Sets the local y outright instead of adding to it, which works because the sack and the
// tentacles were all built at y 0. The pulse ring is built higher up and is not touched here.
void SnowGlobe::SetLeaveShape(float lift, float height)
{
    auto shape = [lift, height](engine::SceneObject& object) {
        engine::Vec3 at = object.LocalPosition();
        at.y = lift;
        object.SetLocalPosition(at);
        engine::Vec3 scale = object.LocalScale();
        scale.y = height;
        object.SetLocalScale(scale);
    };
    if (engine::SpriteRenderer* sprite = snowGlobeSprite.Get()) shape(sprite->GetObject());
    for (const engine::Handle<engine::SpriteRenderer>& h : allTentacleRenderers) {
        if (engine::SpriteRenderer* r = h.Get()) shape(r->GetObject());
    }
}

void SnowGlobe::OnVortexAppear()
{
    // The globe and its front tentacles go to the player camera's picture, drawn over the
    // negative room.
    const int playerLayer = engine::Layers::NameToLayer("Player");
    // A negative index means there is no such layer, and the pictures then stay where they are.
    if (playerLayer < 0) return;
    if (engine::SpriteRenderer* sprite = snowGlobeSprite.Get()) sprite->GetObject().SetLayer(playerLayer);
    for (const engine::Handle<engine::SpriteRenderer>& h : nonBackgroundTentacleRenderers) {
        if (engine::SpriteRenderer* r = h.Get()) r->GetObject().SetLayer(playerLayer);
    }
}

// Gem spits and enemy spawns wiggle the sack too, so either one can hold a pulse back for up to 10
// fixed steps.
bool SnowGlobe::CanPulse() const
{
    // The ring must have faded back to hidden, and the sack stopped wiggling.
    Animated* ring = pulse.Get();
    const bool ringHidden = !ring || ring->GetCurrentAnimation() == "hidden";
    return ringHidden && pulseRingFramesLeft <= 0 && bagWiggleFramesLeft <= 0;
}

bool SnowGlobe::ShouldPlayerTriggerPulse(float heroX) const
{
    const float originX = GetObject().Position().x;
    // The intro pulses, counts 0 to 2, each have their own start line, measured from the root. The
    // third raises the count to 3, and from then on nothing fires until curState is INTRO_ENDED.
    if (pulseCount <= 2) return heroX > originX + pulseDatas[static_cast<size_t>(pulseCount)].startX && CanPulse();
    // The sack is 120 right of the root, so with the 64 taken off, the line lies 56 right of the
    // root. The startX of the last table row is not read.
    return curState == STATE::INTRO_ENDED && heroX > BagAndSnowGlobe().x - kLateApproach && CanPulse();
}

engine::Vec3 SnowGlobe::BagAndSnowGlobe() const
{
    const engine::Vec3 p = GetObject().Position();
    return {p.x + bagOffset.x, p.y + bagOffset.y, p.z};
}

engine::Vec3 SnowGlobe::GemSuckAnchor() const
{
    const engine::Vec3 p = GetObject().Position();
    return {p.x + gemSuckOffset.x, p.y + gemSuckOffset.y, p.z};
}

std::vector<engine::Vec3> SnowGlobe::EnemySpawnAnchors() const
{
    const engine::Vec3 p = GetObject().Position();
    std::vector<engine::Vec3> anchors;
    for (const engine::Vec2& offset : enemySpawnAnchorOffsets) anchors.push_back({p.x + offset.x, p.y + offset.y, 0.0f});
    return anchors;
}

void SnowGlobe::WiggleBag() { bagWiggleFramesLeft = kBagWiggleFrames; }

void SnowGlobe::SpitGems(int value, float force)
{
    WiggleBag();
    // Lower than the capsule's own spit, and a new spit cuts the last one off.
    SoundManager::Play(kSpitSound, kSpitVolume, false, kSoundGap, true, kSpitPitch);
    const engine::Vec3 p = GetObject().Position();
    Collectible::SpawnGemsFromBagInSnowGlobe(value, {p.x + gemSpawnOffset.x, p.y + gemSpawnOffset.y, 0.0f}, force);
}

void SnowGlobe::StartEnemySpawnEffect()
{
    // Restarts the flash from its beginning, even when an earlier one is still running.
    enemySpawnEffectTimer = enemySpawnEffectTime;
    m_SackFlashIntensity = 0.0f;
    WiggleBag();
}

// The origin takes the hero's own height, so it is level with him wherever he stands. The level's
// x is found by taking the floor centre's offset off the floor centre; without a sequence player
// the globe's own position stands in for that centre.
engine::Vec3 SnowGlobe::GetWindForceOrigin(const Player& hero) const
{
    SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
    const float levelX = player ? player->GetFloorCentreWorld().x - SnowGlobeSequencePlayer::kFloorCentreOffset.x
                                : GetObject().Position().x - SnowGlobeSequencePlayer::kFloorCentreOffset.x;
    return {levelX + kWindOriginFromLevel, hero.Position().y, 0.0f};
}

void SnowGlobe::OnFixedUpdate()
{
    ++m_StepCount;
    if (pulseRingFramesLeft > 0) --pulseRingFramesLeft;
    if (bagWiggleFramesLeft > 0) --bagWiggleFramesLeft;
    // Runs before the INTRO_WAITING return, so the globe can leave in any state.
    LeaveMotionStep();
    if (curState == STATE::INTRO_WAITING) return;
    // Initial gem spit, unless a pulse came first.
    if (initialGemSpitTimer < kInitialGemSpitFrame) {
        // The spit fires on the one step where the count reaches its limit. PulseStep sets the
        // timer straight to that limit, which skips this branch and so cancels a spit still to
        // come.
        ++initialGemSpitTimer;
        if (initialGemSpitTimer == kInitialGemSpitFrame) {
            SpitGems(engine::Random::Range(initialGemSpit.minValue, initialGemSpit.maxValue), initialGemSpit.force);
        }
    }
    // Tentacles
    if (tentacleTimer >= 0) {
        // A negative timer means the tentacles are not due yet. The second pulse sets it to 0
        // further down in this method's step, so counting begins on the next one.
        ++tentacleTimer;
        const int before = tentacleStep;
        if (tentacleTimer == kTentacleIdleFrame) tentacleStep = 0;
        for (size_t i = 0; i < kTentacleStepFrames.size(); ++i) {
            if (tentacleTimer == kTentacleStepFrames[i]) tentacleStep = static_cast<int>(i) + 1;
        }
        if (tentacleStep != before) ShowTentaclesUpTo(tentacleStep);
    }
    Player* hero = StageController::CurrentHero();
    PulseStep(hero);
    if (doPulseOnPlayer && hero) ApplyPulseToPlayer(*hero);
    // Sack flash: a bump up and back down over the flash.
    const float t = 1.0f - enemySpawnEffectTimer / enemySpawnEffectTime;
    m_SackFlashIntensity = enemySpawnEffectTimer > 0.0f ? std::clamp(std::sin(t * 3.14159265f), 0.0f, 1.0f) : 0.0f;
    ApplySackFlash();
    // Taken off after the flash is worked out, so the first step shows t = 0. At 0.02 a step, one
    // second of flash lasts about 50 steps.
    enemySpawnEffectTimer = std::max(0.0f, enemySpawnEffectTimer - 0.02f);
}

// Starts at most one pulse a step. The cooldown runs down even without a hero, and no trigger is
// tested until it has reached zero.
void SnowGlobe::PulseStep(Player* hero)
{
    if (pulseCooldown > 0) {
        --pulseCooldown;
        return;
    }
    if (!hero || !ShouldPlayerTriggerPulse(hero->Position().x)) return;
    initialGemSpitTimer = kInitialGemSpitFrame;
    pulseRingFramesLeft = kPulseRingFrames;
    if (Animated* ring = pulse.Get()) ring->PlayAnimation("pulse", true);
    SoundManager::Play(kPulseSound, 0.65f);
    SoundManager::Play(kWobbleSound, 0.7f);
    WiggleBag();
    // pulseCount stops rising at 3, and the cap keeps later pulses on the last row of both tables.
    const size_t entry = static_cast<size_t>(std::min(pulseCount, kPulseEntries - 1));
    // His run towards the globe is stopped before the wind starts, while his fall or jump speed is
    // kept.
    if (engine::Rigidbody* body = hero->Body()) body->SetVelocity({0.0f, body->Velocity().y});
    doPulseOnPlayer = true;
    // A copy is kept because pulseCount goes up below while the push is still running. Reading the
    // table by count later would switch to the next pulse's end point.
    curPulseData = pulseDatas[entry];
    ApplyPulseToPlayer(*hero);
    SpitGems(engine::Random::Range(gemSpitDatas[entry].minValue, gemSpitDatas[entry].maxValue), gemSpitDatas[entry].force);
    if (pulseCount <= 2) {
        CameraController* camera = CameraController::Instance();
        SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
        switch (pulseCount) {
        case 0:
            if (camera) camera->ScreenShake(4.0f, 0.0f, kShakeFrequency, kShakeDecrease, 1.0f, false, true);
            if (player) player->OnFirstPulse();
            break;
        case 1:
            if (camera) camera->ScreenShake(0.0f, 10.0f, kShakeFrequency, kShakeDecrease, 1.0f, false, true);
            SoundManager::Play(kRiseSound, 0.7f);
            tentacleTimer = 0;
            if (player) player->OnSecondPulse();
            break;
        default:
            if (camera) camera->ScreenShake(10.0f, 0.0f, kShakeFrequency, kShakeDecrease, 1.0f, false, true);
            // The sequence player is told directly about the first two pulses. The third is marked
            // by this state, which also holds back further pulses.
            curState = STATE::INTRO_START_FLASHES;
            break;
        }
        ++pulseCount;
    }
    pulseCooldown = kPulseCooldownFrames;
}

// Called on each step while doPulseOnPlayer is set. The early return for a ghost cast leaves that
// flag alone, so the push carries on once the cast's end state is back to NONE.
void SnowGlobe::ApplyPulseToPlayer(Player& hero)
{
    // A ghost cast ending (its hero teleporting or coming back) keeps its own hold on him.
    if (const GhostCast* ghost = GhostCast::Find(hero); ghost && ghost->GetCurrentEndState() != GhostCast::END_STATE::NONE) return;
    const engine::Vec3 origin = GetWindForceOrigin(hero);
    const float endX = GetObject().Position().x + curPulseData.endX;
    const engine::Rigidbody* body = hero.Body();
    // A kinematic body ends the push, except inside the coffer: there he is popped out further
    // down and then pushed as usual.
    const bool kinematic = body && body->IsKinematic() && !hero.IsInsideCoffer();
    // For the first pulse this is 230 left of the root. Wind and sideways speed are both cleared,
    // so he does not slide on past the end point.
    if (hero.Position().x < endX || kinematic || hero.IsDead()) {
        hero.SetWind(false, origin, 1.0f);
        doPulseOnPlayer = false;
        if (engine::Rigidbody* b = hero.Body()) b->SetVelocity({0.0f, b->Velocity().y});
        return;
    }
    // The push pops him out of the coffer relic.
    if (hero.IsInsideCoffer()) hero.ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
    hero.SetWind(true, origin, curPulseData.strength);
    // Dust at the skidding feet (looks only).
    if (hero.IsGrounded() && m_StepCount % kDustEveryFrames == 0) {
        const engine::Vec2 p = hero.Position();
        const engine::Vec3 at{p.x + Utilities::srand(-4.0f, 4.0f), p.y - 16.0f + Utilities::srand(-4.0f, 4.0f), 0.0f};
        ObjectPool::CreateIfPooled(kDustPuff, 0, at, nullptr, Utilities::srand(0, 2) == 1);
    }
}
