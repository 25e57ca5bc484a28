// The "Hive_spitter_hole" object (a pipe opening placed by hive chunks) and the "Hive_spitter" bug
// that peeks out of it; values from data/templates/<name>.json, clips from
// data/animations/hive_spitter.json.
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/hive/BugSpitter.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {
// The hole waits on the ends of these clips: each must end and hand over.
void BugSpitterRequireHandOver(std::string_view clip)
{
    // A clip the library does not have passes silently here. A found clip that loops or names no
    // follower is logged, and the template is still built.
    engine::AnimationClipPtr c = engine::AnimationLibrary::Find(clip);
    if (c && (c->loop || c->nextAnimation.empty())) {
        engine::Log::Error("template \"" + std::string(BugSpitter::kSpitterTemplate) + "\": animation \"" + std::string(clip) +
                           "\" loops or has no next animation; the spitter stalls after it");
    }
}

void BuildSpitter(engine::SceneObject& root, const engine::Value& v)
{
    // Each pair puts a clip's library name next to the short name, so a clip renamed in the
    // animation data has to be renamed in the left column here.
    Enemy& enemy = EnemyTemplateParts::Build(root, v, BugSpitter::kSpitterTemplate, "HIVE_SPITTER",
                                             {{"hive spitter appear", "appear"},
                                              {"hive spitter peek", "peek"},
                                              {"hive spitter stay", "stay"},
                                              {"hive spitter angry", "angry"},
                                              {"hive spitter giggle", "giggle"},
                                              {"hive spitter anticipate", "anticipate"},
                                              {"hive spitter anticipate unhittable", "anticipate unhittable"},
                                              {"hive spitter spit", "spit"},
                                              {"hive spitter hurt", "hurt"},
                                              {"hive spitter disappear", "disappear"},
                                              {"hive spitter unpeek", "unpeek"},
                                              {"hive spitter death", "death"}},
                                             true);
    // Stay, angry, unpeek and death are left out of this check, so those four may loop or end
    // without a follower and nothing is logged.
    for (std::string_view clip : {"hive spitter appear", "hive spitter peek", "hive spitter giggle", "hive spitter anticipate",
                                  "hive spitter anticipate unhittable", "hive spitter spit", "hive spitter hurt",
                                  "hive spitter disappear"}) {
        BugSpitterRequireHandOver(clip);
    }
    // The hole plays the death and its end removes the bug; the hole spouts the gems.
    enemy.m_DestroyOnDeath = false;
    enemy.m_DeadAnimName = std::string(BugSpitter::ANIM_DEATH);
    enemy.m_GemValue = 0;
    enemy.m_HurtAnimName = std::string(BugSpitter::ANIM_HURT);
    // With wind and both knockback values off, a gust or a hit does not shift the bug away from
    // the pipe it peeks out of.
    enemy.m_CanBePushedByWind = false;
    enemy.m_KnockbackValue = 0.0f;
    enemy.m_KnockbackValueOnDeath = 0.0f;
    root.AddComponent<Shake>();
}

void BuildHole(engine::SceneObject& root, const engine::Value& v)
{
    // The two children are built before the BugSpitter component because it takes pointers to the
    // anchor and to the pipe's Animated further down.
    engine::SceneObject& pipe = root.CreateChild("pipe");
    Animated& pipeAnim = pipe.AddComponent<Animated>();
    // The long library name is replaced by a short one, so the pipe's clips are addressed as
    // "grow" and "shrink".
    pipeAnim.AddAnimationFromLibrary("hive spitter pipe grow").name = "grow";
    pipeAnim.AddAnimationFromLibrary("hive spitter pipe shrink").name = "shrink";
    pipe.AddComponent<engine::SpriteRenderer>();
    engine::SceneObject& anchor = root.CreateChild("spit anchor");
    // The anchor is placed relative to the hole. Without spitX and spitY in the data it sits at
    // (0, 4).
    anchor.SetLocalPosition(engine::Vec3{v["spitX"].AsFloat(0.0f), v["spitY"].AsFloat(4.0f), 0.0f});

    BugSpitter& hole = root.AddComponent<BugSpitter>();
    // The component's own value serves as the default, so a template without the key keeps what
    // the class declares.
    hole.m_HideDistance = v["hideDistance"].AsFloat(hole.m_HideDistance);
    // The colour needs exactly four entries. An array of three is ignored as a whole and
    // m_AngryColor keeps its default.
    if (v["angryColor"].IsArray() && v["angryColor"].Size() == 4) {
        const engine::Value& c = v["angryColor"];
        hole.m_AngryColor = engine::Color{c[0].AsFloat(1.0f), c[1].AsFloat(1.0f), c[2].AsFloat(1.0f), c[3].AsFloat(1.0f)};
    }
    if (v["spitter"].IsString()) hole.m_SpitterPrefab = v["spitter"].AsString();
    // Both are plain pointers into the hole's own children, so neither child may be destroyed
    // while the hole is still in use.
    hole.m_SpitAnchor = &anchor;
    hole.m_PipeAnim = &pipeAnim;

    Reset& reset = root.AddComponent<Reset>();
    // The three callbacks hold a handle instead of a pointer, so an event that fires after the
    // hole is gone does nothing.
    engine::Handle<BugSpitter> self(&hole);
    reset.m_ResetEvent.Add([self] {
        if (BugSpitter* h = self.Get()) h->OnReset();
    });
    reset.m_DeactivateEvent.Add([self] {
        if (BugSpitter* h = self.Get()) h->OnDeActivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (BugSpitter* h = self.Get()) h->OnActivate();
    });
    GroundObjects::AddImporter<BugSpitter>(root);
}
} // namespace

void BugSpitter::RegisterTemplates()
{
    // Only the builders are stored here, so this has to run before a template of either name is
    // instantiated.
    engine::Templates::Register(std::string(kSpitterTemplate), BuildSpitter);
    engine::Templates::Register(std::string(kTemplate), BuildHole);
}
