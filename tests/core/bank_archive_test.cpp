// SPDX-License-Identifier: GPL-2.0-or-later
// A bank as one file: the round trip byte for byte, and crafted archives that must be refused
// with a message naming what is wrong and nothing written.

#include "soundfiles/bank_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fakes.h"
#include "soundfiles/archive_calls.h"
#include "soundfiles/number_file.h"
#include "soundfiles/sound_banks.h"

namespace sidpanel {
namespace {

namespace fs = std::filesystem;

// Checks bank export and import by comparing files on disk, and feeds the import archives built in
// memory. Slot and GoodMembers make the contents of a valid bank, and MakeArchive packs any member
// list through libarchive directly, so a crafted file does not depend on what ExportBank would
// write. The fixture keeps the sound directory apart from the archives beside it, and Tree lists
// it before and after a refused import. The last test swaps the library that export and import
// open, a setting that holds until the next UseArchiveLibrary call.
std::string Slot(int n) {
  std::array<std::uint8_t, 32> r{};
  // Slot 1 holds 10 to 41 and slot 9 holds 90 to 121, so each value fits a byte and no two slots
  // are alike: files that changed places would be noticed.
  for (int i = 0; i < 32; ++i)
    r[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n * 10 + i);
  return FormatNumberLines(r);
}

struct Member {
  Member(std::string n, std::string b, unsigned t = AE_IFREG, std::string l = {})
      : name(std::move(n)), bytes(std::move(b)), type(t), link(std::move(l)) {}
  std::string name;
  std::string bytes;
  unsigned type = AE_IFREG;
  std::string link;  // for AE_IFLNK, or a hard link's target
};

std::vector<Member> GoodMembers() {
  std::vector<Member> m;
  // Slot n sits at index n - 1 and names.txt at index 9; the crafted cases below rely on these
  // positions.
  for (int n = 1; n <= 9; ++n) m.push_back({std::to_string(n) + ".6581", Slot(n)});
  m.push_back({"names.txt", "Sub\nPluck\n"});
  return m;
}

std::string MakeArchive(const std::vector<Member>& members, bool tar = false) {
  archive* a = archive_write_new();
  // The pax tar format can hold hard links and fifos, which the cases that pass true need.
  tar ? archive_write_set_format_pax_restricted(a) : archive_write_set_format_zip(a);
  std::string out;
  archive_write_open(
      a, &out, nullptr,
      [](archive*, void* data, const void* buffer, size_t size) -> la_ssize_t {
        // The string passed as client data collects the output. Returning the full size tells
        // libarchive that the whole block was taken.
        static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), size);
        return static_cast<la_ssize_t>(size);
      },
      nullptr);
  for (const Member& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    archive_entry_set_filetype(e, m.type);
    archive_entry_set_perm(e, 0644);
    if (m.type == AE_IFLNK) archive_entry_set_symlink(e, m.link.c_str());
    // A regular member with a link set becomes a hard link; a symbolic link has a type of its own.
    if (m.type == AE_IFREG && !m.link.empty()) archive_entry_set_hardlink(e, m.link.c_str());
    // Has to be set before the header is written, as tar stores the size there, ahead of the data.
    if (m.type == AE_IFREG) archive_entry_set_size(e, static_cast<la_int64_t>(m.bytes.size()));
    archive_write_header(a, e);
    if (m.type == AE_IFREG && !m.bytes.empty())
      archive_write_data(a, m.bytes.data(), m.bytes.size());
    archive_entry_free(e);
  }
  // Closing writes the end of the archive, for zip the central directory, into `out`, so the
  // string is complete only after this.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

class BankArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing::FreshTestDir("sidpanel-bankarchive");
    sounds = dir / "sounds";
    fs::create_directories(sounds);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Every path under the sound directory, to show that a refused import wrote nothing.
  std::vector<std::string> Tree() const {
    std::vector<std::string> all;
    // Directories are listed as well as files, so even an empty bank folder left behind would make
    // a difference.
    for (const auto& e : fs::recursive_directory_iterator(sounds)) {
      all.push_back(fs::relative(e.path(), sounds).string());
    }
    std::sort(all.begin(), all.end());
    return all;
  }
  fs::path dir, sounds;
};

TEST_F(BankArchive, ExportThenImportGivesTheSameFilesAndNeverReplacesABank) {
  for (int n = 1; n <= 9; ++n) testing::PutFile(sounds / (std::to_string(n) + ".6581"), Slot(n));
  // A hand-edited slot (leading zeros, a comma) travels byte for byte.
  const std::string odd = "007,8\r\n" + Slot(3).substr(Slot(3).find('\n') + 1);
  testing::PutFile(sounds / "3.6581", odd);
  testing::PutFile(sounds / "names.txt", "Lead\n\nBell\n");
  const fs::path file = dir / "Mine.zip";
  ASSERT_EQ(ExportBank(sounds, "Standard", file), std::nullopt);

  // With no name given, the bank is called after the file: Mine.zip becomes "Mine".
  const ImportedBank first = ImportBank(sounds, file, std::nullopt);
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(first.bank, "Mine");
  // Slot 3 is left out here: its text was edited by hand, and it is compared by its values below.
  for (int n : {1, 2, 4, 9}) {
    const std::string slot = std::to_string(n) + ".6581";
    EXPECT_EQ(testing::FileBytes(sounds / "Banks/Mine" / slot), testing::FileBytes(sounds / slot))
        << slot;
  }
  // The reader's values, in the slot file's own format.
  std::array<std::uint8_t, 32> values{};
  std::istringstream in(odd);
  ASSERT_EQ(ReadNumberFields(in, values), std::nullopt);
  // The expected text is the hand-edited one read into 32 values and formatted again, so this
  // compares the numbers and not how they were typed.
  EXPECT_EQ(testing::FileBytes(sounds / "Banks/Mine/3.6581"), FormatNumberLines(values));
  // One line for each of the nine slots: the three given, the second of them empty, and six empty
  // ones added.
  EXPECT_EQ(testing::FileBytes(sounds / "Banks/Mine/names.txt"), "Lead\n\nBell\n\n\n\n\n\n\n");

  // Exported from a bank, imported again: the same bytes; a taken name gets a free one.
  const fs::path again = dir / "again.zip";
  // "Mine" already holds the text the first import wrote, so this second trip must give back
  // identical bytes, names.txt included.
  ASSERT_EQ(ExportBank(sounds, "Mine", again), std::nullopt);
  const ImportedBank second = ImportBank(sounds, again, std::string("Mine"));
  ASSERT_EQ(second.error, "");
  EXPECT_EQ(second.bank, "Mine 2");
  for (const char* f : {"1.6581", "3.6581", "names.txt"}) {
    EXPECT_EQ(testing::FileBytes(sounds / "Banks/Mine 2" / f),
              testing::FileBytes(sounds / "Banks/Mine" / f));
  }
  EXPECT_EQ(ListBanks(sounds), (std::vector<std::string>{"Standard", "Mine", "Mine 2"}));

  // A bank with a slot missing is not exported, and the file stays as it was.
  fs::remove(sounds / "Banks/Mine/5.6581");
  // again.zip is left from the successful export above, so a failed export to the same path has
  // something to spoil.
  const std::string kept = testing::FileBytes(again);
  const auto failed = ExportBank(sounds, "Mine", again);
  ASSERT_NE(failed, std::nullopt);
  EXPECT_NE(failed->Text().find("5.6581"), std::string::npos) << *failed;
  EXPECT_EQ(testing::FileBytes(again), kept);
  EXPECT_NE(ExportBank(sounds, "Nope", dir / "x.zip"), std::nullopt);
}

TEST_F(BankArchive, HostileFilesAreRefusedNamingWhatIsWrong) {
  // Each case starts from a fresh valid bank and changes it, so the refusal can be put down to
  // that change.
  const auto with = [](auto change) {
    std::vector<Member> m = GoodMembers();
    change(m);
    return m;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string mentions;
  };
  // One byte over the limit, the smallest size that has to be refused.
  const std::string big(kMaxSlotMemberBytes + 1, '1');
  std::vector<Member> eleven = GoodMembers();
  // The eleventh member also has a name no bank uses, yet the message expected below is the one
  // about the count.
  eleven.push_back({"extra.txt", "x"});
  const std::vector<Case> cases = {
      {"climbing name", MakeArchive(with([](auto& m) { m[0].name = "../1.6581"; })), "climbs out"},
      {"deep climb", MakeArchive(with([](auto& m) { m[0].name = "a/../../x"; })), "climbs out"},
      {"backslash climb", MakeArchive(with([](auto& m) { m[0].name = "..\\x"; })), "climbs out"},
      {"absolute", MakeArchive(with([](auto& m) { m[0].name = "/etc/1.6581"; })), "absolute path"},
      {"a folder", MakeArchive(with([](auto& m) { m[0].name = "bank/1.6581"; })),
       "no part of a bank"},
      {"a symlink", MakeArchive(with([](auto& m) {
         // The name stays that of a valid slot, so only the member's type can give it away.
         m[0] = {"1.6581", "", AE_IFLNK, "/etc/passwd"};
       })),
       "symbolic link"},
      {"a hard link", MakeArchive(with([](auto& m) { m[1].link = "1.6581"; }), true), "hard link"},
      {"a directory", MakeArchive(with([](auto& m) {
         m[0] = {"1.6581", "", AE_IFDIR};
       })),
       "no part of a bank"},
      {"a fifo",
       MakeArchive(with([](auto& m) {
                     m[0] = {"1.6581", "", AE_IFIFO};
                   }),
                   true),
       "not a plain file"},
      {"huge member", MakeArchive(with([&](auto& m) { m[0].bytes = big; })), "more than"},
      {"missing slot", MakeArchive(with([](auto& m) { m.erase(m.begin() + 4); })), "no 5.6581"},
      {"bad value", MakeArchive(with([](auto& m) { m[2].bytes = "1\r\n256\r\n"; })),
       "3.6581: line 2"},
      {"short slot", MakeArchive(with([](auto& m) { m[8].bytes = "1\r\n2\r\n"; })),
       "9.6581: line 3"},
      {"twice", MakeArchive(with([](auto& m) {
         // A copy of slot 1 goes in and names.txt, at index 9, comes out. The count stays at ten,
         // so it is the repeated name that has to be noticed.
         m.push_back(m[0]);
         m.erase(m.begin() + 9);
       })),
       "comes twice"},
      {"too many", MakeArchive(eleven), "more than the ten"},
      {"bad names", MakeArchive(with([](auto& m) { m[9].bytes = "ok\n\x1b[31mred\n"; })),
       "names.txt: line 2"},
      {"not an archive", "just some text\n", "no bank archive"},
      {"empty archive", MakeArchive({}), "no 1.6581"},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / "hostile.zip";
    testing::PutFile(file, c.bytes);
    const auto before = Tree();
    // "Evil" is an acceptable bank name, so the refusal has to come from the archive.
    const ImportedBank got = ImportBank(sounds, file, std::string("Evil"));
    EXPECT_EQ(got.bank, "") << c.what;
    EXPECT_NE(got.error.Text().find(c.mentions), std::string::npos) << c.what << ": " << got.error;
    EXPECT_NE(got.error.Text().find("hostile.zip"), std::string::npos) << c.what;
    // Taken together with the listing before the import, this also catches a bank that was partly
    // written and not cleared away.
    EXPECT_EQ(Tree(), before) << c.what << ": something was written";
    // Tree sees only the sound directory; this is where "../1.6581" would land if it were resolved
    // from there.
    EXPECT_FALSE(fs::exists(dir / "1.6581")) << c.what;
  }
}

TEST_F(BankArchive, MoreMembersThanABankHoldsStopTheRead) {
  std::vector<Member> m = GoodMembers();
  // Eleven members whose names are all a bank's: the count alone refuses it.
  m.insert(m.begin(), {"names.txt", "x\n"});
  const fs::path file = dir / "many.zip";
  testing::PutFile(file, MakeArchive(m));
  const ImportedBank got = ImportBank(sounds, file, std::nullopt);
  // The first ten members all differ; the eleventh is both a repeat of names.txt and one too many,
  // and the count is what gets reported.
  EXPECT_NE(got.error.Text().find("more than the ten"), std::string::npos) << got.error;
}

TEST_F(BankArchive, TheFileItselfAndTheNameAreChecked) {
  const fs::path file = dir / "ok.zip";
  testing::PutFile(file, MakeArchive(GoodMembers()));
  // The archive is valid, so the name alone causes each refusal: a climb, a separator, a leading
  // dot, and the name of the bank that lies in the sound directory itself. Not even the Banks
  // folder may appear.
  for (const char* bad : {"../up", "a/b", ".hidden", "Standard"}) {
    const ImportedBank got = ImportBank(sounds, file, std::string(bad));
    EXPECT_EQ(got.bank, "") << bad;
    EXPECT_FALSE(fs::exists(sounds / "Banks")) << bad;
  }
  // One byte over the limit and no archive at all, so the size has to be reported before the
  // contents are judged.
  testing::PutFile(dir / "huge.zip", std::string(kMaxArchiveBytes + 1, 'x'));
  EXPECT_NE(ImportBank(sounds, dir / "huge.zip", std::nullopt).error.Text().find("larger than"),
            std::string::npos);
  // Here the path given is a directory.
  EXPECT_NE(ImportBank(sounds, dir, std::nullopt).error.Text().find("not a regular file"),
            std::string::npos);
  // A file named like no good bank gets a plain name.
  testing::PutFile(dir / ".zip", MakeArchive(GoodMembers()));
  EXPECT_EQ(ImportBank(sounds, dir / ".zip", std::nullopt).bank, "Import");
  // A tar archive is a bank too.
  testing::PutFile(dir / "t.tar", MakeArchive(GoodMembers(), true));
  EXPECT_EQ(ImportBank(sounds, dir / "t.tar", std::nullopt).bank, "t");
  EXPECT_EQ(testing::FileBytes(sounds / "Banks/t/4.6581"), Slot(4));
}

// The archive library is opened when a bank is first exported or imported: when it cannot be,
// both say which library and why, and nothing is written.
TEST_F(BankArchive, WithoutTheArchiveLibraryNothingIsWrittenAndTheMessageNamesIt) {
  for (int n = 1; n <= 9; ++n) testing::PutFile(sounds / (std::to_string(n) + ".6581"), Slot(n));
  const fs::path good = dir / "good.zip";
  // MakeArchive does not go through UseArchiveLibrary, so this file is good whichever library is
  // named below.
  testing::PutFile(good, MakeArchive(GoodMembers()));
  // Each reason is the start of the text expected after the operation's own prefix. The first
  // library does not exist, the second opens but lacks the archive functions, and the third is
  // turned down for its form.
  const struct {
    const char* soname;
    const char* why;
  } cases[] = {
      {"libsidpanel-no-such-library.so.0",
       "the library libsidpanel-no-such-library.so.0 cannot be opened ("},
      // A library that is there but is not the archive library.
      {"libm.so.6", "the library libm.so.6 has no function archive_"},
      // Never a path, which the loader would open from wherever it points.
      {"./libarchive.so.13",
       "the library ./libarchive.so.13 cannot be opened (not a library name)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.soname);
    UseArchiveLibrary(c.soname);
    const fs::path out = dir / "out.zip";
    const auto exported = ExportBank(sounds, "Standard", out);
    ASSERT_NE(exported, std::nullopt);
    // The export message must begin with this text, while the import message below only has to
    // contain its counterpart.
    EXPECT_EQ(exported->Text().rfind(std::string("cannot make the archive: ") + c.why, 0), 0u)
        << *exported;
    EXPECT_FALSE(fs::exists(out));
    const ImportedBank imported = ImportBank(sounds, good, std::nullopt);
    EXPECT_EQ(imported.bank, "");
    EXPECT_NE(imported.error.Text().find(std::string("not imported: ") + c.why), std::string::npos)
        << imported.error;
    // A failed import must not leave the parent folder behind either.
    EXPECT_FALSE(fs::exists(sounds / "Banks"));
  }
  // Once it can be opened again, both work.
  UseArchiveLibrary("");
  EXPECT_EQ(ExportBank(sounds, "Standard", dir / "out.zip"), std::nullopt);
  // The name "good" is still free, as none of the failed imports created a bank.
  EXPECT_EQ(ImportBank(sounds, good, std::nullopt).bank, "good");
}

}  // namespace
}  // namespace sidpanel
