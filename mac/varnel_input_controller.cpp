#include "mac/varnel_input_controller.hpp"

#include <cstdint>
#include <utility>

namespace varnel::mac {
namespace {

using platform::NSObject;
using platform::NSRange;
using platform::NSUInteger;

// Virtual key codes of the Mac keyboard for keys that type no text, and the
// key symbols they are.
struct KeyCode {
  unsigned short code;
  std::uint32_t symbol;
};
constexpr KeyCode kKeyCodes[] = {
    {36, frontend::keysym::kReturn},      {48, frontend::keysym::kTab},
    {51, frontend::keysym::kBackSpace},   {53, frontend::keysym::kEscape},
    {76, frontend::keysym::kKeypadEnter}, {115, frontend::keysym::kHome},
    {116, frontend::keysym::kPageUp},     {117, frontend::keysym::kDelete},
    {119, frontend::keysym::kEnd},        {121, frontend::keysym::kPageDown},
    {123, frontend::keysym::kLeft},       {124, frontend::keysym::kRight},
    {125, frontend::keysym::kDown},       {126, frontend::keysym::kUp},
};

constexpr std::pair<platform::NSEventModifierFlags, std::uint32_t> kModifiers[] = {
    {platform::NSEventModifierFlagShift, frontend::kShift},
    {platform::NSEventModifierFlagCapsLock, frontend::kCapsLock},
    {platform::NSEventModifierFlagControl, frontend::kControl},
    {platform::NSEventModifierFlagOption, frontend::kAlt},
    {platform::NSEventModifierFlagCommand, frontend::kSuper},
};

// The private-use block the system gives function and navigation keys.
bool is_function_key_character(char32_t c) { return c >= 0xF700 && c <= 0xF8FF; }

}  // namespace

frontend::KeyEvent key_event_of(const platform::NSEvent& event) {
  frontend::KeyEvent key;
  for (const KeyCode& k : kKeyCodes) {
    if (k.code == event.keyCode()) key.symbol = k.symbol;
  }
  // Shift and the keyboard layout are already applied to `characters`.
  const std::optional<char32_t> c = frontend::first_character(event.characters());
  if (!c || !is_function_key_character(*c)) key.text = event.characters();
  for (const auto& [flag, modifier] : kModifiers) {
    if ((event.modifierFlags() & flag) != 0) key.modifiers |= modifier;
  }
  key.release = event.type() == platform::NSEventTypeKeyUp;
  return key;
}

const std::optional<std::string>& VarnelInputController::Class::dictionaryPath() {
  std::call_once(dictionaryPathOnce_,
                 [this] { dictionaryPath_ = bundle_.pathForResource_ofType("words", "sqlite"); });
  return dictionaryPath_;
}

namespace {

// A field with the bundle's dictionary. The stand-in has no log to tell a
// failure in: a dictionary that cannot be opened leaves the session without
// one, and no rows appear.
frontend::Field open_field(VarnelInputController::Class& cls) {
  frontend::Stores stores;
  if (const std::optional<std::string>& path = cls.dictionaryPath()) stores.dictionary = *path;
  std::vector<std::string> warnings;
  return frontend::Field::open(stores, cls.told, warnings);
}

}  // namespace

VarnelInputController::VarnelInputController(Class& cls, platform::IMKServer* server,
                                             NSObject* delegate, NSObject* inputClient)
    : IMKInputController(server, delegate, inputClient), class_(cls), field_(open_field(cls)) {}

bool VarnelInputController::handle(const platform::NSEvent* event, NSObject* sender) {
  if (event == nullptr || event->type() != platform::NSEventTypeKeyDown) return false;
  auto* client = platform::conformsToProtocol<platform::IMKTextInput>(sender);
  if (client == nullptr) return false;
  const frontend::Reaction r = field_.key(key_event_of(*event));
  show(*client, r);
  return r.consumed;
}

void VarnelInputController::deactivateServer(NSObject* sender) {
  if (auto* client = platform::conformsToProtocol<platform::IMKTextInput>(sender)) {
    show(*client, field_.end_word());
  }
  if (class_.sharedPanel != nullptr) class_.sharedPanel->hide();
  IMKInputController::deactivateServer(sender);
}

void VarnelInputController::commitComposition(NSObject* sender) {
  if (auto* client = platform::conformsToProtocol<platform::IMKTextInput>(sender)) {
    show(*client, field_.end_word());
  }
}

std::vector<std::string> VarnelInputController::candidates(NSObject*) { return rows_; }

void VarnelInputController::candidateSelected(const platform::NSAttributedString* candidateString) {
  auto* input = platform::conformsToProtocol<platform::IMKTextInput>(client());
  if (input == nullptr || candidateString == nullptr) return;
  show(*input, field_.pick(field_.find_row(candidateString->string())));
}

void VarnelInputController::show(platform::IMKTextInput& client, const frontend::Reaction& r) {
  if (!r.redraw) return;
  // The committed word lands in the document before the next composition is
  // drawn after it.
  if (!r.commit.empty()) client.insertText_replacementRange(r.commit, notFound_);
  if (!r.preedit.empty()) {
    // One clause, underlined, the caret after it.
    const platform::NSAttributedString marked(
        r.preedit, {{platform::NSUnderlineStyleAttributeName, platform::NSUnderlineStyleSingle},
                    {platform::NSMarkedClauseSegmentAttributeName, 0}});
    client.setMarkedText_selectionRange_replacementRange(
        marked, NSRange{frontend::utf16_length(r.preedit), 0}, notFound_);
  } else {
    client.setMarkedText_selectionRange_replacementRange(std::string(), NSRange{0, 0}, notFound_);
  }
  rows_ = r.rows;
  showRows();
}

void VarnelInputController::showRows() {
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
