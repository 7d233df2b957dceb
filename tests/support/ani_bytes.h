#pragma once
// Hand-made animated cursor bytes for tests and the fuzz corpus: chunks in
// any order, rate and sequence chunks, which the editor's own writer never
// produces, and sizes to patch into lies.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "support/icon_bytes.h"

namespace quillet::testing {

using AniBytes = std::vector<std::uint8_t>;

inline void appendTag(AniBytes& b, std::string_view tag) { b.insert(b.end(), tag.begin(), tag.end()); }

inline void appendU32(AniBytes& b, std::uint32_t v) { putU32(b, b.size(), v); }

// A chunk: its tag, its size (the payload's unless `size` says otherwise),
// the payload and, after an odd payload, a pad byte unless `pad` is false.
inline AniBytes riffChunk(std::string_view tag, const AniBytes& payload, bool pad = true, long long size = -1) {
  AniBytes b;
  appendTag(b, tag);
  appendU32(b, size < 0 ? static_cast<std::uint32_t>(payload.size()) : static_cast<std::uint32_t>(size));
  b.insert(b.end(), payload.begin(), payload.end());
  if (pad && payload.size() % 2 == 1) b.push_back(0);
  return b;
}

inline AniBytes concatBytes(std::initializer_list<AniBytes> parts) {
  AniBytes b;
  for (const AniBytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// A LIST of `type` around chunks already made.
inline AniBytes riffList(std::string_view type, std::initializer_list<AniBytes> chunks, long long size = -1) {
  AniBytes payload;
  appendTag(payload, type);
  for (const AniBytes& c : chunks) payload.insert(payload.end(), c.begin(), c.end());
  return riffChunk("LIST", payload, true, size);
}

inline AniBytes u32Values(std::initializer_list<std::uint32_t> values) {
  AniBytes b;
  for (std::uint32_t v : values) appendU32(b, v);
  return b;
}

struct AniHeaderFields {
  std::uint32_t headerSize = 36;
  std::uint32_t frames = 1;
  std::uint32_t steps = 1;
  std::uint32_t rate = 10;
  std::uint32_t flags = 1;  // 1: the frames are icon files; 2: a sequence follows
};

// The "anih" chunk.
inline AniBytes aniHeaderChunk(const AniHeaderFields& h) {
  return riffChunk("anih", u32Values({h.headerSize, h.frames, h.steps, 0, 0, 0, 0, h.rate, h.flags}));
}

// The "LIST" "fram" chunk around whole icon or cursor files.
inline AniBytes frameList(const std::vector<AniBytes>& frames) {
  AniBytes payload;
  appendTag(payload, "fram");
  for (const AniBytes& f : frames) {
    const AniBytes c = riffChunk("icon", f);
    payload.insert(payload.end(), c.begin(), c.end());
  }
  return riffChunk("LIST", payload);
}

// "RIFF" size "ACON" around chunks already made, with the true size unless
// `riffSize` says otherwise.
inline AniBytes aniFileAround(std::initializer_list<AniBytes> chunks, long long riffSize = -1) {
  AniBytes body;
  appendTag(body, "ACON");
  for (const AniBytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return riffChunk("RIFF", body, false, riffSize);
}

}  // namespace quillet::testing
