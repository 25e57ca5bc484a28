// The six dung beetle templates ("DungBeetle", "…_Medium", "…_Big", each also "…_Armoured"); values
// from data/templates/NAME.json. The ball stands 16 above its bottom at every size, so the pivot's rest
// height is the same for all of them; its pictures and the beetle grow with the size.
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/walkers/DungBeetle.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/GenericEventComponents.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
// Used when the template values give no "gravityScale". The value has no bearing on the ball while
// its body is kinematic, which is how it is built.
constexpr float kBallGravity = 60.0f;

// One row per template. The size multiplies the 16 radius of the plain ball, and the armoured flag
// picks the beetle's pictures and the default of its invincibility.
struct Kind {
    std::string_view name;
    float size;
    bool armoured;
};

// The registered builders keep references to these rows, so the table has to live as long as the
// program. Sizes 1, 2 and 3 give ball radii of 16, 32 and 48.
constexpr Kind kKinds[] = {
    {DungBeetle::kTemplate, 1.0f, false},
    {DungBeetle::kMediumTemplate, 2.0f, false},
    {DungBeetle::kBigTemplate, 3.0f, false},
    {"DungBeetle_Armoured", 1.0f, true},
    {"DungBeetle_Medium_Armoured", 2.0f, true},
    {"DungBeetle_Big_Armoured", 3.0f, true},
};

// A clip missing from the library is named once per template, however many balls are built.
void ReportMissing(std::string_view templateName, std::string_view clip)
{
    static std::set<std::string, std::less<>> reported;
    // The order of the two tests matters: a clip the library has ends the check before the insert,
    // so the set holds missing clips alone. A second insert of the same "template/clip" key fails,
    // which ends the call without another log line.
    if (engine::AnimationLibrary::Has(clip) || !reported.insert(std::string(templateName) + "/" + std::string(clip)).second) return;
    engine::Log::Error("template \"" + std::string(templateName) + "\": animation \"" + std::string(clip) +
                       "\" is missing; a placeholder shows instead");
}

// The armoured beetles, of every size, play the plain beetle's clips in pictures of their own.
constexpr std::string_view kArmouredLook = "DungBeetle_Armoured";

// The frames of a clip the ball picks from by its roll.
std::vector<engine::SpritePtr> Frames(std::string_view templateName, std::string_view clip, bool armoured = false)
{
    ReportMissing(templateName, clip);
    const engine::AnimationClipPtr found = engine::AnimationLibrary::FindOrPlaceholder(clip, 8);
    // This is a copy, so dressing the frames in armoured pictures below leaves the library's clip
    // as it was. Without a clip the list is empty, and callers that take the first frame must test
    // for that.
    std::vector<engine::SpritePtr> frames = found ? found->frames : std::vector<engine::SpritePtr>{};
    if (armoured) EnemyTemplateParts::WearKindFrames(frames, kArmouredLook, clip);
    return frames;
}

// Adds one picture layer of the ball under a parent that already carries the size as its scale. A
// lift of 16 at size 3 therefore ends up 48 above the pivot, which is that ball's radius, so the
// picture is centred on the colliders.
engine::SpriteRenderer& Layer(engine::SceneObject& parent, std::string_view name, const engine::SpritePtr& sprite, int order, float lift)
{
    engine::SceneObject& o = parent.CreateChild(std::string(name));
    o.SetLocalPosition(engine::Vec3{0.0f, lift, 0.0f});
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(sprite);
    r.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    r.SetSortingOrder(order);
    return r;
}

// Builds the beetle as a child of the ball's root and returns its Enemy. The hit and death events
// are left unconnected here; the caller wires them once the DungBeetle component exists.
Enemy& BuildBeetle(engine::SceneObject& root, const HazardValues& v, std::string_view templateName, float size, float radius,
                   bool armoured)
{
    engine::SceneObject& o = root.CreateChild("beetle");
    o.SetLayer(engine::Layers::NameToLayer("enemy"));
    // Behind a ball that faces right, with its feet level with the ball's bottom. At size 1 the
    // middle is at -21 and the box reaches from -27 to -15, so it overlaps the ball, whose edge is
    // at -16, by 1.
    o.SetLocalPosition(engine::Vec3{-(radius + 5.0f * size), DungBeetle::kPivotRest, 0.0f});
    o.SetLocalScale(engine::Vec3{size, size, 1.0f});
    o.SetTag(std::string(StageController::DEADLY));
    auto& box = o.AddComponent<engine::BoxCollider>();
    // Sizes are given before the object's scale: at size 2 the box covers 24 by 20. The offset of
    // half the height puts the lower edge at the object's origin, so the box grows upward from the
    // floor.
    box.SetSize({12.0f, 10.0f});
    box.SetOffset({0.0f, 5.0f});
    box.SetTrigger(true);
    Animated& anim = o.AddComponent<Animated>();
    const std::vector<EnemyTemplateParts::Clip> clips = {
        {"dung beetle walk", DungBeetle::WALK}, {"dung beetle bounce", DungBeetle::BOUNCE}, {"dung beetle dead", "dead"}, {"dung beetle hurt", "hurt"}};
    for (const auto& [library, played] : clips) {
        ReportMissing(templateName, library);
        // The record is renamed from its library name to the short one, because the beetle's
        // animations are played as "walk", "bounce", "dead" and "hurt".
        anim.AddAnimationFromLibrary(library).name = std::string(played);
    }
    // Follow-up links still hold library names after the renaming, so a link to "dung beetle walk"
    // would find no record. This pass turns it into "walk". It runs after every clip has been
    // added, so a link to a clip later in the list is handled as well.
    for (const Animated::AnimationPtr& record : anim.Animations()) {
        for (const auto& [library, played] : clips) {
            if (record->nextAnimation == library) record->nextAnimation = std::string(played);
        }
    }
    if (armoured) EnemyTemplateParts::WearKindPictures(anim, kArmouredLook, clips);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    sprite.SetSortingOrder(v.Int("beetleSortingOrder", 2));
    o.AddComponent<Shake>();
    Enemy& enemy = o.AddComponent<Enemy>();
    enemy.m_BaseId = "DUNGBEETLE";
    enemy.m_Anim = &anim;
    enemy.m_SpriteRenderer = &sprite;
    enemy.m_MainColliderObject = &o;
    enemy.m_Health = v.Float("health", 1.0f, 0.0f);
    enemy.m_Damage = v.Int("damage", 1, 0);
    enemy.m_GemValue = v.Int("gemValue", 4, 0);
    // Armour is just the default here; a template value for "invincible" overrides it in either
    // direction.
    enemy.m_Invincible = v.Bool("invincible", armoured);
    enemy.m_CanBePushedByWind = false;
    // Half of the 12 wide box at the beetle's scale. Change the two together.
    enemy.m_HalfWidth = 6.0f * size;
    return enemy;
}

// Assembles one ball on an empty root: body and colliders first, then pictures, triggers, probe
// points and beetle. The DungBeetle component comes after them because it takes pointers to these
// parts, and the events are wired last because their handlers need that component.
void BuildDungBeetle(engine::SceneObject& root, const engine::Value& values, const Kind& kind)
{
    const HazardValues v(kind.name, values);
    // The values may override the size of the row. The radius, the probe points and the beetle are
    // all derived from this result, so nothing below should read kind.size.
    const float size = v.Float("size", kind.size, 0.1f);
    const float radius = 16.0f * size;
    // Gives 0 at size 1, 16 at size 2 and 32 at size 3. The bottom of the ball thus stays at -16
    // from the root whatever the size.
    const float centre = radius + DungBeetle::kPivotRest;   // the ball's centre above the root
    root.SetLayer(engine::Layers::NameToLayer("Destructible"));
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);
    body.SetGravityScale(v.Float("gravityScale", kBallGravity));
    body.SetFreezeRotation(true);
    auto& solid = root.AddComponent<engine::CircleCollider>();
    // The ball's circles share one centre but differ in radius. At size 1 the solid one is 15, the
    // kill trigger 14, and the hit and meeting triggers 16, so something coming from outside
    // reaches the hit circle before the kill trigger.
    solid.SetRadius(radius - 1.0f);
    solid.SetOffset({0.0f, centre});
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Two feet at half the radius to either side, 1 below the ball's bottom: at size 2 they are at
    // x -16 and 16, y -17. Spikes count as ground too, and the spike checks further down use the
    // same two points.
    ground.m_GroundPoints = {{-radius * 0.5f, DungBeetle::kPivotRest - 1.0f}, {radius * 0.5f, DungBeetle::kPivotRest - 1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default", "Diggable ground", "Solid", "Spike"});

    // The pivot sits at the ball's bottom and carries the pictures alone. The colliders hang on
    // the root, so shaking or moving the pivot leaves them where they are.
    engine::SceneObject& pivot = root.CreateChild("pivot");
    pivot.SetLocalPosition(engine::Vec3{0.0f, DungBeetle::kPivotRest, 0.0f});
    Shake& shake = pivot.AddComponent<Shake>();
    engine::SceneObject& look = pivot.CreateChild("look");
    // The size goes on this inner object, which keeps the pivot's own scale at 1.
    look.SetLocalScale(engine::Vec3{size, size, 1.0f});
    const std::vector<engine::SpritePtr> front = Frames(kind.name, "dung beetle ball front");
    const std::vector<engine::SpritePtr> back = Frames(kind.name, "dung beetle ball back");
    const std::vector<engine::SpritePtr> middle = Frames(kind.name, "dung beetle ball middle");
    const int order = v.Int("ballSortingOrder", 0);
    // The layers stack around the base order: -1, 0 and 1 by default. The beetle's default of 2
    // draws it in front of all three, so a changed ball order may call for a changed beetle order.
    engine::SpriteRenderer& backSprite = Layer(look, "ball back", back.empty() ? nullptr : back[0], order - 1, 16.0f);
    engine::SpriteRenderer& middleSprite = Layer(look, "ball middle", middle.empty() ? nullptr : middle[0], order, 16.0f);
    engine::SpriteRenderer& frontSprite = Layer(look, "ball front", front.empty() ? nullptr : front[0], order + 1, 16.0f);

    engine::SceneObject& kill = root.CreateChild("kill");
    kill.SetLocalPosition(engine::Vec3{0.0f, centre, 0.0f});
    kill.SetTag(std::string(StageController::KILL_ALL));
    auto& killCircle = kill.AddComponent<engine::CircleCollider>();
    killCircle.SetRadius(radius - 2.0f);
    killCircle.SetTrigger(true);
    DoDamage& damage = kill.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1, 0);

    engine::SceneObject& meet = root.CreateChild(std::string(DungBeetle::OTHER_BEETLE_COL));
    meet.SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
    meet.SetLocalPosition(engine::Vec3{0.0f, centre, 0.0f});
    auto& meetCircle = meet.AddComponent<engine::CircleCollider>();
    meetCircle.SetRadius(radius);
    meetCircle.SetTrigger(true);
    // The trigger is on a child while the logic is on the root, so the relay passes its enter and
    // exit events on.
    TriggerEventRelay& relay = meet.AddComponent<TriggerEventRelay>();

    engine::SceneObject& hit = root.CreateChild("ball");
    hit.SetLayer(engine::Layers::NameToLayer("Destructible"));
    hit.SetLocalPosition(engine::Vec3{0.0f, centre, 0.0f});
    auto& hitCircle = hit.AddComponent<engine::CircleCollider>();
    hitCircle.SetRadius(radius);
    hitCircle.SetTrigger(true);
    Destructible& ball = hit.AddComponent<Destructible>();
    ball.m_Boppable = true;
    ball.m_Width = 2.0f * radius;

    // Makes an empty child that marks a place in the root's own space. Facing is the sign of the
    // root's x scale, so these points mirror with the ball and the wall check stays ahead of it.
    auto point = [&root](std::string_view name, engine::Vec2 at) -> engine::SceneObject* {
        engine::SceneObject& p = root.CreateChild(std::string(name));
        p.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
        return &p;
    };

    Enemy& beetle = BuildBeetle(root, v, kind.name, size, radius, kind.armoured);

    DungBeetle& b = root.AddComponent<DungBeetle>();
    b.m_Size = size;
    b.m_DistanceFromCamToActivate = v.Float("distanceFromCamToActivate", 32.0f);
    b.m_Speed = v.Float("speed", 40.0f, 0.0f);
    b.m_BounceOnHitWall = v.Float("bounceOnHitWall", 3.0f);
    b.m_BounceAnimGrav = v.Float("bounceAnimGrav", 0.5f);
    // Above the speed a landing keeps from the pull alone, so the hops die out.
    b.m_MinVelToBounce = v.Float("minVelToBounce", 2.0f);
    // A larger ball turns less over the same distance: 0.1 at size 1, 0.05 at size 2.
    b.m_RotSpeed = v.Float("rotSpeed", 0.1f / size);
    b.m_BallAnimSpeedScale = v.Float("ballAnimSpeedScale", 0.05f);
    b.m_BeetleAnimSpeedScale = v.Float("beetleAnimSpeedScale", 0.05f);
    b.m_Beetle = &beetle;
    b.m_BeetleHandle = engine::Handle<Enemy>(&beetle);
    b.m_Ball = &ball;
    b.m_KillCollider = &kill;
    // The mask includes "Destructible" and "enemy", the layers of this ball and its own beetle, so
    // a query with it can return parts of the ball itself. Results need filtering before they
    // count as a wall.
    b.m_LayerMask = v.Layers("layerMask", engine::Layers::GetMask({"Default", "Diggable ground", "Solid", "Destructible", "enemy", "enemy solid"}));
    b.m_WallCheck = point("wall check", {radius + 1.0f, centre});
    // Clear of the floor: the unscaled probe spans 1 to 31 above the ball's bottom.
    b.m_BackWallCheck = point("back wall check", {-(radius + 12.0f * size + 1.0f), 0.0f});
    b.m_Shake = &shake;
    b.m_Pivot = &pivot;
    b.m_SpikeLayer = engine::Layers::GetMask({"Spike"});
    b.m_SpikeCheckLeft = point("spike check left", {-radius * 0.5f, DungBeetle::kPivotRest - 1.0f});
    b.m_SpikeCheckRight = point("spike check right", {radius * 0.5f, DungBeetle::kPivotRest - 1.0f});
    // The front layer alone gets its whole list of frames; the back and middle lists served just
    // for their first picture.
    b.m_BallFrontSprites = front;
    b.m_BallBackSprite = &backSprite;
    b.m_BallMiddleSprite = &middleSprite;
    b.m_BallFrontSprite = &frontSprite;
    b.m_BeetleSprites = Frames(kind.name, "dung beetle walk", kind.armoured);

    // The handlers are stored in other components, some of them on child objects. A handle lets
    // them find out that the DungBeetle is gone, where a plain pointer would dangle.
    engine::Handle<DungBeetle> self(&b);
    // Wraps a handler so that it runs with the live DungBeetle as its first argument, followed by
    // whatever the event passes. Once the component is gone the event does nothing.
    auto with = [self](auto fn) {
        return [self, fn](auto&&... args) {
            if (DungBeetle* d = self.Get()) fn(*d, args...);
        };
    };
    beetle.m_TakeHitEvent.Add(with([](DungBeetle& d, Enemy::TakeHitData* data) { d.OnBeetleHit(data); }));
    beetle.m_DieEvent.Add(with([](DungBeetle& d, Enemy::DeathData* data) { d.OnBeetleDie(data); }));
    ball.m_OnHitEvent.Add(with([](DungBeetle& d, const Destructible::HitData& data) { d.OnBallHit(data); }));
    relay.onEnter.Add(with([](DungBeetle& d, engine::Collider* c) { d.ProcessOnTriggerEnter2D(*c); }));
    relay.onExit.Add(with([](DungBeetle& d, engine::Collider* c) { d.ProcessOnTriggerExit2D(*c); }));
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    // Placed balls use the one-argument Init, which marks them as not coming from a hole.
    importer.m_InitEvent.Add(with([](DungBeetle& d, const ObjectImporter::INIT_DATA& data) { d.Init(data); }));
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;   // the reset builds a fresh ball instead
    reset.m_ResetEvent.Add(with([](DungBeetle& d) { d.OnReset(); }));
    reset.m_DeactivateEvent.Add(with([](DungBeetle& d) { d.Deactivate(); }));
    reset.m_ReactivateEvent.Add(with([](DungBeetle& d) { d.Activate(); }));
}
} // namespace

namespace {
// A pooled clod of the ball's dirt: a falling fragment that shrinks away (the rolling ball's bits
// also meet the ground with a small circle).
void RegisterDirtPiece(const std::string& name, bool collides)
{
    // The name is captured by value because the builder runs later, when the caller's temporary
    // string no longer exists. The same name also selects the sprite, so template and picture must
    // be named alike.
    engine::Templates::Register(name, [name, collides](engine::SceneObject& root, const engine::Value&) {
        const int debrisLayer = engine::Layers::NameToLayer(Enemy::kDebrisLayer);
        // A negative index means the layer is not defined; the piece then stays on the layer it
        // was created with.
        if (debrisLayer >= 0) root.SetLayer(debrisLayer);
        engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite.SetSortingLayerName("Debris foreground");
        sprite.SetSprite(engine::SpriteLibrary::Get(name));
        engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(30.0f);
        if (collides) root.AddComponent<engine::CircleCollider>().SetRadius(1.5f);
        Debris& debris = root.AddComponent<Debris>();
        debris.m_Renderer = &sprite;
        debris.m_Body = &body;
        debris.m_LifeTime = 25;
        debris.m_DestroyOnCol = false;
    });
}
} // namespace

void DungBeetle::RegisterTemplates()
{
    // Registers ten templates, numbered 1 to 5 in both families. Code that spawns a piece has to
    // add a number in this range to the family name.
    for (int i = 1; i <= 5; ++i) {
        RegisterDirtPiece("dirt particle beetle " + std::to_string(i), false);
        RegisterDirtPiece("dirt particle collide " + std::to_string(i), true);
    }
    for (const Kind& kind : kKinds) {
        // The reference is to a row of the static table, not to a loop copy, so it stays valid
        // when the builder runs long after this loop.
        engine::Templates::Register(std::string(kind.name), [&kind](engine::SceneObject& root, const engine::Value& values) {
            BuildDungBeetle(root, values, kind);
        });
    }
}
