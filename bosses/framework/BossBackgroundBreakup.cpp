/*
 * Builds the boss room's intact picture with a hidden set of pieces on a child object, and moves
 * those pieces apart once told to. The first step registers the instance and switches the child
 * off; a later activation refills the lifetime, and TriggerExpand starts the drift. Both are
 * needed for movement, as an inactive object gets no fixed steps. The silhouettes' alpha is driven
 * from outside through UpdateSilhouettes.
 */
#include "bosses/framework/BossBackgroundBreakup.hpp"

#include <algorithm>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/TerrainLayers.hpp"

// Null until the breakup's first step and again after it is destroyed, so callers must check it.
BossBackgroundBreakup* BossBackgroundBreakup::instance = nullptr;

namespace {

constexpr int kBackgroundOrder = -890;   // over the level's back layer, under the tiles
// This table and the positions below are indexed by Piece and must keep its order. The names also
// form the sprite names, so renaming one changes which picture is loaded.
constexpr std::string_view kPieceNames[] = {"destroyed", "left up", "left", "right up", "right", "up", "jewel"};
// Where each piece sits in the whole picture.
constexpr engine::Vec2 kPieceAt[] = {{0.0f, 0.0f}, {-96.0f, 64.0f}, {-96.0f, 0.0f}, {96.0f, 64.0f}, {96.0f, 0.0f}, {0.0f, 64.0f}, {0.0f, 32.0f}};

// The white flag colours only the placeholder look; the silhouettes' real tint is set by
// UpdateSilhouettes.
engine::SpriteRenderer& AddPicture(engine::SceneObject& object, const std::string& sprite, int order, bool white)
{
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc look;
    look.width = 64;
    look.height = 48;
    if (white) {
        look.hasColor = true;
        look.color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    renderer.SetSprite(engine::SpriteLibrary::Get(sprite, look));
    renderer.SetSortingLayerName(TerrainLayers::kBackground);
    renderer.SetSortingOrder(order);
    return renderer;
}

void BuildBackground(engine::SceneObject& root, const engine::Value& v)
{
    AddPicture(root, v["sprite"].AsString("boss room background"), kBackgroundOrder, false);
    // A separate child, so that hiding the breakup leaves the intact picture on the root visible.
    engine::SceneObject& breakupObject = root.CreateChild("breakup");
    BossBackgroundBreakup& breakup = breakupObject.AddComponent<BossBackgroundBreakup>();
    breakup.m_Friction = v["friction"].AsFloat(breakup.m_Friction);
    for (int i = 0; i < BossBackgroundBreakup::kPieceCount; ++i) {
        const std::string name(kPieceNames[i]);
        engine::SceneObject& piece = breakupObject.CreateChild(name);
        piece.SetLocalPosition({kPieceAt[i].x, kPieceAt[i].y, 0.0f});
        // One order above the intact picture, with the silhouettes one above that: -890, -889,
        // -888.
        AddPicture(piece, "boss room background " + name, kBackgroundOrder + 1, false);
        // The jewel's silhouette is made beside it and moved onto it at the first step.
        engine::SceneObject& silhouette = (i == BossBackgroundBreakup::JEWEL ? breakupObject : piece).CreateChild(name + " silhouette");
        breakup.m_Silhouettes[static_cast<size_t>(i)] = &AddPicture(silhouette, "boss room background silhouette " + name, kBackgroundOrder + 2, true);
        breakup.m_Pieces[static_cast<size_t>(i)] = &piece;
    }
}

} // namespace

void BossBackgroundBreakup::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildBackground); }

engine::Vec2 BossBackgroundBreakup::Direction(Piece piece)
{
    switch (piece) {
    case LEFT_UP: return {-1.0f, 1.0f};
    case LEFT: return {-1.0f, 0.0f};
    case RIGHT_UP: return {1.0f, 1.0f};
    case RIGHT: return {1.0f, 0.0f};
    case UP:
    case JEWEL: return {0.0f, 1.0f};
    default: return {0.0f, 0.0f};
    }
}

void BossBackgroundBreakup::OnStart()
{
    m_Speed = kStartSpeed;
    if (engine::SpriteRenderer* jewel = m_Silhouettes[JEWEL]) {
        // As a child of the jewel piece, the silhouette drifts along with it.
        if (engine::SceneObject* piece = m_Pieces[JEWEL].Get()) jewel->GetObject().SetParent(piece, true);
        jewel->GetObject().SetActive(false);
    }
    instance = this;
    // Comes after the instance is set, since an inactive object can then be reached only through a
    // reference such as that one.
    GetObject().SetActive(false);
}

void BossBackgroundBreakup::OnEnable()
{
    if (engine::SpriteRenderer* jewel = m_Silhouettes[JEWEL]) jewel->GetObject().SetActive(true);
    // Each activation grants the full 500 steps, but the count runs down only while expanding.
    m_LifeTime = kLifeTime;
}

void BossBackgroundBreakup::OnDestroy()
{
    // Leaves the pointer alone if another room's breakup has taken it over since.
    if (instance == this) instance = nullptr;
}

void BossBackgroundBreakup::UpdateSilhouettes(float alpha)
{
    for (engine::SpriteRenderer* silhouette : m_Silhouettes) {
        if (silhouette) silhouette->SetColor({1.0f, 1.0f, 1.0f, alpha});
    }
}

void BossBackgroundBreakup::OnFixedUpdate()
{
    if (!m_Expand) return;
    for (int i = 0; i < kPieceCount; ++i) {
        engine::SceneObject* piece = m_Pieces[static_cast<size_t>(i)].Get();
        if (!piece) continue;
        const engine::Vec2 d = Direction(static_cast<Piece>(i));
        engine::Vec3 p = piece->LocalPosition();
        // Diagonal pieces move the full speed on both axes, so they cover about 1.4 times the
        // distance of the straight ones.
        p.x += d.x * m_Speed;
        p.y += d.y * m_Speed;
        piece->SetLocalPosition(p);
    }
    // With friction 0.95 the speed goes 1.75, 1.66, 1.58 and reaches the floor of 0.15 after 48
    // steps. Over the 500 steps a piece drifts about 100 units along each axis it moves on.
    m_Speed = std::max(m_Speed * m_Friction, kMinSpeed);
    if (--m_LifeTime <= 0) m_Expand = false;
}
