/* Varnel: the C interface of the Bengali typing engine.
 *
 * A session holds the word being composed. Every call that changes it hands
 * back the text to commit into the document now and the composition to show
 * as marked text (through the two optional out-parameters), and returns
 * whether the key was consumed. Apply the commit text and redraw the
 * composition after every call, whatever the return value; then, if the call
 * returned 0, let the key reach the application.
 *
 * Strings handed out belong to the session and stay valid until the next call
 * on the same session that hands out output (key, type, backspace, accept, cancel,
 * reset, move, pick) or until varnel_session_free; the settings calls never
 * free them, although they change what the next row call answers. A NULL
 * session, a NULL or ill-formed UTF-8 string argument, a negative row index
 * or a rejected code point makes a call return 0 (or NULL) without writing
 * the out-parameters. Calls on one session must not overlap.
 *
 * Rows: after every call, the row calls (row_count, row, selected) answer the
 * rows that pick, move, space and accept work on. With loose typing on, the
 * composition handed out is the selected row (what a space commits) while the
 * word's keys are searched; the exact conversion stays among the rows. A call that changes the
 * rows without handing out output (loading a dictionary, a settings call)
 * changes what they answer: redraw the rows after it too.
 *
 * A settings call (apply_settings, set_options, set_private) that changes no
 * setting leaves the word and its rows alone. Otherwise apply_settings and
 * set_options in the middle of a word end the word as typed, as reset does:
 * nothing is lost, the word is handed back at the front of the commit text of
 * the next call that hands out output, and the composition is empty until
 * then. set_private keeps the word and only drops its rows.
 *
 * No call lets an exception or a signal of its own reach the caller. When
 * memory runs out, a call answers failure (0, or NULL) and the session stays
 * usable: the word is kept, its rows are dropped.
 *
 * Errors: varnel_session_last_error answers why the session's last call did
 * not do all it was asked, as one line for people (a log, a message box), or
 * NULL when it did. That covers a call that failed (returned 0 where 1 means
 * success, or NULL), and what a call that went on met along the way: a
 * setting with a wrong value (ignored, see apply_settings), a dictionary whose
 * loose-typing index cannot be used, a committed word the user store could not
 * learn (told once per session). A key that is not consumed is not an error.
 * Every call except the row calls and last_error itself sets it anew. The
 * string belongs to the session and stays valid until the next such call or
 * varnel_session_free. Messages are for people: branch on return values.
 */
#ifndef VARNEL_H
#define VARNEL_H

#include <stddef.h>
#include <stdint.h>

/* In C++, every call is declared noexcept: nothing unwinds out of it. */
#ifdef __cplusplus
#define VARNEL_NOEXCEPT noexcept
extern "C" {
#else
#define VARNEL_NOEXCEPT
#endif

typedef struct VarnelSession VarnelSession;

/* Session life. varnel_session_new returns NULL only when memory runs out. */
VarnelSession* varnel_session_new(void) VARNEL_NOEXCEPT;
void varnel_session_free(VarnelSession* session) VARNEL_NOEXCEPT;

/* Typing. */
int varnel_session_key(VarnelSession* session, uint32_t code_point, const char** commit,
                       const char** preedit) VARNEL_NOEXCEPT;
/* Types the characters of `text` (UTF-8) as that many varnel_session_key
 * calls would, up to and including the first one not consumed, and answers
 * as one call: `*typed` (when not NULL) gets the bytes of `text` typed, the
 * commit text is all the calls', the composition the last one's, and the
 * return value whether the last character was consumed (1 for an empty
 * text). A caller that got 0 lets that character reach the application and
 * types the rest of `text` in another call. The rows are built only where a
 * character needs them (a word end, a number pick) and after the last: a
 * paste costs a row search per word, not one per character. */
int varnel_session_type(VarnelSession* session, const char* text, size_t* typed,
                        const char** commit, const char** preedit) VARNEL_NOEXCEPT;
int varnel_session_backspace(VarnelSession* session, const char** commit,
                             const char** preedit) VARNEL_NOEXCEPT;
int varnel_session_accept(VarnelSession* session, const char** commit,
                          const char** preedit) VARNEL_NOEXCEPT;
int varnel_session_cancel(VarnelSession* session, const char** commit,
                          const char** preedit) VARNEL_NOEXCEPT;
/* Ends the word, committing the composition as typed. Always returns 0. */
int varnel_session_reset(VarnelSession* session, const char** commit,
                         const char** preedit) VARNEL_NOEXCEPT;

/* Candidate rows. */
int varnel_session_move(VarnelSession* session, int forward, const char** commit,
                        const char** preedit) VARNEL_NOEXCEPT;
int varnel_session_pick(VarnelSession* session, int index, const char** commit,
                        const char** preedit) VARNEL_NOEXCEPT;
int varnel_session_row_count(const VarnelSession* session) VARNEL_NOEXCEPT;
const char* varnel_session_row(const VarnelSession* session, int index) VARNEL_NOEXCEPT;
int varnel_session_selected(const VarnelSession* session) VARNEL_NOEXCEPT;

/* Word stores and settings. */
/* Returns 1 when the dictionary is in use; last_error may still say that its
 * loose-typing index cannot be used (damaged, or missing while loose typing is
 * on), which then offers only the exact spelling's rows. On failure the
 * previous dictionary stays. */
int varnel_session_load_dictionary(VarnelSession* session, const char* path) VARNEL_NOEXCEPT;
int varnel_session_open_user_data(VarnelSession* session, const char* path) VARNEL_NOEXCEPT;
/* Replaces every setting with the document's (missing keys take their
 * defaults) and returns 1. A value of the wrong type or an unknown layout id
 * does not fail the call: that key takes its default, and last_error names
 * the key, the value and what was used instead. Returns 0 and changes
 * nothing, the word included, when the document is not a JSON object (or is
 * nested more than 64 levels deep); last_error says which. */
int varnel_session_apply_settings(VarnelSession* session,
                                  const char* settings_json) VARNEL_NOEXCEPT;
/* Opens "user.sqlite" in `folder` (an older "user.db" there is renamed to it
 * first). The folder must exist. */
int varnel_session_open_user_folder(VarnelSession* session, const char* folder) VARNEL_NOEXCEPT;
void varnel_session_set_options(VarnelSession* session, int bangla_digits, int dari,
                                int visarga) VARNEL_NOEXCEPT;
void varnel_session_set_private(VarnelSession* session, int on) VARNEL_NOEXCEPT;

/* Why the session's last call did not do all it was asked, or NULL (see the
 * opening comment for which calls set it and how long the string lives).
 * NULL for a NULL session. */
const char* varnel_session_last_error(const VarnelSession* session) VARNEL_NOEXCEPT;

/* The library's version, a static string. */
const char* varnel_version(void) VARNEL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* VARNEL_H */
