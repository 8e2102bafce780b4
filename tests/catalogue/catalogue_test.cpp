// The catalogue over bank files made here: identity that survives renaming,
// categories from samples, search and filters, and nothing lost.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueFixture.h"
#include "support/TestFolder.h"
#include "catalogue/ReceivedBank.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"
#include "library/core/BankFile.h"

namespace fs = std::filesystem;
using namespace qs::catalogue;
namespace fx = catalogue_fixture;

namespace {

// Checks the catalogue, an SQLite file of sounds, from importing banks through search, tags and
// export to opening damaged, older and newer databases. Banks are patterned records built by
// catalogue_fixture; the tests write them into a folder of their own, import them and ask for the
// result through Find, Rows and Detail. A record is known by its sound without its name, while
// each place it was found is an occurrence with its own name and slot, and many counts below rest
// on that difference. The fixture opens cat_ before each test, and Open sets the sample lists
// first, so that they are there for whatever is imported.
SampleLists ShippedLists() {
  return {qs::ReadBankListFile("QS_SoundKeyboardBank"), qs::ReadBankListFile("QS_SoundDrumBank")};
}

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder comes first, since Open builds the database's path from dir_. If the ASSERT
    // fails, GoogleTest skips the test's body.
    dir_ = fixture::TestFolder("tonaric-catalogue");
    ASSERT_TRUE(Open(cat_).Ok());
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Any Catalogue passed here opens the same file, so a second one sees what cat_ has stored.
  OpenResult Open(Catalogue& c) {
    c.SetSampleLists(ShippedLists());
    return c.Open(Path("catalogue.sqlite"));
  }
  // Makes the folders named in name, so "b/c.syx" works at once, and returns the full path.
  // Writing a name again replaces the file's contents.
  std::string Write(const std::string& name, const fx::Bank& bank) {
    const std::string p = Path(name);
    fs::create_directories(fs::path(p).parent_path());
    EXPECT_TRUE(fx::WriteFile(p, fx::BankBytes(bank)));
    return p;
  }
  // Keeps the order of the search, so tests that compare the result check the sorting too.
  std::vector<std::string> Names(const Query& q) {
    std::vector<std::string> names;
    for (const Row& r : cat_.Rows(cat_.Find(q))) names.push_back(r.name);
    return names;
  }
  // Read in binary mode, so that a comparison before and after an Open shows a change to any byte.
  // A file that cannot be opened reads as an empty string.
  static std::string FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  fs::path dir_;
  Catalogue cat_;
};

TEST_F(CatalogueTest, SameSoundUnderTwoNamesInTwoFilesIsOneRecord) {
  const fx::Bytes piano = fx::Program(1, "Grand Pno");
  fx::Bytes renamed = piano;
  qs::EcrireNomProgram(renamed.data(), "GrandPiano");
  Write("a.syx", {{piano, fx::Program(2, "Other")}, {}, {}, {}});
  Write("b/c.syx", {{fx::Program(3, "Third"), renamed}, {}, {}, {}});

  // A folder is searched for bank files: "b" stands for its one file, so two paths give two
  // reports.
  const auto reports = cat_.Import({Path("a.syx"), Path("b")});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].status, ImportStatus::kAdded);
  EXPECT_EQ(reports[1].newRecords, 1);  // the renamed piano is not new

  // Looked up with the renamed bytes, although the record was first stored under the other name.
  const auto id = cat_.FindRecord(Kind::Program, renamed);
  ASSERT_TRUE(id);
  const Details d = *cat_.Detail(*id);
  EXPECT_EQ(d.occurrences.size(), 2u);
  EXPECT_EQ(d.Summary(), "in 2 files, as 'Grand Pno', 'GrandPiano'");
  const Stats st = cat_.GetStats();
  EXPECT_EQ(st.sources, 2);
  // Four programs were imported, but the two pianos share a record: 3 records, 4 occurrences.
  EXPECT_EQ(st.records[int(Kind::Program)], 3);
  EXPECT_EQ(st.occurrences, 4);
}

TEST_F(CatalogueTest, FingerprintIgnoresTheNameOnly) {
  const fx::Bytes p = fx::Program(5, "Warm Pad");
  fx::Bytes renamed = p, edited = p;
  qs::EcrireNomProgram(renamed.data(), "Cold Pad");
  // One flipped bit outside the name is enough to make another sound.
  edited[100] ^= 0x10;
  EXPECT_EQ(Fingerprint(Kind::Program, p), Fingerprint(Kind::Program, renamed));
  EXPECT_NE(Fingerprint(Kind::Program, p), Fingerprint(Kind::Program, edited));
  // A mix keeps its name in a layout of its own, so it needs its own check.
  const fx::Bytes m = fx::Mix(5, "Live Set");
  fx::Bytes mixRenamed = m;
  qs::EcrireNomMix(mixRenamed.data(), "Studio");
  EXPECT_EQ(Fingerprint(Kind::Mix, m), Fingerprint(Kind::Mix, mixRenamed));
}

TEST_F(CatalogueTest, CategoryComesFromTheSamplesThenTheName) {
  const SampleLists lists = ShippedLists();
  // With an empty list the sample groups could not be told apart and the cases below would mean
  // nothing, so the test stops here.
  ASSERT_FALSE(lists.keyboard.empty());
  struct Case {
    const char* name;
    fx::Sample sample;
    const char* category;
  } cases[] = {
      {"Warm Pad", {false, 0, 1}, "Piano"},      // Piano samples decide, whatever the name
      {"Big Lead", {false, 2, 3}, "Organ"},
      {"Warm Pad", {false, 9, 1}, "Pad"},        // Wave samples: the name says
      {"Nothing", {false, 9, 1}, "Synth"},       // ... or the group's own category
      {"Soft Kit", {true, 0, 1}, "Drums"},       // a drum sound
  };
  for (const Case& c : cases) {
    // The seed stays 7, so the cases differ only in name and sample.
    const fx::Bytes p = fx::Program(7, c.name, c.sample);
    EXPECT_EQ(ReadProgramFacts(p, c.name, lists).category, c.category) << c.name;
  }
  // Kept when the musician changes it, and given back when cleared.
  Write("a.syx", {{fx::Program(7, "Warm Pad", {false, 0, 1})}, {}, {}, {}});
  cat_.ImportFile(Path("a.syx"));
  // An empty query finds everything, here the one program.
  const std::vector<std::int64_t> ids = cat_.Find({});
  ASSERT_TRUE(cat_.SetCategory(ids, "Pad"));
  Catalogue again;
  // A second catalogue on the same file shows that the choice was stored and not just held in
  // cat_.
  ASSERT_TRUE(Open(again).Ok());
  EXPECT_EQ(again.Rows(ids)[0].category, "Pad");
  // The empty string is no category of its own: it clears the musician's choice, and the one
  // worked out from the sample shows again, Piano for group 0, despite the name "Warm Pad".
  ASSERT_TRUE(again.SetCategory(ids, ""));
  EXPECT_EQ(again.Rows(ids)[0].category, "Piano");
}

TEST_F(CatalogueTest, SearchesAndFilters) {
  fx::Bank a;
  a.programs = {fx::Program(1, "Grand Pno", {false, 0, 1}), fx::Program(2, "Soft Kit", {true, 0, 3}),
                fx::Program(3, "Warm Pad", {false, 9, 2}), fx::Program(4, "Organ Jam", {false, 2, 1})};
  // Effects pair with programs by position, so Hall belongs to Grand Pno. That is why "effect:2"
  // below finds both.
  a.effects = {fx::Effect(1, "Hall")};
  a.mixes = {fx::Mix(1, "Live Set")};
  qs::SetEffectConfiguration(a.effects[0].data(), 2);
  Write("factory/a.syx", a);
  // A folder of its own, so that "source:mine" can tell this file from the other by its path.
  Write("mine/b.syx", {{fx::Program(5, "PianoPad", {false, 0, 1})}, {}, {}, {}});
  ASSERT_EQ(cat_.Import({Path("factory"), Path("mine")}).size(), 2u);

  const std::vector<std::int64_t> pad = cat_.Find(ParseQuery("Warm"));
  // Exactly one hit is needed: the tag, rating and note below must go to Warm Pad alone, and
  // pad[0] must exist.
  ASSERT_EQ(pad.size(), 1u);
  ASSERT_TRUE(cat_.AddTag(pad, "evening"));
  ASSERT_TRUE(cat_.SetFavourite(pad, true));
  ASSERT_TRUE(cat_.SetRating(pad, 4));
  ASSERT_TRUE(cat_.SetNote(pad[0], "lush under strings"));
  const std::vector<std::int64_t> grand = cat_.Find(ParseQuery("grand"));
  // With ratings of 2 and 4, "rating:3" finds only Warm Pad, since the number is a minimum.
  // "rating:1" finds both and leaves out the programs without a rating.
  ASSERT_TRUE(cat_.SetRating(grand, 2));

  using Expected = std::vector<std::string>;
  // Several terms must all match: "pad category:piano" drops Warm Pad, whose category is Pad.
  // Plain words look in names, tags and notes but not in categories or sample names, so "PIANO"
  // does not find Grand Pno, although its category is Piano and it plays GrndPianoL.
  struct Case {
    const char* query;
    Expected rows;
  } cases[] = {
      {"pno", {"Grand Pno"}},                          // substring, case ignored
      {"PIANO", {"PianoPad"}},
      {"pa", {"PianoPad", "Warm Pad"}},                // shorter than the index's trigrams
      {"evening", {"Warm Pad"}},                       // a tag
      {"strings", {"Warm Pad"}},                       // a note
      {"kind:mix", {"Live Set"}},
      {"kind:effect", {"Hall"}},
      {"type:drum", {"Soft Kit"}},
      {"category:piano", {"Grand Pno", "PianoPad"}},
      {"category:drums", {"Soft Kit"}},
      {"tag:evening", {"Warm Pad"}},
      {"fav", {"Warm Pad"}},
      {"rating:3", {"Warm Pad"}},
      {"rating:1 sort:-rating", {"Warm Pad", "Grand Pno"}},
      {"source:mine", {"PianoPad"}},
      {"sample:GrndPianoL", {"Grand Pno", "PianoPad"}},
      {"sample:NoSuchSample", {}},
      {"effect:2", {"Grand Pno", "Hall"}},             // the effect, and the program it came with
      {"pad category:piano", {"PianoPad"}},
      {"\"n j\"", {"Organ Jam"}},                     // a quoted phrase with a blank
  };
  for (const Case& c : cases) {
    std::string error;
    const Query q = ParseQuery(c.query, &error);
    EXPECT_EQ(error, "") << c.query;
    // The order counts as well. Without a sort term the rows come by name: "pa" gives PianoPad
    // before Warm Pad, although PianoPad's folder was imported second.
    EXPECT_EQ(Names(q), c.rows) << c.query;
    // Count must agree with the rows found for the same query.
    EXPECT_EQ(cat_.Count(q), int(c.rows.size())) << c.query;
  }
  std::string error;
  // A rating out of range is reported through error, which stays empty for a good query.
  ParseQuery("rating:9", &error);
  EXPECT_NE(error, "");
}

TEST_F(CatalogueTest, UnchangedFilesAreSkippedAndChangedOnesReplaced) {
  const std::string p = Write("a.syx", {{fx::Program(1, "One"), fx::Program(2, "Two")}, {}, {}, {}});
  EXPECT_EQ(cat_.ImportFile(p).status, ImportStatus::kAdded);
  EXPECT_EQ(cat_.ImportFile(p).status, ImportStatus::kUnchanged);
  // Moves the file's time 5 seconds on and leaves its bytes alone, so a new time by itself must
  // not lead to another import.
  fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5));
  EXPECT_EQ(cat_.ImportFile(p).status, ImportStatus::kUnchanged);  // touched, same bytes
  // The same path with other contents: its old occurrences are replaced and not added to, so one
  // source and one occurrence remain.
  Write("a.syx", {{fx::Program(1, "One")}, {}, {}, {}});
  EXPECT_EQ(cat_.ImportFile(p).status, ImportStatus::kAdded);
  const Stats st = cat_.GetStats();
  EXPECT_EQ(st.sources, 1);
  EXPECT_EQ(st.occurrences, 1);
  EXPECT_EQ(st.records[0], 2);  // the record of "Two" stays, with no occurrence
}

TEST_F(CatalogueTest, WhatCannotBeReadIsReportedPerFile) {
  fx::Bytes cut = fx::BankBytes({{fx::Program(1, "One"), fx::Program(2, "Two")}, {}, {}, {}});
  // Cuts into the last message only, so "One" stays whole and gives the single record expected
  // below.
  cut.resize(cut.size() - 20);
  fx::WriteFile(Path("cut.syx"), cut);
  fx::WriteFile(Path("notes.txt"), fx::Bytes{'h', 'i', '\n'});
  // missing.syx was not written. It still gets a report, and the reports stand in the order of the
  // paths.
  const auto reports = cat_.Import({Path("cut.syx"), Path("notes.txt"), Path("missing.syx")});
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].status, ImportStatus::kAdded);
  EXPECT_EQ(reports[0].records, 1);
  EXPECT_EQ(reports[0].reason, "1 message skipped (1 cut off by the end of the file)");
  EXPECT_EQ(reports[1].status, ImportStatus::kNothingRead);
  EXPECT_NE(reports[1].reason.find("3 bytes that are not a whole message"), std::string::npos);
  EXPECT_EQ(reports[2].status, ImportStatus::kFailed);
}

TEST_F(CatalogueTest, ExportWritesBanksOf128Programs) {
  // 130 programs are two more than one bank holds, so the export has to go on into a second one.
  // The first 130 / 2 = 65 have effects.
  fx::Bank big = fx::PatternedBank(0, 130, fx::ShippedNames());
  big.mixes = {fx::Mix(1, "Live Set")};
  Write("big.syx", big);
  cat_.ImportFile(Path("big.syx"));
  // No filter, so ids holds the programs, the effects and the mix: an effect is asked for both by
  // itself and through its program. Sorting by the time added keeps the file's order, which the
  // comparisons with big.programs[0] and big.effects[0] need.
  const std::vector<std::int64_t> ids = cat_.Find(ParseQuery("sort:added"));
  const fx::Bytes out = cat_.Export(ids);
  const qs::BankLists lists = qs::ArrangeBank(qs::ReadBankFile(out.data(), out.size()));
  // 130 programs, 65 with the effects they came with; no effect written twice.
  ASSERT_EQ(lists.mixes.size(), 1u);
  std::size_t programs = 0, withEffect = 0;
  // Counts only entries that have a program. As the list's size is 130 too, no entry holds an
  // effect alone.
  for (const auto& item : lists.programs) programs += item.program ? 1 : 0, withEffect += item.program && item.effect;
  EXPECT_EQ(programs, 130u);
  EXPECT_EQ(withEffect, 65u);
  EXPECT_EQ(lists.programs.size(), 130u);
  EXPECT_EQ(lists.programs[0].program, big.programs[0]);
  EXPECT_EQ(*lists.programs[0].effect, big.effects[0]);
}

TEST_F(CatalogueTest, SimilarRanksByDifferingFields) {
  const fx::Bytes base = fx::Program(1, "Base");
  fx::Bytes one = base, two = base;
  qs::EcrireNomProgram(one.data(), "One off");
  std::uint8_t* sound = one.data() + qs::ProgramSoundOffset(0);
  const qs::Field& freq = *qs::FindByName(qs::kKeyboardSound, "Filter", "Frequency");
  // Adding 1 and wrapping at 100 stays in range and cannot give the old value back: 99 becomes 0,
  // 42 becomes 43.
  qs::Write(sound, freq, (qs::Read(sound, freq) + 1) % 100);
  // Copied after the frequency was changed, so that "Two off" carries that difference and the pan
  // below makes its second.
  two = one;
  qs::EcrireNomProgram(two.data(), "Two off");
  const qs::Field& pan = *qs::FindByName(qs::kKeyboardSound, "Sound", "Pan");
  qs::Write(two.data() + qs::ProgramSoundOffset(0), pan, (qs::Read(two.data() + qs::ProgramSoundOffset(0), pan) + 1) % 7);
  // The order in the file is not the order of likeness, so a right ranking can only come from the
  // comparison.
  Write("a.syx", {{base, two, fx::Program(9, "Far"), one}, {}, {}, {}});
  cat_.ImportFile(Path("a.syx"));
  const auto similar = cat_.Similar(*cat_.FindRecord(Kind::Program, base), 10);
  // The limit is 10, but only three come back: the record asked about is not listed as similar to
  // itself.
  ASSERT_EQ(similar.size(), 3u);
  EXPECT_EQ(cat_.Rows(std::span(&similar[0].id, 1))[0].name, "One off");
  // The names differ as well, yet only the frequency is counted.
  EXPECT_EQ(similar[0].differing, 1);
  EXPECT_EQ(similar[0].firstFields, std::vector<std::string>{"Sound 1 / Filter / Frequency"});
  EXPECT_EQ(similar[1].differing, 2);
  // Another seed fills the whole record with other values, so "Far" comes last.
  EXPECT_GT(similar[2].differing, 10);
}

TEST_F(CatalogueTest, BanksGotFromTheQSAreSourcesWithTheirDate) {
  const fx::Bytes bytes = fx::BankBytes({{fx::Program(1, "One")}, {}, {}, {}});
  const auto report = cat_.ImportReceived(qs::ReadBankFile(bytes.data(), bytes.size()), "2026-12-25 10:00 UTC");
  EXPECT_EQ(report.status, ImportStatus::kAdded);
  const auto d = cat_.Detail(cat_.Find({})[0]);
  ASSERT_EQ(d->occurrences.size(), 1u);
  EXPECT_EQ(d->occurrences[0].source, "got from the QS on 2026-12-25 10:00 UTC");
  // A received bank has a label but no file behind it, so the path is empty.
  EXPECT_EQ(cat_.FirstFile(d->row.id), "");
}

// A library that takes what a transfer appends and counts it.
struct CountingLibrary : qs::TransferLibrary {
  // finished starts at -1, so that the result 0 passed to Finish can be told from no call at all.
  int appended = 0, finished = -1;
  // A get only appends, so the reading half of the interface answers as an empty library.
  int ProgramCount() override { return 0; }
  int MixCount() override { return 0; }
  int GlobalCount() override { return 0; }
  std::vector<int> SelectedPrograms() override { return {}; }
  std::vector<int> SelectedMixes() override { return {}; }
  std::vector<int> SelectedGlobals() override { return {}; }
  qs::ProgramRecords ReadProgramItem(int) override { return {}; }
  std::optional<qs::Record> ReadMix(int) override { return {}; }
  std::optional<qs::Record> ReadGlobal(int) override { return {}; }
  // Tokens start at 100 and not at 0, so code that took a token for a position in the list would
  // fail: the first two programs get 100 and 101.
  ItemToken AppendProgram(const qs::Record&) override { return ItemToken(100 + appended++); }
  void AddEffect(ItemToken, const qs::Record&) override { ++appended; }
  void AppendMix(const qs::Record&) override { ++appended; }
  void AppendGlobal(const qs::Record&) override { ++appended; }
  qs::RangeChoice ReadRanges() override { return {}; }
  void StartProgress(int) override {}
  void Advance() override {}
  void Finish(int result) override { finished = result; }
  void Alert(const std::string&) override {}
};

TEST_F(CatalogueTest, WhatAGetReceivedGoesToTheCatalogueWithItsPairs) {
  CountingLibrary library;
  ReceivedBank received(library, [this](std::vector<qs::BankMessage> messages) {
    // This check runs only if the bank is handed over. If it never were, the search for "One"
    // below would fail.
    EXPECT_EQ(cat_.ImportReceived(messages).status, ImportStatus::kAdded);
  });
  received.StartProgress(4);
  const auto first = received.AppendProgram(fx::Program(1, "One"));
  received.AppendProgram(fx::Program(2, "Two"));
  // Added after the second program, so the pairing has to go by the token and not by the program
  // appended last.
  received.AddEffect(first, fx::Effect(1, "Hall"));
  received.AppendMix(fx::Mix(1, "Live Set"));
  received.Finish(0);
  // Two programs, one effect and one mix.
  EXPECT_EQ(library.appended, 4);  // the library got every record
  EXPECT_EQ(library.finished, 0);
  // The fixture gives the same bytes for the same seed and name, so a record can be rebuilt here
  // for the lookup.
  const auto one = cat_.FindRecord(Kind::Program, fx::Program(1, "One"));
  ASSERT_TRUE(one);
  EXPECT_EQ(cat_.Bytes(*cat_.EffectOf(*one)), fx::Effect(1, "Hall"));
  EXPECT_FALSE(cat_.EffectOf(*cat_.FindRecord(Kind::Program, fx::Program(2, "Two"))));
  EXPECT_EQ(cat_.GetStats().records[int(Kind::Mix)], 1);
}

TEST_F(CatalogueTest, NewerSchemaIsRefusedAndLeftAsItIs) {
  {
    // In a block of its own, so that this catalogue is closed before SQLite opens the file
    // directly below.
    Catalogue made;
    ASSERT_TRUE(made.Open(Path("newer.sqlite")).Ok());
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path("newer.sqlite").c_str(), &db), SQLITE_OK);
  // DELETE mode keeps the whole database in one file, with no write-ahead log beside it, so
  // comparing that file's bytes covers everything. user_version is a number SQLite stores for the
  // application; 99 makes the schema look newer than this program knows.
  sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const std::string before = FileBytes(Path("newer.sqlite"));
  Catalogue c;
  const OpenResult r = c.Open(Path("newer.sqlite"));
  EXPECT_EQ(r.status, OpenStatus::kNewer);
  EXPECT_NE(r.message.find("newer Tonaric"), std::string::npos);
  EXPECT_FALSE(c.IsOpen());
  EXPECT_EQ(FileBytes(Path("newer.sqlite")), before);
}

// What Select Duplicates asks of the catalogue for a whole list: each sound the
// catalogue holds, by its sound and not its name, with every place it occurs.
TEST_F(CatalogueTest, WhereElseFindsEachSoundWhateverItsName) {
  const fx::Bytes piano = fx::Program(1, "Grand Pno");
  const fx::Bytes hall = fx::Effect(1, "Hall");
  const fx::Bytes set = fx::Mix(1, "Live Set");
  Write("a.syx", {{piano}, {hall}, {set}, {}});
  fx::Bytes renamed = piano;
  qs::EcrireNomProgram(renamed.data(), "GrandPno2");
  // "Other" takes slot 0, so the renamed piano is in slot 1, as the summary below says.
  Write("b.syx", {{fx::Program(5, "Other"), renamed}, {}, {}, {}});
  cat_.Import({Path("a.syx"), Path("b.syx")});
  const fx::Bytes got = fx::BankBytes({{renamed}, {}, {}, {}});
  ASSERT_EQ(cat_.ImportReceived(qs::ReadBankFile(got.data(), got.size()), "2026-12-01").status, ImportStatus::kAdded);

  fx::Bytes asked = piano;  // the library's copy goes by a third name
  qs::EcrireNomProgram(asked.data(), "Piano Here");
  const fx::Bytes unknown = fx::Program(9, "Nowhere");
  // Three of the six must find nothing: a sound not in the catalogue, an empty record, and a
  // program's bytes asked for as an effect.
  const std::vector<Sound> sounds = {{Kind::Program, unknown}, {Kind::Program, asked}, {Kind::Program, {}},
                                     {Kind::Effect, hall}, {Kind::Mix, set}, {Kind::Effect, piano}};
  const std::vector<Elsewhere> found = cat_.WhereElse(sounds);
  ASSERT_EQ(found.size(), 3u);
  // index is the position in the question, not in the answer. Sounds without a match are left out,
  // so the three answers carry 1, 3 and 4.
  EXPECT_EQ(found[0].index, 1u);
  // The bank got from the QS counts as a file here, beside a.syx and b.syx.
  EXPECT_EQ(found[0].files, 3);
  EXPECT_EQ(found[0].Summary(),
            "in 3 files: " + Path("a.syx") + " slot 0 as 'Grand Pno', " + Path("b.syx") +
                " slot 1 as 'GrandPno2', got from the QS on 2026-12-01 slot 0 as 'GrandPno2'");
  // The argument limits the places written out: one is named, and 3 - 1 = 2 are only counted.
  EXPECT_EQ(found[0].Summary(1), "in 3 files: " + Path("a.syx") + " slot 0 as 'Grand Pno' and 2 more");
  EXPECT_EQ(found[1].index, 3u);
  EXPECT_EQ(found[1].Summary(), "in 1 file: " + Path("a.syx") + " slot 0 with 'Grand Pno'");  // its program
  EXPECT_EQ(found[2].index, 4u);

  // No catalogue there: nothing is made, and nothing is found.
  Catalogue none;
  // OpenExisting does not create a database, unlike Open, and WhereElse on a catalogue that is not
  // open gives an empty answer.
  EXPECT_EQ(none.OpenExisting(Path("none.sqlite")).status, OpenStatus::kCannotOpen);
  EXPECT_FALSE(fs::exists(Path("none.sqlite")));
  EXPECT_TRUE(none.WhereElse(sounds).empty());
}

TEST_F(CatalogueTest, CorruptFileIsRefusedAndKept) {
  // The first text fails at the header. The second begins with SQLite's real 16-byte header, 15
  // characters and a zero byte, so the damage lies behind it. The zero is added as a string of its
  // own, since it would end a literal.
  for (const std::string& text : {std::string("not a database at all, just text"),
                                  std::string("SQLite format 3") + std::string(1, '\0') + std::string(200, 'x')}) {
    fx::WriteFile(Path("bad.sqlite"), fx::Bytes(text.begin(), text.end()));
    Catalogue c;
    const OpenResult r = c.Open(Path("bad.sqlite"));
    EXPECT_EQ(r.status, OpenStatus::kCorrupt) << r.message;
    EXPECT_FALSE(c.IsOpen());
    // Refusing must not repair, replace or shorten the file.
    EXPECT_EQ(FileBytes(Path("bad.sqlite")), text);
  }
}

TEST_F(CatalogueTest, OlderSchemaIsCopiedThenMigrated) {
  {
    qs::db::Database db;
    ASSERT_TRUE(db.Open(Path("old.sqlite"), true, nullptr));
    std::string error;
    // Runs the migration from 0 to 1 only, which leaves a database as version 1 had it. The rows
    // go in by SQL, since a Catalogue would bring the schema up to date first.
    ASSERT_TRUE(schema::Migrate(db, 0, 1, &error)) << error;
    // The tables are empty, so the first source and the first record both get id 1, which the
    // occurrence refers to.
    ASSERT_TRUE(db.Exec("INSERT INTO sources(path, label, imported) VALUES ('x', 'x', 'then');"
                        "INSERT INTO records(kind, fingerprint, name) VALUES (0, 1, 'Old One');"
                        "INSERT INTO occurrences(source_id, kind, slot, record_id, name) VALUES (1, 0, 0, 1, 'Old One');"));
  }
  Catalogue c;
  const OpenResult r = c.Open(Path("old.sqlite"));
  ASSERT_TRUE(r.Ok()) << r.message;
  // The copy's name carries the version it holds.
  EXPECT_EQ(r.backup, Path("old.sqlite") + ".v1.bak");
  EXPECT_EQ(c.SchemaVersion(), Catalogue::kSchemaVersion);
  EXPECT_EQ(c.Rows(c.Find(ParseQuery("old")))[0].name, "Old One");  // the names were indexed
  qs::db::Database backup;
  ASSERT_TRUE(backup.Open(r.backup, false, nullptr));
  // Still version 1, so the copy was made before the migration changed anything.
  EXPECT_EQ(schema::Version(backup), 1);
}

}  // namespace
