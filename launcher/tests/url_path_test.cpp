/*
 * Checks the path helpers, the UTF-8 validator and the byte-range parser against literal inputs
 * and their expected results. Path cleaning and UTF-8 validity run from tables of input and result
 * pairs, while the other tests mostly state one expectation per line. No test leaves state behind
 * for another, so they can run in any order.
 */
#include "byte_ranges.hpp"
#include "url_path.hpp"
#include "utf8.hpp"

#include <gtest/gtest.h>

using namespace parcelot;

TEST(UrlPath, Clean) {
    // clang-format off
    const std::pair<const char*, const char*> rows[] = {
        {"/", "/"},          {"", "/"},           {"//a//b", "/a/b"},    {"/a/./b/", "/a/b"},
        {"/a/../b", "/b"},   {"/../../a", "/a"},  {"/a/b/..", "/a"},     {"/..", "/"},
        {"/a/.../b", "/a/.../b"}, {"/a\\..\\b", "/a\\..\\b"},
    };
    // clang-format on
    for (const auto& [in, out] : rows) EXPECT_EQ(cleanPath(in), out) << in;
}

TEST(UrlPath, PercentDecode) {
    EXPECT_EQ(percentDecode("/a%20b%2Fc"), "/a b/c");
    EXPECT_EQ(percentDecode("/a+b"), "/a+b");
    // The expected string is built by count, since a plain "\0" literal would convert to an empty
    // string.
    EXPECT_EQ(percentDecode("%00"), std::string(1, '\0'));
    EXPECT_EQ(percentDecode("%"), std::nullopt);
    // An escape needs two hex digits after the percent sign; this one ends a digit short.
    EXPECT_EQ(percentDecode("%4"), std::nullopt);
    EXPECT_EQ(percentDecode("%g0"), std::nullopt);
}

TEST(UrlPath, EscapeAndLastElement) {
    EXPECT_EQ(escapePath("a b?#%.txt"), "a%20b%3F%23%25.txt");
    EXPECT_EQ(escapePath("sub/"), "sub/");
    EXPECT_EQ(escapePath("a:b"), "./a:b");
    EXPECT_EQ(escapePath("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(escapeHtml("<a href=\"x\">&'"), "&lt;a href=&#34;x&#34;&gt;&amp;&#39;");
    EXPECT_EQ(lastElement("/assets"), "assets");
    EXPECT_EQ(lastElement("/favicon.svg/"), "favicon.svg");
    EXPECT_EQ(lastElement("/"), "/");
}

TEST(Utf8, Validity) {
    // clang-format off
    const std::pair<std::string, bool> rows[] = {
        {"plain", true},       {"\xC3\xA9", true},         {"\xE2\x82\xAC", true}, {"\xF0\x9F\x93\xA6", true},
        {"\xFF", false},       {"\xC0\xAF", false},        {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false}, {"\xC3", false},      {"\xE2\x82", false},
    };
    // clang-format on
    for (const auto& [text, valid] : rows) EXPECT_EQ(isValidUtf8(text), valid);
}

TEST(ByteRanges, Parse) {
    auto ranges = [](std::string_view header, std::uint64_t size) { return parseRanges(header, size); };
    using R = std::vector<ByteRange>;
    // std::get throws when the variant holds an error instead, so an unexpected parse failure
    // fails the test.
    auto ok = [](const auto& v) { return std::get<R>(v); };
    // Compares field by field, with the sizes first because std::equal takes only the start of b
    // and would otherwise read past it.
    auto same = [](const R& a, const R& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
                   return x.start == y.start && x.length == y.length;
               });
    };
    EXPECT_TRUE(same(ok(ranges("", 10)), {}));
    EXPECT_TRUE(same(ok(ranges("bytes=0-4", 10)), {{0, 5}}));
    // Of 10 bytes, "2-" runs to the end, giving 8 from offset 2, and "-3" is the last three, from
    // 7. The blanks and the empty item after the last comma are ignored.
    EXPECT_TRUE(same(ok(ranges("bytes= 2-, -3 ,", 10)), {{2, 8}, {7, 3}}));
    // A suffix longer than the content is cut to the whole of it.
    EXPECT_TRUE(same(ok(ranges("bytes=-30", 10)), {{0, 10}}));
    EXPECT_TRUE(same(ok(ranges("bytes=8-100", 10)), {{8, 2}}));
    // A range past the end is dropped as long as another one overlaps.
    EXPECT_TRUE(same(ok(ranges("bytes=20-30,1-1", 10)), {{1, 1}}));
    // The last byte of 10 is at offset 9, so a start of 10 is already outside.
    EXPECT_EQ(std::get<RangeError>(ranges("bytes=10-", 10)), RangeError::noOverlap);
    EXPECT_EQ(std::get<RangeError>(ranges("bytes=0-1", 0)), RangeError::noOverlap);
    for (auto bad : {"bytes=x-1", "bytes=1", "bytes=3-2", "bytes=--1", "bites=0-1", "bytes=1-x", "bytes=-"}) {
        EXPECT_EQ(std::get<RangeError>(ranges(bad, 10)), RangeError::invalid) << bad;
    }
}
