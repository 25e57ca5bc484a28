#pragma once
// Places the parallax decorations of a stage from authored templates: once per stage over each
// vertical column of rooms ("world" elements, shown per area), once per room when it starts
// ("pinned" elements along its walls, ceiling and floor). Draws use the stage's seeded generator.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"
#include "foundation/assets/ThemeId.hpp"

class BackgroundElement;
class BackgroundElementRecycle;
class Level;

class BackgroundElementGenerator : public engine::Component {
public:
    static constexpr int kMaxWorldElements = 100;
    // The generator templates the theme catalogues name in "backgroundElements".
    static constexpr std::string_view kTemplatePrefix = "background elements ";

    // An element template with its authored values (its line length measured once).
    struct ElementTemplate {
        std::string name;
        engine::Value values;
        float length = 0.0f;
        float minSpacing = 0.0f;
        float maxAddedSpacing = 200.0f;
        engine::Vec2 positionOffset;
        int layerIndex = 0;
        bool wallToWall = false;
        bool allowOnWallWithExit = false;
        bool allowLeft = true, allowRight = true, allowTop = true, allowBottom = true;
        bool generateInWorld = false;
        bool forceMinimumInitialGap = false;
    };
    using TemplateList = std::vector<const ElementTemplate*>;

    struct LAYER_PASS {
        float paralaxValue = 0.0f;
        float yLeftStartOffset = 0.0f;
        float yRightStartOffset = 0.0f;
        float xTopStartOffset = 0.0f;
        float xBottomStartOffset = 0.0f;
        TemplateList left_prefabs, right_prefabs, top_prefabs, bottom_prefabs;
    };

    // Registers the generator templates found under data/templates ("background elements …") and
    // the element templates each one lists.
    static void RegisterTemplates();
    // Reads a generator's authored values and registers its element templates (also for tests).
    static void RegisterGeneratorTemplate(const std::string& name, const engine::Value& defaults);
    static void RegisterElementTemplate(const std::string& name, const engine::Value& values);
    // A part a later folder builds onto every element whose values carry the key (the castle's
    // rising layers), called with the element's root once its picture is made.
    using ElementPart = std::function<void(engine::SceneObject& root, const engine::Value& partValues)>;
    static void RegisterElementPart(std::string key, ElementPart part);

    // The stage's generator, or nullptr.
    static BackgroundElementGenerator* Current() { return s_Current; }

    void CreateLists();
    void PopulateWorld(const std::vector<Level*>& levels);
    void BuildElementsIntoArea(const LAYER_PASS& layerPass, const TemplateList& list, Level& level,
                               float totalAreaLength, bool right);
    void BuildTowerOfDuskBackground(Level& level);
    void PopulateLevel(Level& level);
    void PinVerticalElements(const TemplateList& list, float paralaxValue, Level& level, int side, bool useStartBuffer,
                             bool useEndBuffer);
    void PinHorizontalElements(const TemplateList& list, bool leftToRight, float paralaxValue, Level& level, int side,
                               bool useStartBuffer, bool useEndBuffer, float addedStartBuffer, bool isBottomConnector);

    // Recycling bands register here, kept sorted from the highest to the lowest.
    std::vector<BackgroundElementRecycle*>& RecycleList(int type);

    std::vector<ElementTemplate> m_Elements;
    std::vector<LAYER_PASS> m_LayerPasses;
    std::vector<LAYER_PASS> m_WorldLayerPasses;
    std::map<int, std::vector<engine::Handle<engine::SceneObject>>> m_AreaList;
    std::vector<BackgroundElementRecycle*> m_CrystalCoreSmallCrystals;
    std::vector<BackgroundElementRecycle*> m_CrystalCoreBigCrystals;
    std::vector<BackgroundElementRecycle*> m_TowerOfDuskWalls;

    // What the generator reads of the stage; the camera's view until the stage fills them.
    ThemeId m_Theme = ThemeId::MUSHROOM;
    std::function<float()> m_HeroY;

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    engine::Vec2 HalfView() const;
    const ElementTemplate* Pick(const TemplateList& list) const;
    BackgroundElement* Place(const ElementTemplate& element, engine::Vec3 position, engine::SceneObject* parent,
                             float paralaxValue);

    static inline BackgroundElementGenerator* s_Current = nullptr;
};
