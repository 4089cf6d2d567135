// libFuzzer target: arbitrary bytes as a font program a PDF embeds, renamed to be kept with the
// drawing. Renaming must end without a crash or an out-of-bounds read; a program it renames
// names the new family, and renaming that program again under the same family changes nothing.
// A bare CFF program that can be wrapped as an OpenType one (as a composite font's is kept)
// gives a program that renaming reads.
#include "platform/graphics/CompactFontNaming.h"
#include "platform/graphics/CompactFontWrapping.h"
#include "platform/graphics/KeptFonts.h"
#include "platform/graphics/SfntNaming.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// The first byte chooses whether the program gets a character map and advances of its own, as
// a PDF's texts and widths give them; the rest is the program.
struct Input {
    std::optional<pf::CharacterGlyphs> characters;
    pf::GlyphAdvances advances;
    QByteArray program;
};

Input inputOf(const uint8_t* data, size_t size) {
    Input input;
    if (size == 0)
        return input;
    if (data[0] & 1) {
        input.characters = pf::CharacterGlyphs{{u'A', 1}, {u'B', 2}, {u'\u2212', 3}};
        input.advances = {{1, 500.0}, {2, 610.5}, {3, 778.0}};
    }
    input.program = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    return input;
}

bool isSfnt(const QByteArray& program) {
    return program.startsWith(QByteArray("\0\1\0\0", 4)) || program.startsWith("OTTO") ||
           program.startsWith("true");
}

void checkSfntFixedPoint(const QByteArray& renamed) {
    const std::optional<QByteArray> family = pf::sfntFamilyOf(renamed);
    if (!family)
        std::abort(); // a program written again names its family
    const std::optional<QByteArray> again = pf::withSfntFamily(renamed, *family, std::nullopt);
    if (!again || *again != renamed)
        std::abort();
}

void checkWrapping(const Input& input) {
    const std::optional<pf::WrappedCompactFont> wrapped = pf::openTypeOfCompact(input.program);
    if (!wrapped)
        return;
    const std::optional<QByteArray> renamed = pf::KeptFonts::named(
        wrapped->program, QStringLiteral("Fuzz"), input.characters, input.advances);
    if (!renamed && wrapped->program.size() <= pf::KeptFonts::MaxProgramBytes)
        std::abort();
    if (renamed)
        checkSfntFixedPoint(*renamed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Input input = inputOf(data, size);
    (void)pf::compactFamilyOf(input.program);
    (void)pf::sfntFamilyOf(input.program);
    if (!isSfnt(input.program))
        checkWrapping(input);
    const std::optional<QByteArray> renamed =
        pf::KeptFonts::named(input.program, QStringLiteral("Fuzz"), input.characters,
                             input.advances);
    if (!renamed)
        return 0;
    if (isSfnt(*renamed))
        checkSfntFixedPoint(*renamed);
    return 0;
}
