/*
 * Writes and reads PNG pictures of 8-bit RGB or RGBA, with its own deflate, inflate and checksums.
 * Encode filters each row, packs the rows through Compress into a zlib stream and wraps it in
 * chunks. Decode runs the other way: it checks and gathers the chunks, has Decompress run an
 * Inflater over the joined data, then undoes the row filters. Both directions share the length and
 * distance tables, the Paeth predictor and the checksums, so a change to one of these affects
 * reading and writing alike. Failures come back as false, with a message if the caller passed a
 * string for it.
 */
#include "engine/render/Png.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace eng {
namespace {

// A length is sent as symbol 257 + index, then its distance above the base in the extra bits.
// Length 20 falls under base 19 at index 12: symbol 269, with 1 in two extra bits.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Works like the length tables: distance 100 falls under base 97 at index 13, with 3 in five extra
// bits.
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Runs the eight bit steps of the CRC for one byte value, lowest bit first. For n =
            // 128 seven shifts leave 1, and the eighth step gives 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// ---- deflate encoder: LZ77 over a 32 KiB window, one block of fixed Huffman codes ----

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Fewer than 8 bits wait in acc_ between calls. The value must have no bits set above count,
    // as they would mix with the bits written next.
    void Bits(uint32_t value, int count) {  // least significant bit first
        acc_ |= static_cast<uint64_t>(value) << n_;
        n_ += count;
        while (n_ >= 8) {
            out_.push_back(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            n_ -= 8;
        }
    }
    // Reverses the code, since Bits sends the lowest bit first: 0x30 in 8 bits (00110000) becomes
    // 0x0C (00001100).
    void Code(uint32_t code, int length) {  // Huffman codes go most significant bit first
        uint32_t r = 0;
        for (int i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(r, length);
    }
    // Fills the last byte up with zero bits, so that whatever follows the stream starts on a whole
    // byte.
    void Flush() {
        if (n_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
        acc_ = 0;
        n_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int n_ = 0;
};

// The four ranges must agree with the code lengths set in Inflater::Fixed. 'A' (65) becomes 0x71
// in 8 bits, and the end mark 256 becomes seven zero bits.
void FixedLiteral(BitWriter& w, int sym) {
    if (sym < 144) w.Code(0x30 + sym, 8);
    else if (sym < 256) w.Code(0x190 + (sym - 144), 9);
    else if (sym < 280) w.Code(sym - 256, 7);
    else w.Code(0xC0 + (sym - 280), 8);
}

// Needs length 3..258 and distance 1..32768; the smallest bases, 3 and 1, are what stops the
// searches. Searching from the top gives length 258 its own symbol 285 and not base 227 plus 31.
void EmitMatch(BitWriter& w, int length, int distance) {
    int li = 28;
    while (kLengthBase[li] > length) --li;
    FixedLiteral(w, 257 + li);
    if (kLengthExtra[li]) w.Bits(length - kLengthBase[li], kLengthExtra[li]);
    int di = 29;
    while (kDistBase[di] > distance) --di;
    w.Code(di, 5);
    if (kDistExtra[di]) w.Bits(distance - kDistBase[di], kDistExtra[di]);
}

// Greedy matching: at each position it takes the longest match found among earlier positions with
// the same hash, else a literal. "abcabcabc" becomes three literals and one match of length 6 at
// distance 3. Empty input still gives a valid block holding just the end mark.
void Deflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    constexpr int kWindow = 32768, kHashBits = 15, kMaxChain = 48, kMinMatch = 3, kMaxMatch = 258;
    BitWriter w(out);
    w.Bits(1, 1);  // final block
    w.Bits(1, 2);  // fixed Huffman codes
    // head holds the newest position for each hash and prev links it to the one before. prev is a
    // ring indexed by position modulo the window, so old links get overwritten; -1 ends a chain.
    std::vector<int32_t> head(1u << kHashBits, -1), prev(kWindow, -1);
    auto hash = [&](size_t i) {
        uint32_t v = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    auto insert = [&](size_t i) {
        // The hash reads three bytes, so the last two positions cannot be entered.
        if (i + kMinMatch > size) return;
        uint32_t h = hash(i);
        prev[i & (kWindow - 1)] = head[h];
        head[h] = static_cast<int32_t>(i);
    };
    size_t i = 0;
    while (i < size) {
        int bestLen = 0, bestDist = 0;
        if (i + kMinMatch <= size) {
            int32_t cand = head[hash(i)];
            size_t maxLen = std::min<size_t>(kMaxMatch, size - i);
            // The limit on steps bounds the time spent on repetitive data, at the price of
            // sometimes missing a longer match.
            for (int chain = 0; cand >= 0 && chain < kMaxChain; ++chain) {
                size_t dist = i - static_cast<size_t>(cand);
                if (dist > static_cast<size_t>(kWindow - 1) || dist == 0) break;
                const uint8_t* a = data + cand;
                const uint8_t* b = data + i;
                // A longer match must also agree at index bestLen, so one comparison rejects most
                // candidates. The index stays in range because the search stops once bestLen
                // reaches maxLen.
                if (a[bestLen] == b[bestLen]) {
                    size_t len = 0;
                    while (len < maxLen && a[len] == b[len]) ++len;
                    if (static_cast<int>(len) > bestLen) {
                        bestLen = static_cast<int>(len);
                        bestDist = static_cast<int>(dist);
                        if (len == maxLen) break;
                    }
                }
                int32_t next = prev[cand & (kWindow - 1)];
                if (next >= cand) break;  // stale slot from an older window
                cand = next;
            }
        }
        // Different triples can share a hash, so a candidate may match in fewer than three bytes;
        // those go out as literals.
        if (bestLen >= kMinMatch) {
            EmitMatch(w, bestLen, bestDist);
            // Each position inside the match is entered too, so later matches can start in the
            // middle of it.
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            FixedLiteral(w, data[i]);
            insert(i);
            ++i;
        }
    }
    FixedLiteral(w, 256);
    w.Flush();
}

// ---- inflate ----

struct Huffman {
    // count[len] is the number of codes of each length; symbol lists the used symbols by code
    // length, then by value. Canonical codes need nothing more to be decoded.
    std::array<uint16_t, 16> count{};
    std::vector<uint16_t> symbol;
};

// Each length must be below 16, and 0 marks an unused symbol. left counts the codes still free at
// each length: three codes of length 1 give 2 - 3 = -1 and fail. Incomplete sets pass, and Decode
// returns -1 for their gaps.
bool BuildHuffman(Huffman& h, const uint8_t* lengths, int n) {
    h.count.fill(0);
    for (int s = 0; s < n; ++s) h.count[lengths[s]]++;
    h.count[0] = 0;
    int left = 1;
    for (int len = 1; len < 16; ++len) {
        left <<= 1;
        left -= h.count[len];
        if (left < 0) return false;  // over-subscribed
    }
    // offs[len] is where the symbols of that length begin, so one pass in symbol order sorts them
    // by length and keeps the order within a length.
    std::array<uint16_t, 16> offs{};
    for (int len = 1; len < 15; ++len) offs[len + 1] = offs[len] + h.count[len];
    h.symbol.assign(n, 0);
    for (int s = 0; s < n; ++s)
        if (lengths[s]) h.symbol[offs[lengths[s]]++] = static_cast<uint16_t>(s);
    return true;
}

class Inflater {
public:
    Inflater(const uint8_t* d, size_t n, std::vector<uint8_t>& out) : d_(d), n_(n), out_(out) {}

    bool Run(std::string& err) {
        bool last = false;
        while (!last) {
            last = Bits(1);
            int type = Bits(2);
            bool ok = type == 0 ? Stored() : type == 1 ? Fixed() : type == 2 ? Dynamic() : Fail("bad block type");
            if (!ok || bad_) {
                // An empty err_ means that Bits ran out of input without a more exact message
                // being set.
                err = err_.empty() ? "truncated deflate data" : err_;
                return false;
            }
        }
        return true;
    }
    // Bits fetches a byte only when it needs one, so after the last block this points just past
    // the byte with the final bit, where Decompress looks for the checksum.
    size_t consumed() const { return pos_; }

private:
    // Returns 0 both for real zero bits and when input runs out, so callers must look at bad_ to
    // tell them apart. A need of 0 reads nothing, which symbols without extra bits rely on.
    int Bits(int need) {
        uint32_t v = bitBuf_;
        while (bitCnt_ < need) {
            if (pos_ >= n_) {
                bad_ = true;
                return 0;
            }
            v |= static_cast<uint32_t>(d_[pos_++]) << bitCnt_;
            bitCnt_ += 8;
        }
        bitBuf_ = v >> need;
        bitCnt_ -= need;
        return static_cast<int>(v & ((1u << need) - 1));
    }
    bool Fail(const char* m) {
        err_ = m;
        return false;
    }
    // Reads one bit at a time; first is the lowest code of the current length and index the place
    // of its symbol. With lengths 1, 2, 2 for A, B, C, the bits 1, 0 miss at length 1, then code 2
    // equals first and gives symbol[1], B.
    int Decode(const Huffman& h) {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= Bits(1);
            if (bad_) return -1;
            int count = h.count[len];
            if (code - count < first) return h.symbol[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return -1;
    }
    bool Stored() {
        // A stored block starts on a byte boundary. Under 8 bits are buffered here, so dropping
        // them skips just the rest of the current byte.
        bitBuf_ = 0;
        bitCnt_ = 0;
        if (pos_ + 4 > n_) return Fail("truncated stored block");
        unsigned len = d_[pos_] | (d_[pos_ + 1] << 8);
        unsigned nlen = d_[pos_ + 2] | (d_[pos_ + 3] << 8);
        pos_ += 4;
        // The length is followed by its complement: 5 must come with 0xFFFA.
        if (len != (~nlen & 0xFFFFu)) return Fail("stored block length mismatch");
        if (pos_ + len > n_) return Fail("truncated stored block");
        out_.insert(out_.end(), d_ + pos_, d_ + pos_ + len);
        pos_ += len;
        return true;
    }
    bool Codes(const Huffman& lit, const Huffman& dist) {
        for (;;) {
            int sym = Decode(lit);
            if (sym < 0) return Fail("bad literal/length code");
            if (sym < 256) {
                out_.push_back(static_cast<uint8_t>(sym));
            } else if (sym == 256) {
                return true;
            } else {
                sym -= 257;
                // The fixed table also holds codes for symbols 286 and 287, which stand for no
                // length and are turned away here.
                if (sym >= 29) return Fail("bad length symbol");
                size_t len = kLengthBase[sym] + Bits(kLengthExtra[sym]);
                int ds = Decode(dist);
                if (ds < 0 || ds >= 30) return Fail("bad distance code");
                size_t d = kDistBase[ds] + Bits(kDistExtra[ds]);
                // Catches extra bits cut off by the end of input; Run then reports truncated data.
                if (bad_) return false;
                if (d > out_.size()) return Fail("distance too far back");
                size_t from = out_.size() - d;
                // Goes byte by byte because the copy may overlap its own output: distance 1 and
                // length 4 repeat the last byte four times. Indexes are used since push_back can
                // move the buffer.
                for (size_t k = 0; k < len; ++k) out_.push_back(out_[from + k]);
            }
        }
    }
    bool Fixed() {
        static const std::pair<Huffman, Huffman> tables = [] {
            uint8_t l[288];
            // All 288 symbols are needed although the last two are invalid, since they count in
            // the numbering: 9-bit codes start at (0x30 + 152) * 2 = 0x190, as FixedLiteral writes
            // them.
            for (int s = 0; s < 288; ++s) l[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            Huffman lit, dist;
            BuildHuffman(lit, l, 288);
            uint8_t dl[30];
            std::memset(dl, 5, sizeof dl);
            BuildHuffman(dist, dl, 30);
            return std::make_pair(lit, dist);
        }();
        return Codes(tables.first, tables.second);
    }
    // Reads three layers: the lengths of the code length code, with it the lengths of the literal
    // and distance codes, and with those the data.
    bool Dynamic() {
        static constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        int nlen = Bits(5) + 257, ndist = Bits(5) + 1, ncode = Bits(4) + 4;
        if (nlen > 286 || ndist > 30) return Fail("bad code counts");
        uint8_t lengths[320] = {};
        // The lengths arrive in the sequence given by order; entries past ncode stay 0, meaning
        // unused.
        for (int k = 0; k < ncode; ++k) lengths[order[k]] = static_cast<uint8_t>(Bits(3));
        Huffman lencode;
        if (!BuildHuffman(lencode, lengths, 19)) return Fail("bad code length code");
        int k = 0;
        std::memset(lengths, 0, sizeof lengths);
        // Literal and distance lengths form one run, so a repeat may cross from the first set into
        // the second. They are split only when the tables are built.
        while (k < nlen + ndist) {
            int sym = Decode(lencode);
            if (sym < 0) return Fail("bad code length");
            if (sym < 16) {
                lengths[k++] = static_cast<uint8_t>(sym);
                continue;
            }
            int value = 0, rep;
            // 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18 writes
            // 11 to 138.
            if (sym == 16) {
                if (k == 0) return Fail("repeat with no previous length");
                value = lengths[k - 1];
                rep = 3 + Bits(2);
            } else if (sym == 17) {
                rep = 3 + Bits(3);
            } else {
                rep = 11 + Bits(7);
            }
            if (k + rep > nlen + ndist) return Fail("too many code lengths");
            while (rep--) lengths[k++] = static_cast<uint8_t>(value);
        }
        if (bad_) return false;
        Huffman lit, dist;
        if (!BuildHuffman(lit, lengths, nlen) || !BuildHuffman(dist, lengths + nlen, ndist))
            return Fail("bad literal or distance code");
        return Codes(lit, dist);
    }

    const uint8_t* d_;
    size_t n_, pos_ = 0;
    std::vector<uint8_t>& out_;
    uint32_t bitBuf_ = 0;
    int bitCnt_ = 0;
    bool bad_ = false;
    std::string err_;
};

// Highest byte first, the order PNG and zlib use for their numbers, unlike the lengths inside
// deflate.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x >> 24));
    v.push_back(static_cast<uint8_t>(x >> 16));
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}
uint32_t Get32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

void Chunk(std::vector<uint8_t>& png, const char type[4], const std::vector<uint8_t>& data) {
    Put32(png, static_cast<uint32_t>(data.size()));
    // The CRC covers type and data but not the length, so start is taken after the length is
    // written.
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, Png::Crc32(png.data() + start, png.size() - start));
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b; the order is part of the
// format. For a = 10, b = 20, c = 12 the estimate is 18 and the result 20.
int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
}

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Returns false so that callers can set the message and fail in one statement; e may be null.
bool SetErr(std::string* e, const std::string& m) {
    if (e) *e = m;
    return false;
}

}  // namespace

// The inversion at the end is undone at the start of the next call, so passing an earlier result
// as crc continues it over further data.
uint32_t Png::Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& t = CrcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = t[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t Png::Adler32(const uint8_t* data, size_t size, uint32_t adler) {
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (size > 0) {
        // 5552 is the most bytes whose sums are sure to fit 32 bits, so the costly modulo runs
        // once per group.
        size_t n = std::min<size_t>(size, 5552);
        size -= n;
        while (n--) {
            a += *data++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> Png::Compress(const uint8_t* data, size_t size) {
    // A zlib header must be a multiple of 31 when read as one number: 0x7801 is 30721 = 31 * 991,
    // which passes the check in Decompress.
    std::vector<uint8_t> out{0x78, 0x01};
    Deflate(data, size, out);
    Put32(out, Adler32(data, size));
    return out;
}

// data must not point into out, which is cleared and then grows. On failure out may hold part of
// the result. Bytes after the checksum are ignored.
bool Png::Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string* error) {
    if (size < 6) return SetErr(error, "zlib stream too short");
    if ((data[0] & 0x0F) != 8 || ((data[0] << 8) | data[1]) % 31 != 0) return SetErr(error, "bad zlib header");
    if (data[1] & 0x20) return SetErr(error, "zlib preset dictionary not supported");
    out.clear();
    Inflater inf(data + 2, size - 2, out);
    std::string err;
    if (!inf.Run(err)) return SetErr(error, err);
    size_t end = 2 + inf.consumed();
    if (end + 4 > size) return SetErr(error, "missing zlib checksum");
    if (Get32(data + end) != Adler32(out.data(), out.size())) return SetErr(error, "zlib checksum mismatch");
    return true;
}

// The source has 4 bytes a pixel in either case; without alpha the fourth is left out. A stride of
// 0 means rows without gaps.
std::vector<uint8_t> Png::Encode(const uint8_t* rgba, int width, int height, int stride, bool withAlpha) {
    if (stride == 0) stride = width * 4;
    const int bpp = withAlpha ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * bpp;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    // prevRow holds the unfiltered row above, and zeros for the first row, just as Decode will see
    // it.
    std::vector<uint8_t> prevRow(rowBytes, 0), row(rowBytes), best(rowBytes), trial(rowBytes);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bpp; ++c) row[x * bpp + c] = src[x * 4 + c];
        // Pick the filter with the smallest sum of absolute (signed) residues.
        long bestScore = -1;
        int bestType = 0;
        for (int type = 0; type < 5; ++type) {
            long score = 0;
            for (size_t i = 0; i < rowBytes; ++i) {
                int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
                int b = prevRow[i];
                int c = i >= static_cast<size_t>(bpp) ? prevRow[i - bpp] : 0;
                int pred = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : Paeth(a, b, c);
                uint8_t v = static_cast<uint8_t>(row[i] - pred);
                trial[i] = v;
                // Residues wrap at 256, so 250 stands for -6 and scores 6. Small scores tend to
                // compress better.
                score += v < 128 ? v : 256 - v;
            }
            // The strict comparison keeps the lowest filter type on a tie. After the swap trial
            // holds old bytes, which the next type overwrites in full.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestType = type;
                best.swap(trial);
            }
        }
        raw.push_back(static_cast<uint8_t>(bestType));
        raw.insert(raw.end(), best.begin(), best.end());
        prevRow.swap(row);
    }
    std::vector<uint8_t> png(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    // Depth 8, colour type 6 for RGBA or 2 for RGB, then zeros for compression, filter and
    // interlace method. With the two sizes this makes the 13 bytes that Decode demands.
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(withAlpha ? 6 : 2), 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", Compress(raw.data(), raw.size()));
    Chunk(png, "IEND", {});
    return png;
}

// Writes to a temporary name first, so a failed open or write leaves an existing file as it was.
// The inner block closes the stream before the rename.
bool Png::Write(const std::string& file, const uint8_t* rgba, int width, int height, int stride, bool withAlpha) {
    std::vector<uint8_t> bytes = Encode(rgba, width, height, stride, withAlpha);
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), file.c_str()) == 0;
}

bool Png::Decode(const std::vector<uint8_t>& bytes, Image& out, std::string* error) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return SetErr(error, "not a PNG file");
    size_t p = 8;
    std::vector<uint8_t> idat;
    int width = 0, height = 0, colorType = -1;
    bool sawHeader = false, sawEnd = false;
    // A chunk takes 12 bytes besides its data: length, type and CRC of 4 each.
    while (p + 12 <= bytes.size()) {
        uint32_t len = Get32(&bytes[p]);
        if (p + 12 + static_cast<size_t>(len) > bytes.size()) return SetErr(error, "truncated chunk");
        const uint8_t* type = &bytes[p + 4];
        const uint8_t* data = type + 4;
        if (Crc32(type, len + 4) != Get32(data + len))
            return SetErr(error, "CRC mismatch in chunk " + std::string(reinterpret_cast<const char*>(type), 4));
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (len != 13) return SetErr(error, "bad IHDR");
            width = static_cast<int>(Get32(data));
            height = static_cast<int>(Get32(data + 4));
            colorType = data[9];
            if (data[8] != 8 || (colorType != 2 && colorType != 6) || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return SetErr(error, "unsupported PNG format");
            // A size above the int range turns negative in the cast and is caught here too.
            if (width <= 0 || height <= 0 || width > 1 << 15 || height > 1 << 15) return SetErr(error, "bad size");
            sawHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The zlib stream may be split between chunks at any byte, so the parts are joined
            // before unpacking.
            idat.insert(idat.end(), data, data + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            sawEnd = true;
            break;
        } else if (!(type[0] & 0x20)) {
            // Bit 0x20 makes the first letter of the type lower case, which marks a chunk that
            // readers may skip.
            return SetErr(error, "unknown critical chunk");
        }
        p += 12 + len;
    }
    if (!sawHeader || !sawEnd) return SetErr(error, "missing IHDR or IEND");
    std::vector<uint8_t> raw;
    if (!Decompress(idat.data(), idat.size(), raw, error)) return false;
    const int bpp = colorType == 6 ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * bpp;
    // Each row has a filter byte in front: 2 x 3 pixels of RGBA need (8 + 1) * 3 = 27 bytes. The
    // exact match keeps the row reads below inside raw.
    if (raw.size() != (rowBytes + 1) * height) return SetErr(error, "image data has the wrong size");
    std::vector<uint8_t> prev(rowBytes, 0), cur(rowBytes);
    out.width = width;
    out.height = height;
    // Filling with 255 leaves the alpha of RGB pictures opaque, as only three bytes a pixel are
    // copied.
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = &raw[y * (rowBytes + 1)];
        int ft = line[0];
        if (ft > 4) return SetErr(error, "bad filter type");
        for (size_t i = 0; i < rowBytes; ++i) {
            int a = i >= static_cast<size_t>(bpp) ? cur[i - bpp] : 0;
            int b = prev[i];
            int c = i >= static_cast<size_t>(bpp) ? prev[i - bpp] : 0;
            int pred = ft == 0 ? 0 : ft == 1 ? a : ft == 2 ? b : ft == 3 ? (a + b) / 2 : Paeth(a, b, c);
            // Predicts from bytes already restored, so the order matters. The cast wraps as in
            // Encode: 5 with prediction 10 is stored as 251, and 251 + 10 gives 5 again.
            cur[i] = static_cast<uint8_t>(line[1 + i] + pred);
        }
        uint8_t* dst = &out.rgba[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < bpp; ++k) dst[x * 4 + k] = cur[x * bpp + k];
        prev.swap(cur);
    }
    return true;
}

bool Png::Read(const std::string& file, Image& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return SetErr(error, "cannot open " + file);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, out, error);
}

}  // namespace eng
