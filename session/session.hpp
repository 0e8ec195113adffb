// The typing session: the state of one composition behind the C interface —
// the word and the keys that made it, the engine, the candidate rows, the
// open word stores and the settings. Every typing operation answers with an
// Output: the text to commit now, the composition to show, and whether the
// key was consumed.
//
// A key changes only the end of a long word, so the composition is handed
// over by its change: the bytes the previous output showed that still stand,
// and the rest. Past every word store's reach the only row is the
// composition itself, and it is not copied into a row either.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "loose/index.hpp"
#include "rows/index_cache.hpp"
#include "rows/query.hpp"
#include "rows/rank.hpp"
#include "rows/user_cache.hpp"
#include "session/engine_choice.hpp"
#include "session/settings.hpp"
#include "store/dictionary.hpp"
#include "store/user_data.hpp"

namespace varnel {

struct Output {
  std::string commit;
  // The composition to show: the first `kept` bytes of the composition the
  // previous output showed, then `preedit`. When `kept` is not 0 the whole
  // is the session's `composition()`.
  std::size_t kept = 0;
  std::string preedit;
  bool handled = false;
};

class Session {
 public:
  // `indexes`, when given, is where the session reads a dictionary's loose
  // index, shared with the other sessions it serves; it must outlive the
  // session. Without one the session reads its own.
  explicit Session(rank::IndexCache* indexes = nullptr) : indexes_(indexes) {}

  // Typing.
  Output key(char32_t c);
  // Types `keys` as that many key() calls would, up to and including the
  // first key not consumed (`typed` says how many were typed), and answers
  // as one output: all the text committed, the composition after the last
  // key, whether it was consumed. The rows are built only where a key needs
  // them (a word end, a number pick) and after the last: a paste costs a row
  // search per word, not per key.
  Output type(std::u32string_view keys, std::size_t& typed);
  // What a run of keys that failed midway had committed (its words ended
  // and gone from the composition), for the caller to hand out.
  std::string take_unsent() { return std::exchange(unsent_, {}); }
  Output backspace();
  Output accept();
  Output cancel();
  Output reset();

  // Candidate rows.
  Output move_selection(bool forward);
  Output pick(std::size_t index);
  // The texts of the candidate list, in order.
  std::vector<std::string> candidates() const;
  std::size_t row_count() const { return composition_row_ ? 1 : candidates_.size(); }
  // Row `i` (below row_count()); the composition itself when
  // row_is_composition(i).
  const std::string& row(std::size_t i) const {
    return composition_row_ ? text_ : candidates_[i].text;
  }
  bool row_is_composition(std::size_t) const { return composition_row_; }
  std::size_t selected() const { return selected_; }

  // Settings and word stores. Each settings change discards the composition;
  // a call that changes no setting changes nothing, the word and its rows
  // included.
  bool apply_settings(std::string_view document);
  void apply_settings(SettingsDocument document);
  bool same_settings(const SettingsDocument& document) const {
    return document.settings == settings_ && document.options == options_;
  }
  void set_options(PhoneticOptions options);
  void set_private(bool on);
  // Fails with the store's reason. A dictionary whose loose-typing index
  // cannot be used is still loaded; take_problems() then says why.
  Status load_dictionary(std::string_view path);
  Status open_user_data(std::string_view path);

  // Drops the rows (the word stays): what a caller does when it cannot
  // finish a call.
  void forget_rows() noexcept;
  // What the session met since it was last asked, as clauses of one line:
  // the first word the user store could not learn (once per session), a
  // loose-typing index it cannot use (once per dictionary), the values a
  // settings document got wrong. Empty when nothing.
  std::string take_problems() { return std::exchange(problems_, {}); }

  const std::string& text() const { return text_; }
  // The composition shown: the exact conversion, or in loose typing the
  // selected row (what a space commits) while the keys are searched.
  const std::string& composition() const;
  const std::u32string& keys() const { return keys_; }
  bool dari_pending() const { return dari_pending_; }
  const Settings& settings() const { return settings_; }
  const PhoneticOptions& options() const { return options_; }
  bool is_private() const { return private_; }

 private:
  std::string finish();
  std::string chosen() const;
  void learn(const std::string& word);
  // A word committed by a word end: learned, and in loose typing remembered
  // as the previous word (with the pair learned) when a space ended it.
  void committed(const std::string& word, char32_t end);
  // The rows for the composition, in three steps: what the rows are asked
  // (the autocorrection, the user's words), then the loose or the exact
  // reader.
  void refresh_rows();
  // Builds the rows a run of keys left for later (see type()), if any.
  void ensure_rows();
  // Within a run, what a word end commits: the rows as far as they decide
  // their first one (see rank::Query::first_only).
  void ensure_first_row();
  void build_rows(bool first_only = false);
  rank::Query row_query();
  void read_loose_rows(rank::Query query);
  void read_exact_rows(rank::Query query);
  void show_rows(rank::Rows rows);
  void clear_rows();
  void apply(const KeyEdit& edit);
  void clear_text();
  // The row shown as the composition instead of text_, if any.
  const std::string* row_shown() const;
  // The output showing the composition, or showing none.
  Output show(std::string commit, bool handled);
  Output hide(std::string commit, bool handled);
  bool number_pick_applies(char32_t c) const;
  void note(std::string_view problem);
  // Notes why the dictionary's loose-typing index cannot be used, once, when
  // loose typing is on (a damaged one whatever the setting).
  void note_index_problem();
  // The steps of a key: the danda shown before it, the word it ends, a
  // danda (or full stop) it types.
  std::string settle_danda(char32_t c);
  Output end_word(char32_t c, std::string prefix);
  Output type_danda(const KeyEdit& edit, std::string prefix, char32_t c);

  Settings settings_;
  std::string text_;       // the composition (UTF-8)
  std::u32string keys_;    // the keys the engine accepted into the word
  std::size_t shown_ = 0;  // leading bytes of text_ the composition last shown has too
  // The row the composition last showed instead of text_ (loose typing shows
  // what a space commits); empty when it showed text_.
  std::string shown_row_;
  // Within type(): rows are built only when needed, and `rows_stale_` says
  // the rows are still to be built for the composition.
  bool deferring_ = false;
  bool rows_stale_ = false;
  bool rows_first_only_ = false;  // candidates_ decide the first row only
  std::string unsent_;            // what type() committed so far
  std::vector<rank::Candidate> candidates_;
  bool composition_row_ = false;  // the rows are the composition alone (candidates_ is empty)
  std::size_t selected_ = 0;
  Engine engine_;
  std::optional<Dictionary> dictionary_;
  std::optional<UserData> user_;
  std::unordered_map<std::string, std::string> autocorrect_;  // roman -> Bengali
  std::size_t autocorrect_longest_ = 0;                       // characters of its longest roman key
  rank::IndexCache* indexes_ = nullptr;                       // not owned
  std::shared_ptr<const loose::Index> loose_index_;           // shared through indexes_
  // The dictionary's spelling model, read when a word first has three keys
  // (reading it would double the first session's work): shared through
  // indexes_.
  std::shared_ptr<const spelling::Model> spelling_;
  std::string spelling_path_;   // the dictionary to read it from; empty once read
  std::string previous_;        // loose typing: the word committed before this one
  rank::UserCache user_cache_;  // the user store's answers for this word
  PhoneticOptions options_;
  bool private_ = false;
  bool dari_pending_ = false;  // the composition is a danda the full stop produced
  std::string problems_;       // see take_problems()
  std::string user_path_;      // the user store's file, for messages
  bool learn_failure_told_ = false;
  // Why the dictionary's loose-typing index is not used; whether it was told.
  std::optional<Error> index_problem_;
  bool index_problem_told_ = false;
};

}  // namespace varnel
