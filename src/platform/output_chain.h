/*
 * The output chain: the last step of writing, turning the program's text
 * (code page 932 with ANSI sequences) into what the output in front of the
 * user can show.  Two stages, the escape filter and the converter, each a
 * byte stream with a little state, so that a sequence or a double-byte
 * character split between two writes is joined again.  Neither stage runs
 * when the output is a file or a pipe and NO_COLOR is not set: those get
 * the program's bytes exactly.
 */
#ifndef ZAVCALC_OUTPUT_CHAIN_H
#define ZAVCALC_OUTPUT_CHAIN_H

#include <cstddef>

#include "platform/cp932_convert.h"
#include "platform/escape_filter.h"
#include "platform/text_sink.h"

/* What the output is, as the start-up has learnt it. */
struct OutputForm {
    bool noColor;            /* colours and renditions left out */
    bool terminal;           /* a terminal: the cursor homed after a clear */
    bool withoutSequences;   /* a console that would print escape sequences as text */
    const char* charset;     /* the text converted into it; null or code page 932: as it is */
};

/* Whether the environment asks for output without colours: NO_COLOR set,
 * and not empty.  Names are compared as the system compares them: exactly,
 * or (Windows) in either case. */
bool no_color_asked(char* const* environment, bool namesInEitherCase);

struct OutputChain {
    bool terminal;           /* the output is a terminal */
    bool filtering;          /* the escape filter runs */
    EscapeFilter escapes;
    bool converting;         /* the converter runs */
    Cp932Converter converter;
    TextSink raw;            /* the bytes that leave the program */
};

/* Sets up the chain for the form of output.  Gives false when the
 * conversion cannot be had; the chain then passes text unconverted. */
bool output_chain_start(OutputChain* chain, OutputForm form, TextSink raw);

/* Whether text passes through unchanged: nothing to filter or convert. */
inline bool output_chain_is_plain(const OutputChain* chain)
{
    return !chain->filtering && !chain->converting;
}

void output_chain_write(OutputChain* chain, const char* bytes, size_t count);

/* From now on the chain converts into charset, whatever it did before;
 * false when that conversion cannot be had: the text then passes
 * unconverted. */
bool output_chain_convert_into(OutputChain* chain, const char* charset);

/* From now on colours and renditions are left out, as NO_COLOR leaves
 * them, unless the output is a terminal. */
void output_chain_colours_only_on_terminal(OutputChain* chain);

/* Hands on whatever the stages still hold; the chain can go on afterwards. */
void output_chain_finish(OutputChain* chain);

/* Gives back the converter; the chain is plain afterwards. */
void output_chain_end(OutputChain* chain);

#endif
