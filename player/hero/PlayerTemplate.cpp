// The "Player" and "PlayerInput" templates: the hero's body, collider groups, detectors, points
// and sprite, built from data/templates/Player.json.
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/looks/BerserkerBuff.hpp"
#include "player/hero/sensing/CrushDetection.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/sensing/HeroWater.hpp"
#include "player/hero/links/MazeHeroLink.hpp"
#include "player/hero/links/TerrainHeroAnswers.hpp"
#include "player/hero/links/HeroPortalAnswers.hpp"
#include "stage/portals/PortalLinks.hpp"
#include "stage/portals/Teleportable.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "player/tools/VazoviBoomerang.hpp"
#include "player/tools/WaterProjectileBuff.hpp"
#include "player/hero/FlappingOwl.hpp"
#include "player/hero/MultiplayerOnScreenHandler.hpp"
#include "player/hero/Player.hpp"
#include "player/TutorialPromptObject.hpp"
#include "player/hero/sensing/PlayerInCellDirt.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "player/hero/sensing/SpikeCollisions.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/PlayerDeathSequence.hpp"
#include "player/PlayerReviveEffects.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "terrain/moving/FlameJump.hpp"
#include "terrain/objects/AddWaterOverlay.hpp"

namespace {
// A list with fewer than two entries yields the whole fallback; otherwise each coordinate falls
// back on its own if it cannot be read as a number.
engine::Vec2 ReadPoint(const engine::Value& v, engine::Vec2 fallback)
{
    if (v.Size() < 2) return fallback;
    return {v[0].AsFloat(fallback.x), v[1].AsFloat(fallback.y)};
}

std::vector<engine::Vec2> ReadPoints(const engine::Value& list)
{
    std::vector<engine::Vec2> points;
    // An entry that is too short becomes the origin and is not skipped, so the points keep their
    // count and their index.
    for (size_t i = 0; i < list.Size(); ++i) points.push_back(ReadPoint(list[i], {}));
    return points;
}

// An unknown name is logged and replaced by layer 0, so a spelling mistake in the data does not
// stop the hero from being built.
int LayerOrDefault(std::string_view name)
{
    const int layer = engine::Layers::NameToLayer(name);
    if (layer < 0) {
        engine::Log::Error("template \"Player\": physics layer \"" + std::string(name) + "\" is unknown; using \"Default\"");
        return 0;
    }
    return layer;
}

// One collider group ("normal" or "small"): two foot circles and a body box on their own object.
engine::SceneObject& BuildColliderGroup(engine::SceneObject& parent, std::string name, const engine::Value& v, int layer,
                                        const std::shared_ptr<engine::PhysicsMaterial>& material)
{
    engine::SceneObject& group = parent.CreateChild(std::move(name));
    group.SetLayer(layer);
    const engine::Value& feet = v["feet"];
    // As many circles as the data lists; an empty list leaves the group with its body box alone.
    for (size_t i = 0; i < feet.Size(); ++i) {
        auto& circle = group.AddComponent<engine::CircleCollider>();
        circle.SetOffset({feet[i]["x"].AsFloat(), feet[i]["y"].AsFloat()});
        circle.SetRadius(feet[i]["radius"].AsFloat(5.0f));
        circle.SetSharedMaterial(material);
    }
    const engine::Value& body = v["body"];
    auto& box = group.AddComponent<engine::BoxCollider>();
    box.SetOffset({body["x"].AsFloat(), body["y"].AsFloat(11.0f)});
    box.SetSize({body["w"].AsFloat(10.0f), body["h"].AsFloat(12.0f)});
    box.SetSharedMaterial(material);
    return group;
}

// The swing's hit objects: trigger boxes under the sprite (so they turn with it), off until a swing
// switches one on. Enemies and destructibles tell the swings apart by these names.
void AddHitObjects(engine::SceneObject& sprite)
{
    // The offset is the box's centre and the size its full extent, both relative to the sprite.
    // The side attack, centred at 23 and 36 wide, covers 5 to 41 units ahead; the whip, at 38 and
    // 66 wide, starts at the same 5 and reaches 71.
    struct HitBox {
        std::string_view name;
        engine::Vec2 offset;
        engine::Vec2 size;
    };
    static const HitBox kBoxes[] = {
        {Player::kSideAttack, {23.0f, 8.5f}, {36.0f, 24.0f}},      {Player::kWhipAttack, {38.0f, 8.5f}, {66.0f, 24.0f}},
        {Player::k180SlashAttack, {0.0f, 8.5f}, {82.0f, 24.0f}},   {Player::kDownAttack, {0.0f, -3.0f}, {24.0f, 36.0f}},
        {Player::kAirAttack, {0.0f, 12.0f}, {52.0f, 40.0f}},       {Player::kAirSideAttack, {23.0f, 8.5f}, {36.0f, 24.0f}},
        {Player::kBopAttack, {0.0f, -2.0f}, {16.0f, 8.0f}},        {Player::kSwingExtension, {0.0f, 0.0f}, {24.0f, 24.0f}},
        {Player::kRisingDaggerAttack, {0.0f, 28.0f}, {16.0f, 12.0f}}, {Player::kGrimeyAttack, {24.0f, 8.5f}, {32.0f, 24.0f}},
        {Player::kHeadbuttAttack, {0.0f, 26.0f}, {14.0f, 8.0f}},
    };
    const int layer = engine::Layers::NameToLayer("Player Attack");
    // One container, so a shrunk hero's swing and bop boxes scale with him.
    engine::SceneObject& container = sprite.CreateChild(std::string(Player::kAttackObjContainer));
    for (const HitBox& b : kBoxes) {
        engine::SceneObject& hit = container.CreateChild(std::string(b.name));
        // If the "Player Attack" layer is not defined the lookup is negative, and the object keeps
        // the layer it was created with.
        if (layer >= 0) hit.SetLayer(layer);
        auto& box = hit.AddComponent<engine::BoxCollider>();
        box.SetOffset(b.offset);
        box.SetSize(b.size);
        box.SetTrigger(true);
        hit.SetActive(false);
    }
}

// Names are the prefix plus a running index, such as "head point 0" and "head point 1", so the
// order in the data decides which point gets which name.
void AddPoints(engine::SceneObject& parent, std::string_view prefix, const std::vector<engine::Vec2>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        parent.CreateChild(std::string(prefix) + std::to_string(i)).SetLocalPosition(points[i]);
    }
}
} // namespace

namespace {
// The hero passes portals in every theme; its own values come from its template data.
void AddTeleportable(engine::SceneObject& root, engine::Rigidbody& body, Player& player, const engine::Value& v)
{
    // The answers object is the portal code's view of the hero. It has to exist and point to the
    // player before the Teleportable receives its address.
    HeroPortalAnswers& answers = root.AddComponent<HeroPortalAnswers>();
    answers.m_Player = &player;
    Teleportable& t = root.AddComponent<Teleportable>();
    t.isDelvar = true;
    t.player = &answers;
    t.body = &body;
    t.useDefaultTeleportBehaviour = v["useDefaultTeleportBehaviour"].AsBool(true);
    t.entranceThresholdLeft = v["entranceThresholdLeft"].AsInt(4);
    t.entranceThresholdRight = v["entranceThresholdRight"].AsInt(4);
    t.entranceThresholdUp = v["entranceThresholdUp"].AsInt(0);
    t.entranceThresholdDown = v["entranceThresholdDown"].AsInt(2);
    t.pushOutOfCollision = v["pushOutOfCollision"].AsBool(true);
    t.horizontalBounds = v["horizontalBounds"].AsFloat(6.0f);
    // The vector serves as a pair here: x is the bound below the hero and y the one above, by
    // default 0 and 18.
    t.verticalBounds = engine::Vec2{v["verticalBoundsBelow"].AsFloat(0.0f), v["verticalBoundsAbove"].AsFloat(18.0f)};
    t.clampWithinPortal = v["clampWithinPortal"].AsBool(true);
    t.clampHorizontalBounds = v["clampHorizontalBounds"].AsFloat(6.0f);
    t.clampVerticalBounds = v["clampVerticalBounds"].AsFloat(10.0f);
    t.playsSound = v["playsSound"].AsBool(true);
    t.postTeleportDelay = v["postTeleportDelay"].AsInt(4);
    // Links back, so the player can reach the component without searching for it.
    player.m_Teleportable = &t;
}
} // namespace

void Player::RegisterTemplate()
{
    // The builder wires parts together by reference, so their order matters: the body and
    // detectors come before the components that point to them, and the player before those that
    // need him. Each value read from the data has a default, so missing entries still give a
    // working value.
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        // This only warns and goes on. IsNull() is asked first, so Has() is not called on an empty
        // value.
        if (v.IsNull() || !v.Has("colliders")) {
            engine::Log::Warning("template \"Player\": no authored values (data/templates/Player.json); built with defaults");
        }
        auto& body = root.AddComponent<engine::Rigidbody>();
        // Collisions must not tip the hero over; he stays upright.
        body.SetFreezeRotation(true);
        body.SetGravityScale(NORMAL_GRAVITY_SCALE);
        // Friction would fight the speeds the hero sets itself every step.
        auto slippery = std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{0.0f, 0.0f});

        const engine::Value& colliders = v["colliders"];
        const int layer = LayerOrDefault(colliders["layer"].AsString("Default"));
        root.SetLayer(layer);
        engine::SceneObject& colliderRoot = root.CreateChild("colliders");
        colliderRoot.SetLayer(layer);
        // Both body sizes are built at once. The small one is switched off further down, so
        // shrinking can swap groups instead of changing collider shapes.
        engine::SceneObject& normalGroup = BuildColliderGroup(colliderRoot, "normal", colliders["normal"], layer, slippery);
        engine::SceneObject& smallGroup = BuildColliderGroup(colliderRoot, "small", colliders["small"], layer, slippery);
        // Pickups, doors and hazards know the hero's body by this tag (not his swings or tools).
        for (engine::SceneObject* o : {&root, &colliderRoot, &normalGroup, &smallGroup}) o->SetTag(std::string(StageController::PLAYER));
        smallGroup.SetActive(false);
        // Water of the water theme is drawn over the hero where his body boxes stand in it.
        auto& waterOverlay = root.AddComponent<AddWaterOverlay>();
        waterOverlay.m_IsPlayer = true;
        // Both body boxes are handed over, also the one of the inactive small group, so the list
        // need not change when the hero shrinks.
        for (engine::SceneObject* group : {&normalGroup, &smallGroup}) {
            if (auto* bodyBox = group->GetComponent<engine::BoxCollider>()) waterOverlay.m_HitBoxes.push_back(bodyBox);
        }

        engine::LayerMask ground;
        const engine::Value& groundLayers = v["groundLayers"];
        // Joins the named layers into one mask. An unknown name adds layer 0 to it, through
        // LayerOrDefault().
        for (size_t i = 0; i < groundLayers.Size(); ++i) ground = ground | engine::LayerMask::Of(LayerOrDefault(groundLayers[i].AsString()));
        auto& groundDetection = root.AddComponent<GroundDetection>();
        groundDetection.m_GroundLayer = ground;
        groundDetection.m_GroundPoints = ReadPoints(v["groundPoints"]);
        // A short list is replaced as a whole, not filled up: two authored points are dropped in
        // favour of the three defaults.
        if (groundDetection.m_GroundPoints.size() < 3) {
            engine::Log::Warning("template \"Player\": fewer than 3 ground points; using the default three");
            groundDetection.m_GroundPoints = {{-5.0f, -0.5f}, {0.0f, -0.5f}, {5.0f, -0.5f}};
        }
        // The push detector sits on its own child, so the root carries a single GroundDetection,
        // the one for the feet. Both look for the same layers and differ in their points and the
        // push flag.
        engine::SceneObject& push = root.CreateChild("push detection");
        groundDetection.ReadWaterSensors(v["waterSensors"]);
        auto& pushDetection = push.AddComponent<GroundDetection>();
        pushDetection.m_GroundLayer = ground;
        pushDetection.m_GroundPoints = ReadPoints(v["pushPoints"]);
        pushDetection.m_PushDetection = true;
        for (GroundDetection* detector : {&groundDetection, &pushDetection}) {
            // The detector's present value is the default, so data without this entry leaves the
            // built-in frequency alone. The crush frequency and the movement values below are read
            // in the same way.
            detector->m_UpdateFreq = v["groundUpdateFreq"].AsInt(detector->m_UpdateFreq);
            // The hero is tested wherever it is: far off screen it may be a second player in the air.
            detector->m_AllowAutoDeactivation = false;
        }
        root.AddComponent<SpikeCollisions>();
        auto& crush = root.AddComponent<CrushDetection>();
        // Crush detection works with the feet detector, so that one has to be created first.
        crush.m_GroundDetection = &groundDetection;
        const engine::Value& box = v["crushBox"];
        crush.m_Left = box["left"].AsFloat(5.0f);
        crush.m_Right = box["right"].AsFloat(5.0f);
        crush.m_Top = box["top"].AsFloat(17.0f);
        crush.m_Bottom = box["bottom"].AsFloat(0.0f);
        crush.m_DetectFrequency = v["crushDetectFrequency"].AsInt(crush.m_DetectFrequency);
        root.AddComponent<MultiplayerOnScreenHandler>().m_SolidGroundLayers = ground;

        const engine::Value& steps = v["stepPoints"];
        root.CreateChild("step point left").SetLocalPosition(ReadPoint(steps["left"], {-7.0f, 1.0f}));
        root.CreateChild("step point right").SetLocalPosition(ReadPoint(steps["right"], {7.0f, 1.0f}));
        engine::SceneObject& head = root.CreateChild("head points");
        AddPoints(head, "head point ", ReadPoints(v["headPoints"]));

        // The name matters: PlayerSorting finds this child by "Sprite" and takes its renderer.
        // Renaming it would leave the sorting without a renderer.
        engine::SceneObject& sprite = root.CreateChild("Sprite");
        auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
        renderer.SetSortingLayerName(v["sortingLayer"].AsString("Default"));
        // Hurt, heal and curse tint the hero through this material, over his armour's palette.
        renderer.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlashRecolour));
        Animated& heroAnim = sprite.AddComponent<Animated>();
        // Chests, shrinking and growing back freeze the world while the hero animates on.
        heroAnim.StepThroughFreezes(root.AddComponent<TimeScaleBypass>());
        // Its OnAwake() stores the renderer's layer and order as the defaults to return to, so the
        // sprite and its sorting layer are set up beforehand.
        root.AddComponent<PlayerSorting>();
        AddHitObjects(sprite);
        // Off until the fatal health change.
        root.AddComponent<PlayerDeathSequence>().SetEnabled(false);
        root.AddComponent<PlayerReviveEffects>();

        // Starts from a copy of the ground mask. The extra layers added below count for automatic
        // steps alone; the ground and push detectors keep the plain mask.
        engine::LayerMask stepLayers = ground;
        const engine::Value& autoStepLayers = v["autoStepLayers"];
        for (size_t i = 0; i < autoStepLayers.Size(); ++i) {
            stepLayers = stepLayers | engine::LayerMask::Of(LayerOrDefault(autoStepLayers[i].AsString()));
        }
        // The flame-jump aura: hidden until a stage with that well effect switches it on.
        engine::SceneObject& aura = root.CreateChild("flame jump effects");
        auto& auraRenderer = aura.AddComponent<engine::SpriteRenderer>();
        auraRenderer.SetSortingLayerName(v["sortingLayer"].AsString("Default"));
        auraRenderer.SetEnabled(false);
        Animated& auraAnim = aura.AddComponent<Animated>();
        // The library knows the clips by their long names, such as "flame jump aura idle"; on the
        // hero they are renamed to the short "hidden" and "idle".
        for (const char* name : {"hidden", "idle"}) auraAnim.AddAnimationFromLibrary(std::string("flame jump aura ") + name).name = name;
        auto& auraEffects = aura.AddComponent<FlameJumpPlayerEffects>();
        auraEffects.anim = &auraAnim;
        auraEffects.renderer = &auraRenderer;
        root.AddComponent<PlayerInCellDirt>();
        // Comes after the body, colliders, detectors and sprite. The buff, the portal component
        // and the aura callback below need his address and therefore follow.
        auto& player = root.AddComponent<Player>();
        root.AddComponent<BerserkerBuff>().player = &player;
        AddTeleportable(root, body, player, v["teleportable"]);
        player.m_FlameJumpEffects = &auraEffects;
        // Inside a cell block or the coffer the aura finishes its loop and hides.
        auraEffects.heroHidden = [hero = engine::Handle<Player>(&player)] {
            const Player* p = hero.Get();
            return p && (p->IsState(Player::INSIDE_CELL) || p->IsState(Player::INSIDE_COFFER));
        };
        // Built from the widened step mask, not from the ground mask.
        player.autoStepFilter = engine::QueryFilter::Solid(stepLayers);
        player.m_Speed = v["speed"].AsFloat(player.m_Speed);
        player.m_MaxFallSpeed = v["maxFallSpeed"].AsFloat(player.m_MaxFallSpeed);
        player.m_Acceleration = v["acceleration"].AsFloat(player.m_Acceleration);
        player.m_JumpForce = v["jumpForce"].AsFloat(player.m_JumpForce);
        player.m_VariableJumpVel = v["variableJumpVel"].AsFloat(player.m_VariableJumpVel);
        // The genie arena's owl rides on the hero's sprite, switched off until the arena.
        player.m_FlappingOwl = &FlappingOwl::AddToHero(player, sprite, v["sortingLayer"].AsString("Default"));
        // Invoked last, when the components and links above are in place, so a listener receives
        // the finished hero.
        OnHeroBuilt.Invoke(player);
    });
    PlayerInput::RegisterTemplate();
    Vazovi::RegisterTemplate();
    TutorialPromptObject::RegisterTemplates();
    PhasingDelvar::RegisterTemplate();
    VazoviBoomerang::RegisterTemplate();
    WaterProjectileBuff::RegisterTemplate();
    // The stage's buff switch sets the hero's flags and the bar's special foods.
    BuffActionLinks::Hooks& buffs = BuffActionLinks::Current();
    // The hero is looked up at each call and not captured, so the hook keeps working when another
    // hero takes over. Without a hero it returns false; otherwise it passes on the result of
    // SetBuffFlag().
    buffs.setHeroFlag = [](std::string_view itemId, bool on) {
        Player* hero = StageController::CurrentHero();
        return hero && hero->SetBuffFlag(itemId, on);
    };
    buffs.setSpecialFood = [](std::string_view foodId, bool on) {
        IHealthBarLink* link = HealthBarLink::Current();
        // The link or its bar may be absent, for instance before a health bar is set up; the
        // request is then dropped.
        if (HealthBar* bar = link ? link->PlayerHealthBar() : nullptr) bar->SetSpecialFood(foodId, on);
    };
    // A stage end and a run reset put the arena owl away.
    StageFlowLinks::LevelHooks().resetFlappingOwl = [] {
        Player* hero = StageController::CurrentHero();
        // Does nothing when there is no hero or his owl no longer exists.
        if (FlappingOwl* owl = hero ? hero->m_FlappingOwl.Get() : nullptr) owl->Reset();
    };
    // The stage's flame-jump flag, each time it is set, shows or hides the hero's aura.
    StageLinks::StageHooks().flameJump = [](StageController& stage, bool on) {
        // Uses the hero of the stage that raised the flag, not the current hero as the hooks above
        // do, and skips a stage without a hero or aura.
        if (stage.m_Player && stage.m_Player->FlameJumpEffects()) stage.m_Player->FlameJumpEffects()->Toggle(on);
    };
    PlayerDeathSequence::RegisterDeathEffectTemplate();
    MazeHeroLink::Install();
    HeroWater::Install();
    TerrainHeroAnswers::Install();
}
