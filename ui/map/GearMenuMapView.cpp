/*
 * Builds the map's objects once and repaints them from GearMenuMap's static path each time the map
 * is enabled. UpdateMap grows the node row, paints it and records where the hero stands, and
 * PlaceMarker then turns that index into a position. OnEnable finishes with the icons and pips
 * that depend on whether a run is under way. Most methods branch on InRun and on EndOfRunVersion,
 * so the same objects serve the surface, a run and the end of a run.
 */
#include "ui/map/GearMenuMapView.hpp"

#include "foundation/text/Localize.hpp"
#include <algorithm>
#include <cctype>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/links/StageLink.hpp"
#include "save/RunHistory.hpp"
#include "ui/map/GearMenuMap.hpp"

namespace {
constexpr const char* kPathGrey = "map path grey";
constexpr const char* kPathWhite = "map path white";
constexpr const char* kDefaultNode = "map node";
constexpr float kIconSize = 12.0f;
constexpr float kPipGap = 8.0f;
constexpr float kNodesY = -10.0f;
constexpr float kWorldIconSize = 16.0f;
constexpr float kNameGap = 3.0f;      // between the world's picture and the start of its name
constexpr float kOrbOffset = 18.0f;   // the orb stands this far left of the world's picture

engine::UiImage& AddImage(engine::SceneObject& parent, std::string name, engine::Vec2 pos, float size)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta({size, size});
    r.SetAnchoredPosition(pos);
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    return image;
}

void SetSprite(engine::UiImage* image, const std::string& sprite)
{
    if (image) image->SetSprite(engine::SpriteLibrary::Get(sprite));
}

// Works byte by byte. The unsigned char parameter matters, since toupper is undefined for negative
// char values.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}
} // namespace

std::vector<GearMenuMapView::MapWorlds> GearMenuMapView::DefaultWorlds()
{
    std::vector<MapWorlds> worlds;
    // The order is the map world index used by GearMenuMap: 0 the surface, 1 to 7 the themes, 8
    // the skipped marker. Reordering the names would show the wrong world.
    for (const char* name : {"UI_MAP_SURFACE", "UI_MAP_MUSHROOM", "UI_MAP_SMELT_WORKS", "UI_MAP_WATER", "UI_MAP_HIVE",
                             "UI_MAP_MAGIC_LANDFILL", "UI_MAP_DK_CASTLE", "UI_MAP_CHRYSTAL_CORE", "UI_MAP_SKIPPED"}) {
        const std::string base(name);
        worlds.push_back({base, "map icon small " + base, "map icon big " + base});
    }
    return worlds;
}

GearMenuMapView& GearMenuMapView::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Gear menu map");
    // Stays inactive until the handles below are filled, so that OnEnable meets a complete map
    // when the root is switched on at the end.
    root.SetActive(false);
    engine::RectOf(root).SetSizeDelta({240.0f, 100.0f});
    auto& map = root.AddComponent<GearMenuMapView>();
    engine::SceneObject& container = root.CreateChild("Container");
    map.m_Container = &container;
    map.m_WorldIcon = &AddImage(container, "World icon", {-40.0f, 0.0f}, kWorldIconSize);
    map.m_OrbIcon = &AddImage(container, "Orb icon", {-40.0f - kOrbOffset, 0.0f}, 10.0f);
    SetSprite(map.m_OrbIcon.Get(), "map orb");
    map.m_OverworldIcon = &AddImage(container, "Overworld icon", {-40.0f, 0.0f}, 16.0f);
    SetSprite(map.m_OverworldIcon.Get(), "map overworld");
    engine::SceneObject& name = container.CreateChild("World name");
    engine::RectOf(name).SetSizeDelta({140.0f, 14.0f});
    auto& label = name.AddComponent<engine::TextLabel>();
    label.SetFontSize(10.0f);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    map.m_WorldName = &label;
    engine::SceneObject& pips = root.CreateChild("Pips");
    engine::RectOf(pips).SetAnchoredPosition({0.0f, 20.0f});
    map.m_EmptyPips = &pips;
    for (size_t i = 0; i < 3; ++i) {
        // The three pips stand at x -8, 0 and 8, centred on their parent.
        engine::UiImage& pip = AddImage(pips, "Stage pip " + std::to_string(i), {kPipGap * (static_cast<float>(i) - 1.0f), 0.0f}, 5.0f);
        SetSprite(&pip, "map pip");
        map.m_StagePip[i] = &pip.GetObject();
    }
    engine::UiImage& solo = AddImage(root, "Solo pip", {0.0f, 20.0f}, 5.0f);
    SetSprite(&solo, "map pip");
    map.m_SoloPip = &solo.GetObject();
    map.m_NodesParent = &root.CreateChild("Nodes");
    // The row starts at x -52, which puts node 0 at -52, node 2 at 0 and node 4 at 52.
    engine::RectOf(*map.m_NodesParent).SetAnchoredPosition({-kNodeGap * 2.0f, kNodesY});
    engine::UiImage& hero = AddImage(root, "QZ location", {}, 10.0f);
    SetSprite(&hero, "map hero");
    map.m_QZLocation = &hero.GetObject();
    map.ResetMap();
    root.SetActive(true);
    return map;
}

int GearMenuMapView::NodeCount() const { return m_NodesParent ? m_NodesParent->ChildCount() : 0; }

// Child 0 is the path segment because AddNode creates it first. A k past the last node gives null,
// which SetSprite accepts.
engine::UiImage* GearMenuMapView::NodePath(int k) const
{
    engine::SceneObject* node = k < NodeCount() ? m_NodesParent->Child(k) : nullptr;
    return node && node->Child(0) ? node->Child(0)->GetComponent<engine::UiImage>() : nullptr;
}

engine::SceneObject* GearMenuMapView::NodeBigIconHolder(int k) const
{
    engine::SceneObject* node = k < NodeCount() ? m_NodesParent->Child(k) : nullptr;
    return node ? node->Child(1) : nullptr;
}

engine::UiImage* GearMenuMapView::NodeIcon(int k) const
{
    engine::SceneObject* node = k < NodeCount() ? m_NodesParent->Child(k) : nullptr;
    return node && node->Child(2) ? node->Child(2)->GetComponent<engine::UiImage>() : nullptr;
}

// The order of creation is a contract: path, big-icon holder, icon are read back as children 0, 1
// and 2. The path segment sits 13 units left of the node, halfway to the previous one.
void GearMenuMapView::AddNode()
{
    // Read before the child is created, so the count is the new node's own index.
    const int k = NodeCount();
    engine::SceneObject& node = m_NodesParent->CreateChild("node " + std::to_string(k));
    engine::RectOf(node).SetAnchoredPosition({kNodeGap * static_cast<float>(k), 0.0f});
    SetSprite(&AddImage(node, "Path", {-kNodeGap * 0.5f, 0.0f}, kIconSize * 0.5f), kPathGrey);
    engine::SceneObject& holder = node.CreateChild("Big icon holder");
    AddImage(holder, "Big icon", {0.0f, 14.0f}, kIconSize * 1.5f);
    holder.SetActive(false);
    SetSprite(&AddImage(node, "Icon", {}, kIconSize), kDefaultNode);
}

// World 4 gives "UI_MAP_HIVE_NAME"; an index outside the list gives an empty term.
std::string GearMenuMapView::WorldNameTerm(int world) const
{
    if (world < 0 || world >= static_cast<int>(m_MapWorlds.size())) return {};
    return Upper(m_MapWorlds[static_cast<size_t>(world)].m_Name) + "_NAME";
}

// Outside a run the surface is reported whatever index the shared path still holds.
int GearMenuMapView::CurrentWorld() const { return InRun() ? GearMenuMap::m_CurrentWorldIndex : 0; }

bool GearMenuMapView::InRun() const { return StageLink::StageNumber() >= 1; }

// Repaints the existing nodes and does not remove them, so the row keeps the length it has grown
// to.
void GearMenuMapView::ResetMap()
{
    for (int k = 0; k < NodeCount(); ++k) {
        SetSprite(NodePath(k), kPathGrey);
        SetSprite(NodeIcon(k), kDefaultNode);
    }
    if (!EndOfRunVersion && !m_MapWorlds.empty()) {
        SetSprite(m_WorldIcon.Get(), m_MapWorlds[0].m_BigIcon);
        if (m_WorldName) Localize::Term(*m_WorldName, WorldNameTerm(0));
        UpdateWorldNamePos();
    }
}

void GearMenuMapView::UpdateMap()
{
    // The row needs one node more than the path, for the hero: a path of {0, 1, 8} makes four
    // nodes. Growth stops at kMaxNodes, and the loops below are bounded by the nodes that exist.
    const std::vector<int>& path = GearMenuMap::m_WorldsCompleted;
    while (m_NodesParent && NodeCount() < static_cast<int>(path.size()) + 1 && NodeCount() < kMaxNodes) AddNode();
    const int worlds = static_cast<int>(m_MapWorlds.size());
    for (int k = 0; k < static_cast<int>(path.size()) && k < NodeCount(); ++k) {
        // An index outside the world list is drawn as the nearest valid entry.
        const int v = std::clamp(path[static_cast<size_t>(k)], 0, worlds - 1);
        const MapWorlds& world = m_MapWorlds[static_cast<size_t>(v)];
        // The end-of-run panel puts big pictures above the nodes, except over the surface.
        // Otherwise a run paints each visited node and its path, and outside a run just node 0
        // gets its picture.
        if (m_EndRunPanel) {
            engine::SceneObject* holder = NodeBigIconHolder(k);
            if (holder && v != 0 && !EndOfRunVersion) holder->SetActive(true);
            if (holder && holder->Child(0)) SetSprite(holder->Child(0)->GetComponent<engine::UiImage>(), world.m_BigIcon);
        } else if (InRun() || EndOfRunVersion) {
            SetSprite(NodePath(k), kPathWhite);
            SetSprite(NodeIcon(k), world.m_SmallIcon);
        } else if (k == 0) {
            SetSprite(NodeIcon(0), world.m_SmallIcon);
        }
    }
    // One past the last path entry, which is the index of the hero's own node.
    lastLocationIndex = static_cast<int>(path.size());
    const int current = CurrentWorld();
    // The surface shows no stage pips, and the last world swaps the group of three for the solo
    // pip.
    if (m_EmptyPips) m_EmptyPips->SetActive(current != 0 && InRun() && current != kLastWorld);
    if (m_SoloPip) m_SoloPip->SetActive(current == kLastWorld);
    UpdateLocalisation();
    if (!InRun() && !EndOfRunVersion && !m_MapWorlds.empty()) SetSprite(m_WorldIcon.Get(), m_MapWorlds[0].m_BigIcon);
    PlaceMarker();
}

void GearMenuMapView::UpdateLocalisation()
{
    if (m_WorldName) Localize::Term(*m_WorldName, WorldNameTerm(CurrentWorld()));
    UpdateWorldNamePos();
}

void GearMenuMapView::UpdateWorldNamePos()
{
    if (!EndOfRunVersion && m_Container) {
        engine::Vec2 pos = m_ContainerPos;
        // The container drops from y 40 to 32 on the surface.
        if (!InRun()) pos.y -= kContainerTopOffset;
        engine::RectOf(*m_Container).SetAnchoredPosition(pos);
    }
    if (!m_WorldName) return;
    engine::RectTransform& name = engine::RectOf(m_WorldName->GetObject());
    const engine::Vec2 p = name.AnchoredPosition();
    if (EndOfRunVersion) name.SetAnchoredPosition({p.x, -95.0f});
    else if (!InRun()) name.SetAnchoredPosition({p.x, kSurfaceNameY});
    else if (CurrentWorld() == 6) name.SetAnchoredPosition({p.x, 66.5f});
    if (EndOfRunVersion || !m_WorldIcon) return;
    // The name is centred and its length changes with the world and the language: the world's
    // picture and the orb stand just before where its text starts, never on it.
    const float width = std::min(m_WorldName->PreferredWidth(), name.SizeDelta().x);
    // A name centred at x 0 with 60 units of text starts at -30, so the picture's centre goes to
    // -41 and the orb to -59. The width was capped at the label's own, so a long name pushes them
    // no further than its box.
    const float iconX = name.AnchoredPosition().x - width * 0.5f - kNameGap - kWorldIconSize * 0.5f;
    engine::RectTransform& icon = engine::RectOf(m_WorldIcon->GetObject());
    icon.SetAnchoredPosition({iconX, icon.AnchoredPosition().y});
    if (m_OrbIcon) {
        engine::RectTransform& orb = engine::RectOf(m_OrbIcon->GetObject());
        orb.SetAnchoredPosition({iconX - kOrbOffset, orb.AnchoredPosition().y});
    }
}

void GearMenuMapView::SetStage(int index)
{
    if (RunHistory* history = RunHistory::Current()) history->SetInt(RunHistory::INT::ID::LAST_STAGE_REACHED, index);
    // Stage 2 lights pips 0 and 1 and hides pip 2; stage 0 hides all three.
    for (size_t i = 0; i < m_StagePip.size(); ++i) {
        if (m_StagePip[i]) m_StagePip[i]->SetActive(index >= static_cast<int>(i) + 1);
    }
}

void GearMenuMapView::PlaceMarker()
{
    if (!m_QZLocation || !m_NodesParent) return;
    // On the surface the hero stands on node 0, whatever the path's length.
    const int k = InRun() || EndOfRunVersion ? lastLocationIndex : 0;
    if (k >= NodeCount()) return;   // never stand on a node that is not there
    const engine::Vec2 holder = engine::RectOf(*m_NodesParent).AnchoredPosition();
    const engine::Vec2 node = engine::RectOf(*m_NodesParent->Child(k)).AnchoredPosition();
    // The marker is a sibling of the node row, so the row's offset has to be added. Node 3 lies at
    // 78 in a row at -52, which puts the marker at x 26, and at y 0 after the offset of 10.
    engine::RectOf(*m_QZLocation).SetAnchoredPosition(holder + node + m_QZLocationOffset);
}

void GearMenuMapView::OnEnable()
{
    // Runs first because it adds the nodes and sets the location index that the marker needs.
    UpdateMap();
    if (EndOfRunVersion) {
        if (m_WorldIcon) m_WorldIcon->GetObject().SetActive(false);
        return;
    }
    const bool run = InRun();
    if (m_WorldIcon) m_WorldIcon->GetObject().SetActive(run);
    if (m_OrbIcon) m_OrbIcon->GetObject().SetActive(run);
    if (m_OverworldIcon) m_OverworldIcon->GetObject().SetActive(!run);
    const int world = CurrentWorld();
    if (world >= 0 && world < static_cast<int>(m_MapWorlds.size()))
        SetSprite(m_WorldIcon.Get(), m_MapWorlds[static_cast<size_t>(world)].m_BigIcon);
    UpdateLocalisation();
    if (run) {
        if (const RunHistory* history = RunHistory::Current()) SetStage(history->GetInt(RunHistory::INT::ID::LAST_STAGE_REACHED));
    }
}

// Repeated each frame, so the marker stays on its node if the row or the offset changes.
void GearMenuMapView::OnLateUpdate() { PlaceMarker(); }
