// Opening a font program in memory with FreeType.
#include "platform/graphics/MemoryFontFace.h"

namespace pf {

// Moves the program into the object before FreeType opens it, so the bytes the face reads stay in
// place until the destructor releases face and library; an early return on failure runs that same
// destructor.
std::unique_ptr<MemoryFontFace> MemoryFontFace::of(std::string program) {
    std::unique_ptr<MemoryFontFace> opened(new MemoryFontFace);
    opened->_program = std::move(program);
    if (opened->_program.empty() || FT_Init_FreeType(&opened->_library) != 0)
        return nullptr;
    const std::string& bytes = opened->_program;
    if (FT_New_Memory_Face(opened->_library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           FT_Long(bytes.size()), 0, &opened->_face) != 0) {
        opened->_face = nullptr;
        return nullptr;
    }
    return opened;
}

MemoryFontFace::~MemoryFontFace() {
    // The face goes before its library, because FT_Done_FreeType also destroys the faces still
    // open in it.
    if (_face)
        FT_Done_Face(_face);
    if (_library)
        FT_Done_FreeType(_library);
}

} // namespace pf
