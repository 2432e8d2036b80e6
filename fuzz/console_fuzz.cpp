// The console's parsing: splitting a line into words and reading each word as every value type.
#include "engine/app/console.h"
#include "engine/core/reflect.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input has no terminating zero and may contain zero bytes, so the view takes its length
    // from `size`.
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto words = engine::app::splitConsoleLine(line);
    // A line the splitter refuses is a valid outcome, not a finding.
    if (!words) return 0;
    for (const std::string& word : *words) {
        // One target per value type. Neither the results nor the parsed values are looked at, so a
        // word that fits no type passes; only a fault inside parseValue stops the run.
        int i;
        float f;
        bool b;
        std::string s;
        engine::Vector2 v2;
        engine::Vector3 v3;
        engine::Vector4 v4;
        engine::Color c;
        engine::Quaternion q;
        (void)engine::parseValue(word, i);
        (void)engine::parseValue(word, f);
        (void)engine::parseValue(word, b);
        (void)engine::parseValue(word, s);
        (void)engine::parseValue(word, v2);
        (void)engine::parseValue(word, v3);
        (void)engine::parseValue(word, v4);
        (void)engine::parseValue(word, c);
        (void)engine::parseValue(word, q);
    }
    return 0;
}
