// The JSON reader and writer: whatever text the reader accepts, the writer writes back
// as the same value, and writing that value again gives the same bytes. Neither may
// crash or throw anything but the reader's own refusal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/content_error.h"
#include "content/json_encoder.h"
#include "content/json_file.h"
#include "fuzz_check.h"

using namespace lanternmoth;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Json value;
    try {
        value = parseJsonObject(text);
    } catch (const ContentError&) {
        return 0;  // refused: the only way the reader may fail
    }
    const std::string written = encodeJson(value);
    const Json reread = parseJsonObject(written);
    check(reread == value, "written JSON reads back as another value");
    check(encodeJson(reread) == written, "writing the same value twice differs");
    for (const auto& [key, member] : value.items())
        (void)jsonValueAsText(member);
    return 0;
}
