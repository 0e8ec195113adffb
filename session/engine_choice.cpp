/*
 * Routes a session's keys to the phonetic engine or a built-in fixed layout held in one variant.
 * For a fixed layout, base_key turns the produced character back into its US key and shift flag,
 * first through the kShifted pairs, then the A to Z range.
 */
#include "session/engine_choice.hpp"

#include <array>

#include "engine/fixed/builtin.hpp"

namespace varnel {

namespace {

// The shift pairs of a US keyboard: typed symbol, then its unshifted key.
constexpr std::array<std::pair<char32_t, char32_t>, 21> kShifted = {{
    {U'!', U'1'}, {U'@', U'2'}, {U'#', U'3'},  {U'$', U'4'}, {U'%', U'5'},  {U'^', U'6'},
    {U'&', U'7'}, {U'*', U'8'}, {U'(', U'9'},  {U')', U'0'}, {U'_', U'-'},  {U'+', U'='},
    {U'{', U'['}, {U'}', U']'}, {U'|', U'\\'}, {U':', U';'}, {U'"', U'\''}, {U'<', U','},
    {U'>', U'.'}, {U'?', U'/'}, {U'~', U'`'},
}};

}  // namespace

std::pair<char32_t, bool> base_key(char32_t typed) {
  for (const auto& [symbol, key] : kShifted) {
    if (symbol == typed) return {key, true};
  }
  // An upper-case letter maps to its lower-case key with shift: "Q" gives "q", true.
  if (typed >= U'A' && typed <= U'Z') return {typed - U'A' + U'a', true};
  return {typed, false};
}

Engine Engine::new_for(std::string_view layout_id, PhoneticOptions options) {
  // Only an id with built-in layout text is parsed; if parsing fails, the phonetic engine with the
  // given options is used instead.
  if (builtin_layout_text(layout_id)) {
    if (Result<Layout> layout = builtin_layout(layout_id))
      return Engine(Fixed(std::move(layout).value()));
  }
  return Engine(Phonetic::with_options(options));
}

KeyResult Engine::key(char32_t c) {
  // The phonetic engine takes the character as typed; only a fixed layout gets the base key and
  // shift flag.
  if (auto* phonetic = std::get_if<Phonetic>(&v_)) return phonetic->key(c);
  const auto [key, shift] = base_key(c);
  return std::get<Fixed>(v_).key(key, shift);
}

KeyResult Engine::backspace() {
  return std::visit([](auto& engine) { return engine.backspace(); }, v_);
}

void Engine::reset() {
  std::visit([](auto& engine) { engine.reset(); }, v_);
}

}  // namespace varnel
