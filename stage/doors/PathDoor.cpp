/*
 * Makes the locked doors and runs them from placement to opening. Init enters a door in its
 * level's list and, unless it is a relic room door or a forced lock, in the stage's key and lock
 * pairings; contact with the hero then picks a fitting key and sends it off through the hooks.
 * m_KeysRequiredLeft falls as keys are sent, not as they arrive. The opening starts from
 * OpenWithKey and ends in OnOpened, which clears the way.
 */
#include "stage/doors/PathDoor.hpp"

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/objects/AddTileProperty.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/TerrainLayers.hpp"

namespace PathDoorLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

// Assigning a fresh set empties the hooks in place, so references handed out by Get stay valid.
void Reset() { Get() = Hooks{}; }
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Get(), true);

}   // namespace PathDoorLinks

namespace {

bool Ordinary(PathDoor::KEY kind)
{
    using KEY = PathDoor::KEY;
    return kind == KEY::METAL || kind == KEY::WOOD || kind == KEY::GLASS || kind == KEY::ZIROVEMARE;
}

}   // namespace

void PathDoor::RegisterTemplate()
{
    auto build = [](engine::SceneObject& root, const engine::Value& v) {
        PathDoor& door = root.AddComponent<PathDoor>();
        // Only a number from 0 to 3 replaces the default side-locked type, so a missing or
        // out-of-range value still gives a key door.
        if (const engine::Value* type = v.Find("m_Type"); type && type->IsNumber()) {
            const int t = type->AsInt();
            if (t >= 0 && t <= 3) door.m_Type = static_cast<TYPE>(t);
        }
        engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize({16.0f, 48.0f});
        engine::SpriteRenderer& picture = root.AddComponent<engine::SpriteRenderer>();
        picture.SetSortingLayerName(TerrainLayers::kSolid);
        picture.SetSprite(engine::SpriteLibrary::Get(door.m_Type == TYPE::SIDE_LOCKED_DOOR             ? "key door"
                                                     : door.m_Type == TYPE::SIDE_LOCKED_SKELETON_DOOR ? "skeleton door"
                                                                                                       : "path door"));
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_InitEvent.Add([&door](const ObjectImporter::INIT_DATA& data) { door.Init(data); });
    };
    engine::Templates::Register(std::string(kTemplateName), build);
    // The locked side exits' doors: a key door, and the screwdriver relic room's skeleton door.
    auto typed = [](TYPE type) {
        engine::Value v = engine::Value::MakeObject();
        v.Set("m_Type", static_cast<int>(type));
        return v;
    };
    engine::Templates::Register(std::string(kKeyDoorTemplate), build, typed(TYPE::SIDE_LOCKED_DOOR));
    engine::Templates::Register(std::string(kSkeletonDoorTemplate), build, typed(TYPE::SIDE_LOCKED_SKELETON_DOOR));
}

// The first fitting key in chain order wins, so a side-locked door offered skeleton, metal takes
// index 0, the skeleton key. A skeleton door searches the whole chain for a skeleton key first:
// metal, wood, skeleton gives index 2. Without one, and with three keys needed, metal and wood
// give nothing, while metal, wood, glass give index 0.
std::optional<size_t> PathDoor::FindKeyForDoor(TYPE type, const std::vector<CHAIN_KEY>& chain, int keysRequired)
{
    auto first = [&chain](auto fits) -> std::optional<size_t> {
        for (size_t i = 0; i < chain.size(); ++i) {
            if (fits(chain[i].kind)) return i;
        }
        return std::nullopt;
    };
    switch (type) {
    case TYPE::RELIC_ROOM_DOOR:
        return first([](KEY k) { return k == KEY::RELIC || k == KEY::SKELETON; });
    case TYPE::SPECIAL_WELL_DOOR:
    case TYPE::SIDE_LOCKED_DOOR:
        return first([](KEY k) { return Ordinary(k) || k == KEY::SKELETON; });
    case TYPE::SIDE_LOCKED_SKELETON_DOOR: {
        if (auto skeleton = first([](KEY k) { return k == KEY::SKELETON; })) return skeleton;
        int ordinary = 0;
        for (const CHAIN_KEY& key : chain) ordinary += Ordinary(key.kind) ? 1 : 0;
        if (ordinary >= keysRequired) return first(Ordinary);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

void PathDoor::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    if (m_Level) m_Level->m_ShiedDoors.push_back(&GetObject());
    StageController* stage = StageController::Instance();
    const bool skeleton = m_Type == TYPE::SIDE_LOCKED_SKELETON_DOOR;
    if (skeleton && stage && m_Level && !m_Level->m_IsSideRoom &&
        m_Level->m_SideRoomInfo.questID == kProtectSkeletonKeyQuest) {
        stage->m_SideRoomBlockadeForOwl = &GetObject();
        stage->m_SideRoomBlockadeForRavadaVuzazi = &GetObject();
    }
    m_KeysRequiredLeft = skeleton ? kSkeletonKeysRequired : 1;
    if (!stage || m_Type == TYPE::RELIC_ROOM_DOOR) return;
    // Each special well door set up while the stage still has locks to force uses one up and stays
    // out of the pairings: with 2 left, the first two such doors return here and the third is
    // paired.
    if (m_Type == TYPE::SPECIAL_WELL_DOOR && stage->NumberOfLocksLeftToForce >= 1) {
        --stage->NumberOfLocksLeftToForce;
        return;
    }
    StageController::OBJECT_PAIR_MATCH pair;
    pair.objectToMatch = &GetObject();
    pair.veravaPathLock = m_Type == TYPE::SPECIAL_WELL_DOOR;
    stage->KeyLockMatches.push_back(pair);
}

// OnCollisionStay calls this on each physics step of contact, which is how a door needing several
// keys gets them one after another without the hero stepping away.
void PathDoor::HeroContact()
{
    if (m_KeysRequiredLeft <= 0 || !PathDoorLinks::Get().chainKeys) return;
    const std::vector<CHAIN_KEY> chain = PathDoorLinks::Get().chainKeys();
    const std::optional<size_t> index = FindKeyForDoor(m_Type, chain, m_KeysRequiredLeft);
    if (!index) return;
    // One key at a time: the next waits until this one has arrived.
    if (chain[*index].travelling) return;
    if (PathDoorLinks::Get().travelToKeyhole) PathDoorLinks::Get().travelToKeyhole(*index, *this);
    // A skeleton key counts for three, so it takes a skeleton door from 3 to 0 and a one-key door
    // from 1 to -2, which is why the test at the top stops at anything up to zero. Ordinary keys
    // go 3, 2, 1, 0, and the number FindKeyForDoor asks for falls with them.
    m_KeysRequiredLeft -= chain[*index].kind == KEY::SKELETON ? kSkeletonKeysRequired : 1;
}

void PathDoor::OpenWithKey()
{
    if (PathDoorLinks::Get().playOpen) {
        PathDoorLinks::Get().playOpen(*this);
    } else {
        // With no hook to play the animation, no frame of it would lead to OnOpened, so the door
        // opens at once.
        OnOpened();
    }
}

void PathDoor::OnOpened()
{
    if (engine::BoxCollider* box = GetObject().GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    // An open door is out of the way: its closed picture goes with its collider.
    if (engine::SpriteRenderer* picture = GetObject().GetComponent<engine::SpriteRenderer>()) picture->SetEnabled(false);
    IsOpen = true;
    for (const engine::Handle<AddTileProperty>& marks : m_TilePropertiesToRemoveWhenOpen) {
        if (AddTileProperty* property = marks.Get()) property->RemoveProperties();
    }
}

void PathDoor::OnCollisionStay(const engine::Collision& collision)
{
    if (collision.object && collision.object->Tag() == StageController::PLAYER) HeroContact();
}
