#pragma once
// Reads a level chunk file into a room: sizes its grids, hands every cell to the room's cell builder,
// adds the merged wall rectangles, chooses the room's side exit, gives paths to the objects that
// follow them and connects objects to each other. It can also read a file into a stored record
// that keeps the cells for later (the endless tower).
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class XmlDocument;
class XmlNode;
} // namespace engine

class Level;

// Receives the cells of a chunk read without a room.
class IStoredLevel {
public:
    virtual ~IStoredLevel() = default;
    virtual void AddStoredObject(std::string_view layer, const std::string& name, int xT, int yT, int rotation,
                                 bool flippedX) = 0;
};

class LevelImporter : public engine::Component {
public:
    // The side exit choice gives up after this many draws and takes the last one.
    static constexpr int kMaxSideExitDraws = 100;
    // The grid columns a simple crack may stand in.
    static constexpr int kSimpleCrackLeftColumn = 8;
    static constexpr int kSimpleCrackRightColumn = 56;
    // Whether the room's possible side exit at this index may be its side exit.
    static bool SideExitCandidatePasses(Level& level, int candidateIndex);
    // Draws the room's side exit among its possible ones and makes their exits.
    void ChooseSideExit(Level& level);

    // Parses the chunk text and reads it into the room. fileName names the file in log lines.
    // False (with a logged error) when the text is not XML, holds no "level" or has no usable size.
    bool ReadLevelXml(std::string_view text, Level& level, bool levelFlippedX, std::string_view fileName);
    // The one line ReadLevelXml would log refusing the text as a room (its size, XML, nesting, the
    // "level" element, its size and its merged rectangles), or nullopt when it reads it; nothing is
    // logged. Callers decide with it before they build a world or start a scene.
    static std::optional<std::string> ChunkRefusal(std::string_view text, std::string_view fileName);
    // Whether ReadLevelXml would read the text into a room at all; a refusal logs its line as an error.
    static bool IsReadableChunk(std::string_view text, std::string_view fileName);
    // The "level" element the reader reads (the first in document order), or an empty node.
    static engine::XmlNode LevelElement(const engine::XmlDocument& document);
    // Finds the chunk by name (the developer test folder, the local levels folder, or the game's
    // "levels" data) and reads it. Names that would leave their folder are refused.
    bool ReadLevelByName(std::string_view chunkName, Level& level, bool levelFlippedX,
                         bool fromLocalEditorModeTestFolder);
    // The file a chunk name stands for; nullopt (logged) for a refused name.
    static std::optional<std::filesystem::path> ChunkPath(std::string_view chunkName,
                                                          bool fromLocalEditorModeTestFolder);
    // A chunk file's text, or nullopt when it cannot be read. A stage build reads the same rooms
    // every time, so a small file's text is kept and handed out again while the file's identity,
    // size and times on disk stay what they were; a file written in the last seconds is not kept
    // (its time may not show a second write that soon).
    static std::optional<std::string> ReadChunkText(const std::filesystem::path& path);
    // How many times ReadChunkText has read a file from the disk.
    static size_t ChunkTextDiskReads();
    // How long a file must be left alone before its text is kept; nullopt: the game's own wait.
    static void SetChunkSettleTime(std::optional<std::chrono::nanoseconds> settleTime);

    // The whole reading; either level or storedLevel is given. documentText is the file's text.
    bool ProcessXmlDocument(const engine::XmlDocument& document, std::string_view documentText, Level* level,
                            bool levelFlippedX, IStoredLevel* storedLevel, std::string_view fileName);

    int WIDTH = 0;    // "w" of the last file read, in editor tiles
    int HEIGHT = 0;

private:
    void ReadLayerXml(std::string_view layerName, std::string_view text, Level* level, bool levelFlippedX,
                      IStoredLevel* storedLevel, std::string_view fileName);
    void ReadMergedTiles(const engine::XmlNode& element, Level& level, bool levelFlippedX, std::string_view fileName);
    void ReadPath(const engine::XmlNode& element, Level& level, bool levelFlippedX, std::string_view fileName);
    void ReadConnection(const engine::XmlNode& element, Level& level, bool levelFlippedX, std::string_view fileName);
};
