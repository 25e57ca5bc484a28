// Out of line: the regular expressions cost every test that includes the header seconds to compile.
#include "ShippedChunkCells.hpp"

#include <regex>

#include "engine/core/Files.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/LevelImporter.hpp"

// Reads the "t" and "g" layers of the chunk file; none when it is missing or unreadable.
std::optional<ShippedChunkCells> ReadShippedChunkFile(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const std::string text = engine::Files::ReadText(path).value_or("");
    std::smatch size;
    if (!std::regex_search(text, size, std::regex(R"re(<level w="(\d+)" h="(\d+)")re"))) return std::nullopt;
    ShippedChunkCells chunk;
    chunk.w = std::stoi(size[1]);
    chunk.h = std::stoi(size[2]);
    for (const char* layer : {"t", "g"}) {
        std::smatch list;
        if (!std::regex_search(text, list, std::regex(std::string("<") + layer + ">([^<]*)<"))) return std::nullopt;
        ChunkFormat::ReadCellList(list[1].str(), chunk.w, chunk.h, name, layer, [&](int x, int y, const ChunkCell& cell) {
            chunk.cells[{x, y}] += std::string(layer) + ":" + cell.name + " ";
        });
    }
    return chunk;
}

// The same for the chunk named so, found as the importer finds chunks by name.
std::optional<ShippedChunkCells> ReadShippedChunk(const std::string& name)
{
    const std::optional<std::filesystem::path> path = LevelImporter::ChunkPath(name, false);
    if (!path) return std::nullopt;
    return ReadShippedChunkFile(*path);
}
