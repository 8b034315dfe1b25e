// The configure-time check of host/VOKToml.h's two mends against the toml++ found
// (cmake/VOKTomlPlusPlus.cmake). Built with assertions on and every unreachable point trapping,
// it parses texts that reach each fault: a header that breaks a parser invariant, and code points
// where whitespace may stand that the whitespace test did not expect. Each must give a parse error,
// and a valid text with such code points must parse. It exits 0 only then; a fault that the mends
// no longer cover stops the program.
#include <cstdio>
#include <string_view>

#include "VOKToml.h"

int main() {
    const std::string_view broken[] = {
        "a = 1\n[(x]\n",           // the invariant
        "\xCC\xA6",                // U+0326
        "caf\xC3\xA9 = 1\n",       // U+00E9
        "a = 1\xC2\xA7\n",         // U+00A7
        "a = 1\n\xE3\x80\x81\n",   // U+3001
        "a = [1,\xEF\xBB\xBE]\n",  // U+FEFE
        "a = \"\"\"\\\xC2\xA7\"\"\"\n",
    };
    int failures = 0;
    for (std::string_view text : broken) {
        if (toml::parse(text)) {
            std::printf("toml++ parsed a damaged text (%zu bytes) without an error\n", text.size());
            ++failures;
        }
    }
    const toml::parse_result valid = toml::parse("s = \"\"\"\\\n  \xC2\xA7 \xC3\xA9\"\"\"\n");
    if (!valid || valid["s"].value_or(std::string_view()) != "\xC2\xA7 \xC3\xA9") {
        std::printf("toml++ did not read a valid multi-line string\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
