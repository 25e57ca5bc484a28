#pragma once
// A heap of living trash lying in a floor, hanging from a ceiling or clinging to a wall. Its
// rotation names its surface; the landfill's goon threat reads it to keep new goons apart.
// Built so far: the set-up the threat relies on (rotation, axes, the threat's list), the trash
// pieces it scatters and the rare pieces' bookkeeping.
#include <optional>
#include <string>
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

    static constexpr std::string_view kCommonTrash = "trash goon common";
    static constexpr std::string_view kUnusualTrash = "trash goon unusual";
    static constexpr std::string_view kUncommonTrash = "trash goon uncommon";
    static constexpr std::string_view kRareTrash = "trash goon rare";
    static constexpr int kUncommonPercent = 5;

    struct TrashParticle {
        std::string name;   // pool entry
        int index = 0;      // variant
        bool operator==(const TrashParticle&) const = default;
    };
    // What a first hit knocks off (1 to 3 common pieces) and what a death scatters; both draw on the
    // engine generator in the order listed. A goon from the snow globe never drops a rare piece.
    static std::vector<TrashParticle> HitTrash();
    static std::vector<TrashParticle> DeathTrash(bool fromSnowGlobe);
    // Thrown up and to a random side from the goon's centre; a piece the pool cannot give is skipped
    // (logged once).
    engine::SceneObject* SpawnTrashParticle(const TrashParticle& piece);
    engine::Vec3 Centre() const;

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
