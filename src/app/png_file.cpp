/*
 * Turns rows of RGB bytes into a complete PNG in memory, then writes it to disk in one go.
 * WritePng filters the rows, has Deflate compress them and wraps the results in chunks that carry
 * their own length and checksum. Deflate looks for earlier repeats through hash chains and sends
 * literals or length and distance pairs to a BitWriter, which appends to the same vector that
 * holds the stream's header and, after Flush, its checksum.
 */
#include "app/png_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace gobble::app {

namespace {

// Writes bits least significant first, as deflate wants them.
class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // `value` must fit in `count` bits, since higher bits would be ORed into whatever is written
    // next. At most 7 bits stay behind between calls, so the counts used here (up to 13) come
    // nowhere near filling the accumulator.
    void Bits(uint32_t value, int count) {
        acc_ |= uint64_t(value) << fill_;
        fill_ += count;
        while (fill_ >= 8) {
            out_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            fill_ -= 8;
        }
    }
    // A Huffman code, whose bits go most significant first.
    void Code(uint32_t code, int length) {
        // Bits sends the lowest bit first, so the code is mirrored before it goes there. Symbol
        // 257 has the 7-bit code 1, which becomes 64: six zeros go out, then the one.
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(reversed, length);
    }
    // Pads the last byte with zero bits. Needed before the checksum is appended, because that goes
    // straight into the vector and has to start on a whole byte.
    void Flush() {
        if (fill_ > 0) out_.push_back(uint8_t(acc_));
        acc_ = 0;
        fill_ = 0;
    }

  private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int fill_ = 0;
};

// The fixed literal/length code of `symbol` (0 to 287).
void Literal(BitWriter& w, int symbol) {
    // The code length depends on the range: symbol 65 gets 0x71 in 8 bits, symbol 200 gets 0x1C8
    // in 9 bits, and the end of block, 256, gets 0 in 7 bits.
    if (symbol < 144)
        w.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.Code(symbol - 256, 7);
    else
        w.Code(0xC0 + symbol - 280, 8);
}

// Entry n is the shortest length that symbol 257 + n stands for; the extra bits below say how far
// above it the length lies. Length 258 has an entry of its own without extra bits.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs a length of 3 to 258 and a distance of 1 to 32768; anything smaller would run the searches
// below off the front of the tables.
void Match(BitWriter& w, int length, int distance) {
    // Searching from the top finds the largest base that still fits. Length 20 stops at base 19
    // (entry 12), so symbol 269 is written, then 1 in 2 extra bits. Distance 100 stops at base 97
    // (entry 13), then 3 in 5 extra bits.
    int l = 28;
    while (kLengthBase[size_t(l)] > length) --l;
    Literal(w, 257 + l);
    w.Bits(uint32_t(length - kLengthBase[size_t(l)]), kLengthExtra[size_t(l)]);
    int d = 29;
    while (kDistanceBase[size_t(d)] > distance) --d;
    w.Code(uint32_t(d), 5);
    w.Bits(uint32_t(distance - kDistanceBase[size_t(d)]), kDistanceExtra[size_t(d)]);
}

// Passing an earlier result as `crc` continues that checksum over more data, because the inversion
// at the start undoes the one at the end.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, uint32_t(data.size()));
    // Taken after the length is written: the checksum covers the type and the data but not the
    // length, and the length counts the data alone.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = {0x78, 0x01};  // deflate, 32 KB window, no dictionary
    BitWriter w(out);
    w.Bits(1, 1);  // the one and last block
    w.Bits(1, 2);  // fixed Huffman codes
    constexpr int kHashBits = 15;
    constexpr size_t kWindow = 32768;
    constexpr int kMaxMatch = 258;
    constexpr int kMaxChain = 16;
    // `head` holds the newest position for each hash and `prev` the one before it with the same
    // hash, so together they form chains running back through the data; -1 ends a chain.
    std::vector<int64_t> head(size_t(1) << kHashBits, -1);
    std::vector<int64_t> prev(data.size(), -1);
    auto hash = [&](size_t i) {
        // Reads three bytes, so callers must first make sure that i + 2 is inside the data.
        const uint32_t v =
            uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16;
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    auto insert = [&](size_t i) {
        if (i + 2 >= data.size()) return;
        const uint32_t h = hash(i);
        prev[i] = head[h];
        head[h] = int64_t(i);
    };
    size_t i = 0;
    while (i < data.size()) {
        int bestLength = 0;
        size_t bestDistance = 0;
        if (i + 2 < data.size()) {
            int64_t candidate = head[hash(i)];
            const int limit = int(std::min<size_t>(kMaxMatch, data.size() - i));
            // Positions on a chain only get older, so the first one outside the window ends the
            // search. Different bytes may share a hash, which costs a try but does no harm, as the
            // bytes themselves are compared.
            for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
                const size_t c = size_t(candidate);
                if (i - c > kWindow) break;
                int length = 0;
                // The match may run on past `i` into the bytes it is itself describing. A run of
                // 100 equal bytes thus becomes one literal and a match of length 99 at distance 1.
                while (length < limit && data[c + size_t(length)] == data[i + size_t(length)])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - c;
                    if (length == limit) break;
                }
                candidate = prev[c];
            }
        }
        if (bestLength >= 3) {
            Match(w, bestLength, int(bestDistance));
            // Each position inside the match is entered too, so that later data can match from the
            // middle of it.
            for (int k = 0; k < bestLength; ++k) insert(i + size_t(k));
            i += size_t(bestLength);
        } else {
            Literal(w, data[i]);
            insert(i);
            ++i;
        }
    }
    Literal(w, 256);  // end of block
    w.Flush();
    // The Adler-32 checksum that ends a zlib stream, taken over the data before compression.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(out, b << 16 | a);
    return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    const size_t row = size_t(width) * 3;
    if (width <= 0 || height <= 0 || rgb.size() != row * size_t(height)) {
        error = "the picture's size does not match its pixels";
        return false;
    }
    // Each row filtered by the one above it ("up"), except the first: flat drawings with long
    // straight edges up the picture turn into runs of zeros.
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = rgb.data() + row * size_t(y);
        const uint8_t* above = y == 0 ? nullptr : line - row;
        // The filter byte that opens each row: 2 means "up", 0 means none. Differences wrap modulo
        // 256: 10 below 250 is stored as 16, and 250 + 16 gives 10 again.
        raw.push_back(above ? 2 : 0);
        for (size_t x = 0; x < row; ++x)
            raw.push_back(above ? uint8_t(line[x] - above[x]) : line[x]);
    }
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, uint32_t(width));
    Put32(header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no interlace
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", Deflate(raw));
    Chunk(file, "IEND", {});
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    // The flush makes a full disk show up here, while it can still be reported, instead of when
    // the file is closed.
    if (!f || std::fwrite(file.data(), 1, file.size(), f.get()) != file.size() ||
        std::fflush(f.get()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace gobble::app
