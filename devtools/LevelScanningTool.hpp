#pragma once
// Walks every level chunk file of the catalogue on disk, checks each room against the authoring
// rules and writes the findings to "LevelScan_errors.txt". With m_MergeTiles it also rewrites each
// file's merged wall rectangles and its "simple_crack", "secret_exit" and "low_secret" attributes,
// which the level reader uses: this tool is their only writer.
#include <array>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class LevelScanningTool {
public:
    struct TILE {
        enum class WALL_TYPE { NONE = 0, NORMAL = 1, BREAKABLE = 2 };
        int id = 0;
        WALL_TYPE wallType = WALL_TYPE::NONE;
        bool belongsToGroup = false;
        std::string contentName;
        bool floodFilled = false;
        bool hasAorB = false;
        bool hasPercentage = false;
    };
    enum SECRET_EXIT { LEFT = 1, RIGHT = 2 };
    // A merged wall rectangle in grid cells (half tiles).
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };
    // Indexed [x][y], x from the left, y from the top.
    using Grid = std::vector<std::vector<TILE>>;

    static constexpr std::string_view kReportName = "LevelScan_errors.txt";

    bool m_MergeTiles = true;
    std::vector<std::string> m_DontCheckWideEntrancesInFolders = {"lance", "tower_of_dusk", "bonus_stage"};
    std::string m_ErrorFilter;
    std::string m_ErrorFilterOut;
    bool DETECT_PDIRT_MARKS = false;
    bool DETECT_FOOD_IN_SECRETS = false;
    // The tree scanned: empty means the data's levels/ (FoldersInsideBuild) or the checkout's.
    std::filesystem::path m_LevelsRoot;
    // Where the report goes: empty means the user folder.
    std::filesystem::path m_ReportFolder;

    static const std::array<std::string_view, 7> verticalFolders;
    static const std::array<std::string_view, 11> sideRoomFolders;

    // Scans everything and writes the report; answers false when the report could not be written.
    bool Scan();
    const std::string& GetScanResult() const { return m_LogIntro; }
    const std::string& Output() const { return output; }
    int TotalErrors() const { return m_TotalErrors; }
    std::filesystem::path ReportPath() const;
    bool FoldersInsideBuild() const { return m_FoldersInsideBuild; }
    void FoldersInsideBuild(bool inside) { m_FoldersInsideBuild = inside; }
    std::filesystem::path GetLocalTestFolderPath(std::string_view pathInLevelFolder) const;

    void ScanLevelFolder(const std::string& folder, int theme);
    void ScanLevel(const std::string& folder, const std::string& name, int theme);

    static std::vector<std::string> UnserializeLayerList(std::string_view layerXml);
    static std::string SerializeLayerList(const std::vector<std::string>& names);
    static std::string NameWithoutRotation(std::string_view name);
    static bool isScrewOrCrack(std::string_view name);
    // Greedy rectangles over the NORMAL tiles of this id; marks them grouped.
    static std::vector<Rect> MergeTiles(Grid& grid, int id);

    // The per-file state a test reads after ScanLevel.
    const Grid& FrontGrid() const { return m_Grid_front; }
    bool HasSimpleCrack() const { return m_HasSimpleCrewOrCrack; }
    int SecretExitsValue() const { return m_SecretExitsValue; }
    // Files the last scan rewrote (their content changed).
    int RewrittenFiles() const { return m_RewrittenFiles; }

private:
    bool ReadLevelXml(const std::string& folder, const std::string& name, int theme, const std::string& text);
    void ReadLayerXml(Grid& grid, std::string_view layer, std::string_view layerText, const std::string& folder);
    void HandleCell(Grid& grid, std::string_view layer, std::string name, int x, int y, const std::string& folder);
    void ReportError(const std::string& message);
    // Tool faults (unreadable, malformed, missing): reported whatever the set and the filters.
    void ReportFault(const std::string& message);
    void StartFileMessages();
    bool Rewrite(const std::filesystem::path& path, const std::string& text);

    TILE* At(Grid& grid, int x, int y);
    void MarkFootprint(Grid& grid, int x, int y, int w, int h, const std::string& name);
    void FloodFillFromTile(Grid& grid, int x, int y, std::vector<std::pair<int, int>>& out);
    bool AnyScrewOrCrackFromTile(Grid& grid, int x, int y, bool fromSideExit);
    bool IsOpenable(Grid& grid, int x, int y);
    bool IsExitClear(Grid& grid, const std::string& name, int x, int y);
    void CheckForLevelLeaks(Grid& grid);
    void CheckForCorrectFolder(const std::string& folder);
    bool InSideRoomFolder(const std::string& folder) const;

    std::string output;
    int m_TotalErrors = 0;
    std::string m_LogIntro;
    int m_CurrentScannedTheme = 0;
    bool m_FoldersInsideBuild = false;
    int m_RewrittenFiles = 0;

    // Per file.
    std::string m_FileHeader;
    bool m_FileHeaderWritten = false;
    Grid m_Grid_front, m_Grid_back;
    int m_GridWidth = 0, m_GridHeight = 0;
    int totalNormalEntrances = 0, totalNormalExits = 0, totalWarpDoors = 0;
    bool m_HasSimpleCrewOrCrack = false;
    int m_SecretExitsValue = 0;
    int m_HighestSecretGridY = 1000;
    bool m_ContainsBigGem = false, m_ContainsAmbushDoor = false;
    std::vector<std::pair<int, int>> m_FoodToCheck, m_ScrewsOrCracksOnFLayer;
    std::string entrance, exit;
};

namespace devtools {
// The check-only scan of the tree at levelsRoot (no chunk is rewritten), the report written to the
// user folder. Prints the summary line; exit code 0, or 2 for a missing tree or an unwritable report.
int LevelScanCommand(const std::filesystem::path& levelsRoot, std::ostream& out);
} // namespace devtools
