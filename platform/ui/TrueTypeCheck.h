#pragma once

#include <string>
#include <vector>

namespace platform
{

// stb_truetype trusts every offset, count and index in a font file, so a damaged or hostile font makes it
// read outside the data, recurse without end or hit its own asserts. This walks the structures it reads, the
// way it reads them, before a font is handed over: a glyph whose outline would break it is emptied (it draws
// as nothing), a kerning table that would is dropped, and anything else refuses the font. A glyph box that
// does not hold its outline is widened to it, so the bitmap the rasteriser fills always fits the shape.
//
// Returns an empty text when the (possibly repaired) data may be used, else why the font is refused.
// Only single TrueType-outline fonts are accepted; that is what the interface font is.
std::string CheckTrueType(std::vector<unsigned char>& aData);

} // namespace platform
