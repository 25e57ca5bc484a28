#pragma once
// The lamp a genie lives in ("GenieLamp"): striking it while its prompt shows makes the genie rise
// with its shop. After a wish the prompt stays off, so a lamp opens its shop once.
#include <string_view>

#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class Genie;

class GenieLamp : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "GenieLamp";

    static void RegisterTemplate();
    void OnInit(const ObjectImporter::INIT_DATA& data);
    // Bound to the lamp's hittable component.
    void OnHit();
    void GenieAppears();
    void SetPromptOn(bool on);
    bool PromptOn() const { return m_PromptOn; }
    void ShowLampPicture(bool on);

    Genie* m_Genie = nullptr;
    engine::SceneObject* m_InfoBubble = nullptr;
    engine::SceneObject* m_LampObject = nullptr;
    // The prompt is an info bubble (the interface made one), not a plain picture.
    bool m_HasBubble = false;

protected:
    void OnStart() override;

private:
    bool m_PromptOn = true;
};
