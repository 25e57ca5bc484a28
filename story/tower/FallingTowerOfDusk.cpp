/*
 * Drops a tower behind the level in a sequence counted in fixed steps. CreateForStage asks whether
 * theme, stage and level call for a tower, builds it from a template and leaves it hidden. Once
 * CanStart is set, OnFixedUpdate starts the sequence and then calls Step, which compares the one
 * counter, timer, with the times for flash, slide, slow motion, shakes and debris, gives the hero
 * control back and at last destroys the object. Step works through the handles that BuildTower
 * stored in the component.
 */
#include "story/tower/FallingTowerOfDusk.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/Accessibility.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr float kPivotX = 264.0f;
constexpr float kStartAboveScreenTop = 300.0f;
// World units moved per step, so the tower falls twice as fast once the flash stops.
constexpr float kSlideBeforeFlash = 14.0f, kSlideAfter = 28.0f;
constexpr float kIntensityFade = 0.34f;
constexpr int kDebrisOnFlashEnd = 4;
constexpr float kSlowMotion = 0.3f;
constexpr float kSpeedUpPerStep = 0.1f;
constexpr int kShakeEvery = 8;
constexpr float kShakeStrengthStart = 8.0f, kShakeStrengthDrop = 6.0f;
constexpr float kShakeRampFrames = 200.0f;
constexpr float kWarningVelX = 6.0f;
// The debris period over the rumble: (from step, period); a period of -1 stops them.
constexpr int kStartPeriod = 10;
// Each entry holds until the next one's step: a burst every 5 steps from 30, every 10 from 500,
// every 20 from 600, none from 700. Before step 30 kStartPeriod applies, which gives bursts at 10
// and 20.
constexpr std::array<std::pair<int, int>, 4> kDebrisPeriods = {{{30, 5}, {500, 10}, {600, 20}, {700, -1}}};
constexpr int kFlashColourStep = 3;
constexpr std::string_view kDebrisKey = "tower of dusk debris";
constexpr int kDebrisVariants = 3, kDebrisOrder = 15;
constexpr std::string_view kTowerLayer = "Background";
constexpr float kDebrisZ = 61.0f;
constexpr std::string_view kWarningDebrisKey = "warning debris";
constexpr std::string_view kFlashSound1 = "snow globe gem collect 1";
constexpr std::string_view kFlashSound2 = "snow globe gem collect 2";
constexpr std::string_view kEarthquakeSound = "earthquake";
// The template's tower, in world units.
constexpr int kTowerW = 120, kTowerH = 420;
constexpr int kFadeW = 1200, kFadeH = 800;
constexpr int kSilhouetteRim = 6;
// Over the tower (14), among its debris.
constexpr int kSilhouetteOrder = 15;

// The pivot is the middle of the bottom edge, so an object's position is the foot of its picture.
// The start height and the topPivot offset both count on that.
engine::SpritePtr TowerPlaceholder(std::string_view name, int w, int h, engine::Color colour)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    desc.pivot = {0.5f, 0.0f};
    desc.hasColor = true;
    desc.color = colour;
    return engine::SpriteLibrary::Get(name, desc);
}

// The root holds a fixed pivot and the screen fade; only scrollingPivot below the pivot slides,
// taking body, silhouette and topPivot with it. The fade hangs from the root so that it neither
// moves with the tower nor disappears while the sliding part is switched off.
void BuildTower(engine::SceneObject& root, const engine::Value&)
{
    FallingTowerOfDusk& tower = root.AddComponent<FallingTowerOfDusk>();
    engine::SceneObject& pivot = root.CreateChild("pivot");
    engine::SceneObject& scrolling = pivot.CreateChild("scrollingPivot");
    auto& body = scrolling.AddComponent<engine::SpriteRenderer>();
    body.SetSprite(TowerPlaceholder("story/tower of dusk", kTowerW, kTowerH, engine::Color{0.16f, 0.18f, 0.32f, 1.0f}));
    body.SetSortingLayerName("Background");
    body.SetSortingOrder(14);
    // The silhouette: the tower's outline a little wider than it, lit by the flash.
    engine::SceneObject& silhouette = scrolling.CreateChild("silhouette");
    // The outline is 132 by 432 against the tower's 120 by 420. Lowered by the rim of 6, it runs
    // from -6 to 426 and shows the same edge below and above.
    silhouette.SetLocalPosition(engine::Vec3{0.0f, -static_cast<float>(kSilhouetteRim), 0.0f});
    auto& outline = silhouette.AddComponent<engine::SpriteRenderer>();
    outline.SetSprite(TowerPlaceholder("story/tower of dusk silhouette", kTowerW + 2 * kSilhouetteRim, kTowerH + 2 * kSilhouetteRim,
                                       engine::Color{0.3f, 0.34f, 0.6f, 1.0f}));
    // The silhouette gets a material created for it here, because SetSilhouetteColor writes into
    // the material itself and would recolour whatever else used it.
    outline.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash, "tower of dusk silhouette"));
    silhouette.SetActive(false);
    tower.silhouetteSpriteRenderers = {engine::MakeHandle(&outline)};
    engine::SceneObject& top = scrolling.CreateChild("topPivot");
    // Marks the tower's upper end; Step compares its height with the bottom of the screen to know
    // when the fall is over.
    top.SetLocalPosition(engine::Vec3{0.0f, static_cast<float>(kTowerH), 0.0f});
    engine::SceneObject& fade = root.CreateChild("screenFade");
    auto& fadeSprite = fade.AddComponent<engine::SpriteRenderer>();
    fadeSprite.SetSprite(TowerPlaceholder("story/tower of dusk flash", kFadeW, kFadeH, engine::Color{1, 1, 1, 1}));
    fadeSprite.SetSortingLayerName("Effects");
    fade.SetActive(false);
    tower.scrollingPivot = engine::MakeHandle(&scrolling);
    tower.topPivot = engine::MakeHandle(&top);
    tower.screenFade = engine::MakeHandle(&fade);
}

} // namespace

// The rule works on gathered facts alone, without reading the session. Castle stage 2 qualifies in
// its start level; crystal core stage 1 does too, unless a tomb room comes next. Stage 0 and other
// themes never do.
bool FallingTowerOfDusk::CheckForFallingTowerOfDusk(const CheckFacts& f)
{
    if (f.skipSet || f.stage == 0) return false;
    if (f.theme == ThemeId::DK_CASTLE) return f.stage == 2 && f.levelIsStart;
    if (f.theme == ThemeId::CHRYSTAL_CORE) return f.stage == 1 && f.levelIsStart && !f.nextIsTombRoom;
    return false;
}

bool FallingTowerOfDusk::SkipRequested()
{
    // The developer's switch; a player's save never turns the tower off.
    return GameSessionController::DeveloperMode && SaveManager::GetInt(kSkipKey, 0) == 1;
}

bool FallingTowerOfDusk::CheckForFallingTowerOfDusk()
{
    // With no stage or no current level, levelIsStart stays false and the answer is no for either
    // theme. A start level is known by "start" anywhere in its name, so renaming levels can turn
    // the tower on or off. Only the first of the next levels is looked at for the tomb room.
    CheckFacts f;
    f.skipSet = SkipRequested();
    f.theme = StageController::Theme;
    f.stage = StageController::Stage;
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    f.levelIsStart = level && level->LevelName().find("start") != std::string::npos;
    f.nextIsTombRoom = level && !level->m_NextLevels.empty() && level->m_NextLevels.front() &&
                       level->m_NextLevels.front()->m_SpecialType == SpecialRoomType::TOMB_ROOM;
    return CheckForFallingTowerOfDusk(f);
}

void FallingTowerOfDusk::RegisterTemplate()
{
    if (!engine::Templates::Has(kTemplateName)) engine::Templates::Register(std::string(kTemplateName), BuildTower);
}

// Returns null when this stage has no tower or the template yields no object. The tower returned
// only waits: nothing moves until CanStart is set.
FallingTowerOfDusk* FallingTowerOfDusk::CreateForStage()
{
    if (!CheckForFallingTowerOfDusk()) return nullptr;
    RegisterTemplate();
    engine::SceneObject* object = engine::Templates::TryInstantiate(kTemplateName);
    FallingTowerOfDusk* tower = object ? object->GetComponent<FallingTowerOfDusk>() : nullptr;
    const StageController* stage = StageController::Instance();
    if (tower && stage && stage->m_CurrentLevel) {
        engine::Log::Info("tower of dusk: waits behind '" + stage->m_CurrentLevel->LevelName() + "'");
    }
    return tower;
}

// Works on the children and handles that BuildTower makes; where one is empty, its part is simply
// left as it was.
void FallingTowerOfDusk::OnAwake()
{
    s_Instance = this;
    // The tower stands behind the current level, its sliding part hidden until the sequence.
    const StageController* stage = StageController::Instance();
    if (const Level* level = stage ? stage->m_CurrentLevel : nullptr) GetObject().SetPosition(level->GetObject().Position());
    // The game has one background sorting layer (no "Background mid"): the crystal core's tower uses it too.
    const std::string_view layer = kTowerLayer;
    for (engine::SpriteRenderer* sprite : GetObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        // The fade keeps the "Effects" layer from BuildTower; moved to the tower's layer, the
        // flash would no longer be drawn with the effects.
        if (screenFade.Get() && &sprite->GetObject() == screenFade.Get()) continue;
        const bool outline = std::any_of(silhouetteSpriteRenderers.begin(), silhouetteSpriteRenderers.end(),
                                         [sprite](const engine::Handle<engine::SpriteRenderer>& h) { return h.Get() == sprite; });
        sprite->SetSortingLayerName(layer);
        sprite->SetSortingOrder(outline ? kSilhouetteOrder : 14);
    }
    if (engine::SceneObject* pivot = GetObject().FindChild("pivot")) pivot->SetLocalPosition(engine::Vec3{kPivotX, 0.0f, 61.0f});
    // Hidden here and shown again by StartSequence. The silhouette sits below this object, so it
    // cannot show before then either.
    if (engine::SceneObject* sliding = scrollingPivot.Get()) sliding->SetActive(false);
}

// Sets the flash colour and strength in the material. The fade-out goes another way, through the
// alpha of the renderer's own colour in Step.
void FallingTowerOfDusk::SetSilhouetteColor(engine::Color colour, float intensity)
{
    for (const engine::Handle<engine::SpriteRenderer>& h : silhouetteSpriteRenderers) {
        engine::SpriteRenderer* r = h.Get();
        if (!r) continue;
        const engine::MaterialPtr& material = r->GetMaterial();
        if (!material) continue;
        material->SetColor("_Color", colour);
        material->SetFloat("_Intensity", intensity);
    }
}

void FallingTowerOfDusk::OnDestroy()
{
    // Clears the pointer only if it still means this tower, so an old one destroyed late does not
    // wipe out a newer one.
    if (s_Instance == this) s_Instance = nullptr;
}

void FallingTowerOfDusk::OnFixedUpdate()
{
    if (!CanStart) return;
    // The counter is raised before Step, so StartSequence runs once and the first step seen is 1.
    // An event time of 0 would never be met.
    if (timer == 0) StartSequence();
    ++timer;
    Step();
}

void FallingTowerOfDusk::StartSequence()
{
    if (engine::SceneObject* sliding = scrollingPivot.Get()) {
        sliding->SetActive(true);
        const CameraController* camera = CameraController::Instance();
        const engine::Vec3 p = sliding->Position();
        // Puts the tower's foot 300 units above the top of the screen, wherever the camera stands
        // now. Without a camera it starts 300 above its own place.
        sliding->SetPosition(engine::Vec3{p.x, (camera ? camera->GetScreenTop() : p.y) + kStartAboveScreenTop, p.z});
    }
    // Written as the fall begins, so a sequence that is cut short also counts as fallen.
    SaveManager::SetInt(kFallenKey, 1);
    engine::Log::Info("tower of dusk: falls");
    debrisFreq = kStartPeriod;
}

// Events tested with == rely on the timer rising by exactly one per call; a skipped value would
// lose the event for good, such as the hero's control coming back.
void FallingTowerOfDusk::Step()
{
    const int t = timer;
    CameraController* camera = CameraController::Instance();
    // True only during a step in which a burst falls due.
    m_DebrisBurst = false;
    // Flash
    engine::SceneObject* fade = screenFade.Get();
    if (t == startFlashTime) {
        if (fade) {
            const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
            // The fade is placed once, at the camera's position on this step, and does not follow
            // it afterwards.
            fade->SetPosition(engine::Vec3{c.x, c.y, 0.0f});
            fade->SetActive(true);
        }
        if (auto* sprite = fade ? fade->GetComponent<engine::SpriteRenderer>() : nullptr) sprite->SetColor(engine::Color{1, 1, 1, 1});
        for (const engine::Handle<engine::SpriteRenderer>& h : silhouetteSpriteRenderers) {
            if (engine::SpriteRenderer* r = h.Get()) {
                r->GetObject().SetActive(true);
                r->SetColor(engine::Color{1, 1, 1, 1});
            }
        }
        SetSilhouetteColor(flashCol, 1.0f);
        SoundManager::Play(kFlashSound1, 0.8f);
        SoundManager::Play(kFlashSound2, 0.8f);
    } else if (t == kFlashColourStep) {
        // The flash and its outline swap colours.
        if (auto* sprite = fade ? fade->GetComponent<engine::SpriteRenderer>() : nullptr) sprite->SetColor(flashCol);
        SetSilhouetteColor(engine::Color{1, 1, 1, 1}, 1.0f);
    }
    // Only alpha changes, so the fade keeps the colour it had. From an intensity of 1 it goes
    // 0.66, 0.32, 0 in three steps. Reaching 0 also closes this block, so the debris below drops
    // just once.
    if (t >= stopFlashTime && intensity > 0.0f) {
        intensity = std::max(0.0f, intensity - kIntensityFade);
        if (auto* sprite = fade ? fade->GetComponent<engine::SpriteRenderer>() : nullptr) {
            engine::Color c = sprite->GetColor();
            c.a = intensity;
            sprite->SetColor(c);
        }
        for (const engine::Handle<engine::SpriteRenderer>& h : silhouetteSpriteRenderers) {
            if (engine::SpriteRenderer* r = h.Get()) r->SetColor(engine::Color{1, 1, 1, intensity});
        }
        if (intensity <= 0.0f) {
            if (fade) fade->SetActive(false);
            for (int i = 0; i < kDebrisOnFlashEnd; ++i) SpawnTowerOfDuskDebris();
        }
    }
    // Slide
    if (engine::SceneObject* sliding = scrollingPivot.Get(); sliding && t >= startScrollTime) {
        engine::Vec3 p = sliding->Position();
        // The step at stopFlashTime itself already uses the faster slide.
        p.y -= t < stopFlashTime ? kSlideBeforeFlash : kSlideAfter;
        sliding->SetPosition(p);
    }
    // Slow motion: the player's game speed is set aside for it and read back from the save after.
    StageController* stage = StageController::Instance();
    if (t == startSloMoTime) {
        Accessibility::SetGameSpeed(100, false);
        timeScale = kSlowMotion;
        if (stage) stage->AdjustTimeScale(timeScale);
    }
    if (t == stopSloMoTime) SoundManager::Play(kEarthquakeSound, 0.7f);
    // From 0.3 the scale climbs 0.4, 0.5 and so on, reaching 1 on the seventh step. Rounding to
    // tenths keeps float error from building up, and the exact 1 ends the climb, so the settings
    // are loaded once.
    if (t >= stopSloMoTime && timeScale != 1.0f) {
        timeScale = std::min(1.0f, std::round((timeScale + kSpeedUpPerStep) * 10.0f) / 10.0f);
        if (stage) stage->AdjustTimeScale(timeScale);
        if (timeScale == 1.0f) Accessibility::LoadSettings();
    }
    // Shakes
    if (t >= startScreenShakeTime && t <= stopScreenShakeTime && t % kShakeEvery == 0 && camera) {
        // The running shake is stopped before the next begins. Each axis draws its own strength
        // between half and full shakeStrength.
        camera->StopScreenShake();
        camera->ScreenShake(Utilities::srand(shakeStrength / 2.0f, shakeStrength), Utilities::srand(shakeStrength / 2.0f, shakeStrength));
    }
    if (t >= startScreenShakeTime) {
        // Falls in a straight line from 8 to 2 over 200 steps: 5 after 100 steps, then 2 from 200
        // on. It is set after the shake above, so a shake uses the value of the step before.
        shakeStrength = kShakeStrengthStart - kShakeStrengthDrop * std::min((t - startScreenShakeTime) / kShakeRampFrames, 1.0f);
    }
    // Debris
    for (const auto& [from, period] : kDebrisPeriods) {
        if (t == from) debrisFreq = period;
    }
    // The period is changed first, so step 30 already bursts at the new rate. The test for above 0
    // comes before the remainder and is what lets -1 stop the debris.
    if (debrisFreq > 0 && t % debrisFreq == 0) {
        m_DebrisBurst = true;
        const int count = Utilities::srand(0, 4);
        for (int i = 0; i < count; ++i) SpawnTowerOfDuskDebris();
        if (Utilities::srand(0.0f, 1.0f) < 0.5f) SpawnWarningDebris(kWarningVelX);
    }
    // Control back
    if (t == stopPausePlayerTime) {
        // Set even when there is no current hero to hand control to.
        m_ControlGiven = true;
        if (Player* hero = StageController::CurrentHero()) hero->ResumeControlFromFallingTowerOfDusk();
        engine::Log::Info("tower of dusk: control back");
    }
    // End once the top has left the screen.
    if (t >= stopSequenceTime) {
        const engine::SceneObject* top = topPivot.Get();
        // Checked on each step from stopSequenceTime on, so a tower still in view keeps sliding
        // until its top is below the screen. Without a camera or top pivot it ends at once, as
        // there is nothing to measure.
        if (!top || !camera || top->Position().y < camera->GetScreenBottom()) {
            engine::Log::Info("tower of dusk: gone");
            engine::Destroy(&GetObject());
        }
    }
}

void FallingTowerOfDusk::SpawnTowerOfDuskDebris()
{
    // Counts requests, not pieces: it rises even when there is no camera or the pool returns
    // nothing.
    ++m_DebrisSpawned;
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    const engine::Vec3 c = camera->GetObject().Position();
    // Pieces start 48 to 138 units above the screen's top edge, out of sight, and within 150 of
    // the camera to either side.
    const engine::Vec3 at{c.x + Utilities::srand(-150.0f, 150.0f), camera->GetScreenTop() + 48.0f + Utilities::srand(0.0f, 90.0f), 0.0f};
    bool pooled = false;
    engine::SceneObject* debris = ObjectPool::CreateIfPooledOrFirst(kDebrisKey, Utilities::srand(0, kDebrisVariants), at, nullptr, pooled);
    if (!debris) return;
    // Mirroring, turn, speed and sorting are set on each spawn, whether or not the piece has been
    // used before.
    debris->SetLocalScale(engine::Vec3{Utilities::srand(0, 2) == 1 ? -1.0f : 1.0f, 1.0f, 1.0f});
    debris->SetRotation(Utilities::srand(-32.0f, 32.0f));
    if (auto* body = debris->GetComponent<engine::Rigidbody>())
        body->SetVelocity({Utilities::srand(-150.0f, 150.0f), Utilities::srand(20.0f, 100.0f)});
    // Behind the level, with the tower.
    for (engine::SpriteRenderer* sprite : debris->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        sprite->SetSortingLayerName(kTowerLayer);
        sprite->SetSortingOrder(kDebrisOrder);
    }
    // Only the depth differs from where the piece was created: it goes to 61, the same value as
    // the tower pivot's local depth.
    debris->SetPosition(engine::Vec3{at.x, at.y, kDebrisZ});
}

void FallingTowerOfDusk::SpawnWarningDebris(float velXMax)
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    const engine::Vec3 c = camera->GetObject().Position();
    // Starts nearer the screen than the tower's debris, 16 to 96 units above its top edge. These
    // pieces keep the layer and depth they are created with.
    const engine::Vec3 at{c.x + Utilities::srand(-128.0f, 128.0f), camera->GetScreenTop() + 16.0f + Utilities::srand(0.0f, 80.0f), 0.0f};
    engine::SceneObject* debris = ObjectPool::CreateIfPooled(kWarningDebrisKey, 0, at, nullptr, Utilities::srand(0, 2) == 1);
    if (WarningDebris* warning = debris ? debris->GetComponent<WarningDebris>() : nullptr) {
        // The sideways speed is drawn evenly to both sides; Step passes 6, which gives -6 to 6.
        warning->SetVel(Utilities::srand(-velXMax, velXMax), Utilities::srand(-4.0f, 8.0f));
    }
}
