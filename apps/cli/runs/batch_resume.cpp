// The partial file of a --queries batch, and reading it back for --resume.
#include "cli/runs/batch_resume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <mospp/input.h>
#include "cli/common/exit_status.h"
#include "cli/common/sha256.h"

namespace mospp {

RecordJson resume_key(const std::string& program, const RecordJson& record, const BatchOptions& batch,
                      const std::vector<NumberedQuery>& queries, const RecordJson& options) {
  // The queries as read (a query file on standard input has no bytes to
  // read again), each "NUMBER ORIGIN DESTINATION" counted from 1.
  Sha256 digest;
  // The number is part of each line, so the same vertices at another place in the file give
  // another digest. Query 3 from vertex 0 to vertex 6 adds "3 1 7" and a newline.
  for (const NumberedQuery& q : queries)
    digest.add(std::to_string(q.number) + ' ' + std::to_string(q.query.origin + 1) + ' ' +
               std::to_string(q.query.destination + 1) + '\n');
  RecordJson key;
  key["program"] = program;
  key["record"] = record;
  key["queries_sha256"] = digest.hex_digest();
  key["shard"] = std::to_string(batch.shard) + '/' + std::to_string(batch.shards);
  key["options"] = options;
  return key;
}

// Goes by the queries of this run, so kept rows under any other number do not count.
std::size_t kept_count(const KeptRows& kept, const std::vector<NumberedQuery>& queries) {
  std::size_t count = 0;
  for (const NumberedQuery& q : queries) count += kept.rows.count(q.number);
  return count;
}

namespace {

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // Device and inode identify the file, so two spellings of a path, or a link and its target,
  // count as one. If either path cannot be examined, the answer is false.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

KeptRows read_partial(const std::string& path, const RecordJson& key, const RowHeads& heads) {
  std::ifstream in = open_input_file(path);
  std::stringstream whole;
  // An empty file sets the fail bit of `whole`, but its text is still the empty string, which goes
  // on to the parser like any other.
  whole << in.rdbuf();
  return read_partial_text(whole.str(), path, key, heads);
}

// Passes every byte to the output and keeps it until the next flush, which
// writes it to the partial file too.
class BatchPartial::Tee : public std::streambuf {
 public:
  Tee(BatchPartial& owner, std::ostream& out) : owner_(owner), out_(out) {}

 protected:
  int_type overflow(int_type c) override {
    // End-of-file here means that there is no character to write; success has to be reported with
    // some other value.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    out_.put(ch);
    pending_ += ch;
    return c;
  }
  // The buffer sets up no put area, so characters arrive through here or overflow at once and none
  // wait in a third place.
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    out_.write(data, size);
    pending_.append(data, static_cast<std::size_t>(size));
    return size;
  }
  // A flush marks the end of an answer, so the partial file receives whole answers; bytes still
  // pending when the run ends are never written to it. The result depends on the real output
  // alone: losing the partial file does not fail the batch.
  int sync() override {
    out_.flush();
    owner_.write_out(pending_);
    pending_.clear();
    return out_ ? 0 : -1;
  }

 private:
  BatchPartial& owner_;
  std::ostream& out_;
  std::string pending_;
};

bool keeps_partial(const std::string& output) {
  if (output.empty() || output == "/dev/stdout") return false;
  struct stat status {};
  // A failing stat is taken as no file yet, which a regular file will fill. A device such as
  // /dev/null gives false.
  return ::stat(output.c_str(), &status) != 0 || S_ISREG(status.st_mode);
}

BatchPartial::BatchPartial(const std::string& program, const std::string& output, const std::string& resume,
                           const RecordJson& key, std::size_t kept)
    : program_(program), kept_(kept) {
  // An empty path_ stands for "no partial file" from here on; the other methods test it and do
  // nothing.
  if (!keeps_partial(output)) return;  // standard output, a device, a pipe: no partial
  const std::string path = output + ".partial";
  const std::filesystem::path name = std::filesystem::path(path).filename();
  // A bare name such as "out.csv" has an empty parent path, which pathconf could not look up.
  const std::filesystem::path directory = std::filesystem::path(path).has_parent_path()
                                              ? std::filesystem::path(path).parent_path()
                                              : std::filesystem::path(".");
  // A negative result means no fixed limit or no answer, and the test is skipped. With a limit of
  // 255, an output name of 250 bytes grows to 258 with ".partial" and is too long.
  const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  if (limit > 0 && name.string().size() > static_cast<std::size_t>(limit)) {
    std::cerr << program << ": warning: '" << path
              << "' would be a name too long for its directory: the rows are not kept if the batch is stopped\n";
    return;
  }
  // Checked before anything is created, so a refused start leaves the other run's rows as they
  // were.
  if (::access(path.c_str(), F_OK) == 0 && (resume.empty() || !same_file(path, resume)))
    throw UsageError("'" + path + "' holds the rows of a stopped batch: continue it with --resume " + path +
                     " (and the same options), or remove it");
  // The rows go to a temporary file first, so a resumed OUT.partial stays whole until place()
  // replaces it. path_ is set only once the file exists.
  file_ = create_temporary_beside(path, path);
  path_ = path;
  // The mask can only be read by setting it, hence the second call that puts it back. The file
  // then gets the mode of an ordinary new file: with mask 022, 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(file_.fd, 0666 & ~mask);
  // These lines bypass write_out, so they do not count as an answer in flushes_.
  const std::string head =
      std::string(partial_batch_line) + '\n' + std::string(partial_key_prefix) + json_text(key) + '\n';
  // Without kept rows the file is in place at once, so that a batch stopped
  // before its first row leaves it too (with no row).
  if (write_bytes(head)) place();
}

BatchPartial::~BatchPartial() {
  if (path_.empty()) return;
  if (file_.fd >= 0) ::close(file_.fd);
  // The temporary never took its place, so it goes; a file being resumed is still under its own
  // name with its rows.
  if (!placed_) {
    ::unlink(file_.path.c_str());
    release_temporary(file_);
  } else if (!complete_) {
    set_signal_note("");
    // After a failed write the file stays without this message, since write_bytes has already
    // warned.
    if (flushes_ == 0 && kept_ == 0) {
      ::unlink(path_.c_str());  // a failure before the first row: nothing to keep
    } else if (!failed_)
      std::cerr << program_ << ": the complete rows are kept in '" << path_ << "': run again with --resume " << path_
                << " to continue\n";
  }
}

// The stream belongs to this object and must not be used after it. Without a partial file the
// caller writes straight to `out`.
std::ostream& BatchPartial::tee(std::ostream& out) {
  if (path_.empty()) return out;
  buffer_ = std::make_unique<Tee>(*this, out);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
  return *stream_;
}

bool BatchPartial::write_bytes(const std::string& text) {
  // One failure ends all writing: rows added after a gap would make the file look complete up to
  // them.
  if (path_.empty() || failed_) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from `done`; an interrupted call
    // is repeated.
    const ssize_t n = ::write(file_.fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::cerr << program_ << ": warning: cannot write to '" << path_ << "'"
                << (n < 0 ? ": " + std::string(std::strerror(errno)) : std::string())
                << "; the rows from here on are not kept if the batch is stopped\n";
      failed_ = true;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void BatchPartial::write_out(const std::string& text) {
  // An empty flush must not count, or place() could replace the old file before all its rows are
  // here again.
  if (text.empty() || !write_bytes(text)) return;
  ++flushes_;
  place();
}

void BatchPartial::place() {
  // With 3 kept queries the first two flushes leave the old file alone and the third replaces it.
  // With none, 0 >= 0 holds already in the constructor.
  if (!placed_ && flushes_ >= kept_) {
    // Now the file holds every row that the one it replaces held.
    if (rename_for_outputs(file_.path.c_str(), path_.c_str()) != 0) {
      std::cerr << program_ << ": warning: cannot put '" << path_ << "' in place: " << std::strerror(errno)
                << "; the rows are not kept if the batch is stopped\n";
      failed_ = true;
      return;
    }
    // The descriptor follows the file through the rename, so later rows go on into it under its
    // new name.
    placed_ = true;
    release_temporary(file_);
    // Set only after the rename, so the note for a stopping signal names a file that is really in
    // place.
    set_signal_note(program_ + ": stopped; the complete rows are kept in '" + path_ + "': run again with --resume " +
                    path_ + " to continue\n");
  }
}

void BatchPartial::complete() {
  if (path_.empty()) return;
  complete_ = true;
  set_signal_note("");
  // A temporary that was never placed is left to the destructor.
  if (placed_) ::unlink(path_.c_str());
}

}  // namespace mospp
