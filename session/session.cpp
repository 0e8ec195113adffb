#include "session/session.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "common/utf8.hpp"
#include "loose/search.hpp"
#include "rows/query.hpp"

namespace varnel {

namespace {

// Keys a word has before the spelling model is asked (rows/loose_rows.cpp).
constexpr std::size_t kSpellingKeys = 3;

constexpr std::size_t kRows = 5;
// Bytes of composition the dictionary is asked about without first checking
// its longest word.
constexpr std::size_t kShortText = 96;

bool printable(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F); }

// Sentence punctuation: in loose typing it ends the word (the phonetic
// scheme would take "," and the others into the composition).
bool ends_loose_word(char32_t c) {
  return c == U',' || c == U';' || c == U'?' || c == U'!' || c == U'"' || c == U')';
}

std::string lower(const std::u32string& keys) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(utf8::encode(keys));
  s.toLower(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace

std::vector<std::string> Session::candidates() const {
  std::vector<std::string> texts;
  texts.reserve(row_count());
  for (std::size_t i = 0; i < row_count(); ++i) texts.push_back(row(i));
  return texts;
}

std::string Session::finish() {
  std::string word = std::move(text_);
  dari_pending_ = false;
  clear_text();
  keys_.clear();
  clear_rows();
  selected_ = 0;
  engine_.reset();
  return word;
}

std::string Session::chosen() const {
  if (selected_ < row_count()) return row(selected_);
  return text_;
}

void Session::learn(const std::string& word) {
  if (!settings_.learn || private_ || !user_) return;
  const Status learned = user_->learn_word(word);
  // Only the store's own failures are told: a word it does not take (one
  // letter, Latin text) is no failure.
  const ErrorCode code = learned ? ErrorCode::Failed : learned.code();
  const bool store_failed = code == ErrorCode::Database || code == ErrorCode::Io ||
                            code == ErrorCode::Busy || code == ErrorCode::Full;
  if (!store_failed || learn_failure_told_) return;
  learn_failure_told_ = true;
  note("cannot learn words in the user store " + user_path_ + ": " + learned.error() +
       " (told once a session)");
}

void Session::note(std::string_view problem) {
  if (!problems_.empty()) problems_ += "; ";
  problems_ += problem;
}

void Session::note_index_problem() {
  if (!index_problem_ || index_problem_told_) return;
  // A dictionary without an index is an older one: that matters only to
  // loose typing. A damaged one is worth telling either way.
  if (!settings_.loose && index_problem_->code == ErrorCode::NotFound) return;
  index_problem_told_ = true;
  note(index_problem_->message + "; loose typing offers the exact spelling's words only");
}

void Session::forget_rows() noexcept {
  clear_rows();
  selected_ = 0;
  rows_stale_ = false;
}

void Session::committed(const std::string& word, char32_t end) {
  user_cache_.clear();
  learn(word);
  if (!settings_.loose) return;
  if (word.empty()) {
    previous_.clear();
    return;
  }
  if (settings_.learn && !private_ && user_ && !previous_.empty())
    user_->learn_pair(previous_, word);
  previous_ = end == U' ' && !private_ ? word : std::string();
}

void Session::clear_rows() {
  candidates_.clear();
  composition_row_ = false;
  rows_first_only_ = false;
}

void Session::refresh_rows() {
  clear_rows();
  selected_ = 0;
  // Typing a run of keys builds the rows only where they are needed.
  rows_stale_ = deferring_;
  if (deferring_) return;
  build_rows();
}

void Session::ensure_rows() {
  if (!rows_stale_ && !rows_first_only_) return;
  rows_stale_ = false;
  clear_rows();
  build_rows();
}

void Session::ensure_first_row() {
  if (!rows_stale_) return;
  rows_stale_ = false;
  build_rows(true);
  rows_first_only_ = true;
}

void Session::build_rows(bool first_only) {
  if (dari_pending_ || text_.empty() || !dictionary_ || private_ || !settings_.suggestions ||
      !engine_.is_phonetic()) {
    return;
  }
  // Loose rows need the dictionary's word index; without one, the rows are
  // the ones the exact spelling gives.
  if (settings_.loose && loose_index_) {
    rank::Query query = row_query();
    query.first_only = first_only;
    read_loose_rows(std::move(query));
  } else {
    read_exact_rows(row_query());
  }
}

rank::Query Session::row_query() {
  const std::string& typed = text_;
  rank::Query query;
  query.typed = typed;
  query.limit = kRows;
  // Lower-casing never shortens the keys: longer keys than any roman
  // spelling have no autocorrection.
  if (settings_.autocorrect && keys_.size() <= autocorrect_longest_) {
    if (const auto it = autocorrect_.find(lower(keys_)); it != autocorrect_.end()) {
      query.autocorrection = it->second;
    }
  }
  // Loose rows take learned words through their history; the user's words
  // starting with one or two letters would read a large part of the store on
  // every key and are left until the third.
  const bool user_prefix =
      !settings_.loose || !loose_index_ || utf8::length(std::string_view(typed).substr(0, 12)) >= 3;
  if (user_ && user_prefix) {
    query.user_words = user_cache_.words_starting_with(*user_, typed, kRows);
  }
  return query;
}

namespace {

// With nothing but the composition to offer, the rows are the composition
// alone, whatever the order would be.
bool only_typed(const rank::Query& query) {
  return !query.autocorrection && query.user_words.empty();
}

}  // namespace

void Session::read_loose_rows(rank::Query query) {
  // Keys longer than any word the search reads are not even encoded: they
  // match no word.
  const bool searched = keys_.size() <= loose::kMaxRoman;
  if (!searched && only_typed(query)) {
    composition_row_ = true;
    return;
  }
  const std::string keys = searched ? utf8::encode(keys_) : std::string();
  query.keys = keys;
  query.index = loose_index_.get();
  if (!spelling_path_.empty() && dictionary_ && keys_.size() >= kSpellingKeys) {
    if (indexes_) {
      spelling_ = indexes_->spelling(spelling_path_, *dictionary_);
    } else if (auto model = rank::read_spelling_model(*dictionary_)) {
      spelling_ = std::make_shared<const spelling::Model>(std::move(model).value());
    }
    spelling_path_.clear();
  }
  query.spelling = spelling_.get();
  query.user = user_ ? &*user_ : nullptr;
  query.previous = previous_;
  query.history = &user_cache_.history();
  show_rows(rank::loose_rows(query));
}

void Session::read_exact_rows(rank::Query query) {
  // No dictionary word is, starts with or spells differently a text longer
  // than its longest word: the rows are then the same without asking it.
  // Short texts never ask for that length (its first answer scans the file).
  const std::size_t length = text_.size();
  const bool asks = length <= kShortText || length <= dictionary_->longest_word_bytes();
  if (!asks && only_typed(query)) {
    composition_row_ = true;
    return;
  }
  query.dictionary = asks ? &*dictionary_ : nullptr;
  query.prefer_dictionary = settings_.preselect;
  show_rows(rank::exact_rows(query));
}

void Session::show_rows(rank::Rows rows) {
  candidates_ = std::move(rows.list);
  selected_ = rows.selected;
}

void Session::apply(const KeyEdit& edit) {
  // The composition is UTF-8: erasing characters from its end walks back
  // over their bytes, so a key costs the same at any length.
  std::size_t end = text_.size();
  for (std::size_t n = edit.erase; n > 0 && end > 0; --n) {
    do {
      --end;
    } while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80);
  }
  text_.resize(end);
  text_ += edit.text;
  shown_ = std::min(shown_, end);
}

void Session::clear_text() {
  text_.clear();
  shown_ = 0;
  shown_row_.clear();
}

const std::string* Session::row_shown() const {
  // Only searched keys: past them the rows may hold the whole long text, and
  // showing it by its change keeps a key's cost flat.
  if (!settings_.loose || composition_row_ || dari_pending_ || keys_.size() > loose::kMaxRoman ||
      selected_ >= candidates_.size()) {
    return nullptr;
  }
  return &candidates_[selected_].text;
}

const std::string& Session::composition() const {
  const std::string* row = row_shown();
  return row ? *row : text_;
}

namespace {

// The bytes `a` and `b` begin with alike, ending on a character boundary.
std::size_t common_start(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  const std::size_t most = std::min(a.size(), b.size());
  while (n < most && a[n] == b[n]) ++n;
  return n < a.size() ? utf8::char_start(a, n) : n;
}

}  // namespace

Output Session::show(std::string commit, bool handled) {
  // Within a run of keys only the last one shows the composition.
  if (deferring_) return Output{std::move(commit), 0, {}, handled};
  if (const std::string* row = row_shown()) {
    // What still stands of the composition last shown: the row it showed,
    // or the part of text_ no key has changed since.
    const std::string_view before =
        shown_row_.empty() ? std::string_view(text_).substr(0, shown_) : shown_row_;
    const std::size_t kept = common_start(before, *row);
    Output out{std::move(commit), kept, row->substr(kept), handled};
    shown_row_ = *row;
    shown_ = 0;
    return out;
  }
  if (!shown_row_.empty()) {
    shown_ = common_start(shown_row_, text_);
    shown_row_.clear();
  }
  Output out{std::move(commit), shown_, text_.substr(shown_), handled};
  shown_ = text_.size();
  return out;
}

Output Session::hide(std::string commit, bool handled) {
  shown_ = 0;
  shown_row_.clear();
  return Output{std::move(commit), 0, {}, handled};
}

bool Session::number_pick_applies(char32_t c) const {
  return settings_.number_pick && c >= U'1' && c <= U'9' && !text_.empty() && !dari_pending_;
}

std::string Session::settle_danda(char32_t c) {
  if (!dari_pending_ || c == U'.') return {};
  std::string danda = std::move(text_);
  clear_text();
  dari_pending_ = false;
  return danda;
}

Output Session::type_danda(const KeyEdit& edit, std::string prefix, char32_t c) {
  ensure_first_row();
  const std::string selected = settings_.loose && !text_.empty() ? chosen() : text_;
  clear_rows();
  keys_.clear();
  if (edit.erase > 0) {
    // The second "." took the danda back: a full stop.
    clear_text();
    dari_pending_ = false;
    engine_.reset();
    return hide(edit.text, true);
  }
  if (settings_.loose) committed(selected, c);
  clear_text();
  text_ = edit.text;
  dari_pending_ = true;
  return show(std::move(prefix) + selected, true);
}

Output Session::end_word(char32_t c, std::string prefix) {
  // The selected row is what a space commits; in loose typing, every word end.
  const bool takes_row = c == U' ' || settings_.loose;
  ensure_first_row();
  const std::string row_word = takes_row ? chosen() : std::string();
  const std::string w = finish();
  std::string word = takes_row && !w.empty() ? row_word : w;
  committed(word, c);
  std::string commit = std::move(prefix) + word;
  const bool handled = printable(c);
  if (handled) utf8::append(commit, c);
  return hide(std::move(commit), handled);
}

Output Session::key(char32_t c) {
  if (number_pick_applies(c)) {
    ensure_rows();
    const std::size_t i = c - U'1';
    if (i < row_count()) return pick(i);
  }
  // A danda shown is committed by any key but a second ".".
  std::string prefix = settle_danda(c);
  if (settings_.loose && !text_.empty() && !dari_pending_ && ends_loose_word(c)) {
    ensure_first_row();
    std::string word = chosen();
    finish();
    committed(word, c);
    utf8::append(word, c);
    return hide(std::move(prefix) + word, true);
  }
  // A key the engine refuses ends the word; it changes neither the
  // composition nor the rows before that.
  const KeyResult result = engine_.key(c);
  if (!result) return end_word(c, std::move(prefix));
  if (c == U'.' && engine_.is_phonetic()) return type_danda(*result, std::move(prefix), c);
  apply(*result);
  keys_.push_back(c);
  refresh_rows();
  return show(std::move(prefix), true);
}

Output Session::type(std::u32string_view keys, std::size_t& typed) {
  typed = 0;
  unsent_.clear();
  bool handled = true;
  {
    deferring_ = true;
    struct Undefer {
      bool& deferring;
      ~Undefer() { deferring = false; }
    } undefer{deferring_};
    while (typed < keys.size() && handled) {
      Output out = key(keys[typed++]);
      unsent_ += out.commit;
      handled = out.handled;
    }
  }
  ensure_rows();
  // The composition after the last key, by its change since the one shown
  // before the run (or since the last word a key in the run committed).
  Output out = show(std::exchange(unsent_, {}), handled);
  return out;
}

Output Session::backspace() {
  if (dari_pending_) {
    clear_text();
    dari_pending_ = false;
    engine_.reset();
    return hide({}, true);
  }
  if (keys_.empty()) return hide({}, false);
  // The engine takes its last key back: the composition becomes what the
  // word's other keys type.
  keys_.pop_back();
  if (const KeyResult r = engine_.backspace()) apply(*r);
  refresh_rows();
  return show({}, true);
}

Output Session::accept() {
  if (!text_.empty() && !dari_pending_) {
    std::string w = chosen();
    finish();
    committed(w, U'\n');
    return hide(std::move(w), true);
  }
  return hide(finish(), false);
}

Output Session::cancel() {
  const bool had_text = !text_.empty();
  previous_.clear();
  user_cache_.clear();
  clear_text();
  keys_.clear();
  clear_rows();
  dari_pending_ = false;
  engine_.reset();
  return hide({}, had_text);
}

Output Session::reset() {
  previous_.clear();
  user_cache_.clear();
  return hide(finish(), false);
}

Output Session::move_selection(bool forward) {
  const std::size_t n = row_count();
  if (n == 0) return hide({}, false);
  selected_ = forward ? (selected_ + 1) % n : (selected_ + n - 1) % n;
  return show({}, true);
}

Output Session::pick(std::size_t index) {
  if (index >= row_count()) return hide({}, false);
  std::string w = row(index);
  finish();
  committed(w, U' ');
  w += ' ';
  return hide(std::move(w), true);
}

bool Session::apply_settings(std::string_view document) {
  Result<SettingsDocument> read = read_settings(document);
  if (!read) return false;
  apply_settings(std::move(read).value());
  return true;
}

void Session::apply_settings(SettingsDocument document) {
  if (same_settings(document)) return;
  settings_ = std::move(document.settings);
  note_index_problem();
  options_ = document.options;
  engine_ = Engine::new_for(settings_.layout, options_);
  dari_pending_ = false;
  clear_text();
  keys_.clear();
  refresh_rows();
}

void Session::set_options(PhoneticOptions options) {
  if (options == options_) return;
  options_ = options;
  engine_ = Engine::new_for(settings_.layout, options_);
  dari_pending_ = false;
  clear_text();
  keys_.clear();
  refresh_rows();
}

void Session::set_private(bool on) {
  if (on == private_) return;
  private_ = on;
  clear_rows();
}

Status Session::load_dictionary(std::string_view path) {
  Result<Dictionary> opened = Dictionary::open(path);
  if (!opened) return fail(opened.error());
  std::unordered_map<std::string, std::string> map;
  std::size_t longest = 0;
  for (auto& [roman, target] : opened->autocorrect()) {
    longest = std::max(longest, utf8::length(roman));
    map.insert_or_assign(std::move(roman), phonetic(target));
  }
  autocorrect_ = std::move(map);
  autocorrect_longest_ = longest;
  Result<std::shared_ptr<const loose::Index>> index = fail("");
  if (indexes_) {
    index = indexes_->get(path, *opened);
  } else if (Result<loose::Index> read = rank::read_loose_index(*opened)) {
    index = std::make_shared<const loose::Index>(std::move(read).value());
  } else {
    index = read.failure();
  }
  spelling_.reset();
  spelling_path_ = path;
  index_problem_.reset();
  index_problem_told_ = false;
  if (index) {
    loose_index_ = std::move(index).value();
  } else {
    loose_index_.reset();
    index_problem_ = Error{std::string(path) + ": " + index.error(), index.code()};
    note_index_problem();
  }
  dictionary_.emplace(std::move(opened).value());
  refresh_rows();
  return success();
}

Status Session::open_user_data(std::string_view path) {
  Result<UserData> opened = UserData::open(path);
  if (!opened) return fail(opened.error());
  user_.emplace(std::move(opened).value());
  user_path_ = path;
  learn_failure_told_ = false;
  user_cache_.clear();
  return success();
}

}  // namespace varnel
