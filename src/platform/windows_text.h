/*
 * Windows: the program's text made from the UTF-16 text the system gives
 * (arguments, environment), with the UTF-16 text remembered, so that a
 * name the program is given back, the log's, is opened from what the
 * system gave and never through code page 932.
 */
#ifndef ZAVCALC_WINDOWS_TEXT_H
#define ZAVCALC_WINDOWS_TEXT_H

#include <windows.h>

const UINT CODE_PAGE_932 = 932;

/* The text in code page 932, or, when it holds a character that code page
 * 932 lacks, in UTF-8, as the POSIX program keeps a value it cannot
 * convert: never a look-alike.  Kept with its UTF-16 text for the run;
 * null when memory ran out. */
char* remembered_text(const wchar_t* wide);

/* The UTF-16 text that text came from: text itself made by
 * remembered_text, or the value after the first "=" of a NAME=value text
 * made by it.  Null when text was made otherwise. */
const wchar_t* remembered_wide_text(const char* text);

/* text followed directly by name (code page 932), remembered with the
 * UTF-16 of both joined: text's own when it was remembered; null when
 * memory ran out. */
char* remembered_join(const char* text, const char* name);

/* Code page 932 text in UTF-16, in storage of the caller's (free); null
 * when it cannot be converted or memory ran out. */
wchar_t* wide_from_cp932(const char* text);

#endif
