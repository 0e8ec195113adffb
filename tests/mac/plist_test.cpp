// The Info.plist reader of the platform stand-in.
#include <gtest/gtest.h>

#include <string>

#include "mac/platform/plist.hpp"

namespace varnel::platform {
namespace {

// Wraps `body` in the XML declaration, the DOCTYPE and a plist root holding one dict, so each case
// writes only dictionary entries.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n" +
         body + "\n</dict>\n</plist>\n";
}

// `name` becomes the test-name suffix through the instantiation lambda, so each must be unique and
// made only of letters, digits and underscores.
struct ValueCase {
  const char* name;
  const char* body;
  PlistValue expected;  // the value of key "K"
};

// Strings keep their white space and resolve named and numeric references, both hex and decimal.
// Arrays, nested dictionaries and reals are not read into values but kept as PlistOther naming
// their element. A key given twice keeps its later value, and comments between entries are
// skipped.
const ValueCase kValues[] = {
    {"String", "<key>K</key><string>org.varnel</string>", std::string("org.varnel")},
    {"EmptyString", "<key>K</key><string></string>", std::string()},
    {"SelfClosedString", "<key>K</key><string/>", std::string()},
    {"Entities", "<key>K</key><string>a&amp;b &lt;c&gt; &quot;&apos; &#x995;&#2482;</string>",
     std::string("a&b <c> \"' কল")},
    {"KeepsWhiteSpaceInStrings", "<key>K</key><string> a b </string>", std::string(" a b ")},
    {"True", "<key>K</key><true/>", true},
    {"False", "<key>K</key><false/>", false},
    {"Integer", "<key>K</key><integer>-42</integer>", NSInteger{-42}},
    {"Array", "<key>K</key><array><string>x</string><array/></array>", PlistOther{"array"}},
    {"NestedDictionary", "<key>K</key><dict><key>A</key><dict><key>B</key><true/></dict></dict>",
     PlistOther{"dict"}},
    {"Real", "<key>K</key><real>1.5</real>", PlistOther{"real"}},
    {"LastOfTwo", "<key>K</key><string>a</string><key>K</key><string>b</string>", std::string("b")},
    {"CommentsBetweenEntries", "<!-- c --><key>K</key><!-- d --><string>v</string>",
     std::string("v")},
};

class Values : public ::testing::TestWithParam<ValueCase> {};

// Each body must parse and hold key "K"; the assertion on find() guards the dereference of `found`
// below it.
TEST_P(Values, AreRead) {
  const Result<InfoDictionary> info = parse_info_plist(plist(GetParam().body));
  ASSERT_TRUE(info.ok()) << info.error();
  const auto found = info->find("K");
  ASSERT_NE(found, info->end());
  EXPECT_TRUE(found->second == GetParam().expected);
}

// The fourth argument names each instance after its case, e.g. Plist/Values.AreRead/Entities.
INSTANTIATE_TEST_SUITE_P(Plist, Values, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Plist, ReadsEveryEntryOfTheDictionary) {
  // Three entries: a string, a boolean and an empty self-closed dict, which counts as an entry;
  // the newline and tab between entries are skipped.
  const Result<InfoDictionary> info = parse_info_plist(
      plist("<key>A</key><string>1</string>\n\t<key>B</key><true/><key>C</key><dict/>"));
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_EQ(info->size(), 3u);
  // No XML declaration or DOCTYPE is needed, and an empty self-closed dict is a valid dictionary.
  EXPECT_TRUE(parse_info_plist("<plist version=\"1.0\"><dict/></plist>").ok());
}

// Each text must be refused: empty or not XML; a root that is not a dict; no plist root; unclosed
// or unpaired elements; undefined entities, references to 0 or to a surrogate, and a bare
// ampersand; an integer with trailing letters; text after the root; an unterminated comment; a
// document cut off inside a tag.
const char* const kMalformed[] = {
    "",
    "not xml",
    "<plist version=\"1.0\"><array></array></plist>",
    "<dict><key>K</key><string>v</string></dict>",
    "<plist><dict><key>K</key><string>v</string></dict>",   // no </plist>
    "<plist><dict><key>K</key><string>v</string></plist>",  // no </dict>
    "<plist><dict><key>K</key></dict></plist>",             // key without value
    "<plist><dict><string>v</string></dict></plist>",       // value without key
    "<plist><dict><key>K</key><string>v</dict></plist>",    // unclosed string
    "<plist><dict><key>K</key><string>a &bogus; b</string></dict></plist>",
    "<plist><dict><key>K</key><string>&#0;</string></dict></plist>",
    "<plist><dict><key>K</key><string>&#xD800;</string></dict></plist>",
    "<plist><dict><key>K</key><string>a & b</string></dict></plist>",
    "<plist><dict><key>K</key><integer>4x</integer></dict></plist>",
    "<plist><dict><key>K</key><array><string>x</string></dict></plist>",
    "<plist><dict><key>K</key><string>v</string></dict></plist>trailing",
    "<plist><dict><!-- unterminated </dict></plist>",
    "<plist><dict><key>K</key><",
};

TEST(Plist, RejectsMalformedDocuments) {
  // The streamed text names the document that was wrongly accepted.
  for (const char* text : kMalformed) {
    EXPECT_FALSE(parse_info_plist(text).ok()) << text;
  }
}

TEST(Plist, AMissingFileIsAnError) {
  // A file that cannot be opened gives an error result, not an empty dictionary.
  EXPECT_FALSE(read_info_plist("/nonexistent/Info.plist").ok());
}

}  // namespace
}  // namespace varnel::platform
