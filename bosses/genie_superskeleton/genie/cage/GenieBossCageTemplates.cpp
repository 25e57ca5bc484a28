// The cage's templates: the cage with its back, dark layer, sparkles, locks, zudozeda bounds and food
// spots; a lock; a zudozeda with its pivots and flight curves (its look is the pixies' figure).
#include <string>

#include "bosses/genie_superskeleton/genie/CagePixieLinks.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCage.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCageZudozeda.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

namespace Enemies::Genie_Boss {

namespace {

constexpr std::string_view kCageLayer = "Doors";
// Higher orders draw over lower ones within the "Doors" layer, and the front's parts stack as
// offsets from this: rails and bars at 60, the dark layer at 61, sparkles at 62. The locks at 70
// stay above all of them, so a new front part has to find its place in that ladder.
constexpr int kCageFrontOrder = 60;
// The back hangs behind the play layer, so the zudozedas let out onto it are seen in front.
constexpr std::string_view kCageBackLayer = "Background";
constexpr int kCageBackOrder = 100;
constexpr int kLockOrder = 70;
// Front and back take the same opening length so both clips end together: 16 frames at CageClip's
// 12 a second last about 1.33 seconds. The frame that hides the bars must lie below this count, or
// its delegate has no frame to run on.
constexpr int kOpenFrames = 16;

// Sizes and fill vary per call, while the dark outline is fixed here so that the parts read as one
// set. Callers that need the same picture twice keep the returned pointer, as the rails, bars and
// chain links do.
engine::SpritePtr Look(std::string_view name, int w, int h, engine::Color colour, engine::PlaceholderShape shape)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    desc.hasColor = true;
    desc.color = colour;
    desc.shape = shape;
    desc.hasOutline = true;
    desc.outline = engine::Color{0.05f, 0.08f, 0.10f, 1.0f};
    return engine::SpriteLibrary::Get(name, desc);
}

// A clip of frames of one sprite (the opening's last frames show nothing: the front has swung away).
Animated::ANIMATION CageClip(std::string name, engine::SpritePtr sprite, int frames, bool loop, int emptyFrom = -1)
{
    Animated::ANIMATION clip;
    clip.name = std::move(name);
    clip.fps = 12.0f;
    clip.loop = loop;
    // With the default of -1 no frame is empty. The lock's break clip is the one that passes a
    // value: 6 frames with emptyFrom 3 give the padlock for frames 0 to 2 and a null sprite for 3
    // to 5, so it disappears after a quarter of a second and the clip still runs its full half
    // second.
    for (int i = 0; i < frames; ++i) clip.sprites.push_back(emptyFrom >= 0 && i >= emptyFrom ? nullptr : sprite);
    return clip;
}

// A straight, eased flight: the whole displacement over the time.
MovementCurve Flight(float seconds)
{
    MovementCurve c;
    // Must be above zero: Init rejects a curve without a positive time, and one rejected curve
    // switches off all of a zudozeda's flights, not just its own.
    c.totalTime = seconds;
    // Both axes get identical keys, so x and y cover the same share of their displacement at each
    // moment and the path stays a straight line. Changing one axis alone bends it.
    c.displacementXCurve = AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    c.displacementYCurve = AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    return c;
}

// Renderer, animation and keyhole are handed to the lock as pointers to parts of the same object
// tree, so they live as long as the lock does.
void BuildLock(engine::SceneObject& root, const engine::Value& v)
{
    GenieBossLock& lock = root.AddComponent<GenieBossLock>();
    lock.m_Obj = &root;
    lock.m_UsePerspective = v["usePerspective"].AsBool(false);
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    const engine::SpritePtr padlock =
        Look("genie cage lock", 14, 16, engine::Color{0.85f, 0.70f, 0.25f, 1.0f}, engine::PlaceholderShape::PADLOCK);
    sprite.SetSprite(padlock);
    sprite.SetSortingLayerName(kCageLayer);
    sprite.SetSortingOrder(kLockOrder);
    lock.m_Renderer = &sprite;
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimation(CageClip("idle", padlock, 1, true));
    anim.AddAnimation(CageClip("break", padlock, 6, false, 3));
    lock.m_Anim = &anim;
    // A child rather than a stored offset, so the keyhole follows the lock wherever the cage hangs
    // it. It sits 2 units below the lock's origin.
    engine::SceneObject& keyhole = root.CreateChild("keyhole");
    keyhole.SetLocalPosition(engine::Vec3{0.0f, -2.0f, 0.0f});
    lock.m_Keyhole = &keyhole;
}

// The pivots nest as root, flip, bob, wiggle, look, and each carries one kind of motion: the
// flight moves the root, Flip mirrors the scale, bobbing and wiggling write local positions.
// Merging two of them would make one motion overwrite the other.
void BuildZudozeda(engine::SceneObject& root, const engine::Value& v)
{
    GenieBossCageZudozeda& z = root.AddComponent<GenieBossCageZudozeda>();
    engine::SceneObject& flip = root.CreateChild("flip");
    engine::SceneObject& bob = flip.CreateChild("bob");
    engine::SceneObject& wiggle = bob.CreateChild("wiggle");
    engine::SceneObject& look = wiggle.CreateChild("look");
    // Hangs from the root and not from the pivot chain, so bobbing, wiggling and the mirrored
    // scale leave the food's starting point alone.
    engine::SceneObject& food = root.CreateChild("food spawn");
    food.SetLocalPosition(engine::Vec3{v["foodSpawn"][0].AsFloat(10.0f), v["foodSpawn"][1].AsFloat(-6.0f), 0.0f});
    z.flipPivot = &flip;
    z.bobPivot = &bob;
    z.wigglePivot = &wiggle;
    z.foodSpawnPivot = &food;
    z.look = &look;
    // The curves have to be in place before Init, which tests them once and remembers the answer.
    // With noCurves set they stay as the component made them.
    if (!v["noCurves"].AsBool(false)) {
        z.moveCurve = Flight(v["moveSeconds"].AsFloat(1.2f));
        z.escapeCurve = Flight(v["escapeSeconds"].AsFloat(0.9f));
        z.flyOffscreenCurve = Flight(v["flyOffSeconds"].AsFloat(1.4f));
    }
    // The figure is built into the innermost pivot, so it inherits the flip, bob and wiggle of its
    // parents.
    CagePixieLinks::Get().build(look);
}

void BuildCage(engine::SceneObject& root, const engine::Value& v)
{
    GenieBossCage& cage = root.AddComponent<GenieBossCage>();
    // Nearly everything below is measured from these two, with the cage's origin at its centre:
    // the default 232 by 150 spans x from -116 to 116 and y from -75 to 75.
    const float w = v["size"][0].AsFloat(232.0f);
    const float h = v["size"][1].AsFloat(150.0f);
    const engine::Color bars{0.55f, 0.48f, 0.30f, 1.0f};

    engine::SceneObject& back = root.CreateChild("back");
    back.SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.5f});
    engine::SpriteRenderer& backSprite = back.AddComponent<engine::SpriteRenderer>();
    const engine::SpritePtr backLook = Look("genie cage back", static_cast<int>(w), static_cast<int>(h),
                                            engine::Color{0.16f, 0.13f, 0.10f, 1.0f}, engine::PlaceholderShape::BOX);
    backSprite.SetSprite(backLook);
    backSprite.SetSortingLayerName(kCageBackLayer);
    backSprite.SetSortingOrder(kCageBackOrder);
    Animated& backAnim = back.AddComponent<Animated>();
    backAnim.AddAnimation(CageClip("idle", backLook, 1, true));
    backAnim.AddAnimation(CageClip(std::string(GenieBossCage::ANIM_BACK_OPEN), backLook, kOpenFrames, false));
    cage.m_BackAnimated = &backAnim;

    // The front: a frame (top and bottom rails) animated by the opening, and a row of bars in it that
    // swing away with the opening's last frames.
    engine::SceneObject& front = root.CreateChild("front");
    engine::SpriteRenderer& frontSprite = front.AddComponent<engine::SpriteRenderer>();
    const engine::SpritePtr rail = Look("genie cage rail", static_cast<int>(w), 8, bars, engine::PlaceholderShape::BEAM);
    frontSprite.SetSprite(rail);
    frontSprite.SetSortingLayerName(kCageLayer);
    frontSprite.SetSortingOrder(kCageFrontOrder);
    // The 4 is half the rail's height of 8, which keeps the rail inside the cage: a height of 150
    // puts the top rail at y 71 and the bottom one at -71.
    front.SetLocalPosition(engine::Vec3{0.0f, h * 0.5f - 4.0f, 0.0f});
    engine::SceneObject& bottomRail = root.CreateChild("bottom rail");
    bottomRail.SetLocalPosition(engine::Vec3{0.0f, -h * 0.5f + 4.0f, -0.1f});
    engine::SpriteRenderer& bottomSprite = bottomRail.AddComponent<engine::SpriteRenderer>();
    bottomSprite.SetSprite(rail);
    bottomSprite.SetSortingLayerName(kCageLayer);
    bottomSprite.SetSortingOrder(kCageFrontOrder);
    engine::SceneObject& barsObject = root.CreateChild("bars");
    const engine::SpritePtr bar = Look("genie cage bar", 4, static_cast<int>(h) - 12, bars, engine::PlaceholderShape::SQUARE);
    // At the default width x starts at -110 and may reach 110, which gives 14 bars, the last at
    // 98. A width under 12 gives no bars at all.
    for (float x = -w * 0.5f + 6.0f; x <= w * 0.5f - 6.0f; x += 16.0f) {
        engine::SceneObject& b = barsObject.CreateChild("bar");
        b.SetLocalPosition(engine::Vec3{x, 0.0f, -0.1f});
        engine::SpriteRenderer& r = b.AddComponent<engine::SpriteRenderer>();
        r.SetSprite(bar);
        r.SetSortingLayerName(kCageLayer);
        r.SetSortingOrder(kCageFrontOrder);
    }
    Animated& frontAnim = front.AddComponent<Animated>();
    frontAnim.AddAnimation(CageClip("idle", rail, 1, true));
    frontAnim.AddAnimation(CageClip(std::string(GenieBossCage::ANIM_OPEN), rail, kOpenFrames, false));
    // The bars have no clip of their own, so the front's opening switches off their shared parent
    // at the flash frame and all go at once; the rails stay. The delegate holds a handle, not a
    // reference, so it does nothing if the bars are already gone.
    const engine::Handle<engine::SceneObject> barsHandle(&barsObject);
    frontAnim.SetAnimFrameDelegate(GenieBossCage::ANIM_OPEN, GenieBossCage::kOpenFlashFrame, [barsHandle] {
        if (engine::SceneObject* b = barsHandle.Get()) b->SetActive(false);
    });
    cage.m_Animated = &frontAnim;

    engine::SceneObject& dark = root.CreateChild("dark layer");
    dark.SetLocalPosition(engine::Vec3{0.0f, 0.0f, -0.1f});
    engine::SpriteRenderer& darkSprite = dark.AddComponent<engine::SpriteRenderer>();
    darkSprite.SetSprite(Look("genie cage dark layer", static_cast<int>(w), static_cast<int>(h),
                              engine::Color{0.04f, 0.0f, 0.10f, 0.6f}, engine::PlaceholderShape::SQUARE));
    darkSprite.SetSortingLayerName(kCageLayer);
    darkSprite.SetSortingOrder(kCageFrontOrder + 1);
    // The dark layer starts hidden by its renderer while its object stays active, unlike the
    // sparkles, whose whole object is switched off. Code that shows either one has to use the
    // matching switch.
    darkSprite.SetEnabled(false);
    cage.m_DarkLayer = &dark;

    // Sparkles scattered over the open cage.
    engine::SceneObject& sparkles = root.CreateChild("open sparkles");
    const engine::SpritePtr sparkle = Look("genie cage sparkle", 5, 5, engine::Color{0.7f, 1.0f, 0.85f, 1.0f},
                                           engine::PlaceholderShape::GEM);
    for (int i = 0; i < 9; ++i) {
        engine::SceneObject& one = sparkles.CreateChild("sparkle");
        // The nine sparkles fill a 3 by 3 grid, column from i % 3 and row from i / 3, with odd
        // ones pushed 9 to the right to break up the pattern. At the default size i = 5 is column
        // 2, row 1: x is 69.6 + 9 = 78.6 and y is 0.
        one.SetLocalPosition(engine::Vec3{(static_cast<float>(i % 3) - 1.0f) * w * 0.3f + static_cast<float>(i % 2) * 9.0f,
                                          (static_cast<float>(i / 3) - 1.0f) * h * 0.28f, -0.3f});
        engine::SpriteRenderer& r = one.AddComponent<engine::SpriteRenderer>();
        r.SetSprite(sparkle);
        r.SetSortingLayerName(kCageLayer);
        r.SetSortingOrder(kCageFrontOrder + 2);
    }
    sparkles.SetActive(false);
    cage.m_OpenSparkles = &sparkles;

    // The locks hang in a row across the front, in key-number order.
    const int locks = v["locks"].AsInt(6);
    const float spacing = v["lockSpacing"].AsFloat(24.0f);
    const float lockY = v["lockY"].AsFloat(-h * 0.5f + 22.0f);
    for (int i = 0; i < locks; ++i) {
        // Centres the row on the cage for any count: six locks 24 apart run from x -60 to 60, and
        // a single lock sits at 0.
        const float x = (static_cast<float>(i) - static_cast<float>(locks - 1) * 0.5f) * spacing;
        engine::SceneObject* o = engine::Templates::TryInstantiate(GenieBossCage::kLockTemplate, {}, &root);
        // A failed instantiation ends the loop, as the same template would be asked for again. The
        // cage is then built with the locks it has so far, possibly none, so m_Locks may be
        // shorter than the count asked for.
        if (!o) break;
        o->SetLocalPosition(engine::Vec3{x, lockY, -0.2f});
        // Position in m_Locks is the key number, so the locks must be added in loop order.
        if (GenieBossLock* lock = o->GetComponent<GenieBossLock>()) cage.m_Locks.push_back(lock);
    }

    const engine::Vec3 boundsCentre{v["bounds"][0].AsFloat(0.0f), v["bounds"][1].AsFloat(6.0f), 0.0f};
    // The default insets leave a margin between the zudozedas and the frame: 184 by 94 around (0,
    // 6) gives x from -92 to 92 and y from -41 to 53, relative to the cage.
    const engine::Vec3 boundsSize{v["bounds"][2].AsFloat(w - 48.0f), v["bounds"][3].AsFloat(h - 56.0f), 0.0f};
    cage.m_ZudozedaBounds = Bounds::FromCenterSize(boundsCentre, boundsSize);

    // Food spots at the bars' feet, two facing each way.
    const float spotX[] = {-w * 0.5f + 10.0f, -w * 0.25f, w * 0.25f, w * 0.5f - 10.0f};
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject& anchor = root.CreateChild("food spot " + std::to_string(i));
        anchor.SetLocalPosition(engine::Vec3{spotX[i], -h * 0.5f + 12.0f, -0.3f});
        // The two spots on the left face right and the two on the right face left, so the giver
        // looks inward. The chicken is offered from right-facing spots alone, so at least one must
        // remain. Orders 20 to 23 keep the spots distinct within "Default".
        cage.m_ZudozedaGiveFoodSpots.push_back({&anchor, i < 2, "Default", 20 + i});
    }
}

// The chain from the cage room's ceiling to the cage: links, each with a storm look the lamp manager
// fades in and out with the storm (the piece's first child).
void BuildChain(engine::SceneObject& root, const engine::Value& v)
{
    const int pieces = v["pieces"].AsInt(7);
    const float length = v["pieceLength"].AsFloat(12.0f);
    const engine::SpritePtr link = Look("genie cage chain link", 6, static_cast<int>(length), engine::Color{0.45f, 0.40f, 0.30f, 1.0f},
                                        engine::PlaceholderShape::RING);
    const engine::SpritePtr stormLink = Look("genie cage chain link storm", 6, static_cast<int>(length),
                                             engine::Color{0.30f, 0.20f, 0.45f, 1.0f}, engine::PlaceholderShape::RING);
    for (int i = 0; i < pieces; ++i) {
        engine::SceneObject& piece = root.CreateChild("link");
        // The half step places each link's centre, so the chain starts flush at the root: links of
        // length 12 sit at -6, -18 and so on, and seven reach down to -84.
        piece.SetLocalPosition(engine::Vec3{0.0f, -length * (static_cast<float>(i) + 0.5f), 0.0f});
        // Must remain the first child created under the link, since it is found by that position.
        // Its renderer starts off and is drawn one order above the plain link, covering it when
        // faded in.
        engine::SceneObject& storm = piece.CreateChild("storm");
        storm.SetLocalPosition(engine::Vec3{0.0f, 0.0f, -0.1f});
        engine::SpriteRenderer& stormSprite = storm.AddComponent<engine::SpriteRenderer>();
        stormSprite.SetSprite(stormLink);
        stormSprite.SetSortingLayerName(kCageBackLayer);
        stormSprite.SetSortingOrder(kCageBackOrder + 2);
        stormSprite.SetEnabled(false);
        engine::SpriteRenderer& sprite = piece.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(link);
        sprite.SetSortingLayerName(kCageBackLayer);
        sprite.SetSortingOrder(kCageBackOrder + 1);
    }
}

} // namespace

// Registering stores the builders by name. BuildCage instantiates the lock template while it runs,
// so all of these have to be registered before the first cage is made.
void GenieBossCage::RegisterTemplates()
{
    engine::Templates::Register(std::string(kChainTemplate), BuildChain);
    engine::Templates::Register(std::string(kLockTemplate), BuildLock);
    engine::Templates::Register(std::string(kZudozedaTemplate), BuildZudozeda);
    engine::Templates::Register(std::string(kTemplate), BuildCage);
}

} // namespace Enemies::Genie_Boss
