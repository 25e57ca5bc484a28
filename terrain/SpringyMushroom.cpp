/*
 * Sways a mushroom by treating its head as a point on a damped spring and turning and stretching
 * the stem to reach it. Init picks the stem length and places the head, then OnStart takes that
 * place as the rest point, so the order matters. Each fixed step pulls the head back to the rest
 * point, with pushes from the wobble or a passing hero. Hit only displaces the head and leaves the
 * return to the spring, unless the blow cuts it; Cut then moves the rest point and lowers the head
 * onto a stub.
 */
#include "terrain/SpringyMushroom.hpp"

#include <cmath>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectTemplates.hpp"
#include "engine/assets/SpriteLibrary.hpp"

namespace {

constexpr float kCameraMargin = 20.0f;
constexpr int kWobbleEveryFrames = 30;
constexpr float kWobblePush = 3.0f;
constexpr float kHeroNearSquared = 676.0f;   // 26 units
constexpr float kHeroPushDivisor = 70.0f;
constexpr float kNudgeAway = 7.0f;
constexpr float kCutRestAbove = 9.0f;
constexpr float kCutDamping = 0.85f;
constexpr int kCutHeadLifeFrames = 50;
constexpr float kCutHeadGravity = 50.0f;
constexpr float kDegreesPerRadian = 57.2957795f;

// Draws from the hazards' cosmetic generator, not from engine::Random, which Init uses for the
// stem length.
float Cosmetic(float lo, float hi) { return lo + static_cast<float>(Hazards::Cosmetic().NextDouble()) * (hi - lo); }

} // namespace

void SpringyMushroom::Init(int sortingOrder)
{
    const bool longStem = engine::Random::Range(0, 5) == 0;
    const float length = (longStem ? engine::Random::Range(5.0f, 8.0f) : engine::Random::Range(3.0f, 5.0f)) *
                         m_LengthScaling;
    m_StemLength = length;
    if (m_Stem) {
        const engine::Vec3 s = m_Stem->LocalScale();
        // Scale is wanted length over sprite length: a stem of 4 units from an 8-unit sprite gets
        // 0.5.
        m_Stem->SetLocalScale(engine::Vec3{s.x, length / m_StemSpriteLength, s.z});
    }
    if (m_Head) {
        const engine::Vec3 p = m_Head->LocalPosition();
        m_Head->SetLocalPosition(engine::Vec3{0.0f, length, p.z});
    }
    if (m_HeadSr) m_HeadSr->SetSortingOrder(sortingOrder);
    if (m_StemSr) m_StemSr->SetSortingOrder(sortingOrder - 1);
    m_HasInit = true;
}

void SpringyMushroom::OnStart()
{
    // Skipped when Init has already run, which keeps the given sorting order and the length
    // already drawn.
    if (!m_HasInit) Init(kDefaultSortingOrder);
    // Kept in world space and read once, so the spring goes on pulling to this point even if the
    // mushroom's object is moved later.
    m_headRefPosition = m_Head ? m_Head->Position() : GetObject().Position();
}

void SpringyMushroom::OnFixedUpdate()
{
    if (!m_Head) return;
    const GroundObjectServices& view = GroundObjectLinks::Services();
    const engine::Vec3 base = GetObject().Position();
    // Only the height is compared. Out of range the whole spring stands still, the wobble timer
    // included, and goes on from the same state when the camera returns.
    if (std::abs(base.y - view.cameraPosition().y) > view.cameraHalfHeight() + kCameraMargin) return;
    engine::Vec3 push{};
    ++timer;
    if (m_autoWobble && timer % kWobbleEveryFrames == 0) {
        push = engine::Vec3{Cosmetic(-kWobblePush, kWobblePush), Cosmetic(-kWobblePush, kWobblePush), 0.0f};
    }
    const engine::Vec3 head = m_Head->Position();
    if (const std::optional<HazardHero> hero = HazardLinks::Services().hero()) {
        const float dx = hero->position.x - head.x;
        const float dy = hero->position.y - head.y;
        if (dx * dx + dy * dy < kHeroNearSquared) {
            // Replaces a wobble push of the same step instead of adding to it. A hero moving at
            // 140 units gives a push of 2.
            push = engine::Vec3{hero->velocity.x / kHeroPushDivisor, hero->velocity.y / kHeroPushDivisor, 0.0f};
        }
    }
    // The push becomes the velocity the spring aims for: the further the head is from rest, the
    // stronger the pull back.
    push = push - (head - m_headRefPosition);
    // With the head 6 units right of rest and still, bounce 10 and damping 0.9, the push is -6 and
    // vel becomes -0.6 * 0.9 = -0.54. A larger bounce value makes the spring softer.
    vel = (vel + (push - vel) * (1.0f / m_BounceValue)) * m_Damping;
    m_Head->SetPosition(head + vel);
    if (m_Stem) {
        const engine::Vec3 d = m_Head->Position() - base;
        // The stem sprite points up at rotation 0, while atan2 gives 90 degrees for a head
        // straight above, hence the subtraction.
        const float angle = std::atan2(d.y, d.x) * kDegreesPerRadian - 90.0f;
        m_Stem->SetRotation(angle);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        const engine::Vec3 s = m_Stem->LocalScale();
        m_Stem->SetLocalScale(engine::Vec3{s.x, length / m_StemSpriteLength * m_StemExtendFactor, s.z});
        if (m_RotateHead) m_Head->SetRotation(angle);
    }
}

void SpringyMushroom::Hit(const GroundHit& hit)
{
    if (!m_Head) return;
    // A down thrust never cuts, and a mushroom is cut at most once; later blows just nudge the
    // stub.
    if (m_CanBeCut && !m_IsCut && !hit.downThrust) {
        Cut();
        return;
    }
    engine::Vec3 p = m_Head->Position();
    // A down thrust presses only when it struck the head itself; one that struck another part
    // nudges sideways like a plain blow.
    if (hit.downThrust && hit.hitObject == m_Head) {
        p.y -= 1.0f;
    } else {
        // Moves the head away from the hero: a hero on its left sends it 7 units right. The
        // velocity is left alone, and the next steps spring it back.
        p.x += hit.heroPosition.x < p.x ? kNudgeAway : -kNudgeAway;
    }
    m_Head->SetPosition(p);
}

void SpringyMushroom::Cut()
{
    m_IsCut = true;
    // The head flies off as debris; the stub keeps springing, stiffer.
    engine::SceneObject* parent = GetObject().Parent();
    // Made beside the mushroom when there is a parent, so the debris doesn't hang on the
    // mushroom's own object.
    engine::SceneObject& flying = parent ? parent->CreateChild("springy mushroom head") : GetObject().CreateChild("springy mushroom head");
    flying.SetPosition(m_Head->Position());
    engine::SpriteRenderer& sr = flying.AddComponent<engine::SpriteRenderer>();
    sr.SetSortingLayerName(TerrainLayers::kSolid);
    if (m_HeadSr) sr.SetSprite(m_HeadSr->GetSprite());
    flying.AddComponent<GroundParticle>().m_LifeSteps = kCutHeadLifeFrames;
    engine::Rigidbody& body = flying.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(kCutHeadGravity);
    body.SetVelocity({Cosmetic(-50.0f, 50.0f), Cosmetic(50.0f, 100.0f)});
    body.SetAngularVelocity(Cosmetic(140.0f, 240.0f) * (Hazards::Cosmetic().Next(2) == 0 ? 1.0f : -1.0f));
    // Only the picture goes. The head object stays as the unseen end of the spring, since
    // OnFixedUpdate and Hit do nothing without it.
    if (m_HeadSr) m_HeadSr->SetEnabled(false);
    // The new rest point lies 9 units above the mushroom's origin, whatever length Init drew;
    // putting the head there at once avoids a long swing down from the old height.
    m_headRefPosition = GetObject().Position() + engine::Vec3{0.0f, kCutRestAbove, 0.0f};
    m_Head->SetPosition(m_headRefPosition);
    if (m_StemSr && m_StemCutSprite) m_StemSr->SetSprite(m_StemCutSprite);
    m_Damping = kCutDamping;
}

void SpringyMushroom::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        SpringyMushroom& m = root.AddComponent<SpringyMushroom>();
        const HazardValues v(kTemplateName, values);
        // The stem length and the spring softness divide the sway: below 1 it runs away.
        m.m_StemSpriteLength = v.Float("stemSpriteLength", m.m_StemSpriteLength, 1.0f);
        m.m_LengthScaling = v.Float("lengthScaling", m.m_LengthScaling, 0.0f);
        m.m_StemExtendFactor = v.Float("stemExtendFactor", m.m_StemExtendFactor, 0.0f);
        m.m_RotateHead = v.Bool("rotateHead", m.m_RotateHead);
        m.m_BounceValue = v.Float("bounceValue", m.m_BounceValue, 1.0f);
        m.m_Damping = v.Float("damping", m.m_Damping, 0.0f);
        m.m_CanBeCut = v.Bool("canBeCut", m.m_CanBeCut);
        m.m_autoWobble = v.Bool("autoWobble", m.m_autoWobble);
        m.m_Stem = &root.CreateChild(std::string(kStemChild));
        m.m_StemSr = &m.m_Stem->AddComponent<engine::SpriteRenderer>();
        m.m_StemSr->SetSortingLayerName(TerrainLayers::kSolid);
        m.m_StemSr->SetSprite(engine::SpriteLibrary::Get("springy mushroom stem"));
        m.m_StemCutSprite = engine::SpriteLibrary::Get("springy mushroom stem cut");
        m.m_Head = &root.CreateChild(std::string(kHeadChild));
        m.m_HeadSr = &m.m_Head->AddComponent<engine::SpriteRenderer>();
        m.m_HeadSr->SetSortingLayerName(TerrainLayers::kSolid);
        m.m_HeadSr->SetSprite(engine::SpriteLibrary::Get("springy mushroom head"));
        // The callback holds a handle, not a plain pointer, so a hit that arrives after the
        // mushroom is gone does nothing.
        engine::Handle<SpringyMushroom> handle(&m);
        // The service may be unset; the mushroom then still sways but takes no hits through it.
        if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
            attach(root, [handle](const GroundHit& hit) {
                if (SpringyMushroom* s = handle.Get()) s->Hit(hit);
            });
        }
    });
}
