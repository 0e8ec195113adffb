// The loose-typing word index of a dictionary file, read once for every
// session that opens the same file: it is immutable and a few megabytes.
// The cache is an object its owner hands to the sessions that share it (the
// C interface keeps one for the sessions it makes); sessions may run on
// different threads, so it locks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

#include "common/result.hpp"
#include "loose/index.hpp"
#include "spelling/model.hpp"
#include "store/dictionary.hpp"

namespace varnel::rank {

// The index stored in `dictionary`, read straight from the file and checked;
// fails when the file has none (NotFound), or one that is damaged or of
// another version.
Result<loose::Index> read_loose_index(const Dictionary& dictionary);
// The spelling model stored in `dictionary`, checked; fails the same way.
Result<spelling::Model> read_spelling_model(const Dictionary& dictionary);

class IndexCache {
 public:
  // The index stored in `dictionary` (opened from `path`): the same object
  // for every caller while any holds it. Fails as read_loose_index does.
  Result<std::shared_ptr<const loose::Index>> get(std::string_view path,
                                                  const Dictionary& dictionary);
  // Its spelling model, shared the same way; null when it has none or it is
  // damaged (typing goes on with the exact conversion alone).
  std::shared_ptr<const spelling::Model> spelling(std::string_view path,
                                                  const Dictionary& dictionary);

 private:
  // The file, its size and its time: a rebuilt file is read anew.
  using Key = std::tuple<std::string, std::uintmax_t, long long>;
  std::mutex mutex_;
  static Key key_of(std::string_view path);
  std::map<Key, std::weak_ptr<const loose::Index>> entries_;
  std::map<Key, std::weak_ptr<const spelling::Model>> models_;
};

}  // namespace varnel::rank
