#pragma once
// Turns up to four magic books around a centre like the spokes of a wheel: the books placed
// radiusT editor tiles above, right of, below and left of the circle ride its four nodes. A
// direction marker on the circle's tile may change its turn (mirrored in a flipped room); a portal
// beside it lets the books pass behind its plane and come out of the paired end.
#include <array>
#include <map>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "terrain/ObjectImporter.hpp"

class Level;
class MagicBook;
class PortalEnd;

class MagicBookCircle : public engine::Component {
public:
    static constexpr float kTileSize = 16.0f;
    static constexpr int kPortalSearchSteps = 999;

    // Set by the template.
    std::array<engine::SceneObject*, 4> nodes{};
    float rotateSpeed = 90.0f;
    bool clockwise = true;
    int radiusT = 6;

    Level* curLevel = nullptr;
    std::map<int, engine::Handle<MagicBook>> booksOnCircle;
    bool isPaused = false;
    float curZRot = 0.0f;
    float radius = 96.0f;
    PortalEnd* portalEnd = nullptr;
    int xT = 0;
    int yT = 0;

    void Init(const ObjectImporter::INIT_DATA& data);
    void SetParameter(const std::string& name, const Level& level);
    void UpdateCircle();
    void Reset();
    void Deactivate();
    void Reactivate();
    // Searches beside the centre for a portal end and links to the first found.
    void SearchForPortal();

    // Relays the room's direction markers to the circles on their tiles.
    static void ListenForEditorParameters();
    static void RegisterTemplate();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    engine::Routine PortalSearch();
    void LinkToPortal(PortalEnd& end);
    engine::Handle<engine::Component> m_LevelAlive;
};
