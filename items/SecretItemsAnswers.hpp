#pragma once
// The pickups', relics' and inventory's answers to the stage's secret-item pass: a big gem's
// pickup fields, the drop rules behind its swaps, and the set-up of the pickups it makes.
// The "blow up wall" side quest is asked of the story link the level generator reads too.
// Still neutral (their owners are not built): the relic chest's set-up and a cog's progression
// index.
#include "stage/services/SecretItemLinks.hpp"

class SecretItemsAnswers : public ISecretItems {
public:
    SecretGemInfo BigGem(engine::SceneObject& gem) override;
    bool HeroWearsRegimentedArmour() override;
    float RelicChestSwapChance() override;
    int BigGemSwap() override;
    std::string RandomKeySpawn() override;
    bool GrimeyRelic() override;
    bool OfferRandomBuff() override;
    bool BlowUpWallQuestActive() override;
    // The console's buff-bag switch (developer runs only).
    bool ForceBuffBags() override;

    void InitCog(engine::SceneObject& cog, Level& level, bool hasOffsetPosition, int xEditorTile,
                 int yEditorTile) override;
    void SetCogProgressionIndex(engine::SceneObject& cog, int index) override;
    void InitPickup(engine::SceneObject& pickup, Level& level, int xEditorTile, int yEditorTile) override;
    void InitRelicPickup(engine::SceneObject& relic, bool grimey) override;
    void InitRelicChest(engine::SceneObject& chest, Level& level) override;
};
