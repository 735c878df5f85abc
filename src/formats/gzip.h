// Inputs compressed with gzip, told apart by their first two bytes (the
// magic 1f 8b), whatever the file's name: the DIMACS challenge distributes
// its road maps as .gr.gz and .co.gz.
#pragma once

#include <string>
#include <string_view>

namespace mospp {

// Whether `bytes` begin with the gzip magic.
inline bool is_gzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

// The text that the gzip data `bytes` hold, every member of it one after the
// other (as gzip -d gives it for concatenated files). Throws InstanceError
// ("NAME: what is wrong") on corrupt or truncated data, on bytes after the
// last member that are not another member, and when the text would not fit
// into the memory available.
std::string gunzip(std::string_view bytes, const std::string& name);

}  // namespace mospp
