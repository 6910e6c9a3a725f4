// UTF-16 and UTF-8, the two forms every path takes between a host and the plugins.
#include <gtest/gtest.h>

#include <string>

#include "common/text/utf.h"

using namespace ox;

namespace {

std::string ToUtf8(const std::u16string& wide) {
  std::string out(Utf16ToUtf8(wide.data(), wide.size(), nullptr, 0), '\0');
  EXPECT_EQ(Utf16ToUtf8(wide.data(), wide.size(), out.data(), out.size() + 1), out.size());
  return out;
}

std::u16string ToWide(const std::string& utf8) {
  std::u16string out(Utf8ToUtf16(utf8.data(), utf8.size(), nullptr, 0), u'\0');
  EXPECT_EQ(Utf8ToUtf16(utf8.data(), utf8.size(), out.data(), out.size() + 1), out.size());
  return out;
}

}  // namespace

TEST(Utf, CharactersConvertBothWays) {
  struct Case {
    std::u16string wide;
    std::string utf8;
  } cases[] = {
      {u"plain", "plain"},
      {u"\u03b1\u03b2\u03b3", "\xce\xb1\xce\xb2\xce\xb3"},        // Greek
      {u"\u0436\u0443\u043a", "\xd0\xb6\xd1\x83\xd0\xba"},        // Cyrillic
      {u"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},              // CJK
      {u"a\U0001F600b", "a\xf0\x9f\x98\x80" "b"},                 // a surrogate pair is one character
      {std::u16string(u"x\0y", 3), std::string("x\0y", 3)},      // NULs of a list pass
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf8(c.wide), c.utf8);
    EXPECT_EQ(ToWide(c.utf8), c.wide);
  }
}

TEST(Utf, WhatIsNoCharacterBecomesTheReplacement) {
  const std::string kReplacement = "\xef\xbf\xbd";
  struct WideCase {
    std::u16string wide;
    std::string utf8;
  } wideCases[] = {
      {u"a" + std::u16string(1, 0xD800) + u"b", "a" + kReplacement + "b"},  // a high surrogate alone
      {std::u16string(1, 0xDC00), kReplacement},                            // a low surrogate first
      {std::u16string(1, 0xD83D), kReplacement},                            // a pair cut at the end
  };
  for (const WideCase& c : wideCases) EXPECT_EQ(ToUtf8(c.wide), c.utf8);
  struct ByteCase {
    std::string utf8;
    std::u16string wide;
  } byteCases[] = {
      {"\xc0\x80", u"\uFFFD\uFFFD"},          // overlong
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xe6\x97", u"\uFFFD\uFFFD"},          // cut short
      {"\xe9t\xe9", u"\uFFFDt\uFFFD"},        // a Latin-1 byte, and the text after it kept
      {"\x80x", u"\uFFFDx"},                  // a lone continuation byte
  };
  for (const ByteCase& c : byteCases) EXPECT_EQ(ToWide(c.utf8), c.wide);
}

TEST(Utf, TooSmallABufferKeepsWholeCharactersOnly) {
  const std::u16string wide = u"a\u03b1\U0001F600";  // 1 + 2 + 4 bytes, 1 + 1 + 2 units
  char bytes[8];
  for (size_t capacity : {1u, 2u, 3u, 4u, 7u}) {
    memset(bytes, 'z', sizeof bytes);
    EXPECT_EQ(Utf16ToUtf8(wide.data(), wide.size(), bytes, capacity), 7u);
    const char* expected = capacity < 2 ? "" : capacity < 4 ? "a" : "a\xce\xb1";
    EXPECT_STREQ(bytes, expected) << capacity;
  }
  char16_t units[4];
  EXPECT_EQ(Utf8ToUtf16("a\xce\xb1\xf0\x9f\x98\x80", 7, units, 3), 4u);
  EXPECT_EQ(std::u16string(units), u"a\u03b1");  // the pair did not fit whole
}

TEST(Utf, PrefixesEndBetweenCharacters) {
  const std::string text = "a\xce\xb1\xf0\x9f\x98\x80z";  // a, alpha, an emoji, z
  struct Case {
    size_t limit, bytes;
  } byBytes[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {6, 3}, {7, 7}, {8, 8}, {20, 8}};
  for (const Case& c : byBytes) EXPECT_EQ(Utf8Prefix(text.data(), text.size(), c.limit), c.bytes) << c.limit;
  Case byUnits[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 7}, {5, 8}};
  for (const Case& c : byUnits) EXPECT_EQ(Utf8PrefixOfUnits(text.data(), text.size(), c.limit), c.bytes) << c.limit;
}

// The path limit counts UTF-16 units: characters of two or three bytes count once, a
// character beyond the basic plane twice.
TEST(Utf, PathsFitByTheirUnits) {
  std::string alphas;
  for (int i = 0; i < 1023; ++i) alphas += "\xce\xb1";
  EXPECT_TRUE(PathFits(alphas.c_str()));
  EXPECT_FALSE(PathFits((alphas + "x").c_str()));
  std::string emoji;
  for (int i = 0; i < 511; ++i) emoji += "\xf0\x9f\x98\x80";
  EXPECT_TRUE(PathFits((emoji + "x").c_str()));
  EXPECT_FALSE(PathFits((emoji + "\xf0\x9f\x98\x80").c_str()));
  EXPECT_TRUE(PathFits(std::string(1023, 'p').c_str()));
  EXPECT_FALSE(PathFits(std::string(1024, 'p').c_str()));
}
