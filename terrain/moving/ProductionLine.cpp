/*
 * Carries drills along a line again and again by warping them from one mouth to its partner.
 * Mouths enter the level's list in Init and pair up by height in OnStart, so a partner must be
 * registered before that. A drill reads its direction from the mouths on its first fixed step,
 * then glides, and OnTriggerStay passes mouth contacts to OnMouthContact. A warp starts
 * m_EnteringTimer, which OnFixedUpdate counts to show the drill again and later to accept contacts
 * again. Bop starts a second counter, m_ShakeTimer, which ends with the head switched off and a
 * falling drill requested.
 */
#include "terrain/moving/ProductionLine.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {
constexpr float kShakeHeight = 2.5f;
constexpr float kShakeRate = 1.3f;
// Values of m_EnteringTimer, which starts at 1: a drill going right is shown on the first step
// after the warp, one going left on the fourth.
constexpr int kVisibleAgainLeft = 5;
constexpr int kVisibleAgainRight = 2;
constexpr int kPassageFrames = 20;
constexpr float kSoundGapFrames = 8;
constexpr float kPitchSpread = 0.3f;

// Template defaults (data/templates/ overrides them).
constexpr float kMouthTriggerWidth = 16.0f;
constexpr float kMouthTriggerHeight = 32.0f;
constexpr float kMouthWarpOffsetX = 0.0f;
constexpr float kRidurWidth = 24.0f;
constexpr float kRidurHeight = 16.0f;
constexpr float kRidurHeadOffsetY = -12.0f;
constexpr float kRidurHeadSize = 12.0f;
constexpr std::string_view kDamageTag = "kill player";

// Each axis falls back to its own default, so the data may give just one.
engine::Vec2 SizeOf(const engine::Value& values, std::string_view key, engine::Vec2 def)
{
    const engine::Value& v = values[key];
    return {v["x"].AsFloat(def.x), v["y"].AsFloat(def.y)};
}

void BuildMouth(engine::SceneObject& root, const engine::Value& values, bool hasDirection)
{
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName(TerrainLayers::kSolid);
    sprite.SetSprite(engine::SpriteLibrary::Get("production line mouth"));
    engine::BoxCollider& trigger = root.AddComponent<engine::BoxCollider>();
    trigger.SetSize(SizeOf(values, "trigger", {kMouthTriggerWidth, kMouthTriggerHeight}));
    trigger.SetTrigger(true);
    engine::SceneObject& warp = root.CreateChild("warp point");
    warp.SetLocalPosition(engine::Vec3{values["warpOffsetX"].AsFloat(kMouthWarpOffsetX), 0.0f, 0.0f});
    ProductionLineMouth& mouth = root.AddComponent<ProductionLineMouth>();
    mouth.m_WarpPoint = &warp;
    // The caller's flag is only the default; the template data can override it.
    mouth.m_HasDirection = values["hasDirection"].AsBool(hasDirection);
    importer.m_InitEvent.Add([&mouth](const ObjectImporter::INIT_DATA& data) { mouth.Init(data); });
}

// A generator of its own, so the sound pitch takes no numbers from another random sequence.
engine::SystemRandom& Cosmetic()
{
    static engine::SystemRandom random;
    return random;
}
} // namespace

// ProductionLineMouth

void ProductionLineMouth::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplateName),
                                [](engine::SceneObject& root, const engine::Value& values) { BuildMouth(root, values, false); });
    engine::Templates::Register(std::string(kDirectionTemplateName),
                                [](engine::SceneObject& root, const engine::Value& values) { BuildMouth(root, values, true); });
}

void ProductionLineMouth::Init(const ObjectImporter::INIT_DATA&)
{
    m_Level = IMovingLevel::Of(GetObject());
    if (m_Level) m_Level->LineMouths().push_back(this);
}

void ProductionLineMouth::OnDestroy()
{
    // The list holds bare pointers, so a destroyed mouth has to leave it.
    if (m_Level) std::erase(m_Level->LineMouths(), this);
}

float ProductionLineMouth::WarpX() const
{
    return (m_WarpPoint ? m_WarpPoint : &GetObject())->Position().x;
}

void ProductionLineMouth::OnStart()
{
    if (!m_Level) m_Level = IMovingLevel::Of(GetObject());
    if (m_Level) {
        const float y = GetObject().Position().y;
        for (ProductionLineMouth* other : m_Level->LineMouths()) {
            if (other == this || !other) continue;
            // The first other mouth less than 4 units away in height wins, so two lines must not
            // share a height.
            if (std::fabs(other->GetObject().Position().y - y) < kPairHeight) {
                m_Other = other;
                break;
            }
        }
    }
    if (!m_Other) {
        engine::Log::Error("production line mouth \"" + GetObject().Name() + "\" of level \"" +
                           (m_Level ? m_Level->Terrain().LevelName() : std::string("?")) +
                           "\" has no partner at its height; its drills stop there");
    }
    // The x scale tells the side: positive is the left mouth, anything else the right one.
    m_LeftSide = GetObject().LocalScale().x > 0.0f;
    if (!m_LeftSide && m_WarpPoint) {
        const engine::Vec3 p = m_WarpPoint->Position();
        // Shifted in world space, so the mouth's negative scale can't reverse it. The warp now
        // lies 16 units further right, and OnMouthContact lets the drill glide that stretch
        // unseen.
        m_WarpPoint->SetPosition(engine::Vec3{p.x + kRightWarpShift, p.y, p.z});
    }
    if (m_HasDirection) {
        // Drills travel away from the mouth that has the direction, towards its partner. Both get
        // the value, because a drill may read either.
        m_Direction = m_LeftSide ? DIRECTION::RIGHT : DIRECTION::LEFT;
        if (m_Other) m_Other->m_Direction = m_Direction;
    }
}

// ProductionLineRidur

void ProductionLineRidur::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        // Moved by position each step; the body only lets it meet the mouths' triggers.
        root.AddComponent<engine::Rigidbody>().SetKinematic(true);
        engine::BoxCollider& body = root.AddComponent<engine::BoxCollider>();
        body.SetSize(SizeOf(values, "size", {kRidurWidth, kRidurHeight}));
        body.SetTrigger(true);
        ProductionLineRidur& ridur = root.AddComponent<ProductionLineRidur>();
        ridur.m_Speed = values["speed"].AsFloat(ridur.m_Speed);
        ridur.m_Sprite = &root.AddComponent<engine::SpriteRenderer>();
        ridur.m_Sprite->SetSortingLayerName(TerrainLayers::kSolid);
        ridur.m_Sprite->SetSprite(engine::SpriteLibrary::Get("production line ridur"));

        engine::SceneObject& zone = root.CreateChild("ridur attack zone");
        zone.SetTag(std::string(kDamageTag));
        ridur.m_AttackTrigger = &zone.AddComponent<engine::BoxCollider>();
        ridur.m_AttackTrigger->SetSize(SizeOf(values, "attack", {kRidurWidth, kRidurHeight}));
        ridur.m_AttackTrigger->SetTrigger(true);

        engine::SceneObject& head = root.CreateChild(std::string(kHeadName));
        head.SetLocalPosition(engine::Vec3{0.0f, values["headOffsetY"].AsFloat(kRidurHeadOffsetY), 0.0f});
        engine::SpriteRenderer& headSprite = head.AddComponent<engine::SpriteRenderer>();
        headSprite.SetSortingLayerName(TerrainLayers::kSolid);
        headSprite.SetSprite(engine::SpriteLibrary::Get("production line ridur head"));
        head.AddComponent<engine::BoxCollider>().SetSize({kRidurHeadSize, kRidurHeadSize});
        head.SetTag("destructible");
        ridur.m_DestructibleObject = &head;
        // The receiver holds a handle, not a reference, and checks that the drill still exists
        // before it passes on a hit.
        engine::Handle<ProductionLineRidur> handle(&ridur);
        if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
            attach(head, [handle](const GroundHit& hit) {
                if (ProductionLineRidur* r = handle.Get()) r->Bop({hit.byHero, hit.downThrust});
            });
        }
        importer.m_InitEvent.Add([&ridur](const ObjectImporter::INIT_DATA& data) { ridur.Init(data); });
    });
}

void ProductionLineRidur::Init(const ObjectImporter::INIT_DATA&) { m_Level = IMovingLevel::Of(GetObject()); }

void ProductionLineRidur::OnStart()
{
    if (!m_Level) m_Level = IMovingLevel::Of(GetObject());
    // The shake swings around this resting height, and the zone's tag is stored before a bop can
    // change it.
    if (m_DestructibleObject) m_RefY = m_DestructibleObject->LocalPosition().y;
    if (m_AttackTrigger) m_AttackTriggerTagStore = m_AttackTrigger->GetObject().Tag();
}

void ProductionLineRidur::PlaySound(std::string_view sound, float volume)
{
    if (SoundManager* sounds = SoundManager::Instance()) {
        sounds->PlaySound(sound, volume, false, static_cast<int>(kSoundGapFrames), false,
                          1.0f + kPitchSpread * static_cast<float>(Cosmetic().NextDouble()));
    }
}

void ProductionLineRidur::Bop(const RidurHit& hit)
{
    if (!hit.byHero || !hit.downThrust) return;
    // A further bop during the shake repeats the sound but doesn't restart the count. The zone's
    // tag changes at once, before the head falls.
    if (m_ShakeTimer == 0) m_ShakeTimer = 1;
    PlaySound(kBopSound, 0.7f);
    if (m_AttackTrigger) m_AttackTrigger->GetObject().SetTag(std::string(kKillEnemiesTag));
}

void ProductionLineRidur::SetRidurPresent(bool present)
{
    // Only the head is switched; the body and the damage zone glide on.
    if (m_DestructibleObject) m_DestructibleObject->SetActive(present);
}

void ProductionLineRidur::SetRidurVisible(bool visible)
{
    if (m_Sprite) m_Sprite->SetEnabled(visible);
    SetRidurPresent(visible);
    // The stored tag returns when the drill reappears, together with the head, which ends the
    // effect of a bop.
    if (visible && m_AttackTrigger) m_AttackTrigger->GetObject().SetTag(m_AttackTriggerTagStore);
}

void ProductionLineRidur::SpawnFallingRidur()
{
    const engine::Vec3 at = m_DestructibleObject ? m_DestructibleObject->Position() : GetObject().Position();
    if (s_SpawnFallingRidur) s_SpawnFallingRidur(at, m_Level);
    PlaySound(kSpinSound, 0.4f);
}

void ProductionLineRidur::OnFixedUpdate()
{
    // Done on the first step, not in OnStart, because the mouths settle their direction in their
    // own OnStart. Both mouths of a pair agree, so it does not matter that the last match wins.
    // Without a match m_MoveLeft keeps its value, by default to the right.
    if (!m_HasLazyInit) {
        m_HasLazyInit = true;
        if (m_Level) {
            const float y = GetObject().Position().y;
            for (const ProductionLineMouth* mouth : m_Level->LineMouths()) {
                if (mouth && std::fabs(mouth->GetObject().Position().y - y) <= kMouthReach) {
                    m_MoveLeft = mouth->m_Direction == ProductionLineMouth::DIRECTION::LEFT;
                }
            }
        }
    }
    if (m_ShakeTimer > 0) {
        ++m_ShakeTimer;
        if (m_DestructibleObject) {
            engine::Vec3 p = m_DestructibleObject->LocalPosition();
            // Measured from m_RefY, not from the current height, so the swings don't add up: at
            // timer 2 the head is 2.5 * sin(2.6), about 1.3, above it.
            p.y = m_RefY + kShakeHeight * std::sin(kShakeRate * static_cast<float>(m_ShakeTimer));
            m_DestructibleObject->SetLocalPosition(p);
        }
        // Bop sets 1 and each step adds 1, so the head goes 14 steps after the bop.
        if (m_ShakeTimer >= kShakeFrames) {
            m_ShakeTimer = 0;
            SetRidurPresent(false);
            SpawnFallingRidur();
        }
    }
    const engine::Vec3 p = GetObject().Position();
    // The speed is in units per fixed step, and the drill keeps moving during a shake or a
    // passage.
    GetObject().SetPosition(engine::Vec3{p.x + (m_MoveLeft ? -m_Speed : m_Speed), p.y, p.z});
    if (m_EnteringTimer >= 1) {
        ++m_EnteringTimer;
        if (m_EnteringTimer == (m_MoveLeft ? kVisibleAgainLeft : kVisibleAgainRight)) SetRidurVisible(true);
        // At speed 1 the drill has gone 19 units when contacts count again. One going left is then
        // clear of the 16 units before the right mouth's warp, where OnMouthContact would hide it.
        if (m_EnteringTimer >= kPassageFrames) m_EnteringTimer = 0;
    }
}

// Uses stay, not enter: contact can begin before the warp point is reached, so the position must
// be tested for as long as it lasts.
void ProductionLineRidur::OnTriggerStay(engine::Collider& other)
{
    const engine::SceneObject& object = other.GetObject();
    if (!object.Name().starts_with(ProductionLineMouth::kNamePrefix)) return;
    if (ProductionLineMouth* mouth = object.GetComponentInParent<ProductionLineMouth>()) OnMouthContact(*mouth);
}

void ProductionLineRidur::OnMouthContact(ProductionLineMouth& mouth)
{
    // A running timer means the drill has just come out of this mouth and must not be sent
    // straight back.
    if (m_EnteringTimer >= 1 || !mouth.m_Other) return;   // a mouth without a partner holds the drill
    engine::SceneObject& object = GetObject();
    const engine::Vec3 p = object.Position();
    const float warp = mouth.WarpX();
    const float partnerWarp = mouth.m_Other->WarpX();
    if (mouth.m_LeftSide) {
        if (p.x > warp) return;
        // Carries the overshoot over, so drills keep their spacing: warp 32, drill at 31.5 and
        // partner warp 300 give 299.5.
        object.SetPosition(engine::Vec3{partnerWarp - (warp - p.x), p.y, p.z});
    } else {
        // Hides just the sprite, from where the warp lay before OnStart shifted it; the head stays
        // until the warp itself.
        if (p.x >= warp - ProductionLineMouth::kRightWarpShift && m_Sprite) m_Sprite->SetEnabled(false);
        if (p.x < warp) return;
        object.SetPosition(engine::Vec3{p.x - warp + partnerWarp, p.y, p.z});
    }
    m_EnteringTimer = 1;
    SetRidurVisible(false);
}
