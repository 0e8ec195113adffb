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
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/commands.hpp"
#include "cli/output_file.hpp"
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
  bool force = false;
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

// The converted text of one input on its way out: to a file through a
// Replacement (cli/output_file.hpp); to standard output, held back until the
// input has converted (any conversion can fail part-way), in memory and past
// `hold` bytes in a temporary file.
class Output {
 public:
  static Result<std::unique_ptr<Output>> to_file(const fs::path& path, bool force) {
    ReplaceOptions options;
    options.force = force;
    options.flush = false;
    options.temporary_name = ".varnel-convert-XXXXXX";
    auto file = Replacement::begin(path.string(), options);
    if (!file) return file.failure();
    auto out = std::unique_ptr<Output>(new Output());
    out->file_.emplace(std::move(file).value());
    return out;
  }
  static std::unique_ptr<Output> to_stdout(std::size_t hold) {
    auto out = std::unique_ptr<Output>(new Output());
    out->hold_ = hold;
    return out;
  }
  ~Output() { discard(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  bool is_stdout() const { return !file_; }

  // Takes the next converted bytes and empties `data`.
  Status write(std::string& data) {
    if (data.empty()) return success();
    if (file_) {
      if (auto written = file_->write(data); !written) return written;
    } else if (!held_.spilled() && held_.in_memory().size() + data.size() <= hold_) {
      held_.append(data);
    } else if (auto spilled = held_.spill(data); !spilled) {
      if (!held_.spilled()) {
        return fail(ErrorCode::Io,
                    "cannot hold the output in a temporary file: " + spilled.error());
      }
      return stdout_failure(spilled.error());
    }
    data.clear();
    return success();
  }

  // Puts the output in its place: the file, or what was held to standard
  // output.
  Status commit() {
    if (file_) return file_->commit();
    Status written = success();
    if (held_.spilled()) {
      written = held_.read_back([](std::string_view block) -> Status {
        if (write_all(STDOUT_FILENO, block)) return success();
        return stdout_failure();
      });
    } else if (!write_all(STDOUT_FILENO, held_.in_memory())) {
      written = stdout_failure();
    }
    discard();
    return written;
  }

  // Drops what was written: the temporary file goes.
  void discard() {
    if (file_) file_->discard();
    held_.clear();
  }

 private:
  Output() = default;

  static Error stdout_failure(std::string reason = std::strerror(errno)) {
    return fail(ErrorCode::Io, "cannot write standard output: " + reason);
  }

  std::optional<Replacement> file_;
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
  if (e.kind == StreamError::Kind::NoCut) {
    return "varnel: " + what + ": line " + std::to_string(e.line) +
           (e.in_converted_text ? " of the converted text" : "") + " runs on for more than " +
           size_text(ConvertStream::default_bound) +
           " without white space or another place where the conversion may cut it; nothing "
           "written\n";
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
  // The earlier task that writes the same file: this one is not converted.
  std::optional<std::size_t> repeat_of;
  bool ok = false;
  std::string messages;  // printed, in the order of the inputs, when it is done
  bool done = false;
};

// Threads that convert the pieces of a block beside the thread that reads it:
// each caller hands out its pieces, converts them too, and waits only for the
// ones it handed out. One set for the whole command, started once.
class PieceHelpers {
 public:
  explicit PieceHelpers(unsigned threads) {
    for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { serve(); });
  }
  ~PieceHelpers() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  PieceHelpers(const PieceHelpers&) = delete;
  PieceHelpers& operator=(const PieceHelpers&) = delete;

  // each(i) for every i below n, on the caller and up to `width - 1` helpers.
  void for_each(std::size_t n, unsigned width, const std::function<void(std::size_t)>& each) {
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
      for (std::size_t i; (i = next.fetch_add(1)) < n;) each(i);
    };
    const std::size_t helpers =
        std::min({static_cast<std::size_t>(width), n, threads_.size() + 1}) - (n > 0 ? 1 : 0);
    std::size_t pending = helpers;
    std::condition_variable finished;
    {
      std::lock_guard lock(mutex_);
      for (std::size_t k = 0; k < helpers; ++k) {
        queue_.emplace_back([&] {
          run();
          std::lock_guard done(mutex_);
          if (--pending == 0) finished.notify_one();
        });
      }
    }
    wake_.notify_all();
    run();
    std::unique_lock lock(mutex_);
    finished.wait(lock, [&] { return pending == 0; });
  }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      std::function<void()> job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// Converts one input into its output; the output is not yet committed.
void convert_task(Task& task, const Job& job, std::size_t hold, bool force,
                  const ConvertStream::ForEach& for_each, Progress& progress) {
  const std::string what = task.file.empty() ? "standard input" : task.file;
  Result<InputBlocks> input =
      task.file.empty() ? Result<InputBlocks>(InputBlocks()) : InputBlocks::open(task.file);
  if (!input) {
    task.messages = "varnel: cannot read " + what + ": " + input.error() + "\n";
    return;
  }
  if (task.target.empty()) {
    task.output = Output::to_stdout(hold);
  } else {
    auto output = Output::to_file(task.target, force);
    if (!output) {
      task.messages = "varnel: " + output.error() + "\n";
      return;
    }
    task.output = std::move(output).value();
  }
  ConvertStream stream(job.from, job.to, job.bytes);
  stream.use_for_each(for_each);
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

// The inputs, where each goes, and how many bytes they hold in all.
struct Plan {
  std::vector<Task> tasks;
  std::size_t total = 0;
};

// Step one: a task per input. With -o and more than one file, or an existing
// folder, each file goes into that folder under its own name. A file named
// again (in place or in the folder) is converted once: a second conversion
// would read the first one's output, or overwrite it.
Plan plan_tasks(const Options& options) {
  Plan plan;
  std::error_code error;
  const bool into_folder = !options.output.empty() && fs::is_directory(options.output, error);
  if (options.files.empty()) {
    plan.tasks.push_back(Task{});
    plan.tasks.back().target = options.output;
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) {
      plan.total = static_cast<std::size_t>(st.st_size);
    }
  }
  std::map<fs::path, std::size_t> first;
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
    if (options.in_place || into_folder) {
      fs::path key = fs::weakly_canonical(task.target, error);
      if (error) key = task.target;
      const auto [at, added] = first.emplace(key, plan.tasks.size());
      if (!added) task.repeat_of = at->second;
    }
    const auto size = fs::file_size(file, error);
    if (!error && !task.repeat_of) plan.total += size;
    plan.tasks.push_back(std::move(task));
  }
  return plan;
}

// Step two: workers convert the inputs, staying a few ahead of the one being
// committed so that finished outputs waiting their turn stay few.
class Conversions {
 public:
  Conversions(const Options& options, std::vector<Task>& tasks, Progress& progress)
      : tasks_(tasks),
        job_{encoding(options.from), encoding(options.to),
             options.legacy_bytes || (!options.legacy_utf8 && !options.files.empty())},
        workers_(worker_count(options, tasks.size())),
        // Cores the inputs leave free convert the pieces of each input at once.
        piece_threads_(std::max(1u, job_count(options) / workers_)),
        helpers_(workers_ * (piece_threads_ - 1)) {
    const std::size_t hold = std::max<std::size_t>(kHeldInMemory / workers_, kBlock);
    const ConvertStream::ForEach for_each = [this](std::size_t n,
                                                   const std::function<void(std::size_t)>& each) {
      helpers_.for_each(n, piece_threads_, each);
    };
    const auto work = [this, hold, for_each, force = options.force, &progress] {
      for (;;) {
        std::size_t i;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(
              lock, [&] { return next_ == tasks_.size() || next_ < committed_ + 2 * workers_; });
          if (next_ == tasks_.size()) return;
          i = next_++;
        }
        if (!tasks_[i].repeat_of) {
          convert_task(tasks_[i], job_, hold, force, for_each, progress);
        }
        {
          std::lock_guard lock(mutex_);
          tasks_[i].done = true;
        }
        changed_.notify_all();
      }
    };
    for (unsigned w = 0; w < workers_; ++w) threads_.emplace_back(work);
  }
  ~Conversions() {
    for (std::thread& t : threads_) t.join();
  }
  Conversions(const Conversions&) = delete;
  Conversions& operator=(const Conversions&) = delete;

  // Waits for task `i`, drawing the progress bar meanwhile.
  void wait_for(std::size_t i, Progress& progress) {
    std::unique_lock lock(mutex_);
    while (!tasks_[i].done) {
      lock.unlock();
      progress.draw();
      lock.lock();
      changed_.wait_for(lock, std::chrono::milliseconds(100), [&] { return tasks_[i].done; });
    }
  }
  // Task `i` is committed: a worker may go on to the next.
  void committed() {
    {
      std::lock_guard lock(mutex_);
      ++committed_;
    }
    changed_.notify_all();
  }

 private:
  std::vector<Task>& tasks_;
  Job job_;
  unsigned workers_;
  unsigned piece_threads_;
  PieceHelpers helpers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0, committed_ = 0;
  std::vector<std::thread> threads_;
};

// Step three: each output is committed in the order of the inputs, with its
// messages. True when it was.
bool commit(Task& task, const std::vector<Task>& tasks, Progress& progress) {
  if (task.repeat_of) {
    progress.clear();
    const bool first_ok = tasks[*task.repeat_of].ok;
    std::fprintf(stderr,
                 first_ok ? "varnel: %s was already written by this run; not written again\n"
                          : "varnel: %s failed earlier in this run; not tried again\n",
                 task.target.string().c_str());
    return false;
  }
  if (!task.messages.empty()) {
    progress.clear();
    std::fputs(task.messages.c_str(), stderr);
  }
  bool ok = task.ok;
  if (ok) {
    if (task.output->is_stdout()) progress.clear();
    if (const Status committed = task.output->commit(); !committed) {
      progress.clear();
      std::fprintf(stderr, "varnel: %s\n", committed.error().c_str());
      ok = false;
    }
  }
  if (task.output) task.output->discard();
  task.output.reset();
  return ok;
}

int run(const Options& options) {
  Plan plan = plan_tasks(options);
  Progress progress(plan.total, plan.total >= kProgressFrom && ::isatty(STDERR_FILENO));
  std::size_t converted = 0, failed = 0;
  {
    Conversions conversions(options, plan.tasks, progress);
    for (std::size_t i = 0; i < plan.tasks.size(); ++i) {
      conversions.wait_for(i, progress);
      progress.draw();
      commit(plan.tasks[i], plan.tasks, progress) ? ++converted : ++failed;
      conversions.committed();
    }
  }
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
  cmd->add_flag("--force", options->force,
                "replace a file even if it is write-protected (with -o or --in-place)");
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
