// The mole thief, its puff of smoke and its sucked gems, by template name; values from data/templates.
#include <string>
#include <vector>

#include "bosses/molethief/HooverGemEffect.hpp"
#include "bosses/molethief/MoleThief.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/Throb.hpp"
#include "foundation/util/Reset.hpp"

namespace Enemies::Mole_Thief {

namespace {

using Clip = EnemyTemplateParts::Clip;

// Each pair holds a longer clip name with the "mole thief" prefix and the short name without it.
// The list is static because callers get a reference to it, and it is built on the first call.
const std::vector<Clip>& ThiefClips()
{
    static const std::vector<Clip> clips = {
        {"mole thief rummage", "rummage"}, {"mole thief hurt", "hurt"}, {"mole thief jump", "jump"},
        {"mole thief suck", "suck"},       {"mole thief hidden", "hidden"}, {"mole thief fall", "fall"},
        {"mole thief run", "run"},         {"mole thief dig", "dig"},   {"mole thief taunt", "taunt"},
    };
    return clips;
}

// A jump eases out of its start, a fall eases into its end; both cross sideways evenly.
MovementCurve Curve(bool jump, float seconds)
{
    MovementCurve curve;
    curve.displacementXCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // The two are mirror images: the jump carries its 2 on the start key, the fall on the end key.
    // Both run from 0 to 1 in time and value, so the length in seconds is kept apart in totalTime.
    curve.displacementYCurve = jump ? AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}})
                                    : AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 0.0f}});
    curve.totalTime = seconds;
    return curve;
}

// The puff plays its sound when it appears and goes when its clip has run.
class MoleThiefPuff : public engine::Component {
public:
    // Counted in fixed steps, not drawn frames. BuildPuff overwrites this with the template's own
    // value.
    int lifeFrames = 20;

protected:
    void OnStart() override { MoleThief::PuffSFX(); }
    void OnFixedUpdate() override
    {
        // The count drops before the test, so 20 destroys the puff on its twentieth fixed step,
        // and 1 or 0 on its first.
        if (--lifeFrames <= 0) engine::Destroy(&GetObject());
    }
};

// Order matters here: the shared enemy parts come first, since the picture child, the collider
// pointer and the event hooks all hang on the Enemy that Build returns.
void BuildThief(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, MoleThief::kTemplate, "MOLE_THIEF", ThiefClips(), true);
    enemy.m_HasCharacterID = true;
    enemy.m_CharacterID = CharacterCatalogue::CHARACTER_ID::MOLE_THIEF;
    enemy.m_DestroyOnDeath = false;   // a beaten thief spits its gems before it digs away
    enemy.m_NeverWorksInAmbush = true;
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(root, enemy);
    MoleThief& thief = root.AddComponent<MoleThief>();
    thief.enemy = &enemy;
    thief.bodyCollider = enemy.m_MainColliderObject;
    // Shake and throb sit on the picture child and not on the root, which carries the Enemy and
    // the thief itself.
    thief.shake = &picture.AddComponent<Shake>();
    thief.shake->SetScaledTime(true);
    thief.throb = &picture.AddComponent<Throb>();
    thief.jumpCurve = Curve(true, v["jumpSeconds"].AsFloat(0.4f));
    thief.fallCurve = Curve(false, v["fallSeconds"].AsFloat(0.3f));
    // The swirl is a child of the sack mouth, so moving this one object moves the suck target and
    // its effect together.
    engine::SceneObject& sack = root.CreateChild("sack mouth");
    sack.SetLocalPosition(engine::Vec3{v["sackX"].AsFloat(-6.0f), v["sackY"].AsFloat(20.0f), 0.0f});
    thief.gemHooverTarget = &sack;
    engine::SceneObject& suck = sack.CreateChild("suck effect");
    engine::PlaceholderDesc art;
    art.width = 10;
    art.height = 10;
    suck.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("mole thief suck swirl", art));
    thief.suckEffect = &suck;
    thief.hooverGemEffectPrefab = v["hooverGem"].AsString(std::string(HooverGem::kTemplate));

    // The hooks capture a pointer because capturing the reference by value would copy the
    // component. The thief must therefore live as long as the enemy can raise these events.
    MoleThief* t = &thief;
    enemy.m_PhysicsUpdate.Add([t] { t->OnPhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([t](Enemy::TakeHitData* d) { t->OnTakeHit(d); });
    // The lethal hit hands the thief to its gem return: the enemy does not die of it.
    enemy.m_DieEvent.Add([](Enemy::DeathData* d) { d->DontDie(); });
}

void BuildPuff(engine::SceneObject& root, const engine::Value& v)
{
    engine::PlaceholderDesc art;
    art.width = 20;
    art.height = 18;
    root.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("pixie puff mole thief", art));
    root.AddComponent<MoleThiefPuff>().lifeFrames = v["lifeFrames"].AsInt(20);
}

// Gives the gem one animation per value, named by the bare number. The five values match
// RandomGemSequence::DefaultWeights, so a value added to that table needs a clip here too.
void BuildGem(engine::SceneObject& root, const engine::Value&)
{
    root.AddComponent<engine::SpriteRenderer>();
    Animated& anim = root.AddComponent<Animated>();
    for (const char* value : {"1", "5", "10", "50", "100"}) {
        const std::string library = std::string("mole thief gem ") + value;
        // The log names the missing library, which points straight at the value whose art is
        // absent; the loop still goes on to the other values.
        if (!engine::AnimationLibrary::Find(library)) engine::Log::Error("mole thief gem: animation \"" + library + "\" is missing");
        anim.AddAnimationFromLibrary(library).name = value;
    }
    root.AddComponent<HooverGem>().animated = &anim;
}

} // namespace

// Ties each template name to its builder, so this has to run before anything asks for the thief,
// its puff or its gem by name.
void RegisterMoleThiefTemplates()
{
    engine::Templates::Register(std::string(MoleThief::kTemplate), BuildThief);
    engine::Templates::Register(std::string(MoleThief::kPuffTemplate), BuildPuff);
    engine::Templates::Register(std::string(HooverGem::kTemplate), BuildGem);
}

} // namespace Enemies::Mole_Thief
