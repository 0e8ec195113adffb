// NSBundle of the platform stand-in: an application bundle folder
// (Name.app/Contents/{Info.plist, MacOS/, Resources/}), its Info.plist values
// and its resource files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "mac/platform/plist.hpp"

namespace varnel::platform {

class NSBundle {
 public:
  // The bundle at `bundlePath` (the Name.app folder). Its Contents/Info.plist
  // is read once, here; a missing or unreadable one gives a bundle without
  // Info.plist values, as on the platform.
  explicit NSBundle(std::filesystem::path bundlePath);

  // The bundle the running executable belongs to: the Name.app folder when
  // the executable is Name.app/Contents/MacOS/<file>, otherwise the
  // executable's own folder.
  static NSBundle mainBundle();

  const std::filesystem::path& bundlePath() const { return bundlePath_; }

  // The Info.plist value for `key`, or nullptr when there is none.
  const PlistValue* objectForInfoDictionaryKey(const std::string& key) const;

  // The CFBundleIdentifier string, if the Info.plist has one.
  std::optional<std::string> bundleIdentifier() const;

  // Contents/Resources/<name>.<type> when that file exists.
  std::optional<std::string> pathForResource_ofType(const std::string& name,
                                                    const std::string& type) const;

 private:
  std::filesystem::path bundlePath_;
  InfoDictionary info_;
};

}  // namespace varnel::platform
