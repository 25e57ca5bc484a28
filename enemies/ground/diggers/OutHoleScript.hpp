#pragma once
// A hole in a wall that releases a new dung beetle every m_SpawnDelay seconds of game time, and a
// marker rolling beetles recognise. Its clock keeps its count while its level is inactive.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class OutHoleScript : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Beetle_hole";
    static constexpr std::string_view kBeetleTemplate = "DungBeetle";

    bool m_IsInHole = true;
    bool m_SpawnsBeetle = true;
    float m_SpawnDelay = 5.0f;
    engine::SceneObject* m_SpawnPosition = nullptr;
    std::string m_DungBeetlePrefab = std::string(kBeetleTemplate);
    ObjectImporter::INIT_DATA m_Data;
    float m_ElapsedTime = 0.0f;
    bool m_Activated = true;
    int m_Released = 0;

    void Init(const ObjectImporter::INIT_DATA& data) { m_Data = data; }
    void OnDeactivate() { m_Activated = false; }
    void OnReactivate() { m_Activated = true; }
    // A fresh beetle at the spawn point under the hole's level, facing the hole's way; nullptr
    // (said once per hole) while the beetle's template is not built.
    engine::SceneObject* SpawnBeetle();

    static void RegisterTemplate();

protected:
    void OnFixedUpdate() override;

private:
    bool m_ReportedMissing = false;
};
