#pragma once
// Hostile variants of a valid JSON document, generated from a fixed seed so
// every run tries the same ones: every cut, random byte changes, and each
// value of the document replaced by one of another type, out of any range,
// not a number, or nested far deeper than any document of ours.
//
// Readers are judged by the caller: no crash, no hang, no error but the
// reader's own, and for a variant marked `mustNotChangeReading` either a
// refusal or the very reading of the original (the value was ignored). Link
// nlohmann_json to use it.
#include <QByteArray>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace stridelog::test {

struct JsonMutant {
    QByteArray bytes;
    std::string what; // for failure messages
    // Still a document of the same shape with one value replaced by one no
    // reader may take for something else: refused, or ignored.
    bool mustNotChangeReading = false;
};

namespace detail {

// Each replacement as raw text, with the value types it is hostile to.
struct Replacement {
    std::string text;
    std::function<bool(const nlohmann::json&)> hostileTo; // null: no verdict for any type
};

inline std::string deepNesting(int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); }

inline const std::vector<Replacement>& replacements()
{
    using J = const nlohmann::json&;
    const auto integer = [](J v) { return v.is_number_integer(); };
    const auto number = [](J v) { return v.is_number(); };
    const auto notBoolean = [](J v) { return !v.is_boolean() && !v.is_null(); };
    const auto notString = [](J v) { return !v.is_string() && !v.is_null(); };
    const auto notNumber = [](J v) { return !v.is_number() && !v.is_null(); };
    const auto notArray = [](J v) { return !v.is_array() && !v.is_null(); };
    const auto notObject = [](J v) { return !v.is_object() && !v.is_null(); };
    const auto any = [](J) { return true; };
    static const std::vector<Replacement> list {
        { "1.5", integer },
        { "1e300", integer },
        { "-1e300", integer },
        { "9223372036854775808", nullptr }, // a valid unsigned 64-bit value
        { "-9223372036854775809", integer },
        { "18446744073709551616", integer },
        { "1e400", any }, // not a double: the document cannot be read
        { "NaN", any }, // not JSON
        { "-Infinity", any },
        { "\"NaN\"", number },
        { "\"Infinity\"", number },
        { "\"12\"", number },
        { "12", notNumber },
        { "\"x\"", notString },
        { "true", notBoolean },
        { "[]", notArray },
        { "{}", notObject },
        { "null", nullptr },
        { "\"\"", nullptr },
        { "-0", nullptr },
        { "0", nullptr },
        { "-1", nullptr },
        { "4.9e-324", nullptr },
        { "\"" + std::string(20'000, 'w') + "\"", nullptr },
        { deepNesting(20'000), any },
        { "{\"a\":" + deepNesting(600) + "}", any },
    };
    return list;
}

inline void collectPointers(const nlohmann::json& value, const nlohmann::json::json_pointer& at,
    std::vector<nlohmann::json::json_pointer>& into)
{
    into.push_back(at);
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            collectPointers(it.value(), at / it.key(), into);
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i)
            collectPointers(value[i], at / i, into);
    }
}

} // namespace detail

inline std::vector<JsonMutant> jsonMutants(const QByteArray& valid, uint32_t seed, int randomChanges = 400)
{
    std::vector<JsonMutant> mutants;
    // Every cut.
    for (qsizetype length = 0; length < valid.size(); ++length)
        mutants.push_back({ valid.left(length), "cut at " + std::to_string(length) });

    // One to three bytes changed, to anything or to JSON's own characters.
    std::mt19937 random(seed);
    static constexpr char kSyntax[] = "{}[]\",:.-+eE0123456789 \\u\x00\xff";
    for (int i = 0; i < randomChanges; ++i) {
        QByteArray bytes = valid;
        std::string what = "bytes changed:";
        const int changes = 1 + int(random() % 3);
        for (int c = 0; c < changes; ++c) {
            const qsizetype at = qsizetype(random() % uint32_t(bytes.size()));
            const char to = random() % 2 ? char(random() % 256) : kSyntax[random() % (sizeof kSyntax - 1)];
            bytes[at] = to;
            what += " " + std::to_string(at) + "=" + std::to_string(int(uint8_t(to)));
        }
        mutants.push_back({ bytes, what });
    }

    // Each value replaced, one at a time.
    const nlohmann::json tree = nlohmann::json::parse(valid.toStdString());
    std::vector<nlohmann::json::json_pointer> pointers;
    detail::collectPointers(tree, nlohmann::json::json_pointer(), pointers);
    const std::string marker = "\x01mutant\x01";
    for (const nlohmann::json::json_pointer& pointer : pointers) {
        nlohmann::json marked = tree;
        marked[pointer] = marker;
        const std::string text = marked.dump();
        const std::string quoted = nlohmann::json(marker).dump();
        const size_t at = text.find(quoted);
        for (const detail::Replacement& replacement : detail::replacements()) {
            std::string replaced = text;
            replaced.replace(at, quoted.size(), replacement.text);
            const bool hostile = replacement.hostileTo && replacement.hostileTo(tree[pointer]);
            mutants.push_back({ QByteArray::fromStdString(replaced),
                "\"" + pointer.to_string() + "\" = " + replacement.text.substr(0, 40), hostile });
        }
    }
    return mutants;
}

// What a reader made of a document, next to its reading of the valid one.
enum class JsonReading { refused, same, changed };

// Runs the reader on every mutant of `valid`: an error that escapes it (not
// its own) or a value taken for something else fails the calling test,
// which stops after a dozen failures.
template <class Read>
void expectMutantsReadFaithfullyOrRefused(const QByteArray& valid, uint32_t seed, Read read)
{
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (const JsonMutant& mutant : jsonMutants(valid, seed)) {
        if (result.total_part_count() > 12)
            return; // enough to see what is wrong
        SCOPED_TRACE(mutant.what);
        try {
            if (read(mutant.bytes) == JsonReading::changed && mutant.mustNotChangeReading)
                ADD_FAILURE() << "taken for something else";
        } catch (const std::exception& error) {
            ADD_FAILURE() << "not the reader's own error: " << error.what();
        } catch (...) {
            ADD_FAILURE() << "not the reader's own error";
        }
    }
}

} // namespace stridelog::test
