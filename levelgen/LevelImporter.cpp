/*
 * Turns a chunk's XML text into a room. The text comes from the caller or from disk through a
 * small cache, passes a row of refusal checks, and is then read in two passes over the children of
 * its "level" element. A refusal is decided before the grid is made, so a refused room gets no
 * cells. Layers create objects, while paths and connections look objects up by editor tile and so
 * find just what earlier elements have built. WIDTH and HEIGHT hold the current room's size for
 * the layer and rectangle readers and must be set before either runs.
 */
#include "levelgen/LevelImporter.hpp"
#include "levelgen/generator/LevelGenerator.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Xml.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/IPathFollower.hpp"
#include "terrain/ObjectImporter.hpp"

using namespace std::string_view_literals;

namespace {

// Looked for in the raw text, so a hit anywhere in the file counts, be it a name, an attribute or
// cell data. ProcessXmlDocument asks for it in editor mode only.
constexpr std::string_view kMazeMarker = "theme_path_of_dead";
constexpr std::string_view kSideExitLoopWarning =
    "exit loop: exit with simple crack could not be found for BLUEPRINT_MUSHROOM or ARMOURER_AMBUSH";

bool IsMergedTilesElement(std::string_view name)
{
    return name == "merged_tiles"sv || name == "merged_tiles_back"sv || name == "merged_tiles_back_2"sv;
}

// "f2" is left out because the first pass has built it by then; listing it here would create its
// cells twice.
bool IsSecondPassLayer(std::string_view name)
{
    return name == "b"sv || name == "b2"sv || name == "t"sv || name == "g"sv || name == "h"sv || name == "i"sv || name == "a"sv ||
           name == "f"sv;
}

// What a chunk file's kept text is checked against before it is handed out again.
struct FileStamp {
    // Device and inode tell apart a file that was replaced by another one of the same size and
    // times.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The cast comes before the multiplication, so the product is worked out in 64 bits: 2 s and 5 ns
// give 2000000005.
int64_t Nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Empty when the path can't be examined or is no regular file, such as a folder. ReadChunkText
// then neither answers from the cache nor keeps what it reads.
std::optional<FileStamp> StampOf(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

struct KeptChunk {
    std::string path;
    FileStamp stamp;
    std::string text;
    // The cache's use counter as it stood at the last hit or insert; the entry with the smallest
    // value is dropped first.
    uint64_t lastUse = 0;
};

// Enough for the rooms of a hub or a stage (a few kilobytes each); larger files are read each time.
constexpr size_t kKeptChunks = 32;
// 65536 bytes; a text of exactly that size is still kept. With 32 entries the kept texts stay
// within 2 MiB.
constexpr size_t kLargestKeptChunk = 64 * 1024;

// A file's times tick with a coarse clock: two writes close together can leave the same times and
// size. Only a file left alone this long is kept, so any later write shows in its times.
constexpr std::chrono::nanoseconds kSettleTime = std::chrono::seconds(2);

// The mutex guards every field, the settle time and the read counter included, so code that
// touches one of them must lock it first.
struct ChunkTextCache {
    std::mutex mutex;
    std::vector<KeptChunk> kept;
    uint64_t uses = 0;
    size_t diskReads = 0;
    std::chrono::nanoseconds settleTime = kSettleTime;
};

// A local static is built on the first call, and the language sees to it that several threads
// calling at once build it a single time.
ChunkTextCache& Cache()
{
    static ChunkTextCache cache;
    return cache;
}

// Takes the later of the two times, since a copied file may bring an old modification time along
// while its change time is new: modified an hour ago but changed 1 s ago is not settled at 2 s. A
// time ahead of the clock gives a negative age, which is unsettled for a settle time of zero or
// more.
bool IsSettled(const FileStamp& stamp, std::chrono::nanoseconds settleTime)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now) - std::max(stamp.modifiedNs, stamp.changedNs) >= settleTime.count();
}

// Searches depth first, the node itself included, so a match inside an earlier child wins over a
// later sibling. The result tests false when nothing matches. Each level of nesting costs one
// recursive call.
engine::XmlNode FindFirstElement(const engine::XmlNode& node, std::string_view name)
{
    if (!node) return {};
    if (node.Name() == name) return node;
    for (const engine::XmlNode& child : node.Children()) {
        if (engine::XmlNode found = FindFirstElement(child, name)) return found;
    }
    return {};
}

// True when elements nest more than limit deep, root counted as the first; walked without recursion,
// since a hostile file may nest as deep as its bytes allow.
bool NestsDeeperThan(const engine::XmlNode& root, int limit)
{
    int depth = 1;   // below root: its children are the second level
    engine::XmlNode node = root.FirstChild();
    while (node) {
        // With limit 2 a child of root passes (1 + 1) and a grandchild is refused (2 + 1).
        if (depth + 1 > limit) return true;
        if (engine::XmlNode child = node.FirstChild()) {
            node = child;
            ++depth;
            continue;
        }
        // Climbs until some ancestor has a sibling not yet visited. Depth reaching 0 means the
        // climb is back at root and the whole tree has been walked.
        while (!node.NextSibling()) {
            node = node.Parent();
            if (--depth == 0) return false;
        }
        node = node.NextSibling();
    }
    return false;
}

std::string Prefix(std::string_view fileName) { return "level chunk '" + std::string(fileName) + "': "; }

// The text's size and XML, the first refusals of every reading: the refusal's line, or empty.
std::string ParseChunkText(std::string_view text, engine::XmlDocument& document, std::string_view fileName)
{
    // Checked before parsing, so the parser is never handed more than the limit; a text of exactly
    // the limit passes.
    if (text.size() > ChunkFormat::kMaxChunkBytes) {
        return Prefix(fileName) + std::to_string(text.size()) + " bytes, over the limit of " +
               std::to_string(ChunkFormat::kMaxChunkBytes) + "; room left empty";
    }
    std::string error;
    if (!document.Parse(text, &error)) return Prefix(fileName) + "not readable as XML (" + error + "); room left empty";
    return {};
}

struct RoomHeader {
    engine::XmlNode root;   // the "level" element
    int width = 0;          // editor tiles
    int height = 0;
};

// Every merged rectangle must cover at least one cell and stay inside the room's grid: one that
// leaves it is a broken file (its walls would stand nowhere), and the room is refused before any of
// it is built. A rectangle with a missing or non-numeric side is skipped later, with its own line.
// The refusal's line, or empty.
std::string MergedRectanglesRefusal(const RoomHeader& header, std::string_view fileName)
{
    // Rectangles are in grid cells, two to an editor tile each way. A room 10 wide has 20 cells,
    // so x=16 width=4 ends at 20 and fits, while x=17 width=4 ends at 21 and is refused. The
    // 64-bit sums can't overflow, even for values near the largest int.
    const int64_t gridWidth = int64_t{2} * header.width;
    const int64_t gridHeight = int64_t{2} * header.height;
    for (const engine::XmlNode& element : header.root.Children()) {
        if (!IsMergedTilesElement(element.Name())) continue;
        for (const engine::XmlNode& rect : element.Children("rect")) {
            int64_t v[4] = {};
            bool numeric = true;
            int i = 0;
            for (std::string_view attribute : {"x", "y", "width", "height"}) {
                const std::optional<std::string_view> text = rect.Attribute(attribute);
                const std::optional<int> value = text ? ChunkFormat::ParseInt(*text) : std::nullopt;
                numeric = numeric && value.has_value();
                v[i++] = value.value_or(0);
            }
            if (!numeric) continue;
            const bool inside = v[2] >= 1 && v[3] >= 1 && v[0] >= 0 && v[1] >= 0 && v[0] + v[2] <= gridWidth &&
                                v[1] + v[3] <= gridHeight;
            if (inside) continue;
            return Prefix(fileName) + "\"" + std::string(element.Name()) + "\" rectangle x=" + std::to_string(v[0]) +
                   " y=" + std::to_string(v[1]) + " width=" + std::to_string(v[2]) + " height=" + std::to_string(v[3]) +
                   " does not lie inside the room's " + std::to_string(gridWidth) + " x " + std::to_string(gridHeight) +
                   " cells; room refused";
        }
    }
    return {};
}

// The nesting, the "level" element and its size; nullopt, with the refusal's line, when the room
// would be left empty.
std::optional<RoomHeader> ReadRoomHeader(const engine::XmlDocument& document, std::string_view fileName,
                                         std::string& refusal)
{
    // Must come before FindFirstElement, whose recursion goes as deep as the elements nest.
    if (NestsDeeperThan(document.Root(), ChunkFormat::kMaxChunkDepth)) {
        refusal = Prefix(fileName) + "elements nest deeper than " + std::to_string(ChunkFormat::kMaxChunkDepth) +
                  "; room left empty";
        return std::nullopt;
    }
    RoomHeader header;
    header.root = FindFirstElement(document.Root(), "level");
    if (!header.root) {
        refusal = Prefix(fileName) + "holds no \"level\" element; room left empty";
        return std::nullopt;
    }
    // "w" is read first, so when both sides are bad the refusal names "w" alone.
    for (std::string_view attribute : {std::string_view("w"), std::string_view("h")}) {
        const std::optional<std::string_view> text = header.root.Attribute(attribute);
        const std::optional<int> value = text ? ChunkFormat::ParseRoomSide(*text) : std::nullopt;
        if (!value) {
            refusal = Prefix(fileName) + "\"" + std::string(attribute) + "\" is " +
                      (text ? std::string("\"").append(*text).append("\"") : std::string("missing")) +
                      ", expected a size from 1 to " + std::to_string(ChunkFormat::kMaxRoomSide) + "; room left empty";
            return std::nullopt;
        }
        (attribute == "w" ? header.width : header.height) = *value;
    }
    return header;
}

// Whatever the reader refuses a room for, in the order it decides: the line, or empty.
std::string RoomRefusal(std::string_view text, engine::XmlDocument& document, std::string_view fileName)
{
    std::string refusal = ParseChunkText(text, document, fileName);
    if (!refusal.empty()) return refusal;
    const std::optional<RoomHeader> header = ReadRoomHeader(document, fileName, refusal);
    // Without a header, refusal already holds ReadRoomHeader's line; with one, the rectangles are
    // the last thing left to check.
    return header ? MergedRectanglesRefusal(*header, fileName) : refusal;
}

// Reads the named integer attributes of an element; logs the first missing or non-numeric one.
template <size_t N>
bool ReadInts(const engine::XmlNode& element, const std::string_view (&names)[N], int (&values)[N],
              std::string_view fileName)
{
    // N is deduced from both arrays, so lists of different length don't compile. On false the
    // values before the failing name are already overwritten, and callers drop the whole array.
    for (size_t i = 0; i < N; ++i) {
        const std::optional<std::string_view> text = element.Attribute(names[i]);
        const std::optional<int> value = text ? ChunkFormat::ParseInt(*text) : std::nullopt;
        if (!value) {
            engine::Log::Warning(Prefix(fileName) + "\"" + std::string(element.Name()) + "\" has " +
                                 (text ? "a non-numeric" : "no") + " \"" + std::string(names[i]) +
                                 "\"; element skipped");
            return false;
        }
        values[i] = *value;
    }
    return true;
}

} // namespace

bool LevelImporter::ReadLevelXml(std::string_view text, Level& level, bool levelFlippedX, std::string_view fileName)
{
    engine::XmlDocument document;
    // Size and XML errors are logged here, while ProcessXmlDocument logs the refusals it finds
    // itself, so a refused room gives one refusal line. The raw text goes along with the parsed
    // document for the maze marker search.
    if (const std::string refusal = ParseChunkText(text, document, fileName); !refusal.empty()) {
        engine::Log::Error(refusal);
        return false;
    }
    return ProcessXmlDocument(document, text, &level, levelFlippedX, nullptr, fileName);
}

// Runs the checks a room goes through without building one, so a text can be tested up front.
// nullopt means the room would be accepted.
std::optional<std::string> LevelImporter::ChunkRefusal(std::string_view text, std::string_view fileName)
{
    engine::XmlDocument document;
    std::string refusal = RoomRefusal(text, document, fileName);
    if (refusal.empty()) return std::nullopt;
    return refusal;
}

// The same test as ChunkRefusal, with the reason logged as an error.
bool LevelImporter::IsReadableChunk(std::string_view text, std::string_view fileName)
{
    const std::optional<std::string> refusal = ChunkRefusal(text, fileName);
    if (refusal) engine::Log::Error(*refusal);
    return !refusal;
}

// Finds the element ReadRoomHeader would, at whatever depth it sits; a document without one gives
// a node that tests false.
engine::XmlNode LevelImporter::LevelElement(const engine::XmlDocument& document)
{
    return FindFirstElement(document.Root(), "level");
}

std::optional<std::filesystem::path> LevelImporter::ChunkPath(std::string_view chunkName,
                                                              bool fromLocalEditorModeTestFolder)
{
    std::string name(chunkName);
    // Names may use either slash. Turning them into one form first lets "a\b" and "a/b" lead to
    // the same file and pass through the same checks.
    std::replace(name.begin(), name.end(), '\\', '/');
    // Two dots are refused anywhere, so a name like "room..2" is turned down too, although it
    // climbs no folder.
    if (name.empty() || name.find("..") != std::string::npos) {
        engine::Log::Error("level chunk name '" + std::string(chunkName) + "' refused: it may not be empty or hold \"..\"");
        return std::nullopt;
    }
    ILevelContext& context = Level::Context();
    std::filesystem::path root;
    if (fromLocalEditorModeTestFolder) {
        root = context.LocalTestFolder();
    } else if (context.LevelsFromLocalFolder()) {
        root = context.LocalLevelsFolder();
    } else {
        root = engine::Paths::DataPath() / "levels";
    }
    // The extension is added here, so names come without it: "a/b" leads to a/b.xml under the
    // chosen root.
    std::optional<std::filesystem::path> path = engine::Paths::SafeJoin(root, name + ".xml");
    if (!path) {
        engine::Log::Error("level chunk name '" + std::string(chunkName) + "' refused: it must stay inside " +
                           root.string());
    }
    return path;
}

// Answers from the cache while the file's stamp equals the one its text was read under, and goes
// to the disk otherwise. The stamp is taken on every call, so even a hit costs one stat.
std::optional<std::string> LevelImporter::ReadChunkText(const std::filesystem::path& path)
{
    ChunkTextCache& cache = Cache();
    const std::string key = path.string();
    const std::optional<FileStamp> before = StampOf(path);
    std::chrono::nanoseconds settleTime;
    {
        std::lock_guard lock(cache.mutex);
        // Copied while locked because it is needed after the lock is released. The lock is not
        // held over the file read, so a slow read doesn't block other threads.
        settleTime = cache.settleTime;
        auto it = std::find_if(cache.kept.begin(), cache.kept.end(), [&](const KeptChunk& k) { return k.path == key; });
        if (it != cache.kept.end()) {
            if (before && it->stamp == *before) {
                it->lastUse = ++cache.uses;
                return it->text;
            }
            // The file has changed or is gone, so its kept text goes, even if the read below then
            // fails.
            cache.kept.erase(it);
        }
        // Counts attempts: a read that fails is counted too, a cache hit is not.
        ++cache.diskReads;
    }
    std::optional<std::string> text = engine::Files::ReadText(path);
    // Kept under the stamp taken before the read: a write in between leaves a newer stamp on disk,
    // so the next ask reads again.
    if (!text || !before || text->size() > kLargestKeptChunk || !IsSettled(*before, settleTime)) return text;
    std::lock_guard lock(cache.mutex);
    // Makes room before adding, so the list never grows past kKeptChunks; the entry unused for
    // longest goes.
    if (cache.kept.size() >= kKeptChunks) {
        cache.kept.erase(std::min_element(cache.kept.begin(), cache.kept.end(),
                                          [](const KeptChunk& a, const KeptChunk& b) { return a.lastUse < b.lastUse; }));
    }
    // The text is copied into the cache, since it is also the return value.
    cache.kept.push_back({key, *before, *text, ++cache.uses});
    return text;
}

size_t LevelImporter::ChunkTextDiskReads()
{
    std::lock_guard lock(Cache().mutex);
    return Cache().diskReads;
}

// nullopt puts the standard 2 s back. Texts already kept stay, as the settle time is looked at
// only when a text is about to be kept.
void LevelImporter::SetChunkSettleTime(std::optional<std::chrono::nanoseconds> settleTime)
{
    std::lock_guard lock(Cache().mutex);
    Cache().settleTime = settleTime.value_or(kSettleTime);
}

bool LevelImporter::ReadLevelByName(std::string_view chunkName, Level& level, bool levelFlippedX,
                                    bool fromLocalEditorModeTestFolder)
{
    const std::optional<std::filesystem::path> path = ChunkPath(chunkName, fromLocalEditorModeTestFolder);
    // ChunkPath has already logged the reason.
    if (!path) return false;
    const std::optional<std::string> text = ReadChunkText(*path);
    if (!text) {
        engine::Log::Error(Prefix(chunkName) + "no file at " + path->string() + "; room left empty");
        return false;
    }
    // Kept for every room read from a file, so any of them can be rebuilt from it.
    level.m_TextAsset = *text;
    return ReadLevelXml(*text, level, levelFlippedX, chunkName);
}

// Fills either a room or a stored level. When level is given, storedLevel receives nothing,
// because ReadLayerXml turns to it only if level is null.
bool LevelImporter::ProcessXmlDocument(const engine::XmlDocument& document, std::string_view documentText,
                                       Level* level, bool levelFlippedX, IStoredLevel* storedLevel,
                                       std::string_view fileName)
{
    if (level) {
        level->m_SourceName = std::string(fileName);
        if (Level::Context().IsEditorMode() && documentText.find(kMazeMarker) != std::string_view::npos) {
            level->m_SpecialType = SpecialRoomType::MAZE_NORMAL;
        }
    }
    // Zeroed first, so a refused document doesn't leave the size of the room read before it.
    WIDTH = 0;
    HEIGHT = 0;
    std::string refusal;
    const std::optional<RoomHeader> header = ReadRoomHeader(document, fileName, refusal);
    // A stored level keeps no merged rectangles, so only a room refuses them.
    if (header && level) refusal = MergedRectanglesRefusal(*header, fileName);
    // Past this check header holds a value, since ReadRoomHeader writes a line whenever it returns
    // nullopt.
    if (!refusal.empty()) {
        engine::Log::Error(refusal);
        return false;
    }
    const engine::XmlNode& root = header->root;
    WIDTH = header->width;
    HEIGHT = header->height;
    if (level) {
        level->m_FlippedX = levelFlippedX;
        level->CreateGrid(WIDTH, HEIGHT);
    }

    const std::vector<engine::XmlNode> children = root.Children();
    // First pass: "f2" before everything, so its markers can block later layers. A merged-tile
    // element seen on the way turns off single wall cells from then on.
    for (const engine::XmlNode& child : children) {
        const std::string_view name = child.Name();
        if (name == "f2"sv) {
            // A stored level gets no "f2" cells: this pass skips them without a room, and the
            // second pass doesn't list the layer.
            if (level) ReadLayerXml(name, child.Text(), level, levelFlippedX, nullptr, fileName);
        } else if (IsMergedTilesElement(name) && level) {
            level->m_MergedTilesInXml = true;
        }
    }

    for (const engine::XmlNode& child : children) {
        const std::string_view name = child.Name();
        if (IsSecondPassLayer(name)) {
            ReadLayerXml(name, child.Text(), level, levelFlippedX, storedLevel, fileName);
            // Runs as soon as the "f" layer is done, so later elements are read with the exit
            // already chosen. The test for an empty list keeps ChooseSideExit from drawing among
            // zero candidates.
            if (name == "f"sv && level && !level->m_PossibleSideExits.empty()) ChooseSideExit(*level);
        } else if (!level) {
            continue;
        } else if (IsMergedTilesElement(name)) {
            ReadMergedTiles(child, *level, levelFlippedX, fileName);
        } else if (name == "path"sv) {
            ReadPath(child, *level, levelFlippedX, fileName);
        } else if (name == "conn"sv) {
            ReadConnection(child, *level, levelFlippedX, fileName);
        }
    }
    return true;
}

void LevelImporter::ReadLayerXml(std::string_view layerName, std::string_view text, Level* level, bool levelFlippedX,
                                 IStoredLevel* storedLevel, std::string_view fileName)
{
    const std::string layer(layerName);
    // x and y arrive as the file has them. A stored level keeps them that way, even when
    // levelFlippedX is set; only a room gets mirrored columns.
    ChunkFormat::ReadCellList(text, WIDTH, HEIGHT, fileName, layerName, [&](int x, int y, const ChunkCell& cell) {
        if (!level) {
            if (storedLevel) storedLevel->AddStoredObject(layer, cell.name, x, y, cell.rotation, cell.flip);
            return;
        }
        if (level->m_MergedTilesInXml &&
            (cell.name == "Tile_16"sv || cell.name == "Tile_16_Back"sv || cell.name == "Tile_16_Back_deco"sv)) {
            return;   // the merged rectangles build these walls
        }
        // Mirrors within 0 to WIDTH - 1: in a room 10 wide, column 3 goes to 6 and column 0 to 9.
        // Rotation and flip are handed on as read.
        const int placedX = levelFlippedX ? WIDTH - 1 - x : x;
        level->CreateObject(layer, cell.name, placedX, y, cell.rotation, cell.flip);
    });
}

void LevelImporter::ReadMergedTiles(const engine::XmlNode& element, Level& level, bool levelFlippedX,
                                    std::string_view fileName)
{
    const std::string_view name = element.Name();
    ILevelContext& context = Level::Context();
    // The element's name picks the wall set that its rectangles share. For the second back layer
    // the theme decides as well, and the water theme alone asks for water columns.
    const AutoTilingSet* tileSet = nullptr;
    bool waterColumns = false;
    if (name == "merged_tiles"sv) {
        tileSet = level.GetAutoTileSet(Level::kFrontWallSet);
    } else if (name == "merged_tiles_back"sv) {
        tileSet = level.GetAutoTileSet(Level::kBackWallSet);
    } else {
        const ThemeId theme = context.Theme();
        if (theme == ThemeId::DK_CASTLE) {
            tileSet = context.GetThemeWallSet(ThemeId::DK_CASTLE, 3);
        } else if (theme == ThemeId::WATER) {
            tileSet = context.GetThemeWallSet(ThemeId::WATER, 2);
            waterColumns = true;
        } else {
            return;   // second back walls exist in the water and castle themes only
        }
    }
    static constexpr std::string_view kRectAttributes[] = {"x", "y", "width", "height"};
    for (const engine::XmlNode& rect : element.Children("rect")) {
        int v[4] = {};
        // A rectangle with a bad attribute is logged and skipped; the others are still built.
        if (!ReadInts(rect, kRectAttributes, v, fileName)) continue;
        // The room's header check has kept every rectangle inside the grid.
        const int x = levelFlippedX ? 2 * WIDTH - v[0] - v[2] : v[0];
        // In a mirrored room the old right edge becomes the left one, so the width is taken off as
        // well: WIDTH 10, x 3 and width 4 give 20 - 3 - 4 = 13, and cells 3 to 6 land on 13 to 16.
        // The - 1 used for single tiles has no place here.
        level.AddMergedTileGroup(engine::Rect{static_cast<float>(x), static_cast<float>(v[1]), static_cast<float>(v[2]),
                                              static_cast<float>(v[3])},
                                 tileSet, true, waterColumns, false);
    }
}

void LevelImporter::ReadPath(const engine::XmlNode& element, Level& level, bool levelFlippedX,
                             std::string_view fileName)
{
    static constexpr std::string_view kPathAttributes[] = {"x", "y"};
    int v[2] = {};
    if (!ReadInts(element, kPathAttributes, v, fileName)) return;
    // Mirrored the way ReadLayerXml mirrors columns, so the tile can match followers created in a
    // flipped room.
    const Int2 tile{levelFlippedX ? level.m_Width - 1 - v[0] : v[0], v[1]};
    const std::vector<Int2> points = ChunkFormat::ParsePointList(element.AttributeOr("pts", ""), fileName);
    for (std::vector<IPathFollower*>* list : {&level.m_Mushdooms, &level.m_PathObjects}) {
        for (IPathFollower* follower : *list) {
            // Each follower on the tile gets all the points, in list order. A path that meets no
            // follower is dropped without a log line.
            if (!follower || follower->PathEditorTile() != tile) continue;
            for (Int2 point : points) follower->AddPathPoint(point);
        }
    }
}

void LevelImporter::ReadConnection(const engine::XmlNode& element, Level& level, bool levelFlippedX,
                                   std::string_view fileName)
{
    static constexpr std::string_view kConnAttributes[] = {"sx", "sy", "mx", "my"};
    int v[4] = {};
    if (!ReadInts(element, kConnAttributes, v, fileName)) return;
    if (levelFlippedX) {
        v[0] = level.m_Width - 1 - v[0];
        v[2] = level.m_Width - 1 - v[2];
    }
    // Copy: a connect handler may build objects that join the list.
    const std::vector<ObjectImporter*> objects = level.m_ConnectionObjects;
    for (ObjectImporter* a : objects) {
        if (!a || a->m_InitData.xEditorTile != v[0] || a->m_InitData.yEditorTile != v[1]) continue;
        for (ObjectImporter* b : objects) {
            // Leaving out b == a keeps an object from being connected to itself when both ends
            // name one tile.
            if (!b || b == a || b->m_InitData.xEditorTile != v[2] || b->m_InitData.yEditorTile != v[3]) continue;
            // b, at (mx, my), is told of a, at (sx, sy). Objects sharing a tile are all paired:
            // two at the start and three at a different end tile give six calls.
            b->m_ConnectObjectEvent.Invoke(a->GetObject());
        }
    }
}

void LevelImporter::ChooseSideExit(Level& level)
{
    ILevelContext& context = Level::Context();
    const int count = static_cast<int>(level.m_PossibleSideExits.size());
    int chosen = 0;
    bool found = false;
    // Draws are independent, so the same candidate may come up again; the cap ends the loop when
    // no candidate passes.
    for (int draw = 0; draw < kMaxSideExitDraws && !found; ++draw) {
        chosen = engine::Random::Range(0, count);
        found = context.SideExitCandidatePasses(level, chosen);
    }
    // The last candidate drawn stays chosen although it failed, so the room still gets its side
    // exit.
    if (!found) engine::Log::Warning(kSideExitLoopWarning);

    level.m_SideExitChoices.clear();
    for (int i = 0; i < count; ++i) {
        // With three candidates and the second chosen, the flags are true, false, true. Once the
        // level has a forced open exit, all three are true, the chosen one included.
        const bool extra = i != chosen || level.m_HasAnyForcedOpenExit;
        level.m_SideExitChoices.push_back({level.m_PossibleSideExits[i], extra});
    }
    level.CreateSideExitsFromChoices();
}

// Tests one candidate against what the room asks of its side exit. In a main room a forced simple
// crack settles the answer by itself, so the bombable wall rule isn't reached; a room with neither
// demand takes any valid index.
bool LevelImporter::SideExitCandidatePasses(Level& level, int candidateIndex)
{
    if (candidateIndex < 0 || candidateIndex >= static_cast<int>(level.m_PossibleSideExits.size())) return false;
    const Level::STORED_TILE& cell = level.m_PossibleSideExits[candidateIndex];
    if (!level.m_IsSideRoom && level.m_ForcedSimpleCrack) {
        // A simple crack stands in the room's outer columns only.
        if (!level.FrontGrid()) return true;
        // Editor tiles are doubled to reach grid cells: tile (4, 3) starts the search at (8, 6).
        const std::vector<AutoTile*> cracks = RoomExit::FindCracksFromPosition(*level.FrontGrid(), 2 * cell.xT, 2 * cell.yT);
        // all_of is true for an empty list, so a candidate with no cracks passes, while a single
        // crack in any other column fails it.
        return std::all_of(cracks.begin(), cracks.end(), [](const AutoTile* t) {
            return t->xT == kSimpleCrackLeftColumn || t->xT == kSimpleCrackRightColumn;
        });
    }
    if (level.m_SideRoomInfo.exitType == LevelGenerator::SIDE_EXIT_TYPE::BOMBABLE_WALL) {
        // Goes by the cell's name alone: any name that contains "bombable" will do.
        return cell.name.find("bombable") != std::string::npos;
    }
    return true;
}
