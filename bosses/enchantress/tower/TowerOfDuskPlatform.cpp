/*
 * Builds the one-way platform tiles and joins neighbours on a row into runs recorded with their
 * Level. The importer's event calls Init, which writes the platform into the front grid and marks
 * a measurement as pending. The first start, or a later activation after another Init, then runs
 * RunLogic, which finds neighbours through that grid. The whole row must therefore have been
 * through Init before one of its tiles is measured. Only a manually placed tile with no platform
 * to its left records a run.
 */
#include "bosses/enchantress/tower/TowerOfDuskPlatform.hpp"

#include <string>

#include "bosses/framework/BossParts.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PlatformEffector.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"

namespace {

constexpr float kTile = 16.0f;          // one editor tile
constexpr float kCell = 8.0f;           // one grid cell
// 16 / 8 = 2. Neighbouring platforms are two cells apart, which is why the searches along a row
// step by this value.
constexpr int kCellsPerTile = 2;
constexpr float kDeckHeight = 4.0f;     // the standing surface at the tile's top
constexpr int kCenterSpriteCount = 2;
constexpr int kSortingOrder = 20;

engine::SpritePtr PlatformSprite(const std::string& name, engine::Color color)
{
    engine::PlaceholderDesc art;
    art.width = static_cast<int>(kTile);
    art.height = static_cast<int>(kTile);
    art.hasColor = true;
    art.color = color;
    art.hasShade = true;
    art.shade = engine::Color{color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, 1.0f};
    return engine::SpriteLibrary::Get(name, art);
}

void BuildPlatform(engine::SceneObject& root, const engine::Value& v, bool manual)
{
    root.SetLayer(BossParts::LayerOr("Platform", 0));
    // One-way: the hero and the ally come up through a platform and land on its top.
    engine::BoxCollider& deck = root.AddComponent<engine::BoxCollider>();
    deck.SetSize({kTile, kDeckHeight});
    // 0.5 * (16 - 4) = 6 puts the deck from 4 to 8 above the middle, flush with the tile's top
    // edge.
    deck.SetOffset({0.0f, 0.5f * (kTile - kDeckHeight)});
    deck.SetUsedByEffector(true);
    root.AddComponent<engine::PlatformEffector>();

    engine::SceneObject& look = root.CreateChild("picture");
    engine::SpriteRenderer& sprite = look.AddComponent<engine::SpriteRenderer>();
    // The tower's automatic rows lie on its walls' top cells: drawn in front of the wall.
    sprite.SetSortingLayerName(v["sortingLayer"].AsString(manual ? "Default" : "Solid"));
    sprite.SetSortingOrder(v["sortingOrder"].AsInt(kSortingOrder));
    sprite.SetSprite(PlatformSprite("tower of dusk platform end", {0.55f, 0.45f, 0.6f, 1.0f}));

    TowerOfDuskPlatform& platform = root.AddComponent<TowerOfDuskPlatform>();
    platform.m_Sr = engine::Handle<engine::SpriteRenderer>(&sprite);
    platform.m_ManualPlacement = manual;
    // With 0 the list stays empty: inner tiles then keep the end sprite, and the left end is not
    // mirrored.
    const int centres = v["centerSprites"].AsInt(kCenterSpriteCount);
    for (int i = 0; i < centres; ++i) {
        platform.m_CenterSprites.push_back(PlatformSprite("tower of dusk platform centre " + std::to_string(i), {0.5f, 0.42f, 0.58f, 1.0f}));
    }

    auto& importer = root.AddComponent<ObjectImporter>();
    // The object stands on its tile's middle, so a mirrored picture stays on its tile.
    importer.m_EditorToGamePositionOffset = {0.5f * kTile, -0.5f * kTile, 0.0f};
    // The event holds a handle rather than the reference, so a call after the platform is gone
    // does nothing.
    engine::Handle<TowerOfDuskPlatform> self(&platform);
    importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
        if (TowerOfDuskPlatform* p = self.Get()) p->Init(data);
    });
}

} // namespace

void TowerOfDuskPlatform::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) { BuildPlatform(root, v, true); });
    engine::Templates::Register(std::string(kAutoTemplate), [](engine::SceneObject& root, const engine::Value& v) { BuildPlatform(root, v, false); });
}

void TowerOfDuskPlatform::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    // Editor tile (5, 3) becomes cell (10, 6).
    xT = kCellsPerTile * data.xEditorTile;
    yT = kCellsPerTile * data.yEditorTile;
    m_FirstLeft = false;
    m_Objects.clear();
    m_RunPending = true;
    if (engine::SpriteRenderer* sr = m_Sr.Get()) {
        // The first Init saves the end look and later ones restore it. Without this, a centre
        // picture or a mirrored end left by the last run would show in the next.
        if (!m_HasEndLook) {
            m_EndSprite = sr->GetSprite();
            m_EndFlipX = sr->FlipX();
            m_HasEndLook = true;
        } else {
            sr->SetSprite(m_EndSprite);
            sr->SetFlipX(m_EndFlipX);
        }
    }
    TileGrid* grid = m_Level ? m_Level->FrontGrid() : nullptr;
    if (!grid || !grid->IsInside(xT, yT)) {
        engine::Log::Error("tower platform '" + data.name + "' at editor tile (" + std::to_string(data.xEditorTile) + ", " +
                           std::to_string(data.yEditorTile) + ") has no grid cell; it joins no run");
        // Without a cell no neighbour could find this platform, so the pending measurement is
        // dropped too.
        m_RunPending = false;
        return;
    }
    // The tile is entered in one cell, the property in two: for cell (10, 6) the marks go to (10,
    // 6) and (10, 8), the second one tile lower, as rows count downward.
    grid->AddGenericTile(&GetObject(), xT, yT);
    grid->SetProperty(xT, yT, TileGrid::TOD_PLATFORM);
    grid->SetProperty(xT, yT + kCellsPerTile, TileGrid::TOD_PLATFORM);
}

void TowerOfDuskPlatform::OnStart()
{
    // Until this is set, OnEnable leaves the measuring alone, so a fresh platform is measured here
    // and not earlier.
    m_Started = true;
    if (m_RunPending) RunLogic();
}

void TowerOfDuskPlatform::OnEnable()
{
    // Placed again after its first start: measured on this activation instead.
    if (m_Started && m_RunPending) RunLogic();
}

TowerOfDuskPlatform* TowerOfDuskPlatform::PlatformAt(int x, int y) const
{
    const TileGrid* grid = m_Level ? m_Level->FrontGrid() : nullptr;
    if (!grid || !grid->IsInside(x, y)) return nullptr;
    engine::SceneObject* tile = grid->GetGenericTile(x, y);
    // A different kind of tile in the cell counts as no neighbour. An automatic platform does
    // count, since it has the same component.
    return tile ? tile->GetComponent<TowerOfDuskPlatform>() : nullptr;
}

void TowerOfDuskPlatform::ShowRandomCenterSprite()
{
    engine::SpriteRenderer* sr = m_Sr.Get();
    if (!sr || m_CenterSprites.empty()) return;
    // A look only: the cosmetic generator.
    const int pick = Utilities::srand(0, static_cast<int>(m_CenterSprites.size()));
    sr->SetSprite(m_CenterSprites[static_cast<size_t>(pick)]);
}

void TowerOfDuskPlatform::RunLogic()
{
    // Cleared ahead of the early return, so automatic tiles do not come back here on each
    // activation.
    m_RunPending = false;
    if (!m_ManualPlacement || !m_Level) return;
    const bool left = PlatformAt(xT - kCellsPerTile, yT) != nullptr;
    const bool right = PlatformAt(xT + kCellsPerTile, yT) != nullptr;
    if (left) {
        if (right) {
            // In a room 20 tiles wide, a last platform at cell 38 gives 38 / 2 = 19 = 20 - 1 and
            // takes a centre picture. Elsewhere the right-most tile keeps its end sprite.
            ShowRandomCenterSprite();
        } else if (m_Level->m_Width - 1 == xT / kCellsPerTile) {
            // The run goes on past the room's right border.
            ShowRandomCenterSprite();
        }
        // Leaving here for every tile with a left neighbour is what gets a run recorded once and
        // not once per tile.
        return;
    }
    m_FirstLeft = true;
    // The run comes in from past the room's left border.
    if (xT == 0) ShowRandomCenterSprite();

    m_Objects.clear();
    m_Objects.emplace_back(&GetObject());
    // Walks right until the first gap. Three tiles from cell 10 are found at 10, 12 and 14, and
    // the empty cell 16 ends the loop; a lone platform makes a run of one.
    for (int c = kCellsPerTile; TowerOfDuskPlatform* next = PlatformAt(xT + c, yT); c += kCellsPerTile) {
        m_Objects.emplace_back(&next->GetObject());
    }
    const engine::Vec3 origin = m_Level->GetObject().Position();
    Level::TOD_PLATFORM run;
    // With the room at the origin, three tiles from cell (10, 6) give x = 80, y = -48 and width =
    // 48. Grid rows grow downward and world y upward, hence the minus sign.
    run.x = kCell * static_cast<float>(xT) + origin.x;
    run.y = -kCell * static_cast<float>(yT) + origin.y;
    run.width = kTile * static_cast<float>(m_Objects.size());
    run.objects = m_Objects;
    m_Level->m_TOD_Platforms.push_back(std::move(run));
    // The end sprite faces left.
    if (engine::SpriteRenderer* sr = m_Sr.Get(); sr && !m_CenterSprites.empty()) sr->SetFlipX(!m_EndFlipX);
}
