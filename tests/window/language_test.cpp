// SPDX-License-Identifier: GPL-2.0-or-later
// The window in German and in English, and the catalogues knowing every caption of the panel.

#include "window/language.h"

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

#include "panel/control_table.h"
#include "window/history_dialog.h"
#include "window/library_menu.h"
#include "window/ui_text.h"
#include "window_fixture.h"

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
  ASSERT_TRUE(UseLanguage(Language::English));
  EXPECT_EQ(Translated(nested).toStdString(), nested.Text());
  UseLanguage(Language::German);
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
