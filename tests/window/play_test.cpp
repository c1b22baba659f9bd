// SPDX-License-Identifier: GPL-2.0-or-later
// Playing the window: the computer keyboard as a piano by key position, readouts, the frequency
// entry, the "MIDI" menu and "MIDI lernen"; none of it moves the specified layout.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>

#include "window/play_controls.h"
#include "window/step_readouts.h"
#include "window_fixture.h"

namespace sidpanel::testing {
namespace {

// Plays the window by keyboard, mouse and MIDI bytes, with a PlayControls and a MidiInput attached
// to the fixture's window and system. Input goes in as Qt events or as raw bytes through
// ReceivePortBytes. Results are read from the panel's values, from the image last sent to the
// chip, and from tooltips and the status line. Many checks rest on the difference between the
// first two: a played note or a muted voice changes what the chip gets and not what the panel
// holds, or the other way round.
class PlayTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    midi = std::make_unique<MidiInput>(panel(), system->image(), system->sequencer(), system->lfo(),
                                       errors);
    // In this mode successive notes go to different voices, which the first test relies on when
    // its second note turns up on voice 2.
    midi->Player().SetMode(VoiceMode::Poly);
    play = std::make_unique<PlayControls>(*window, panel(), *midi, nullptr);
    window->activateWindow();
    // Focus, and with it the delivery of keys, needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Last, so that writes() in a test holds nothing from the set-up.
    log.Clear();
  }
  void TearDown() override {
    // PlayControls was given a reference to the MidiInput and has to go before it.
    play.reset();
    midi.reset();
    WindowFixture::TearDown();
  }
  // A key as X11 reports it: its position's scan code, and the character of the layout in use.
  void Key(QEvent::Type type, quint32 scanCode, const QString& text, bool repeat = false) {
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QKeyEvent e(type, 0, Qt::NoModifier, scanCode, 0, 0, text, repeat);
    QApplication::sendEvent(to, &e);
  }
  int Value(const char* name) { return panel().Value(panel().Get(name)); }
  // Joins a voice's low and high frequency bytes from the image last sent. Voices count from 0 and
  // lie seven registers apart, so voice 1 is in registers 7 and 8: 0x45 and 0x1D make 0x1D45, or
  // 7493.
  int ChipF(int v) {
    const Image& sent = system->image().SentImage();
    return sent[7 * v] | (sent[7 * v + 1] << 8);
  }

  std::unique_ptr<MidiInput> midi;
  std::unique_ptr<PlayControls> play;
};

TEST_F(PlayTest, KeysPlayByPositionWhateverTheLayoutAndRepeatIsNoNewNote) {
  // Takes the focus away from any text box or slider that would want the keys for itself.
  window->setFocus();
  // The key left of X: 'z' on a US layout, 'y' on a German one. Either way C3 on VCO 1.
  const int before = Value("VCO1_F");
  Key(QEvent::KeyPress, 52, QStringLiteral("y"));
  // 48 is C3, with twelve notes to the octave.
  EXPECT_EQ(ChipF(0), NoteRegister(48, Tuning{}));
  EXPECT_EQ(Value("VCO1_F"), before) << "a note never moves the slider";
  EXPECT_EQ(system->image().SentImage()[4] & 1, 1);
  // What the voice plays, over what the sound holds, where a musician looks.
  EXPECT_EQ(W("VCO1_F")->toolTip(),
            QString::fromStdString("spielt C3 \u00b7 Klang " + NearestNoteName(before, Tuning{})));
  EXPECT_NE(window->StatusText().indexOf(QStringLiteral("spielt VCO1 C3")), -1)
      << window->StatusText().toStdString();
  log.Clear();
  // A held key arrives as release and press pairs marked as repeats. Both halves must be ignored:
  // acting on the release alone would already close the gate.
  Key(QEvent::KeyRelease, 52, QStringLiteral("y"), true);
  Key(QEvent::KeyPress, 52, QStringLiteral("y"), true);
  EXPECT_EQ(writes(), Writes{}) << "auto-repeat";
  Key(QEvent::KeyRelease, 52, QStringLiteral("y"));
  EXPECT_EQ(system->image().SentImage()[4] & 1, 0);
  // ']' moves the octave up: 'q' (scan code 24) is then C5.
  Key(QEvent::KeyPress, 35, QStringLiteral("+"));
  Key(QEvent::KeyRelease, 35, QStringLiteral("+"));
  Key(QEvent::KeyPress, 24, QStringLiteral("q"));
  // 72 is C5, an octave above what this key would play without the shift. The note goes to the
  // second voice although the first is free again.
  EXPECT_EQ(ChipF(1), NoteRegister(72, Tuning{}));
  Key(QEvent::KeyRelease, 24, QStringLiteral("q"));
}

TEST_F(PlayTest, TextBoxesSlidersAndEscapeKeepTheirKeys) {
  const int before = Value("VCO1_F");
  Edit("tMin")->setFocus();
  QTest::keyClick(Edit("tMin"), Qt::Key_5);  // a piano key (F#4) anywhere else
  EXPECT_EQ(Value("VCO1_F"), before);
  // The second voice is where another note could have landed, so its slider is compared with
  // registers 7 and 8 of the loaded preset.
  EXPECT_EQ(Value("VCO2_F"), PresetImage(1)[7] + 256 * PresetImage(1)[8]);
  EXPECT_EQ(panel().Text(panel().Get("tMin")), "5") << "the box took the digit";
  // The arrow keys still move a focused slider.
  Slider("VCO1_PWM")->setFocus();
  const int pwm = Value("VCO1_PWM");
  QTest::keyClick(Slider("VCO1_PWM"), Qt::Key_Right);
  EXPECT_EQ(Value("VCO1_PWM"), pwm + 1);
  // Sent to whatever has the focus, here the slider, to show that neither it nor the piano keys
  // swallow Escape.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(quits, 1) << "Escape is still \"Ende\"";
}

TEST_F(PlayTest, ReadoutsInTheTooltipAndTheStatusLineWhileMoved) {
  panel().UserSetValue(panel().Get("VCO1_F"), 7493);
  EXPECT_EQ(W("VCO1_F")->toolTip(), QString::fromUtf8("440.03 Hz \u00b7 A4 +0"));
  // The expected text comes from the same functions that format readouts, so this checks that each
  // control has the right readout and not the figures in it.
  EXPECT_EQ(W("VCO2_A")->toolTip().toStdString(), AttackText(Value("VCO2_A")));
  EXPECT_EQ(W("Filter_Cutoff")->toolTip().toStdString(), CutoffText(Value("Filter_Cutoff")));
  Slider("VCO3_R")->setFocus();
  QTest::keyClick(Slider("VCO3_R"), Qt::Key_Up);
  // The value is read after the key press, so the line has to show the new value.
  EXPECT_EQ(window->StatusText().toStdString(), "VCO3_R: " + DecayReleaseText(Value("VCO3_R")));
}

TEST_F(PlayTest, TheFrequencyEntryTakesHzNotesAndRegisterValues) {
  // A double-click on the thumb opens the entry; the test after this one does it beside the thumb.
  QTest::mouseDClick(Slider("VCO2_F"), Qt::LeftButton, Qt::NoModifier,
                     Slider("VCO2_F")->ThumbRect().center());
  QLineEdit* entry = play->FrequencyEntry();
  ASSERT_NE(entry, nullptr);
  entry->setText(QStringLiteral("a#3"));
  log.Clear();
  QTest::keyClick(entry, Qt::Key_Return);
  // Lower case is accepted. A#3 lies ten semitones above C3: 48 + 10 = 58.
  const int value = NoteRegister(58, Tuning{});
  EXPECT_EQ(Value("VCO2_F"), value);
  // Exactly two writes, low byte before high byte, as when the slider itself is moved.
  EXPECT_EQ(writes(), (Writes{{7, value & 0xFF}, {8, value >> 8}})) << "a user's change";
  // The entry may outlast the key event that closed it, so the event loop gets time to remove it.
  EXPECT_TRUE(SpinUntil([&] { return play->FrequencyEntry() == nullptr; }));

  Slider("VCO3_F")->setFocus();
  QTest::keyClick(Slider("VCO3_F"), Qt::Key_Return);
  entry = play->FrequencyEntry();
  ASSERT_NE(entry, nullptr);
  // The German name for B is not taken as a note. The entry stays and the status line quotes the
  // text, so it can be corrected in place, as the next lines do.
  entry->setText(QStringLiteral("H4"));
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_EQ(play->FrequencyEntry(), entry) << "a bad entry stays open";
  EXPECT_NE(window->StatusText().indexOf(QStringLiteral("\"H4\"")), -1);
  // The prefix 0x marks a raw register value, which goes to the slider unconverted.
  entry->setText(QStringLiteral("0x1d45"));
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_EQ(Value("VCO3_F"), 0x1d45);
}

TEST_F(PlayTest, EscapeCancelsTheFrequencyEntryAndADoubleClickBesideTheThumbMovesNothing) {
  PanelSlider* slider = Slider("VCO1_F");
  const int before = Value("VCO1_F");
  // Beside the thumb, where a single click pages the slider.
  const QPoint beside(slider->width() - 3, slider->ThumbRect().center().y());
  ASSERT_FALSE(slider->ThumbRect().contains(beside));
  log.Clear();
  // As the window system delivers a double-click: press, release, press, double-click, release.
  QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, beside);
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, beside);
  QMouseEvent twice(QEvent::MouseButtonDblClick, beside, slider->mapToGlobal(beside),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(slider, &twice);
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, beside);
  QLineEdit* entry = play->FrequencyEntry();
  ASSERT_NE(entry, nullptr);
  // A page held back from the first click would come due within the double-click interval. Waiting
  // 50 ms longer shows that it was dropped and not merely late.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  EXPECT_EQ(Value("VCO1_F"), before) << "no page first";
  EXPECT_EQ(writes(), Writes{});
  entry->setText(QStringLiteral("A4"));
  QTest::keyClick(entry, Qt::Key_Escape);
  EXPECT_TRUE(SpinUntil([&] { return play->FrequencyEntry() == nullptr; }));
  EXPECT_EQ(quits, 0) << "Escape in the entry is no \"Ende\"";
  EXPECT_EQ(Value("VCO1_F"), before) << "nothing taken";

  // A single click beside the thumb still pages, once the double-click's time has passed.
  QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, beside);
  EXPECT_TRUE(SpinUntil([&] { return Value("VCO1_F") != before; }));
  // The click lies to the right of the thumb, so the value rises by one page, or to the maximum if
  // less than a page is left.
  EXPECT_EQ(Value("VCO1_F"), std::min(before + slider->pageStep(), slider->maximum()));
  EXPECT_EQ(play->FrequencyEntry(), nullptr);
}

TEST_F(PlayTest, StepFramesNameTheirNotesAndASelectedStepsNotesShowInTheStatusLine) {
  StepReadouts readouts(*window, *system, [] { return Tuning{}; });
  // Step 3 of the fixture's pattern: VCO 1 at 256 * 3 + 49 with a pulse; the other two silent.
  const std::string vco1 = NearestNoteName(256 * 3 + 16 * 3 + 1, Tuning{});
  // A silent voice shows as a dash, so a voice keeps its place in the line.
  const std::string notes = vco1 + " \u00b7 \u2013 \u00b7 \u2013";
  QWidget* frame = W("F00(3)");
  QHelpEvent ask(QEvent::ToolTip, QPoint(5, 5), frame->mapToGlobal(QPoint(5, 5)));
  // The text is made when the tooltip is asked for, so the frame has to get the event before
  // toolTip() is read. The same event is sent again after each change.
  QApplication::sendEvent(frame, &ask);
  EXPECT_EQ(frame->toolTip().toStdString(), notes);
  // The store changes (here a voice given a waveform): the next tooltip shows it.
  system->sequencer().SetPatternValue(3, 11, 0x10);
  system->sequencer().SetPatternValue(3, 7, 0x45);
  system->sequencer().SetPatternValue(3, 8, 0x1D);
  QApplication::sendEvent(frame, &ask);
  EXPECT_EQ(frame->toolTip().toStdString(), vco1 + " \u00b7 A4 \u00b7 \u2013");

  panel().UserDblClick(panel().Get("F00(3)"));
  EXPECT_EQ(window->StatusText().toStdString(), "Schritt 3: " + vco1 + " \u00b7 A4 \u00b7 \u2013");
}

TEST_F(PlayTest, TheLfoRatesTooltipGivesItsPeriodAlsoAsATempo) {
  panel().UserSetValue(panel().Get("LFO1PW"), 2);
  panel().UserSetValue(panel().Get("LFO1Rate"), 10);
  // One period counts as a sixteenth, so a beat lasts 4 * 65 = 260 ms, and 60000 / 260 is 230.8,
  // rounded to 231.
  EXPECT_EQ(W("LFO1Rate")->toolTip(),
            QString::fromUtf8("Periode 65 ms \u00b7 231 BPM in Sechzehnteln"));
}

TEST_F(PlayTest, TheMidiMenuSitsAboveTheUnmovedClientArea) {
  ASSERT_NE(play->Menu(), nullptr);
  QTest::qWait(20);  // the menu bar came after the window was shown: let it be laid out
  EXPECT_TRUE(window->menuBar()->actions().contains(play->Menu()->menuAction()));
  EXPECT_EQ(window->Client()->size(), QSize(13695 / 15, 6885 / 15));
  EXPECT_EQ(window->Client()->geometry().top(), window->menuBar()->geometry().bottom() + 1);
  EXPECT_EQ(window->height(), window->menuBar()->height() + window->Client()->height() +
                                  window->statusBar()->height());
  play->ModeAction(VoiceMode::Mono)->trigger();
  EXPECT_EQ(midi->Player().Mode(), VoiceMode::Mono);
  play->GlideAction()->setChecked(true);
  EXPECT_TRUE(midi->Player().GlideOn());
  play->ArpAction()->setChecked(true);
  EXPECT_TRUE(midi->Player().Arp().on);
  play->ClockSyncAction()->setChecked(true);
  EXPECT_TRUE(midi->ClockSync());
  // With the MIDI clock leading, the LFO must no longer step the sequencer, or it would advance
  // from two sources.
  EXPECT_FALSE(system->lfo().StepsSequencer());
}

TEST_F(PlayTest, TheMidiMenusAsidControlsMuteAndHoldAndTheStatusLineCountsRefusals) {
  // Voices count from 0 here, so 1 is the second voice.
  QAction* mute2 = play->AsidMuteAction(1);
  ASSERT_NE(mute2, nullptr);
  ASSERT_NE(play->AsidFilterAction(), nullptr);
  EXPECT_TRUE(mute2->isCheckable() && play->AsidFilterAction()->isCheckable());
  mute2->setChecked(true);
  play->AsidFilterAction()->setChecked(true);
  EXPECT_TRUE(midi->Asid().Muted(1));
  EXPECT_FALSE(midi->Asid().Muted(0));
  EXPECT_TRUE(midi->Asid().FilterHeld());
  // Both images are taken before the stream starts: the panel's own sound, to check the held
  // filter and the slider's return, and the chip's state, which has to be back once the stream
  // ends.
  const Image own = system->image().RegisterImage();
  const Image chip = system->image().SentImage();  // the sound as the voice mode plays it

  midi->ReceivePortBytes(std::vector<std::uint8_t>{0xF0, 0x2D, 0x4C, 0xF7});
  EXPECT_NE(window->StatusText().indexOf(QStringLiteral("ASID: spielt")), -1)
      << window->StatusText().toStdString();
  // Voice 2's control register opened (0x41) and the cutoff's high byte (0x7F).
  midi->ReceivePortBytes(std::vector<std::uint8_t>{0xF0, 0x2D, 0x4E, 0x00, 0x00, 0x20, 0x04, 0x00,
                                                   0x00, 0x00, 0x00, 0x7F, 0x41, 0xF7});
  // 0x41 without its gate bit is 0x40: muting keeps the waveform and holds back just the gate.
  EXPECT_EQ(system->image().SentImage()[11], 0x40) << "the muted voice's gate stays closed";
  EXPECT_EQ(system->image().SentImage()[22], own[22]) << "the held cutoff stays";
  // The cutoff has eleven bits, the low three in register 21 and the high eight in register 22, so
  // shifting by three leaves the streamed byte.
  EXPECT_EQ(Value("Filter_Cutoff") >> 3, 0x7F) << "the slider shows the stream";
  midi->ReceivePortBytes(std::vector<std::uint8_t>{0xF0, 0x2D, 0x4F, 0xF7});
  EXPECT_NE(window->StatusText().indexOf(QStringLiteral("1 Nachrichten verworfen")), -1)
      << window->StatusText().toStdString();
  // Ends the stream. The chip gets back the image noted before it, and the slider its own cutoff,
  // put together as register 21 plus 8 times register 22.
  midi->ReceivePortBytes(std::vector<std::uint8_t>{0xF0, 0x2D, 0x4D, 0xF7});
  EXPECT_EQ(system->image().SentImage(), chip);
  EXPECT_EQ(Value("Filter_Cutoff"), own[21] + 8 * own[22]);
}

TEST_F(PlayTest, LearningBindsTheNextKnobAndSaysSo) {
  // Right-click, "MIDI lernen".
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                          W("VCO1_PWM")->mapToGlobal(QPoint(5, 5)));
  // The call returns with the menu still open, so its actions can be triggered directly.
  QApplication::sendEvent(W("VCO1_PWM"), &click);
  ASSERT_NE(play->ContextMenu(), nullptr);
  const QList<QAction*> actions = play->ContextMenu()->actions();
  ASSERT_FALSE(actions.isEmpty());
  EXPECT_EQ(actions.front()->text(), QStringLiteral("MIDI lernen"));
  actions.front()->trigger();
  play->ContextMenu()->close();
  EXPECT_TRUE(midi->Learning());
  // A control change for controller 30 at its highest value. This one message both makes the
  // binding and moves the slider: 127 scales to the full 4095.
  const std::vector<std::uint8_t> knob = {0xB0, 30, 127};
  midi->ReceivePortBytes(knob);
  EXPECT_EQ(midi->Controllers().Control(30), "VCO1_PWM");
  EXPECT_EQ(Value("VCO1_PWM"), 4095);
  EXPECT_NE(window->StatusText().indexOf(QStringLiteral("CC 30")), -1);
}

}  // namespace
}  // namespace sidpanel::testing
