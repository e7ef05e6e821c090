/*
 * Checks that over-long file names are shortened to a byte limit and that the limit itself can be
 * asked for a folder. The table pairs names with exact results, and each result is also tested for
 * its size and for unbroken UTF-8, since a cut in bytes could fall inside a character. The last
 * test asks for real limits through a temporary folder.
 */
#include "engine/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Whether `text` is whole UTF-8: no sequence cut short or broken off.
bool IsWholeUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the first byte give the sequence length: 0xE6 shifted right by four is 0xE,
    // so three bytes. A continuation byte such as 0x8A matches no pattern and gives 0.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Refusing length 0 also keeps the loop from standing still, and the bound keeps the reads
    // below inside the string.
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// `limit` counts bytes, not characters.
struct FitCase {
  const char* what;
  std::string name;
  size_t limit;
  std::string expected;
};

TEST(FileNamesTest, LongNamesAreCutToTheLimitKeepingTheirExtension) {
  const std::string han = "\xE6\x8A\xA5";        // 报: three bytes
  const std::string emoji = "\xF0\x9F\x93\x84";  // 📄: four bytes
  // The extension with its dot is taken off the limit first and the stem gets whole characters
  // from the rest. For four-byte characters that is 255 - 4 = 251, room for 62 of them (248
  // bytes), so the result is 252 bytes and stays under the limit. In the last row .document needs
  // 9 bytes where 6 are allowed, so the extension is given up.
  const FitCase cases[] = {
      {"within the limit", "report.pdf", 255, "report.pdf"},
      {"exactly the limit", Repeat("a", 251) + ".pdf", 255, Repeat("a", 251) + ".pdf"},
      {"ASCII", Repeat("a", 596) + ".pdf", 255, Repeat("a", 251) + ".pdf"},
      {"no extension", Repeat("b", 600), 255, Repeat("b", 255)},
      {"dot only at the start", "." + Repeat("c", 599), 255, "." + Repeat("c", 254)},
      // 251 bytes for the stem hold 83 whole characters (249 bytes).
      {"three-byte characters", Repeat(han, 200) + ".pdf", 255, Repeat(han, 83) + ".pdf"},
      {"four-byte characters", Repeat(emoji, 150) + ".txt", 255, Repeat(emoji, 62) + ".txt"},
      {"multi-byte extension", Repeat("d", 300) + "." + han + han, 255, Repeat("d", 248) + "." + han + han},
      {"long extension kept", Repeat("e", 400) + ".presentation-backup", 255,
       Repeat("e", 235) + ".presentation-backup"},
      // A dot inside a title: its tail is no extension, the name's end goes.
      {"extension too long to be one", "v1." + Repeat("f", 597), 255, "v1." + Repeat("f", 252)},
      {"only the last dot counts", "a.tar" + Repeat("g", 400) + ".gz", 255, "a.tar" + Repeat("g", 247) + ".gz"},
      {"smaller file system limit", Repeat("h", 200) + ".pdf", 143, Repeat("h", 139) + ".pdf"},
      {"limit too small for the extension", Repeat("i", 20) + ".document", 6, "iiiiii"},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fitted = engine::FitFileName(c.name, c.limit);
    EXPECT_EQ(fitted, c.expected);
    EXPECT_LE(fitted.size(), c.limit);
    EXPECT_TRUE(IsWholeUtf8(fitted));
  }
}

TEST(FileNamesTest, LimitIsTheFileSystemsAlsoForAFolderNotMadeYet) {
  korvel::testing::TempDir folder("file-names");
  const size_t limit = engine::FileNameLimit(folder.path().string());
  EXPECT_GT(limit, 0u);
  EXPECT_LE(limit, 255u);
  // Neither of these two subfolders exists, yet the answer must match the existing parent's. The
  // empty path counts as the current folder.
  EXPECT_EQ(engine::FileNameLimit((folder.path() / "not" / "made").string()), limit);
  EXPECT_EQ(engine::FileNameLimit(""), engine::FileNameLimit("."));
}

}  // namespace
