// The genie arena's furniture by template name: the cloud blocks of its rooms ("genie_boss_cloud_platform",
// data/templates/genie_boss_cloud_platform.json), the sky's clouds and rain tile, and the genie's two
// separate arms, which its own template builds under the boss. Clips come from data/animations/genie_boss.json.
#include "bosses/genie_superskeleton/genie/arena/GenieBossArenaTemplates.hpp"

#include <string>
#include <vector>

#include "bosses/framework/BossParts.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossAttackingArm.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossCloudPlatform.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossElectricBar.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossVulnerableArm.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/Throb.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"

namespace Enemies::Genie_Boss {

namespace {

struct ClipName {
    std::string_view library;
    std::string_view played;
    int stateID = -1;
    std::string_view next{};   // played name; empty: as the library has it
};

// An animator on the object playing the named clips; "hidden" shows nothing. A missing clip is
// named once, naming the template, and plays a placeholder.
Animated& Clips(engine::SceneObject& on, std::string_view templateName, const std::vector<ClipName>& clips)
{
    Animated& anim = on.AddComponent<Animated>();
    for (const ClipName& c : clips) {
        if (!engine::AnimationLibrary::Find(c.library)) {
            engine::Log::Error("template \"" + std::string(templateName) + "\": animation \"" + std::string(c.library) +
                               "\" is missing; a placeholder plays instead");
        }
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(c.library);
        a.name = std::string(c.played);
        a.stateID = c.stateID;
        if (!c.next.empty()) a.nextAnimation = std::string(c.next);
        if (c.played == "hidden") {
            for (auto& sprite : a.sprites) sprite = nullptr;
        }
    }
    return anim;
}

// --- Cloud blocks ---

constexpr int kIdleTag = GenieBossCloudPlatform::ANIMATED_STATE_IDLE;
constexpr int kAppearTag = GenieBossCloudPlatform::ANIMATED_STATE_APPEARING;
constexpr int kHiddenTag = GenieBossCloudPlatform::ANIMATED_STATE_HIDDEN;

const std::vector<ClipName>& CloudClips()
{
    static const std::vector<ClipName> clips = {
        {"genie boss cloud idle", "idle", kIdleTag},
        {"genie boss cloud hidden", "hidden", kHiddenTag},
        {"genie boss cloud appear", "appear", kAppearTag, "idle"},
        {"genie boss cloud appear_telegraph_electrocute", "appear_telegraph_electrocute", kAppearTag, "telegraph_electrocute"},
        {"genie boss cloud telegraph_electrocute", "telegraph_electrocute", kIdleTag},
        {"genie boss cloud electrocute", "electrocute", kIdleTag},
        {"genie boss cloud telegraph_disappear", "telegraph_disappear", kIdleTag},
    };
    return clips;
}

void BuildCloudPlatform(engine::SceneObject& root, const engine::Value& v)
{
    GenieBossCloudPlatform& cloud = root.AddComponent<GenieBossCloudPlatform>();
    cloud.width = v["width"].AsInt(16);
    cloud.height = v["height"].AsInt(16);
    const engine::Vec2 size{static_cast<float>(cloud.width), static_cast<float>(cloud.height)};

    engine::SceneObject& picture = root.CreateChild("picture");
    engine::SpriteRenderer& sprite = picture.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName(v["sortingLayer"].AsString("Default"));
    sprite.SetSortingOrder(v["sortingOrder"].AsInt(0));
    cloud.animated = &Clips(picture, GenieBossCloudPlatform::kTemplate, CloudClips());
    cloud.shake = &picture.AddComponent<Shake>();
    cloud.throb = &picture.AddComponent<Throb>();

    engine::SceneObject& overlay = root.CreateChild("electricity");
    engine::SpriteRenderer& overlaySprite = overlay.AddComponent<engine::SpriteRenderer>();
    overlaySprite.SetSortingLayerName(v["sortingLayer"].AsString("Default"));
    overlaySprite.SetSortingOrder(v["sortingOrder"].AsInt(0) + 1);
    overlaySprite.SetEnabled(false);
    cloud.electricityOverlay = &Clips(overlay, GenieBossCloudPlatform::kTemplate, {{"genie boss cloud electricity", "electricity"}});

    // The hero stands on the solid box, and his strikes land on it.
    engine::SceneObject& solid = root.CreateChild("solid");
    solid.SetLayer(BossParts::LayerOr("Destructible", 0));
    solid.AddComponent<engine::BoxCollider>().SetSize(size);
    Destructible& destructible = solid.AddComponent<Destructible>();
    engine::Handle<GenieBossCloudPlatform> self(&cloud);
    destructible.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
        if (GenieBossCloudPlatform* c = self.Get()) c->OnHit(hit);
    });
    cloud.solidCollision = &solid;

    engine::SceneObject& zap = BossParts::KillerBox(root, "electrocute", size).GetObject();
    GenieBossArenaTemplates::MakeElectric(zap);
    zap.SetActive(false);
    cloud.electrocuteAttackTrigger = &zap;

    auto& importer = root.AddComponent<ObjectImporter>();
    // A block's middle is its editor tile's middle.
    importer.m_EditorToGamePositionOffset = {0.5f * size.x, -0.5f * size.y, 0.0f};
    importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
        if (GenieBossCloudPlatform* c = self.Get()) c->OnInit(data);
    });
}

// A cloud block with a part slot on its top: a genie arm pushes up out of it, the cloud throbs as the
// arm arrives, and the slot closes while the cloud is gone.
void BuildCloudWithSlot(engine::SceneObject& root, const engine::Value& v)
{
    BuildCloudPlatform(root, v);
    GenieBossCloudPlatform& cloud = *root.GetComponent<GenieBossCloudPlatform>();
    engine::SceneObject& slots = root.CreateChild("slots");
    GenieBossPartSlotGroup& group = slots.AddComponent<GenieBossPartSlotGroup>();
    GenieBossPartSlot slot;
    slot.name = "top";
    slot.direction = {0.0f, 1.0f};
    slot.sortingLayer = v["sortingLayer"].AsString("Default");
    slot.sortingOrder = v["sortingOrder"].AsInt(0);
    group.partSlots.push_back(slot);
    cloud.slotGroup = &group;
    engine::Handle<GenieBossCloudPlatform> self(&cloud);
    group.partSlots[0].onGenieEnterEffects.Add([self](bool vertically) {
        if (GenieBossCloudPlatform* c = self.Get()) c->OnGenieEnterEffects(vertically);
    });
    engine::Handle<GenieBossPartSlotGroup> slotsHandle(&group);
    const float halfHeight = 0.5f * static_cast<float>(cloud.height);
    // The slot stands on the cloud's top, the part waits inside it (world points once the room is placed).
    root.GetComponent<ObjectImporter>()->m_InitEvent.Add([slotsHandle, halfHeight](const ObjectImporter::INIT_DATA& data) {
        GenieBossPartSlotGroup* g = slotsHandle.Get();
        if (!g) return;
        for (GenieBossPartSlot& s : g->partSlots) {
            s.placedOnGroup = true;
            s.localPosition = engine::Vec3{0.0f, halfHeight, 0.0f};
            s.localEnterPosition = engine::Vec3{};
        }
        g->PlaceSlots();
        g->OnInit(data);
    });
}

// --- Part slots ---

// A chunk cell in the air beside a surface: one slot whose part pushes out of that surface, facing
// the cell. The slot stands on the surface's edge; the part waits a tile and a half behind it.
struct SlotFacing {
    std::string_view name;
    engine::Vec2 direction;
};
constexpr SlotFacing kSlotFacings[] = {
    {"genie_boss_part_slot_up", {0.0f, 1.0f}},
    {"genie_boss_part_slot_down", {0.0f, -1.0f}},
    {"genie_boss_part_slot_left", {-1.0f, 0.0f}},
    {"genie_boss_part_slot_right", {1.0f, 0.0f}},
};
constexpr float kSlotToSurface = 8.0f;
constexpr float kSlotEnterDepth = 24.0f;

void BuildPartSlot(engine::SceneObject& root, const engine::Value& v, engine::Vec2 direction)
{
    GenieBossPartSlotGroup& group = root.AddComponent<GenieBossPartSlotGroup>();
    GenieBossPartSlot slot;
    slot.name = std::string(root.Name());
    slot.direction = direction;
    slot.sortingLayer = v["sortingLayer"].AsString("Default");
    slot.sortingOrder = v["sortingOrder"].AsInt(0);
    group.partSlots.push_back(slot);
    auto& importer = root.AddComponent<ObjectImporter>();
    importer.m_EditorToGamePositionOffset = {8.0f, -8.0f, 0.0f};   // the cell's middle
    engine::Handle<GenieBossPartSlotGroup> self(&group);
    importer.m_InitEvent.Add([self, direction](const ObjectImporter::INIT_DATA& data) {
        GenieBossPartSlotGroup* g = self.Get();
        if (!g) return;
        // The slot's points follow the cell (world points once the room is placed).
        const engine::Vec3 d{direction.x, direction.y, 0.0f};
        for (GenieBossPartSlot& s : g->partSlots) {
            s.placedOnGroup = true;
            s.localPosition = d * -kSlotToSurface;
            s.localEnterPosition = s.localPosition - d * kSlotEnterDepth;
        }
        g->PlaceSlots();
        g->OnInit(data);
    });
}

// --- Sky ---

struct SkyCloudLook {
    std::string_view name;
    int width, height;
};
constexpr SkyCloudLook kSkyClouds[] = {
    {"genie_boss_sky_cloud_a", 96, 36},
    {"genie_boss_sky_cloud_b", 64, 28},
    {"genie_boss_sky_cloud_c", 128, 44},
};
constexpr engine::Color kSkyCloudColour{0.78f, 0.82f, 1.0f, 0.85f};
constexpr engine::Color kSkyCloudStormColour{0.32f, 0.30f, 0.52f, 1.0f};
constexpr engine::Color kSkyCloudLitColour{0.74f, 0.70f, 0.96f, 1.0f};
constexpr int kSkyCloudOrder = -950;   // behind the rooms' backdrops

void BuildSkyCloud(engine::SceneObject& root, const SkyCloudLook& look)
{
    engine::PlaceholderDesc art;
    art.width = look.width;
    art.height = look.height;
    art.hasColor = true;
    art.color = kSkyCloudColour;
    art.shape = engine::PlaceholderShape::ROUND;   // a soft puff, not a block
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get("genie boss sky cloud " + std::to_string(look.width), art));
    sprite.SetSortingLayerName("Background");
    sprite.SetSortingOrder(kSkyCloudOrder);
    // The storm's darker copy over it, faded in and tinted by the lightning.
    engine::SceneObject& storm = root.CreateChild("storm");
    engine::PlaceholderDesc dark = art;
    dark.color = kSkyCloudStormColour;
    engine::SpriteRenderer& overlay = storm.AddComponent<engine::SpriteRenderer>();
    overlay.SetSprite(engine::SpriteLibrary::Get("genie boss sky cloud storm " + std::to_string(look.width), dark));
    overlay.SetSortingLayerName("Background");
    overlay.SetSortingOrder(kSkyCloudOrder + 1);
    const engine::MaterialPtr material = engine::Material::Create(engine::Shaders::kTintFlashRecolour);
    overlay.SetSharedMaterial(material);
    overlay.SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    // Set 0 keeps the storm's colour; set 1, while the lightning flashes, lights it from within.
    RecolourSprite& recolour = storm.AddComponent<RecolourSprite>();
    recolour.m_Sr = engine::Handle<engine::SpriteRenderer>(&overlay);
    recolour.m_RecolourMaterial = material;
    for (const engine::Color to : {kSkyCloudStormColour, kSkyCloudLitColour}) {
        RecolourSprite::ColorSwap swap;
        swap.UseColors = true;
        swap.color1 = kSkyCloudStormColour;
        swap.color2 = to;
        recolour.m_SubstitutionSets.push_back({{swap}});
    }
    recolour.SetCurrentSubstitutionSet(0);
}

// Rain: thin slanted streaks scattered over a tile, falling a quarter of the tile per frame. Drawn
// here once (the same streaks on every tile, so the tiles join into one sheet of rain).
constexpr int kRainTileW = 288, kRainTileH = 224;
constexpr int kRainFrames = 4;
constexpr int kRainStreaks = 60;
constexpr int kRainStreakLength = 10;
constexpr uint8_t kRainStreakAlpha = 150;

const std::vector<engine::SpritePtr>& RainFrames()
{
    static const std::vector<engine::SpritePtr> frames = [] {
        std::vector<engine::SpritePtr> out;
        for (int f = 0; f < kRainFrames; ++f) {
            engine::Image image;
            image.width = kRainTileW;
            image.height = kRainTileH;
            image.rgba.assign(static_cast<size_t>(kRainTileW * kRainTileH * 4), 0);
            for (int i = 0; i < kRainStreaks; ++i) {
                // A fixed scatter (a multiplicative hash), so every run draws the same rain.
                const uint32_t h = static_cast<uint32_t>(i + 1) * 2654435761u;
                const int x0 = static_cast<int>(h % kRainTileW);
                const int y0 = static_cast<int>((h >> 12) % kRainTileH) + f * kRainTileH / kRainFrames;
                for (int k = 0; k < kRainStreakLength; ++k) {
                    const int x = ((x0 - k / 3) % kRainTileW + kRainTileW) % kRainTileW;
                    const int y = (y0 + k) % kRainTileH;
                    image.SetPixel(x, y, engine::Color{0.75f, 0.82f, 1.0f, kRainStreakAlpha / 255.0f});
                }
            }
            engine::TexturePtr texture = engine::Texture::FromImage(image, "genie boss rain " + std::to_string(f));
            out.push_back(engine::Sprite::Create(texture, {0.5f, 0.5f}, 1.0f, "genie boss rain " + std::to_string(f)));
        }
        return out;
    }();
    return frames;
}

void BuildRainTile(engine::SceneObject& root, const engine::Value&)
{
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName("Debris foreground");
    Animated::ANIMATION rain;
    rain.name = "rain";
    rain.fps = 12.0f;
    rain.sprites = RainFrames();
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimation(std::move(rain));
    anim.SetEnabled(false);
}

// --- Arms ---

const std::vector<ClipName>& ForearmClips()
{
    static const std::vector<ClipName> clips = {
        {"genie boss attacking arm hidden", "hidden"},
        {"genie boss attacking arm appear", "appear"},
        {"genie boss attacking arm idle", "idle"},
        {"genie boss attacking arm shoot", "shoot", -1, "idle"},
        {"genie boss attacking arm disappear", "disappear"},
    };
    return clips;
}

const std::vector<ClipName>& HandClips()
{
    static const std::vector<ClipName> clips = {
        {"genie boss attacking hand hidden", "hidden"},
        {"genie boss attacking hand appear", "appear", -1, "idle"},
        {"genie boss attacking hand idle", "idle"},
        {"genie boss attacking hand shoot", "shoot", -1, "idle"},
        {"genie boss attacking hand disappear", "disappear"},
    };
    return clips;
}

const std::vector<ClipName>& VulnerableClips()
{
    static const std::vector<ClipName> clips = {
        {"genie boss vulnerable arm hidden", "hidden"},
        {"genie boss vulnerable arm appear", "appear"},
        {"genie boss vulnerable arm idle", "idle"},
        {"genie boss vulnerable arm idle_alt", "idle_alt", -1, "idle"},
        {"genie boss vulnerable arm disappear", "disappear"},
    };
    return clips;
}

constexpr engine::Vec2 kArmBox{12.0f, 36.0f};
constexpr float kArmBoxLift = 20.0f;
constexpr int kPartIndexVulnerable = 0;
constexpr int kPartIndexAttacking = 1;

// The part's common body: a visible body to switch off, its hurting and hittable boxes, and its
// drawing layer taken from the slot it comes out of.
GenieBossPart& PartBody(engine::SceneObject& arm, Enemy& enemy, std::string_view id, int partIndex, engine::SceneObject*& body)
{
    GenieBossPart& part = arm.AddComponent<GenieBossPart>();
    part.id = std::string(id);
    part.partIndex = partIndex;
    part.sortingGroup = &arm.AddComponent<engine::SortingGroup>();
    body = &arm.CreateChild("body");
    part.toggleObject = body;
    part.attackTriggerObjects.push_back(&BossParts::KillerBox(*body, "attack", kArmBox, {0.0f, kArmBoxLift}).GetObject());
    // Hits on the boss that touch this box are offered to the part.
    engine::SceneObject& hurtbox = body->CreateChild("hurtbox");
    hurtbox.SetTag(std::string(StageController::DEADLY));
    hurtbox.SetLayer(BossParts::LayerOr("enemy", 0));
    engine::BoxCollider& box = hurtbox.AddComponent<engine::BoxCollider>();
    box.SetSize(kArmBox);
    box.SetOffset({0.0f, kArmBoxLift});
    box.SetTrigger(true);
    part.solidColliderObjects.push_back(&hurtbox);
    (void)enemy;
    return part;
}

engine::SpriteRenderer& PartPicture(engine::SceneObject& on, std::string_view name)
{
    engine::SceneObject& o = on.CreateChild(std::string(name));
    engine::SpriteRenderer& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName("Default");
    return sprite;
}

} // namespace

void GenieBossArenaTemplates::BuildArms(engine::SceneObject& root, GenieBoss& genie, Enemy& enemy)
{
    // The attacking arm: a forearm that drives the hand, its crackle and its muzzle flash.
    {
        engine::SceneObject& arm = root.CreateChild("attacking arm");
        engine::SceneObject* body = nullptr;
        GenieBossPart& part = PartBody(arm, enemy, GenieBoss::SEPARATE_PART_ATTACKING_ARM, kPartIndexAttacking, body);
        GenieBossAttackingArm& attacking = arm.AddComponent<GenieBossAttackingArm>();
        engine::SpriteRenderer& forearm = PartPicture(*body, "forearm");
        attacking.forearmAnimated = &Clips(forearm.GetObject(), kArmsTemplate, ForearmClips());
        part.animated = attacking.forearmAnimated;
        part.renderers.push_back(&forearm);
        engine::SceneObject& flip = forearm.GetObject().CreateChild("hand flip");
        flip.SetLocalPosition(engine::Vec3{0.0f, 36.0f, 0.0f});
        attacking.handFlipPivot = &flip;
        engine::SpriteRenderer& hand = PartPicture(flip, "hand");
        attacking.handAnimated = &Clips(hand.GetObject(), kArmsTemplate, HandClips());
        part.renderers.push_back(&hand);
        engine::SpriteRenderer& crackle = PartPicture(*body, "electricity");
        attacking.electricityOverlays.push_back(&Clips(crackle.GetObject(), kArmsTemplate, {{"genie boss arm electricity", "electricity"}}));
        engine::SpriteRenderer& flash = PartPicture(flip, "shoot flash");
        attacking.shootEffect = &Clips(flash.GetObject(), kArmsTemplate, {{"genie boss arm shoot flash", "shoot"}});
        engine::SceneObject& muzzle = flip.CreateChild("spawn projectile");
        muzzle.SetLocalPosition(engine::Vec3{0.0f, 8.0f, 0.0f});
        attacking.spawnProjectilePivot = &muzzle;
        engine::SceneObject& centre = body->CreateChild("centre");
        centre.SetLocalPosition(engine::Vec3{0.0f, kArmBoxLift, 0.0f});
        attacking.centrePivot = &centre;
        attacking.Bind(part);
        genie.separateParts.push_back(&part);
    }
    // The vulnerable arm: it takes the room's damage and drops the cage key.
    {
        engine::SceneObject& arm = root.CreateChild("vulnerable arm");
        engine::SceneObject* body = nullptr;
        GenieBossPart& part = PartBody(arm, enemy, GenieBoss::SEPARATE_PART_VULNERABLE_ARM, kPartIndexVulnerable, body);
        part.delayDisappearWhenHitAndNotDefeated = true;
        GenieBossVulnerableArm& vulnerable = arm.AddComponent<GenieBossVulnerableArm>();
        engine::SpriteRenderer& picture = PartPicture(*body, "picture");
        Animated& anim = Clips(picture.GetObject(), kArmsTemplate, VulnerableClips());
        // The defeat variant of its sinking back, for the hit that finishes the room.
        Animated::ANIMATION defeat = Animated::ANIMATION::FromClip(*engine::AnimationLibrary::FindOrPlaceholder(
            "genie boss vulnerable arm disappear_defeat"));
        defeat.name = "disappear";
        anim.AddAnimationSwap({"disappear", {std::make_shared<Animated::ANIMATION>(std::move(defeat))}, nullptr});
        vulnerable.animated = &anim;
        part.animated = &anim;
        part.renderers.push_back(&picture);
        engine::SceneObject& key = body->CreateChild("key spawn");
        key.SetLocalPosition(engine::Vec3{0.0f, kArmBoxLift, 0.0f});
        vulnerable.keySpawnPoint = &key;
        engine::SceneObject& centre = body->CreateChild("centre");
        centre.SetLocalPosition(engine::Vec3{0.0f, kArmBoxLift, 0.0f});
        vulnerable.centrePivot = &centre;
        vulnerable.Bind(part);
        genie.separateParts.push_back(&part);
    }
}

void GenieBossArenaTemplates::MakeElectric(engine::SceneObject& trigger)
{
    DoDamage& damage = trigger.AddComponent<DoDamage>();
    damage.m_DamagePoints = GenieBoss::kElectrocuteHalfPips;
    damage.m_Electrocutes = true;
    damage.m_EnemyInstantKill = false;
    damage.m_DestroyCollectibles = false;
}

void GenieBossArenaTemplates::Register()
{
    GenieBossCloudPlatform::InstallLevelHook();
    engine::Templates::Register(std::string(GenieBossCloudPlatform::kTemplate), BuildCloudPlatform);
    engine::Templates::Register(std::string(kCloudWithSlotTemplate), BuildCloudWithSlot);
    GenieBossElectricBar::RegisterTemplate();
    for (const SkyCloudLook& look : kSkyClouds) {
        engine::Templates::Register(std::string(look.name), [look](engine::SceneObject& root, const engine::Value&) { BuildSkyCloud(root, look); });
    }
    engine::Templates::Register(std::string(kRainTemplate), BuildRainTile);
    for (const SlotFacing& f : kSlotFacings) {
        const engine::Vec2 d = f.direction;
        engine::Templates::Register(std::string(f.name), [d](engine::SceneObject& root, const engine::Value& v) { BuildPartSlot(root, v, d); });
    }
}

} // namespace Enemies::Genie_Boss
