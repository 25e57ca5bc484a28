#pragma once
// The cells of a shipped level chunk by editor tile, each as "layer:name " entries, for tests that
// check the authored rooms themselves.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

struct ShippedChunkCells {
    int w = 0;
    int h = 0;
    std::map<std::pair<int, int>, std::string> cells;

    bool Has(int x, int y, const std::string& layerAndName) const
    {
        const auto it = cells.find({x, y});
        return it != cells.end() && it->second.find(layerAndName) != std::string::npos;
    }
    // A wall or dirt tile ("t" layer) stands there.
    bool Solid(int x, int y) const { return Has(x, y, "t:"); }
};

// Reads the "t" and "g" layers of the chunk file; none when it is missing or unreadable.
std::optional<ShippedChunkCells> ReadShippedChunkFile(const std::filesystem::path& path);

// The same for the chunk named so, found as the importer finds chunks by name.
std::optional<ShippedChunkCells> ReadShippedChunk(const std::string& name);
