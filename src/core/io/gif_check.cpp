// The block walk and the LZW run of a GIF's first image, from the GIF89a
// description: the check behind checkGif.
#include "core/io/gif_check.h"

#include <array>
#include <cstddef>

#include "core/io/byte_reader.h"

namespace quillet {
namespace {

constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

std::string hexByte(std::uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[value >> 4] + kDigits[value & 0xF];
}

// Bytes of a chain of data sub-blocks, in order, LSB-first codes read across
// their borders. The chain ends at a block of size 0 or, cut off, at the end
// of the file.
class CodeStream {
 public:
  enum class Status { Code, End, CutOff };

  CodeStream(std::span<const std::uint8_t> bytes, std::size_t at) : bytes_(bytes), at_(at) {}

  Status read(int bits, int* code) {
    while (count_ < bits) {
      std::uint8_t byte = 0;
      const Status got = nextByte(&byte);
      if (got != Status::Code) return got;
      buffer_ |= static_cast<std::uint32_t>(byte) << count_;
      count_ += 8;
    }
    *code = static_cast<int>(buffer_ & ((1u << bits) - 1));
    buffer_ >>= bits;
    count_ -= bits;
    return Status::Code;
  }

 private:
  Status nextByte(std::uint8_t* byte) {
    if (ended_) return Status::End;
    while (left_ == 0) {
      if (at_ >= bytes_.size()) return Status::CutOff;
      left_ = bytes_[at_++];
      if (left_ == 0) {
        ended_ = true;
        return Status::End;
      }
    }
    if (at_ >= bytes_.size()) return Status::CutOff;
    *byte = bytes_[at_++];
    --left_;
    return Status::Code;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_;
  std::size_t left_ = 0;  // bytes left in the current sub-block
  bool ended_ = false;
  std::uint32_t buffer_ = 0;
  int count_ = 0;
};

// Runs the codes counting the pixels each one makes; only the length of
// every table entry is kept, so no pixel is decoded. As common decoders do, a
// minimum code size up to 12 is read (its codes start one bit wider, and the
// table never widens them past 12 bits), and the codes after the image is
// full are not looked at: the pixels they would make are left out.
std::string runCodes(std::span<const std::uint8_t> bytes, std::size_t at, int minBits, std::uint64_t pixels) {
  if (minBits < 1 || minBits > kMaxCodeBits)
    return "the image data's code size of " + std::to_string(minBits) + " bits is not possible";
  const int clear = 1 << minBits;
  const int end = clear + 1;
  std::array<std::uint16_t, kTableSize> lengths{};
  for (int i = 0; i < clear; ++i) lengths[static_cast<std::size_t>(i)] = 1;
  int bits = minBits + 1;
  int next = clear + 2;
  int previous = -1;
  std::uint64_t made = 0;
  CodeStream stream(bytes, at);
  while (made < pixels) {
    int code = 0;
    const CodeStream::Status status = stream.read(bits, &code);
    if (status == CodeStream::Status::CutOff) return "the file is cut off inside the image data";
    if (status != CodeStream::Status::Code || code == end) break;
    if (code == clear) {
      bits = minBits + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    std::uint64_t length = 0;
    if (previous < 0) {
      if (code > clear)
        return "the image data starts with code " + std::to_string(code) + ", which is not in the table";
      length = 1;
    } else {
      const std::size_t grown = static_cast<std::size_t>(previous);
      if (code < next) {
        length = lengths[static_cast<std::size_t>(code)];
      } else if (code == next && next < kTableSize) {
        length = lengths[grown] + 1u;  // the previous string and its own first pixel
      } else {
        return "the image data holds code " + std::to_string(code) + ", which is not in the table yet";
      }
      if (next < kTableSize) {
        lengths[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(lengths[grown] + 1u);
        ++next;
        if (next == (1 << bits) && bits < kMaxCodeBits) ++bits;
      }
    }
    made += length;
    previous = code;
  }
  if (made < pixels)
    return "the image data ends " + std::to_string(pixels - made) + " pixels before the image is complete";
  return {};
}

}  // namespace

bool looksLikeGif(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 6 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' && bytes[3] == '8' &&
         (bytes[4] == '7' || bytes[4] == '9') && bytes[5] == 'a';
}

GifCheck checkGif(std::span<const std::uint8_t> bytes) {
  GifCheck check;
  if (!looksLikeGif(bytes)) {
    check.error = "the file does not start as a GIF";
    return check;
  }
  const ByteReader in(bytes);
  const auto screenWidth = in.u16(6);
  const auto screenHeight = in.u16(8);
  const auto screenFlags = in.u8(10);
  if (!screenWidth || !screenHeight || !screenFlags || !in.has(11, 2)) {
    check.error = "the file is cut off in its header";
    return check;
  }
  check.screenWidth = *screenWidth;
  check.screenHeight = *screenHeight;
  std::uint64_t at = 13;
  if (*screenFlags & 0x80) at += 3u << ((*screenFlags & 7) + 1);
  const std::string cutOff = "the file is cut off before its first image";
  for (;;) {
    const auto kind = in.u8(at);
    if (!kind) {
      check.error = cutOff;
      return check;
    }
    if (*kind == kExtension) {
      at += 2;  // the introducer and the label
      for (auto size = in.u8(at); size != 0; size = in.u8(at)) {
        if (!size) {
          check.error = cutOff;
          return check;
        }
        at += 1u + *size;
      }
      at += 1;
      continue;
    }
    if (*kind == kTrailer) {
      check.error = "the file holds no image";
      return check;
    }
    if (*kind != kImage) {
      check.error = "a block of unknown kind (" + hexByte(*kind) + ") comes before the first image";
      return check;
    }
    break;
  }
  const auto left = in.u16(at + 1);
  const auto top = in.u16(at + 3);
  const auto width = in.u16(at + 5);
  const auto height = in.u16(at + 7);
  const auto imageFlags = in.u8(at + 9);
  if (!left || !top || !width || !height || !imageFlags) {
    check.error = cutOff;
    return check;
  }
  check.firstImage = {*left, *top, *width, *height};
  if (*width == 0 || *height == 0) {
    check.error = "the first image has no pixels";
    return check;
  }
  at += 10;
  if (*imageFlags & 0x80) at += 3u << ((*imageFlags & 7) + 1);
  const auto minBits = in.u8(at);
  if (!minBits) {
    check.error = cutOff;
    return check;
  }
  check.error = runCodes(bytes, static_cast<std::size_t>(at + 1), *minBits,
                         static_cast<std::uint64_t>(*width) * static_cast<std::uint64_t>(*height));
  return check;
}

}  // namespace quillet
