#pragma once
// PNG files written without a window or an image library, for pictures drawn headless (the
// level report's). The deflate stream is our own: matches found through a hash of the next
// three bytes and coded with the fixed Huffman table, which suits flat drawings well.
#include <cstdint>
#include <string>
#include <vector>

namespace gobble::app {

// Writes `rgb` (width x height pixels, three bytes each, rows top down) as an 8-bit RGB PNG.
// False, with the reason in `error`, when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

// The zlib stream (deflate with its header and checksum) of `data`.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data);

}  // namespace gobble::app
