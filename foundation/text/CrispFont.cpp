/*
 * Turns on point filtering for the listed fonts, passing over names the font library lacks.
 */
#include "foundation/text/CrispFont.hpp"

#include "engine/text/FontLibrary.hpp"

void CrispFont::OnStart()
{
    if (allDone) return;
    for (const std::string& name : targets) {
        if (engine::FontAsset* font = engine::FontLibrary::Get().Find(name)) font->SetPointFilter(true);
    }
    allDone = true;
}
