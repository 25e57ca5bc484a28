// The loose throwables' templates: stones and pebbles in the dirt, and the throwable parts a coal
// lump gets. Their tuning can be overridden from data/templates/.
#include <string>

#include "enemies/framework/Catalyst.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
// Fallback for throwables whose values give no "gravityScale"; stones, the skull and the coal lump
// all take it through AddThrowable.
constexpr float kGravityScale = 30.0f;

// Adds a child that carries its own renderer and animator, both switched off, so nothing shows
// until they are enabled. The animator is returned and the renderer handed back through rend,
// which must not be null.
Animated& Overlay(engine::SceneObject& root, const char* name, std::initializer_list<std::string> clips,
                  engine::SpriteRenderer** rend)
{
    engine::SceneObject& child = root.CreateChild(name);
    *rend = &child.AddComponent<engine::SpriteRenderer>();
    (*rend)->SetEnabled(false);
    Animated& anim = child.AddComponent<Animated>();
    for (const std::string& clip : clips) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary("catalyst " + clip);
        // Clips are stored in the library with a "catalyst " prefix but played by the short name:
        // "flame 1" is loaded from "catalyst flame 1".
        a.name = clip;
    }
    anim.SetEnabled(false);
    return anim;
}

// Fits the explosive parts to a throwable: one Catalyst linked to the stone, with three overlay
// children for flash, flame and spark.
void AddCatalyst(engine::SceneObject& root, Projectile& stone)
{
    Catalyst& catalyst = root.AddComponent<Catalyst>();
    catalyst.m_Projectile = &stone;
    catalyst.m_ExplosionAnticipateObj = "explosion telegraph small";
    catalyst.m_FlashAnim = &Overlay(root, "catalyst flash", {"flash", "whacked"}, &catalyst.m_FlashRend);
    catalyst.m_FlameAnim = &Overlay(root, "catalyst flame", {"flame 1", "flame 2", "flame 3", "flame 4"}, &catalyst.m_FlameRend);
    catalyst.m_SparkAnim = &Overlay(root, "catalyst spark", {"spark 1", "spark 2", "spark 3", "spark 4"}, &catalyst.m_SparkRend);
    // Left disabled, so a plain stone carries the parts without running them.
    catalyst.SetEnabled(false);
}

// The parts every throwable shares; the renderer and body may already be there (a coal lump).
Projectile& AddThrowable(engine::SceneObject& root, const engine::Value& values, std::string_view name, float size)
{
    const HazardValues v(name, values);
    root.SetTag(std::string(StageController::PROJECTILE));
    root.SetLayer(engine::Layers::NameToLayer("enemy"));
    engine::Rigidbody* body = root.GetComponent<engine::Rigidbody>();
    if (!body) body = &root.AddComponent<engine::Rigidbody>();
    body->SetGravityScale(v.Float("gravityScale", kGravityScale, 0.0f));
    body->SetFreezeRotation(true);
    // A collider of any shape that is already there is kept, and size then only places the ground
    // point below.
    engine::Collider* solid = root.GetComponent<engine::Collider>();
    if (!solid) {
        engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize({size, size});
        solid = &box;
    }
    if (!root.GetComponent<engine::SpriteRenderer>()) root.AddComponent<engine::SpriteRenderer>();
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // One unit under the bottom of a box centred on the object: size 8 gives -5, size 12 gives -7.
    ground.m_GroundPoints = {{0.0f, -size * 0.5f - 1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    engine::SceneObject& outline = root.CreateChild("dirt outline");
    outline.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("stone dirt outline"));
    outline.SetActive(false);

    Projectile& stone = root.AddComponent<Projectile>();
    stone.m_Body = body;
    stone.m_Collider = solid;
    stone.m_GroundDetection = &ground;
    stone.m_DirtOutline = &outline;
    // Where the component's own value is passed as the fallback, a missing entry leaves the
    // default of Projectile in force. canBeExplosive and hasImpactEffect instead fall back to true
    // here.
    stone.m_Breakable = v.Bool("breakable", stone.m_Breakable);
    stone.m_BreaksWithBop = v.Bool("breaksWithBop", stone.m_BreaksWithBop);
    stone.m_CanBeExplosive = v.Bool("canBeExplosive", true);
    stone.m_LifeTime = v.Int("lifeTime", stone.m_LifeTime);
    stone.m_Damage = v.Int("damage", stone.m_Damage, 0);
    stone.m_TakeOffDirt = v.Bool("takeOffDirt", stone.m_TakeOffDirt);
    stone.m_HasImpactEffect = v.Bool("hasImpactEffect", true);
    stone.m_DebrisName = v.String("debris", "");
    stone.m_DebrisNumber = v.Int("debrisNumber", stone.m_DebrisNumber, 0);
    stone.m_PoolObject = false;   // placed by the level, not taken from a pool
    // Without an entry the sprite names follow the template: "Stone_small in dirt" while buried
    // and "Stone_small" outside.
    stone.m_SpriteInsideDirt = v.String("spriteInsideDirt", std::string(name) + " in dirt");
    stone.m_SpriteOutsideDirt = v.String("spriteOutsideDirt", std::string(name));
    // A sprite set earlier, as on an object built before this call, is left alone; an empty
    // renderer starts with the outside picture.
    if (auto* sprite = root.GetComponent<engine::SpriteRenderer>(); sprite && !sprite->GetSprite()) {
        sprite->SetSprite(engine::SpriteLibrary::Get(stone.m_SpriteOutsideDirt));
    }
    AddCatalyst(root, stone);
    return stone;
}

// Passes the level's data for the placed object on to Projectile::Init. An importer already on the
// object is shared, so its other listeners stay.
void BindImporter(engine::SceneObject& root, Projectile& stone)
{
    ObjectImporter* importer = root.GetComponent<ObjectImporter>();
    if (!importer) importer = &root.AddComponent<ObjectImporter>();
    // The listener keeps a handle and checks it on each call instead of holding a bare reference
    // to the stone.
    engine::Handle<Projectile> self(&stone);
    importer->m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
        if (Projectile* p = self.Get()) p->Init(data);
    });
}

void RegisterStone(const std::string& name, float size)
{
    // name and size are captured by value because the builder runs after this function has
    // returned.
    engine::Templates::Register(name, [name, size](engine::SceneObject& root, const engine::Value& values) {
        BindImporter(root, AddThrowable(root, values, name, size));
    });
}

// A pebble is only a picture in the dirt until the pop rock turns it into a stone.
void RegisterPebble(const std::string& name)
{
    engine::Templates::Register(name, [name](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(engine::SpriteLibrary::Get(name));
        sprite.SetSortingLayerName("Solid");
        sprite.SetSortingOrder(100);
    });
}
}   // namespace

void Projectile::RegisterTemplates()
{
    // A plain skeleton's skull: a pooled throwable the hero can whack.
    engine::Templates::Register("skeleton head", [](engine::SceneObject& root, const engine::Value& values) {
        // No importer is bound here, so unlike the stones the skull gets no Init from level data
        // by this path.
        Projectile& skull = AddThrowable(root, values, "skeleton head", 10.0f);
        // Must follow AddThrowable, which sets the flag to false for objects placed by the level.
        skull.m_PoolObject = true;
        EnemyGearHooks::Get().makeSkullTarget(root, skull);
    });
    RegisterStone("Stone_small", 8.0f);
    RegisterStone("Stone_big", 12.0f);
    for (int i = 1; i <= 3; ++i) RegisterPebble("pebble " + std::to_string(i));
}

// Works on a root that may already have its renderer, body and collider; AddThrowable adds only
// those that are absent, and 8 is the size used for a new box and for the ground point.
void Projectile::AddToCoalLump(engine::SceneObject& root, const engine::Value& values)
{
    Projectile& lump = AddThrowable(root, values, "Coal_lump", 8.0f);
    BindImporter(root, lump);
}

// Opens the file-local builder to other code. The result has no importer binding and is marked as
// not pooled, so a caller that needs either must set it afterwards.
Projectile& Projectile::AddThrowableParts(engine::SceneObject& root, const engine::Value& values, std::string_view name, float size)
{
    return AddThrowable(root, values, name, size);
}
