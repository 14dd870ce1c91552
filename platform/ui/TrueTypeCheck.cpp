/*
 * Examines a TrueType font in memory before a separate reader parses it, and repairs in place what
 * it can. Damage to the directory, required tables, character map or glyph index ends the check
 * with a reason; an empty string means the font is accepted. Broken glyphs are emptied, outline
 * boxes that are too small are rewritten, and kerning or positioning tables that do not fit are
 * hidden. Order matters: tables are shown to lie inside the file and apart from each other before
 * anything is written, so that a repair cannot alter what was checked elsewhere.
 */
#include "platform/ui/TrueTypeCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <string_view>

namespace platform
{

namespace
{
// Real fonts nest composite glyphs two or three deep; the reader recurses once per level.
constexpr int kMaxComponentDepth = 8;
// Outline points one glyph may expand to through its components (each copy is built and transformed).
constexpr uint64_t kMaxGlyphPoints = 1u << 18;

// Big-endian reads; every one is preceded by a Has check.
class Bytes
{
public:
    // Keeps a reference, so Put16 changes the caller's buffer, which must outlive this object.
    explicit Bytes(std::vector<unsigned char>& aData) : pData(aData) {}

    bool Has(uint64_t anOffset, uint64_t aCount) const
    {
        // Compares with the space left instead of adding, since offset plus count could wrap. With
        // 100 bytes, offset 90 and count 20 fail because only 10 are left.
        return anOffset <= pData.size() && aCount <= pData.size() - anOffset;
    }
    uint8_t U8(uint64_t anOffset) const { return pData[anOffset]; }
    uint16_t U16(uint64_t anOffset) const
    {
        return static_cast<uint16_t>(pData[anOffset] << 8 | pData[anOffset + 1]);
    }
    int16_t S16(uint64_t anOffset) const { return static_cast<int16_t>(U16(anOffset)); }
    uint32_t U32(uint64_t anOffset) const
    {
        return static_cast<uint32_t>(U16(anOffset)) << 16 | U16(anOffset + 2);
    }
    void Put16(uint64_t anOffset, uint16_t aValue)
    {
        pData[anOffset] = static_cast<unsigned char>(aValue >> 8);
        pData[anOffset + 1] = static_cast<unsigned char>(aValue & 0xFF);
    }
    // A view into the buffer, not a copy: it changes with the bytes, so anything kept longer needs
    // its own string.
    std::string_view Tag(uint64_t anOffset) const
    {
        return {reinterpret_cast<const char*>(pData.data() + anOffset), 4};
    }

private:
    std::vector<unsigned char>& pData;
};

struct Table
{
    // Counted from the start of the file.
    uint64_t offset = 0;
    uint64_t length = 0;
};

// The reader takes the first record of a tag.
using Tables = std::map<std::string, Table, std::less<>>;

// Makes the reader miss every record of the tag, as if the font had no such table.
void DropTable(Bytes& aBytes, std::string_view aTag)
{
    const uint16_t count = aBytes.U16(4);
    for (uint64_t i = 0; i < count; ++i)
        if (aBytes.Tag(12 + 16 * i) == aTag)
        {
            // Zeroes the four tag bytes but leaves the record in place, so the directory's count
            // and the other records stay valid. The loop goes on after a hit, or the reader would
            // find a second record of the same tag.
            aBytes.Put16(12 + 16 * i, 0);
            aBytes.Put16(14 + 16 * i, 0);
        }
}

// Coordinates a glyph's outline reaches, in font units.
struct Box
{
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    // Tells a box without points from one that holds just the origin; without it the first point
    // would be merged with (0, 0).
    bool empty = true;

    void Add(int anX, int aY)
    {
        if (empty)
        {
            minX = maxX = anX;
            minY = maxY = aY;
            empty = false;
            return;
        }
        minX = std::min(minX, anX);
        maxX = std::max(maxX, anX);
        minY = std::min(minY, aY);
        maxY = std::max(maxY, aY);
    }
};

// Returns an empty string when the map can be used, otherwise the reason. Besides the bounds it
// follows each code of the chosen subtable to its glyph number, which must be below aGlyphCount.
// For format 4 it also rewrites three header fields, possibly before a later test fails.
std::string CheckCharacterMap(Bytes& aBytes, const Table& aMap, uint32_t aGlyphCount)
{
    const std::string cut = "its character map is cut short";
    // Within the table, not just the file: what it points at elsewhere may be repaired after it was read.
    const uint64_t mapEnd = aMap.offset + aMap.length;
    auto inMap = [&](uint64_t anOffset, uint64_t aCount)
    { return anOffset >= aMap.offset && anOffset <= mapEnd && aCount <= mapEnd - anOffset; };
    if (aMap.length < 4)
        return cut;
    const uint16_t count = aBytes.U16(aMap.offset + 2);
    // Four bytes of header, then eight for each record.
    if (4 + 8 * uint64_t{count} > aMap.length)
        return cut;
    // The reader keeps the last Unicode subtable, its offset added in 32 bits.
    uint32_t map = 0;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t record = aMap.offset + 4 + 8 * i;
        const uint16_t platformId = aBytes.U16(record);
        const uint16_t encodingId = aBytes.U16(record + 2);
        // Later matches overwrite earlier ones, so just the last is examined below.
        if (platformId == 0 || (platformId == 3 && (encodingId == 1 || encodingId == 10)))
            map = static_cast<uint32_t>(aMap.offset + aBytes.U32(record + 4));
    }
    // Zero can stand for "none found", as offset 0 belongs to the file's own header.
    if (map == 0)
        return "it has no Unicode character map";
    // The offset is unchecked up to here and may have wrapped in 32 bits.
    if (!inMap(map, 4))
        return cut;
    const std::string beyond = "its character map names glyphs the font does not have";
    const uint16_t format = aBytes.U16(map);
    switch (format)
    {
    case 0:
    {
        const uint16_t bytes = aBytes.U16(map + 2);
        // The length field counts the 6 header bytes too; testing it first keeps the unsigned
        // subtraction from wrapping.
        if (bytes > 6 && !inMap(map + 6, bytes - 6u))
            return cut;
        for (uint64_t i = 6; i < bytes; ++i)
            if (aBytes.U8(map + i) >= aGlyphCount)
                return beyond;
        return {};
    }
    case 6:
    {
        if (!inMap(map, 10))
            return cut;
        const uint16_t entries = aBytes.U16(map + 8);
        if (!inMap(map + 10, 2 * uint64_t{entries}))
            return cut;
        for (uint64_t i = 0; i < entries; ++i)
            if (aBytes.U16(map + 10 + 2 * i) >= aGlyphCount)
                return beyond;
        return {};
    }
    case 4:
    {
        if (!inMap(map, 14))
            return cut;
        // The header stores twice the segment count.
        const uint32_t segments = aBytes.U16(map + 6) >> 1;
        // Four arrays of two bytes per segment follow the 14 header bytes, with two bytes of
        // padding after the first array.
        if (segments == 0 || !inMap(map + 14, 8 * uint64_t{segments} + 2))
            return cut;
        // The binary search runs on the header's own bounds; these are the ones the segment count implies.
        uint32_t power = 1;
        uint16_t selector = 0;
        // Finds the largest power of two not above the segment count. Five segments give power 4
        // and selector 2, so the fields become 8, 2 and 2 * (5 - 4) = 2.
        while (power * 2 <= segments)
        {
            power *= 2;
            ++selector;
        }
        aBytes.Put16(map + 8, static_cast<uint16_t>(power * 2));
        aBytes.Put16(map + 10, selector);
        aBytes.Put16(map + 12, static_cast<uint16_t>(2 * (segments - power)));
        int previousEnd = -1;
        for (uint64_t i = 0; i < segments; ++i)
        {
            // For three segments the end codes start at 14, the start codes at 22, the deltas at
            // 28 and the range offsets at 34, all from the start of the subtable.
            const int end = aBytes.U16(map + 14 + 2 * i);
            const int start = aBytes.U16(map + 16 + 2 * segments + 2 * i);
            const int16_t delta = aBytes.S16(map + 16 + 4 * segments + 2 * i);
            const uint64_t rangeField = map + 16 + 6 * segments + 2 * i;
            const uint16_t rangeOffset = aBytes.U16(rangeField);
            // Sorted and apart, or the search finds another segment than the one holding a code.
            if (end <= previousEnd || (start <= end && start <= previousEnd))
                return "its character map's segments are out of order";
            // Moves on for a segment without codes (start above end) too, so end codes must rise
            // throughout.
            previousEnd = end;
            // As the segments do not overlap, these loops visit at most 65536 codes altogether.
            for (int code = start; code <= end; ++code)
            {
                // The sum wraps at 16 bits: code 65 with delta -29 gives glyph 36, code 65535 with
                // delta 1 gives glyph 0.
                uint32_t glyph = static_cast<uint16_t>(code + delta);
                if (rangeOffset != 0)
                {
                    // A range offset counts from its own field, not from the start of the map, and
                    // reaches past the array of offsets to a list of glyph numbers.
                    const uint64_t at = rangeField + rangeOffset + 2 * uint64_t(code - start);
                    if (!inMap(at, 2))
                        return cut;
                    glyph = aBytes.U16(at);
                }
                if (glyph >= aGlyphCount)
                    return beyond;
            }
        }
        return {};
    }
    case 12:
    case 13:
    {
        if (!inMap(map, 16))
            return cut;
        const uint32_t groups = aBytes.U32(map + 12);
        if (!inMap(map + 16, 12 * uint64_t{groups}))
            return cut;
        for (uint64_t i = 0; i < groups; ++i)
        {
            const uint64_t group = map + 16 + 12 * i;
            const uint64_t first = aBytes.U32(group);
            const uint64_t last = aBytes.U32(group + 4);
            const uint64_t glyph = aBytes.U32(group + 8);
            // Format 12 counts up through a group, so its last glyph is the highest: codes 100 to
            // 109 from glyph 20 reach 29. Format 13 gives the whole group one glyph. The 64-bit
            // values keep the sum from wrapping, and a reversed group holds no codes.
            if (first <= last && (format == 12 ? glyph + (last - first) : glyph) >= aGlyphCount)
                return beyond;
        }
        return {};
    }
    default:
        return fmt::format("its character map has format {}, which is not supported", format);
    }
}

// The glyphs, read as the reader builds outlines. Broken ones are emptied; outline boxes are rewritten.
class GlyphCheck
{
public:
    GlyphCheck(Bytes& aBytes, const Table& aGlyphs, uint32_t aCount)
        : pBytes(aBytes), pGlyf(aGlyphs), pInfo(aCount)
    {
    }

    // Where each glyph lies; false when the index points outside the glyph table.
    bool Locate(const Table& aLocations, bool aLong)
    {
        // Short entries store half the offset and are doubled. The index must hold one entry more
        // than there are glyphs, which CheckTrueType tests beforehand.
        auto location = [&](uint64_t aGlyph) -> uint64_t
        {
            return aLong ? pBytes.U32(aLocations.offset + 4 * aGlyph)
                         : 2u * pBytes.U16(aLocations.offset + 2 * aGlyph);
        };
        for (uint64_t g = 0; g < pInfo.size(); ++g)
        {
            const uint64_t from = location(g);
            const uint64_t to = location(g + 1);
            // Equal offsets mean an empty glyph; any other needs at least its 10 header bytes,
            // which Run reads and writes without another test. Offsets that never fall also keep
            // the glyphs apart, so rewriting one header leaves the others alone.
            if (from > to || to > pGlyf.length || (from != to && to - from < 10))
                return false;
            pInfo[g].at = pGlyf.offset + from;
            pInfo[g].length = to - from;
        }
        return true;
    }

    // Needs a successful Locate. It reads every glyph first, then settles composites from the
    // bottom up, and writes only at the end, so all decisions rest on the font's original glyph
    // data.
    void Run()
    {
        for (Info& info : pInfo)
        {
            if (info.length == 0)
                continue;
            // The sign tells the kind: positive for an outline of its own, negative for a
            // composite. A count of zero stays valid with an empty box, and its header box is
            // cleared below.
            const int16_t contours = pBytes.S16(info.at);
            if (contours > 0)
                info.valid = ReadSimple(info, contours);
            else if (contours < 0)
            {
                info.valid = ReadComponents(info);
                // A composite whose records cannot be read is settled at once as invalid; the
                // others wait for the rounds.
                info.settled = !info.valid;
            }
        }
        // Composites settle once every component has, one level per round: what is left after the last round
        // nests too deep or runs in a cycle, and the reader would recurse without end.
        for (int round = 1; round <= kMaxComponentDepth; ++round)
            for (Info& info : pInfo)
                if (!info.settled && Ready(info, round))
                {
                    // A composite of simple glyphs settles in round 1, one that uses it in round
                    // 2, and so on up to the limit, whatever their order in the font.
                    info.valid = Place(info);
                    info.settled = true;
                    info.height = round;
                }
        for (Info& info : pInfo)
        {
            if (info.length == 0)
                continue;
            // Emptied glyphs lose their contours; a glyph without outline has no box either (an inverted one
            // sizes a bitmap the rasteriser writes past).
            const bool drawsNothing = !info.settled || !info.valid || info.box.empty;
            if (drawsNothing)
            {
                // Starting at 0 clears the contour count along with the box; starting at 2 clears
                // only the box of a glyph that is valid but has no points.
                for (uint64_t i = (info.settled && info.valid) ? 2 : 0; i < 10; i += 2)
                    pBytes.Put16(info.at + i, 0);
                continue;
            }
            // A header box that holds the outline stays; one that does not would size the bitmap wrongly.
            const Box& box = info.box;
            if (pBytes.S16(info.at + 2) <= box.minX && pBytes.S16(info.at + 4) <= box.minY &&
                pBytes.S16(info.at + 6) >= box.maxX && pBytes.S16(info.at + 8) >= box.maxY)
                continue;
            // The casts lose nothing, as the box was built from 16-bit values.
            pBytes.Put16(info.at + 2, static_cast<uint16_t>(box.minX));
            pBytes.Put16(info.at + 4, static_cast<uint16_t>(box.minY));
            pBytes.Put16(info.at + 6, static_cast<uint16_t>(box.maxX));
            pBytes.Put16(info.at + 8, static_cast<uint16_t>(box.maxY));
        }
    }

private:
    struct Component
    {
        // Index into pInfo; ReadComponents keeps only those in range.
        uint32_t glyph;
        // Entries 0 to 3 are the linear part and 4 and 5 the offset: x becomes [0] * x + [2] * y +
        // [4], and y becomes [1] * x + [3] * y + [5], before Place applies its extra factors.
        float matrix[6];
    };

    // The defaults describe a glyph without data: valid, settled and with an empty box.
    struct Info
    {
        uint64_t at = 0;
        uint64_t length = 0;
        // An invalid glyph is emptied, and composites that use it go on without it.
        bool valid = true;
        bool settled = true; // composites wait for their components
        int height = 0;      // levels of components below
        Box box;             // of the outline's points, what the glyph's header gets
        Box reach; // of every coordinate the reader computes: the box, and the zero control point of lines
        uint64_t points = 0; // outline points the reader builds for it
        std::vector<Component> components;
    };

    // Walks the data in its stored order: contour ends, instructions, flags, all x values, all y
    // values. Returns false at the first thing that does not fit; box and points are set only at
    // the end, so a failed glyph keeps its defaults.
    bool ReadSimple(Info& anInfo, int aContours)
    {
        const uint64_t at = anInfo.at;
        const uint64_t length = anInfo.length;
        // Header, two bytes per contour, and the instruction length. Two contours give 10 + 4 + 2
        // = 16, with that length at 14, which is why it is read at pos - 2.
        uint64_t pos = 10 + 2 * uint64_t(aContours) + 2;
        if (pos > length)
            return false;
        int last = -1;
        int lastStart = 0;
        for (int j = 0; j < aContours; ++j)
        {
            const int end = pBytes.U16(at + 10 + 2 * uint64_t(j));
            // Strictly rising ends give each contour at least one point, and make the last end
            // plus one the number of points.
            if (end <= last)
                return false;
            lastStart = last + 1;
            last = end;
        }
        const auto points = static_cast<size_t>(last + 1);
        pos += pBytes.U16(at + pos - 2); // instructions
        if (pos > length)
            return false;
        std::vector<uint8_t> flags(points);
        for (size_t i = 0; i < points;)
        {
            if (pos >= length)
                return false;
            const uint8_t flag = pBytes.U8(at + pos++);
            flags[i++] = flag;
            // Bit 8 says the next byte counts further points with the same flag; repeats beyond
            // the last point are ignored.
            if (flag & 8)
            {
                if (pos >= length)
                    return false;
                for (int repeat = pBytes.U8(at + pos++); repeat > 0 && i < points; --repeat)
                    flags[i++] = flag;
            }
        }
        // A contour starting off the curve takes its next point too; the last point has none.
        if (static_cast<size_t>(lastStart) == points - 1 && !(flags[points - 1] & 1))
            return false;
        std::vector<int16_t> xs(points);
        std::vector<int16_t> ys(points);
        for (int axis = 0; axis < 2; ++axis)
        {
            const uint8_t shortBit = axis == 0 ? 2 : 4;
            const uint8_t sameBit = axis == 0 ? 16 : 32;
            std::vector<int16_t>& values = axis == 0 ? xs : ys;
            int64_t value = 0;
            for (size_t i = 0; i < points; ++i)
            {
                // A short value is one byte whose sign comes from the other bit: byte 5 gives +5
                // with it and -5 without. When the value is not short, that other bit means
                // "unchanged" and no data is stored.
                if (flags[i] & shortBit)
                {
                    if (pos + 1 > length)
                        return false;
                    const int delta = pBytes.U8(at + pos++);
                    value += (flags[i] & sameBit) ? delta : -delta;
                }
                else if (!(flags[i] & sameBit))
                {
                    if (pos + 2 > length)
                        return false;
                    value += pBytes.S16(at + pos);
                    pos += 2;
                }
                // The reader sums in 32 bits and keeps the low 16.
                if (value > INT32_MAX || value < INT32_MIN)
                    return false;
                values[i] = static_cast<int16_t>(value);
            }
        }
        for (size_t i = 0; i < points; ++i)
            anInfo.box.Add(xs[i], ys[i]);
        anInfo.reach = anInfo.box;
        // Composites transform this glyph's zero control points too, so the origin has to stay in
        // range along with the outline.
        anInfo.reach.Add(0, 0);
        // Two more per contour than the stored points: 10 points in 2 contours count as 14.
        anInfo.points = points + 2 * uint64_t(aContours);
        return true;
    }

    // The component records, read as the reader does.
    bool ReadComponents(Info& anInfo)
    {
        const uint64_t at = anInfo.at;
        const uint64_t length = anInfo.length;
        uint64_t pos = 10;
        // Each record takes at least six bytes, so the bounds tests end the loop even if the
        // "more" flag is always set.
        for (bool more = true; more;)
        {
            if (pos + 4 > length)
                return false;
            const uint16_t flags = pBytes.U16(at + pos);
            // Starts as the identity without offset; the fields below replace only what the record
            // stores.
            Component component{pBytes.U16(at + pos + 2), {1, 0, 0, 1, 0, 0}};
            float* matrix = component.matrix;
            pos += 4;
            if (!(flags & 2))
                return false; // placed by matching points: the reader asserts on those
            // Bit 1 chooses between two 16-bit offsets and two signed bytes.
            if (flags & 1)
            {
                if (pos + 4 > length)
                    return false;
                matrix[4] = pBytes.S16(at + pos);
                matrix[5] = pBytes.S16(at + pos + 2);
                pos += 4;
            }
            else
            {
                if (pos + 2 > length)
                    return false;
                matrix[4] = static_cast<int8_t>(pBytes.U8(at + pos));
                matrix[5] = static_cast<int8_t>(pBytes.U8(at + pos + 1));
                pos += 2;
            }
            // One scale for both axes, one for each, or a full 2x2 matrix. The flags are tested in
            // this order, so the first one set decides how many values follow.
            const int scales = (flags & 8) ? 1 : (flags & 0x40) ? 2 : (flags & 0x80) ? 4 : 0;
            if (pos + 2 * uint64_t(scales) > length)
                return false;
            // Fixed point with 14 fraction bits: 16384 is 1.0, 8192 is 0.5, and the range runs
            // from -2 to just under 2.
            auto scale = [&](int anIndex) { return pBytes.S16(at + pos + 2 * uint64_t(anIndex)) / 16384.0f; };
            if (scales == 1)
                matrix[0] = matrix[3] = scale(0);
            else if (scales == 2)
            {
                matrix[0] = scale(0);
                matrix[3] = scale(1);
            }
            else if (scales == 4)
                for (int i = 0; i < 4; ++i)
                    matrix[i] = scale(i);
            pos += 2 * uint64_t(scales);
            more = (flags & 0x20) != 0;
            // Ready and Place index pInfo with this number unchecked, so the filter must stay.
            if (component.glyph < pInfo.size()) // the reader draws nothing for others
                anInfo.components.push_back(component);
        }
        return true;
    }

    // Whether every component settled in an earlier round (emptied ones draw nothing, so they count).
    bool Ready(const Info& anInfo, int aRound) const
    {
        for (const Component& c : anInfo.components)
        {
            const Info& child = pInfo[c.glyph];
            // A valid component of the same round is refused, so a composite's height always
            // exceeds that of its valid components. Without this, the result would depend on the
            // order of the glyphs.
            if (!child.settled || (child.valid && child.height >= aRound))
                return false;
        }
        return true;
    }

    // The outline of the placed components: within 16 bits after the reader's transform, of a bounded size.
    bool Place(Info& anInfo) const
    {
        Box box;
        Box reach;
        uint64_t points = 0;
        for (const Component& c : anInfo.components)
        {
            const Info& child = pInfo[c.glyph];
            if (!child.valid || child.box.empty)
                continue;
            // Counts multiply with nesting: ten references to a glyph that itself holds ten copies
            // of a 100-point one make 10,000 points. Testing after each addition bounds the total.
            points += child.points;
            if (points > kMaxGlyphPoints)
                return false;
            const float* matrix = c.matrix;
            // Lengths of the two halves of the linear part, which scale the offsets as well. With
            // a plain scale of 0.5, x = 100 and offset 20 give 0.5 * (0.5 * 100 + 20) = 35.
            const float m = static_cast<float>(std::sqrt(matrix[0] * matrix[0] + matrix[1] * matrix[1]));
            const float n = static_cast<float>(std::sqrt(matrix[2] * matrix[2] + matrix[3] * matrix[3]));
            // An affine map takes a box's corners to the bounds of its image.
            auto corners = [&](const Box& aBox, Box& anImage)
            {
                for (const int x : {aBox.minX, aBox.maxX})
                    for (const int y : {aBox.minY, aBox.maxY})
                    {
                        const float tx = m * (matrix[0] * float(x) + matrix[2] * float(y) + matrix[4]);
                        const float ty = n * (matrix[1] * float(x) + matrix[3] * float(y) + matrix[5]);
                        // The conversion below truncates towards zero, so -32768.9 still becomes
                        // -32768 and the open bounds lie one past the 16-bit range. The negated
                        // form also refuses a value that is not a number.
                        if (!(tx > -32769.0f && tx < 32768.0f && ty > -32769.0f && ty < 32768.0f))
                            return false;
                        anImage.Add(static_cast<int16_t>(tx), static_cast<int16_t>(ty));
                    }
                return true;
            };
            if (!corners(child.reach, reach))
                return false;
            corners(child.box, box); // inside the reach, so in range too
        }
        // Stored only after every component passed, so a refused composite keeps its empty box.
        anInfo.reach = reach;
        anInfo.box = box;
        anInfo.points = points;
        return true;
    }

    Bytes& pBytes;
    Table pGlyf;
    std::vector<Info> pInfo;
};

// The kerning pairs of the first subtable, searched by halves.
bool KernTableFits(const Bytes& aBytes, const Table& aKern)
{
    if (!aBytes.Has(aKern.offset, 12))
        return false;
    // Without a subtable, or with another value in this coverage field, the pairs are not looked
    // at and need not fit.
    if (aBytes.U16(aKern.offset + 2) < 1 || aBytes.U16(aKern.offset + 8) != 1)
        return true; // not read further
    // Pairs take 6 bytes each from offset 18, so 100 pairs need 600 bytes there.
    return aBytes.Has(aKern.offset + 18, 6 * uint64_t{aBytes.U16(aKern.offset + 10)});
}

// The largest index a coverage table gives (-1: none), or nullopt when it does not fit.
std::optional<int64_t> CoverageReach(const Bytes& aBytes, uint64_t aTable)
{
    if (!aBytes.Has(aTable, 4))
        return std::nullopt;
    const uint16_t count = aBytes.U16(aTable + 2);
    switch (aBytes.U16(aTable))
    {
    case 1:
        if (!aBytes.Has(aTable + 4, 2 * uint64_t{count}))
            return std::nullopt;
        // In a plain list a glyph's index is its position, so the last one is the count less one,
        // and an empty list gives -1.
        return int64_t{count} - 1;
    case 2:
    {
        if (!aBytes.Has(aTable + 4, 6 * uint64_t{count}))
            return std::nullopt;
        int64_t reach = -1;
        for (uint64_t i = 0; i < count; ++i)
        {
            const uint64_t range = aTable + 4 + 6 * i;
            const int64_t start = aBytes.U16(range);
            const int64_t end = aBytes.U16(range + 2);
            // A range from glyph 10 to 14 whose first index is 3 reaches 3 + 14 - 10 = 7. Reversed
            // ranges cover nothing.
            if (start <= end)
                reach = std::max(reach, aBytes.U16(range + 4) + end - start);
        }
        return reach;
    }
    default:
        // An unknown format yields no index, and PositioningFits then skips the subtable.
        return -1;
    }
}

bool ClassTableFits(const Bytes& aBytes, uint64_t aTable)
{
    if (!aBytes.Has(aTable, 4))
        return false;
    switch (aBytes.U16(aTable))
    {
    case 1:
        // Format 1 holds a two-byte class per glyph after 6 header bytes; format 2 holds ranges of
        // 6 bytes after 4.
        return aBytes.Has(aTable, 6) && aBytes.Has(aTable + 6, 2 * uint64_t{aBytes.U16(aTable + 4)});
    case 2:
        return aBytes.Has(aTable + 4, 6 * uint64_t{aBytes.U16(aTable + 2)});
    default:
        return true;
    }
}

// The pair adjustments of the positioning table, the only part of it the reader uses.
bool PositioningFits(const Bytes& aBytes, const Table& aGpos)
{
    const uint64_t base = aGpos.offset;
    if (!aBytes.Has(base, 4))
        return false;
    // Another version counts as fitting because nothing more of it is read.
    if (aBytes.U16(base) != 1 || aBytes.U16(base + 2) != 0)
        return true;
    if (!aBytes.Has(base, 10))
        return false;
    const uint64_t list = base + aBytes.U16(base + 8);
    if (!aBytes.Has(list, 2) || !aBytes.Has(list + 2, 2 * uint64_t{aBytes.U16(list)}))
        return false;
    for (uint64_t i = 0; i < aBytes.U16(list); ++i)
    {
        // Each offset counts from the structure that holds it: lookups from the list, subtables
        // from their lookup, and coverage, pair sets and class tables from their subtable.
        const uint64_t lookup = list + aBytes.U16(list + 2 + 2 * i);
        if (!aBytes.Has(lookup, 6))
            return false;
        if (aBytes.U16(lookup) != 2)
            continue;
        const uint16_t subtables = aBytes.U16(lookup + 4);
        if (!aBytes.Has(lookup + 6, 2 * uint64_t{subtables}))
            return false;
        for (uint64_t s = 0; s < subtables; ++s)
        {
            const uint64_t table = lookup + aBytes.U16(lookup + 6 + 2 * s);
            if (!aBytes.Has(table, 4))
                return false;
            const std::optional<int64_t> reach = CoverageReach(aBytes, table + aBytes.U16(table + 2));
            if (!reach)
                return false;
            // No covered glyph means no pair is ever looked up here.
            if (*reach < 0)
                continue;
            const uint16_t format = aBytes.U16(table);
            if (format != 1 && format != 2)
                continue;
            if (!aBytes.Has(table, 8))
                return false;
            // Only an adjustment of the first glyph's advance passes, which fixes the record sizes
            // below: four bytes for a pair, two for a pair of classes.
            if (aBytes.U16(table + 4) != 4 || aBytes.U16(table + 6) != 0)
                continue;
            if (format == 1)
            {
                // The pair set's offset is read before its index is compared with the count.
                if (!aBytes.Has(table + 10, 2 * uint64_t(*reach + 1)))
                    return false;
                // With a reach of 9 and a count of 4, ten offsets must be readable but only four
                // sets are followed.
                const int64_t sets = std::min<int64_t>(aBytes.U16(table + 8), *reach + 1);
                for (int64_t p = 0; p < sets; ++p)
                {
                    const uint64_t set = table + aBytes.U16(table + 10 + 2 * uint64_t(p));
                    if (!aBytes.Has(set, 2) || !aBytes.Has(set + 2, 4 * uint64_t{aBytes.U16(set)}))
                        return false;
                }
            }
            else
            {
                if (!aBytes.Has(table, 16) || !ClassTableFits(aBytes, table + aBytes.U16(table + 8)) ||
                    !ClassTableFits(aBytes, table + aBytes.U16(table + 10)))
                    return false;
                // One two-byte value for each pair of classes: 10 by 20 classes take 400 bytes.
                // The product is formed in 64 bits.
                const uint64_t records = 2 * uint64_t{aBytes.U16(table + 12)} * aBytes.U16(table + 14);
                if (!aBytes.Has(table + 16, records))
                    return false;
            }
        }
    }
    return true;
}
} // namespace

// Returns an empty string for an accepted font, otherwise a phrase to put into a message. The
// buffer may have been changed even when a reason comes back, as the character map's header is
// rewritten during its check.
std::string CheckTrueType(std::vector<unsigned char>& aData)
{
    Bytes bytes(aData);
    if (!bytes.Has(0, 12))
        return "it is too short for a font";
    const uint32_t version = bytes.U32(0);
    if (version != 0x00010000 && version != 0x74727565) // 'true'
        return "it is no single TrueType-outline font";
    const uint16_t count = bytes.U16(4);
    if (!bytes.Has(12, 16 * uint64_t{count}))
        return "its table directory is cut short";
    Tables tables;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t record = 12 + 16 * i;
        const Table table{bytes.U32(record + 8), bytes.U32(record + 12)};
        if (!bytes.Has(table.offset, table.length))
            return "a table lies outside the file";
        // emplace leaves an existing entry alone, so the first record of a repeated tag stands,
        // though the later ones had to lie inside the file too.
        tables.emplace(std::string(bytes.Tag(record)), table);
    }
    for (const char* tag : {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp"})
        if (tables.find(tag) == tables.end())
            return fmt::format("it has no \"{}\" table", tag);
    // The repairs below write into the glyphs, the character map and the directory: none may lie in another.
    std::vector<Table> used{{0, 12 + 16 * uint64_t{count}}};
    // Only tables the reader uses are compared, together with the directory. With ten records the
    // directory ends at 172, so a table at offset 100 is refused. Empty tables hold no bytes to
    // share and are left out.
    for (const char* tag : {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "kern", "GPOS"})
        if (auto found = tables.find(tag); found != tables.end() && found->second.length > 0)
            used.push_back(found->second);
    // Once sorted by offset, comparing neighbours is enough: if each table ends before the next
    // begins, no two can overlap.
    std::sort(used.begin(), used.end(), [](const Table& a, const Table& b) { return a.offset < b.offset; });
    for (size_t i = 1; i < used.size(); ++i)
        if (used[i].offset < used[i - 1].offset + used[i - 1].length)
            return "its tables overlap";
    const Table head = tables["head"];
    const Table hhea = tables["hhea"];
    const Table maxp = tables["maxp"];
    // These lengths cover every header field read below, so those reads need no Has check.
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6)
        return "its header tables are cut short";
    const uint16_t unitsPerEm = bytes.U16(head.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384)
        return fmt::format("its em square of {} units is out of range", unitsPerEm);
    const uint16_t locationFormat = bytes.U16(head.offset + 50);
    if (locationFormat > 1)
        return "its glyph index format is unknown";
    const uint32_t glyphs = bytes.U16(maxp.offset + 4);
    if (glyphs == 0)
        return "it has no glyphs";
    const uint32_t metrics = bytes.U16(hhea.offset + 34);
    // The first glyphs have four bytes each and the rest two: 100 glyphs with 60 full entries need
    // 240 + 80 = 320. Taking the maximum keeps the subtraction from wrapping when there are more
    // entries than glyphs.
    if (metrics == 0 ||
        tables["hmtx"].length < 4 * uint64_t{metrics} + 2 * uint64_t(std::max(glyphs, metrics) - metrics))
        return "its horizontal metrics are cut short";
    const Table loca = tables["loca"];
    // One entry beyond the last glyph marks its end: 100 glyphs need 202 bytes in the short form
    // and 404 in the long one.
    if (loca.length < (uint64_t{glyphs} + 1) * (locationFormat == 0 ? 2 : 4))
        return "its glyph index is cut short";

    if (std::string problem = CheckCharacterMap(bytes, tables["cmap"], glyphs); !problem.empty())
        return problem;
    GlyphCheck check(bytes, tables["glyf"], glyphs);
    if (!check.Locate(loca, locationFormat == 1))
        return "its glyph index points outside the glyph table";
    check.Run();
    // Both optional tables are checked after the glyph repairs, so the bytes these checks read are
    // final even where an offset leads outside the table. One that does not fit costs the font its
    // kerning, not its acceptance.
    if (auto kern = tables.find("kern"); kern != tables.end() && !KernTableFits(bytes, kern->second))
        DropTable(bytes, "kern");
    if (auto gpos = tables.find("GPOS"); gpos != tables.end() && !PositioningFits(bytes, gpos->second))
        DropTable(bytes, "GPOS");
    return {};
}

} // namespace platform
