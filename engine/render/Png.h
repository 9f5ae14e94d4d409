#pragma once
// PNG files: an encoder (8-bit RGBA or RGB, our own deflate) and a decoder for 8-bit
// truecolour images with any deflate block type (tests, reference images).
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Png {
public:
    struct Image {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;  // top row first, 4 bytes a pixel
    };

    // `rgba`: top row first, `stride` bytes between rows (0: width * 4). Alpha is dropped
    // when `withAlpha` is false.
    static std::vector<uint8_t> Encode(const uint8_t* rgba, int width, int height, int stride = 0,
                                       bool withAlpha = true);
    static bool Write(const std::string& file, const uint8_t* rgba, int width, int height, int stride = 0,
                      bool withAlpha = true);

    // False with `error` set on a malformed file, a bad CRC or checksum, or an unsupported
    // format (palette, grey, 16-bit or interlaced images).
    static bool Decode(const std::vector<uint8_t>& bytes, Image& out, std::string* error = nullptr);
    static bool Read(const std::string& file, Image& out, std::string* error = nullptr);

    static uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
    static uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);
    // zlib streams (deflate with a zlib header and Adler-32 trailer).
    static std::vector<uint8_t> Compress(const uint8_t* data, size_t size);
    static bool Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string* error = nullptr);
};

}  // namespace eng
