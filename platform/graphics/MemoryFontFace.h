// A FreeType face read from a font program held in memory.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace pf {

// The face owns its program's bytes (FreeType reads them for the face's life) and a FreeType
// library of its own, as a library may be used by one thread at a time.
class MemoryFontFace {
public:
    // The first face of `program`, or null when FreeType cannot read one from it.
    static std::unique_ptr<MemoryFontFace> of(std::string program);
    ~MemoryFontFace();
    MemoryFontFace(const MemoryFontFace&) = delete;
    MemoryFontFace& operator=(const MemoryFontFace&) = delete;

    FT_Face face() const { return _face; }

private:
    MemoryFontFace() = default;

    std::string _program;
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
};

} // namespace pf
