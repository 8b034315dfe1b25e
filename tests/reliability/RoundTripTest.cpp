// Round trip: random maps of typed entries are written to repositories, saved, read back after
// CloseAll and compared bit for bit (memcmp): int32 extremes; floats from random bit patterns,
// subnormals, both zeros and infinities (a NaN comes back a NaN, its payload not kept); strings
// and keys with control characters, astral characters and 64 KiB lengths. The file must also
// hold exactly the map's keys, each at top level.
//
// Four shards, each its own test; VOK_ROUND_TRIP_MAPS (default 100000, times
// VOK_RELIABILITY_SCALE) sets the number of maps over all of them.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include "VOKToml.h"

#include "VOKReliability.h"

using namespace vokrel;

namespace {
// Both the split of the maps and the range of test parameters use this count, and each shard's
// number goes into its seed.
constexpr int kShards = 4;
constexpr int kRepositoriesAtOnce = 8;

// Only the member that kind names carries a value; the others keep their defaults.
struct Entry {
    // NextEntry casts a random 0 to 2 to this type, so a new kind needs a wider range there. The
    // write loop and Compare treat whatever is not String or Float as Int.
    enum Kind { String, Float, Int } kind;
    std::string text;
    float number = 0;
    int integer = 0;
};
using Map = std::map<std::string, Entry>;

// Encodes one code point as one to four bytes of UTF-8. It does not check its input: the caller
// must keep out surrogates and values above 0x10FFFF, as CodePoint does. U+00E9 becomes C3 A9.
void AppendCodePoint(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        // U+1F600 becomes F0 9F 98 80: the top three bits go in the lead byte, then three groups
        // of six bits.
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Every draw advances one engine, so adding, dropping or reordering a draw changes all later maps
// of the same seed.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : _random(seed) {}

    Map NextMap() {
        Map map;
        // The loop goes by the size of the map, not by the number of draws: a duplicate key
        // overwrites its entry and another key is drawn. Keys have at least one code point, so
        // none is empty.
        const int entries = Uniform(1, 16);
        while (int(map.size()) < entries) map[Text(Uniform(1, 24))] = NextEntry();
        return map;
    }

private:
    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(_random);
    }
    std::uint32_t Bits() { return std::uint32_t(_random()); }

    // Any code point but NUL and the surrogates, mostly ASCII.
    std::uint32_t CodePoint() {
        // A percentage: 55 printable ASCII, 8 characters awkward in TOML, 7 control characters, 18
        // from the rest of the basic plane, 12 astral.
        const int pick = Uniform(0, 99);
        if (pick < 55) return std::uint32_t(Uniform(0x20, 0x7E));
        if (pick < 63) {
            static const char kAwkward[] = " .\"'\\=[]#{},\t\n\r";
            // sizeof counts the terminating NUL, so the last usable index is sizeof minus 2. One
            // more would yield a NUL, which cuts a text short wherever it is passed as a C string.
            return std::uint8_t(kAwkward[Uniform(0, int(sizeof kAwkward) - 2)]);
        }
        if (pick < 70) return Uniform(0, 32) == 32 ? 0x7Fu : std::uint32_t(Uniform(1, 0x1F));
        if (pick < 88) {
            const std::uint32_t c = std::uint32_t(Uniform(0x80, 0xFFFD));
            // Surrogates have no valid UTF-8 form, so a draw among them becomes U+FEFF instead of
            // being repeated.
            return c >= 0xD800 && c <= 0xDFFF ? 0xFEFFu : c;
        }
        return std::uint32_t(Uniform(0x10000, 0x10FFFF));
    }

    // The length counts code points, so the text may take up to four times as many bytes: 24 code
    // points are at most 96 bytes.
    std::string Text(int codePoints) {
        std::string text;
        for (int n = 0; n < codePoints; ++n) AppendCodePoint(text, CodePoint());
        return text;
    }

    // Exactly `bytes` bytes of valid UTF-8.
    std::string TextOfBytes(std::size_t bytes) {
        std::string text;
        while (text.size() < bytes) {
            std::string next;
            AppendCodePoint(next, CodePoint());
            // A character that would overrun the length is replaced by filler: at 65534 of 65536
            // bytes, a three-byte character gives way to "xx", and the loop ends.
            if (text.size() + next.size() > bytes) next.assign(bytes - text.size(), 'x');
            text += next;
        }
        return text;
    }

    float Float() {
        static const float kSpecial[] = {0.0f,
                                         -0.0f,
                                         INFINITY,
                                         -INFINITY,
                                         FLT_MIN,
                                         -FLT_MIN,
                                         FLT_MAX,
                                         -FLT_MAX,
                                         std::numeric_limits<float>::denorm_min(),
                                         -std::numeric_limits<float>::denorm_min(),
                                         1.0f,
                                         0.1f,
                                         7.038531e-26f,
                                         16777217.0f};
        // The value is built as a bit pattern and copied with memcpy, which reinterprets the bytes
        // without breaking the aliasing rules.
        std::uint32_t bits;
        const int pick = Uniform(0, 99);
        if (pick < 45) {
            bits = Bits();  // any pattern, NaNs included
        } else if (pick < 65) {
            // The mask clears the eight exponent bits and keeps the sign and the 23 mantissa bits:
            // 0xBF800001 becomes 0x80000001, the negative subnormal nearest zero.
            bits = (Bits() & 0x807FFFFFu);  // subnormal or zero
        } else if (pick < 80) {
            float f = kSpecial[Uniform(0, int(sizeof kSpecial / sizeof kSpecial[0]) - 1)];
            std::memcpy(&bits, &f, sizeof bits);
        } else {
            // Ordinary magnitudes, but quotients such as 1/3 are rounded to the nearest float, so
            // the text in the file needs enough digits to lead back to that same float.
            const float f = float(Uniform(-100000, 100000)) / float(Uniform(1, 1000));
            std::memcpy(&bits, &f, sizeof bits);
        }
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    int Int() {
        static const int kExtremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
        // Three draws in ten take an extreme. The bound 6 is the last index of the table and must
        // grow with it.
        if (Uniform(0, 9) < 3) return kExtremes[Uniform(0, 6)];
        return int(std::int32_t(Bits()));
    }

    Entry NextEntry() {
        Entry e{Entry::Kind(Uniform(0, 2)), {}, 0, 0};
        if (e.kind == Entry::String) {
            // Out of 1000: 5 strings of exactly 64 KiB, 55 of 41 to 2000 code points, the rest of
            // 0 to 40, the empty string included. The middle group stays within 8000 bytes, so
            // Compare can recognise the long ones by size alone.
            const int pick = Uniform(0, 999);
            e.text = pick < 5    ? TextOfBytes(65536)
                     : pick < 60 ? Text(Uniform(41, 2000))
                                 : Text(Uniform(0, 40));
        } else if (e.kind == Entry::Float) {
            e.number = Float();
        } else {
            e.integer = Int();
        }
        return e;
    }

    std::mt19937_64 _random;
};

// Filled in while reading back, not while writing. The maps count also drives the test's main
// loop, and a mismatch ends it.
struct Tally {
    long maps = 0;
    long entries = 0;
    long nans = 0;
    long longStrings = 0;
    long mismatches = 0;
};

std::string Show(const std::string& bytes) {
    std::string shown;
    // The unsigned type matters: a negative char would be widened and print as \xFFFFFFC3 instead
    // of \xC3. The cut at 40 bytes may split a character, which does no harm as bytes outside
    // printable ASCII are shown in hex.
    for (const unsigned char c : bytes.substr(0, 40)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
        shown += hex;
    }
    return shown + (bytes.size() > 40 ? "..." : "");
}

// Compares what comes back; false, with one failure reported, at the first difference.
bool Compare(VOKSettingRepository& repository, const Map& map, Tally& tally) {
    for (const auto& [key, entry] : map) {
        bool same = false;
        if (entry.kind == Entry::String) {
            VOKString text;
            // The lengths are compared before the bytes, so memcmp never reads past the shorter
            // text.
            same = repository.ReadSetting(key.c_str(), &text) == 1 &&
                   std::size_t(text.GetLengthInByte()) == entry.text.size() &&
                   std::memcmp(text.CastToCharPtr(), entry.text.data(), entry.text.size()) == 0;
            tally.longStrings += entry.text.size() == 65536;
        } else if (entry.kind == Entry::Float) {
            float value = 0;
            const bool read = repository.ReadSetting(key.c_str(), &value, 1) == 1;
            // A NaN is unequal even to itself and its bits may change, so only its being a NaN is
            // checked.
            if (std::isnan(entry.number)) {
                ++tally.nans;
                same = read && std::isnan(value);
            } else {
                // Comparing bytes tells -0.0 (0x80000000) from 0.0, which == would call equal.
                same = read && std::memcmp(&value, &entry.number, sizeof value) == 0;
            }
        } else {
            int value = 0;
            same = repository.ReadSetting(key.c_str(), &value, 1) == 1 && value == entry.integer;
        }
        ++tally.entries;
        if (!same) {
            ++tally.mismatches;
            ADD_FAILURE() << "key \"" << Show(key) << "\" of kind " << int(entry.kind)
                          << " does not come back as written";
            return false;
        }
    }
    return true;
}

class RoundTripTest : public ::testing::TestWithParam<int> {};
}  // namespace

TEST_P(RoundTripTest, RandomMapsComeBackBitForBit) {
    const int shard = GetParam();
    const long total = Count("VOK_ROUND_TRIP_MAPS", 100000);
    // The first shards take the remainder: 10 maps over 4 shards are 3, 3, 2 and 2.
    const long maps = total / kShards + (shard < total % kShards ? 1 : 0);
    // In memory where it can be: every save flushes, and durability is not tested here.
    ScratchDirectory scratch("round-trip", MemoryDirectory());
    VOKSettingRepository::SetStorageDirectory(Utf8(scratch.Path()).c_str());
    // Fixed seeds, one per shard: a failing shard meets the same maps again when rerun with the
    // same build.
    Generator generator(0x5EED0000u + std::uint64_t(shard));
    Tally tally;

    while (tally.maps < maps && tally.mismatches == 0) {
        const int batch = int(std::min<long>(kRepositoriesAtOnce, maps - tally.maps));
        // Keeps the batch's maps as the reference for the comparison after the repositories are
        // closed.
        std::vector<Map> written;
        // File names repeat from batch to batch, so the previous batch's repositories are closed
        // before their files are removed.
        VOKSettingRepository::CloseAll();
        for (int r = 0; r < batch; ++r) {
            written.push_back(generator.NextMap());
            const std::string name = "RoundTrip" + std::to_string(r);
            std::error_code ignored;
            // A file left from the previous batch would add its old keys and upset the key count
            // below. In the first batch there is no file yet, so the error is ignored.
            fs::remove(scratch.Path() / (name + ".toml"), ignored);
            VOKSettingRepository* repository = VOKSettingRepository::GetRepository(
                name.c_str(), 0, VOKSettingRepository::ReadWriteAccess, nullptr);
            ASSERT_NE(repository, nullptr) << VOKSettingRepository::GetLastProblem();
            for (auto& [key, entry] : written.back()) {
                long stored = 0;
                if (entry.kind == Entry::String) {
                    // Built from a C string, so the text would end at a NUL; this is why the
                    // generator never makes one.
                    VOKString text(entry.text.c_str());
                    stored = repository->WriteSetting(key.c_str(), &text, 0);
                } else if (entry.kind == Entry::Float) {
                    stored = repository->WriteSetting(key.c_str(), &entry.number, 1, 0);
                } else {
                    stored = repository->WriteSetting(key.c_str(), &entry.integer, 1, 0);
                }
                ASSERT_EQ(stored, 1) << "key \"" << Show(key) << "\"";
            }
            ASSERT_EQ(repository->SaveRepository(nullptr), 1)
                << VOKSettingRepository::GetLastProblem();
        }

        // Closes what was just written, so that the comparison tests the files and not entries
        // still in memory.
        VOKSettingRepository::CloseAll();
        for (int r = 0; r < batch && tally.mismatches == 0; ++r) {
            const std::string name = "RoundTrip" + std::to_string(r);
            VOKSettingRepository* repository = VOKSettingRepository::GetRepository(
                name.c_str(), 0, VOKSettingRepository::ReadWriteAccess, nullptr);
            ASSERT_NE(repository, nullptr) << VOKSettingRepository::GetLastProblem();
            // The result is not needed here: a mismatch is in the tally, and both loops test that.
            Compare(*repository, written[std::size_t(r)], tally);
            // Nothing more: the keys at top level are exactly the map's.
            const std::string text = Bytes(scratch.Path() / (name + ".toml"));
            toml::parse_result parsed = toml::parse(text);
            // The table may be used only after a successful parse, so this check must come first.
            ASSERT_TRUE(bool(parsed));
            // Compare has found each key already, so an equal count rules out extra ones. It also
            // shows nesting: "a.b" and "a.c" written unquoted would count as one table "a", not
            // two keys.
            EXPECT_EQ(parsed.table().size(), written[std::size_t(r)].size());
            ++tally.maps;
        }
    }
    VOKSettingRepository::CloseAll();
    // The directory is static state that outlives this test, while scratch does not, so its path
    // is not left set.
    VOKSettingRepository::SetStorageDirectory(nullptr);
#ifdef _WIN32
    const std::string build = "32-bit Windows build under Wine";
#else
    const std::string build = "Linux build";
#endif
    Figure("6-round-trip-" + std::to_string(shard + 1),
           "round trip, " + build + ", shard " + std::to_string(shard + 1) + " of " +
               std::to_string(kShards) + ": " + std::to_string(tally.maps) + " maps, " +
               std::to_string(tally.entries) + " entries (" + std::to_string(tally.nans) +
               " NaNs, " + std::to_string(tally.longStrings) +
               " strings of 64 KiB) reopened after CloseAll: " + std::to_string(tally.mismatches) +
               " mismatches (memcmp)");
}

// The range excludes its end: the parameters are 0 to 3, reported as shards 1 to 4.
INSTANTIATE_TEST_SUITE_P(Shards, RoundTripTest, ::testing::Range(0, kShards));
