// Outputs that would replace what a program reads: an output path that is
// the same file (device and inode, through links) as an input, or as
// another output, is a usage error.
#pragma once

#include <string>
#include <vector>

namespace mospp {

// A file a program names on its command line, with what it is in messages
// ("the instance", "-o", "--summary").
struct NamedFile {
  std::string role;
  std::string path;
};

// Throws UsageError ("-o 'x.dat' is the same file as the instance 'x.dat':
// ...") when an output of `outputs` is the same file as an input of
// `inputs` or as an output before it. Empty paths, '-' and paths that do
// not exist yet are passed over.
void refuse_outputs_over_inputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs);

}  // namespace mospp
