// SHA-256 of the bytes a program reads, so that its output names the exact
// input it came from (the same digest as `sha256sum FILE`).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace mospp {

class Sha256 {
 public:
  Sha256();
  void add(const char* data, std::size_t size);
  void add(std::string_view text) { add(text.data(), text.size()); }
  // The digest as 64 lowercase hex digits; the object takes no more input.
  std::string hex_digest();

 private:
  void compress(const unsigned char* block);
  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> block_{};
  std::size_t filled_ = 0;
  std::uint64_t length_ = 0;  // bytes added
};

// An input stream that reads from `source` and adds every byte it passes on
// to `digest`, in order; bytes `source` holds beyond what is read are not
// added.
class HashingInput : public std::istream {
 public:
  HashingInput(std::istream& source, Sha256& digest);
  ~HashingInput() override;

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
};

}  // namespace mospp
