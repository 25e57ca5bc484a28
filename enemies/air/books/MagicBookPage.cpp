/*
 * Throws single paper pages and lets them flutter until they shrink away or leave the screen.
 * SpawnFromPool takes a page from the pool and calls Rip, which wipes the last flight and rolls
 * new random values; the fixed step then applies gravity, sway and shrinking, and the frame update
 * eases the tilt. Pages are reused, so whatever a flight changes has to be set again in Rip.
 */
#include "enemies/air/books/MagicBookPage.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kTwoPi = 6.28318530718f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// An empty or missing entry is said once per entry, not on every page thrown.
void LogMissingPageOnce(std::string_view entry)
{
    // The transparent comparison lets the set be searched with a string_view, without building a
    // string on each call.
    static std::set<std::string, std::less<>> s_Said;
    if (s_Said.contains(entry)) return;
    s_Said.emplace(entry);
    engine::Log::Warning("pool \"" + std::string(entry) + "\" handed out no page; pages from it are skipped");
}
} // namespace

void MagicBookPage::Rip(bool spray, bool downwards, float dampening)
{
    SoundManager::PlayNoGap(kSpawnSound, 0.6f);
    engine::SceneObject& object = GetObject();
    object.SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    shrinkTimer = 0;
    // The throw below is an impulse added to the present velocity, so speed left from the last
    // flight would bend it.
    if (body) body->SetVelocity({0.0f, 0.0f});
    if (spriteRenderer) spriteRenderer->SetSortingOrder(kSortingOrder);
    isDownwards = downwards;
    curZRot = 0.0f;
    object.SetRotation(0.0f);

    const float s = spray ? 0.2f : 0.05f;
    const float k = engine::Random::Range(-s, s);
    engine::Vec2 direction{k, downwards ? -1.0f : 1.0f};
    // Brought to length 1 so that the sideways spread changes the angle and not the strength. A
    // spread of 0.2 leans about 11 degrees from straight, 0.05 about 3.
    direction = direction * (1.0f / std::sqrt(direction.x * direction.x + direction.y * direction.y));
    if (body) body->AddForce(direction * ((downwards ? 250.0f : 500.0f) * dampening), engine::ForceMode::IMPULSE);

    if (randomFlipX) {
        const bool flip = Utilities::GetRandomPercent(50);
        if (spriteRenderer) spriteRenderer->SetFlipX(flip);
    }
    // Strong gravity on the way up stops a thrown page quickly; the weak one on the way down lets
    // it float.
    upwardsGravity = static_cast<float>(engine::Random::Range(150, 175));
    downwardsGravity = engine::Random::Range(2.5f, 3.5f);
    if (heavier) downwardsGravity *= 4.0f;

    // A random phase keeps pages thrown together from swaying in step.
    swayOffset = engine::Random::Range(0.0f, kTwoPi);
    swayStrength = engine::Random::Range(75.0f, 85.0f);
    swayFrequency = engine::Random::Range(3.5f, 4.5f);
    if (heavier) {
        swayOffset *= 2.0f;
        swayStrength *= 2.0f;
    }

    targetZRot = static_cast<float>(engine::Random::Range(-45, 45));
    rotSpeed = static_cast<float>(engine::Random::Range(3, 5));
    if (heavier) {
        targetZRot = static_cast<float>(engine::Random::Range(-10, 10));
        rotSpeed = engine::Random::Range(0.1f, 2.0f);
    }

    shrinkSpeed = engine::Random::Range(5.0f, 7.0f);
    shrinkStartTime = engine::Random::Range(145, 155);
    // -1 marks a page that doesn't shrink; the fixed step then leaves timer and scale alone, and
    // the page goes back when it is off screen.
    if (!shrink) shrinkTimer = -1;

    if (anim) anim->PlayAnimation(ANIM_RIP, true);
}

void MagicBookPage::OnFixedUpdate()
{
    if (body) {
        const float step = static_cast<float>(engine::Time::FixedDeltaTime());
        engine::Vec2 v = body->Velocity();
        if (v.y > 0.0f) {
            body->SetGravityScale(upwardsGravity);
        } else {
            body->SetGravityScale(downwardsGravity);
            // Pages thrown downwards lose 5.5 percent of their fall speed each step while above
            // the limit: 100 becomes 94.5, then about 89.3. Slower ones are left to gravity.
            if (isDownwards && -v.y > (heavier ? 15.0f : 3.0f)) body->SetVelocity({v.x, v.y * 0.945f});
            const float t = static_cast<float>(engine::Time::GameTime());
            body->AddForce({swayStrength * std::sin(swayFrequency * t + swayOffset) * step, 0.0f}, engine::ForceMode::IMPULSE);
            if (shrinkTimer >= 0) {
                // The timer stands still while the page rises, so the wait of about 150 steps is
                // spent falling.
                ++shrinkTimer;
                if (shrinkTimer >= shrinkStartTime) {
                    const engine::Vec3 scale = GetObject().LocalScale();
                    // Each step removes a share of what is left, so the scale nears zero without
                    // reaching it; kGoneScale below ends the flight. The clamp keeps a large step
                    // from turning the scale negative.
                    GetObject().SetLocalScale(scale * (1.0f - Clamp01(shrinkSpeed * step)));
                }
            }
        }
    }
    StageController* stage = StageController::Instance();
    const bool offscreen = stage && stage->IsObjectOffscreen(GetObject(), kOffscreenMargin);
    if (offscreen || (shrinkTimer >= 0 && std::abs(GetObject().LocalScale().x) < kGoneScale)) ReturnToPool();
}

void MagicBookPage::OnUpdate()
{
    // Covers a share of the remaining angle each frame, and the clamp prevents overshooting on a
    // long one. With a target of 40, a speed of 4 and a frame of 0.05 s the tilt goes to 8, then
    // 14.4.
    curZRot += (targetZRot - curZRot) * Clamp01(rotSpeed * static_cast<float>(engine::Time::DeltaTime()));
    GetObject().SetRotation(curZRot);
}

void MagicBookPage::ReturnToPool()
{
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->Remove(GetObject());
    } else {
        // Without a pool the page is just switched off, so it still leaves the scene.
        GetObject().SetActive(false);
    }
}

MagicBookPage* MagicBookPage::SpawnFromPool(std::string_view entry, engine::Vec3 pos, bool spray, bool downwards,
                                            float dampening)
{
    ObjectPool* pool = ObjectPool::Instance();
    engine::SceneObject* object = pool ? pool->Create(entry, 0, pos) : nullptr;
    MagicBookPage* page = object ? object->GetComponent<MagicBookPage>() : nullptr;
    // Covers a missing pool, an entry that gives no object and an object without this component.
    // The caller gets null and must be ready for it.
    if (!page) {
        LogMissingPageOnce(entry);
        return nullptr;
    }
    page->Rip(spray, downwards, dampening);
    return page;
}

void MagicBookSnaptrap::SpawnPilePages(const engine::SceneObject& target, int number, bool spray, bool downwards,
                                       float offsetY, float dampening, float xRange)
{
    for (int i = 0; i < number; ++i) {
        // Every page gets its own sideways place within xRange but the same height. A number of
        // zero or less throws nothing.
        const engine::Vec3 at = target.Position() + engine::Vec3{engine::Random::Range(-xRange, xRange), offsetY, 0.0f};
        MagicBookPage::SpawnFromPool(MagicBookPage::kPilePage, at, spray, downwards, dampening);
    }
}

namespace {
void BuildPage(engine::SceneObject& root, const engine::Value& v, std::string_view name, engine::Color color)
{
    auto& body = root.AddComponent<engine::Rigidbody>();
    // OnUpdate sets the rotation itself, so physics must not turn the body as well.
    body.SetFreezeRotation(true);
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({6.0f, 6.0f});
    box.SetTrigger(true);   // paper flutters through everything
    engine::PlaceholderDesc desc;
    desc.width = v["width"].AsInt(8);
    desc.height = v["height"].AsInt(6);
    desc.hasColor = true;
    desc.color = color;
    auto& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get(std::string(name), desc));
    MagicBookPage& page = root.AddComponent<MagicBookPage>();
    page.body = &body;
    page.spriteRenderer = &sprite;
    page.heavier = v["heavier"].AsBool(false);
    page.randomFlipX = v["randomFlipX"].AsBool(true);
    page.shrink = v["shrink"].AsBool(true);
}
} // namespace

// Both kinds share one builder and the same settings, and differ in name and colour. kPilePage is
// also the pool entry that SpawnPilePages asks for, so the two uses of the name must stay the
// same.
void MagicBookPage::RegisterTemplates()
{
    engine::Templates::Register(std::string(kBookPage), [](engine::SceneObject& root, const engine::Value& v) {
        BuildPage(root, v, kBookPage, engine::Color{0.93f, 0.9f, 0.8f, 1.0f});
    });
    engine::Templates::Register(std::string(kPilePage), [](engine::SceneObject& root, const engine::Value& v) {
        BuildPage(root, v, kPilePage, engine::Color{0.85f, 0.8f, 0.62f, 1.0f});
    });
}
