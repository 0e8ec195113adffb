/*
 * Reads a dictionary's loose-typing index and spelling model and shares each among callers opening
 * the same file. Both caches key on the resolved path, size and last write time and hold weak
 * pointers, so an object lives only while some caller holds it and a rebuilt file is read anew.
 * Each lookup holds the mutex across the read, so two sessions asking at once read the file only
 * once.
 */
#include "rows/index_cache.hpp"

#include <filesystem>
#include <system_error>

namespace varnel::rank {

Result<loose::Index> read_loose_index(const Dictionary& dictionary) {
  // Starts as NotFound and changes only if the dictionary calls back with a blob; the read's
  // result, success or failure, then replaces it.
  Result<loose::Index> index =
      fail(ErrorCode::NotFound, "the dictionary has no loose-typing index");
  dictionary.read_loose_index([&](std::size_t size, const Dictionary::BlobReader& read) {
    index = loose::Index::read(size, read);
  });
  return index;
}

Result<spelling::Model> read_spelling_model(const Dictionary& dictionary) {
  const std::optional<std::string> bytes = dictionary.spelling_model();
  if (!bytes) return fail(ErrorCode::NotFound, "the dictionary has no spelling model");
  return spelling::Model::from_bytes(*bytes);
}

IndexCache::Key IndexCache::key_of(std::string_view path) {
  std::error_code ec;
  const std::filesystem::path file(path);
  // Each call clears ec when it succeeds, so the test below reflects only last_write_time; when
  // that fails the key is the path as given with size and time zero.
  const auto canonical = std::filesystem::weakly_canonical(file, ec).string();
  const auto size = std::filesystem::file_size(file, ec);
  const auto time = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
  return Key{ec ? std::string(path) : canonical, ec ? 0 : size, ec ? 0 : time};
}

Result<std::shared_ptr<const loose::Index>> IndexCache::get(std::string_view path,
                                                            const Dictionary& dictionary) {
  const Key key = key_of(path);
  std::lock_guard lock(mutex_);
  if (auto found = entries_.find(key); found != entries_.end()) {
    // An entry whose object has expired is read again and replaced below.
    if (auto index = found->second.lock()) return index;
  }
  Result<loose::Index> read = read_loose_index(dictionary);
  if (!read) return read.failure();
  auto index = std::make_shared<const loose::Index>(std::move(read).value());
  // Expired entries are pruned only when a new object is stored, so dead keys do not pile up.
  std::erase_if(entries_, [](const auto& entry) { return entry.second.expired(); });
  entries_[key] = index;
  return index;
}

std::shared_ptr<const spelling::Model> IndexCache::spelling(std::string_view path,
                                                            const Dictionary& dictionary) {
  const Key key = key_of(path);
  std::lock_guard lock(mutex_);
  if (auto found = models_.find(key); found != models_.end()) {
    if (auto model = found->second.lock()) return model;
  }
  std::shared_ptr<const spelling::Model> model;
  // A missing or damaged model returns null and caches nothing, so the next call tries reading it
  // again.
  if (auto read = read_spelling_model(dictionary)) {
    model = std::make_shared<const spelling::Model>(std::move(read).value());
  }
  std::erase_if(models_, [](const auto& entry) { return entry.second.expired(); });
  if (model) models_[key] = model;
  return model;
}

}  // namespace varnel::rank
