// varnel convert end to end: the built command run on files and standard
// input in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/cp1252.hpp"
#include "engine/legacy/proshika.hpp"
#include "support/hunspell_words.hpp"

namespace varnel {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class Convert : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "varnel-convert-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void write(const std::string& name, const std::string& data) const {
    std::ofstream(path(name), std::ios::binary) << data;
  }

  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  bool exists(const std::string& name) const { return fs::exists(path(name)); }

  // Runs `varnel convert ARGS` in the folder with `input` on standard input.
  Outcome run(const std::string& args, const std::string& input = "") const {
    write(".in", input);
    const std::string command = "cd '" + dir_.string() + "' && '" VARNEL_COMMAND "' convert " +
                                args + " < .in > .out 2> .err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(".out"), read(".err")};
  }

  fs::path dir_;
};

const std::string kUnicode = "আমার সোনার বাংলা\nকর্ম\n";
// The same in Proshika bytes.
const std::string kBytes =
    "\x42\x6A\xA1\x6C\x20\xAD\x70\xA1\x65\xA1\x6C\x20\x68\xA1\x77\x6D\xA1\n\x4C\x6A\xD1\n";

TEST_F(Convert, StandardInputIsUtf8CharactersUnlessBytesAreAsked) {
  Outcome r = run("--from unicode --to proshika", kUnicode);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, cp1252_decode(kBytes));
  EXPECT_EQ(r.err, "");  // no summary without files

  r = run("--from unicode --to proshika --legacy-bytes", kUnicode);
  EXPECT_EQ(r.out, kBytes);
  r = run("--from proshika --to unicode", cp1252_decode(kBytes));
  EXPECT_EQ(r.out, kUnicode);
  r = run("--from proshika --to unicode --legacy-bytes", kBytes);
  EXPECT_EQ(r.out, kUnicode);
}

TEST_F(Convert, FilesAreBytesUnlessUtf8IsAsked) {
  write("u.txt", kUnicode);
  write("p.bin", kBytes);
  Outcome r = run("--from unicode --to proshika u.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBytes);
  EXPECT_EQ(r.err, "varnel: 1 file converted, 0 failed\n");

  EXPECT_EQ(run("--from proshika --to unicode p.bin").out, kUnicode);
  write("bom.txt", "\xEF\xBB\xBF" + kUnicode);  // as some editors save UTF-8
  EXPECT_EQ(run("--from unicode --to proshika bom.txt").out, kBytes);
  EXPECT_EQ(run("--from unicode --to proshika --legacy-utf8 u.txt").out, cp1252_decode(kBytes));
}

TEST_F(Convert, EveryByteIsACharacterIncludingTheUndefinedOnes) {
  // Bytes without a glyph come through as their Windows-1252 characters; the
  // five bytes Windows-1252 leaves undefined as C1 controls, and back.
  const std::string bytes = "\x81\x8D\x8F\x90\x9D\x80\x22";
  write("p.bin", bytes);
  Outcome r = run("--from proshika --to unicode p.bin");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\u0081\u008D\u008F\u0090\u009D\u20AC\"");
  write("u.txt", r.out);
  EXPECT_EQ(run("--from unicode --to proshika u.txt").out, bytes);
}

TEST_F(Convert, ACharacterWithoutAByteFailsThatFileOnly) {
  write("bad.txt", "কর্ম\nকখ ঌ, ঌ\n");
  write("good.txt", "কর্ম\n");
  Outcome r = run("--from unicode --to proshika bad.txt good.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\x4C\x6A\xD1\n");  // good.txt only
  EXPECT_EQ(r.err,
            "varnel: bad.txt: line 2, column 4: U+098C (ঌ) has no byte in Proshika; nothing "
            "written\nvarnel: 1 file converted, 1 failed\n");

  // With UTF-8 characters on the legacy side the character is simply kept.
  r = run("--from unicode --to proshika --legacy-utf8 bad.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, unicode_to_proshika("কর্ম\nকখ ঌ, ঌ\n"));

  r = run("--from unicode --to proshika bad.txt -o out.bin");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(exists("out.bin"));
}

// A ZWNJ after a virama that the bytes cannot hold (দ্‌ক: its bytes would be
// those of the conjunct দ্ক) is left out of the bytes, and the text converts;
// the ones they hold (কোদ্‌লা, ক্‌ত) come back, and as UTF-8 characters every
// one is kept and read back.
TEST_F(Convert, AZwnjTheBytesCannotHoldIsLeftOut) {
  const std::string text = "কোদ্\u200Cলা\nয\u09BCো ক্\u200Cত দ্\u200Cক\n";
  write("zwnj.txt", text);
  Outcome r = run("--from unicode --to proshika zwnj.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run("--from proshika --to unicode --legacy-bytes", r.out).out,
            "কোদ্\u200Cলা\nয\u09BCো ক্\u200Cত দ্ক\n");
  r = run("--from unicode --to proshika --legacy-utf8 zwnj.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(run("--from proshika --to unicode --legacy-utf8", r.out).out, text);
}

TEST_F(Convert, InPlaceReplacesEachFileThatConverts) {
  write("a.txt", kUnicode);
  write("b.txt", "ঌ\n");
  fs::permissions(path("a.txt"), fs::perms::owner_read | fs::perms::owner_write);
  Outcome r = run("--from unicode --to proshika --in-place a.txt b.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read("a.txt"), kBytes);
  EXPECT_EQ(fs::status(path("a.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read("b.txt"), "ঌ\n");
  EXPECT_EQ(run("--from proshika --to unicode --in-place a.txt").status, 0);
  EXPECT_EQ(read("a.txt"), kUnicode);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".varnel-convert"), std::string::npos);
  }
}

TEST_F(Convert, OutputFileOrFolder) {
  write("a.txt", kUnicode);
  write("b.txt", "কর্ম\n");
  EXPECT_EQ(run("--from unicode --to proshika a.txt -o a.bin").status, 0);
  EXPECT_EQ(read("a.bin"), kBytes);
  EXPECT_EQ(run("--from unicode --to proshika -o s.bin", kUnicode).status, 0);
  EXPECT_EQ(read("s.bin"), cp1252_decode(kBytes));

  fs::create_directory(path("out"));
  Outcome r = run("--from unicode --to proshika a.txt b.txt -o out");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read("out/a.txt"), kBytes);
  EXPECT_EQ(read("out/b.txt"), "\x4C\x6A\xD1\n");
  EXPECT_EQ(r.err, "varnel: 2 files converted, 0 failed\n");
}

TEST_F(Convert, BadArgumentsAreExitTwo) {
  write("a.txt", kUnicode);
  write("b.txt", kUnicode);
  for (const char* args : {
           "--from unicode --to unicode a.txt",
           "--from latin --to proshika a.txt",
           "--from unicode a.txt",
           "--from unicode --to proshika --in-place",
           "--from unicode --to proshika --in-place -o x a.txt",
           "--from unicode --to proshika --legacy-bytes --legacy-utf8 a.txt",
           "--from unicode --to proshika a.txt b.txt -o not-a-folder",
       }) {
    EXPECT_EQ(run(args).status, 2) << args;
  }
  EXPECT_FALSE(exists("not-a-folder"));
}

TEST_F(Convert, UnreadableOrIllFormedInputFails) {
  write("bad.txt", "ক\xff");
  Outcome r = run("--from unicode --to proshika bad.txt missing.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("bad.txt is not valid UTF-8 (byte 3)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cannot read missing.txt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("0 files converted, 2 failed"), std::string::npos) << r.err;
}

// Running text from the hunspell-bn words, `size` bytes or a little more.
// Real words, without ZWNJ: Proshika bytes cannot hold every ZWNJ after a
// virama, and these texts are about size, order and places.
std::string bengali_text(std::size_t size) {
  const std::vector<std::string> words = varnel::testing::hunspell_bn_words();
  std::string text;
  for (std::size_t n = 1; n <= words.size() && text.size() < size; ++n) {
    std::string word = words[n - 1];
    for (auto at = word.find("\u200C"); at != std::string::npos; at = word.find("\u200C")) {
      word.erase(at, 3);
    }
    text += word;
    text += n % 9 == 0 ? '\n' : ' ';
  }
  while (text.size() < size) text += "আমার সোনার বাংলা, আমি তোমায় ভালোবাসি।\n";
  return text;
}

// Large inputs are converted a piece at a time; the result is the same as
// converting the whole text at once.
TEST_F(Convert, LargeInputsConvertAsOneText) {
  const std::string unicode = bengali_text(600 * 1024);
  write("u.txt", unicode);
  const std::string proshika = unicode_to_proshika(unicode);
  const std::string bijoy = unicode_to_bijoy(unicode);

  Outcome r = run("--from unicode --to proshika --legacy-utf8 u.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == proshika);
  EXPECT_EQ(r.err, "varnel: 1 file converted, 0 failed\n");  // no progress bar off a terminal
  r = run("--from proshika --to unicode", proshika);
  EXPECT_TRUE(r.out == proshika_to_unicode(proshika));
  r = run("--from unicode --to bijoy", unicode);
  EXPECT_TRUE(r.out == bijoy);
  r = run("--from bijoy --to unicode", bijoy);
  EXPECT_TRUE(r.out == bijoy_to_unicode(bijoy));
  r = run("--from bijoy --to proshika", bijoy);
  EXPECT_TRUE(r.out == unicode_to_proshika(bijoy_to_unicode(bijoy)));
}

// Past the first block of input, on one long line: still the whole-text
// result, and a failure near the end still writes nothing and names its place.
TEST_F(Convert, LongLinesStreamAsOneText) {
  std::string line = bengali_text(3 * 1024 * 1024);
  std::replace(line.begin(), line.end(), '\n', ' ');
  write("u.txt", line);
  Outcome r = run("--from unicode --to bijoy --legacy-utf8 u.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == unicode_to_bijoy(line));
  r = run("--from bijoy --to proshika --legacy-utf8", unicode_to_bijoy(line));
  EXPECT_TRUE(r.out == unicode_to_proshika(bijoy_to_unicode(unicode_to_bijoy(line))));

  write("bad.txt", "ক\n" + line + "ঌ\n");
  r = run("--from unicode --to proshika bad.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "varnel: bad.txt: line 2, column " + std::to_string(utf8::length(line) + 1) +
                       ": U+098C (ঌ) has no byte in Proshika; nothing written\n"
                       "varnel: 0 files converted, 1 failed\n");
  r = run("--from unicode --to proshika --legacy-bytes", "ক\n" + line + "\xff");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "varnel: standard input is not valid UTF-8 (byte " +
                       std::to_string(line.size() + 4) + ")\n");
}

TEST_F(Convert, AFolderIsOneFailedInput) {
  write("a.txt", kUnicode);
  write("b.txt", "কর্ম\n");
  fs::create_directory(path("folder"));
  const Outcome r = run("--from unicode --to proshika a.txt folder b.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBytes + "\x4C\x6A\xD1\n");
  EXPECT_EQ(r.err,
            "varnel: cannot read folder: it is a folder\nvarnel: 2 files converted, 1 failed\n");
}

TEST_F(Convert, InPlaceThroughALinkWritesItsFile) {
  fs::create_directory(path("texts"));
  write("texts/a.txt", kUnicode);
  fs::create_symlink("texts/a.txt", path("link.txt"));
  const Outcome r = run("--from unicode --to proshika --in-place link.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ(read("texts/a.txt"), kBytes);
  for (const auto& entry : fs::directory_iterator(path("texts"))) {
    EXPECT_EQ(entry.path().filename().string().find(".varnel-convert"), std::string::npos);
  }
}

// Several files at once give what one at a time gives: the same output in
// the same order, the same messages, the same counts.
TEST_F(Convert, JobsChangeNothingButTheTime) {
  const auto name_of = [](int i) { return std::string("f").append(std::to_string(i)) + ".txt"; };
  std::string files;
  for (int i = 0; i < 12; ++i) {
    const std::string name = name_of(i);
    write(name, i % 5 == 3 ? "কখ ঌ\n" : bengali_text(static_cast<std::size_t>(i) * 40000));
    files += " " + name;
  }
  files += " missing.txt";
  const Outcome one = run("--from unicode --to proshika -j 1" + files);
  EXPECT_EQ(one.status, 1);
  EXPECT_NE(one.err.find("10 files converted, 3 failed"), std::string::npos) << one.err;
  for (const char* jobs : {" -j 2", " -j 5", ""}) {
    const Outcome many = run(std::string("--from unicode --to proshika") + jobs + files);
    EXPECT_EQ(many.status, one.status);
    EXPECT_TRUE(many.out == one.out) << jobs;
    EXPECT_EQ(many.err, one.err);
  }
  fs::create_directory(path("one"));
  fs::create_directory(path("many"));
  EXPECT_EQ(run("--from unicode --to proshika -j 1 -o one" + files).err,
            run("--from unicode --to proshika -j 4 -o many" + files).err);
  for (int i = 0; i < 12; ++i) {
    const std::string name = name_of(i);
    EXPECT_EQ(exists("one/" + name), exists("many/" + name));
    if (exists("one/" + name)) {
      EXPECT_TRUE(read("one/" + name) == read("many/" + name));
    }
  }
}

// One large file on several threads (its pieces converted at once): the same
// output, and the same failure message, as on one.
TEST_F(Convert, OneFileOnSeveralThreadsIsTheSame) {
  const std::string unicode = bengali_text(3 * 1024 * 1024);
  const std::string half = unicode.substr(0, unicode.find('\n', unicode.size() / 2) + 1);
  write("u.txt", unicode);
  write("bad.txt", half + "কখ ঌ\n" + unicode);
  write("b.bin", run("--from unicode --to bijoy u.txt").out);
  for (const char* args :
       {"--from unicode --to bijoy u.txt", "--from bijoy --to unicode b.bin",
        "--from bijoy --to proshika b.bin", "--from unicode --to proshika bad.txt",
        "--from unicode --to bijoy --legacy-utf8 bad.txt"}) {
    const Outcome one = run(std::string(args) + " -j 1");
    const Outcome many = run(std::string(args) + " -j 3");
    EXPECT_EQ(many.status, one.status) << args;
    EXPECT_TRUE(many.out == one.out) << args;
    EXPECT_EQ(many.err, one.err) << args;
  }
  EXPECT_NE(read("b.bin").size(), 0u);
}

TEST_F(Convert, AFullDiskFails) {
  write("u.txt", kUnicode);
  for (const char* args : {"u.txt", "--legacy-utf8 u.txt", ""}) {
    const std::string command = "cd '" + dir_.string() +
                                "' && '" VARNEL_COMMAND "' convert --from unicode --to bijoy " +
                                std::string(args) + " < u.txt > /dev/full 2> .err";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << args;
    EXPECT_NE(read(".err").find("cannot write standard output"), std::string::npos) << args;
  }
}

TEST_F(Convert, ProgressBarOnATerminal) {
  if (std::system("command -v script > /dev/null") != 0) GTEST_SKIP() << "no script(1)";
  write("u.txt", bengali_text(1200 * 1024));
  // script(1) gives the command a terminal; standard output goes to a file.
  const std::string command = "cd '" + dir_.string() +
                              "' && script -qec \"'" VARNEL_COMMAND
                              "' convert --from unicode --to proshika --legacy-utf8 u.txt "
                              "-o p.txt\" /dev/null > .tty < /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string tty = read(".tty");
  EXPECT_NE(tty.find("converting ["), std::string::npos) << tty;
  EXPECT_NE(tty.find("100%"), std::string::npos) << tty;
  EXPECT_NE(tty.find("1 file converted, 0 failed"), std::string::npos) << tty;

  write("small.txt", kUnicode);
  const std::string small = "cd '" + dir_.string() +
                            "' && script -qec \"'" VARNEL_COMMAND
                            "' convert --from unicode --to proshika small.txt -o s.bin\" "
                            "/dev/null > .tty < /dev/null";
  ASSERT_EQ(std::system(small.c_str()), 0);
  EXPECT_EQ(read(".tty").find("converting"), std::string::npos);
}

// Runs a bash script in the folder; its exit status.
int shell(const fs::path& dir, const std::string& script) {
  const std::string command = "cd '" + dir.string() + "' && bash -c '" + script + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What is not a regular file is written through, as a shell redirect writes
// it, never replaced by one: a FIFO stays a FIFO, /dev/stdout is standard
// output.
TEST_F(Convert, ATargetThatIsNotAFileIsWrittenThrough) {
  write("a.txt", kUnicode);
  Outcome r = run("--from unicode --to proshika a.txt -o /dev/stdout");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kBytes);
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(
      shell(dir_, "cat pipe > got & \"" VARNEL_COMMAND
                  "\" convert --from unicode --to proshika a.txt -o pipe; s=$?; wait; exit $s"),
      0);
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
  EXPECT_EQ(read("got"), kBytes);
}

// A replaced file keeps its owner, group and mode; one nobody may write is
// refused unless forced.
TEST_F(Convert, AReplacedFileKeepsItsOwnerAndWriteProtection) {
  write("a.txt", kUnicode);
  write("ro.bin", "old");
  fs::permissions(path("ro.bin"), fs::perms::owner_read | fs::perms::group_read);
  Outcome r = run("--from unicode --to proshika a.txt -o ro.bin");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "varnel: ro.bin is write-protected\nvarnel: 0 files converted, 1 failed\n");
  EXPECT_EQ(read("ro.bin"), "old");
  r = run("--from unicode --to proshika --force a.txt -o ro.bin");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read("ro.bin"), kBytes);
  EXPECT_EQ(fs::status(path("ro.bin")).permissions(),
            fs::perms::owner_read | fs::perms::group_read);

  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  write("theirs.txt", kUnicode);
  ASSERT_EQ(::chown(path("theirs.txt").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path("theirs.txt").c_str(), 0640), 0);
  r = run("--from unicode --to proshika --in-place theirs.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read("theirs.txt"), kBytes);
  struct stat st {};
  ASSERT_EQ(::stat(path("theirs.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A conversion ended by SIGINT, SIGTERM or SIGHUP leaves no hidden partial
// file beside its target.
TEST_F(Convert, ASignalRemovesThePartialFile) {
  ASSERT_EQ(::mkfifo(path("in").c_str(), 0600), 0);
  for (const char* signal : {"INT", "TERM", "HUP"}) {
    const std::string script =
        "set -m; \"" VARNEL_COMMAND
        "\" convert --from unicode --to proshika -o out.bin < in 2> /dev/null & pid=$!; "
        "exec 3> in; printf \"আমি \" >&3; "
        "for i in $(seq 1 500); do compgen -G \".varnel-convert-*\" > /dev/null && break; "
        "sleep 0.01; done; compgen -G \".varnel-convert-*\" > /dev/null || exit 3; "
        "kill -" +
        std::string(signal) +
        " $pid; wait $pid; s=$?; exec 3>&-; "
        "compgen -G \".varnel-convert-*\" > /dev/null && exit 4; [ $s -gt 128 ] || exit 5";
    EXPECT_EQ(shell(dir_, script), 0) << "SIG" << signal;
  }
  EXPECT_FALSE(exists("out.bin"));
}

// A file named again is converted once: the later names are not read again
// (they now hold the converted text).
TEST_F(Convert, AFileNamedTwiceInPlaceIsConvertedOnce) {
  write("f.txt", kUnicode);
  const Outcome r = run("--from unicode --to proshika --in-place f.txt f.txt ./f.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read("f.txt"), kBytes);
  EXPECT_EQ(r.err,
            "varnel: f.txt was already written by this run; not written again\n"
            "varnel: ./f.txt was already written by this run; not written again\n"
            "varnel: 1 file converted, 2 failed\n");
}

// A text that gives no place to cut it within the bound fails at once,
// without holding the whole input.
TEST_F(Convert, AClusterWithoutEndFailsClearly) {
  std::string cluster = "আমি\n";
  while (cluster.size() < 5u << 20) cluster += "ক্";
  write("c.txt", cluster);
  const Outcome r = run("--from unicode --to bijoy c.txt -o c.bin");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "varnel: c.txt: line 2 runs on for more than 4.0 MB without white space or another "
            "place where the conversion may cut it; nothing written\n"
            "varnel: 0 files converted, 1 failed\n");
  EXPECT_FALSE(exists("c.bin"));
}

}  // namespace
}  // namespace varnel
