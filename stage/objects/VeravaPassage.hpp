#pragma once
// One passage of the decision room, above its well: pedestal, shield, stage plate, rubble and the
// path sign show the stage the well leads to. A blocked path shows a broken pedestal and rubble.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "terrain/ObjectImporter.hpp"

class Level;

class VeravaPassage : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Verava_passage";
    enum class MODIFIED : int32_t { NONE = 0, SHORTER = 1, LONGER = 2 };

    // "Verava_passage": the passage with its placement data and its placeholder parts.
    static void RegisterTemplate();

    // Registers the passage with its level and draws it.
    void Init(const ObjectImporter::INIT_DATA& data);
    // The candidate well of this passage's index, read each time (a spun sign is seen at once);
    // a plain well when the generator has none.
    WellParametersPtr GetWellParameters() const;
    // 0 for the first passage of its level, 1 otherwise.
    int Index() const;
    void SetSprite();
    void RemoveBlockade();

    // The level's passages in set-up order.
    static std::vector<VeravaPassage*> PassagesOf(const Level& level);
    // An entry of an art list, the last one when the list is too short (logged); -1 for an empty list.
    static int PickEntry(size_t count, int index, std::string_view what);
    // A wish or curse changed the length of later stages: every passage that may show it takes the
    // shorter (or longer) stage's shield.
    static void TurnVeravasForShorterOrLongerStages(bool shorter);

    Level* m_Level = nullptr;
    engine::SceneObject* m_MainObject = nullptr;   // the pedestal
    engine::SceneObject* m_Verava = nullptr;       // the shield
    engine::SceneObject* m_PlateObject = nullptr;
    engine::SceneObject* m_Rubbles_open = nullptr;
    engine::SceneObject* m_Rubbles_blocked = nullptr;
    engine::SceneObject* m_PathInfoSign = nullptr;
    engine::SceneObject* m_TunnelTop = nullptr;    // index-aligned with the level's tunnel tops
    // Placeholder art: names per stage (plates), per next theme (shields), per current theme (pedestals).
    std::vector<std::string> m_PlateSprites;
    std::vector<std::string> m_Veravas;
    std::string m_PlateSprite;
    std::string m_VeravaSprite;
    int m_BrokenPedestalIndex = -1;   // -1 while the pedestal is whole
    std::vector<std::string> m_SignSymbolIDs;
    bool CanLengthBeModified = false;
    MODIFIED ModifiedLength = MODIFIED::NONE;
    bool m_IsOpen = false;

protected:
    void OnStart() override;
    void OnDestroy() override;
};
