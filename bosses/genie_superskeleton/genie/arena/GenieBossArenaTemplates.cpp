// The genie arena's furniture by template name: the cloud blocks of its rooms ("genie_boss_cloud_platform",
// data/templates/genie_boss_cloud_platform.json), the sky's clouds and rain tile, and the genie's two
// separate arms, which its own template builds under the boss. Clips come from data/animations/genie_boss.json.
#include "bosses/genie_superskeleton/genie/arena/GenieBossArenaTemplates.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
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

// One entry of a clip table: which library clip to load and the name the game code plays it by.
// The views point at string literals, so the static tables can keep them without owning any text.
struct ClipName {
    std::string_view library;
    std::string_view played;
    // The cloud's clips pass a tag here, while the arms' clips leave it at -1. A row that needs
    // only a next clip must still write the -1, because the members are filled in order.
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
        // The reference is used only within this pass of the loop, before another clip is added to
        // the animator.
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(c.library);
        a.name = std::string(c.played);
        a.stateID = c.stateID;
        // With no name given, whatever the library clip says about its successor stays in force.
        if (!c.next.empty()) a.nextAnimation = std::string(c.next);
        // The test is on the played name, so a library clip played as "hidden" loses its pictures
        // whatever it holds. Its frames become null but keep their number, so the clip still has
        // its length.
        if (c.played == "hidden") {
            for (auto& sprite : a.sprites) sprite = nullptr;
        }
    }
    return anim;
}

// --- Cloud blocks ---

constexpr int kIdleTag = GenieBossCloudPlatform::ANIMATED_STATE_IDLE;
// Several clips share one tag: idle, both plain telegraphs and electrocute carry the idle tag, and
// the two appearing clips carry this one. Code that has to tell electrocute from idle must
// therefore go by the played name, not the tag.
constexpr int kAppearTag = GenieBossCloudPlatform::ANIMATED_STATE_APPEARING;
constexpr int kHiddenTag = GenieBossCloudPlatform::ANIMATED_STATE_HIDDEN;

const std::vector<ClipName>& CloudClips()
{
    // Built once, on the first call, and shared by every cloud. The two appearing clips name their
    // successor, so a cloud runs on into idle or into the electric telegraph by itself; the last
    // three rows leave that to the library.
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

// Builds the root with the cloud's logic and hangs the picture, the electric overlay, the solid
// box and the electrocuting box under it as separate children, so each can be switched or moved
// alone. The cloud keeps plain pointers to these parts, which belong to the same object tree.
void BuildCloudPlatform(engine::SceneObject& root, const engine::Value& v)
{
    GenieBossCloudPlatform& cloud = root.AddComponent<GenieBossCloudPlatform>();
    // Width and height set the solid box, the electrocuting box and the placing offset together,
    // so a change in the data moves all three. A missing value gives 16.
    cloud.width = v["width"].AsInt(16);
    cloud.height = v["height"].AsInt(16);
    const engine::Vec2 size{static_cast<float>(cloud.width), static_cast<float>(cloud.height)};

    engine::SceneObject& picture = root.CreateChild("picture");
    engine::SpriteRenderer& sprite = picture.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName(v["sortingLayer"].AsString("Default"));
    sprite.SetSortingOrder(v["sortingOrder"].AsInt(0));
    cloud.animated = &Clips(picture, GenieBossCloudPlatform::kTemplate, CloudClips());
    // Shake and throb sit on the picture child, apart from the solid box, which hangs directly
    // from the root.
    cloud.shake = &picture.AddComponent<Shake>();
    cloud.throb = &picture.AddComponent<Throb>();

    engine::SceneObject& overlay = root.CreateChild("electricity");
    engine::SpriteRenderer& overlaySprite = overlay.AddComponent<engine::SpriteRenderer>();
    overlaySprite.SetSortingLayerName(v["sortingLayer"].AsString("Default"));
    // One step above the cloud's own order in the same layer, so the crackle is drawn over the
    // picture. If the data moves the cloud's order, the overlay follows it.
    overlaySprite.SetSortingOrder(v["sortingOrder"].AsInt(0) + 1);
    // Only the renderer is switched off; the overlay's object and its animator remain active.
    overlaySprite.SetEnabled(false);
    cloud.electricityOverlay = &Clips(overlay, GenieBossCloudPlatform::kTemplate, {{"genie boss cloud electricity", "electricity"}});

    // The hero stands on the solid box, and his strikes land on it.
    engine::SceneObject& solid = root.CreateChild("solid");
    solid.SetLayer(BossParts::LayerOr("Destructible", 0));
    solid.AddComponent<engine::BoxCollider>().SetSize(size);
    Destructible& destructible = solid.AddComponent<Destructible>();
    // The callbacks below hold a handle and test it on each call instead of keeping a bare
    // pointer, so an event that comes after the cloud is gone does nothing.
    engine::Handle<GenieBossCloudPlatform> self(&cloud);
    destructible.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
        if (GenieBossCloudPlatform* c = self.Get()) c->OnHit(hit);
    });
    cloud.solidCollision = &solid;

    // This box has the same size as the solid one, so the shock covers the whole block. It starts
    // inactive, and the cloud is given the object so that it can switch it on.
    engine::SceneObject& zap = BossParts::KillerBox(root, "electrocute", size).GetObject();
    GenieBossArenaTemplates::MakeElectric(zap);
    zap.SetActive(false);
    cloud.electrocuteAttackTrigger = &zap;

    // The offset leads from the tile's top left corner to its middle, with y pointing up. A cloud
    // of 48 by 32 gets (24, -16).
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
    // This must come first: the next line and the importer lookup further down both use components
    // it adds, and neither checks for null.
    BuildCloudPlatform(root, v);
    GenieBossCloudPlatform& cloud = *root.GetComponent<GenieBossCloudPlatform>();
    engine::SceneObject& slots = root.CreateChild("slots");
    GenieBossPartSlotGroup& group = slots.AddComponent<GenieBossPartSlotGroup>();
    GenieBossPartSlot slot;
    slot.name = "top";
    slot.direction = {0.0f, 1.0f};
    slot.sortingLayer = v["sortingLayer"].AsString("Default");
    slot.sortingOrder = v["sortingOrder"].AsInt(0);
    // The list takes a copy of the slot, so everything set on the local one has to be set before
    // this line.
    group.partSlots.push_back(slot);
    cloud.slotGroup = &group;
    engine::Handle<GenieBossCloudPlatform> self(&cloud);
    // The listener goes on the slot in the list, not on the local variable, which is a separate
    // copy by now and ends with this function.
    group.partSlots[0].onGenieEnterEffects.Add([self](bool vertically) {
        if (GenieBossCloudPlatform* c = self.Get()) c->OnGenieEnterEffects(vertically);
    });
    engine::Handle<GenieBossPartSlotGroup> slotsHandle(&group);
    // Read once while building and captured by value, so a later change to the cloud's height does
    // not move the slot. For a cloud 32 high it is 16: the slot stands 16 above the middle and the
    // part waits at the middle.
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
        // The order matters: the local points are set first, then placed, and only then does the
        // group get its own init call, with its slots already in position.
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
// Each name is both a template name and, through the root's name, usually the source of the slot's
// name; the direction is what the builder falls back on when the data gives none.
constexpr SlotFacing kSlotFacings[] = {
    {"genie_boss_part_slot_up", {0.0f, 1.0f}},
    {"genie_boss_part_slot_down", {0.0f, -1.0f}},
    {"genie_boss_part_slot_left", {-1.0f, 0.0f}},
    {"genie_boss_part_slot_right", {1.0f, 0.0f}},
};
// The look and reach of a slot come from data/templates/genie_boss_part_slot_*.json; without it the
// slot and the part's waiting point sit on the cell's middle.
constexpr float kSlotToSurface = 0.0f;
constexpr float kSlotEnterDepth = 0.0f;

// One builder serves all four facings; Register binds the facing for each name. The data may
// override the direction and sets the two distances, which are applied only once the importer
// reports that the object has been placed.
void BuildPartSlot(engine::SceneObject& root, const engine::Value& v, engine::Vec2 facing)
{
    GenieBossPartSlotGroup& group = root.AddComponent<GenieBossPartSlotGroup>();
    GenieBossPartSlot slot;
    slot.name = std::string(root.Name());
    const engine::Value& authored = v["direction"];
    // A direction counts only if it has exactly two entries; any other size gives the template's
    // own facing, and an unreadable entry falls back on that axis alone. The vector is not
    // normalised, so it should have length 1, or it stretches both distances below.
    const engine::Vec2 direction = authored.Size() == 2 ? engine::Vec2{authored[0].AsFloat(facing.x), authored[1].AsFloat(facing.y)} : facing;
    const float toSurface = v["toSurface"].AsFloat(kSlotToSurface);
    const float enterDepth = v["enterDepth"].AsFloat(kSlotEnterDepth);
    slot.direction = direction;
    slot.sortingLayer = v["sortingLayer"].AsString("Default");
    slot.sortingOrder = v["sortingOrder"].AsInt(0);
    group.partSlots.push_back(slot);
    auto& importer = root.AddComponent<ObjectImporter>();
    importer.m_EditorToGamePositionOffset = {8.0f, -8.0f, 0.0f};   // the cell's middle
    engine::Handle<GenieBossPartSlotGroup> self(&group);
    importer.m_InitEvent.Add([self, direction, toSurface, enterDepth](const ObjectImporter::INIT_DATA& data) {
        GenieBossPartSlotGroup* g = self.Get();
        if (!g) return;
        // The slot's points follow the cell (world points once the room is placed).
        const engine::Vec3 d{direction.x, direction.y, 0.0f};
        for (GenieBossPartSlot& s : g->partSlots) {
            s.placedOnGroup = true;
            // Both points lie behind the facing. For an upward slot with toSurface 8 and
            // enterDepth 24, the slot lands at (0, -8) from the cell's middle and the part waits
            // at (0, -32), then travels 24 up to come out.
            s.localPosition = d * -toSurface;
            s.localEnterPosition = s.localPosition - d * enterDepth;
        }
        g->PlaceSlots();
        g->OnInit(data);
    });
}

// --- Sky ---

// The sky's clouds; their size, colours and depth come from data/templates/genie_boss_sky_cloud_*.json
// (without it, a plain white puff).
struct SkyCloudLook {
    std::string_view name;
};
// Each name serves twice: as the template's name in Register and as the sprite's name in the
// library, where the dark copy adds " storm" to it.
constexpr SkyCloudLook kSkyClouds[] = {{"genie_boss_sky_cloud_a"}, {"genie_boss_sky_cloud_b"}, {"genie_boss_sky_cloud_c"}};
constexpr int kSkyCloudWidth = 64;
constexpr int kSkyCloudHeight = 32;
// The fallback for all three colours, so a cloud without data looks the same calm, stormy or lit.
constexpr engine::Color kSkyCloudColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kSkyCloudOrder = 0;

// Draws the cloud as two sprites on top of each other, the calm one on the root and the storm one
// on a child, so the storm can be faded in by the child's alpha without touching the calm picture.
void BuildSkyCloud(engine::SceneObject& root, const engine::Value& v, const SkyCloudLook& look)
{
    const engine::Color colour = GenieBossArenaTemplates::ColourFrom(v["colour"], kSkyCloudColour);
    const engine::Color stormColour = GenieBossArenaTemplates::ColourFrom(v["stormColour"], kSkyCloudColour);
    const engine::Color litColour = GenieBossArenaTemplates::ColourFrom(v["litColour"], kSkyCloudColour);
    const std::string layer = v["sortingLayer"].AsString("Background");
    const int order = v["sortingOrder"].AsInt(kSkyCloudOrder);
    engine::PlaceholderDesc art;
    // Sizes are forced into 1 to 1024: a width of 0 becomes 1 and one of 5000 becomes 1024.
    art.width = std::clamp(v["width"].AsInt(kSkyCloudWidth), 1, 1024);
    art.height = std::clamp(v["height"].AsInt(kSkyCloudHeight), 1, 1024);
    art.hasColor = true;
    art.color = colour;
    art.shape = engine::PlaceholderShape::ROUND;   // a soft puff, not a block
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get(std::string(look.name), art));
    sprite.SetSortingLayerName(layer);
    sprite.SetSortingOrder(order);
    // The storm's darker copy over it, faded in and tinted by the lightning.
    engine::SceneObject& storm = root.CreateChild("storm");
    // Copied from the calm puff with only the colour changed, so both descriptions have the same
    // size and shape and the storm covers the puff exactly.
    engine::PlaceholderDesc dark = art;
    dark.color = stormColour;
    engine::SpriteRenderer& overlay = storm.AddComponent<engine::SpriteRenderer>();
    overlay.SetSprite(engine::SpriteLibrary::Get(std::string(look.name) + " storm", dark));
    overlay.SetSortingLayerName(layer);
    overlay.SetSortingOrder(order + 1);
    // A new material for each cloud, so changing one cloud's colours leaves the others alone. The
    // renderer and the recolouring component below must be given this same material, or the swaps
    // would be set on one that is not drawn.
    const engine::MaterialPtr material = engine::Material::Create(engine::Shaders::kTintFlashRecolour);
    overlay.SetSharedMaterial(material);
    // Alpha 0 keeps the storm layer unseen until something raises it.
    overlay.SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    // Set 0 keeps the storm's colour; set 1, while the lightning flashes, lights it from within.
    RecolourSprite& recolour = storm.AddComponent<RecolourSprite>();
    recolour.m_Sr = engine::Handle<engine::SpriteRenderer>(&overlay);
    recolour.m_RecolourMaterial = material;
    // The order of this list fixes the set numbers: the first pass swaps the storm colour for
    // itself, the second for the lit colour. The colour to be replaced is the very one the dark
    // puff is described with.
    for (const engine::Color to : {stormColour, litColour}) {
        RecolourSprite::ColorSwap swap;
        swap.UseColors = true;
        swap.color1 = stormColour;
        swap.color2 = to;
        recolour.m_SubstitutionSets.push_back({{swap}});
    }
    // Chosen only after both sets are in the list, so that number 0 exists.
    recolour.SetCurrentSubstitutionSet(0);
}

// Rain: thin slanted streaks scattered over a tile, falling a quarter of the tile per frame. Drawn
// here once per look (the same streaks on every tile, so the tiles join into one sheet of rain).
// Its look comes from data/templates/genie_boss_rain.json; without it, an empty tile.
struct RainLook {
    // These defaults are also the fallbacks when the data lacks a value: one blank frame of 16 by
    // 16, since there are no streaks to draw.
    int width = 16, height = 16;
    int frames = 1;
    int streaks = 0;
    int streakLength = 1;
    engine::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    // The order used by the frame cache. Every field that changes the drawing has to appear in
    // both ties; one left out would let two looks that differ only there share the same frames.
    bool operator<(const RainLook& o) const
    {
        return std::tie(width, height, frames, streaks, streakLength, colour.r, colour.g, colour.b, colour.a) <
               std::tie(o.width, o.height, o.frames, o.streaks, o.streakLength, o.colour.r, o.colour.g, o.colour.b, o.colour.a);
    }
};
constexpr float kRainFps = 12.0f;
// At this limit a frame takes 2048 x 2048 x 4 = 16,777,216 bytes, a product that still fits the
// int arithmetic used when the image is allocated.
constexpr int kRainMaxSide = 2048;

const std::vector<engine::SpritePtr>& RainFrames(const RainLook& look)
{
    // Kept until the program ends, so a look is drawn only on its first use. The returned
    // reference stays good when other looks are added, because a map does not move its entries.
    static std::map<RainLook, std::vector<engine::SpritePtr>> s_Frames;
    auto found = s_Frames.find(look);
    if (found != s_Frames.end()) return found->second;
    std::vector<engine::SpritePtr>& out = s_Frames[look];
    for (int f = 0; f < look.frames; ++f) {
        engine::Image image;
        image.width = look.width;
        image.height = look.height;
        // All zeros is fully transparent, so only the streaks show.
        image.rgba.assign(static_cast<size_t>(look.width * look.height * 4), 0);
        for (int i = 0; i < look.streaks; ++i) {
            // A fixed scatter (a multiplicative hash), so every run draws the same rain.
            const uint32_t h = static_cast<uint32_t>(i + 1) * 2654435761u;
            // Across and down come from different bits of the hash, so they do not run in step. On
            // a 64 by 64 tile the first streak starts at x 49 and y 55.
            const int x0 = static_cast<int>(h % static_cast<uint32_t>(look.width));
            // Each frame lowers the streaks by the tile's height divided by the number of frames.
            // With 64 and 4 the shifts are 0, 16, 32 and 48, and the next would be 64, a full
            // tile, so the loop closes without a jump. Multiplying before dividing keeps the
            // rounding error from adding up.
            const int y0 = static_cast<int>((h >> 12) % static_cast<uint32_t>(look.height)) + f * look.height / look.frames;
            for (int k = 0; k < look.streakLength; ++k) {
                // Every third pixel shifts the streak one column left, which gives the slant. The
                // remainder of a negative number is negative in C++, hence the added width: x0 1
                // at k 9 gives -2, which wraps to 14 on a tile 16 wide. The row cannot go below
                // zero and needs no such step.
                const int x = ((x0 - k / 3) % look.width + look.width) % look.width;
                const int y = (y0 + k) % look.height;
                image.SetPixel(x, y, look.colour);
            }
        }
        const std::string name = "genie boss rain " + std::to_string(look.width) + "x" + std::to_string(look.height) + " " + std::to_string(f);
        engine::TexturePtr texture = engine::Texture::FromImage(image, name);
        out.push_back(engine::Sprite::Create(texture, {0.5f, 0.5f}, 1.0f, name));
    }
    return out;
}

// Turns the data into a look within limits, fetches the frames for it and hands them to an
// animator as a single clip.
void BuildRainTile(engine::SceneObject& root, const engine::Value& v)
{
    RainLook look;
    // The lower limit of 1 on the sides and the frame count matters: RainFrames divides by all
    // three.
    look.width = std::clamp(v["tileSize"][0].AsInt(look.width), 1, kRainMaxSide);
    look.height = std::clamp(v["tileSize"][1].AsInt(look.height), 1, kRainMaxSide);
    look.frames = std::clamp(v["frames"].AsInt(look.frames), 1, 16);
    look.streaks = std::max(v["streaks"].AsInt(look.streaks), 0);
    look.streakLength = std::max(v["streakLength"].AsInt(look.streakLength), 1);
    look.colour = GenieBossArenaTemplates::ColourFrom(v["streakColour"], look.colour);
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName(v["sortingLayer"].AsString("Default"));
    Animated::ANIMATION rain;
    rain.name = "rain";
    rain.fps = v["fps"].AsFloat(kRainFps);
    // This copies the list of sprite pointers, so changing the animation's frames later does not
    // touch the cache.
    rain.sprites = RainFrames(look);
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimation(std::move(rain));
    // The rain starts with its animator off, so a tile does not play until something enables it.
    anim.SetEnabled(false);
}

// --- Arms ---

const std::vector<ClipName>& ForearmClips()
{
    // Only shoot names its successor, so the forearm returns to idle after a shot; the other rows
    // follow the library.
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
    // The played names match the forearm's one for one. Unlike the forearm, the hand goes from
    // appear to idle by name.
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
    // The played name "disappear" is also the key of the defeat swap in BuildArms, so the two have
    // to be renamed together.
    static const std::vector<ClipName> clips = {
        {"genie boss vulnerable arm hidden", "hidden"},
        {"genie boss vulnerable arm appear", "appear"},
        {"genie boss vulnerable arm idle", "idle"},
        {"genie boss vulnerable arm idle_alt", "idle_alt", -1, "idle"},
        {"genie boss vulnerable arm disappear", "disappear"},
    };
    return clips;
}

// Used for both the hurting and the hittable box. With the lift of 20 the box runs from 2 to 38
// above the arm's origin and 6 to either side.
constexpr engine::Vec2 kArmBox{12.0f, 36.0f};
constexpr float kArmBoxLift = 20.0f;
// These numbers are not positions in the genie's list: BuildArms adds the attacking arm first,
// though its index is 1.
constexpr int kPartIndexVulnerable = 0;
constexpr int kPartIndexAttacking = 1;

// The part's common body: a visible body to switch off, its hurting and hittable boxes, and its
// drawing layer taken from the slot it comes out of.
GenieBossPart& PartBody(engine::SceneObject& arm, Enemy& enemy, std::string_view id, int partIndex, engine::SceneObject*& body)
{
    // The part sits on the arm itself, while pictures and boxes go under the body. Switching the
    // body off thus takes all of them away at once and leaves the part's own object active. The
    // body is handed back through the last parameter.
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
    // A trigger reports contact without blocking movement, even though the object goes into the
    // part's list of solid colliders.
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

// Both arms are put together the same way: common body first, then the arm's own component, its
// pictures and pivots, then Bind, and last the entry in the genie's list, so the genie only ever
// receives a finished part.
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
        // The part's animator is the forearm's; the hand's is known only to the attacking arm.
        part.animated = attacking.forearmAnimated;
        part.renderers.push_back(&forearm);
        engine::SceneObject& flip = forearm.GetObject().CreateChild("hand flip");
        // Hand, flash and muzzle all hang from this pivot, so turning it turns them together,
        // while the crackle hangs from the body and stays put. The muzzle sits 8 above it, 44
        // above the arm's origin.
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
        // Called once every pointer above is set, so Bind can rely on them.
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
        // The clip takes the name of the one it replaces, so code goes on playing "disappear" and
        // needs no second name for the defeat.
        defeat.name = "disappear";
        anim.AddAnimationSwap({"disappear", {std::make_shared<Animated::ANIMATION>(std::move(defeat))}, nullptr});
        vulnerable.animated = &anim;
        part.animated = &anim;
        part.renderers.push_back(&picture);
        // The key's point and the centre are both at the middle of the arm's box but are separate
        // objects, so either can be moved alone.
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

// Reads a colour of three or four entries; any other size gives the fallback whole. An unreadable
// channel falls back alone, but three entries mean alpha 1, not the fallback's alpha: [1, 0, 0]
// over a half-clear fallback is solid red. Values are not clamped.
engine::Color GenieBossArenaTemplates::ColourFrom(const engine::Value& v, engine::Color fallback)
{
    if (v.Size() != 3 && v.Size() != 4) return fallback;
    return engine::Color{v[0].AsFloat(fallback.r), v[1].AsFloat(fallback.g), v[2].AsFloat(fallback.b),
                         v.Size() == 4 ? v[3].AsFloat(fallback.a) : 1.0f};
}

// Adds the damage component that turns a box into a shock. The strength comes from the genie's own
// constant, so it is tuned there.
void GenieBossArenaTemplates::MakeElectric(engine::SceneObject& trigger)
{
    DoDamage& damage = trigger.AddComponent<DoDamage>();
    damage.m_DamagePoints = GenieBoss::kElectrocuteHalfPips;
    damage.m_Electrocutes = true;
    damage.m_EnemyInstantKill = false;
    damage.m_DestroyCollectibles = false;
}

// Ties the template names to their builders, so it has to run before a room or the boss asks for
// one of them.
void GenieBossArenaTemplates::Register()
{
    GenieBossCloudPlatform::InstallLevelHook();
    engine::Templates::Register(std::string(GenieBossCloudPlatform::kTemplate), BuildCloudPlatform);
    engine::Templates::Register(std::string(kCloudWithSlotTemplate), BuildCloudWithSlot);
    GenieBossElectricBar::RegisterTemplate();
    for (const SkyCloudLook& look : kSkyClouds) {
        // The look is captured by value; its name points at a literal, so the stored builder stays
        // valid after the loop.
        engine::Templates::Register(std::string(look.name), [look](engine::SceneObject& root, const engine::Value& v) { BuildSkyCloud(root, v, look); });
    }
    engine::Templates::Register(std::string(kRainTemplate), BuildRainTile);
    for (const SlotFacing& f : kSlotFacings) {
        // Copied out so that the stored builder keeps its own direction and holds no reference to
        // the loop variable.
        const engine::Vec2 d = f.direction;
        engine::Templates::Register(std::string(f.name), [d](engine::SceneObject& root, const engine::Value& v) { BuildPartSlot(root, v, d); });
    }
}

} // namespace Enemies::Genie_Boss
