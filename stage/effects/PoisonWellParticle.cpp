/*
 * Steers a pooled bubble or skull from its set-up until it goes back to the pool. After the pool
 * hands it out, Init or InitFromPlayer must run; both begin with Reset, so nothing from an earlier
 * use survives. The fixed step then moves it, passes ambient ones on to the level above, and fades
 * or returns it. The stage controller is asked afresh each step, so the end of the poison stage
 * makes every live particle fade without being told.
 */
#include "stage/effects/PoisonWellParticle.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kEffectsLayer = "Effects";
constexpr std::string_view kBackgroundLayer = "Background";
constexpr int kEffectsOrder = 50;
constexpr int kBackgroundOrder = 25;
constexpr int kBurstBubbleOrder = 51;
constexpr int kBurstSkullOrder = 52;
constexpr float kBackgroundDepth = 61.0f;
constexpr float kWobble = 0.1f;
constexpr float kScreenMargin = 16.0f;
constexpr int kLevelCheckEvery = 10;
// Handed out one by one in OnAwake and kept across reuse; it spreads the level checks of different
// particles over different steps.
int32_t s_NextInstanceId = 0;

int StageTimer()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : 0;
}

// Gives -1 for a null level, a level not in the list or no stage, and LevelAt turns -1 back into
// null. A particle thus stores only an index and looks the level up again each step.
int IndexOf(const Level* level)
{
    const StageController* stage = StageController::Instance();
    if (!stage || !level) return -1;
    for (size_t i = 0; i < stage->levels.size(); ++i) {
        if (stage->levels[i] == level) return static_cast<int>(i);
    }
    return -1;
}

Level* LevelAt(int index)
{
    const StageController* stage = StageController::Instance();
    if (!stage || index < 0 || index >= static_cast<int>(stage->levels.size())) return nullptr;
    return stage->levels[static_cast<size_t>(index)];
}

Animated::ANIMATION Idle(std::string name, const engine::SpritePtr& sprite)
{
    Animated::ANIMATION a;
    a.name = std::move(name);
    a.loop = true;
    // Four copies of the same sprite make a looping animation that shows a still picture.
    a.sprites.assign(4, sprite);
    return a;
}
} // namespace

void PoisonWellParticle::RegisterTemplate()
{
    engine::Templates::Register(std::string(kPoolName), [](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc art;
        art.width = 4;
        art.height = 4;
        art.hasColor = true;
        art.color = engine::Color{0.45f, 0.85f, 0.2f, 1.0f};
        const engine::SpritePtr bubble = engine::SpriteLibrary::Get("effects/poison well bubble", art);
        art.width = 6;
        art.height = 6;
        art.color = engine::Color{0.8f, 0.95f, 0.6f, 1.0f};
        const engine::SpritePtr skull = engine::SpriteLibrary::Get("effects/poison well skull", art);
        root.AddComponent<engine::SpriteRenderer>().SetSprite(bubble);
        Animated& anim = root.AddComponent<Animated>();
        // Ambient bubbles pick from 1 to 3, as the upper bound of the draw is exclusive; number 4
        // is kept for the burst.
        for (int i = 1; i <= 4; ++i) anim.AddAnimation(Idle(std::string(kIdlePrefix) + std::to_string(i), bubble));
        anim.AddAnimation(Idle(std::string(kSkullAnim), skull));
        root.AddComponent<PoisonWellParticle>();
    });
}

void PoisonWellParticle::OnAwake()
{
    instanceID = s_NextInstanceId++;
    m_Anim = GetObject().GetComponent<Animated>();
    m_Rend = GetObject().GetComponent<engine::SpriteRenderer>();
}

void PoisonWellParticle::SetOpacity(float a)
{
    m_Opacity = a;
    if (m_Rend) m_Rend->SetColor(engine::Color{1.0f, 1.0f, 1.0f, a});
}

// Takes two random draws, wave offset and sign, ahead of those of the caller. Moving them or
// adding another shifts the results of all later draws.
void PoisonWellParticle::Reset()
{
    currentLevelIndex = -1;
    m_Fading = false;
    SetOpacity(1.0f);
    isSkull = false;
    isFromPlayer = false;
    m_Background = false;
    if (m_Rend) {
        m_Rend->SetSortingLayerName(kEffectsLayer);
        m_Rend->SetSortingOrder(kEffectsOrder);
    }
    lifeTime = 0;
    dir = engine::Vec2{0.0f, 1.0f};
    waveOffset = engine::Random::Range(0.0f, 2.0f * engine::math::kPi);
    waveSign = engine::Random::Range(0, 2) == 0 ? 1 : -1;
}

void PoisonWellParticle::Init(Level& level)
{
    Reset();
    currentLevelIndex = IndexOf(&level);
    GetObject().SetParent(&level.GetObject(), true);
    // One in five is a skull. Only a bubble makes the picture draw that follows, so the number of
    // draws differs between the two.
    isSkull = engine::Random::Range(0, 100) < 20;
    const std::string anim = isSkull ? std::string(kSkullAnim)
                                     : std::string(kIdlePrefix) + std::to_string(engine::Random::Range(1, 4));
    if (m_Anim) m_Anim->PlayAnimation(anim);
    speed = engine::Random::Range(0.1f, 1.0f);
    float opacity = 0.0f;
    // Three in ten go behind the scene: pushed back in depth, fainter and at half speed, which
    // makes 0.05 to 0.5 units per step.
    if (engine::Random::Range(0, 100) < 30) {
        m_Background = true;
        if (m_Rend) {
            m_Rend->SetSortingLayerName(kBackgroundLayer);
            m_Rend->SetSortingOrder(kBackgroundOrder);
        }
        GetObject().Translate(engine::Vec3{0.0f, 0.0f, kBackgroundDepth});
        speed *= 0.5f;
        opacity = engine::Random::Range(0.2f, 0.4f);
    } else {
        opacity = engine::Random::Range(0.75f, 0.85f);
    }
    SetOpacity(opacity);
}

void PoisonWellParticle::InitFromPlayer(bool skull)
{
    Reset();
    isFromPlayer = true;
    isSkull = skull;
    if (skull) {
        if (m_Anim) m_Anim->PlayAnimation(kSkullAnim);
        speed = 0.7f;
        if (m_Rend) m_Rend->SetSortingOrder(kBurstSkullOrder);
        // The skull keeps the straight upward direction set by Reset and draws nothing more.
        return;
    }
    if (m_Anim) m_Anim->PlayAnimation(std::string(kIdlePrefix) + "4");
    speed = 0.6f;
    if (m_Rend) m_Rend->SetSortingOrder(kBurstBubbleOrder);
    const engine::Vec2 u = engine::Random::InsideUnitCircle();
    // Folding y upwards and holding it at 0.4 or more keeps bubbles from flying down or flat
    // sideways. A draw of (0.6, -0.1) becomes (0.6, 0.4), about (0.83, 0.55) once normalized.
    const engine::Vec2 d{u.x, std::max(std::fabs(u.y), 0.4f)};
    dir = d.Length() <= 0.00001f ? engine::Vec2{} : d.Normalized();
}

void PoisonWellParticle::StartFade()
{
    // Once the stage has ended this is called every step; without the guard the fade would restart
    // each time and never finish.
    if (m_Fading) return;
    m_Fading = true;
    // Fading from the current opacity avoids a jump: a background bubble at 0.3 goes down from
    // 0.3, not from 1.
    m_FadeFrom = m_Opacity;
    m_FadeSeconds = 0.0f;
}

void PoisonWellParticle::ReturnToPool()
{
    m_Fading = false;
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Remove(GetObject());
    } else {
        GetObject().SetActive(false);
    }
}

void PoisonWellParticle::OnFixedUpdate()
{
    ++lifeTime;
    const int timer = StageTimer();
    engine::Vec2 step = dir * speed;
    // The burst's skull is the one kind that rises without a wobble.
    if (!(isFromPlayer && isSkull)) step.x += std::sin(waveOffset + static_cast<float>(timer) * 0.1f) * static_cast<float>(waveSign) * kWobble;
    GetObject().Translate(engine::Vec3{step.x, step.y, 0.0f});

    bool moved = false;
    Level* level = LevelAt(currentLevelIndex);
    // Adding the id staggers the work: id 0 checks at lifeTime 10, id 1 at 9.
    if (!isFromPlayer && level && (lifeTime + instanceID) % kLevelCheckEvery == 0) {
        // The level's position marks its top edge, so reaching it means entering the level above.
        // In a level with none above, the particle keeps its parent and rises on.
        if (GetObject().Position().y >= level->LevelPosition().y && level->m_PreviousLevel) {
            level = level->m_PreviousLevel;
            currentLevelIndex = IndexOf(level);
            GetObject().SetParent(&level->GetObject(), true);
            moved = true;
        }
    }

    const StageController* stage = StageController::Instance();
    // Having no stage at all counts as ended too.
    const bool stageEnded = !stage || !stage->IsPoisonStage();
    if ((isFromPlayer && lifeTime == kBurstLifeSteps) || stageEnded) StartFade();
    if (m_Fading) {
        m_FadeSeconds += static_cast<float>(engine::Time::FixedDeltaTime());
        const float t = std::min(m_FadeSeconds / kFadeSeconds, 1.0f);
        // Falls in a straight line to 0 over kFadeSeconds: from 0.8, after 0.25 s, it stands at
        // 0.4.
        SetOpacity(m_FadeFrom * (1.0f - t));
    }
    if (m_Opacity <= 0.0f) {
        ReturnToPool();
        return;
    }

    // Burst particles skip the screen tests, as their short life already ends them.
    if (!isFromPlayer) {
        if (const CameraController* camera = CameraController::Instance()) {
            const float camY = camera->GetObject().Position().y;
            const float y = GetObject().Position().y;
            if (timer % kLevelCheckEvery == 0 && y > camY + camera->HEIGHT + kScreenMargin) {
                ReturnToPool();
                return;
            }
            // Below the view a particle is normally kept, since it may still rise into sight.
            // After the stage has ended it would only fade unseen, so it goes back at once.
            if (stageEnded && y < camY - camera->HEIGHT - kScreenMargin) {
                ReturnToPool();
                return;
            }
        }
    }
    // Here level is already the one just entered; if its object is inactive, the particle is
    // returned instead of staying under it. This comes last because the returns above must not be
    // followed by a second removal.
    if (moved && level && !level->GetObject().ActiveSelf()) ReturnToPool();
}
