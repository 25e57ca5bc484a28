/*
 * Registers the four templates a level uses to place snake segments. Each one passes its role and
 * a default gem type to a shared builder, which has the enemy framework set up the object, adds a
 * SnakePart, fills it from the level's values and gives it legs, centre pattern and trail sprites.
 * The segment then runs from its enemy's events: the physics step drives its movement and the
 * death event its cleanup or split.
 */
#include <string>
#include <vector>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/worms/SnakePart.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"

// The builder calls this last, when the part's fields, looks and event handlers are in place.
void SnakePartTrack(SnakePart& part);

namespace {
// Inside dirt the snake is drawn over the ground's blocks and their trails.
constexpr std::string_view kSnakeSortingLayer = "Water";

engine::SpritePtr SnakeSprite(const std::string& name)
{
    engine::PlaceholderDesc art;
    art.width = 8;
    art.height = 8;
    return engine::SpriteLibrary::Get("enemies/snake " + name, art);
}

// The legs of straight vertical body segments and the centre pattern (or gem) over the body.
void AddSnakeLooks(engine::SceneObject& root, SnakePart& part)
{
    // Reads part.m_Enemy without a check, so the builder must set it before calling this function.
    if (part.m_Enemy->m_SpriteRenderer) part.m_Enemy->m_SpriteRenderer->SetSortingLayerName(kSnakeSortingLayer);
    engine::SceneObject& legs = root.CreateChild("legs");
    engine::SpriteRenderer& legsSprite = legs.AddComponent<engine::SpriteRenderer>();
    legsSprite.SetSortingLayerName(kSnakeSortingLayer);
    Animated& legsAnim = legs.AddComponent<Animated>();
    // The clips are renamed to match the body's own: "snake legs up 1" becomes "body up 1", so one
    // animation name fits both the body and its legs.
    for (int n : {1, 2}) {
        legsAnim.AddAnimationFromLibrary("snake legs up " + std::to_string(n)).name = "body up " + std::to_string(n);
    }
    legs.SetActive(false);
    part.m_LegsAnim = &legsAnim;
    engine::SceneObject& centre = root.CreateChild("centre");
    engine::SpriteRenderer& centreSprite = centre.AddComponent<engine::SpriteRenderer>();
    centreSprite.SetSortingLayerName(kSnakeSortingLayer);
    centreSprite.SetSortingOrder(1);
    centreSprite.SetEnabled(false);
    part.m_CenterSprite = &centreSprite;
    part.m_CenterSprites = {SnakeSprite("centre side"), SnakeSprite("centre up"), SnakeSprite("centre turn")};
    const engine::SpritePtr small = SnakeSprite("gem small");
    const engine::SpritePtr large = SnakeSprite("gem large");
    // The pair is stored twice: indexes 0 and 2 hold the small gem, 1 and 3 the large one.
    part.m_GemSprites = {small, large, small, large};
    // If the library has no such clip, the trail list stays empty.
    if (const engine::AnimationClipPtr trail = engine::AnimationLibrary::Find("snake dirt trail")) {
        part.m_DirtTrailSprites = Animated::ANIMATION::FromClip(*trail).sprites;
    }
}

// A head and a body segment share everything but their role; "gemType" 1 or 2 makes a gem segment.
void BuildSnakePart(engine::SceneObject& root, const engine::Value& v, std::string_view templateName,
                    SnakePart::TYPE type, int gemType = 0)
{
    // Filled on the first build and reused afterwards. It keeps the order of kAnimations, because
    // the loop below pairs the two lists by index: "snake head up" with "head up".
    static std::vector<std::string> library;
    if (library.empty()) {
        for (std::string_view name : SnakePart::kAnimations) library.push_back("snake " + std::string(name));
    }
    std::vector<EnemyTemplateParts::Clip> clips;
    for (size_t i = 0; i < library.size(); ++i) clips.push_back({library[i], SnakePart::kAnimations[i]});
    Enemy& enemy = EnemyTemplateParts::Build(root, v, templateName, "SNAKE", clips, true);
    // A segment is moved by its own steps through dirt; gravity would pull it off its tile.
    if (enemy.m_Body) enemy.m_Body->SetGravityScale(0.0f);
    enemy.m_PositionOffset = {8.0f, -8.0f};   // at the centre of its editor tile
    SnakePart& part = root.AddComponent<SnakePart>();
    part.m_Enemy = &enemy;
    part.m_DeadlyHeadCollider = enemy.m_MainColliderObject;
    part.m_Type = type;
    // The template's gem type is just the fallback: a large gem segment gets 2 unless the level's
    // values name another type.
    part.m_GemType = v["gemType"].AsInt(gemType);
    part.m_Speed = v["speed"].AsFloat(2.5f);
    part.m_WaitingTime = v["waitingTime"].AsInt(15);
    part.m_AI_RecalculatePathValue = v["recalculatePath"].AsInt(1);
    part.m_AI_UsePathValue = v["usePath"].AsInt(1);
    part.m_FollowPlayer = v["followPlayer"].AsBool(true);
    // A body segment keeps the pointer but starts with the deadly collider off; a head leaves it
    // on.
    if (type == SnakePart::TYPE::BODY && part.m_DeadlyHeadCollider) part.m_DeadlyHeadCollider->SetActive(false);
    AddSnakeLooks(root, part);
    // Both handlers hold a plain reference to the part, so it must live as long as these events
    // can fire.
    enemy.m_PhysicsUpdate.Add([&part] { part.PhysicsUpdate(); });
    enemy.m_DieEvent.Add([&part](Enemy::DeathData* d) { part.OnDeath(d); });
    SnakePartTrack(part);
}
} // namespace

void SnakePart::RegisterTemplate()
{
    engine::Templates::Register(std::string(kHeadTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildSnakePart(root, v, kHeadTemplate, TYPE::HEAD);
    });
    engine::Templates::Register(std::string(kBodyTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildSnakePart(root, v, kBodyTemplate, TYPE::BODY);
    });
    engine::Templates::Register(std::string(kGemBodyTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildSnakePart(root, v, kGemBodyTemplate, TYPE::BODY, 1);
    });
    engine::Templates::Register(std::string(kLargeGemBodyTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildSnakePart(root, v, kLargeGemBodyTemplate, TYPE::BODY, 2);
    });
}
