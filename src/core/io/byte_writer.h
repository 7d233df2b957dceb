/*
 * Each width is built from the next narrower one, so u32 writes two u16 halves, low first; the
 * writer keeps only a reference, so the vector must outlive it.
 */
#pragma once
#include <cstdint>
#include <vector>

namespace quillet {

// Appends little-endian values to a byte vector.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void u8(std::uint32_t v) { out_.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
  void u16(std::uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }

 private:
  std::vector<std::uint8_t>& out_;
};

}  // namespace quillet
