/*
 * Models an application bundle on disk: the constructor reads Contents/Info.plist once into an
 * in-memory dictionary. Key lookups answer from that dictionary, while resource lookups ask the
 * file system at call time.
 */
#include "mac/platform/bundle.hpp"

#include <system_error>
#include <utility>

namespace varnel::platform {

NSBundle::NSBundle(std::filesystem::path bundlePath) : bundlePath_(std::move(bundlePath)) {
  Result<InfoDictionary> info = read_info_plist((bundlePath_ / "Contents" / "Info.plist").string());
  // A failed read leaves info_ empty, so every later key lookup returns nullptr instead of
  // reporting an error.
  if (info) info_ = std::move(info.value());
}

NSBundle NSBundle::mainBundle() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = executable.parent_path();
  // /x/Foo.app/Contents/MacOS/foo gives /x/Foo.app, while /usr/bin/foo gives /usr/bin; a failed
  // read_symlink leaves an empty path and so an empty bundle folder.
  if (!error && folder.filename() == "MacOS" && folder.parent_path().filename() == "Contents") {
    return NSBundle(folder.parent_path().parent_path());
  }
  return NSBundle(folder);
}

const PlistValue* NSBundle::objectForInfoDictionaryKey(const std::string& key) const {
  const auto found = info_.find(key);
  // The pointer refers into info_ and is valid only while this bundle lives.
  return found == info_.end() ? nullptr : &found->second;
}

std::optional<std::string> NSBundle::bundleIdentifier() const {
  const PlistValue* value = objectForInfoDictionaryKey("CFBundleIdentifier");
  if (value == nullptr || !std::holds_alternative<std::string>(*value)) return std::nullopt;
  return std::get<std::string>(*value);
}

std::optional<std::string> NSBundle::pathForResource_ofType(const std::string& name,
                                                            const std::string& type) const {
  const std::filesystem::path path = bundlePath_ / "Contents" / "Resources" / (name + "." + type);
  std::error_code error;
  // The error_code overload does not throw; a missing path or a directory gives nullopt.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path.string();
}

}  // namespace varnel::platform
