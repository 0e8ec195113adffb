#include "rows/index_cache.hpp"

#include <filesystem>
#include <system_error>

namespace varnel::rank {

Result<loose::Index> read_loose_index(const Dictionary& dictionary) {
  Result<loose::Index> index =
      fail(ErrorCode::NotFound, "the dictionary has no loose-typing index");
  dictionary.read_loose_index([&](std::size_t size, const Dictionary::BlobReader& read) {
    index = loose::Index::read(size, read);
  });
  return index;
}

Result<std::shared_ptr<const loose::Index>> IndexCache::get(std::string_view path,
                                                            const Dictionary& dictionary) {
  std::error_code ec;
  const std::filesystem::path file(path);
  const auto canonical = std::filesystem::weakly_canonical(file, ec).string();
  const auto size = std::filesystem::file_size(file, ec);
  const auto time = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
  const Key key{ec ? std::string(path) : canonical, ec ? 0 : size, ec ? 0 : time};

  std::lock_guard lock(mutex_);
  if (auto found = entries_.find(key); found != entries_.end()) {
    if (auto index = found->second.lock()) return index;
  }
  Result<loose::Index> read = read_loose_index(dictionary);
  if (!read) return read.failure();
  auto index = std::make_shared<const loose::Index>(std::move(read).value());
  std::erase_if(entries_, [](const auto& entry) { return entry.second.expired(); });
  entries_[key] = index;
  return index;
}

}  // namespace varnel::rank
