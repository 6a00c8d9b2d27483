/* The processor check: the fast loops run only where the processor reports
 * every instruction set their targets name. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fast/fast_target.h"
#include "fast/processor_check.h"

namespace {

#if ZAVCALC_VECTOR

// Tests which reported instruction sets let the fast loops run, in builds where ZAVCALC_VECTOR is
// nonzero. FAST_TARGETS_ALL is split at its commas, lists with one set left out are joined again,
// and fast_loops_in_use is asked under each pretended report.
std::vector<std::string> target_sets()
{
    std::vector<std::string> sets;
    std::string all = FAST_TARGETS_ALL;
    // The last set has no comma after it: comma then becomes all.size(), at moves one past that,
    // and the loop ends.
    for (size_t at = 0; at <= all.size();) {
        size_t comma = all.find(',', at);
        if (comma == std::string::npos)
            comma = all.size();
        sets.push_back(all.substr(at, comma - at));
        at = comma + 1;
    }
    return sets;
}

// Leaves out the set equal to without; an empty without keeps every named set. The comma goes
// before each set but the first, so dropping the first leaves no stray comma.
std::string joined(const std::vector<std::string>& sets, const std::string& without)
{
    std::string list;
    for (const std::string& set : sets) {
        if (set != without)
            list += (list.empty() ? "" : ",") + set;
    }
    return list;
}

class ProcessorCheckTest : public ::testing::Test {
protected:
    void TearDown() override { pretend_processor_reports(nullptr); }
};

TEST_F(ProcessorCheckTest, EverySetOfTheTargetsIsAskedFor)
{
    const std::vector<std::string> sets = target_sets();
    const std::string all = joined(sets, "");
    pretend_processor_reports(all.c_str());
    EXPECT_TRUE(fast_loops_in_use()) << "a set the check cannot ask about: " << all;
    for (const std::string& missing : sets) {
        const std::string reported = joined(sets, missing);
        pretend_processor_reports(reported.c_str());
        EXPECT_FALSE(fast_loops_in_use()) << missing << " missing";
    }
}

TEST_F(ProcessorCheckTest, Bmi1MissingRefusesTheFastLoops)
{
    // This list has bmi2 but not bmi, so a check that searched for bmi as a bare substring would
    // pass here by mistake.
    pretend_processor_reports("avx,avx2,bmi2,fma,popcnt,sse4.2");
    EXPECT_FALSE(fast_loops_in_use());
    pretend_processor_reports("");
    EXPECT_FALSE(fast_loops_in_use());
    pretend_processor_reports("avx2,bmi,popcnt");
    // The avoid switch outranks a sufficient report. The test sets it back itself, since TearDown
    // resets only the pretended report.
    avoid_fast_loops(true);
    EXPECT_FALSE(fast_loops_in_use());
    avoid_fast_loops(false);
    EXPECT_TRUE(fast_loops_in_use());
}

#endif

}  // namespace
