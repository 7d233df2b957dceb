/*
 * Builds an animated cursor file in memory as RIFF bytes. Small writers append little-endian
 * 32-bit values, four-character tags and padded chunks to a byte vector, and encodeAniSteps nests
 * an INFO list, the anih header, optional rate and seq chunks and a fram list inside an ACON form.
 * The form's size is written as zero first and patched once the whole file is built.
 */
#include "cli/ani_steps.h"

#include <cstddef>
#include <limits>
#include <string_view>

#include "core/cursor/ani_file.h"

namespace quillet::cli {

namespace {

// Lowest byte first: 36 is written as 24 00 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putTag(std::vector<std::uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// Overwrites four bytes that are already in out, so at + 3 must be below out.size().
void patch32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A chunk with its pad byte, so the next one starts on an even offset.
void putChunk(std::vector<std::uint8_t>& out, std::string_view tag, const std::vector<std::uint8_t>& data) {
  putTag(out, tag);
  put32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2 != 0) out.push_back(0);
}

// The body is the text plus one zero byte: five characters make a six-byte body, which needs no
// pad byte.
void putZeroTerminated(std::vector<std::uint8_t>& out, std::string_view tag, std::string_view text) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  putChunk(out, tag, data);
}

}  // namespace

std::vector<std::uint8_t> encodeAniSteps(const std::vector<std::vector<std::uint8_t>>& frameFiles, std::uint32_t rate,
                                         const std::vector<std::uint32_t>& rates, const std::vector<int>& sequence) {
  if (frameFiles.empty()) return {};
  // Either list may be left empty, but when both are given they must have the same length, since
  // each holds one entry per step.
  if (!rates.empty() && !sequence.empty() && rates.size() != sequence.size()) return {};
  for (const int index : sequence) {
    if (index < 0 || static_cast<std::size_t>(index) >= frameFiles.size()) return {};
  }
  std::uint64_t total = 0;
  // Nine bytes per frame cover its 8-byte chunk header and a possible pad byte.
  for (const auto& frame : frameFiles) total += frame.size() + 9;
  // The sum is kept in 64 bits so it cannot wrap while it is compared against the 32-bit RIFF
  // size.
  if (total + 1024 + 8 * (rates.size() + sequence.size()) > std::numeric_limits<std::uint32_t>::max()) return {};

  // Sequence, then rates, then frames decide the count: 3 frames with a 5-entry sequence give 5
  // steps.
  const std::size_t steps = !sequence.empty() ? sequence.size() : !rates.empty() ? rates.size() : frameFiles.size();
  // Without a sequence the steps play the frames in order, so there must be
  // one rate per frame.
  if (sequence.empty() && !rates.empty() && rates.size() != frameFiles.size()) return {};

  std::vector<std::uint8_t> out;
  putTag(out, "RIFF");
  put32(out, 0);  // patched when the size is known
  putTag(out, "ACON");

  std::vector<std::uint8_t> list;
  putTag(list, "INFO");
  putZeroTerminated(list, "INAM", kAniNameText);
  putZeroTerminated(list, "IART", kAniArtistText);
  putChunk(out, "LIST", list);

  std::vector<std::uint8_t> header;
  // Nine 32-bit fields make 36 bytes, and the header starts by giving its own size.
  put32(header, 36);
  put32(header, static_cast<std::uint32_t>(frameFiles.size()));
  put32(header, static_cast<std::uint32_t>(steps));
  for (int unused = 0; unused < 4; ++unused) put32(header, 0);  // width, height, bit count, planes
  put32(header, rate);
  // Frames are cursor files (1), and the order comes from "seq " (2).
  put32(header, 1u | (sequence.empty() ? 0u : 2u));
  putChunk(out, "anih", header);

  if (!rates.empty()) {
    std::vector<std::uint8_t> data;
    for (const std::uint32_t r : rates) put32(data, r);
    putChunk(out, "rate", data);
  }
  if (!sequence.empty()) {
    std::vector<std::uint8_t> data;
    for (const int index : sequence) put32(data, static_cast<std::uint32_t>(index));
    putChunk(out, "seq ", data);
  }

  std::vector<std::uint8_t> frames;
  putTag(frames, "fram");
  for (const auto& frame : frameFiles) putChunk(frames, "icon", frame);
  putChunk(out, "LIST", frames);

  // The RIFF size counts everything after the 8-byte tag and size, "ACON" included.
  patch32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
  return out;
}

}  // namespace quillet::cli
