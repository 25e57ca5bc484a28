/*
 * Tracks one hidden gem tile and settles it with its group through a list and flags kept on the
 * level. Fixed steps number the shapes into groups, then each shape polls its four small tiles and
 * marks itself dug once one is missing. A dig that leaves the group unfinished requests a flash,
 * which OnLateUpdate serves; the dig that completes it starts the pay-out on that shape. Shapes
 * join the list in InitInLevel or OnStart and leave it in OnDestroy.
 */
#include "terrain/objects/GemDirtShape.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"
#include "terrain/objects/IGroundLevel.hpp"
#include "terrain/objects/SecretDirtHint.hpp"

void GemDirtShape::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<GemDirtShape>();
        GroundObjects::AddImporter<GemDirtShape>(root);
    });
}

void GemDirtShape::Init(const ObjectImporter::INIT_DATA& data)
{
    IGroundLevel* level = GroundLevelOf(data.level);
    if (!level) engine::Log::Error("GemDirtShape: '" + data.name + "' placed without its level; it never pays out");
    InitInLevel(level, data);
}

void GemDirtShape::InitInLevel(IGroundLevel* level, const ObjectImporter::INIT_DATA& data)
{
    // The level's list is emptied once when the level is built, not here: an Init that emptied it
    // would drop every shape placed before this one.
    m_Data = data;
    m_Level = level;
    if (!level) return;
    m_LevelObject = &level->Terrain().LevelObject();
    level->GemDirtShapeLastFlashTime() = 0;
    std::vector<GemDirtShape*>& list = level->GemDirtShapes();
    // Both this and OnStart look before adding, so a shape is listed once whichever runs first; a
    // double entry would pay out two gems for one tile.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void GemDirtShape::OnStart()
{
    if (!m_Level) return;
    std::vector<GemDirtShape*>& list = m_Level->GemDirtShapes();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void GemDirtShape::OnDestroy()
{
    engine::SceneObject* levelObject = m_LevelObject.Get();
    // m_Level is a bare pointer, so the handle to the level's object is asked first; when the
    // level is going down too, its list is left alone.
    if (!m_Level || !levelObject || levelObject->IsDestroyed()) return;
    std::erase(m_Level->GemDirtShapes(), this);
}

std::vector<GemDirtShape*> GemDirtShape::Group() const
{
    std::vector<GemDirtShape*> group;
    if (!m_Level) return group;
    for (GemDirtShape* s : m_Level->GemDirtShapes()) {
        if (s && s->m_ID == m_ID) group.push_back(s);
    }
    return group;
}

void GemDirtShape::SetNeighboursID(int newID)
{
    // Spreads the number through touching shapes by recursion. Marking this shape as checked
    // before the loop is what ends it, since neighbours would otherwise call back for ever.
    m_ID = newID;
    m_Checked = true;
    if (!m_Level) return;
    const engine::Vec3 here = GetObject().Position();
    for (GemDirtShape* s : m_Level->GemDirtShapes()) {
        if (!s || s->m_Checked) continue;
        const engine::Vec3 there = s->GetObject().Position();
        const float dx = there.x - here.x;
        const float dy = there.y - here.y;
        // Squared lengths are compared, 289 being the limit: shapes 16 apart in a straight line
        // pass with 256, while a diagonal of 16 by 16 gives 512 and stays out.
        if (dx * dx + dy * dy <= kGroupDistance * kGroupDistance) s->SetNeighboursID(newID);
    }
}

bool GemDirtShape::AreNeighboursDugOut() const
{
    for (const GemDirtShape* s : Group()) {
        if (!s->m_Dug) return false;
    }
    return true;
}

void GemDirtShape::OnFixedUpdate()
{
    if (!m_Level || !m_LevelObject.Get()) return;
    std::vector<GemDirtShape*>& list = m_Level->GemDirtShapes();
    // Grouping, on the level's first step (whichever shape steps first numbers them all).
    if (std::any_of(list.begin(), list.end(), [](const GemDirtShape* s) { return s && !s->m_Checked; })) {
        for (int newID = 1;; ++newID) {
            // One call numbers a whole group, so the next unchecked shape found belongs to another
            // group and gets the next number.
            auto it = std::find_if(list.begin(), list.end(), [](const GemDirtShape* s) { return s && !s->m_Checked; });
            if (it == list.end()) break;
            (*it)->SetNeighboursID(newID);
        }
    }
    const int step = m_Level->LevelTimer();
    if (m_Sparkle && !m_Dug && step % kSparklePeriod == 0 && engine::Random::Value() < 0.05f) {
        const engine::Vec3 p = GetObject().Position();
        const int dx = engine::Random::Range(-8, 8);
        const int dy = engine::Random::Range(-8, 8);
        GroundObjects::FromPool(kSparklePool, 0, engine::Vec3{p.x + static_cast<float>(dx), p.y + static_cast<float>(dy), p.z});
    }
    if (m_Dug) return;
    TileGrid* grid = m_Level->Terrain().FrontTileGrid();
    if (!grid) return;
    TileGrid::GetSmallDiggableTiles(*grid, m_Data.xEditorTile, m_Data.yEditorTile, m_SmallTiles);
    // All four small tiles still present means untouched; a single missing one is enough to count
    // as dug.
    if (std::all_of(std::begin(m_SmallTiles), std::end(m_SmallTiles), [](const DiggableTile* t) { return t != nullptr; })) {
        return;
    }
    // Set before the group is asked, because the group includes this shape and could otherwise
    // never be complete. It also ends the polling, so this branch runs once per shape.
    m_Dug = true;
    if (AreNeighboursDugOut()) {
        StartRoutine(CreateGemsCor());
    } else {
        m_FlashRequested = true;
        m_Level->GemDirtShapeDoFlash() = true;
    }
}

void GemDirtShape::OnLateUpdate()
{
    if (!m_Level || !m_LevelObject.Get() || !m_FlashRequested || !m_Level->GemDirtShapeDoFlash()) return;
    // The flash shows on the group whose tile was dug.
    m_Level->GemDirtShapeDoFlash() = false;
    for (GemDirtShape* s : m_Level->GemDirtShapes()) {
        if (!s || !s->m_FlashRequested) continue;
        s->m_FlashRequested = false;
        s->FlashNeighbours();
    }
}

void GemDirtShape::FlashNeighbours()
{
    if (!m_Level) return;
    const int step = m_Level->LevelTimer();
    int& last = m_Level->GemDirtShapeLastFlashTime();
    // With the last flash at step 10, steps 11 and 12 are refused and 13 is accepted. The time is
    // shared by the level, so one group's flash also holds back another's.
    if (step <= last + kHintGap) return;
    last = step;
    for (GemDirtShape* s : Group()) {
        if (!s->m_Dug) s->ShowDirtHint();
    }
}

void GemDirtShape::ShowDirtHint()
{
    engine::SceneObject* hint = GroundObjects::FromPool(kHintPool, 0, GetObject().Position());
    if (!hint) return;
    if (SecretDirtHint* h = hint->GetComponent<SecretDirtHint>()) h->InitInLevel(m_Level, m_Data);
}

engine::Routine GemDirtShape::CreateGemsCor()
{
    if (m_HasPaidOut) co_return;
    m_HasPaidOut = true;
    GroundObjects::PlaySound("secret_gems_reveal", 0.7f, 8, 0);
    // Handles, because a gem may be gone by the time the magnet pass reaches it.
    std::vector<engine::Handle<engine::SceneObject>> gems;
    for (GemDirtShape* s : Group()) {
        if (engine::SceneObject* gem = s->CreateGem()) gems.emplace_back(gem);
        co_await engine::WaitSeconds(kGemGapSeconds);
    }
    co_await engine::WaitSeconds(kMagnetDelaySeconds);
    for (engine::Handle<engine::SceneObject>& gem : gems) {
        if (engine::SceneObject* g = gem.Get(); g && s_EnableMagnet) s_EnableMagnet(*g);
        co_await engine::WaitSeconds(kGemGapSeconds);
    }
}

engine::SceneObject* GemDirtShape::CreateGem()
{
    m_Sparkle = false;
    const AssetCatalogue* catalogue = AssetCatalogue::Instance();
    const int index = s_SecretGemIndex ? s_SecretGemIndex() : 0;
    // A missing catalogue or an index outside its list gives no gem; CreateGemsCor passes over the
    // null and goes on with the next tile.
    if (!catalogue || index < 0 || index >= static_cast<int>(catalogue->m_Gems_prefabs.size())) return nullptr;
    engine::SceneObject* parent = m_LevelObject.Get();
    engine::SceneObject* gem = engine::Templates::TryInstantiate(catalogue->m_Gems_prefabs[index], {}, parent);
    if (!gem) return nullptr;
    gem->SetPosition(GetObject().Position());
    if (s_InitGem) s_InitGem(*gem, m_Data);
    return gem;
}
