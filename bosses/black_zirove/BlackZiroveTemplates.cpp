// The black zirove and the pieces his fight builds, by template name: coloured stand-in pictures
// until their art and behaviours come.
#include <algorithm>
#include <string>
#include <vector>

#include "bosses/black_zirove/BlackZiroveAnimation.hpp"
#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveMegaDashAfterImage.hpp"
#include "bosses/black_zirove/BlackZiroveProjectileTemplates.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveScenery.hpp"
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/render/Material.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "stage/StageController.hpp"

namespace {

// The wings' in-between clips: "<prefix>wings_<from>_to_<to>", each running on into its target.
constexpr std::string_view kWingTransitions[] = {"flap_to_downward",  "downward_to_flap", "flap_to_upward",
                                                 "upward_to_flap",    "flap_to_mega_dash", "mega_dash_to_flap"};

// An animator of library clips named as played; a clip missing from the library is reported.
Animated& Clips(engine::SceneObject& on, const std::vector<std::string>& keys)
{
    Animated& anim = on.AddComponent<Animated>();
    for (const std::string& key : keys) {
        if (!engine::AnimationLibrary::Find(key)) engine::Log::Error("template \"BlackZirove\": animation \"" + key + "\" is missing");
        anim.AddAnimationFromLibrary(key);
    }
    return anim;
}

// The mega dash's two power colours (sets 0 and 1) over the placeholder clips' colours: each pair
// is (the clip's colour, set 0's, set 1's).
struct PowerSwap {
    const char* from;
    const char* violet;
    const char* crimson;
};
constexpr PowerSwap kBodyPowerSwaps[] = {{"241a2e", "5a2d8c", "8c2d3a"}, {"140e1c", "3a1a5e", "5e1a24"},
                                         {"c03030", "ffd040", "80f0ff"}, {"0a0610", "2a0a40", "400a10"}};
constexpr PowerSwap kWingsPowerSwaps[] = {{"4c1016", "7a30c0", "d04030"}, {"30080c", "4a1a80", "902018"}, {"0a0610", "2a0a40", "400a10"}};

// A picture that flashes (the hit flash and the tint) and wears the power colours while he dashes.
template <size_t N>
void PowerColours(engine::SpriteRenderer& look, const PowerSwap (&swaps)[N])
{
    look.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlashRecolour));
    RecolourSprite& recolour = look.GetObject().AddComponent<RecolourSprite>();
    recolour.m_Sr = &look;
    recolour.m_SubstitutionSets.resize(2);
    for (const PowerSwap& swap : swaps) {
        recolour.m_SubstitutionSets[0].colorSwaps.push_back({swap.from, swap.violet});
        recolour.m_SubstitutionSets[1].colorSwaps.push_back({swap.from, swap.crimson});
    }
    recolour.SetCurrentSubstitutionSet(-1);
    recolour.SetEnabled(false);   // off until the power flash picks a set
}

std::vector<std::string> BodyClipKeys()
{
    using A = BlackZiroveAnimation::BODY_ANIM;
    std::vector<std::string> keys;
    for (int i = static_cast<int>(A::RIDUR_SLAM); i <= static_cast<int>(A::METEOR_CALL_END); ++i) {
        const A a = static_cast<A>(i);
        if (a != A::HIT_BACK && a != A::WALL_HIT_BACK) keys.push_back(BlackZiroveAnimation::Key(a));
    }
    // Idle first: the animator starts on its first clip.
    std::stable_partition(keys.begin(), keys.end(), [](const std::string& k) { return k == BlackZiroveAnimation::Key(A::FLYING_IDLE); });
    return keys;
}

std::vector<std::string> WingsClipKeys()
{
    using W = BlackZiroveAnimation::WINGS_ANIM;
    std::vector<std::string> keys{BlackZiroveAnimation::Key(W::WINGS_FLAP)};
    for (int i = static_cast<int>(W::WINGS_UNFOLD); i <= static_cast<int>(W::WINGS_RIDUR_SLAM_TEL); ++i) {
        if (static_cast<W>(i) != W::WINGS_FLAP) keys.push_back(BlackZiroveAnimation::Key(static_cast<W>(i)));
    }
    for (std::string_view t : kWingTransitions) keys.push_back(std::string(BlackZiroveAnimation::prefix) + "wings_" + std::string(t));
    return keys;
}

void BuildBlackZirove(engine::SceneObject& root, const engine::Value& v)
{
    static const std::vector<EnemyTemplateParts::Clip> clips = {{"black zirove flying idle", "flying_idle"}};
    Enemy& enemy = EnemyTemplateParts::Build(root, v, BlackZiroveBoss::kTemplate, "BLACKZIROVE", clips, true);
    BossParts::MakeBoss(enemy);
    enemy.m_IsBlackZiroveBoss = true;
    enemy.m_CanBePushedByWind = false;
    if (enemy.m_Body) enemy.m_Body->SetGravityScale(0.0f);
    engine::SceneObject& bob = root.CreateChild("bob pivot");
    engine::SceneObject& picture = EnemyTemplateParts::PictureOnChild(bob, enemy);
    engine::SceneObject& body = bob.CreateChild("body picture");
    engine::SpriteRenderer& look = BossParts::Picture(body, "black zirove body", {28.0f, 30.0f}, {0.12f, 0.1f, 0.16f, 1.0f}, "Default", 20);
    body.AddComponent<Shake>();
    Clips(body, BodyClipKeys());
    PowerColours(look, kBodyPowerSwaps);
    engine::SceneObject& wings = bob.CreateChild("wings");
    engine::SpriteRenderer& wingLook = BossParts::Picture(wings, "black zirove wings", {52.0f, 14.0f}, {0.3f, 0.08f, 0.1f, 1.0f}, "Default", 19);
    wings.SetLocalPosition(engine::Vec3{0.0f, 8.0f, 0.0f});
    Clips(wings, WingsClipKeys());
    PowerColours(wingLook, kWingsPowerSwaps);
    // Hit flashes and freezes colour his body and wings, not only the enemy's own picture.
    enemy.AddAdditionalSpriteRenderer(&look);
    enemy.AddAdditionalSpriteRenderer(&wingLook);
    engine::BoxCollider& trigger = BossParts::KillerBox(root, "attack triggers", {24.0f, 26.0f});
    // The defence box the hero's strikes meet; the states resize it and switch it off.
    engine::SceneObject& solid = root.CreateChild("solid collider");
    solid.SetLayer(root.Layer());
    engine::BoxCollider& defence = solid.AddComponent<engine::BoxCollider>();
    defence.SetSize(BossParts::ReadVec2(v["defenceBoxSize"], {26.0f, 28.0f}));
    defence.SetTrigger(true);
    engine::SceneObject& anchors = root.CreateChild("anchors");
    for (const char* name : {"wall cling particle", "shoot fireball", "mega dash after image", "ridur slam", "meteor twinkle", "dig particle",
                             "spawn dig projectile"}) {
        anchors.CreateChild(name);
    }
    BossRoomEvents& room = AddBossRoom(root, v, enemy, BossId::BOSS::BLACK_ZIROVE, false);
    BlackZiroveBoss& boss = root.AddComponent<BlackZiroveBoss>();
    boss.bobPivot = &bob;
    boss.picture = &bob;
    boss.attackTriggers = &trigger.GetObject();
    boss.solidCollider = &solid;
    boss.anchorParent = &anchors;
    boss.bodyRenderer = &look;
    boss.wingsRenderer = &wingLook;
    (void)picture;
    BlackZiroveBoss* b = &boss;
    room.m_PlayerEnterRoomEvent.Add(boss, [b] { b->OnPlayerEnterRoom(); });
    room.m_DialogueEndEvent.Add(boss, [b] { b->OnDialogueEnd(); });
    room.m_AdvancePhase.Add(boss, [b] { b->OnAdvancePhase(); });
    BossRoomEvents* r = &room;
    enemy.m_PhysicsUpdate.Add([b] { b->OnPhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([b](Enemy::TakeHitData* d) { b->OnTakeHit(d); });
    enemy.m_DieEvent.Add([r, b](Enemy::DeathData* d) {
        r->OnDeath(d);
        b->OnDie();
    });
}

// A flat coloured piece of the fight's scenery.
void Register(const char* name, engine::Vec2 size, engine::Color colour, const char* layer, int order)
{
    engine::Templates::Register(name, [name, size, colour, layer, order](engine::SceneObject& root, const engine::Value&) {
        BossParts::Picture(root, name, size, colour, layer, order);
    });
}

} // namespace

void BlackZiroveParts::RegisterTemplates()
{
    BlackZiroveRocketRidurParts::RegisterTemplate();
    engine::Templates::Register(std::string(BlackZiroveBoss::kTemplate), BuildBlackZirove);
    engine::Templates::Register(std::string(BlackZiroveDelvarEntrance::kTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        // The hero's picture while he is hidden: flying in, the two bumps on the deck and getting up.
        engine::SpriteRenderer& look = root.AddComponent<engine::SpriteRenderer>();
        look.SetSortingLayerName("Default");
        look.SetSortingOrder(30);
        BossParts::PrefixedClips(root, BlackZiroveDelvarEntrance::kClipPrefix,
                                 {BlackZiroveDelvarEntrance::kFlyClip, BlackZiroveDelvarEntrance::kImpactOneClip,
                                  BlackZiroveDelvarEntrance::kImpactTwoClip, BlackZiroveDelvarEntrance::kGetUpClip},
                                 BlackZiroveDelvarEntrance::kTemplate);
        BlackZiroveDelvarEntrance& entrance = root.AddComponent<BlackZiroveDelvarEntrance>();
        entrance.ReadShippedValues();
        entrance.startMovementDelay = v["startMovementDelay"].AsFloat(entrance.startMovementDelay);
    });
    engine::Templates::Register(std::string(BlackZiroveMegaDashAfterImage::kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        // A see-through copy of his dashing body, just behind him, in the power colours he shows.
        engine::SpriteRenderer& look = BossParts::Picture(root, "black zirove after image", {28.0f, 30.0f}, {0.45f, 0.2f, 0.6f, 0.45f}, "Default", 18);
        const std::string dash = BlackZiroveAnimation::Key(BlackZiroveAnimation::BODY_ANIM::MEGA_DASH);
        if (const engine::AnimationClipPtr clip = engine::AnimationLibrary::Find(dash); clip && !clip->frames.empty()) {
            look.SetSprite(clip->frames.front());
            look.SetColor({1.0f, 1.0f, 1.0f, 0.45f});
        }
        PowerColours(look, kBodyPowerSwaps);
        root.AddComponent<BlackZiroveMegaDashAfterImage>();
    });
    Register("black_zirove_filter", {512.0f, 64.0f}, {0.2f, 0.0f, 0.0f, 0.25f}, "Effects", 40);
    engine::Templates::Register("black_zirove_boss_lava_tile", [](engine::SceneObject& root, const engine::Value&) {
        // The shaft's floor of lava: the hero knows it by the name and the tag makes the touch a hurt, so
        // he is thrown back up (and the drill comes for him) instead of sinking out of the room.
        BossParts::Picture(root, "black_zirove_boss_lava_tile", {512.0f, 32.0f}, {1.0f, 0.35f, 0.05f, 1.0f}, "Default", 25);
        root.SetTag(std::string(StageController::KILL_PLAYER));
        auto& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize({512.0f, 32.0f});
        box.SetTrigger(true);
    });
    BlackZiroveSceneryParts::RegisterTemplates();
    BlackZiroveProjectileParts::RegisterTemplates();
}
