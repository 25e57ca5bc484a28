// "BossRavadaVuzazi": the ally of the final fight as stand-in pictures under the clip names its
// animation rules ask for, a solid body, the detect trigger, the shield's block target, the bop
// platform and the block sparks; tuning from data/templates/BossRavadaVuzazi.json.
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "bosses/enchantress/ally/RavadaVuzaziBlockSparks.hpp"
#include "bosses/enchantress/ally/RavadaVuzaziDetect.hpp"
#include "bosses/framework/BossParts.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/RaycastCollider.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/LevelTracking.hpp"

namespace {

constexpr engine::Vec2 kBodySize{14.0f, 22.0f};
constexpr float kGravityScale = 60.0f;
constexpr float kBodyLift = 11.0f;   // the feet are the object's origin
constexpr engine::Vec2 kDetectSize{28.0f, 40.0f};
constexpr engine::Vec3 kShieldAt{10.0f, 14.0f, 0.0f};
constexpr engine::Vec2 kBopSize{28.0f, 6.0f};
constexpr float kFeetAnchorX = 5.0f;
constexpr engine::Vec2 kArmDetectSize{24.0f, 24.0f};
constexpr engine::Vec3 kArmDetectAt{52.0f, 0.0f, 0.0f};   // the hand's place along the arm, if it has none

struct Clip {
    const char* name;
    int frames;
    bool loop;
    const char* next;
};
// The transitions chain to their held forms; the parries run out (their end resumes movement).
constexpr Clip kClips[] = {
    {"idle", 2, true, ""},          {"run", 4, true, ""},          {"jump", 2, true, ""},
    {"fall into", 2, false, "fall"}, {"fall", 2, true, ""},        {"brace into", 3, false, "brace"},
    {"brace", 2, true, ""},         {"block into ground", 3, false, "block ground"},
    {"block ground", 2, true, ""},  {"block air", 2, true, ""},    {"bop rise", 2, true, ""},
    {"bop fall into", 2, false, "bop fall"}, {"bop fall", 2, true, ""},
    {"parry ground", 10, false, ""}, {"parry air", 8, false, ""},  {"fly", 2, true, ""},
};

Animated::ANIMATION MakeClip(const Clip& c)
{
    Animated::ANIMATION a;
    a.name = c.name;
    a.loop = c.loop;
    a.fps = 16.0f;
    a.nextAnimation = c.next;
    for (int f = 0; f < c.frames; ++f) {
        engine::PlaceholderDesc art;
        art.width = static_cast<int>(kBodySize.x) + 4;
        art.height = static_cast<int>(kBodySize.y);
        art.hasColor = true;
        art.color = engine::Color{0.85f, 0.7f, 0.35f, 1.0f};
        a.sprites.push_back(engine::SpriteLibrary::Get("ravada vuzazi " + std::string(c.name) + " " + std::to_string(f), art));
    }
    return a;
}

engine::LayerMask MaskOf(std::initializer_list<const char*> names)
{
    engine::LayerMask mask;
    for (const char* n : names)
        if (const int layer = engine::Layers::NameToLayer(n); layer >= 0) mask = mask | engine::LayerMask::Of(layer);
    return mask;
}

// Without a downward pull the ally could neither fall between rows nor solve a jump.
float GravityScaleOf(const engine::Value& value)
{
    if (value.IsNull()) return kGravityScale;
    if (value.IsNumber() && value.AsFloat() > 0.0f) return value.AsFloat();
    engine::Log::Error("ally: \"" + std::string(BossRavadaVuzazi::kTemplate) + "\" gravityScale " + value.Dump() +
                       " is not a positive number; the walkers' " + std::to_string(static_cast<int>(kGravityScale)) + " is used");
    return kGravityScale;
}

void BuildAlly(engine::SceneObject& root, const engine::Value& v)
{
    root.SetLayer(BossParts::LayerOr("Debris", 0));
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    // The walkers' fall: the solved jumps assume this same pull, so they land where aimed.
    body.SetGravityScale(GravityScaleOf(v["gravityScale"]));
    engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize(kBodySize);
    box.SetOffset({0.0f, kBodyLift});
    TrackCurrentLevel& tracker = root.AddComponent<TrackCurrentLevel>();
    // The ground test: short rays down from the body's box.
    Generic::RaycastCollider& ray = root.AddComponent<Generic::RaycastCollider>();
    ray.boxCollider = &box;
    ray.ignoreTriggers = true;

    engine::SceneObject& look = root.CreateChild("picture");
    look.SetLocalPosition(engine::Vec3{0.0f, kBodyLift, 0.0f});
    engine::SpriteRenderer& picture = look.AddComponent<engine::SpriteRenderer>();
    // In front of the walls: the tower's rows lie over them, and the ally stands and drops there.
    picture.SetSortingLayerName("Solid");
    picture.SetSortingOrder(40);
    Animated& anim = look.AddComponent<Animated>();
    for (const Clip& c : kClips) anim.AddAnimation(MakeClip(c));

    engine::SceneObject& shield = root.CreateChild("shield");
    shield.SetLocalPosition(kShieldAt);
    BossParts::Picture(shield, "ravada vuzazi shield", {6.0f, 20.0f}, {0.6f, 0.65f, 0.75f, 1.0f}, "Solid", 41);

    engine::SceneObject& detect = root.CreateChild("detect trigger");
    detect.SetLayer(BossParts::LayerOr("Ignore Raycast", 0));
    engine::BoxCollider& trigger = detect.AddComponent<engine::BoxCollider>();
    trigger.SetSize(kDetectSize);
    trigger.SetOffset({0.0f, kDetectSize.y * 0.5f});
    trigger.SetTrigger(true);

    // The shield as a bounce platform: a boppable hittable switched on only while it waits.
    engine::SceneObject& bop = shield.CreateChild("bop platform");
    bop.SetTag(std::string(Vazovi::DESTRUCTIBLE_TAG));
    engine::BoxCollider& bopBox = bop.AddComponent<engine::BoxCollider>();
    bopBox.SetSize(kBopSize);
    bopBox.SetTrigger(true);
    Destructible& bopTarget = bop.AddComponent<Destructible>();
    bopTarget.m_Boppable = true;
    bop.SetActive(false);

    engine::SceneObject& sparksObject = shield.CreateChild("block sparks");
    RavadaVuzaziBlockSparks& sparks = sparksObject.AddComponent<RavadaVuzaziBlockSparks>();
    sparksObject.SetActive(false);

    BossRavadaVuzazi& ally = root.AddComponent<BossRavadaVuzazi>();
    ally.m_Animator = &anim;
    ally.m_Body = &body;
    ally.m_LevelTracker = &tracker;
    ally.m_Collider = &box;
    ally.m_RayCollider = &ray;
    ally.m_BlockTarget = &shield;
    ally.m_BopTrigger = &bop;
    ally.m_DetectTrigger = &trigger;
    ally.m_BlockSparks = &sparks;
    ally.m_Shake = &look.AddComponent<Shake>();
    for (float side : {-1.0f, 1.0f}) {
        engine::SceneObject& feet = root.CreateChild(side < 0.0f ? "feet back" : "feet front");
        feet.SetLocalPosition(engine::Vec3{side * kFeetAnchorX, -1.0f, 0.0f});
        ally.m_SlideBackParticleAnchors.emplace_back(&feet);
    }
    engine::SceneObject& pivot = root.CreateChild("owl pivot");
    pivot.SetLocalPosition(engine::Vec3{0.0f, 30.0f, 0.0f});
    ally.m_OwlPivot = &pivot;
    ally.m_GroundLayer = MaskOf({"Default", "Solid", "Diggable ground", "Dirt", "Platform"});
    ally.m_SlideParticleLayer = ally.m_GroundLayer;
    ally.m_RunSpeed = v["runSpeed"].AsFloat(140.0f);
    ally.m_MaxJumpDistance = v["maxJumpDistance"].AsFloat(160.0f);
    ally.DEBUG_JUMP = v["debugJump"].AsBool(false);
    ally.m_OwlTemplate = v["owlTemplate"].AsString("BossOwl");
    BossRavadaVuzazi* a = &ally;
    bopTarget.m_OnHitEvent.Add([a](const Destructible::HitData& hit) { a->OnBop(hit); });
}

// The arms' hands carry what the ally's trigger looks for.
void MarkArm(EnchantressArm* arm)
{
    if (!arm || arm->GetObject().FindChild("ravada vuzazi detect")) return;
    engine::SceneObject& o = arm->GetObject().CreateChild("ravada vuzazi detect");
    // The arm reaches along its local x: the marker stands where its hand is, the part that meets the
    // shield in a side punch.
    const engine::SceneObject* hand = arm->GetObject().FindChild("hand");
    o.SetLocalPosition(hand ? hand->LocalPosition() : kArmDetectAt);
    o.SetLayer(BossParts::LayerOr("Ignore Raycast", 0));
    engine::BoxCollider& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(kArmDetectSize);
    box.SetTrigger(true);
    RavadaVuzaziDetect& detect = o.AddComponent<RavadaVuzaziDetect>();
    detect.SetType(RavadaVuzaziDetect::TYPE::ENCHANTRESS_ARM);
    detect.m_Arm = arm;
}

} // namespace

void BossRavadaVuzazi::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildAlly); }

void BossRavadaVuzazi::CreateForFight(Enchantress& body)
{
    MarkArm(body.Arm(false));
    MarkArm(body.Arm(true));
    if (s_Instance) return;
    if (!engine::Templates::Has(kTemplate)) {
        engine::Log::Error("ally: no \"" + std::string(kTemplate) + "\" template; the fight goes on without the ally");
        return;
    }
    engine::Templates::TryInstantiate(kTemplate, body.GetObject().Position());
}
