#include "mac/varnel_input_controller.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "common/utf8.hpp"
#include "varnel.h"

namespace varnel::mac {
namespace {

using platform::NSObject;
using platform::NSRange;
using platform::NSUInteger;

// Control, Option and Command: a key with any of them is a shortcut for the
// application. Shift and Caps Lock are part of the character.
constexpr platform::NSEventModifierFlags kShortcutModifiers = platform::NSEventModifierFlagControl |
                                                              platform::NSEventModifierFlagOption |
                                                              platform::NSEventModifierFlagCommand;
static_assert(kShortcutModifiers == 0x1C0000);

// Virtual key codes of the Mac keyboard that never reach the character path.
enum KeyCode : unsigned short {
  kReturn = 36,
  kTab = 48,
  kDelete = 51,
  kEscape = 53,
  kKeypadEnter = 76,
  kHome = 115,
  kPageUp = 116,
  kForwardDelete = 117,
  kEnd = 119,
  kPageDown = 121,
  kLeftArrow = 123,
  kRightArrow = 124,
  kDownArrow = 125,
  kUpArrow = 126,
};

// The first Unicode scalar of `text`, or nothing when it is empty or does
// not start with a well-formed character.
std::optional<char32_t> first_scalar(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
  if (c < 0) return std::nullopt;
  return static_cast<char32_t>(c);
}

// Characters the session never sees: controls, DEL, and the private-use
// block the system gives function and navigation keys.
bool is_typable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0xF700 && c <= 0xF8FF); }

NSUInteger utf16_length(const std::string& text) {
  NSUInteger units = 0;
  for (char32_t c : utf8::decode(text)) units += U16_LENGTH(c);
  return units;
}

}  // namespace

const std::optional<std::string>& VarnelInputController::Class::dictionaryPath() {
  std::call_once(dictionaryPathOnce_,
                 [this] { dictionaryPath_ = bundle_.pathForResource_ofType("words", "sqlite"); });
  return dictionaryPath_;
}

VarnelInputController::VarnelInputController(Class& cls, platform::IMKServer* server,
                                             NSObject* delegate, NSObject* inputClient)
    : IMKInputController(server, delegate, inputClient), class_(cls) {
  session_ = varnel_session_new();
  // Not checked: a dictionary that cannot be opened leaves the session
  // without one, and no rows appear.
  if (const std::optional<std::string>& path = class_.dictionaryPath()) {
    varnel_session_load_dictionary(session_, path->c_str());
  }
}

VarnelInputController::~VarnelInputController() { varnel_session_free(session_); }

template <class Call>
bool VarnelInputController::apply(platform::IMKTextInput& client, Call call) {
  const char* commit = nullptr;
  const char* preedit = nullptr;
  const int result = call(session_, &commit, &preedit);
  show(client, commit == nullptr ? std::string() : std::string(commit),
       preedit == nullptr ? std::string() : std::string(preedit));
  return result != 0;
}

bool VarnelInputController::handle(const platform::NSEvent* event, NSObject* sender) {
  if (event == nullptr || event->type() != platform::NSEventTypeKeyDown) return false;
  auto* client = platform::conformsToProtocol<platform::IMKTextInput>(sender);
  if (client == nullptr) return false;

  if ((event->modifierFlags() & kShortcutModifiers) != 0) {
    endWord(*client);
    return false;
  }

  switch (event->keyCode()) {
    case kReturn:
    case kKeypadEnter:
      if (!rows_.empty()) return apply(*client, varnel_session_accept);
      endWord(*client);
      return false;
    case kDownArrow:
    case kUpArrow:
      if (!rows_.empty()) {
        const int forward = event->keyCode() == kDownArrow ? 1 : 0;
        return apply(*client,
                     [forward](VarnelSession* s, const char** commit, const char** preedit) {
                       return varnel_session_move(s, forward, commit, preedit);
                     });
      }
      endWord(*client);
      return false;
    case kDelete:
      return apply(*client, varnel_session_backspace);
    case kEscape:
      return apply(*client, varnel_session_cancel);
    case kTab:
    case kHome:
    case kEnd:
    case kPageUp:
    case kPageDown:
    case kForwardDelete:
    case kLeftArrow:
    case kRightArrow:
      endWord(*client);
      return false;
    default:
      break;
  }

  // Shift and the keyboard layout are already applied to `characters`; only
  // its first scalar is typed.
  const std::optional<char32_t> c = first_scalar(event->characters());
  if (!c || !is_typable(*c)) {
    endWord(*client);
    return false;
  }
  const auto code_point = static_cast<uint32_t>(*c);
  return apply(*client, [code_point](VarnelSession* s, const char** commit, const char** preedit) {
    return varnel_session_key(s, code_point, commit, preedit);
  });
}

void VarnelInputController::deactivateServer(NSObject* sender) {
  if (auto* client = platform::conformsToProtocol<platform::IMKTextInput>(sender)) {
    endWord(*client);
  }
  if (class_.sharedPanel != nullptr) class_.sharedPanel->hide();
  IMKInputController::deactivateServer(sender);
}

void VarnelInputController::commitComposition(NSObject* sender) {
  if (auto* client = platform::conformsToProtocol<platform::IMKTextInput>(sender)) {
    endWord(*client);
  }
}

std::vector<std::string> VarnelInputController::candidates(NSObject*) { return rows_; }

void VarnelInputController::candidateSelected(const platform::NSAttributedString* candidateString) {
  auto* input = platform::conformsToProtocol<platform::IMKTextInput>(client());
  if (input == nullptr || candidateString == nullptr) return;
  const auto found = std::find(rows_.begin(), rows_.end(), candidateString->string());
  if (found == rows_.end()) return;
  const int index = static_cast<int>(found - rows_.begin());
  apply(*input, [index](VarnelSession* s, const char** commit, const char** preedit) {
    return varnel_session_pick(s, index, commit, preedit);
  });
}

void VarnelInputController::endWord(platform::IMKTextInput& client) {
  apply(client, varnel_session_reset);
}

void VarnelInputController::show(platform::IMKTextInput& client, const std::string& commit,
                                 const std::string& preedit) {
  // The committed word lands in the document before the next composition is
  // drawn after it.
  if (!commit.empty()) client.insertText_replacementRange(commit, notFound_);
  if (!preedit.empty()) {
    // One clause, underlined, the caret after it.
    const platform::NSAttributedString marked(
        preedit, {{platform::NSUnderlineStyleAttributeName, platform::NSUnderlineStyleSingle},
                  {platform::NSMarkedClauseSegmentAttributeName, 0}});
    client.setMarkedText_selectionRange_replacementRange(marked, NSRange{utf16_length(preedit), 0},
                                                         notFound_);
  } else {
    client.setMarkedText_selectionRange_replacementRange(std::string(), NSRange{0, 0}, notFound_);
  }
  showRows();
}

void VarnelInputController::showRows() {
  std::vector<std::string> rows;
  const int n = varnel_session_row_count(session_);
  for (int i = 0; i < n; ++i) {
    if (const char* row = varnel_session_row(session_, i)) rows.emplace_back(row);
  }
  rows_ = std::move(rows);

  platform::IMKCandidates* panel = class_.sharedPanel;
  if (panel == nullptr) return;
  if (!rows_.empty()) {
    // The window fetches the rows again through candidates:.
    panel->updateCandidates();
    panel->show(platform::kIMKLocateCandidatesBelowHint);
  } else {
    panel->hide();
  }
}

}  // namespace varnel::mac
