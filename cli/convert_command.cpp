// varnel convert: text between Unicode Bengali and the Bijoy and Proshika
// 8-bit font encodings, for files (each either converted whole or left alone,
// several at once on several cores) or standard input. Inputs are read and
// converted a block at a time, so memory stays the same whatever their size;
// the pieces of a block are converted on the cores the other inputs leave.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/commands.hpp"
#include "cli/text_input.hpp"
#include "common/spill_buffer.hpp"
#include "common/utf8.hpp"
#include "engine/legacy/stream.hpp"

namespace varnel::cli {
namespace {

namespace fs = std::filesystem;
using legacy::ConvertStream;
using legacy::Encoding;
using legacy::StreamError;

const char* name(Encoding e) {
  switch (e) {
    case Encoding::Bijoy:
      return "Bijoy";
    case Encoding::Proshika:
      return "Proshika";
    case Encoding::Unicode:
      break;
  }
  return "Unicode";
}

Encoding encoding(const std::string& word) {
  if (word == "bijoy") return Encoding::Bijoy;
  if (word == "proshika") return Encoding::Proshika;
  return Encoding::Unicode;
}

struct Options {
  std::string from;
  std::string to;
  std::vector<std::string> files;
  std::string output;
  bool in_place = false;
  bool legacy_bytes = false;
  bool legacy_utf8 = false;
  unsigned jobs = 0;  // 0: one per core
};

// Input is read this much at a time.
constexpr std::size_t kBlock = 1 << 20;
// Inputs smaller than this finish too soon for a progress bar.
constexpr std::size_t kProgressFrom = 1 << 20;
// Output for standard output is held back until its input has converted
// (nothing is written for an input that fails); beyond this much, all inputs
// together, it waits in a temporary file instead of memory.
constexpr std::size_t kHeldInMemory = 16 << 20;

std::string size_text(std::size_t bytes) {
  char text[32];
  if (bytes < (std::size_t{1} << 20)) {
    std::snprintf(text, sizeof text, "%zu KB", bytes >> 10);
  } else if (bytes < (std::size_t{1} << 30)) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
  } else {
    std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(bytes) / (1 << 30));
  }
  return text;
}

class Progress {
 public:
  Progress(std::size_t total, bool shown) : total_(total), shown_(shown && total > 0) {}
  ~Progress() { clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Input bytes read so far, by any worker.
  void add(std::size_t bytes) { done_.fetch_add(bytes, std::memory_order_relaxed); }

  // Takes the bar off the line (before output goes to the same terminal); the
  // next draw puts it back.
  void clear() {
    if (drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
    percent_ = -1;
  }

  void draw() {
    if (!shown_) return;
    const std::size_t done = std::min(done_.load(std::memory_order_relaxed), total_);
    const int percent = static_cast<int>(done * 100 / total_);
    if (percent == percent_) return;
    percent_ = percent;
    constexpr int width = 40;
    const int filled = percent * width / 100;
    std::fprintf(stderr, "\r\033[Kconverting [%.*s%*s] %3d%% %s of %s", filled,
                 "========================================", width - filled, "", percent,
                 size_text(done).c_str(), size_text(total_).c_str());
    std::fflush(stderr);
    drawn_ = true;
  }

 private:
  std::size_t total_;
  std::atomic<std::size_t> done_{0};
  int percent_ = -1;
  bool shown_;
  bool drawn_ = false;
};

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Where a symbolic link finally points (the path itself when it is none), so
// that replacing a file through a link writes the file and keeps the link.
fs::path final_target(fs::path path) {
  std::error_code error;
  for (int depth = 0; depth < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++depth) {
    const fs::path link = fs::read_symlink(path, error);
    if (error) break;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

// The converted text of one input on its way out: to a file, through a
// temporary file beside it that replaces the file only once everything is
// written; to standard output, either straight away or held back until the
// input has converted, in memory and past `hold` bytes in a temporary file.
class Output {
 public:
  static Result<std::unique_ptr<Output>> to_file(const fs::path& path) {
    auto out = std::unique_ptr<Output>(new Output());
    out->path_ = final_target(path);
    const fs::path folder = out->path_.has_parent_path() ? out->path_.parent_path() : fs::path(".");
    out->temp_ = (folder / ".varnel-convert-XXXXXX").string();
    out->fd_ = ::mkstemp(out->temp_.data());
    if (out->fd_ < 0) {
      out->temp_.clear();
      return fail(ErrorCode::Io,
                  "cannot write in " + folder.string() + ": " + std::strerror(errno));
    }
    return out;
  }
  static std::unique_ptr<Output> to_stdout(std::size_t hold) {
    auto out = std::unique_ptr<Output>(new Output());
    out->hold_ = hold;
    return out;
  }
  static std::unique_ptr<Output> straight_to_stdout() {
    auto out = std::unique_ptr<Output>(new Output());
    out->fd_ = STDOUT_FILENO;
    out->straight_ = true;
    return out;
  }
  ~Output() { discard(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  const fs::path& path() const { return path_; }
  bool is_stdout() const { return path_.empty(); }

  // Takes the next converted bytes and empties `data`.
  Status write(std::string& data) {
    if (data.empty()) return success();
    if (fd_ >= 0) {
      if (!write_all(fd_, data)) return write_failure();
    } else if (!held_.spilled() && held_.in_memory().size() + data.size() <= hold_) {
      held_.append(data);
    } else if (auto spilled = held_.spill(data); !spilled) {
      if (!held_.spilled()) {
        return fail(ErrorCode::Io,
                    "cannot hold the output in a temporary file: " + spilled.error());
      }
      return write_failure(spilled.error());
    }
    data.clear();
    return success();
  }

  // Puts the output in its place: renames the temporary file over the file,
  // or writes what was held to standard output.
  Status commit() {
    if (straight_) return success();
    if (is_stdout()) return commit_stdout();
    std::error_code error;
    if (fs::exists(path_, error)) {
      // Keep the permissions of the file being replaced.
      ::fchmod(fd_, static_cast<mode_t>(fs::status(path_, error).permissions() & fs::perms::mask));
    } else {
      // A new file gets what the user's umask gives any new file.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd_, 0666 & ~mask);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return write_failure();
    fs::rename(temp_, path_, error);
    if (error)
      return fail(ErrorCode::Io, "cannot write " + path_.string() + ": " + error.message());
    temp_.clear();
    return success();
  }

  // Drops what was written: the temporary file goes.
  void discard() {
    if (!straight_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    held_.clear();
  }

 private:
  Output() = default;

  Error write_failure(std::string reason = std::strerror(errno)) const {
    const std::string what = is_stdout() ? "standard output" : path_.string();
    return fail(ErrorCode::Io, "cannot write " + what + ": " + reason);
  }

  Status commit_stdout() {
    Status written = success();
    if (held_.spilled()) {
      written = held_.read_back([this](std::string_view block) -> Status {
        if (write_all(STDOUT_FILENO, block)) return success();
        return write_failure();
      });
    } else if (!write_all(STDOUT_FILENO, held_.in_memory())) {
      written = write_failure();
    }
    discard();
    return written;
  }

  fs::path path_;     // the file to replace; empty for standard output
  std::string temp_;  // the temporary file beside it
  int fd_ = -1;       // where the bytes go as they come
  bool straight_ = false;
  std::size_t hold_ = 0;
  SpillBuffer held_;
};

struct Job {
  Encoding from;
  Encoding to;
  bool bytes;  // the legacy side is 8-bit bytes, not UTF-8 characters
};

std::string describe(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return code;
  return std::string(code) + " (" + utf8::encode(c) + ")";
}

std::string failure(const StreamError& e, const std::string& what, Encoding to) {
  if (e.kind == StreamError::Kind::IllFormed) {
    return "varnel: " + what + " is not valid UTF-8 (byte " + std::to_string(e.byte) + ")\n";
  }
  return "varnel: " + what + ": line " + std::to_string(e.line) + ", column " +
         std::to_string(e.column) + (e.in_converted_text ? " of the converted text" : "") + ": " +
         describe(e.character) + " has no byte in " + name(to) + "; nothing written\n";
}

// One input and where its output goes. `file` is empty for standard input.
struct Task {
  std::string file;
  std::unique_ptr<Output> output;  // set when the conversion starts
  fs::path target;                 // the file to write; empty for standard output
  bool ok = false;
  std::string messages;  // printed, in the order of the inputs, when it is done
  bool done = false;
};

// Converts one input into its output; the output is not yet committed.
void convert_task(Task& task, const Job& job, std::size_t hold, bool straight, unsigned threads,
                  Progress& progress) {
  const std::string what = task.file.empty() ? "standard input" : task.file;
  Result<InputBlocks> input =
      task.file.empty() ? Result<InputBlocks>(InputBlocks()) : InputBlocks::open(task.file);
  if (!input) {
    task.messages = "varnel: cannot read " + what + ": " + input.error() + "\n";
    return;
  }
  if (task.target.empty()) {
    task.output = straight ? Output::straight_to_stdout() : Output::to_stdout(hold);
  } else {
    auto output = Output::to_file(task.target);
    if (!output) {
      task.messages = "varnel: " + output.error() + "\n";
      return;
    }
    task.output = std::move(output).value();
  }
  ConvertStream stream(job.from, job.to, job.bytes);
  stream.use_threads(threads);
  std::string block, out;
  bool ok = true;
  for (;;) {
    if (auto read = input->read(block, kBlock); !read) {
      task.messages = "varnel: cannot read " + what + ": " + read.error() + "\n";
      ok = false;
      break;
    }
    progress.add(block.size());
    if (block.empty()) {
      ok = stream.finish(out);
    } else {
      ok = stream.feed(block, out);
    }
    if (!ok) {
      task.messages = failure(*stream.error(), what, job.to);
      break;
    }
    if (auto written = task.output->write(out); !written) {
      task.messages = "varnel: " + written.error() + "\n";
      ok = false;
      break;
    }
    if (block.empty()) break;
  }
  if (!ok) task.output->discard();
  task.ok = ok;
}

unsigned job_count(const Options& options) {
  return options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
}

unsigned worker_count(const Options& options, std::size_t tasks) {
  return static_cast<unsigned>(
      std::min<std::size_t>(job_count(options), std::max<std::size_t>(tasks, 1)));
}

int run(const Options& options) {
  const Job job{encoding(options.from), encoding(options.to),
                options.legacy_bytes || (!options.legacy_utf8 && !options.files.empty())};
  const bool can_fail = ConvertStream(job.from, job.to, job.bytes).can_fail();
  const bool stdout_terminal = ::isatty(STDOUT_FILENO) != 0;

  std::vector<Task> tasks;
  // With -o and more than one file, or an existing folder, each file goes
  // into that folder under its own name.
  std::error_code error;
  const bool into_folder = !options.output.empty() && fs::is_directory(options.output, error);
  if (options.files.empty()) {
    tasks.push_back(Task{});
    tasks.back().target = options.output;
  }
  std::size_t total = 0;
  for (const std::string& file : options.files) {
    Task task;
    task.file = file;
    if (options.in_place) {
      task.target = file;
    } else if (into_folder) {
      task.target = fs::path(options.output) / fs::path(file).filename();
    } else {
      task.target = options.output;
    }
    tasks.push_back(std::move(task));
    const auto size = fs::file_size(file, error);
    if (!error) total += size;
  }
  if (options.files.empty()) {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) {
      total = static_cast<std::size_t>(st.st_size);
    }
  }
  Progress progress(total, total >= kProgressFrom && ::isatty(STDERR_FILENO));

  const unsigned workers = worker_count(options, tasks.size());
  // Cores the inputs leave free convert the pieces of each input at once.
  const unsigned piece_threads = std::max(1u, job_count(options) / workers);
  const std::size_t hold = std::max<std::size_t>(kHeldInMemory / workers, kBlock);
  // Output may go out as it converts only when nothing can fail part-way and
  // no other input or progress bar shares the stream.
  const bool straight = !can_fail && workers == 1 && !stdout_terminal;

  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0, committed = 0;
  const auto work = [&] {
    for (;;) {
      std::size_t i;
      {
        // Workers stay a few inputs ahead of the one being committed, so that
        // finished outputs waiting their turn stay few.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return next == tasks.size() || next < committed + 2 * workers; });
        if (next == tasks.size()) return;
        i = next++;
      }
      convert_task(tasks[i], job, hold, straight, piece_threads, progress);
      {
        std::lock_guard lock(mutex);
        tasks[i].done = true;
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);

  // Each input is committed in order: a file named twice would be converted
  // twice over, or overwritten.
  std::size_t converted = 0, failed = 0;
  std::set<fs::path> written;
  const auto first_time = [&](const fs::path& target) {
    fs::path key = fs::weakly_canonical(target, error);
    if (error) key = target;
    if (written.insert(key).second) return true;
    std::fprintf(stderr, "varnel: %s was already written by this run; not written again\n",
                 target.string().c_str());
    return false;
  };
  for (Task& task : tasks) {
    {
      std::unique_lock lock(mutex);
      while (!task.done) {
        lock.unlock();
        progress.draw();
        lock.lock();
        changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return task.done; });
      }
    }
    progress.draw();
    bool ok = task.ok;
    if (!task.messages.empty()) {
      progress.clear();
      std::fputs(task.messages.c_str(), stderr);
    }
    if (ok) {
      const bool check = options.in_place || into_folder;
      if (task.output->is_stdout()) progress.clear();
      ok = !check || first_time(task.target);
      if (ok) {
        const Status committed = task.output->commit();
        if (!committed) {
          progress.clear();
          std::fprintf(stderr, "varnel: %s\n", committed.error().c_str());
          ok = false;
        }
      }
    }
    if (task.output) task.output->discard();
    task.output.reset();
    ok ? ++converted : ++failed;
    {
      std::lock_guard lock(mutex);
      ++committed;
    }
    changed.notify_all();
  }
  for (std::thread& t : threads) t.join();
  progress.clear();
  if (!options.files.empty()) {
    std::fprintf(stderr, "varnel: %zu %s converted, %zu failed\n", converted,
                 converted == 1 ? "file" : "files", failed);
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace

void add_convert_command(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "convert",
      "Convert text between Unicode Bengali and the Bijoy and Proshika 8-bit font encodings "
      "(files, or standard input to standard output)");
  auto options = std::make_shared<Options>();
  const std::vector<std::string> encodings = {"bijoy", "proshika", "unicode"};
  cmd->add_option("--from", options->from, "the encoding of the input")
      ->required()
      ->check(CLI::IsMember(encodings));
  cmd->add_option("--to", options->to, "the encoding to write")
      ->required()
      ->check(CLI::IsMember(encodings));
  cmd->add_option("files", options->files, "files to convert (standard input when none)");
  auto* output = cmd->add_option(
      "-o,--output", options->output,
      "write here instead of standard output; a folder takes each file under its own name");
  auto* in_place = cmd->add_flag("--in-place", options->in_place,
                                 "replace each file (through a symbolic link: the file it names)");
  output->excludes(in_place);
  auto* bytes = cmd->add_flag("--legacy-bytes", options->legacy_bytes,
                              "legacy text is 8-bit bytes, each the Windows-1252 character of its "
                              "glyph (default for files)");
  auto* chars = cmd->add_flag(
      "--legacy-utf8", options->legacy_utf8,
      "legacy text is those Windows-1252 characters in UTF-8 (default for standard input)");
  bytes->excludes(chars);
  cmd->add_option("-j,--jobs", options->jobs,
                  "threads to use (default: one per core): files converted at once, and the "
                  "pieces of a file on the threads left over")
      ->check(CLI::Range(1u, 1024u));
  cmd->callback([options, &exit_code] {
    if (options->from == options->to) {
      throw CLI::ValidationError("--from and --to", "name the same encoding");
    }
    if (options->in_place && options->files.empty()) {
      throw CLI::ValidationError("--in-place", "needs files to replace");
    }
    std::error_code error;
    const bool folder = !options->output.empty() && fs::is_directory(options->output, error);
    if (options->files.size() > 1 && !options->output.empty() && !folder) {
      throw CLI::ValidationError("--output", "must be an existing folder for several files");
    }
    if (options->files.empty() && folder) {
      throw CLI::ValidationError("--output", "must be a file for standard input");
    }
    exit_code = run(*options);
  });
}

}  // namespace varnel::cli
