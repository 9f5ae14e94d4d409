/*
 * Loads a whole dump file into memory, checks its header and size, then unpacks pixels through the
 * colour masks the header gives, so the channel order comes from the file. A failed check writes a
 * message through error, which must not be null, and returns false before the output picture is
 * touched.
 */
#pragma once
// Reads the picture that `xwd` writes (a window dump of a true or direct colour visual, 24 or
// 32 bits a pixel) into RGBA, top row first.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Png.h"

namespace window_test {

inline bool ReadXwd(const std::string& file, eng::Png::Image& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Header fields are 32-bit words stored high byte first, addressed by word index: u32(4) reads
    // bytes 16 to 19. The highest index used below is 19, which ends at byte 79, inside the 100
    // bytes the next check demands.
    auto u32 = [&](size_t i) {
        return static_cast<uint32_t>(b[i * 4]) << 24 | static_cast<uint32_t>(b[i * 4 + 1]) << 16 |
               static_cast<uint32_t>(b[i * 4 + 2]) << 8 | b[i * 4 + 3];
    };
    if (b.size() < 100) return *error = "short header", false;
    const uint32_t headerSize = u32(0), format = u32(2), width = u32(4), height = u32(5), byteOrder = u32(7);
    const uint32_t bpp = u32(11), stride = u32(12), red = u32(14), green = u32(15), blue = u32(16), colours = u32(19);
    if (u32(1) != 7 || format != 2) return *error = "not a version 7 pixmap dump", false;
    if (bpp != 32 && bpp != 24) return *error = "unsupported pixel size " + std::to_string(bpp), false;
    // Pixels begin after the header and a colour table of 12 bytes an entry.
    const size_t data = headerSize + static_cast<size_t>(colours) * 12;
    if (b.size() < data + static_cast<size_t>(stride) * height) return *error = "short pixel data", false;
    // Counts the zero bits below a mask, so 0xff0000 gives 16; a zero mask gives 0 instead of
    // looping forever.
    auto shift = [](uint32_t mask) {
        int s = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++s;
        return s;
    };
    const int rs = shift(red), gs = shift(green), bs = shift(blue);
    const uint32_t bytes = bpp / 8;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // Filling with 255 makes each pixel opaque; the loop writes red, green and blue and leaves
    // alpha alone.
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &b[data + static_cast<size_t>(y) * stride + x * bytes];
            uint32_t v = 0;
            // With byteOrder 0 the first byte is the lowest: 10 20 30 (hex) becomes 0x302010,
            // otherwise 0x102030.
            for (uint32_t k = 0; k < bytes; ++k) v |= static_cast<uint32_t>(p[byteOrder == 0 ? k : bytes - 1 - k]) << (8 * k);
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
            o[0] = static_cast<uint8_t>((v & red) >> rs);
            o[1] = static_cast<uint8_t>((v & green) >> gs);
            o[2] = static_cast<uint8_t>((v & blue) >> bs);
        }
    return true;
}

}  // namespace window_test
