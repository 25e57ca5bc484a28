// StageController: the forced pairs (keys for locks, eggs for nests, bombs for bombable walls) and
// the pass over the stage's secret items, big gems and dirt piles once the stage is generated.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/services/SecretItemLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "terrain/objects/DirtPile.hpp"
#include "terrain/objects/InsideWallSecret.hpp"

namespace {

// Templates the pass makes.
constexpr std::string_view kCogTemplate = "Gear_collectible";
constexpr std::string_view kRelicChestTemplate = "RelicsChest";
constexpr std::string_view kRelicPickupTemplate = "RelicPickup_Body";
constexpr std::string_view kBombTemplate = "Bomb_collectible";
constexpr std::string_view kBuffTemplate = "Generic_Buff";
constexpr std::string_view kTutorialKeyTemplate = "Key_metal";
constexpr std::string_view kCogSortingLayer = "Gems";
constexpr int kCogCount = 3;
constexpr int kTutorialKeyProgression = 3;
constexpr float kKeyAboveGem = 10.0f;
// World units per editor tile; wall cells are half as large, hence the divisions by 2 below.
constexpr float kEditorTile = 16.0f;

// The numbers must stay those answered by ISecretItems::BigGemSwap, whose result is cast straight
// to this type. A number outside the list meets no case and leaves the gem in place.
enum class GemSwap : int { GEM = 0, RELIC = 1, KEY = 2, BUFF = 3, BOMB = 4 };

using ObjectList = std::vector<engine::Handle<engine::SceneObject>>;

// Null in gives null out, so callers may pass an object whose handle has died.
InsideWallSecret* SecretOf(engine::SceneObject* object)
{
    return object ? object->GetComponent<InsideWallSecret>() : nullptr;
}

bool IsInsideWall(engine::SceneObject* object)
{
    const InsideWallSecret* secret = SecretOf(object);
    return secret && secret->m_InsideWall;
}

// The item's level: its wall secret's, else its pickup's, else the one it is built under.
Level* LevelOf(engine::SceneObject* object, const SecretGemInfo& gem)
{
    if (!object) return nullptr;
    if (const InsideWallSecret* secret = SecretOf(object); secret && secret->m_Level) {
        if (Level* level = dynamic_cast<Level*>(&secret->m_Level->Terrain())) return level;
    }
    if (gem.level) return gem.level;
    return object->GetComponentInParent<Level>(true);
}

bool IsTutorial(const Level* level) { return level && level->m_IsTutorialChunk; }

// The item's editor tile: its wall cell halved, else its local position in editor tiles.
Int2 EditorTileOf(engine::SceneObject& object)
{
    if (const InsideWallSecret* secret = SecretOf(&object); secret && (secret->m_XTGrid != 0 || secret->m_YTGrid != 0)) {
        // Cell (11, 7) gives tile (5, 3). Cell (0, 0) counts as not set, and the position is used
        // instead.
        return {secret->m_XTGrid / 2, secret->m_YTGrid / 2};
    }
    // Tiles count downwards while y grows upwards, hence the minus: local (88, -56) gives 5.5 and
    // 3.5, cut to tile (5, 3).
    const engine::Vec3 p = object.LocalPosition();
    return {static_cast<int>(p.x / kEditorTile), static_cast<int>(-p.y / kEditorTile)};
}

// The new object takes the item's place inside the wall when the item was hidden in one.
void RegisterInsideWallLike(engine::SceneObject& made, engine::SceneObject& item)
{
    // Must run while the old item still exists, because the level and the cell are read from its
    // wall secret.
    const InsideWallSecret* was = SecretOf(&item);
    if (!was || !was->m_InsideWall) return;
    InsideWallSecret* secret = made.GetComponent<InsideWallSecret>();
    if (!secret) {
        engine::Log::Warning("secret items: '" + made.Name() + "' has no wall secret; it replaces '" + item.Name() +
                             "' outside the wall");
        return;
    }
    // The stored cell is in half tiles and the call takes editor tiles, so both coordinates are
    // halved.
    secret->CheckForInsideWall(was->m_Level, was->m_XTGrid / 2, was->m_YTGrid / 2);
}

// Made under parent at a local position, or nullptr (logged) when the template is missing.
engine::SceneObject* Make(std::string_view name, engine::SceneObject* parent, engine::Vec3 localPosition)
{
    engine::SceneObject* made = engine::Templates::TryInstantiate(name, {}, parent);
    if (made) made->SetLocalPosition(localPosition);
    return made;
}

// A pickup placed like the gem (same parent and position, or above it) and set up where it lies.
engine::SceneObject* MakeLikeGem(std::string_view name, engine::SceneObject& gem, Level* level, float above)
{
    const engine::Vec3 p = gem.LocalPosition();
    engine::SceneObject* made = Make(name, gem.Parent(), engine::Vec3{p.x, p.y + above, p.z});
    if (!made) return nullptr;
    // The tile is taken from the new object's place, not from the gem's. A gem at (40, -56) lies
    // in tile (2, 3); a key made 10 above it, at (40, -46), is set up in tile (2, 2). Without a
    // level the set-up is skipped.
    if (level) {
        const engine::Vec3 at = made->LocalPosition();
        SecretItemLinks::Current().InitPickup(*made, *level, static_cast<int>(at.x / kEditorTile),
                                              static_cast<int>(-at.y / kEditorTile));
    }
    RegisterInsideWallLike(*made, gem);
    return made;
}

// Erases the first pair that waits for this object, if there is one. Later pairs move down, so a
// pointer or index into the list from before the call no longer holds.
void RemoveLockPairOf(std::vector<StageController::OBJECT_PAIR_MATCH>& pairs, const engine::SceneObject* object)
{
    auto it = std::find_if(pairs.begin(), pairs.end(), [object](const StageController::OBJECT_PAIR_MATCH& p) {
        return p.objectToMatch.Get() == object;
    });
    if (it != pairs.end()) pairs.erase(it);
}

bool Contains(const ObjectList& list, const engine::SceneObject* object)
{
    return std::any_of(list.begin(), list.end(), [object](const auto& h) { return h.Get() == object; });
}

} // namespace

// Hands out the member list itself, so changes to a pair last. Any type other than NEST and BOMB
// gets the lock list.
std::vector<StageController::OBJECT_PAIR_MATCH>& StageController::PairList(OBJECT_PAIR_TYPE type)
{
    switch (type) {
    case OBJECT_PAIR_TYPE::NEST: return EggNestMatches;
    case OBJECT_PAIR_TYPE::BOMB: return BombWallMatches;
    case OBJECT_PAIR_TYPE::LOCK: break;
    }
    return KeyLockMatches;
}

// Finds the first open pair, in list order, that a pickup at this position may serve, and claims
// it at once. The returned pointer lives only until the list changes. SetItem is the second step,
// called when the pickup has really been made.
StageController::OBJECT_PAIR_MATCH* StageController::ShouldForceMatch(engine::Vec3 position, OBJECT_PAIR_TYPE type)
{
    StageController* stage = Instance();
    if (!stage) return nullptr;
    for (OBJECT_PAIR_MATCH& pair : stage->PairList(type)) {
        engine::SceneObject* object = pair.objectToMatch.Get();
        // Claimed pairs and pairs whose object is gone are passed over.
        if (pair.matched || !object) continue;
        const float objectY = object->Position().y;
        // A place lying kPairAboveLimit or more below the object is refused outright, before any
        // draw.
        if (!(position.y > objectY - kPairAboveLimit)) continue;
        const float distance = !pair.veravaPathLock ? kPairDistance
                               : Stage == 3         ? kVeravaPairDistanceStage3
                                                    : kVeravaPairDistance;
        // Within the distance the match is certain and no random number is drawn; farther up it
        // depends on the percentage, drawn anew for each pair.
        if (position.y - objectY < distance || engine::Random::Range(0.0f, 100.0f) < kPairChancePercent) {
            pair.matched = true;
            // SetItem may reopen the pair by clearing matched, but this mark stays.
            pair.hasBeenMatched = true;
            return &pair;
        }
    }
    return nullptr;
}

// May reopen a claimed pair so that another pickup can be made for it. A failed first draw still
// falls through to the last one: glass reopens in 38% plus 8% of the other 62%, about 43%; wood in
// 15% plus 8% of 85%, 21.8%; other names in 8%. The search is for lower-case text.
void StageController::SetItem(OBJECT_PAIR_MATCH& pair, const std::string& itemName)
{
    if (itemName.find("glass") != std::string::npos && engine::Random::Range(0.0f, 100.0f) < 38.0f) {
        pair.matched = false;
    } else if (itemName.find("wood") != std::string::npos && engine::Random::Range(0.0f, 100.0f) < 15.0f) {
        pair.matched = false;
    } else if (engine::Random::Range(0.0f, 100.0f) < 8.0f) {
        pair.matched = false;
    }
}

// The claim in a form callers can keep as a number: the pair's index in its list, or -1 when none
// fits. SetPairItem takes that index back, so the list must not lose pairs in between.
int StageController::ForceMatch(engine::Vec3 position, int kind)
{
    const OBJECT_PAIR_TYPE type = static_cast<OBJECT_PAIR_TYPE>(kind);
    OBJECT_PAIR_MATCH* pair = ShouldForceMatch(position, type);
    if (!pair) return -1;
    return static_cast<int>(pair - PairList(type).data());
}

void StageController::SetPairItem(int kind, int pair, std::string_view itemName)
{
    std::vector<OBJECT_PAIR_MATCH>& list = PairList(static_cast<OBJECT_PAIR_TYPE>(kind));
    // Also swallows the -1 of a failed ForceMatch.
    if (pair < 0 || pair >= static_cast<int>(list.size())) return;
    SetItem(list[static_cast<size_t>(pair)], std::string(itemName));
}

// Accepts only an object in a main level whose side room belongs to the given quest. Both users
// get the same object, and a later offer replaces an earlier one.
void StageController::OfferSideRoomBlockade(engine::SceneObject& object, const Level* level, std::string_view questId)
{
    if (!level || level->m_IsSideRoom || level->m_SideRoomInfo.questID != questId) return;
    m_SideRoomBlockadeForOwl = &object;
    m_SideRoomBlockadeForRavadaVuzazi = &object;
}

int StageController::GuildSavedObjectIndex(const Level* level, int xEditorTile, int yEditorTile) const
{
    return GameSessionController::GetGuildSavedObjectIndex(level, xEditorTile, yEditorTile);
}

// Which pass runs is decided by the address of the list, so callers must hand over the member
// vector itself; a copy would be handled as plain secret items. Entries are replaced or removed
// while walking, and what stays in the list is what was not swapped.
void StageController::PickRandomSecretItems(std::vector<engine::Handle<engine::SceneObject>>& list)
{
    if (&list == &m_DirtPiles) {
        for (engine::Handle<engine::SceneObject>& pile : list) {
            engine::SceneObject* object = pile.Get();
            if (DirtPile* p = object ? object->GetComponent<DirtPile>() : nullptr) p->CheckForTransformIntoVariant();
        }
        return;
    }
    // From here on only secret items and big gems are concerned; dirt piles have been handled
    // already, in these stages too.
    if (Theme == THEME_ID::CHRYSTAL_CORE) return;
    if (m_LevelGenerator && m_LevelGenerator->m_WellParameters &&
        m_LevelGenerator->m_WellParameters->wellType == WellType::BONUS) {
        return;
    }
    ISecretItems& items = SecretItemLinks::Current();
    const bool gems = &list == &m_NonSideRoomHighValueGems;
    // Dead handles must go before ChooseCogs, which dereferences every gem it is given.
    std::erase_if(list, [](const engine::Handle<engine::SceneObject>& h) { return !h.Get(); });
    auto levelOf = [&items, gems](engine::SceneObject* object) {
        return LevelOf(object, gems && object ? items.BigGem(*object) : SecretGemInfo{});
    };

    ObjectList cogChoices;
    if (gems) {
        // Chosen before the shuffle, since the thinning there relies on gems of one level standing
        // next to each other.
        ChooseCogs(list, cogChoices);
        // The gems in a drawn order from here on.
        ObjectList shuffled;
        // Draws without putting back: each pass moves one random gem over, so none is lost or
        // doubled. Assigning the result to the member also changes list, which refers to it.
        ObjectList left = list;
        while (!left.empty()) {
            const int r = engine::Random::Range(0, static_cast<int>(left.size()));
            shuffled.push_back(left[static_cast<size_t>(r)]);
            left.erase(left.begin() + r);
        }
        m_NonSideRoomHighValueGems = std::move(shuffled);
    }

    size_t i = 0;
    // Drops the item from the list; the next one moves into its place.
    auto removeCurrent = [&list, &i](engine::SceneObject& item) {
        engine::Destroy(&item);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    };
    // The index moves on only when the item stays. After a removal the same index already holds
    // the next item.
    while (i < list.size()) {
        engine::SceneObject* item = list[i].Get();
        if (!item) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Level* level = levelOf(item);
        InsideWallSecret* secret = SecretOf(item);
        const bool insideWall = secret && secret->m_InsideWall;
        const bool isCogChoice = gems && Contains(cogChoices, item);

        // Secrets in walls stay with one chance in two; a hidden one is no lock's object any more.
        if (insideWall && !IsTutorial(level) && !isCogChoice && engine::Random::Range(0, 2) != 0) {
            secret->m_IsAccessible = false;
            item->SetActive(false);
            RemoveLockPairOf(KeyLockMatches, item);
            ++i;
            continue;
        }
        if (insideWall) secret->m_IsAccessible = true;

        if (isCogChoice) {
            const SecretGemInfo gem = items.BigGem(*item);
            const engine::Vec3 p = item->LocalPosition();
            engine::SceneObject* cog =
                Make(kCogTemplate, level ? &level->GetObject() : item->Parent(), engine::Vec3{p.x, p.y, 0.0f});
            // Found for certain, as isCogChoice was true. The entry is switched from the gem to
            // its cog before the gem is destroyed, so NumberCogs later meets living objects.
            auto choice = std::find_if(cogChoices.begin(), cogChoices.end(), [item](const auto& h) { return h.Get() == item; });
            if (cog) {
                if (engine::SpriteRenderer* sprite = cog->GetComponentInChildren<engine::SpriteRenderer>(true)) {
                    sprite->SetSortingLayerName(kCogSortingLayer);
                }
                if (level) items.InitCog(*cog, *level, gem.hasOffsetPosition, gem.xt / 2, gem.yt / 2);
                if (insideWall) {
                    cog->SetActive(false);
                    RegisterInsideWallLike(*cog, *item);
                }
                *choice = engine::Handle<engine::SceneObject>(cog);
                removeCurrent(*item);
                continue;
            }
            // No cog to make (logged): the gem stays a gem.
            cogChoices.erase(choice);
            m_TotalPlacedGemsValue += gem.value;
            ++i;
            continue;
        }

        if (!gems) {
            // Secret items know one swap only, the relic chest. The random number is drawn before
            // the maze is tested, so an item in a maze uses one up as well.
            const float chance = items.RelicChestSwapChance();
            const bool maze = level && level->m_SpecialType == ::SpecialRoomType::MAZE_NORMAL;
            if (engine::Random::Range(0.0f, 1.0f) < chance && !maze) {
                // Puts the chest on the tile's corner: an item at local (88, -56) gives tile (5,
                // 3) and a chest at (80, -48).
                const Int2 tile = EditorTileOf(*item);
                engine::SceneObject* parent = level ? &level->GetObject() : item->Parent();
                engine::SceneObject* chest =
                    Make(kRelicChestTemplate, parent,
                         engine::Vec3{static_cast<float>(tile.x) * kEditorTile, -static_cast<float>(tile.y) * kEditorTile, 0.0f});
                if (chest) {
                    // Two mirrorings cancel out: scale -1 in a flipped level gives +1 and leaves
                    // the chest as made. Only a negative product mirrors it, with abs() so that a
                    // template already mirrored is not turned back.
                    const float scaleX = item->LocalScale().x * (level && level->m_FlippedX ? -1.0f : 1.0f);
                    if (scaleX < 0.0f) {
                        const engine::Vec3 s = chest->LocalScale();
                        chest->SetLocalScale(engine::Vec3{-std::abs(s.x), s.y, s.z});
                    }
                    chest->SetLocalRotation(0.0f);
                    if (engine::Rigidbody* body = chest->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
                    RegisterInsideWallLike(*chest, *item);
                    // The lock's object is about to be destroyed, so its pair goes first, while
                    // the item can still be compared.
                    RemoveLockPairOf(KeyLockMatches, item);
                    if (level) items.InitRelicChest(*chest, *level);
                    removeCurrent(*item);
                    continue;
                }
            }
            ++i;
            continue;
        }

        // A big gem: it stays, or becomes a relic, a key, a buff bag or a bomb.
        const SecretGemInfo gem = items.BigGem(*item);
        // Stays a gem whatever the swap rules say; its value still counts towards the stage's
        // total.
        if (gem.isInsideDirt) {
            m_TotalPlacedGemsValue += gem.value;
            ++i;
            continue;
        }
        GemSwap choice = static_cast<GemSwap>(items.BigGemSwap());
        OBJECT_PAIR_MATCH* lockPair = nullptr;
        OBJECT_PAIR_MATCH* bombPair = nullptr;
        const engine::Vec3 at = item->Position();
        // A one-time order: the first big gem to get here takes it and clears it, and neither pair
        // list is asked for that gem.
        if (m_LevelGenerator && m_LevelGenerator->SuperSkeletonBehindBombableWall) {
            m_LevelGenerator->SuperSkeletonBehindBombableWall = false;
            choice = GemSwap::BOMB;
        } else if (engine::Random::Range(0, 2) == 1) {
            if ((bombPair = ShouldForceMatch(at, OBJECT_PAIR_TYPE::BOMB))) {
                choice = GemSwap::BOMB;
            } else if ((lockPair = ShouldForceMatch(at, OBJECT_PAIR_TYPE::LOCK))) {
                choice = GemSwap::KEY;
            }
        } else {
            if ((lockPair = ShouldForceMatch(at, OBJECT_PAIR_TYPE::LOCK))) {
                choice = GemSwap::KEY;
            } else if ((bombPair = ShouldForceMatch(at, OBJECT_PAIR_TYPE::BOMB))) {
                choice = GemSwap::BOMB;
            }
        }
        if (items.ForceBuffBags()) choice = GemSwap::BUFF;

        // The lock pair is settled only once the key exists, and SetItem may then reopen it for a
        // further key.
        auto makeKey = [&](std::string_view keyTemplate) {
            engine::SceneObject* key = MakeLikeGem(keyTemplate, *item, level, kKeyAboveGem);
            if (!key) return false;
            ++NumberOfKeysCreated;
            if (lockPair) SetItem(*lockPair, std::string(keyTemplate));
            return true;
        };
        bool replaced = false;
        // The drawn choice is ignored in tutorial chunks: the one with progression value 3 gets a
        // metal key, and gems in the others stay.
        if (IsTutorial(level)) {
            if (level->m_ProgressionValue == kTutorialKeyProgression) replaced = makeKey(kTutorialKeyTemplate);
        } else {
            switch (choice) {
            case GemSwap::KEY: replaced = makeKey(items.RandomKeySpawn()); break;
            case GemSwap::RELIC: {
                engine::SceneObject* relic =
                    Make(kRelicPickupTemplate, level ? &level->GetObject() : item->Parent(), item->LocalPosition());
                if (relic) {
                    items.InitRelicPickup(*relic, items.GrimeyRelic());
                    RegisterInsideWallLike(*relic, *item);
                    replaced = true;
                }
                break;
            }
            case GemSwap::BOMB:
                // Leaves the gem in place on stage 1 while that quest runs.
                if (Stage == 1 && items.BlowUpWallQuestActive()) break;
                if (MakeLikeGem(kBombTemplate, *item, level, 0.0f)) {
                    ++NumberOfBombsCreated;
                    // Bombs borrow the odds of wood, so the wall's pair opens again in 21.8% of
                    // cases.
                    if (bombPair) SetItem(*bombPair, "wood");
                    replaced = true;
                }
                break;
            case GemSwap::BUFF:
                // Asking also picks the buff, so it comes before the bag is made; with none to
                // offer the gem stays.
                if (items.OfferRandomBuff()) replaced = MakeLikeGem(kBuffTemplate, *item, level, 0.0f) != nullptr;
                break;
            case GemSwap::GEM: break;
            }
        }
        if (replaced) {
            removeCurrent(*item);
            continue;
        }
        // Reached by gems that were not swapped, including those whose template could not be made.
        m_TotalPlacedGemsValue += gem.value;
        ++i;
    }

    if (gems) NumberCogs(cogChoices);
}

// Fills cogChoices with up to three gems, preferring ones outside walls and spreading them over
// the levels. Nothing is swapped here; PickRandomSecretItems does that when it reaches each gem.
void StageController::ChooseCogs(const std::vector<engine::Handle<engine::SceneObject>>& gemList,
                                 std::vector<engine::Handle<engine::SceneObject>>& cogChoices)
{
    ISecretItems& items = SecretItemLinks::Current();
    auto levelOf = [&items](engine::SceneObject* gem) { return LevelOf(gem, items.BigGem(*gem)); };
    std::vector<engine::SceneObject*> candidates;
    if (!items.ForceBuffBags()) {
        for (const auto& h : gemList) {
            if (!IsInsideWall(h.Get())) candidates.push_back(h.Get());
        }
    }
    // At most one candidate per level: from the last gem to the first, each run of one level is
    // thinned to a random member.
    std::vector<engine::SceneObject*> group;
    const Level* groupLevel = nullptr;
    // Drops random members from the group and from the candidates until one is left, then empties
    // the group for the next level.
    auto thinGroup = [&] {
        while (group.size() > 1) {
            const int r = engine::Random::Range(0, static_cast<int>(group.size()));
            engine::SceneObject* dropped = group[static_cast<size_t>(r)];
            std::erase(candidates, dropped);
            group.erase(group.begin() + r);
        }
        group.clear();
    };
    // Going backwards keeps k valid: the members thinGroup erases were visited earlier and so
    // stand behind k. With levels A A B B B, the three B gems are thinned to one when the first A
    // is met.
    for (size_t k = candidates.size(); k-- > 0;) {
        engine::SceneObject* gem = candidates[k];
        const Level* level = levelOf(gem);
        // In a tutorial chunk only a gem whose name contains "cog" may become one.
        if (IsTutorial(level) && gem->Name().find("cog") == std::string::npos) {
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        if (level != groupLevel) {
            thinGroup();
            groupLevel = level;
        }
        group.push_back(gem);
    }
    // The last group has no following level to set off its thinning.
    thinGroup();
    // Gems hidden in walls fill in for levels without a candidate.
    for (const auto& h : gemList) {
        engine::SceneObject* gem = h.Get();
        // Stops at three candidates, as no more than three cogs are drawn. A gem added here makes
        // its level count as represented for the gems after it.
        if (!IsInsideWall(gem) || candidates.size() > 2) continue;
        const Level* level = levelOf(gem);
        if (IsTutorial(level)) continue;
        const bool represented = std::any_of(candidates.begin(), candidates.end(),
                                             [&](engine::SceneObject* c) { return levelOf(c) == level; });
        if (!represented) candidates.push_back(gem);
    }
    // Leaves the choices empty, so no gem turns into a cog in this stage.
    if (items.HeroWearsRegimentedArmour()) return;
    // Each drawn gem leaves the candidates, so none is picked twice; with fewer than three
    // candidates there are fewer cogs.
    for (int n = 0; n < kCogCount && !candidates.empty(); ++n) {
        const int r = engine::Random::Range(0, static_cast<int>(candidates.size()));
        cogChoices.emplace_back(candidates[static_cast<size_t>(r)]);
        candidates.erase(candidates.begin() + r);
    }
}

// Numbers the cogs by how far along their levels lie and appends them to m_Cogs. Progression
// values 4, 1, 4 are sorted to 1, 4, 4 and get the indices 0, 1, 2; the stable sort keeps equal
// ones in their drawn order.
void StageController::NumberCogs(std::vector<engine::Handle<engine::SceneObject>>& cogChoices)
{
    ISecretItems& items = SecretItemLinks::Current();
    // The sort key below dereferences each handle, so dead ones must be gone first.
    std::erase_if(cogChoices, [](const auto& h) { return !h.Get(); });
    auto progression = [&items](const engine::Handle<engine::SceneObject>& h) {
        const Level* level = LevelOf(h.Get(), items.BigGem(*h.Get()));
        return level ? level->m_ProgressionValue : 0;
    };
    std::stable_sort(cogChoices.begin(), cogChoices.end(),
                     [&](const auto& a, const auto& b) { return progression(a) < progression(b); });
    for (size_t n = 0; n < cogChoices.size(); ++n) {
        items.SetCogProgressionIndex(*cogChoices[n].Get(), static_cast<int>(n));
        m_Cogs.push_back(cogChoices[n]);
    }
}

// Secret items come before gems because their pass removes the lock pairs of hidden or swapped
// items; the gem pass then makes no key for them. Cracks and dirt sizes follow last, when all
// replacements stand in their walls and the accessible marks are set.
void StageController::OnStageGeneratedGround()
{
    PickRandomSecretItems(m_NonSideRoomSecretItems);
    PickRandomSecretItems(m_NonSideRoomHighValueGems);
    PickRandomSecretItems(m_DirtPiles);
    for (Level* level : levels) {
        if (!level) continue;
        level->SetCracksForSecretItems();
        level->SetHardDirtSizes();
    }
}
