/*
 * Runs the genie rooms' sky: drifting clouds, rain, a screen filter, and lightning over a calm or
 * stormy look. TurnStormy and TurnNormal start a fade and StartLightning starts a strike; each
 * only sets counters and phases, which OnFixedUpdate then moves on one step at a time. Fade,
 * strike, interrupt and pulse share the cloud list, the filter and the flags for stormy and
 * flashing, so the order of the steps decides which of them has the last word. New clouds are held
 * back while a fade or flash runs, because they would not match the others.
 */
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCage.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

namespace {
constexpr std::string_view kFilterSprite = "genie boss screen filter";
constexpr std::string_view kFilterLayer = "Debris foreground";   // over the room, under the interface
constexpr int kGreenFlashOrderAboveFilter = 1;   // the stage defines no defeat-sequence layer: over the filter
constexpr int kRampSteps = 20;
// The sky's clouds drift up and to the left, bobbing gently along the diagonal.
constexpr float kCloudDriftX = -0.25f, kCloudDriftY = 0.25f;
constexpr float kCloudWaveDivisor = 40.0f;
constexpr float kCloudWaveAmplitude = 5.0f;
constexpr float kCloudZ = 2.0f;
constexpr float kCloudBelowTopMargin = 100.0f;   // clouds made on screen keep clear of the floor
constexpr float kWaveFactorMin = 0.5f, kWaveFactorMax = 1.0f;
constexpr int kGenieRoomType = 18;
// The lightning's flash: strength and length of each beat (set 1).
struct FlashBeat {
    float strength;
    int frames;
};
// The beats last 6+2+6+2+6+2+6 = 30 steps, with the three bright ones starting 6, 14 and 22 steps
// after the first beat.
constexpr FlashBeat kFlashBeats[] = {{0.0f, 6}, {1.0f, 2}, {0.0f, 6}, {1.0f, 2}, {0.0f, 6}, {1.0f, 2}, {0.0f, 6}};
// The filter's pulse while lightning runs, and its way back.
constexpr float kPulseDivisor = 1.5f;
constexpr float kPulseMax = 25.0f;
constexpr float kPulseAngleFlashing = 0.8f;
constexpr float kPulseAngleCalm = 0.3f;
constexpr float kPulseColourShare = 1.0f / 20.0f;
constexpr float kPulseBase = 55.0f;
constexpr float kPulseBackStart = 23.5f;
constexpr float kPulseBackStep = 1.5f;
constexpr float kPulseBackCloseRed = 0.05f;

engine::SystemRandom& SkyLooks()
{
    // The sky's clouds are only looks: the system generator.
    static engine::SystemRandom s_Looks;
    return s_Looks;
}

float RandomIn(float lo, float hi) { return lo + static_cast<float>(SkyLooks().NextDouble()) * (hi - lo); }

// Alpha is kept from the first colour; the pulse sets its own alpha afterwards.
engine::Color Towards(engine::Color from, engine::Color to, float share)
{
    return engine::Color{from.r + (to.r - from.r) * share, from.g + (to.g - from.g) * share, from.b + (to.b - from.b) * share,
                         from.a};
}

// A white square one unit wide, tinted and stretched over the view.
engine::SceneObject* MakeFilter(CameraController& camera, std::string_view name, float z, std::string_view layer)
{
    engine::SceneObject& o = camera.GetObject().CreateChild(std::string(name));
    o.SetLocalPosition(engine::Vec3{0.0f, 0.0f, z});
    o.SetLocalScale(engine::Vec3{camera.WIDTH * 2.0f, camera.HEIGHT * 2.0f, 1.0f});
    engine::PlaceholderDesc look;
    look.width = 1;
    look.height = 1;
    look.hasColor = true;
    look.color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    engine::SpriteRenderer& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get(kFilterSprite, look));
    sprite.SetSortingLayerName(layer);
    return &o;
}
} // namespace

void GenieBossLampManager::OnEnable()
{
    s_Instance = this;
    // The flag keeps a second enable from adding the listener twice, which would also lose the
    // first token.
    if (!m_SnapSubscribed) {
        m_SnapToken = BossDeathControl::Genie_OnSnapFingersEvent.AddListener([this] { OnGenieDefeatSnapFingers(); });
        m_SnapSubscribed = true;
    }
}

void GenieBossLampManager::OnDisable()
{
    if (m_SnapSubscribed) BossDeathControl::Genie_OnSnapFingersEvent.RemoveListener(m_SnapToken);
    m_SnapSubscribed = false;
    // Clouds are made without a parent and the filters hang under the camera, so neither would go
    // away with this object; they have to be destroyed by hand.
    for (auto it = m_Clouds.rbegin(); it != m_Clouds.rend(); ++it) {
        if (engine::SceneObject* o = it->go.Get()) engine::Destroy(o);
    }
    m_Clouds.clear();
    m_RainTiles.clear();
    // Cleared only if it still points here, so that a manager enabled later keeps its place.
    if (s_Instance.Get() == this) s_Instance.Reset();
    if (engine::SceneObject* f = m_ScreenFilter.Get()) engine::Destroy(f);
    if (engine::SceneObject* f = m_GreenFlashFilter.Get()) engine::Destroy(f);
    m_ScreenFilter.Reset();
    m_GreenFlashFilter.Reset();
    m_GreenFlashRunning = false;
}

// Made on first use, and made again if the old one has been destroyed. Returns null while there is
// no camera, so callers must check.
engine::SpriteRenderer* GenieBossLampManager::ScreenFilter()
{
    if (!m_ScreenFilter.Get()) {
        CameraController* camera = CameraController::Instance();
        if (!camera) return nullptr;
        engine::SceneObject* f = MakeFilter(*camera, "genie screen filter", kScreenFilterZ, kFilterLayer);
        f->SetActive(false);
        m_ScreenFilter = engine::Handle<engine::SceneObject>(f);
    }
    return m_ScreenFilter->GetComponent<engine::SpriteRenderer>();
}

// Switches the filter on as well as setting its alpha, and resets the colour to the storm tint.
// SetFilterColour, in contrast, leaves a switched-off filter off.
void GenieBossLampManager::SetFilterAlpha(float alpha)
{
    engine::SpriteRenderer* filter = ScreenFilter();
    if (!filter) return;
    filter->GetObject().SetActive(true);
    engine::Color c = COLOR_SCREEN_FILTER_TELEGRAPH;
    c.a = alpha;
    filter->SetColor(c);
}

float GenieBossLampManager::ScreenFilterAlpha() const
{
    const engine::SceneObject* f = m_ScreenFilter.Get();
    const engine::SpriteRenderer* r = f ? f->GetComponent<engine::SpriteRenderer>() : nullptr;
    return r && f->ActiveSelf() ? r->GetColor().a : 0.0f;
}

// Gives -1 when there is no flash object, so that a flash faded to 0 can be told from none at all.
float GenieBossLampManager::GreenFlashAlpha() const { return m_GreenFlashFilter.Get() ? m_GreenFlashAlpha : -1.0f; }

// The start room is never stormy: a request there turns the sky calm without a flash instead.
void GenieBossLampManager::TurnStormy(bool greenFlash)
{
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    if (current && current->m_LevelName.find(kStartRoomName) != std::string::npos) {
        TurnNormal(false);
        return;
    }
    // Already stormy: a new request only cuts a running strike short.
    if (m_IsStormy) {
        // The strike counter is cleared here, so the interrupt that follows only eases the clouds
        // back and the pulse turns back on its next step. A strike cut during its flash goes
        // through the flash interrupt first.
        if (m_StrikeStep > 0) {
            const bool flashing = m_Flashing;
            m_StrikeStep = 0;
            m_StrikeInInterrupt = false;
            StartInterrupt(flashing);
        }
        return;
    }
    StartFade(Fade::STORM, greenFlash);
    m_IsStormy = true;
    engine::Log::Info("genie sky: stormy");
}

void GenieBossLampManager::TurnNormal(bool greenFlash)
{
    if (!m_IsStormy) return;
    StartFade(Fade::CALM, greenFlash);
    m_IsStormy = false;
    engine::Log::Info("genie sky: calm");
}

// Going calm drops a running strike at once and skips the wait, so its green flash starts right
// away. Going stormy waits first, and StepFade starts the flash when the wait is over.
void GenieBossLampManager::StartFade(Fade fade, bool greenFlash)
{
    if (fade == Fade::CALM) {
        m_StrikeStep = 0;
        m_StrikeInInterrupt = false;
        m_Flashing = false;
    }
    m_Fade = fade;
    m_FadeFlash = greenFlash;
    m_Phase = fade == Fade::STORM ? Phase::WAIT : Phase::FLASH;
    // This counter first counts the storm's wait down to 0 and is later reused to count the ramp
    // up.
    m_WaitFrames = kStormFadeWaitFrames;
    if (m_Phase == Phase::FLASH && m_FadeFlash) StartGreenFlash();
}

// The order matters. The strike moves before the pulse, so the pulse sees this step's flashing
// flag, and the pulse comes after the fade, so its filter colour wins when both write on the same
// step.
void GenieBossLampManager::OnFixedUpdate()
{
    StepFade();
    StepGreenFlash();
    StepStrike();
    StepInterrupt();
    StepPulse();
    StepSky();
}

// The phases run WAIT, FLASH, BEGIN, RAMP. Without a green flash the FLASH phase still takes one
// step of its own.
void GenieBossLampManager::StepFade()
{
    switch (m_Fade == Fade::NONE ? Phase::WAIT : m_Phase) {
    case Phase::WAIT:
        if (m_Fade == Fade::NONE || --m_WaitFrames > 0) return;
        m_Phase = Phase::FLASH;
        if (m_FadeFlash) StartGreenFlash();
        return;
    case Phase::FLASH:
        // Holds the fade until the green flash has gone. When no camera was there to carry a
        // flash, the flag was not set by it and the fade simply goes on.
        if (m_GreenFlashRunning) return;
        // From here the fade waits one step before its first change.
        m_Phase = Phase::BEGIN;
        m_WaitFrames = 0;
        return;
    case Phase::BEGIN:
        m_Phase = Phase::RAMP;
        // The ramp changes only the colour of the cage and chain sprites, so they must be enabled
        // first, at opacity 0 to avoid a jump.
        if (m_Fade == Fade::STORM) SetCageAndChainStorm(true, 0.0f);
        [[fallthrough]];
    case Phase::RAMP: {
        ++m_WaitFrames;
        // The storm's opacity follows t and the calm's runs the other way: at t = 0.25 a storm
        // stands at 0.25 and a calm at 0.75.
        const float t = std::min(static_cast<float>(m_WaitFrames) * kFadeStep, 1.0f);
        m_Opacity = m_Fade == Fade::STORM ? t : 1.0f - t;
        SetFilterAlpha(m_Opacity * kFilterStormAlpha);
        SetStormOpacity(m_Opacity);
        // The counter was raised before this test, so the ramp makes 20 changes and finishes on
        // the last one.
        if (m_WaitFrames < kRampSteps) return;
        if (m_Fade == Fade::CALM) {
            EndCalm();
        } else {
            for (CLOUD& c : m_Clouds) c.TurnStormy();
        }
        // Besides ending the fade, this lets SpawnCloud work again.
        m_Fade = Fade::NONE;
        return;
    }
    }
}

// A flash still running is replaced, so there is at most one. Without a camera nothing starts and
// the running flag is left alone.
void GenieBossLampManager::StartGreenFlash()
{
    CameraController* camera = CameraController::Instance();
    if (!camera) return;
    if (engine::SceneObject* old = m_GreenFlashFilter.Get()) engine::Destroy(old);
    engine::SceneObject* f = MakeFilter(*camera, "genie green flash", kGreenFlashZ, kFilterLayer);
    m_GreenFlashFilter = engine::Handle<engine::SceneObject>(f);
    m_GreenFlashAlpha = 1.0f;
    engine::SpriteRenderer* sprite = f->GetComponent<engine::SpriteRenderer>();
    sprite->SetColor(COLOR_GREEN_FLASH);
    sprite->SetSortingOrder(kGreenFlashOrderAboveFilter);
    m_GreenFlashRunning = true;
    m_GreenFlashStarted = true;
}

void GenieBossLampManager::StepGreenFlash()
{
    if (!m_GreenFlashRunning) return;
    // The step that made the flash shows it at full strength.
    if (m_GreenFlashStarted) {
        // StepFade can create the flash earlier in the same fixed step; without this skip it would
        // lose strength before being shown.
        m_GreenFlashStarted = false;
        return;
    }
    engine::SceneObject* f = m_GreenFlashFilter.Get();
    // A filter destroyed from elsewhere ends the flash as well, otherwise the waiting fade would
    // never move on. A flash that has reached 0 is kept one more step before it goes.
    if (!f || m_GreenFlashAlpha <= 0.0f) {
        if (f) engine::Destroy(f);
        m_GreenFlashFilter.Reset();
        m_GreenFlashRunning = false;
        return;
    }
    m_GreenFlashAlpha = std::max(m_GreenFlashAlpha - kGreenFlashStep, 0.0f);
    engine::Color c = COLOR_GREEN_FLASH;
    c.a = m_GreenFlashAlpha;
    f->GetComponent<engine::SpriteRenderer>()->SetColor(c);
}

// Null until the cage is open, so a closed cage takes no part in the storm's look.
engine::SpriteRenderer* GenieBossLampManager::CageDarkLayer() const
{
    const engine::SceneObject* cageObject = cage.Get();
    const GenieBossCage* c = cageObject ? cageObject->GetComponent<GenieBossCage>() : nullptr;
    if (!c || !c->IsOpen() || !c->m_DarkLayer) return nullptr;
    return c->m_DarkLayer->GetComponent<engine::SpriteRenderer>();
}

// Gathered afresh on each call, so pieces that have come or gone since the last one are handled.
// Pieces without a child or a sprite are passed over.
std::vector<engine::SpriteRenderer*> GenieBossLampManager::ChainStormSprites() const
{
    std::vector<engine::SpriteRenderer*> sprites;
    engine::SceneObject* chainObject = chain.Get();
    if (!chainObject) return sprites;
    // Each piece's first child carries its storm look.
    for (const std::unique_ptr<engine::SceneObject>& piece : chainObject->Children()) {
        if (!piece || piece->Children().empty()) continue;
        if (engine::SpriteRenderer* r = piece->Children().front()->GetComponent<engine::SpriteRenderer>()) sprites.push_back(r);
    }
    return sprites;
}

void GenieBossLampManager::SetCageAndChainStorm(bool on, float opacity)
{
    const engine::Color c{1.0f, 1.0f, 1.0f, opacity};
    if (engine::SpriteRenderer* dark = CageDarkLayer()) {
        dark->SetEnabled(on);
        dark->SetColor(c);
    }
    for (engine::SpriteRenderer* r : ChainStormSprites()) {
        r->SetEnabled(on);
        r->SetColor(c);
    }
}

// Run on each ramp step. Cage, chain and cloud sprites get only a new colour, but rain tiles are
// also enabled here, because MakeRain and EndCalm leave them disabled.
void GenieBossLampManager::SetStormOpacity(float opacity)
{
    const engine::Color c{1.0f, 1.0f, 1.0f, opacity};
    if (engine::SpriteRenderer* dark = CageDarkLayer()) dark->SetColor(c);
    for (engine::SpriteRenderer* r : ChainStormSprites()) r->SetColor(c);
    for (CLOUD& cloud : m_Clouds) {
        if (engine::SpriteRenderer* o = cloud.Overlay()) o->SetColor(c);
    }
    for (const auto& h : m_RainTiles) {
        engine::SceneObject* tile = h.Get();
        engine::SpriteRenderer* r = tile ? tile->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!r) continue;
        r->SetEnabled(true);
        r->SetColor(c);
    }
}

// The ramp has already brought the opacity to its end; this switches off the sprites and the
// filter, so nothing invisible is left enabled.
void GenieBossLampManager::EndCalm()
{
    SetCageAndChainStorm(false, 0.0f);
    for (CLOUD& c : m_Clouds) c.TurnNormal();
    if (engine::SceneObject* f = m_ScreenFilter.Get()) f->SetActive(false);
    for (const auto& h : m_RainTiles) {
        engine::SceneObject* tile = h.Get();
        if (engine::SpriteRenderer* r = tile ? tile->GetComponent<engine::SpriteRenderer>() : nullptr) r->SetEnabled(false);
    }
}

// --- Set-up ---

void GenieBossLampManager::SetUpSky()
{
    SpawnInitialClouds();
    // Called only to create the filter now, inactive; the result is not needed.
    ScreenFilter();
    GenieKeyID = 1;
    MakeRain();
}

void GenieBossLampManager::MakeRain()
{
    // Tiles are made once; a second call keeps the ones there are.
    if (!m_RainTiles.empty()) return;
    engine::SceneObject& layer = GetObject().CreateChild("rain layer");
    for (int i = kRainColumnsFrom; i <= kRainColumnsTo; ++i) {
        for (int j = kRainRowsFrom; j <= kRainRowsTo; ++j) {
            engine::SceneObject* tile = m_Rain_prefab.empty() ? nullptr : engine::Templates::TryInstantiate(m_Rain_prefab, {}, &layer);
            // The first tile that cannot be made ends the whole set-up, leaving whatever tiles
            // came before it.
            if (!tile) return;   // named by the template lookup
            // Column and row numbers are used directly as offsets, so column 0, row 0 sits on the
            // layer's own origin.
            tile->SetLocalPosition(engine::Vec3{static_cast<float>(i) * RAIN_TILE_WIDTH, static_cast<float>(j) * RAIN_TILE_HEIGHT, 0.0f});
            if (auto* r = tile->GetComponent<engine::SpriteRenderer>()) {
                // Tiles start disabled and clear, ready for the storm's ramp to bring them in.
                r->SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
                r->SetEnabled(false);
            }
            m_RainTiles.emplace_back(tile);
        }
    }
}

// --- Rain ---

bool GenieBossLampManager::RainTileAnimating(const engine::SceneObject& tile)
{
    const Animated* a = tile.GetComponent<Animated>();
    return a && a->IsEnabled();
}

// Switches off the animation of tiles outside the view; their sprites are left as they are. While
// the camera pans all tiles are checked at once, otherwise one group per call.
void GenieBossLampManager::UpdateRain(engine::Vec2 cam, float halfWidth, float halfHeight, bool panning)
{
    const float halfTileW = RAIN_TILE_WIDTH * 0.5f, halfTileH = RAIN_TILE_HEIGHT * 0.5f;
    for (size_t k = 0; k < m_RainTiles.size(); ++k) {
        // With five groups, a count of 2 picks tiles 2, 7, 12 and so on.
        if (!panning && static_cast<int>(k % kRainTileGroups) != RaintTilUpdateCount) continue;
        engine::SceneObject* tile = m_RainTiles[k].Get();
        Animated* anim = tile ? tile->GetComponent<Animated>() : nullptr;
        if (!anim) continue;
        const engine::Vec3 p = tile->Position();
        // The comparisons are strict, so a tile whose edge just touches the view still counts as
        // visible.
        const bool outOfView = p.x + halfTileW < cam.x - halfWidth || p.x - halfTileW > cam.x + halfWidth ||
                               p.y + halfTileH < cam.y - halfHeight || p.y - halfTileH > cam.y + halfHeight;
        anim->SetEnabled(!outOfView);
    }
    // One group in five per frame: the count wraps at the number of groups, so every tile is
    // looked at within five frames.
    RaintTilUpdateCount = (RaintTilUpdateCount + 1) % kRainTileGroups;
}

void GenieBossLampManager::OnUpdate()
{
    // The stormy flag drops when a calm fade starts, so during that fade the tiles keep the
    // animation state they had.
    if (!m_IsStormy) return;
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    const engine::Vec3 c = camera->GetObject().Position();
    UpdateRain(engine::Vec2{c.x, c.y}, camera->WIDTH, camera->HEIGHT, camera->Panning());
}

// --- Clouds ---

engine::SpriteRenderer* GenieBossLampManager::CLOUD::Overlay() const
{
    engine::SceneObject* o = go.Get();
    if (!o || o->Children().empty()) return nullptr;
    return o->Children().front()->GetComponent<engine::SpriteRenderer>();
}

void GenieBossLampManager::CLOUD::Change(int set, float strength)
{
    // Set and strength are recorded even when there is no overlay, since StopLightning reads the
    // strength back.
    recolourSet = set;
    intensity = strength;
    engine::SpriteRenderer* o = Overlay();
    if (!o) return;
    if (auto* recolour = o->GetObject().GetComponent<RecolourSprite>()) recolour->SetCurrentSubstitutionSet(set);
    if (const engine::MaterialPtr& m = o->GetMaterial()) m->SetFloat("_Intensity", strength);
}

// Hides the overlay by alpha alone and leaves it enabled, so that a later storm ramp only has to
// raise the alpha.
void GenieBossLampManager::CLOUD::TurnNormal()
{
    if (engine::SpriteRenderer* o = Overlay()) {
        o->SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
        if (const engine::MaterialPtr& m = o->GetMaterial()) m->SetColor("_Color", COLOR_LIGHTNING_TELEGRAPH_TINT);
    }
    Change(0, 0.0f);
}

void GenieBossLampManager::CLOUD::TurnStormy()
{
    if (engine::SpriteRenderer* o = Overlay()) {
        o->SetColor(engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
        if (const engine::MaterialPtr& m = o->GetMaterial()) m->SetColor("_Color", COLOR_LIGHTNING_TELEGRAPH_TINT);
    }
    Change(0, 0.0f);
}

// Changes only tint and strength; the substitution set stays as it was, unlike in Change.
void GenieBossLampManager::CLOUD::TurnLightningTelegraph(float strength)
{
    if (engine::SpriteRenderer* o = Overlay()) {
        if (const engine::MaterialPtr& m = o->GetMaterial()) m->SetColor("_Color", COLOR_LIGHTNING_TELEGRAPH_TINT);
    }
    intensity = strength;
    if (engine::SpriteRenderer* o = Overlay()) {
        if (const engine::MaterialPtr& m = o->GetMaterial()) m->SetFloat("_Intensity", strength);
    }
}

// Some of these may find no free place; StepSky makes up the shortfall later, one per step.
void GenieBossLampManager::SpawnInitialClouds()
{
    for (int i = 0; i < kInitialClouds; ++i) SpawnCloud(CLOUD_SPAWN_POSITION_SETTING::ANYWHERE_ONSCREEN);
}

// Returns true only if a cloud was placed. Refused during a fade, when a new cloud would show its
// final look among half-faded ones, and during a flash, when it would miss the strength set on the
// beat's first step.
bool GenieBossLampManager::SpawnCloud(CLOUD_SPAWN_POSITION_SETTING setting)
{
    if (m_Fade != Fade::NONE || m_Flashing) return false;
    if (m_Cloud_prefabs.empty()) {
        // Logged once only, since StepSky may ask again on each step.
        if (!m_LoggedNoClouds) engine::Log::Error("genie lamp manager: no cloud templates; the sky stays empty");
        m_LoggedNoClouds = true;
        return false;
    }
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const std::string& name = m_Cloud_prefabs[static_cast<size_t>(randomisedCloudIndex) % m_Cloud_prefabs.size()];
    // Made before its place is known, because the picture's size is needed to find one. If no
    // place is found, the object has to be destroyed again at the end.
    engine::SceneObject* o = engine::Templates::TryInstantiate(name, {});
    if (!o) return false;   // named by the template lookup
    // The cloud's size is its picture's.
    engine::Vec2 size{};
    if (const engine::SpriteRenderer* r = o->GetComponent<engine::SpriteRenderer>(); r && r->GetSprite()) {
        const engine::Vec3 scale = o->LocalScale();
        // A mirrored cloud has a negative scale; fabs keeps its size positive for the overlap
        // test.
        size = engine::Vec2{r->GetSprite()->Size().x * std::fabs(scale.x), r->GetSprite()->Size().y * std::fabs(scale.y)};
    }
    const float ex = size.x * 0.5f, ey = size.y * 0.5f;
    const engine::Vec3 cam = camera->GetObject().Position();
    const float W = camera->WIDTH, H = camera->HEIGHT;
    engine::Vec2 centre{cam.x, cam.y};
    if (setting == CLOUD_SPAWN_POSITION_SETTING::ANYWHERE_ONSCREEN) {
        const StageController* stage = StageController::Instance();
        if (const Level* level = stage ? stage->m_CurrentLevel : nullptr) {
            const engine::Vec3 corner = level->GetObject().Position();
            // On-screen clouds spread around the room's centre, not the camera. The room's
            // position is its top left corner and its size counts cells of 16 units: 30 by 20
            // cells at (0, 0) put the centre at (240, -160).
            centre = engine::Vec2{corner.x + static_cast<float>(level->LevelWidth() * 16 / 2),
                                  corner.y - static_cast<float>(level->LevelHeight() * 16 / 2)};
        }
    }
    // Each off-screen setting puts the cloud just outside one edge and picks a random place along
    // it. With a half width of 20 on the right, the centre lies 20 past the edge, so the cloud's
    // left side touches the view.
    for (int attempt = 0; attempt < kCloudTries; ++attempt) {
        engine::Vec2 at{};
        switch (setting) {
        case CLOUD_SPAWN_POSITION_SETTING::LEFT_OFFSCREEN: at = {cam.x - W - ex, cam.y + RandomIn(-H - ey, H + ey)}; break;
        case CLOUD_SPAWN_POSITION_SETTING::RIGHT_OFFSCREEN: at = {cam.x + W + ex, cam.y + RandomIn(-H - ey, H + ey)}; break;
        case CLOUD_SPAWN_POSITION_SETTING::UP_OFFSCREEN: at = {cam.x + RandomIn(-W - ex, W + ex), cam.y + H + ey}; break;
        case CLOUD_SPAWN_POSITION_SETTING::DOWN_OFFSCREEN: at = {cam.x + RandomIn(-W - ex, W + ex), cam.y - H - ey}; break;
        case CLOUD_SPAWN_POSITION_SETTING::ANYWHERE_ONSCREEN:
            at = {centre.x + RandomIn(-W - ex, W + ex), centre.y + RandomIn(-H - ey, H + ey - kCloudBelowTopMargin)};
            break;
        }
        bool overlaps = false;
        for (const CLOUD& c : m_Clouds) {
            const engine::SceneObject* o = c.go.Get();
            if (!o) continue;
            const engine::Vec3 p = o->Position();
            // Boxes overlap only if the centres are closer than the summed half sizes on both
            // axes. Half widths of 20 and 30 may stand exactly 50 apart.
            overlaps = std::fabs(p.x - at.x) < c.halfSize.x + ex && std::fabs(p.y - at.y) < c.halfSize.y + ey;
            if (overlaps) break;
        }
        if (overlaps) continue;
        o->SetPosition(engine::Vec3{at.x, at.y, kCloudZ});
        CLOUD c;
        c.go = engine::Handle<engine::SceneObject>(o);
        // The drift is kept without the bobbing, which is added anew on each step; otherwise the
        // wave would pile up in the position.
        c.positionWithoutWave = o->Position();
        c.waveFactor = RandomIn(kWaveFactorMin, kWaveFactorMax);
        c.halfSize = engine::Vec2{ex, ey};
        if (m_IsStormy) {
            c.TurnStormy();
        } else {
            c.TurnNormal();
        }
        m_Clouds.push_back(c);
        // Moves on only after a success, so a template that found no room is tried again next time
        // and the clouds come in turn.
        randomisedCloudIndex = (randomisedCloudIndex + 1) % static_cast<int>(m_Cloud_prefabs.size());
        return true;
    }
    engine::Destroy(o);   // no room for it this time
    return false;
}

// Also stores the set and strength in the manager, beside each cloud's own copy.
void GenieBossLampManager::ChangeAllClouds(int set, float strength)
{
    m_LightningSet = set;
    m_LightningStrength = strength;
    for (CLOUD& c : m_Clouds) c.Change(set, strength);
}

void GenieBossLampManager::StepSky()
{
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    // The sky stands still while a dialogue box is open, except in a room that has shop types.
    if (HeroHudLink::Current().DialogueBoxActive() && !(level && !level->m_ShopTypes.empty())) return;
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    // At most one is added per step, from the right, because the drift carries clouds up and to
    // the left.
    if (static_cast<int>(m_Clouds.size()) < TOTAL_CLOUDS_ON_SCREEN) SpawnCloud(CLOUD_SPAWN_POSITION_SETTING::RIGHT_OFFSCREEN);
    const engine::Vec3 cam = camera->GetObject().Position();
    const float W = camera->WIDTH, H = camera->HEIGHT;
    // Last to first: a replacement goes on the end and does not move this step.
    const size_t count = m_Clouds.size();
    // Going backwards, an erase shifts only entries already handled. The test comes before the
    // decrement, which lets the unsigned index stop at 0.
    for (size_t n = count; n-- > 0;) {
        CLOUD& c = m_Clouds[n];
        engine::SceneObject* o = c.go.Get();
        if (!o) {
            m_Clouds.erase(m_Clouds.begin() + static_cast<std::ptrdiff_t>(n));
            continue;
        }
        c.positionWithoutWave = c.positionWithoutWave + engine::Vec3{kCloudDriftX, kCloudDriftY, 0.0f};
        // A wave factor of 1 gives one bob in about 251 steps, 0.5 one in about 503, so the clouds
        // do not swing together.
        c.waveTimer += c.waveFactor / kCloudWaveDivisor;
        // Dividing by the root of 2 shares the swing between the axes: at most about 3.54 on each,
        // which is 5 along the diagonal. Both have the same sign, so the bobbing crosses the line
        // of the drift.
        const float d = kCloudWaveAmplitude * std::sin(c.waveTimer) / std::sqrt(2.0f);
        o->SetPosition(c.positionWithoutWave + engine::Vec3{d, d, 0.0f});
        const engine::Vec3 p = o->Position();
        // A cloud that has fully left one side is replaced from the opposite one: out on the left
        // means in on the right.
        std::optional<CLOUD_SPAWN_POSITION_SETTING> replace;
        if (p.x < cam.x - W - c.halfSize.x) {
            replace = CLOUD_SPAWN_POSITION_SETTING::RIGHT_OFFSCREEN;
        } else if (p.x > cam.x + W + c.halfSize.x) {
            replace = CLOUD_SPAWN_POSITION_SETTING::LEFT_OFFSCREEN;
        } else if (p.y > cam.y + H + c.halfSize.y) {
            replace = CLOUD_SPAWN_POSITION_SETTING::DOWN_OFFSCREEN;
        } else if (p.y < cam.y - H - c.halfSize.y) {
            replace = CLOUD_SPAWN_POSITION_SETTING::UP_OFFSCREEN;
        }
        if (!replace) continue;
        engine::Destroy(o);
        // From here the reference c no longer stands for this cloud, and SpawnCloud may move the
        // whole list, so it must not be used again. If the spawn fails, the count is made up on
        // later steps.
        m_Clouds.erase(m_Clouds.begin() + static_cast<std::ptrdiff_t>(n));
        SpawnCloud(*replace);
    }
}

// --- Lightning ---

void GenieBossLampManager::StartLightning()
{
    if (m_StrikeStep > 0) return;
    m_StrikeStep = 1;
    m_StrikeInInterrupt = false;
    // The pulse: from the storm colour towards the flash colour while the strike runs.
    if (engine::SpriteRenderer* f = ScreenFilter()) f->GetObject().SetActive(true);
    m_FilterColour = COLOR_SCREEN_FILTER_TELEGRAPH;
    m_Pulse = Pulse::STRIKE;
    m_PulseN = 0.0f;
    engine::Log::Info("genie sky: lightning");
}

// Puts the clouds back to set 0 and keeps each one's strength. The strike counter is not touched,
// so a running strike goes on.
void GenieBossLampManager::StopLightning()
{
    for (CLOUD& c : m_Clouds) c.Change(0, c.intensity);
    m_LightningSet = 0;
}

// One counter drives the whole strike: wait, telegraph, hold, flash beats, then the interrupts.
// Steps that match no phase leave the clouds with their last look.
void GenieBossLampManager::StepStrike()
{
    if (m_StrikeStep <= 0 || m_StrikeInInterrupt) return;
    const int n = m_StrikeStep++;
    // After a 15-step wait the clouds darken purple over 20 steps (the counter runs 15 to 35).
    const int telegraphFirst = kStrikeWaitFrames;
    // The rounding matters: a float quotient slightly below 20 would otherwise be cut to 19 and
    // lose the last step.
    const int telegraphLast = telegraphFirst + static_cast<int>(std::lround(1.0f / kStrikeTelegraphStep)) - 1;
    if (n >= telegraphFirst && n <= telegraphLast) {
        // The first telegraph step already has one share of strength and the last reaches 1.
        const float strength = std::min(static_cast<float>(n - telegraphFirst + 1) * kStrikeTelegraphStep, 1.0f);
        m_LightningStrength = strength;
        for (CLOUD& c : m_Clouds) c.TurnLightningTelegraph(strength);
        return;
    }
    // The hold: the counter reaches 138 on the 104th step after the telegraph's last.
    const int counterAtFadeEnd = kStrikeTelegraphStartCount + (telegraphLast - telegraphFirst + 1);
    const int flashStart = telegraphLast + (kStrikeFlashCount - counterAtFadeEnd) + 1;
    int beatStart = flashStart;
    for (const FlashBeat& beat : kFlashBeats) {
        // The clouds change only on a beat's first step and hold that strength until the next. The
        // flashing flag goes up with the first beat, although its strength is 0.
        if (n == beatStart) {
            m_Flashing = true;
            ChangeAllClouds(1, beat.strength);
            return;
        }
        beatStart += beat.frames;
    }
    if (n == beatStart) {
        // The flash's beats are over: it fades out through the interrupts, which end the strike.
        m_StrikeInInterrupt = true;
        StartInterrupt(true);
        StepInterrupt();
    }
}

// The flash interrupt climbs from 0 to 1; the lighting interrupt starts high and falls to 0.
// Starting either one replaces whichever was running.
void GenieBossLampManager::StartInterrupt(bool flashFirst)
{
    m_Interrupt = flashFirst ? Interrupt::FLASH : Interrupt::LIGHTING;
    m_InterruptStrength = flashFirst ? 0.0f : 1.0f;
    m_InterruptFirst = true;
}

// With set 1 the strength first rises to 1, then with set 0 it falls to 0. An interrupt started
// without the flash goes straight to the second part.
void GenieBossLampManager::StepInterrupt()
{
    switch (m_Interrupt) {
    case Interrupt::NONE:
        return;
    case Interrupt::FLASH:
        if (m_InterruptStrength >= 1.0f) {
            m_Flashing = false;
            StartInterrupt(false);
            break;   // the lighting interrupt starts this same step
        }
        m_InterruptStrength = std::min(m_InterruptStrength + kFlashInterruptStep, 1.0f);
        ChangeAllClouds(1, m_InterruptStrength);
        return;
    case Interrupt::LIGHTING:
        break;
    }
    // The first step switches the clouds back to set 0 and clears the flashing flag, which lets
    // new clouds appear again.
    if (m_InterruptFirst) {
        m_InterruptFirst = false;
        ChangeAllClouds(0, 1.0f);
        m_Flashing = false;
        m_InterruptStrength = kLightingInterruptStart;
        ChangeAllClouds(0, m_InterruptStrength);
        return;
    }
    if (m_InterruptStrength <= 0.0f) {
        m_Interrupt = Interrupt::NONE;
        // Only the strike that led here is ended. After TurnStormy has cut one short, a new strike
        // may already be counting, and it must not be reset.
        if (m_StrikeInInterrupt) {
            m_StrikeInInterrupt = false;
            m_StrikeStep = 0;
        }
        return;
    }
    m_InterruptStrength = std::max(m_InterruptStrength - kLightingInterruptStep, 0.0f);
    ChangeAllClouds(0, m_InterruptStrength);
}

void GenieBossLampManager::SetFilterColour(engine::Color c)
{
    m_FilterColour = c;
    // Only the colour: a calm fade that switched the filter off keeps it off while the pulse eases out.
    if (engine::SpriteRenderer* filter = ScreenFilter()) filter->SetColor(c);
}

// Eases the filter towards the flash colour while a strike runs, then back to the storm colour,
// with an alpha that swings throughout.
void GenieBossLampManager::StepPulse()
{
    if (m_Pulse == Pulse::NONE) return;
    if (m_Pulse == Pulse::STRIKE) {
        if (m_StrikeStep > 0) {
            m_PulseN += 1.0f;
            // The swing grows for 38 steps until it reaches its limit of 25.
            const float pulse = std::min(m_PulseN / kPulseDivisor, kPulseMax);
            const float angle = m_PulseN * (m_Flashing ? kPulseAngleFlashing : kPulseAngleCalm);
            // Each step covers a twentieth of the way still left, so about 64% is done after 20
            // steps and the target is approached but not quite reached.
            engine::Color c = Towards(m_FilterColour, COLOR_SCREEN_FILTER_FLASH, kPulseColourShare);
            // The sine part runs from 0 to the swing's size, so at full swing the alpha moves
            // between 0.55 and 0.80.
            c.a = (pulse * (std::sin(angle) + 1.0f) / 2.0f + kPulseBase) / 100.0f;
            m_LastPulseRed = m_FilterColour.r;
            SetFilterColour(c);
            return;
        }
        // The strike has ended or been cut; the way back starts in this same step.
        m_Pulse = Pulse::BACK;
        m_PulseN = 1.0f;
        m_PulseValue = kPulseBackStart;
    }
    // Only red is compared, using the value from before the last change. Since easing never quite
    // arrives, the filter is set to the exact storm colour once it is within 0.05. A strike cut
    // very early may end here at once.
    if (std::fabs(m_LastPulseRed - COLOR_SCREEN_FILTER_TELEGRAPH.r) <= kPulseBackCloseRed) {
        engine::Color c = COLOR_SCREEN_FILTER_TELEGRAPH;
        c.a = kFilterStormAlpha;
        SetFilterColour(c);
        m_Pulse = Pulse::NONE;
        return;
    }
    engine::Color c = Towards(m_FilterColour, COLOR_SCREEN_FILTER_TELEGRAPH, kPulseColourShare);
    c.a = (m_PulseValue * (std::sin(m_PulseN * kPulseAngleCalm) + 1.0f) / 2.0f + kPulseBase) / 100.0f;
    m_LastPulseRed = m_FilterColour.r;
    SetFilterColour(c);
    m_PulseN += 1.0f;
    // The swing shrinks from 23.5 by 1.5 a step and is gone after 16 steps, leaving a steady alpha
    // of 0.55 until the colour has arrived.
    m_PulseValue = std::max(m_PulseValue - kPulseBackStep, 0.0f);
}

void GenieBossLampManager::OnGenieDefeatSnapFingers()
{
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    // The snap calms the sky, with a green flash, only when the current room is of the genie's
    // type; with no current room nothing happens, and TurnNormal ignores a sky that is already
    // calm.
    if (level && level->SpecialRoomType() == kGenieRoomType) TurnNormal(true);
}

} // namespace Enemies::Genie_Boss
