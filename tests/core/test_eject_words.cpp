// The sentence for each way an eject ends.
#include <gtest/gtest.h>

#include "device/eject_words.h"

namespace lanternmoth {
namespace {

// Busy takes four rows because its sentence depends on how many programs are named: none gives
// "another program", one stands alone, two are joined by "and", and three put a comma after the
// first, as in "bash, less and tail".
TEST(EjectWordsTest, EachEndHasItsSentence) {
    const struct {
        // The second value lists the programs using the device, the third holds the error text. A
        // row fills in only what its sentence quotes, so both stay empty for ends with a fixed
        // wording.
        EjectResult result;
        const char* message;
    } cases[] = {
        {{EjectEnd::Ejected, {}, {}}, "LANTERNMOTH can now be safely removed."},
        {{EjectEnd::Busy, {"tail"}, {}}, "LANTERNMOTH is in use by tail and cannot be ejected."},
        {{EjectEnd::Busy, {"bash", "tail"}, {}},
         "LANTERNMOTH is in use by bash and tail and cannot be ejected."},
        {{EjectEnd::Busy, {"bash", "less", "tail"}, {}},
         "LANTERNMOTH is in use by bash, less and tail and cannot be ejected."},
        {{EjectEnd::Busy, {}, {}},
         "LANTERNMOTH is in use by another program and cannot be ejected."},
        {{EjectEnd::NotAuthorized, {}, {}},
         "LANTERNMOTH was not ejected: the system does not allow you to eject it."},
        {{EjectEnd::NoEjectService, {}, {}}, "Eject is not available here; use your file manager."},
        {{EjectEnd::StillWriting, {}, {}},
         "LANTERNMOTH is still being read or written by this app; try Eject again in a moment."},
        {{EjectEnd::FlushFailed, {}, "Input/output error"},
         "LANTERNMOTH was not ejected: its files could not be written out (Input/output error)."},
        {{EjectEnd::Failed, {}, "Target is mounted elsewhere"},
         "LANTERNMOTH could not be ejected: Target is mounted elsewhere."},
    };
    // A mismatch doesn't stop the loop, so the remaining rows are still checked.
    for (const auto& c : cases)
        EXPECT_EQ(ejectMessage("LANTERNMOTH", c.result), c.message);
}

}  // namespace
}  // namespace lanternmoth
