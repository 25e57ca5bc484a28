#pragma once
// A heap of dirt the hero digs down in a few hits: each hit shrinks it by a picture and throws a
// few gems, the last a big burst and sometimes a key or an egg. A pile set into a wall throws out
// a gem rock instead. In the hub the guild's piles remember in the save file that they were dug.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "foundation/links/Hook.hpp"
#include "foundation/links/FamiliarTarget.hpp"

namespace engine {
class SpriteRenderer;
}
class IGroundLevel;

class DirtPile : public engine::Component, public IFamiliarTarget {
public:
    enum class MAIN_ITEM : int32_t { NONE = 0, EGG = 1, GLASS_EGG = 2, KEY = 3 };
    static constexpr std::string_view kTemplateName = "Dirt_pile";
    static constexpr std::string_view kWallTemplateName = "Dirt_pile_wall";
    static constexpr std::string_view kDebrisPool = "dirtpile debris";
    static constexpr int kDebrisVariants = 5;
    static constexpr std::string_view kGuildRewardKey = "guild reward positions";
    static constexpr std::string_view kGuildSecretRoom = "lvl_overworld_guild_secret";
    static void RegisterTemplate();

    static bool IsSpecialTypeForGuild(std::string_view levelName);
    // Raised on every counted hit.
    static inline engine::Event<DirtPile&> OnDirtPileHitEvent;
    // The page piles of the magic landfill throw torn pages (the magic book fills it in).
    static inline Hook<void(DirtPile& pile, bool finalHit)> s_SpawnPilePage{
        "DirtPile.s_SpawnPilePage", LinkOwner::kEnemies};

    void Init(const ObjectImporter::INIT_DATA& data);
    void InitInLevel(IGroundLevel* level, const ObjectImporter::INIT_DATA& data);
    // Once the stage is generated: a page pile, an egg pile or unchanged.
    void CheckForTransformIntoVariant();
    void OnHitEvent(const GroundHit& hit);
    void SpawnGems(int gemValue, bool finalHit);
    void SpawnDebris(int count, bool finalHit);
    void DestroyMe();
    int GetHitCount() const { return m_HitCount; }
    int PictureCount() const { return static_cast<int>(m_Sprites.size()); }
    // As a familiar's target (offered to the dirt-pile registry while enabled).
    engine::Vec3 GetOffsetForFamiliar(int familiarType) const;
    bool FamiliarCanTarget() const;
    engine::Vec3 GetOffsetForFamiliar(int familiarType, int /*familiarFacing*/) const override
    {
        return GetOffsetForFamiliar(familiarType);
    }
    engine::SceneObject* FamiliarGetTransform() const override { return &GetObject(); }
    std::string FamiliarGetSortingLayerName() const override;
    int FamiliarGetSortingOrder() const override;
    int FamiliarGetFacing() const override { return 1; }
    bool FamiliarCanTarget(bool /*isAttack*/) const override { return FamiliarCanTarget(); }

    // Editor data.
    engine::SpriteRenderer* m_Display = nullptr;
    std::vector<std::string> m_Sprites{"dirt_pile_1", "dirt_pile_2", "dirt_pile_3"};
    std::vector<std::string> m_EggVariantSprites{"dirt_pile_egg_1", "dirt_pile_egg_2", "dirt_pile_egg_3"};
    std::vector<std::string> m_GlassEggVariantSprites{"dirt_pile_glass_egg_1", "dirt_pile_glass_egg_2",
                                                      "dirt_pile_glass_egg_3"};
    std::vector<std::string> m_PagePileVariantSprites{"page_pile_1", "page_pile_2", "page_pile_3"};
    engine::Vec3 m_SpawnOffset{0.0f, 0.0f, 0.0f};
    bool m_OnWall = false;
    std::string m_DirtGemRock_prefab = "Dirt_gem_rock";
    float m_ChanceForWater = 0.0f;
    engine::Handle<engine::SceneObject> m_WaterFountain;
    bool m_HasAllowedToSpawnedFood = false;

    // Run-time.
    MAIN_ITEM m_MainItem = MAIN_ITEM::NONE;
    int m_HitCount = 0;
    bool m_IsPagePileVariant = false;
    bool m_HasCheckedForKeySpawn = false;
    ObjectImporter::INIT_DATA m_ObjectImporterData;
    IGroundLevel* m_Level = nullptr;
    int m_IndexRegularPileInGuildSecretRoom = -1;
    // A pile hidden in a wall, and whether that wall shows cracks (taken from its wall secret when it
    // has one, when the stage is generated).
    bool m_InsideWall = false;
    bool m_WallHasCracks = false;

protected:
    void OnStart() override;
    void OnEnable() override { m_FamiliarTargetSubscription.Enable(FamiliarTargets::DirtPiles(), *this); }
    void OnDisable() override { m_FamiliarTargetSubscription.Disable(); }

private:
    FamiliarTargets::Subscription m_FamiliarTargetSubscription;
    bool InHub() const;
    bool IsMazeNormal() const;
    engine::Vec3 SpawnPoint() const;
    void Show(int index);
    int GuildBit() const;
};
