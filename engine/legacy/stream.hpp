// Conversion of a text that arrives in blocks of any size (a file or a pipe
// read a block at a time), with memory bounded by the piece size rather than
// the length of the text. The text is converted a piece at a time, each piece
// ending at a cut (engine/legacy/cuts.hpp), so the output is byte for byte
// what converting the whole text at once gives, and a failure names the same
// place in the input.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/legacy/cp1252.hpp"
#include "engine/legacy/cuts.hpp"

namespace varnel::legacy {

// Why a stream stopped.
struct StreamError {
  enum class Kind {
    IllFormed,    // the input is not valid UTF-8 at byte `byte` (from 0)
    Unencodable,  // `character` of the output has no byte in the target encoding
    NoCut,        // `byte` bytes of text, ending on line `line`, hold no place to cut
  };
  Kind kind;
  std::size_t byte = 0;
  char32_t character = 0;
  // Where the character is, from 1 and in characters: in the input, or, when
  // the input cannot tell, in the converted text.
  std::size_t line = 0;
  std::size_t column = 0;
  bool in_converted_text = false;
};

class ConvertStream {
 public:
  static constexpr std::size_t default_piece = std::size_t{1} << 16;
  static constexpr std::size_t default_bound = std::size_t{4} << 20;

  // `bytes`: the legacy side is 8-bit bytes (each the Windows-1252 character
  // of a glyph) rather than those characters in UTF-8. A piece is at least
  // `piece` bytes of text, cut at the first cut after that. Text that runs
  // on for `bound` bytes without a cut (no white space) is cut between
  // syllables where no rule sees across (next_syllable_cut, Unicode text
  // only); without one there either the stream fails (StreamError::NoCut),
  // so that it never holds much more than `bound` bytes.
  ConvertStream(Encoding from, Encoding to, bool bytes, std::size_t piece = default_piece,
                std::size_t bound = default_bound);
  ~ConvertStream();
  ConvertStream(ConvertStream&&) noexcept;
  ConvertStream& operator=(ConvertStream&&) noexcept;

  // Runs each(i) for every i below n, on whatever threads it has, and
  // returns once all have run.
  using ForEach = std::function<void(std::size_t n, const std::function<void(std::size_t)>& each)>;
  // Converts the pieces that one block completes through `for_each` (the
  // caller's threads); by default one after another on the calling thread.
  // The output and any failure are the same.
  void use_for_each(ForEach for_each);

  // Takes the next bytes of the input and appends what can already be
  // converted to `out`. False once the stream has failed (see error()).
  bool feed(std::string_view input, std::string& out);
  // The end of the input: converts the rest.
  bool finish(std::string& out);

  const std::optional<StreamError>& error() const { return error_; }

 private:
  // The second half of a conversion between the legacy encodings: it takes the
  // Unicode of the first half as it comes.
  struct Then {};
  ConvertStream(Then, Encoding to, bool bytes, std::size_t piece, std::size_t bound);

  bool bytes_in() const { return from_ != Encoding::Unicode && bytes_; }
  bool bytes_out() const { return to_ != Encoding::Unicode && bytes_; }
  bool take_utf8(std::string_view input, bool last);
  bool convert_pieces(bool last, std::string& out);
  // Cuts the text held into pieces_ (the last piece up to its end when
  // `last`); false when `bound_` bytes hold no cut.
  bool find_pieces(bool last);
  // A piece converted (and encoded, when bytes are written), apart from the
  // stream's state: several may be made at once.
  struct Prepared {
    std::string converted;
    Cp1252Encoded encoded;
  };
  Prepared prepare(std::string_view piece) const;
  bool convert_piece(std::string_view piece, Prepared& prepared, std::string& out);
  bool pass_on_failure();

  Encoding from_;
  Encoding to_;
  bool bytes_;
  std::size_t piece_;
  std::size_t bound_;
  bool inner_ = false;                   // the second half: its input is converted text
  std::unique_ptr<ConvertStream> then_;  // the second half, for legacy to legacy

  std::string raw_;           // UTF-8 input bytes not yet checked (a split character)
  std::size_t raw_done_ = 0;  // input bytes checked so far
  bool start_ = true;         // no text taken yet (a byte-order mark may come)
  std::string text_;          // text not yet converted (bytes as they came, for bytes in)
  std::size_t scanned_ = 0;   // text_ holds no cut before this byte, past the piece size
  std::optional<StreamError> error_;

  // Where the next piece starts, in the input and in the converted text.
  std::size_t line_ = 1, column_ = 0;
  std::size_t out_line_ = 1, out_column_ = 0;

  std::string converted_;  // scratch
  ForEach for_each_;
  std::vector<std::string_view> pieces_;  // scratch: the pieces of one call
  std::vector<Prepared> prepared_;
};

}  // namespace varnel::legacy
