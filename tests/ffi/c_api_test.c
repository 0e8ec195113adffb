/* The C interface used from C: NULL handles, NULL out-parameters, rejected
 * code points, the lifetime of handed-out strings and the last error. */
#include <stdio.h>
#include <string.h>

#include "varnel.h"

static int failures = 0;

#define CHECK(cond)                                                      \
  do {                                                                   \
    if (!(cond)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                        \
    }                                                                    \
  } while (0)

int main(void) {
  const char* commit = "untouched";
  const char* preedit = "untouched";
  VarnelSession* s;

  /* A NULL handle writes nothing and answers 0. */
  CHECK(varnel_session_key(NULL, 'k', &commit, &preedit) == 0);
  CHECK(varnel_session_backspace(NULL, &commit, &preedit) == 0);
  CHECK(varnel_session_accept(NULL, &commit, &preedit) == 0);
  CHECK(varnel_session_cancel(NULL, &commit, &preedit) == 0);
  CHECK(varnel_session_reset(NULL, &commit, &preedit) == 0);
  CHECK(varnel_session_move(NULL, 1, &commit, &preedit) == 0);
  CHECK(varnel_session_pick(NULL, 0, &commit, &preedit) == 0);
  CHECK(varnel_session_row_count(NULL) == 0);
  CHECK(varnel_session_row(NULL, 0) == NULL);
  CHECK(varnel_session_selected(NULL) == 0);
  CHECK(varnel_session_load_dictionary(NULL, "x") == 0);
  CHECK(varnel_session_open_user_data(NULL, "x") == 0);
  CHECK(varnel_session_open_user_folder(NULL, "x") == 0);
  CHECK(varnel_session_apply_settings(NULL, "{}") == 0);
  varnel_session_set_options(NULL, 1, 1, 1);
  varnel_session_set_private(NULL, 1);
  varnel_session_free(NULL);
  CHECK(varnel_session_last_error(NULL) == NULL);
  CHECK(strcmp(commit, "untouched") == 0 && strcmp(preedit, "untouched") == 0);

  s = varnel_session_new();
  CHECK(s != NULL);

  /* Rejected code points leave the out-parameters alone. */
  CHECK(varnel_session_key(s, 0xD800, &commit, &preedit) == 0);
  CHECK(varnel_session_key(s, 0x110000, &commit, &preedit) == 0);
  CHECK(strcmp(commit, "untouched") == 0 && strcmp(preedit, "untouched") == 0);

  /* NULL or ill-formed string arguments are refused. */
  CHECK(varnel_session_load_dictionary(s, NULL) == 0);
  CHECK(varnel_session_open_user_data(s, NULL) == 0);
  CHECK(varnel_session_apply_settings(s, NULL) == 0);
  CHECK(varnel_session_apply_settings(s, "\xff{}") == 0);
  CHECK(varnel_session_load_dictionary(s, "/nonexistent/\xc3") == 0);

  /* The last error says why a call failed, and is cleared by the next call. */
  CHECK(varnel_session_last_error(s) != NULL &&
        strstr(varnel_session_last_error(s), "not valid UTF-8") != NULL);
  CHECK(varnel_session_load_dictionary(s, "/nonexistent/words.sqlite") == 0);
  CHECK(varnel_session_last_error(s) != NULL &&
        strstr(varnel_session_last_error(s), "/nonexistent/words.sqlite") != NULL);
  CHECK(varnel_session_open_user_data(s, "/nonexistent/user.sqlite") == 0);
  CHECK(varnel_session_last_error(s) != NULL &&
        strstr(varnel_session_last_error(s), "cannot open the user store") != NULL);
  CHECK(varnel_session_apply_settings(s, "[]") == 0);
  CHECK(varnel_session_last_error(s) != NULL &&
        strstr(varnel_session_last_error(s), "not a JSON object") != NULL);
  CHECK(varnel_session_key(s, 0xD800, NULL, NULL) == 0);
  CHECK(varnel_session_last_error(s) != NULL &&
        strstr(varnel_session_last_error(s), "U+D800") != NULL);
  /* Settings values of the wrong type are ignored, each with its reason. */
  CHECK(varnel_session_apply_settings(s, "{\"typing.dari\": \"no\", \"layout\": 5}") == 1);
  CHECK(varnel_session_last_error(s) != NULL &&
        strstr(varnel_session_last_error(s), "\"typing.dari\" must be true or false") != NULL &&
        strstr(varnel_session_last_error(s), "unknown layout 5") != NULL);
  CHECK(varnel_session_apply_settings(s, "{}") == 1);
  CHECK(varnel_session_last_error(s) == NULL);
  CHECK(varnel_session_apply_settings(s, "[]") == 0);
  CHECK(varnel_session_row_count(s) == 0); /* the row calls leave it */
  CHECK(varnel_session_last_error(s) != NULL);
  CHECK(varnel_session_backspace(s, &commit, &preedit) == 0); /* not consumed: no error */
  CHECK(varnel_session_last_error(s) == NULL);

  /* Either out-parameter may be NULL. */
  CHECK(varnel_session_key(s, 'k', NULL, NULL) == 1);
  CHECK(varnel_session_key(s, 'o', &commit, NULL) == 1);
  CHECK(strcmp(commit, "") == 0);
  CHECK(varnel_session_key(s, 'r', NULL, &preedit) == 1);
  CHECK(strcmp(preedit, "\xe0\xa6\x95\xe0\xa6\xb0") == 0); /* কর */

  /* A NUL key never reaches the caller as a NUL inside a string. */
  CHECK(varnel_session_reset(s, &commit, &preedit) == 0);
  CHECK(strcmp(commit, "\xe0\xa6\x95\xe0\xa6\xb0") == 0);
  CHECK(varnel_session_key(s, 0, &commit, &preedit) == 0);
  CHECK(commit[0] == '\0' && preedit[0] == '\0');

  /* Negative indexes answer nothing and write nothing. */
  commit = preedit = "untouched";
  CHECK(varnel_session_row(s, -1) == NULL);
  CHECK(varnel_session_pick(s, -1, &commit, &preedit) == 0);
  CHECK(strcmp(commit, "untouched") == 0 && strcmp(preedit, "untouched") == 0);

  /* A settings document that is not an object changes nothing. */
  CHECK(varnel_session_apply_settings(s, "null") == 0);
  CHECK(varnel_session_apply_settings(s, "42") == 0);
  CHECK(varnel_session_apply_settings(s, "[]") == 0);

  /* A settings call in the middle of a word hands the word to the next call. */
  CHECK(varnel_session_key(s, 'k', &commit, &preedit) == 1);
  CHECK(varnel_session_apply_settings(s, "{\"typing.number_pick\": true}") == 1);
  varnel_session_set_options(s, 1, 1, 1);
  CHECK(varnel_session_key(s, ' ', &commit, &preedit) == 1);
  CHECK(strcmp(commit, "\xe0\xa6\x95 ") == 0); /* ক and the space */
  CHECK(strcmp(preedit, "") == 0);

  /* One that changes no setting leaves the word alone. */
  CHECK(varnel_session_key(s, 'k', &commit, &preedit) == 1);
  CHECK(varnel_session_apply_settings(s,
                                      "{\"typing.number_pick\": true, "
                                      "\"typing.bangla_digits\": true}") == 1);
  varnel_session_set_options(s, 1, 1, 1);
  varnel_session_set_private(s, 0);
  CHECK(varnel_session_key(s, 'a', &commit, &preedit) == 1);
  CHECK(strcmp(commit, "") == 0 && strcmp(preedit, "\xe0\xa6\x95\xe0\xa6\xbe") == 0); /* কা */

  CHECK(strcmp(varnel_version(), VARNEL_EXPECTED_VERSION) == 0);
  varnel_session_free(s);

  if (failures == 0) printf("c_api_test: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
