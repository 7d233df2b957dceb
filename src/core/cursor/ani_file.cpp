// aniDisplayRate, encodeAni and decodeAni.
#include "core/cursor/ani_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/io/byte_reader.h"
#include "core/io/byte_writer.h"
#include "core/document/number_text.h"

namespace quillet {

static_assert(kAniNameText.size() % 2 == 1 && kAniArtistText.size() % 2 == 1,
              "the texts and their zero byte must need no pad");

namespace {

// anih flags.
constexpr std::uint32_t kFramesAreIcons = 1;
constexpr std::uint32_t kHeaderSize = 36;

// The tags at the top of the file and in the frame list that this reader acts
// on; they also tell where a chunk really ends when its size or pad is off.
constexpr std::string_view kKnownTags[] = {"anih", "rate", "seq ", "LIST", "icon"};

bool tagAt(const ByteReader& in, std::uint64_t at, std::string_view tag) {
  const auto bytes = in.slice(at, 4);
  return bytes && std::equal(bytes->begin(), bytes->end(), tag.begin());
}

// 2: a tag this reader knows starts at `at`, or `at` is where the enclosing
// chunk ends; 1: four printable characters, like any chunk tag; 0: neither.
int tagScore(const ByteReader& in, std::uint64_t at, std::uint64_t parentEnd) {
  if (at == parentEnd) return 2;
  for (std::string_view tag : kKnownTags) {
    if (tagAt(in, at, tag)) return 2;
  }
  const auto bytes = in.slice(at, 4);
  if (!bytes || (*bytes)[0] == ' ') return 0;
  return std::all_of(bytes->begin(), bytes->end(), [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }) ? 1 : 0;
}

// Where the chunk after one of `size` bytes from `data` starts: after the pad
// byte an odd size calls for, unless the writer left the pad out, which shows
// as a likelier tag right at the unpadded end. Never past `parentEnd`.
std::uint64_t nextChunk(const ByteReader& in, std::uint64_t data, std::uint32_t size, std::uint64_t parentEnd) {
  const std::uint64_t end = data + size;
  if (size % 2 == 0 || end >= parentEnd) return std::min(end, parentEnd);
  return tagScore(in, end, parentEnd) > tagScore(in, end + 1, parentEnd) ? end : end + 1;
}

// A chunk's payload, inside the file.
struct Payload {
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};

// Where a LIST "INFO" whose data starts at `data` ends. Writers get its size
// wrong, and nothing in it matters here, so its own sub-chunks (tagged
// "I...") are walked: when a chunk this reader knows, or the end of the
// file, follows them, that is the end; otherwise the declared end. Nothing
// when the declared end is past the file and the walk finds no end either.
std::optional<std::uint64_t> infoListEnd(const ByteReader& in, std::uint64_t data, std::uint32_t size,
                                         std::uint64_t fileEnd) {
  std::uint64_t at = std::min(data + 4, fileEnd);
  while (in.has(at, 8) && *in.u8(at) == 'I' && tagScore(in, at, fileEnd) == 1) {
    const std::uint32_t subSize = *in.u32(at + 4);
    if (subSize > fileEnd - (at + 8)) break;
    at = nextChunk(in, at + 8, subSize, fileEnd);
  }
  if (tagScore(in, at, fileEnd) == 2) return at;
  if (size <= fileEnd - data) return nextChunk(in, data, size, fileEnd);
  return std::nullopt;
}

// The chunks of the file that matter, the first of each kind.
struct Layout {
  std::optional<Payload> header, rates, sequence, frameList;
};

std::string overrunError(std::string_view what) { return std::string(what) + " runs past the end of the file"; }

// Walks the top level of the RIFF form. Its own size is not trusted: the
// walk goes on to the end of the file, but past the declared end a chunk that
// does not fit is taken for trailing junk rather than an error.
std::optional<std::string> findChunks(const ByteReader& in, Layout& layout) {
  const std::uint64_t fileEnd = in.size();
  const std::uint64_t declaredEnd = 8 + static_cast<std::uint64_t>(*in.u32(4));
  std::uint64_t at = 12;
  while (in.has(at, 8)) {
    const std::uint64_t data = at + 8;
    const std::uint32_t size = *in.u32(at + 4);
    const bool fits = size <= fileEnd - data;
    const bool isList = tagAt(in, at, "LIST") && size >= 4;
    if (tagAt(in, at, "LIST") && tagAt(in, data, "INFO")) {
      const auto end = infoListEnd(in, data, size, fileEnd);
      if (!end) break;
      at = *end;
      continue;
    }
    // What this chunk would be, when it is the first of its kind.
    std::optional<Payload>* slot = nullptr;
    const char* name = nullptr;
    if (tagAt(in, at, "anih")) {
      slot = &layout.header;
      name = "the animation header";
    } else if (tagAt(in, at, "rate")) {
      slot = &layout.rates;
      name = "the rate table";
    } else if (tagAt(in, at, "seq ")) {
      slot = &layout.sequence;
      name = "the sequence";
    } else if (isList && tagAt(in, data, "fram")) {
      slot = &layout.frameList;
      name = "the frame list";
    }
    if (slot && slot->has_value()) slot = nullptr;
    if (!fits) {
      if (slot && at < declaredEnd) return overrunError(name);
      break;  // an unknown chunk, or junk after the form, that cannot be stepped over
    }
    if (slot) *slot = Payload{data, size};
    at = nextChunk(in, data, size, fileEnd);
  }
  return std::nullopt;
}

// The "icon" chunks of the frame list, in order.
std::optional<std::string> findFrames(const ByteReader& in, Payload list,
                                      std::vector<std::span<const std::uint8_t>>& frames) {
  const std::uint64_t end = list.offset + list.size;
  std::uint64_t at = list.offset + 4;
  while (at <= end && end - at >= 8) {
    const std::uint64_t data = at + 8;
    const std::uint32_t size = *in.u32(at + 4);
    const bool isFrame = tagAt(in, at, "icon");
    if (size > end - data) {
      if (isFrame) return "frame " + std::to_string(frames.size() + 1) + " runs past the end of the frame list";
      break;
    }
    if (isFrame) frames.push_back(*in.slice(data, size));
    at = nextChunk(in, data, size, end);
  }
  return std::nullopt;
}

}  // namespace

std::uint32_t aniDisplayRate(std::string_view intervalText) {
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  const double tenths = std::floor(leadingNumber(intervalText) / 10);
  if (!(tenths > 0)) return 1;
  return tenths >= static_cast<double>(kMax) ? kMax : static_cast<std::uint32_t>(tenths);
}

std::vector<std::uint8_t> encodeAni(const std::vector<std::vector<std::uint8_t>>& frameFiles, std::uint32_t rate) {
  if (frameFiles.empty()) return {};
  std::uint64_t frameBytes = 0;  // 8 + size for each "icon" chunk
  for (const auto& frame : frameFiles) frameBytes += 8 + static_cast<std::uint64_t>(frame.size());
  const std::uint64_t infoSize = 4 + (8 + kAniNameText.size() + 1) + (8 + kAniArtistText.size() + 1);
  const std::uint64_t riffSize = 4 + (8 + infoSize) + (8 + kHeaderSize) + 8 + 4 + frameBytes;
  if (riffSize > std::numeric_limits<std::uint32_t>::max()) return {};

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(8 + riffSize));
  ByteWriter w(out);
  const auto tag = [&](std::string_view t) { out.insert(out.end(), t.begin(), t.end()); };
  const auto text = [&](std::string_view t) {
    w.u32(static_cast<std::uint32_t>(t.size() + 1));
    tag(t);
    w.u8(0);
  };

  tag("RIFF");
  w.u32(static_cast<std::uint32_t>(riffSize));
  tag("ACON");
  tag("LIST");
  w.u32(static_cast<std::uint32_t>(infoSize));
  tag("INFO");
  tag("INAM");
  text(kAniNameText);
  tag("IART");
  text(kAniArtistText);

  const auto count = static_cast<std::uint32_t>(frameFiles.size());
  tag("anih");
  w.u32(kHeaderSize);
  w.u32(kHeaderSize);
  w.u32(count);                                         // frames
  w.u32(count);                                         // steps
  for (int unused = 0; unused < 4; ++unused) w.u32(0);  // width, height, bits, planes: taken from the frames
  w.u32(rate);
  w.u32(kFramesAreIcons);

  tag("LIST");
  w.u32(static_cast<std::uint32_t>(4 + frameBytes));
  tag("fram");
  for (const auto& frame : frameFiles) {
    tag("icon");
    w.u32(static_cast<std::uint32_t>(frame.size()));
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

AniDecodeResult decodeAni(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  if (!in.has(0, 12)) return {std::nullopt, "the file is too short for an animated cursor"};
  if (!tagAt(in, 0, "RIFF") || !tagAt(in, 8, "ACON")) return {std::nullopt, "the file is not an animated cursor"};

  Layout layout;
  if (auto error = findChunks(in, layout)) return {std::nullopt, *error};
  if (!layout.header) return {std::nullopt, "the animation header is missing"};
  if (layout.header->size < kHeaderSize) {
    return {std::nullopt, "the animation header is too short (" + std::to_string(layout.header->size) + " bytes)"};
  }
  // The header's own size field and its frame count, picture size, bits and
  // planes are not needed: the frames carry their pictures and are counted.
  const std::uint64_t header = layout.header->offset;
  const std::uint32_t announcedSteps = *in.u32(header + 8);
  const std::uint32_t headerRate = *in.u32(header + 28) != 0 ? *in.u32(header + 28) : kAniDefaultRate;
  const std::uint32_t flags = *in.u32(header + 32);

  std::vector<std::span<const std::uint8_t>> frameFiles;
  if (layout.frameList) {
    if (auto error = findFrames(in, *layout.frameList, frameFiles)) return {std::nullopt, *error};
  }
  if (frameFiles.empty()) return {std::nullopt, "the file has no frames"};
  // Without the flag the frames are bare bitmaps; files that clear it yet hold
  // cursor files are read all the same.
  if (!(flags & kFramesAreIcons) && !looksLikeIconFile(frameFiles.front())) {
    return {std::nullopt, "the frames are raw bitmaps, which are not supported"};
  }

  AnimatedCursor cursor;
  for (std::size_t i = 0; i < frameFiles.size(); ++i) {
    IconDecodeResult frame = decodeIcon(frameFiles[i]);
    if (!frame.icon) return {std::nullopt, "frame " + std::to_string(i + 1) + " cannot be read: " + frame.error};
    cursor.frames.push_back(std::move(*frame.icon));
  }

  // The steps: those of the sequence chunk (read even when the header's flag
  // for it is clear), no more than the header announces when it announces
  // any; without one, or with an empty one, each frame once in order.
  const std::uint64_t sequenceEntries = layout.sequence ? layout.sequence->size / 4 : 0;
  if (sequenceEntries > 0) {
    const std::uint64_t steps =
        announcedSteps > 0 ? std::min<std::uint64_t>(announcedSteps, sequenceEntries) : sequenceEntries;
    for (std::uint64_t i = 0; i < steps; ++i) {
      const std::uint32_t index = *in.u32(layout.sequence->offset + 4 * i);
      if (index >= cursor.frames.size()) {
        return {std::nullopt, "step " + std::to_string(i + 1) + " shows frame index " + std::to_string(index) +
                                  ", but the file has " + std::to_string(cursor.frames.size()) + " frames"};
      }
      cursor.sequence.push_back(static_cast<int>(index));
    }
  } else {
    for (std::size_t i = 0; i < cursor.frames.size(); ++i) cursor.sequence.push_back(static_cast<int>(i));
  }

  // One rate per step from the rate chunk; a step it does not cover, or gives
  // 0, takes the header's rate.
  const std::uint64_t rateEntries = layout.rates ? layout.rates->size / 4 : 0;
  for (std::size_t i = 0; i < cursor.sequence.size(); ++i) {
    const std::uint32_t rate = i < rateEntries ? *in.u32(layout.rates->offset + 4 * i) : 0;
    cursor.rates.push_back(rate != 0 ? rate : headerRate);
  }
  return {std::move(cursor), {}};
}

}  // namespace quillet
