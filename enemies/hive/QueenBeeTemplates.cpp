// The "Queen_bee" and "Queen_bee_harder" templates: the background queen, the big queen with her legs,
// antennae, head, stinger and body parts carrying two sacs each, and the dead picture. Values from
// data/templates/<name>.json ("parts", "sacHealth" and the tuning keys), clips from
// data/animations/queen_bee.json.
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/hive/QueenBee.hpp"
#include "enemies/hive/QueenBeeManager.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "stage/StageController.hpp"

namespace {
// Spacing down the big queen's body: four parts sit at y -64, -112, -160 and -208, and the stinger
// takes the next slot at -256, matching m_LengthOffset's default of 256. Changing "parts" in the
// data moves the stinger but not m_LengthOffset, which has its own "lengthOffset" key.
constexpr float kPartGap = 48.0f;
constexpr float kFirstPart = -64.0f;
constexpr float kSacSide = 14.0f;

// Makes one drawn piece: a child at a local offset with a sprite renderer, a tint-flash material
// and an Animated. Each clip pair gives the library's name first, then the short name it is played
// by, so different pieces can all answer to "idle".
Animated& QueenBeeAnimatedChild(engine::SceneObject& parent, const char* name, engine::Vec3 at,
                                std::initializer_list<std::pair<const char*, const char*>> clips)
{
    engine::SceneObject& child = parent.CreateChild(name);
    child.SetLocalPosition(at);
    auto& sprite = child.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    Animated& anim = child.AddComponent<Animated>();
    for (const auto& [library, played] : clips) anim.AddAnimationFromLibrary(library).name = played;
    return anim;
}

// Takes a clip's first frame as a still picture, for the small segments, which have no Animated.
// The result is null when the clip has no frames.
engine::SpritePtr QueenBeeFrame(std::string_view clip)
{
    engine::AnimationClipPtr c = engine::AnimationLibrary::FindOrPlaceholder(clip, 1);
    return c && !c->frames.empty() ? c->frames.front() : nullptr;
}

// Lays the template's data over the component's defaults. Fields without a key here, such as
// m_PokeSpeed and m_FlyAccel, keep their header values in both templates.
void QueenBeeReadTuning(QueenBee& q, const engine::Value& v)
{
    // The field's current value is passed as the fallback, so a missing key leaves the default in
    // place.
    const auto f = [&v](const char* key, float& field) { field = v[key].AsFloat(field); };
    f("hoverFrequency", q.m_HoverFrequency);
    f("hoverMagnitude", q.m_HoverMagnitude);
    f("hoverSpeed", q.m_HoverSpeed);
    f("hoverDuration", q.m_HoverDuration);
    f("warningDuration", q.m_WarningDuration);
    f("exitDuration", q.m_ExitDuration);
    f("topPokeDistance", q.m_TopPokeDistance);
    f("bottomPokeDistance", q.m_BottomPokeDistance);
    f("pokeDuration", q.m_PokeDuration);
    f("laneOffset", q.m_LaneOffset);
    f("lengthOffset", q.m_LengthOffset);
    f("gemSpoutingIntervals", q.m_GemSpoutingIntervals);
    const engine::Value& gems = v["spoutingValues"];
    if (gems.IsArray()) {
        for (size_t i = 0; i < gems.Size(); ++i) q._spoutingValue.push_back(gems[i].AsInt(0));
    }
}

// Assembles the queen from the root down: the Enemy, then QueenBee, the small and big queens under
// "alive", and the dead picture beside them. The pieces point at each other with raw pointers,
// while the event callbacks go through handles. Created runs last because it expects every part in
// place.
void BuildQueenBee(engine::SceneObject& root, const engine::Value& v, std::string_view name)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, name, Enemy::kQueenBeeId, {{"queen bee core", "idle"}}, true);
    // The Enemy's own gem value is zero because her gems are listed in _spoutingValue. It also
    // leaves the object standing at death, since the death picture hangs from this root.
    enemy.m_GemValue = 0;
    enemy.m_DestroyOnDeath = false;
    enemy.m_CanBePushedByWind = false;
    enemy.m_KnockbackValue = 0.0f;
    enemy.m_KnockbackValueOnDeath = 0.0f;
    if (enemy.m_SpriteRenderer) enemy.m_SpriteRenderer->SetEnabled(false);   // the parts draw her

    QueenBee& queen = root.AddComponent<QueenBee>();
    queen.m_Enemy = &enemy;
    QueenBeeReadTuning(queen, v);
    const int parts = v["parts"].AsInt(4);
    const int sacHealth = v["sacHealth"].AsInt(3);

    engine::SceneObject& alive = root.CreateChild("alive");
    queen.m_AliveParent = &alive;

    // The background queen: a smaller picture with the bulbs of the living sacs.
    engine::SceneObject& small = alive.CreateChild("small queen");
    queen.m_SmallQueenBee = &small;
    queen.m_SmallAnim = &QueenBeeAnimatedChild(small, "small body", {}, {{"queen bee small idle", "idle"},
                                                                          {"queen bee small warning", "warning_loop"}});
    QueenBeeSmall& smallParts = small.AddComponent<QueenBeeSmall>();
    queen.m_QueenBeeSmall = &smallParts;
    smallParts.m_MidL_bulb = QueenBeeFrame("queen bee small mid bulb");
    // Both sides share one picture; the right-hand segment is mirrored further down by an x scale
    // of -1.
    smallParts.m_MidR_bulb = smallParts.m_MidL_bulb;
    smallParts.m_MidL_nobulb = QueenBeeFrame("queen bee small mid nobulb");
    smallParts.m_MidR_nobulb = smallParts.m_MidL_nobulb;
    smallParts.m_BottomL_bulb = QueenBeeFrame("queen bee small bottom bulb");
    smallParts.m_BottomR_bulb = smallParts.m_BottomL_bulb;
    smallParts.m_BottomL_nobulb = QueenBeeFrame("queen bee small bottom nobulb");
    smallParts.m_BottomR_nobulb = smallParts.m_BottomL_nobulb;

    // The big queen hangs below her root: the body reaches m_LengthOffset down to the stinger.
    engine::SceneObject& big = alive.CreateChild("big queen");
    queen.m_BigQueenBee = &big;
    // The main collider goes under the big queen so that it moves with her and not just with the
    // root.
    if (enemy.m_MainColliderObject) enemy.m_MainColliderObject->SetParent(&big, false);
    // Enters a piece in two lists at once: the Enemy's additional renderers and the queen's own
    // flash list. The sacs and the small queen are not passed to it, so they stay out of both.
    const auto keepFlashing = [&queen, &enemy](Animated& anim) {
        if (engine::SpriteRenderer* r = anim.GetObject().GetComponent<engine::SpriteRenderer>()) {
            enemy.m_AdditionalSpriteRenderers.emplace_back(r);
            queen.m_FlashSpriteRends.push_back(r);
        }
    };
    queen.m_AnimHead = &QueenBeeAnimatedChild(big, "head", {0.0f, -12.0f, 0.0f},
                                              {{"queen bee head idle", "idle"}, {"queen bee head chomp", "chomp"}, {"queen bee head hurt", "hurt"}});
    queen.m_AnimAntennae = &QueenBeeAnimatedChild(big, "antennae", {0.0f, 4.0f, 0.0f},
                                                  {{"queen bee antennae idle", "idle"}, {"queen bee antennae shake", "shake"},
                                                   {"queen bee antennae hurt", "hurt"}});
    queen.m_AnimTopLegs = &QueenBeeAnimatedChild(big, "top legs", {0.0f, -40.0f, 0.0f},
                                                 {{"queen bee legs drop", "drop"}, {"queen bee legs lift", "lift"}});
    queen.m_AnimBottomLegs = &QueenBeeAnimatedChild(big, "bottom legs", {0.0f, -40.0f - kPartGap, 0.0f},
                                                    {{"queen bee legs drop", "drop"}, {"queen bee legs lift", "lift"}});
    for (Animated* a : {queen.m_AnimHead, queen.m_AnimAntennae, queen.m_AnimTopLegs, queen.m_AnimBottomLegs}) keepFlashing(*a);

    for (int i = 0; i < parts; ++i) {
        const float y = kFirstPart - kPartGap * static_cast<float>(i);
        Animated& partAnim = QueenBeeAnimatedChild(big, ("part " + std::to_string(i)).c_str(), {0.0f, y, 0.0f},
                                                   {{"queen bee part", "idle"}, {"queen bee part dead", "dead"}});
        keepFlashing(partAnim);
        QueenBeePart& part = partAnim.GetObject().AddComponent<QueenBeePart>();
        part.m_Anim = &partAnim;
        part.m_QueenBee = &queen;
        queen.m_QueenBeeParts.push_back(&part);
        for (int side = 0; side < 2; ++side) {
            Animated& sacAnim = QueenBeeAnimatedChild(partAnim.GetObject(), side == 0 ? "sac L" : "sac R",
                                                      {side == 0 ? -kSacSide : kSacSide, 0.0f, 0.0f},
                                                      {{"queen bee sac idle", "idle"}, {"queen bee sac pulse", "pulse"},
                                                       {"queen bee sac destroy", "destroy"}});
            engine::SceneObject& sacObject = sacAnim.GetObject();
            sacObject.SetLayer(engine::Layers::NameToLayer("enemy"));
            auto& circle = sacObject.AddComponent<engine::CircleCollider>();
            circle.SetRadius(v["sacRadius"].AsFloat(8.0f));
            circle.SetTrigger(true);
            // Hits on a sac arrive through its own Destructible and go to QueenBeeSac::Hit, apart
            // from hits on the Enemy, which go to OnTakeHit. That is how a sac can lose health by
            // itself.
            Destructible& hittable = sacObject.AddComponent<Destructible>();
            hittable.m_BrokenByVazoviOnly = false;
            hittable.m_AffectedByIsFromPlayer = true;
            QueenBeeSac& sac = sacObject.AddComponent<QueenBeeSac>();
            sac.m_QueenBeePart = &part;
            sac.m_QueenBee = &queen;
            sac.m_MaxHealth = sac.m_Health = sacHealth;
            sac.m_SpriteRenderer = sacObject.GetComponent<engine::SpriteRenderer>();
            sac.m_Collider = &circle;
            sac.m_Anim = &sacAnim;
            engine::Handle<QueenBeeSac> s(&sac);
            hittable.m_OnHitEvent.Add([s](const Destructible::HitData& hit) {
                if (QueenBeeSac* sc = s.Get()) sc->Hit(hit);
            });
            // DisableSac waits for the end of the "destroy" clip, so the burst plays out first.
            sacAnim.SetEndOfAnimDelegate("destroy", [s] {
                if (QueenBeeSac* sc = s.Get()) sc->DisableSac();
            });
            (side == 0 ? part.m_LeftSac : part.m_RightSac) = &sac;
            // The flat list runs left then right for each part: index 5 is the right sac of part
            // 2. m_Colliders keeps the same order, with the main collider added after the sacs.
            queen.m_QueenBeeSacs.push_back(&sac);
            queen.m_Colliders.push_back(&circle);
        }
        // The background queen's matching segment.
        QueenBeeSmall::SmallQueenBeePart segment;
        for (int side = 0; side < 2; ++side) {
            engine::SceneObject& piece = small.CreateChild(side == 0 ? "segment L" : "segment R");
            piece.SetLocalPosition(engine::Vec3{side == 0 ? -5.0f : 5.0f, -10.0f - 8.0f * static_cast<float>(i), 0.0f});
            piece.SetLocalScale(engine::Vec3{side == 0 ? 1.0f : -1.0f, 1.0f, 1.0f});
            auto& r = piece.AddComponent<engine::SpriteRenderer>();
            (side == 0 ? segment.m_PartL : segment.m_PartR) = &r;
        }
        smallParts.m_QueenBeeParts.push_back(segment);
    }
    // Starts each segment with both sacs alive. The pictures and the segment list must be filled
    // by now, as segments are addressed by index.
    for (int i = 0; i < parts; ++i) smallParts.UpdateQueenBeePart(i, false, false);
    // The stinger sits where one more part would go, so it stays at the end of the body for any
    // part count.
    queen.m_Stinger = &QueenBeeAnimatedChild(big, "stinger", {0.0f, kFirstPart - kPartGap * static_cast<float>(parts), 0.0f},
                                             {{"queen bee stinger in", "in"}, {"queen bee stinger appear", "appear"}});
    keepFlashing(*queen.m_Stinger);
    if (enemy.m_MainColliderObject) {
        if (auto* box = enemy.m_MainColliderObject->GetComponent<engine::Collider>()) queen.m_Colliders.push_back(box);
    }

    // Hangs from the root and not from "alive", so the living queen can be hidden as a whole while
    // this picture remains.
    Animated& dead = QueenBeeAnimatedChild(root, "dead", {0.0f, -96.0f, 0.0f},
                                           {{"queen bee dead", "idle"}, {"queen bee death", std::string(QueenBee::kDeathState).c_str()}});
    queen.m_DeadSprite = &dead.GetObject();
    queen.m_DeathAnim = &dead;
    if (auto* r = dead.GetObject().GetComponent<engine::SpriteRenderer>()) {
        enemy.m_AdditionalSpriteRenderers.emplace_back(r);
        queen.m_FlashSpriteRends.push_back(r);
    }

    engine::Handle<QueenBee> self(&queen);
    // The Enemy drives the queen: its physics step runs PhysicsUpdate and its hits are passed to
    // OnTakeHit. Through the handle, either call does nothing once the QueenBee component is gone.
    enemy.m_PhysicsUpdate.Add([self] {
        if (QueenBee* q = self.Get()) q->PhysicsUpdate();
    });
    enemy.m_TakeHitEvent.Add([self](Enemy::TakeHitData* hit) {
        if (QueenBee* q = self.Get()) q->OnTakeHit(hit);
    });
    queen.m_TemplateName = std::string(name);
    queen.Created();
}
} // namespace

void QueenBeeManager::RegisterTemplates()
{
    for (std::string_view name : {QueenBee::kTemplate, QueenBee::kHarderTemplate}) {
        // One builder serves both names, so the harder queen differs by her data and the name
        // passed on. Capturing the view by value is enough, since it points at a constant that
        // lives as long as the program.
        engine::Templates::Register(std::string(name), [name](engine::SceneObject& root, const engine::Value& v) {
            BuildQueenBee(root, v, name);
        });
    }
}
