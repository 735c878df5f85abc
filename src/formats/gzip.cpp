// gzip-compressed inputs, inflated by zlib into one text.
#include "formats/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include <mospp/available_memory.h>
#include <mospp/input.h>

namespace mospp {

namespace {

// A zlib inflate stream for gzip data, ended whatever way the reading ends.
class Inflater {
 public:
  explicit Inflater(const std::string& name) : name_(name) {
    // 15 + 16: the largest window, with the gzip header and trailer.
    if (inflateInit2(&stream_, 15 + 16) != Z_OK) throw InstanceError(name_, "cannot start the gzip decoder");
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() { inflateEnd(&stream_); }

  std::string inflate_all(std::string_view bytes) {
    const AvailableMemory memory = available_memory();
    std::string text;
    std::size_t size = 0;
    std::size_t pos = 0;  // of the next input byte
    while (true) {
      if (size == text.size()) {
        const std::size_t grown = std::max<std::size_t>(std::size_t{1} << 16, std::max(size, 2 * bytes.size()));
        if (memory.bytes != 0 && size + grown > memory.bytes)
          throw InstanceError(name_, "the decompressed text needs more than the " + std::to_string(memory.bytes >> 20) +
                                         " MiB of memory available");
        text.resize(size + grown);
      }
      // zlib counts in unsigned int: at most 1 GiB a call each way.
      constexpr std::size_t most = std::size_t{1} << 30;
      const std::size_t in_now = std::min(bytes.size() - pos, most);
      const std::size_t out_now = std::min(text.size() - size, most);
      stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + pos));
      stream_.avail_in = static_cast<uInt>(in_now);
      stream_.next_out = reinterpret_cast<Bytef*>(text.data() + size);
      stream_.avail_out = static_cast<uInt>(out_now);
      const int status = inflate(&stream_, Z_NO_FLUSH);
      pos += in_now - stream_.avail_in;
      size += out_now - stream_.avail_out;
      if (status == Z_STREAM_END) {
        // A member ends: another may follow, as in `cat a.gz b.gz`.
        if (pos == bytes.size()) break;
        if (!is_gzip(bytes.substr(pos)))
          throw InstanceError(name_, "bytes after the end of the gzip data (at byte " + std::to_string(pos) + ")");
        inflateReset(&stream_);
        continue;
      }
      if (status == Z_OK) continue;
      // No progress: with room left for output, the input has run out.
      if (status == Z_BUF_ERROR && (stream_.avail_out == 0 || pos < bytes.size())) continue;
      if (status == Z_BUF_ERROR) throw InstanceError(name_, "the gzip data ends early (a truncated file?)");
      if (status == Z_MEM_ERROR) throw std::bad_alloc();
      throw InstanceError(name_,
                          std::string("corrupt gzip data: ") + (stream_.msg != nullptr ? stream_.msg : "bad data"));
    }
    text.resize(size);
    return text;
  }

 private:
  const std::string& name_;
  z_stream stream_{};
};

}  // namespace

std::string gunzip(std::string_view bytes, const std::string& name) { return Inflater(name).inflate_all(bytes); }

}  // namespace mospp
