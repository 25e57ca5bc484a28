/*
 * Tints the corners of the view during nightmare stages and lets embers rise across it. The filter
 * is built on demand on an overlay object the camera already holds: Initialise hides or starts it,
 * Begin picks a look and places the corners, and Step advances it one tick at a time. The phase
 * moves a cap, m_MaxOpacity, which limits a pulsing opacity, so one minimum combines fade and
 * pulse. A finished fade-out deactivates the object, and Begin depends on that to start afresh.
 */
#include "story/nightmare/ZirovemareFilter.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/ScreenOverlay.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
// The corners sit this far in from the view's edges.
constexpr float kCornerInsetX = 80.0f;
constexpr float kCornerInsetY = 66.0f;
constexpr int kCornerSize = 160;
// Embers: one chance in 45 a step, anywhere but the top 40 units and the side 20, drifting up.
constexpr int kEmberChance = 45;
constexpr float kEmberSideMargin = 20.0f;
constexpr float kEmberTopMargin = 40.0f;
constexpr float kEmberDriftX = 25.0f;
constexpr float kEmberRiseLow = 50.0f, kEmberRiseHigh = 80.0f;
constexpr float kEmberSpeedLow = 20.0f, kEmberSpeedHigh = 30.0f;

constexpr std::array<std::string_view, 4> kCornerNames = {"corner bottom left", "corner bottom right", "corner top right",
                                                           "corner top left"};
// Same order as kCornerNames: one index gives a corner's name, its side of the view and its place
// in m_Corners.
constexpr std::array<engine::Vec2, 4> kCornerSigns = {{{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}};

engine::Color WithAlpha(engine::Color c, float a)
{
    c.a = a;
    return c;
}
} // namespace

// A row's position is its index: Begin turns the stage theme into a number and reads that row, so
// inserting or moving a row changes the looks of other themes. Row 0 is also the fallback.
std::vector<ZirovemareFilter::ThemeColours> ZirovemareFilter::DefaultLooks()
{
    const auto rgb = [](int r, int g, int b) { return engine::Color::FromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)); };
    return {
        {"MUSHROOM", 0.8f, 0.06f, 6.0f, rgb(160, 17, 5)},
        {"HIVE", 0.8f, 0.06f, 6.0f, rgb(170, 60, 10)},
        {"SMELTWORKS", 0.85f, 0.05f, 5.0f, rgb(190, 40, 0)},
        {"AQUA", 0.75f, 0.07f, 7.0f, rgb(120, 10, 60)},
        {"SCRAP", 0.8f, 0.06f, 6.0f, rgb(140, 30, 20)},
        {"TINKER", 0.8f, 0.06f, 6.0f, rgb(150, 20, 40)},
        {"DK_CASTLE", 0.85f, 0.06f, 6.0f, rgb(110, 0, 20)},
        {"UNUSED", 0.8f, 0.06f, 6.0f, rgb(160, 17, 5)},
        {"BLACK_ZIROVE", 0.9f, 0.08f, 4.0f, rgb(90, 0, 110)},
    };
}

// Builds the filter on the first call and returns the existing component afterwards. Null when
// there is no camera or it has no overlay object.
ZirovemareFilter* ZirovemareFilter::Of(CameraController* camera)
{
    engine::SceneObject* object = camera ? camera->m_ZirovemareFilter.Get() : nullptr;
    if (!object) return nullptr;
    if (ZirovemareFilter* filter = object->GetComponent<ZirovemareFilter>()) return filter;
    // The object is the camera's plain overlay: its own full-screen picture stays off, the four
    // corners frame the view instead.
    if (auto* plain = object->GetComponent<engine::SpriteRenderer>()) plain->SetEnabled(false);
    // Nor is it stretched over the view with the other overlays: the corners are placed in units.
    if (auto* stretched = object->GetComponent<ScreenOverlay>()) engine::Destroy(stretched);
    // The corners are children of this object and would inherit any scale left on it.
    object->SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    ZirovemareFilter& filter = object->AddComponent<ZirovemareFilter>();
    engine::PlaceholderDesc art;
    art.width = art.height = kCornerSize;
    for (size_t i = 0; i < kCornerNames.size(); ++i) {
        engine::SceneObject& corner = object->CreateChild(std::string(kCornerNames[i]));
        auto& sprite = corner.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(engine::SpriteLibrary::Get("effects/zirovemare filter corner", art));
        sprite.SetSortingLayerName("Effects");
        sprite.SetSortingOrder(105);
        // Keeps the corners invisible until Step raises their alpha.
        sprite.SetColor(engine::Color::Clear());
        // The art is the bottom-left corner; the others mirror it.
        corner.SetLocalScale(engine::Vec3{kCornerSigns[i].x < 0.0f ? 1.0f : -1.0f, kCornerSigns[i].y < 0.0f ? 1.0f : -1.0f, 1.0f});
        filter.m_Corners[i] = &sprite;
    }
    return &filter;
}

// Hiding works on the object directly and not through Of, so the hub or a normal run does not
// build a filter just to hide it.
void ZirovemareFilter::Initialise(bool blackZiroveStage)
{
    CameraController* camera = CameraController::Instance();
    engine::SceneObject* object = camera ? camera->m_ZirovemareFilter.Get() : nullptr;
    if (!object) return;
    if (StageController::Stage == 0 || GameSessionController::GameMode() != GameSessionController::GAME_MODE::ZIROVEMARE) {
        // The hub and a normal run hide it at once, without a fade.
        object->SetActive(false);
        return;
    }
    if (ZirovemareFilter* filter = Of(camera)) filter->Begin(blackZiroveStage);
}

void ZirovemareFilter::SetFadeoutPhase()
{
    if (ZirovemareFilter* filter = Of(CameraController::Instance())) filter->FadeOut();
}

void ZirovemareFilter::Begin(bool blackZiroveStage)
{
    // A second call in the same stage (the landing after the scene's start) keeps the running fade.
    if (GetObject().ActiveInHierarchy() && GetObject().ActiveSelf()) return;
    // A cap of 0 makes the fade start from nothing.
    m_MaxOpacity = 0.0f;
    m_Phase = PHASE::FADE_IN;
    GetObject().SetActive(true);
    const CameraController* camera = CameraController::Instance();
    // WIDTH and HEIGHT serve as distances from the centre to the edges: a WIDTH of 200 puts the
    // corners at x = -120 and 120.
    const float w = camera ? camera->WIDTH : 0.0f;
    const float h = camera ? camera->HEIGHT : 0.0f;
    for (size_t i = 0; i < m_Corners.size(); ++i) {
        if (!m_Corners[i]) continue;
        m_Corners[i]->GetObject().SetLocalPosition(
            engine::Vec3{kCornerSigns[i].x * (w - kCornerInsetX), kCornerSigns[i].y * (h - kCornerInsetY), kCornerDepth});
    }
    // A theme above kLastThemeLook falls back to row 0, as does an index outside the table. An
    // empty table has no row 0 either, hence the return before the read.
    int look = blackZiroveStage ? kBlackZiroveLook : static_cast<int>(StageController::Theme);
    if (!blackZiroveStage && look > kLastThemeLook) look = 0;
    if (look < 0 || static_cast<size_t>(look) >= m_ThemeColours.size()) look = 0;
    if (m_ThemeColours.empty()) return;
    const ThemeColours& entry = m_ThemeColours[static_cast<size_t>(look)];
    m_Theme = entry.theme;
    m_BaseOpacity = entry.baseOpacity;
    m_PulseVariation = entry.pulseVariation;
    m_PulseFrequency = entry.pulseFrequency;
    m_Colour = entry.colour;
    for (engine::SpriteRenderer* corner : m_Corners) {
        if (corner) corner->SetColor(WithAlpha(m_Colour, 0.0f));
    }
    engine::Log::Info("nightmare filter: fades in with the " + m_Theme + " look");
}

// One tick: perhaps an ember, then the pulse, then the cap. The pulse is a sine around the base:
// 0.8 with a variation of 0.06 swings between 0.74 and 0.86. The frequency is a divisor, so a
// larger one pulses more slowly; 6 gives a cycle of about 38 steps.
void ZirovemareFilter::Step()
{
    const CameraController* camera = CameraController::Instance();
    const StageController* stage = StageController::Instance();
    const bool bossLevel = stage && stage->m_CurrentLevel && stage->m_CurrentLevel->m_IsBlackZiroveBossLevel;
    if (camera && !bossLevel && Utilities::srand(0, kEmberChance) == 0) SpawnEmber(*camera);

    m_PulseTimer += 1.0f;
    float alpha = m_BaseOpacity + m_PulseVariation * std::sin(m_PulseTimer / m_PulseFrequency);
    switch (m_Phase) {
    case PHASE::FADE_IN:
        // The smaller of pulse and cap wins: at a cap of 0.3, a pulse of 0.8 shows as 0.3. The cap
        // stops mattering once it exceeds the pulse, though the phase turns to ON only at 1.
        m_MaxOpacity += kFadeStep;
        if (m_MaxOpacity >= 1.0f) {
            m_MaxOpacity = 1.0f;
            m_Phase = PHASE::ON;
        }
        alpha = std::min(alpha, m_MaxOpacity);
        break;
    case PHASE::FADE_OUT:
        // From a full cap, nothing visibly changes until it drops below the pulse. The clamp at 0
        // keeps the last step from giving a negative alpha.
        m_MaxOpacity -= kFadeStep;
        alpha = std::min(alpha, std::max(m_MaxOpacity, 0.0f));
        if (m_MaxOpacity <= 0.0f) {
            m_Alpha = 0.0f;
            for (engine::SpriteRenderer* corner : m_Corners) {
                if (corner) corner->SetColor(WithAlpha(m_Colour, 0.0f));
            }
            // An inactive object is what lets the next Begin pass its guard.
            GetObject().SetActive(false);
            engine::Log::Info("nightmare filter: faded out");
            return;
        }
        break;
    case PHASE::ON: break;
    }
    m_Alpha = alpha;
    for (engine::SpriteRenderer* corner : m_Corners) {
        if (corner) corner->SetColor(WithAlpha(m_Colour, alpha));
    }
}

void ZirovemareFilter::SpawnEmber(const CameraController& camera)
{
    // Looks only: the system generator, never the run's.
    const engine::Vec3 centre = camera.GetObject().Position();
    // The margins keep embers off the sides and the top: with a WIDTH of 200, x lies within 180 of
    // the camera's centre.
    const engine::Vec3 at{centre.x + Utilities::srand(-camera.WIDTH + kEmberSideMargin, camera.WIDTH - kEmberSideMargin),
                          centre.y + Utilities::srand(-camera.HEIGHT, camera.HEIGHT - kEmberTopMargin), 0.0f};
    const int variant = Utilities::srand(0, kEmberVariants);
    bool pooled = false;
    engine::SceneObject* ember = ObjectPool::CreateIfPooledOrFirst(kEmberPool, variant, at, nullptr, pooled);
    // Without an object from the pool, this ember is simply skipped.
    if (!ember) return;
    if (auto* body = ember->GetComponent<engine::Rigidbody>()) {
        // The random pair gives only a direction: at most 25 sideways against a rise of at least
        // 50, so an ember leans no more than about 27 degrees from vertical. It is scaled to
        // length 1 and then to its own speed: (25, 50) at speed 20 becomes roughly (8.9, 17.9).
        engine::Vec2 dir{Utilities::srand(-kEmberDriftX, kEmberDriftX), Utilities::srand(kEmberRiseLow, kEmberRiseHigh)};
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        if (length > 0.0f) dir = {dir.x / length, dir.y / length};
        const float speed = Utilities::srand(kEmberSpeedLow, kEmberSpeedHigh);
        body->SetVelocity({dir.x * speed, dir.y * speed});
    }
}
