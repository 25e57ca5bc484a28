#pragma once
// burrowmere --art-sheet: the first frame of every registered template, as its renderers would show
// it, drawn on the CPU into one labelled PNG grid (no window or GL context needed).
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.hpp"

struct ArtSheetCell {
    std::string templateName;
    int x = 0;       // the cell's top-left pixel in the sheet
    int y = 0;
    bool drawn = false;                 // false: the template builds nothing that draws a sprite
    std::vector<std::string> pictures;  // sprite names it draws: a data/art PNG of one replaces it
};

struct ArtSheet {
    engine::Image image;
    std::vector<ArtSheetCell> cells;
    static constexpr int kCellWidth = 128;
    static constexpr int kPictureHeight = 96;   // the picture area at the top of a cell
    static constexpr int kCellHeight = 136;     // with the label under it
    static constexpr int kColumns = 16;
};

// What one template's renderers show on their first frame, composed at one pixel per world unit
// (empty when nothing draws). Builds the instance switched off in the active scene and destroys it.
engine::Image TemplateFirstFrame(std::string_view templateName, std::vector<std::string>* pictures = nullptr);
// The sheet of the given templates, in the given order.
ArtSheet BuildArtSheet(const std::vector<std::string>& templateNames);
// Every registered template (sorted by name) into a PNG at file; prints one line per template
// ("NAME: picture, ...") and a summary. Answers the exit code (2 when the file cannot be written).
int ArtSheetCommand(const std::filesystem::path& file, std::ostream& out);
