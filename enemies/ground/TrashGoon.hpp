#pragma once
// A heap of living trash lying in a floor, hanging from a ceiling or clinging to a wall. Its
// rotation names its surface; the landfill's goon threat reads it to keep new goons apart.
// Built so far: the set-up the threat relies on (rotation, axes, the threat's list) and the rare
// pieces' bookkeeping.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class TrashGoonManager;

class TrashGoon : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "TrashGoon";
    static constexpr int kRareTrashCount = 7;

    // Into the surface, in world units with y up.
    static engine::Vec3 GetLocalDownFromRot(int rotation);
    // Degrees about the depth axis as a whole rotation in 0..359: nearest integer, exact halves to
    // the even neighbour.
    static int RotationFromDegrees(float degrees);

    // Once per goon; later calls do nothing.
    void Initialise(bool isContinuousEnemy, bool debug);

    int ZRot = 0;
    engine::Vec2 moveAxis{1.0f, 0.0f};
    engine::Vec3 localDown{0.0f, -1.0f, 0.0f};
    engine::Vec3 initialPosition{};
    bool isInitialised = false;
    bool isContinuousEnemy = false;
    bool debug = false;

    // The rare pieces not yet dropped since the last visit to the hub.
    static void InitRareTrash();
    static void ResetRareTrash();
    static std::optional<int> GetRareTrashIndex();   // one engine draw when the list is not empty
    static void RemoveRareTrash(int index);
    static bool isRareTrashInitialised;
    static std::vector<int> rareTrash;

protected:
    void OnDestroy() override;

private:
    static TrashGoonManager* StageManager();
};
