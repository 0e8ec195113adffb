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
 * on the same session that hands out output (key, backspace, accept, cancel,
 * reset, move, pick) or until varnel_session_free; the settings calls never
 * free them, although they change what the next row call answers. A NULL
 * session, a NULL or ill-formed UTF-8 string argument, a negative row index
 * or a rejected code point makes a call return 0 (or NULL) without writing
 * the out-parameters. Calls on one session must not overlap.
 *
 * A settings call (apply_settings, set_options) in the middle of a word ends
 * the word as typed, as reset does: nothing is lost, the word is handed back
 * at the front of the commit text of the next call that hands out output, and
 * the composition is empty until then. set_private keeps the word and only
 * drops its rows.
 */
#ifndef VARNEL_H
#define VARNEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VarnelSession VarnelSession;

/* Session life. varnel_session_new never returns NULL. */
VarnelSession* varnel_session_new(void);
void varnel_session_free(VarnelSession* session);

/* Typing. */
int varnel_session_key(VarnelSession* session, uint32_t code_point, const char** commit,
                       const char** preedit);
int varnel_session_backspace(VarnelSession* session, const char** commit, const char** preedit);
int varnel_session_accept(VarnelSession* session, const char** commit, const char** preedit);
int varnel_session_cancel(VarnelSession* session, const char** commit, const char** preedit);
/* Ends the word, committing the composition as typed. Always returns 0. */
int varnel_session_reset(VarnelSession* session, const char** commit, const char** preedit);

/* Candidate rows. */
int varnel_session_move(VarnelSession* session, int forward, const char** commit,
                        const char** preedit);
int varnel_session_pick(VarnelSession* session, int index, const char** commit,
                        const char** preedit);
int varnel_session_row_count(const VarnelSession* session);
const char* varnel_session_row(const VarnelSession* session, int index);
int varnel_session_selected(const VarnelSession* session);

/* Word stores and settings. */
int varnel_session_load_dictionary(VarnelSession* session, const char* path);
int varnel_session_open_user_data(VarnelSession* session, const char* path);
/* Replaces every setting with the document's (missing keys take their
 * defaults) and returns 1; returns 0 and changes nothing, the word included,
 * when the document is not a JSON object. */
int varnel_session_apply_settings(VarnelSession* session, const char* settings_json);
/* Opens "user.sqlite" in `folder` (an older "user.db" there is renamed to it
 * first). The folder must exist. */
int varnel_session_open_user_folder(VarnelSession* session, const char* folder);
void varnel_session_set_options(VarnelSession* session, int bangla_digits, int dari, int visarga);
void varnel_session_set_private(VarnelSession* session, int on);

/* The library's version, a static string. */
const char* varnel_version(void);

#ifdef __cplusplus
}
#endif

#endif /* VARNEL_H */
