#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quillet {

// Little-endian reads at absolute offsets into a byte buffer. Every read says
// whether the bytes are there, so a codec handed a truncated or lying file
// fails with a message instead of reading past the end; offsets and lengths
// taken from the file are checked without any sum that could overflow.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }

  // Whether `count` bytes start at `offset`.
  bool has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }

  std::optional<std::uint8_t> u8(std::uint64_t offset) const {
    if (!has(offset, 1)) return std::nullopt;
    return bytes_[offset];
  }
  std::optional<std::uint16_t> u16(std::uint64_t offset) const {
    if (!has(offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  std::optional<std::uint32_t> u32(std::uint64_t offset) const {
    if (!has(offset, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(bytes_[offset]) | (static_cast<std::uint32_t>(bytes_[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes_[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes_[offset + 3]) << 24);
  }
  std::optional<std::int32_t> i32(std::uint64_t offset) const {
    const auto v = u32(offset);
    if (!v) return std::nullopt;
    return static_cast<std::int32_t>(*v);  // two's complement, defined since C++20
  }

  // The `count` bytes at `offset`, or nothing when they are not all there.
  std::optional<std::span<const std::uint8_t>> slice(std::uint64_t offset, std::uint64_t count) const {
    if (!has(offset, count)) return std::nullopt;
    return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace quillet
