// varnel convert: text between Unicode Bengali and the Bijoy and Proshika
// 8-bit font encodings, for files (one by one, each either converted whole or
// left alone) or standard input.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"
#include "cli/text_input.hpp"
#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/cp1252.hpp"
#include "engine/legacy/proshika.hpp"

namespace varnel::cli {
namespace {

namespace fs = std::filesystem;

enum class Encoding { Unicode, Bijoy, Proshika };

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
};

// Text is converted a piece at a time, each piece ending at a line feed, so
// that the progress bar moves and a character without a byte can be placed
// on its line. No conversion looks across a line feed.
constexpr std::size_t kPiece = 256 * 1024;
// Inputs smaller than this finish too soon for a progress bar.
constexpr std::size_t kProgressFrom = 1 << 20;

class Progress {
 public:
  Progress(std::size_t total, bool shown) : total_(total), shown_(shown) {}
  ~Progress() { clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Takes the bar off the line (before output goes to the same terminal); the
  // next step draws it again.
  void clear() {
    if (drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
    percent_ = -1;
  }

  // `done` bytes of all input read so far.
  void at(std::size_t done) {
    if (!shown_ || total_ == 0) return;
    const int percent = static_cast<int>(std::min(done, total_) * 100 / total_);
    if (percent == percent_) return;
    percent_ = percent;
    constexpr int width = 40;
    const int filled = percent * width / 100;
    std::fprintf(stderr, "\rconverting [%.*s%*s] %3d%%", filled,
                 "========================================", width - filled, "", percent);
    std::fflush(stderr);
    drawn_ = true;
  }

 private:
  std::size_t total_;
  int percent_ = -1;
  bool shown_;
  bool drawn_ = false;
};

std::string convert(std::string_view text, Encoding from, Encoding to) {
  std::string unicode;
  switch (from) {
    case Encoding::Bijoy:
      unicode = bijoy_to_unicode(text);
      break;
    case Encoding::Proshika:
      unicode = proshika_to_unicode(text);
      break;
    case Encoding::Unicode:
      unicode = std::string(text);
      break;
  }
  switch (to) {
    case Encoding::Bijoy:
      return unicode_to_bijoy(unicode);
    case Encoding::Proshika:
      return unicode_to_proshika(unicode);
    case Encoding::Unicode:
      break;
  }
  return unicode;
}

std::size_t count_lines(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += c == '\n';
  return n;
}

// "line L, column C" (from 1, in characters) of the character that has no
// byte. Characters without a glyph pass through the converters unchanged and
// in order, so the same occurrence of it on the same line of the input is
// the one to name; failing that, the place in the converted text is named.
std::string position(std::string_view input, std::string_view output, std::size_t line,
                     std::size_t index, char32_t c) {
  const std::u32string out = utf8::decode(output);
  std::size_t out_line = line, line_start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    if (out[i] == U'\n') {
      ++out_line;
      line_start = i + 1;
    }
  }
  std::size_t occurrence = 0;
  for (std::size_t i = line_start; i <= index; ++i) occurrence += out[i] == c;

  if (count_lines(input) == count_lines(output)) {
    const std::u32string in = utf8::decode(input);
    std::size_t in_line = line, column = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (in[i] == U'\n') {
        ++in_line;
        column = 0;
        continue;
      }
      ++column;
      if (in_line == out_line && in[i] == c && --occurrence == 0) {
        return "line " + std::to_string(in_line) + ", column " + std::to_string(column);
      }
    }
  }
  return "line " + std::to_string(out_line) + ", column " + std::to_string(index - line_start + 1) +
         " of the converted text";
}

std::string describe(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return code;
  return std::string(code) + " (" + utf8::encode(c) + ")";
}

struct Job {
  Encoding from;
  Encoding to;
  bool bytes;  // the legacy side is 8-bit bytes, not UTF-8 characters
};

// The converted form of one input, or nullopt with a message printed. The
// input starts `before` bytes into all the input of this run.
std::optional<std::string> convert_input(const std::string& raw, const std::string& what,
                                         const Job& job, Progress& progress, std::size_t before) {
  std::string text;
  if (job.from != Encoding::Unicode && job.bytes) {
    text = cp1252_decode(raw);
  } else if (!check_utf8(raw, what)) {
    return std::nullopt;
  } else {
    text = raw;
    // A byte-order mark is a signature of the file, not text; legacy bytes
    // have no place for it.
    if (job.from == Encoding::Unicode && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  }
  const bool encode = job.to != Encoding::Unicode && job.bytes;

  std::string out;
  out.reserve(raw.size() * 2);
  std::size_t line = 1, done_raw = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = rest.size();
    if (end > kPiece) {
      const auto nl = rest.rfind('\n', kPiece);
      end = nl == std::string_view::npos ? rest.find('\n', kPiece) : nl;
      end = end == std::string_view::npos ? rest.size() : end + 1;
    }
    const std::string_view piece = rest.substr(0, end);
    std::string converted = convert(piece, job.from, job.to);
    if (encode) {
      Cp1252Encoded bytes = cp1252_encode(converted);
      if (bytes.unencodable) {
        const Cp1252Unencodable& bad = *bytes.unencodable;
        std::fprintf(stderr, "varnel: %s: %s: %s has no byte in %s; nothing written\n",
                     what.c_str(),
                     position(piece, converted, line, bad.position, bad.character).c_str(),
                     describe(bad.character).c_str(), name(job.to));
        return std::nullopt;
      }
      converted = std::move(bytes.bytes);
    }
    out += converted;
    line += count_lines(piece);
    rest.remove_prefix(end);
    // Progress in input bytes; with byte input a character of text is one byte.
    done_raw += job.from != Encoding::Unicode && job.bytes ? utf8::length(piece) : piece.size();
    progress.at(before + done_raw);
  }
  return out;
}

// Writes `data` to `path` through a temporary file in the same folder, so
// that the file is either replaced whole or left as it was.
bool write_file(const fs::path& path, const std::string& data) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string pattern = (folder / (".varnel-convert-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    std::fprintf(stderr, "varnel: cannot write in %s\n", folder.string().c_str());
    return false;
  }
  bool ok = true;
  for (std::size_t at = 0; ok && at < data.size();) {
    const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
    if (n <= 0) {
      ok = false;
    } else {
      at += static_cast<std::size_t>(n);
    }
  }
  std::error_code error;
  if (fs::exists(path, error)) {
    // Keep the permissions of the file being replaced.
    ::fchmod(fd, static_cast<mode_t>(fs::status(path, error).permissions() & fs::perms::mask));
  } else {
    // A new file gets what the user's umask gives any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  ok = ::close(fd) == 0 && ok;
  if (ok) {
    fs::rename(pattern, path, error);
    ok = !error;
  }
  if (!ok) {
    std::fprintf(stderr, "varnel: cannot write %s\n", path.string().c_str());
    fs::remove(pattern, error);
  }
  return ok;
}

bool write_stdout(const std::string& data) {
  return std::fwrite(data.data(), 1, data.size(), stdout) == data.size() &&
         std::fflush(stdout) == 0;
}

int run(const Options& options) {
  const Job job{encoding(options.from), encoding(options.to),
                options.legacy_bytes || (!options.legacy_utf8 && !options.files.empty())};

  if (options.files.empty()) {
    const std::string raw = read_stdin();
    Progress progress(raw.size(), raw.size() >= kProgressFrom && ::isatty(STDERR_FILENO));
    const auto out = convert_input(raw, "standard input", job, progress, 0);
    if (!out) return 1;
    if (!options.output.empty()) return write_file(options.output, *out) ? 0 : 1;
    return write_stdout(*out) ? 0 : 1;
  }

  // With -o and more than one file, or an existing folder, each file goes
  // into that folder under its own name.
  std::error_code error;
  const bool into_folder = !options.output.empty() && fs::is_directory(options.output, error);
  std::size_t total = 0;
  for (const std::string& file : options.files) {
    const auto size = fs::file_size(file, error);
    if (!error) total += size;
  }
  Progress progress(total, total >= kProgressFrom && ::isatty(STDERR_FILENO));

  std::size_t converted = 0, failed = 0, before = 0;
  std::set<fs::path> written;
  // A file named twice would be converted twice over, or overwritten.
  const auto first_time = [&](const fs::path& target) {
    fs::path key = fs::weakly_canonical(target, error);
    if (error) key = target;
    if (written.insert(key).second) return true;
    std::fprintf(stderr, "varnel: %s was already written by this run; not written again\n",
                 target.string().c_str());
    return false;
  };
  for (const std::string& file : options.files) {
    const auto raw = read_file(file);
    if (!raw) {
      ++failed;
      continue;
    }
    const auto out = convert_input(*raw, file, job, progress, before);
    before += raw->size();
    bool ok = out.has_value();
    if (ok) {
      if (options.in_place) {
        ok = first_time(file) && write_file(file, *out);
      } else if (into_folder) {
        const fs::path target = fs::path(options.output) / fs::path(file).filename();
        ok = first_time(target) && write_file(target, *out);
      } else if (!options.output.empty()) {
        ok = write_file(options.output, *out);
      } else {
        progress.clear();
        ok = write_stdout(*out);
      }
    }
    ok ? ++converted : ++failed;
  }
  std::fprintf(stderr, "varnel: %zu %s converted, %zu failed\n", converted,
               converted == 1 ? "file" : "files", failed);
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
  auto* in_place = cmd->add_flag("--in-place", options->in_place, "replace each file");
  output->excludes(in_place);
  auto* bytes = cmd->add_flag("--legacy-bytes", options->legacy_bytes,
                              "legacy text is 8-bit bytes, each the Windows-1252 character of its "
                              "glyph (default for files)");
  auto* chars = cmd->add_flag(
      "--legacy-utf8", options->legacy_utf8,
      "legacy text is those Windows-1252 characters in UTF-8 (default for standard input)");
  bytes->excludes(chars);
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
