/*
 * The output chain: the escape filter, then the converter, then the raw
 * output.
 */
#include "platform/output_chain.h"

namespace {

// Passes text through an optional escape filter and an optional converter to a raw sink, with two
// flags in the chain choosing the stages. The filter writes to a sink that leads back into the
// chain, so filtered and unfiltered text meet in the same conversion step. Starting comes first,
// since it resets all the state the other calls share.
const char NO_COLOR_NAME[] = "NO_COLOR";

/* The value of entry when its name is name, or null. */
const char* value_named(const char* entry, const char* name, bool namesInEitherCase)
{
    size_t i = 0;
    for (; name[i] != '\0'; i++) {
        char c = namesInEitherCase ? ascii_upper(entry[i]) : entry[i];
        if (c != name[i])
            return nullptr;
    }
    // A longer name fails here: NO_COLORS=1 matches eight letters, then has S where = must stand.
    // A shorter entry has already failed in the loop, at its ending null.
    return entry[i] == '=' ? entry + i + 1 : nullptr;
}

void convert_stage(void* context, const char* bytes, size_t count)
{
    OutputChain* chain = static_cast<OutputChain*>(context);
    if (chain->converting)
        cp932_convert(&chain->converter, bytes, count, chain->raw);
    else
        sink_put(chain->raw, bytes, count);
}

TextSink converter_sink(OutputChain* chain)
{
    return TextSink{convert_stage, chain};
}

}  // namespace

bool no_color_asked(char* const* environment, bool namesInEitherCase)
{
    for (char* const* entry = environment; *entry != nullptr; entry++) {
        const char* value = value_named(*entry, NO_COLOR_NAME, namesInEitherCase);
        // The first entry of that name decides: NO_COLOR= gives false even if another follows.
        if (value != nullptr)
            return value[0] != '\0';
    }
    return false;
}

bool output_chain_start(OutputChain* chain, OutputForm form, TextSink raw)
{
    *chain = OutputChain{};
    chain->raw = raw;
    chain->terminal = form.terminal;
    chain->escapes.dropAll = form.withoutSequences;
    chain->escapes.dropRenditions = form.noColor;
    chain->escapes.homeAfterClear = form.terminal;
    chain->filtering = form.noColor || form.terminal || form.withoutSequences;
    if (form.charset == nullptr || charset_is_cp932(form.charset))
        return true;
    chain->converting = cp932_converter_open(&chain->converter, form.charset);
    return chain->converting;
}

void output_chain_write(OutputChain* chain, const char* bytes, size_t count)
{
    if (chain->filtering)
        escape_filter_write(&chain->escapes, bytes, count, converter_sink(chain));
    else
        convert_stage(chain, bytes, count);
}

bool output_chain_convert_into(OutputChain* chain, const char* charset)
{
    // Text still held was written for the old character set, so it goes out before the converter
    // is replaced.
    output_chain_finish(chain);
    if (chain->converting)
        cp932_converter_close(&chain->converter);
    chain->converting = cp932_converter_open(&chain->converter, charset);
    return chain->converting;
}

void output_chain_colours_only_on_terminal(OutputChain* chain)
{
    if (chain->terminal)
        return;
    chain->escapes.dropRenditions = true;
    chain->filtering = true;
}

void output_chain_finish(OutputChain* chain)
{
    // The filter goes first, because what it lets go still passes through the converter.
    if (chain->filtering)
        escape_filter_finish(&chain->escapes, converter_sink(chain));
    if (chain->converting)
        cp932_convert_finish(&chain->converter, chain->raw);
}

void output_chain_end(OutputChain* chain)
{
    // Bytes still held are not written here; output_chain_finish does that.
    if (chain->converting)
        cp932_converter_close(&chain->converter);
    *chain = OutputChain{};
}
