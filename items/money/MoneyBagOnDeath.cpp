/*
 * Shows a bag that flies away from where the player was, while its speed and size ease towards
 * fixed end values. Init stores the start point and picks the sprite by value; OnFixedUpdate then
 * moves the root along a straight line while the child picture bobs and scales around it.
 * RegisterTemplate builds that child, which Picture finds by name.
 */
#include "items/money/MoneyBagOnDeath.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {
constexpr std::string_view kPictureName = "picture";
constexpr int kBigAbove = 100;
constexpr int kMediumAbove = 50;
constexpr float kMaxOffset = 10.0f;
constexpr float kBobHeight = 4.0f;
constexpr float kBobRate = 12.0f;
// Each step the speed settles towards a slow drift and the picture towards full size.
constexpr float kSpeedEase = 0.07f;
constexpr float kDriftSpeed = 0.5f;
constexpr float kScaleEase = 0.025f;
constexpr float kSamePoint = 1e-5f;
// Both arrays are indexed by the SIZE value, so their entries must stay in step.
constexpr std::string_view kSprites[] = {"items/death bag small", "items/death bag medium", "items/death bag big"};
constexpr int kSpriteSizes[] = {8, 10, 14};

} // namespace

void MoneyBagOnDeath::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        engine::SceneObject& picture = root.CreateChild(std::string(kPictureName));
        auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
        engine::PlaceholderDesc desc;
        desc.width = desc.height = kSpriteSizes[0];
        renderer.SetSprite(engine::SpriteLibrary::Get(kSprites[0], desc));
        renderer.SetSortingLayerName("Gems");
        root.AddComponent<MoneyBagOnDeath>();
    });
}

// At scale 0.5 the swing is 2 units either way. The rate of 12 radians per second gives about two
// swings a second.
engine::Vec2 MoneyBagOnDeath::GetBob(float scale, float offset, float time)
{
    return {0.0f, kBobHeight * scale * std::sin((offset + time) * kBobRate)};
}

engine::SceneObject* MoneyBagOnDeath::Picture() const { return GetObject().FindChild(kPictureName); }

void MoneyBagOnDeath::Init(engine::Vec3 playerPos, int gemValue)
{
    m_PlayerPos = playerPos;
    m_Value = gemValue;
    m_MoveSpeed = kStartMoveSpeed;
    m_Scale = kStartScale;
    m_BobTimer = 0.0f;
    m_Offset = engine::Random::Range(0.0f, 1.0f) * kMaxOffset;
    // Both limits are exclusive: 100 is still medium and 50 still small.
    m_Size = gemValue > kBigAbove ? SIZE::BIG : gemValue > kMediumAbove ? SIZE::MEDIUM : SIZE::SMALL;
    if (engine::SceneObject* picture = Picture()) {
        if (auto* renderer = picture->GetComponent<engine::SpriteRenderer>()) {
            const int size = static_cast<int>(m_Size);
            engine::PlaceholderDesc desc;
            desc.width = desc.height = kSpriteSizes[size];
            renderer->SetSprite(engine::SpriteLibrary::Get(kSprites[size], desc));
        }
    }
}

void MoneyBagOnDeath::OnFixedUpdate()
{
    m_BobTimer += static_cast<float>(engine::Time::FixedDeltaTime());
    if (engine::SceneObject* picture = Picture()) {
        const engine::Vec2 bob = GetBob(m_Scale, m_Offset, m_BobTimer);
        picture->SetLocalPosition(engine::Vec3{bob.x, bob.y, 0.0f});
        picture->SetLocalScale(engine::Vec3{m_Scale, m_Scale, 1.0f});
    }
    const engine::Vec3 at = GetObject().Position();
    const engine::Vec2 away{at.x - m_PlayerPos.x, at.y - m_PlayerPos.y};
    const float length = std::sqrt(away.x * away.x + away.y * away.y);
    // A bag on the player's exact point has no direction; the check avoids dividing by zero and
    // leaves it in place.
    if (length > kSamePoint) {
        GetObject().SetPosition(at + engine::Vec3{away.x / length * m_MoveSpeed, away.y / length * m_MoveSpeed, 0.0f});
    }
    // Each step closes 7% of the gap to 0.5, so a speed of 4 becomes 3.755. The speed is a
    // distance per fixed step, not per second, so changing the step length changes the flight.
    m_MoveSpeed += kSpeedEase * (kDriftSpeed - m_MoveSpeed);
    m_Scale += kScaleEase * (1.0f - m_Scale);
}
