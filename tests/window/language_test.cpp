// SPDX-License-Identifier: GPL-2.0-or-later
// The window in German and in English, and the catalogues knowing every caption of the panel.

#include "window/language.h"

#include <unistd.h>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "asid/rtmidi_output.h"
#include "base/atomic_file.h"
#include "midi/controller_map.h"
#include "midi/midi_port.h"
#include "midi/pitch.h"
#include "panel/control_table.h"
#include "ports/parallel_ports.h"
#include "ports/ppdev_port.h"
#include "soundfiles/bank_archive.h"
#include "soundfiles/directory_lock.h"
#include "soundfiles/sound_directory.h"
#include "window/history_dialog.h"
#include "window/library_menu.h"
#include "window/startup_refusal.h"
#include "window/ui_text.h"
#include "window_fixture.h"
#ifdef SIDPANEL_TEST_EMULATION
#include "emulation/board_reports.h"
#include "emulation/live_sound.h"
#endif

namespace sidpanel::testing {
namespace {

QStringList MenuTitles(QMainWindow& window) {
  QStringList titles;
  for (QAction* a : window.menuBar()->actions()) titles << a->text();
  return titles;
}

bool HasLabel(QWidget& window, const QString& text) {
  for (QLabel* l : window.findChildren<QLabel*>())
    if (l->text() == text) return true;
  return false;
}

struct Shown {
  Language language;
  QString ende, lowPass, filterFrame, volumeLabel, help, linkPrefix, close;
};

class LanguageTest : public WindowFixture, public ::testing::WithParamInterface<Shown> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UseLanguage(GetParam().language));
    WindowFixture::SetUp();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    UseLanguage(Language::German);
  }
};

TEST_P(LanguageTest, CaptionsMenusStatusAndDialogsAreInOneLanguage) {
  const Shown& want = GetParam();
  EXPECT_EQ(Button("kEnde")->text(), want.ende);
  EXPECT_EQ(Button("Filter_LP")->text(), want.lowPass);
  EXPECT_EQ(qobject_cast<QGroupBox*>(W("fFilter"))->title(), want.filterFrame);
  EXPECT_TRUE(HasLabel(*window, want.volumeLabel));
  EXPECT_TRUE(MenuTitles(*window).contains(want.help))
      << MenuTitles(*window).join(", ").toStdString();
  EXPECT_TRUE(window->StatusLink()->text().startsWith(want.linkPrefix))
      << window->StatusLink()->text().toStdString();
  // The toolkit's own standard buttons follow too, with or without its catalogue on the system.
  HistoryDialog history(*system, window.get());
  QDialogButtonBox* box = history.findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->button(QDialogButtonBox::Close)->text(), want.close);
  // The headless interface reads the core, which keeps the captions as they are in either case.
  EXPECT_EQ(panel().Caption(panel().Get("kEnde")), "Ende");
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, LanguageTest,
    ::testing::Values(Shown{Language::German, "Ende", "Tiefpaß", "Filter", "Lautstärke", "Hilfe",
                            "Chip-Verbindung: ", "Schließen"},
                      Shown{Language::English, "Quit", "Low pass", "Filter", "Volume", "Help",
                            "Chip link: ", "Close"}),
    [](const auto& info) { return std::string(LanguageCode(info.param.language)); });

// A caption added to the table without a catalogue entry would show German in an English window.
TEST(LanguageCatalogueTest, BothCataloguesKnowEveryWordedCaptionOfThePanel) {
  for (const char* code : {"de", "en"}) {
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(":/i18n/sidpanel_%1.qm").arg(QLatin1String(code))));
    int known = 0;
    for (const ControlDef& d : ControlTable()) {
      const std::string& c = d.caption;
      // Names and numbers stay as they are: the window's title, step and trigger numbers, ports.
      const bool worded = c.size() > 1 && d.kind != Kind::Window && d.kind != Kind::TextBox &&
                          d.array.empty() && c.rfind("LPT", 0) != 0 &&
                          !std::isdigit(static_cast<unsigned char>(c[0]));
      if (!worded) continue;
      EXPECT_FALSE(catalogue.translate("Caption", c.c_str()).isNull())
          << code << " has no entry for the caption \"" << c << "\" of " << d.name;
      ++known;
    }
    EXPECT_GT(known, 40) << code;
  }
}

class LanguageMenuTest : public WindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1), 0);
    WindowFixture::SetUp();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    unsetenv("XDG_CONFIG_HOME");
  }
  QTemporaryDir config;
};

// What a user reads, in one language or the other: a caption, the menus made by the window and
// by its parts, a dialog made before the change, the link line, and a core error in the box.
struct Texts {
  QString ende, help, file, banks, history, link, error, sounds;
};

TEST_F(LanguageMenuTest, ChoosingALanguageChangesTheWholeWindowAtOnceAndKeepsIt) {
  EXPECT_EQ(SavedLanguage(), std::nullopt);
  ASSERT_TRUE(UseLanguage(Language::German));
  HistoryDialog* history = InstallFileMenu(*window, *system);
  LibraryMenu library(*window, *system, {});
  AddLanguageMenu(*window);
  ASSERT_TRUE(MenuTitles(*window).contains(QStringLiteral("Sprache / Language")));
  auto* english = window->findChild<QAction*>(QStringLiteral("actionLanguage_en"));
  auto* german = window->findChild<QAction*>(QStringLiteral("actionLanguage_de"));
  ASSERT_NE(english, nullptr);
  ASSERT_NE(german, nullptr);
  EXPECT_TRUE(german->isChecked());
  // A core error, shown while the window is German, and the core's word on the sounds.
  EXPECT_FALSE(system->SwitchBank("Nirgends"));
  window->SetSoundsDescription(
      Message::Of(TRANSLATABLE("Message", "%1 (your sound directory)"), "/s"));
  const auto title = [&](const char* menu) {
    return window->findChild<QMenu*>(QString::fromLatin1(menu))->title();
  };
  const auto expect = [&](const Texts& want, const char* when) {
    QCoreApplication::processEvents();  // the change of language arrives as an event
    const Texts got{Button("kEnde")->text(),
                    QString(),
                    title("menuDatei"),
                    title("menuBanks"),
                    history->windowTitle(),
                    window->StatusLink()->text(),
                    window->ErrorBox() ? window->ErrorBox()->text() : QString(),
                    window->StatusSounds()->text()};
    EXPECT_EQ(got.ende.toStdString(), want.ende.toStdString()) << when;
    EXPECT_TRUE(MenuTitles(*window).contains(want.help)) << when;
    EXPECT_EQ(got.file.toStdString(), want.file.toStdString()) << when;
    EXPECT_EQ(got.banks.toStdString(), want.banks.toStdString()) << when;
    EXPECT_EQ(got.history.toStdString(), want.history.toStdString()) << when;
    EXPECT_TRUE(got.link.startsWith(want.link)) << when << ": " << got.link.toStdString();
    EXPECT_EQ(got.error.toStdString(), want.error.toStdString()) << when;
    EXPECT_EQ(window->StatusText().toStdString(), want.error.toStdString()) << when;
    EXPECT_EQ(got.sounds.toStdString(), want.sounds.toStdString()) << when;
  };
  const Texts germanTexts{"Ende",
                          "Hilfe",
                          "Datei",
                          "Bänke",
                          "Verlauf",
                          "Chip-Verbindung: ",
                          "Es gibt keine Bank „Nirgends“",
                          "Klänge: /s (Ihr Klangverzeichnis)"};
  const Texts englishTexts{"Quit",
                           "Help",
                           "File",
                           "Banks",
                           "History",
                           "Chip link: ",
                           "there is no bank \"Nirgends\"",
                           "Sounds: /s (your sound directory)"};
  expect(germanTexts, "at first");
  english->trigger();
  EXPECT_EQ(CurrentLanguage(), Language::English);
  expect(englishTexts, "after choosing English");
  EXPECT_EQ(SavedLanguage(), Language::English);
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
  // The core itself is not translated: the headless interface reads it as before.
  EXPECT_EQ(panel().Caption(panel().Get("kEnde")), "Ende");
  german->trigger();
  expect(germanTexts, "after choosing German again");
  EXPECT_EQ(SavedLanguage(), Language::German);
}

// A message's wording is looked up, and each part in it too; names and paths stay as they are.
TEST(LanguageMessageTest, CoreMessagesAreShownInTheWindowsLanguageAndPrintedInEnglish) {
  ASSERT_TRUE(UseLanguage(Language::German));
  const Message nested =
      Message::Of(TRANSLATABLE("Message", "%1: cannot be read (%2); nothing was loaded"),
                  "/x/%2.6581", SystemError(ENOENT));
  EXPECT_EQ(nested.Text(),
            "/x/%2.6581: cannot be read (No such file or directory); nothing was loaded")
      << "the headless text, a part's own %2 left alone";
  EXPECT_EQ(
      Translated(nested).toStdString(),
      "/x/%2.6581: nicht lesbar (Datei oder Verzeichnis nicht gefunden); nichts wurde geladen");
  const Message plain("what the system said, %1");
  EXPECT_EQ(Translated(plain).toStdString(), plain.Text());
  // A readout the core words in German, as the panel is: German in the window and headless, the
  // English window's own.
  const Message readout = LfoWidthText(2);
  EXPECT_EQ(readout.Text(), "Puls 15 ms");
  EXPECT_EQ(Translated(readout).toStdString(), "Puls 15 ms");
  ASSERT_TRUE(UseLanguage(Language::English));
  EXPECT_EQ(Translated(nested).toStdString(), nested.Text());
  EXPECT_EQ(Translated(readout).toStdString(), "pulse 15 ms");
  // A port button's caption: the port's name as it is, what detection found in the language.
  EXPECT_EQ(CaptionText("LPT1:  Emulation (stumm)").toStdString(), "LPT1:  emulation (silent)");
  EXPECT_EQ(CaptionText("LPT2:  ECP").toStdString(), "LPT2:  ECP");
  UseLanguage(Language::German);
  EXPECT_EQ(CaptionText("LPT1:  Emulation (stumm)").toStdString(), "LPT1:  Emulation (stumm)");
  UseLanguage(Language::German);
}

// Faults the program meets before and while the window is open, each made by the part that meets
// it: shown in German, not a word of it is English; shown in English, it is the text the headless
// interface prints, without a German word.
class CollectingSink final : public ErrorSink {
 public:
  using ErrorSink::Report;
  void Report(const std::string& message) override { said.emplace_back(message); }
  void Report(const Message& message) override { said.push_back(message); }
  std::vector<Message> said;
};

// The words of a text, lower case (bytes beyond ASCII count as letters: umlauts, quotes).
std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::string word;
  for (const char c : text + " ") {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u) || u >= 0x80) {
      word += static_cast<char>(std::tolower(u));
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  return words;
}

std::vector<std::string> Among(const std::set<std::string>& words,
                               std::initializer_list<const char*> wanted) {
  std::vector<std::string> found;
  for (const char* w : wanted)
    if (words.count(w)) found.emplace_back(w);
  return found;
}

// Words only an English text has, and only a German one.
std::vector<std::string> EnglishIn(const std::string& text) {
  return Among(Words(text), {"the", "is", "cannot", "not", "no", "and", "of", "by", "use", "it",
                             "there", "found", "running", "refused", "lost", "silent", "gone"});
}
std::vector<std::string> GermanIn(const std::string& text) {
  return Among(Words(text), {"der", "die", "das", "nicht", "kein", "keine", "ist", "und", "wird",
                             "eine", "kann", "läuft", "stumm", "für", "über"});
}

class LanguageFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("sidpanel-faults-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "klang");
  }
  void TearDown() override {
    UseLanguage(Language::German);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(LanguageFaultTest, EachFaultIsShownWhollyInTheWindowsLanguage) {
  struct Fault {
    const char* what;
    Message message;
  };
  std::vector<Fault> faults;
  // A second program on the sound directory.
  const auto held = DirectoryLock::Take(dir_ / "klang");
  ASSERT_TRUE(held.lock);
  faults.push_back({"directory in use", DirectoryLock::Take(dir_ / "klang").message});
  // A parallel port the kernel does not know.
  {
    CollectingSink errors;
    PpdevPort port(errors, PpdevPort::NamedNode{"/dev/parport9"}, dir_ / "proc");
    ASSERT_EQ(errors.said.size(), 1u);
    faults.push_back({"port unknown to the kernel", errors.said[0]});
    faults.push_back({"chip link line without a port", port.Description()});
  }
  faults.push_back({"direct I/O at no parallel port", *RefuseDirectBase(0x1000, {})});
  // A board on a JACK MIDI port while no JACK server runs (a name of our own: none by that name).
  {
    const std::string server = "sidpanel-none-" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    const MidiOutputOpening opened = OpenMidiOutput(MidiSystem::Jack, "Board");
    ::unsetenv("JACK_DEFAULT_SERVER");
    ASSERT_FALSE(opened.output);
    faults.push_back({"JACK gone (ASID)", opened.problem});
  }
  faults.push_back(
      {"bank import of a folder", ImportBank(dir_ / "klang", dir_ / "klang", std::nullopt).error});
  faults.push_back({"bank name", *CheckBankName("")});
  // Saving where the folder is gone, and a sound directory that cannot be made.
  faults.push_back(
      {"save into a missing folder", *WriteFileAtomically(dir_ / "weg" / "1.6581", "0\n")});
  PutFile(dir_ / "datei", "");
  faults.push_back({"sound directory below a file", *WhyNothingCanBeSaved(dir_ / "datei" / "x")});
  // A controller map with a bad line, and MIDI coming faster than the panel takes it.
  {
    PutFile(dir_ / "midi.conf", "300 VCO1_F\n");
    ControllerMap map;
    std::vector<Message> problems;
    map.Load(dir_ / "midi.conf", problems);
    ASSERT_EQ(problems.size(), 1u);
    faults.push_back({"controller map line", problems[0]});
  }
  faults.push_back({"MIDI dropped", DroppedNotice(3)});
#ifdef SIDPANEL_TEST_EMULATION
  // A sound card that plays at another rate than the chip's sound is made at.
  {
    class OtherRate final : public AudioBackend {
     public:
      Failure Open(const AudioRequest&, AudioRenderer&, AudioStreamInfo& info) override {
        info = {"ALSA", "card", 128, 2, 44100, 0};
        return {};
      }
      Failure Start() override { return {}; }
      void Close() override {}
      Failure Failed() override { return {}; }
      std::vector<Message> TakeWarnings() override { return {}; }
    };
    VirtualClock clock;
    CollectingSink errors;
    EXPECT_FALSE(
        LiveSound::Start(clock, EmulationOptions{}, errors, std::make_unique<OtherRate>(), false));
    ASSERT_EQ(errors.said.size(), 1u);
    faults.push_back({"sound card at another rate", errors.said[0]});
  }
  faults.push_back(
      {"chip link line of the emulated board", BoardDescription(EmulationOptions{}, BoardSound{})});
#endif

  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    const std::string english = f.message.Text();
    ASSERT_FALSE(english.empty());
    ASSERT_TRUE(UseLanguage(Language::German));
    const std::string german = Translated(f.message).toStdString();
    EXPECT_NE(german, english);
    EXPECT_EQ(EnglishIn(german), std::vector<std::string>()) << german;
    EXPECT_FALSE(GermanIn(german).empty()) << german;
    ASSERT_TRUE(UseLanguage(Language::English));
    EXPECT_EQ(Translated(f.message).toStdString(), english);
    EXPECT_EQ(GermanIn(english), std::vector<std::string>()) << english;
  }

  // The dialog that refuses a start, before the window opens, speaks the language asked for; with
  // none asked and none kept in the settings, German.
  const Message refused = faults.front().message;
  const QByteArray config = (dir_ / "no-settings").string().c_str();
  const QByteArray before = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config);
  for (const auto& [code, german] : {std::pair{"de", true}, {"en", false}, {"", true}}) {
    SCOPED_TRACE(std::string("--lang ") + code);
    const auto box = StartupRefusalBox(refused, code);
    const std::string shown = box->text().toStdString();
    if (german) {
      EXPECT_EQ(EnglishIn(shown), std::vector<std::string>()) << shown;
      EXPECT_NE(shown.find("wird von"), std::string::npos) << shown;
    } else {
      EXPECT_EQ(shown, refused.Text());
    }
  }
  if (before.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", before);
  }
}

TEST(LanguageCodeTest, OnlyDeAndEnNameALanguage) {
  EXPECT_EQ(LanguageFromCode("de"), Language::German);
  EXPECT_EQ(LanguageFromCode("en"), Language::English);
  for (const char* bad : {"", "fr", "DE", "en_GB", "deutsch"}) {
    EXPECT_EQ(LanguageFromCode(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace sidpanel::testing
