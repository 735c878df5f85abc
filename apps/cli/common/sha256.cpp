// SHA-256 (FIPS 180-4) and an input stream that hashes what passes through.
#include "cli/common/sha256.h"

#include <cstring>

namespace mospp {

namespace {

// Computes SHA-256 incrementally, and lets a stream be hashed while it is being read. Sha256::add
// cuts input of any size into 64-byte blocks and passes each to compress, which folds it into
// state_; hex_digest pads the last block and prints the state. HashingInput is an istream whose
// Buffer pulls chunks from the source's buffer and adds them to the caller's Sha256, so source and
// digest must outlive it.
constexpr std::array<std::uint32_t, 64> round_constants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must stay within 1 to 31, since shifting a 32-bit value by 32 is undefined; the calls here use
// 2 to 25.
constexpr std::uint32_t rotate_right(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::compress(const unsigned char* block) {
  std::array<std::uint32_t, 64> w;
  // Bytes are joined most significant first by shifts, so the result does not depend on the
  // machine's byte order.
  for (int i = 0; i < 16; ++i)
    w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
           std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = rotate_right(w[i - 15], 7) ^ rotate_right(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = rotate_right(w[i - 2], 17) ^ rotate_right(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4], f = state_[5], g = state_[6],
                h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = rotate_right(e, 6) ^ rotate_right(e, 11) ^ rotate_right(e, 25);
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choice + round_constants[i] + w[i];
    const std::uint32_t s0 = rotate_right(a, 2) ^ rotate_right(a, 13) ^ rotate_right(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + majority;
    // The shift runs from h down to a so that each variable takes its neighbour's old value; t1
    // and t2 must be computed before it.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::add(const char* data, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  length_ += size;
  while (size > 0) {
    // Full blocks are hashed in place only when nothing is pending, which keeps byte order. With
    // 10 bytes pending, 150 new ones split into 54 that complete the block, 64 hashed directly and
    // 32 kept.
    if (filled_ == 0 && size >= block_.size()) {
      compress(bytes);
      bytes += block_.size();
      size -= block_.size();
      continue;
    }
    const std::size_t take = std::min(size, block_.size() - filled_);
    std::memcpy(block_.data() + filled_, bytes, take);
    filled_ += take;
    bytes += take;
    size -= take;
    if (filled_ == block_.size()) {
      compress(block_.data());
      filled_ = 0;
    }
  }
}

std::string Sha256::hex_digest() {
  // Taken before padding, because add also counts the padding bytes in length_.
  const std::uint64_t bits = length_ * 8;
  const char one = static_cast<char>(0x80);
  add(&one, 1);
  // Zeros run until 8 bytes remain for the length. With 60 bytes pending, the 0x80 makes 61, three
  // zeros complete that block and 56 more start another.
  const char zero = 0;
  while (filled_ != 56) add(&zero, 1);
  char length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<char>(bits >> (56 - 8 * i));
  add(length, 8);
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint32_t word : state_)
    for (int shift = 28; shift >= 0; shift -= 4) hex.push_back(digits[(word >> shift) & 0xf]);
  return hex;
}

// Reads chunks from the source's buffer and hashes each as it is handed on.
class HashingInput::Buffer : public std::streambuf {
 public:
  Buffer(std::streambuf* source, Sha256& digest) : source_(source), digest_(digest) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::streamsize n = source_ != nullptr ? source_->sgetn(data_.data(), data_.size()) : 0;
    if (n <= 0) return traits_type::eof();
    // The whole chunk is hashed when fetched, before the reader consumes it.
    digest_.add(data_.data(), static_cast<std::size_t>(n));
    setg(data_.data(), data_.data(), data_.data() + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::streambuf* source_;
  Sha256& digest_;
  std::array<char, 1 << 16> data_;
};

HashingInput::HashingInput(std::istream& source, Sha256& digest)
    : std::istream(nullptr), buffer_(std::make_unique<Buffer>(source.rdbuf(), digest)) {
  // The base is built before buffer_ exists, so it starts with a null buffer; setting the real one
  // here also clears the resulting error state.
  rdbuf(buffer_.get());
}

// Defined here because unique_ptr needs the complete Buffer type to delete it.
HashingInput::~HashingInput() = default;

}  // namespace mospp
