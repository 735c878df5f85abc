// Batches that keep their work: the complete rows of a --queries batch with
// -o OUT go, as each query completes, to OUT.partial beside it, which stays
// when the batch is stopped (a signal, a failure) and is removed once OUT
// is complete; --resume PARTIAL continues from such a file.
//
// OUT.partial opens with the lines "# batch: \"stopped\"" and
// "# resume: KEY", KEY the JSON object that says which run the rows belong
// to (the program, the instance's SHA-256, that of the queries, the shard,
// the format and every option that changes a row); then comes what OUT
// would hold up to that point, in OUT's format.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common/output_file.h"
#include "cli/output/partial_rows.h"
#include "cli/output/run_record.h"
#include "cli/runs/query_batch.h"

namespace mospp {

// What says that rows belong to a run: the program, its record (instance,
// its SHA-256, version, solver...), the SHA-256 of the shard's queries
// (their numbers and vertices), the shard, and `options`, every other
// setting that changes a row.
RecordJson resume_key(const std::string& program, const RecordJson& record, const BatchOptions& batch,
                      const std::vector<NumberedQuery>& queries, const RecordJson& options);

// Reads PARTIAL and checks that it belongs to the run of `key`: throws
// UsageError when it does not (naming the first member that differs),
// InstanceOpenError when it cannot be read, InstanceError when it is no
// partial file. A query whose rows are not all there (the last one of a
// run that was killed mid-write) is left out.
KeptRows read_partial(const std::string& path, const RecordJson& key, const RowHeads& heads);

// Whether a batch with -o `output` keeps a partial file: a regular file or
// none yet, not standard output or a device.
bool keeps_partial(const std::string& output);

// How many of `queries` have their rows in `kept`.
std::size_t kept_count(const KeptRows& kept, const std::vector<NumberedQuery>& queries);

// The partial file of one batch run.
class BatchPartial {
 public:
  // `output` is -o OUT (empty for standard output, for which there is no
  // partial file); `resume` the --resume file or empty. Throws UsageError
  // when OUT.partial is there but is not the file being resumed (it holds
  // the rows of another stopped run), OutputError when it cannot be made.
  // `kept` is the number of queries read from the resumed file: the partial
  // file takes the place of OUT.partial once as many answers have been
  // written, so that the rows it held are never lost (at once when there
  // are none).
  BatchPartial(const std::string& program, const std::string& output, const std::string& resume, const RecordJson& key,
               std::size_t kept);
  ~BatchPartial();
  BatchPartial(const BatchPartial&) = delete;
  BatchPartial& operator=(const BatchPartial&) = delete;

  // A stream that writes to `out` and, at every flush (one per answer of
  // the batch), the same bytes to the partial file.
  std::ostream& tee(std::ostream& out);
  // After OUT is in place: removes the partial file.
  void complete();
  const std::string& path() const { return path_; }

 private:
  class Tee;
  bool write_bytes(const std::string& text);
  // Renames the file over OUT.partial once it holds the kept rows.
  void place();
  void write_out(const std::string& text);

  std::string program_;
  std::string path_;  // OUT.partial, or empty for none
  TemporaryFile file_;
  bool placed_ = false;
  bool failed_ = false;
  bool complete_ = false;
  std::size_t kept_ = 0;
  std::size_t flushes_ = 0;
  std::unique_ptr<Tee> buffer_;
  std::unique_ptr<std::ostream> stream_;
};

}  // namespace mospp
