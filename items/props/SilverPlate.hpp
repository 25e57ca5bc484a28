#pragma once
// The cloche ("SilverPlate"): struck, its lid flies off in two halves and shows food, a roast
// chicken, a bomb or, in the nightmare hive, a grub burrow.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class SilverPlate : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "SilverPlate";
    enum class CONTENT : int { BOMB = 0, BASIC_FOOD = 1, CHICKEN = 2, GRUB = 3 };
    static constexpr float kItemAbove = 6.0f;
    static constexpr float kLidSideSpeed = 70.0f;
    static constexpr float kItemUpSpeed = 240.0f;
    static constexpr int kCollectAfterSteps = 29;
    static constexpr float kMoveToFrontSeconds = 0.1f;
    static constexpr int kEmbers = 7;
    static constexpr std::string_view kEmberTemplate = "nightmare ember";
    static constexpr std::string_view kSmokeTemplate = "nightmare smoke";

    static void RegisterTemplate();
    // d in 0..6: 0 bomb, 1-4 food, 5-6 chicken; in the nightmare hive half become grubs.
    static CONTENT GetRandomContent(bool useModifiers);
    // The run statistics' guess of a cloche room's food: a content draw, then for food its size.
    static float PipsToFind();
    void Init(const ObjectImporter::INIT_DATA& data);
    // Bound to its hittable component.
    void Open();
    void MoveItemToFront();

    engine::SceneObject* m_Debris[2] = {nullptr, nullptr};
    engine::Handle<engine::SceneObject> m_Item;
    std::string m_Ember_prefab{kEmberTemplate};
    std::string m_ZirovemareSmoke_prefab{kSmokeTemplate};
    bool m_Opened = false;
};
