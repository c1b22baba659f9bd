<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>Caption</name>
    <message>
        <source>Ringmod. 2+3</source>
        <translation>Ring mod. 2+3</translation>
    </message>
    <message>
        <source>Ringmod. 1+3</source>
        <translation>Ring mod. 1+3</translation>
    </message>
    <message>
        <source>Ringmod. 1+2</source>
        <translation>Ring mod. 1+2</translation>
    </message>
    <message>
        <source>Sync to VCO 3</source>
        <translation>Sync to VCO 3</translation>
    </message>
    <message>
        <source>Sync to VCO 1</source>
        <translation>Sync to VCO 1</translation>
    </message>
    <message>
        <source>Sync to VCO 2</source>
        <translation>Sync to VCO 2</translation>
    </message>
    <message>
        <source>Frequenz</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Tri</source>
        <translation>Tri</translation>
    </message>
    <message>
        <source>Saw</source>
        <translation>Saw</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Noise</translation>
    </message>
    <message>
        <source>PWM</source>
        <translation>PWM</translation>
    </message>
    <message>
        <source>VCO 1</source>
        <translation>VCO 1</translation>
    </message>
    <message>
        <source>VCO 2</source>
        <translation>VCO 2</translation>
    </message>
    <message>
        <source>VCO 3</source>
        <translation>VCO 3</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>LFO 1</source>
        <translation>LFO 1</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>Sequencer Controls</source>
        <translation>Sequencer Controls</translation>
    </message>
    <message>
        <source>Verfügbare Parallelports auf diesem PC</source>
        <translation>Parallel ports on this PC</translation>
    </message>
    <message>
        <source>Init</source>
        <translation>Init</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Sequencer</source>
        <translation>Sequencer</translation>
    </message>
    <message>
        <source>Cutoff Frequenz</source>
        <translation>Cutoff frequency</translation>
    </message>
    <message>
        <source>Resonanz</source>
        <translation>Resonance</translation>
    </message>
    <message>
        <source>Ext. Input</source>
        <translation>Ext. Input</translation>
    </message>
    <message>
        <source>Tiefpaß</source>
        <translation>Low pass</translation>
    </message>
    <message>
        <source>Hochpaß</source>
        <translation>High pass</translation>
    </message>
    <message>
        <source>Bandpaß</source>
        <translation>Band pass</translation>
    </message>
    <message>
        <source>Bypass</source>
        <translation>Bypass</translation>
    </message>
    <message>
        <source>on</source>
        <translation>on</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>Pulse Width</source>
        <translation>Pulse Width</translation>
    </message>
    <message>
        <source>Gate ADSR 1</source>
        <translation>Gate ADSR 1</translation>
    </message>
    <message>
        <source>Gate ADSR 2</source>
        <translation>Gate ADSR 2</translation>
    </message>
    <message>
        <source>Gate ADSR 3</source>
        <translation>Gate ADSR 3</translation>
    </message>
    <message>
        <source>Sequencer +</source>
        <translation>Sequencer +</translation>
    </message>
    <message>
        <source>Sequencer -</source>
        <translation>Sequencer -</translation>
    </message>
    <message>
        <source>Lautstärke</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>File Operations</source>
        <translation>File Operations</translation>
    </message>
    <message>
        <source>Boundaries</source>
        <translation>Boundaries</translation>
    </message>
    <message>
        <source>Editing</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Stepping</source>
        <translation>Stepping</translation>
    </message>
    <message>
        <source>Ermittle Prarallelports auf diesem Rechner...</source>
        <translation>Looking for parallel ports on this computer...</translation>
    </message>
    <message>
        <source> ECP Bidirektional</source>
        <translation> ECP bidirectional</translation>
    </message>
    <message>
        <source> Emulation (Soundkarte)</source>
        <translation> emulation (sound card)</translation>
    </message>
    <message>
        <source> Emulation (WAV-Datei)</source>
        <translation> emulation (WAV file)</translation>
    </message>
    <message>
        <source> Emulation (stumm)</source>
        <translation> emulation (silent)</translation>
    </message>
    <message>
        <source> Bidirektional</source>
        <translation> bidirectional</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Usage: sidpanel [OPTIONS]

A control panel for a MOS 6581 (SID) sound chip on a parallel-port interface board.
Without a board, the built-in emulated board plays through the sound card.

Options:
  --port P          chip link: auto (default: ppdev if it finds a port, else emulated),
                    ppdev, direct (raw I/O, needs CAP_SYS_RAWIO), emulated, none;
                    ppdev:/dev/parportN or direct:0xHHHH for a port card at any address;
                    asid (a board on MIDI, through the virtual port &apos;sidpanel ASID&apos;; a board
                    connected later gets the start and the whole state) or
                    asid:NAME (to the first MIDI port whose name contains NAME; a hardware
                    port gets no more than a MIDI cable carries);
                    a --port named (not auto) that cannot be used ends the run
  --unsafe-port     root only, with direct:0xHHHH: use a base the kernel lists no parallel
                    port at. Dangerous: writes there can hit a disk controller or reset the
                    machine
  --midi-api API    MIDI system: alsa or jack, for MIDI input and the ASID link; without
                    it, the ALSA sequencer if there is one, else JACK
  --preset-dir DIR  directory of the preset files 1.6581..9.6581 and Default.SQF
                    (default: see Files)
  --headless        no window: read commands from --script FILE or standard input
  --script FILE     the headless script (default: standard input)
  --realtime        headless with --port emulated or none: time is real (waits sleep, and
                    without --wav the emulated board plays through the sound card)
  --bus-trace FILE  write every port access and board wait to FILE
  --wav FILE        headless with the emulated board: render the chip&apos;s output to FILE, in
                    the format its suffix names: .wav, .flac, .ogg (and .mp3 where the
                    installed sound-file library writes it)
  --render-from MS  with --wav: leave out the first MS milliseconds (the start-up)
  --monitor[=HOW]   with a real chip (ppdev, direct, asid): an emulated chip gets the same
                    writes, so the view (&quot;Ansicht&quot;, F2) shows scopes of what the chip gets;
                    HOW: silent (default) or audible (it also plays through the sound card)
  --chip MODEL      emulated chip: 6581 (default) or 8580
  --clock STD       emulated chip clock: pal (default, %1 Hz) or ntsc; the notes are
                    tuned for it
  --output-stage HOW
                    the emulated board&apos;s output: clean (default: changing the volume,
                    filter mode or routing of a silent chip makes no sound) or authentic
                    (the 6581&apos;s own thump on each such change, as the real chip has it)
  --lang LANG       the language of the window and of this help: de (German, the window&apos;s
                    default) or en (English, the help&apos;s); else the one chosen in the menu
                    &quot;Sprache / Language&quot;
  --midi-in NAME    also connect MIDI input to the first output port whose name contains NAME
                    (a virtual input port &quot;sidpanel&quot; is always open in the window; headless
                    in real time, when --midi-in or --midi-api asks for MIDI)
  --midi-mode MODE  how notes play the voices (notes never change the sound or the panel):
                    sound (default: the whole sound plays each note, last note priority),
                    poly (three notes, each voice with the sound&apos;s first voice&apos;s timbre),
                    mono (VCO 1), unison (all three voices on one note, detuned), multi
                    (MIDI channels 1, 2, 3 play VCO 1, 2, 3 with their own sounds); also
                    &quot;mode NAME&quot; in the controller map file
  --unison-detune CENTS
                    unison&apos;s spread: VCO 2 this much above the note, VCO 3 below (default
                    7; 0 for none)
  --glide MS        glide on: each note&apos;s pitch moves from the last one over MS
                    milliseconds, in 5 ms steps (CC 5 sets the time, x 10 ms; CC 65 on/off)
  --arp PATTERN     arpeggiator on: the held chord note by note, PATTERN up, down, updown,
                    played (as played) or random
  --arp-rate R      a note every R milliseconds (default 125), or 1/8, 1/16, 1/32 of the MIDI
                    clock
  --arp-octaves N   the arpeggio over 1 (default) to 3 octaves
  --arp-latch       the chord plays on after its keys are released, until a new one
  --midi-channel N  MIDI channel 1..16, or omni (default)
  --midi-map FILE   controller bindings (default: $XDG_CONFIG_HOME/sidpanel/midi.conf)
  --midi-clock      the sequencer steps in time with the MIDI clock (a step every sixteenth)
  --tuning HZ       the pitch of A4 (default 440)
  --audio API       live sound of the emulated board through jack, pulse, alsa or auto
                    (default: the first that answers, in that order)
  --audio-device NAME
                    the output device whose name contains NAME (JACK: the client whose
                    playback ports we connect to, &quot;system&quot; by default)
  --audio-buffer FRAMES
                    frames per period asked for (default 128; JACK runs at its own)
  --audio-latency MS
                    hold the live sound&apos;s latency (a write to the sound card) at MS
                    milliseconds instead of following what is measured; it still rises to
                    what the sound card&apos;s period needs
  --no-connect      JACK: register the output ports but connect them to nothing
  --export-bank NAME FILE
                    write bank NAME (its nine slots byte for byte and their names) into
                    FILE, a zip archive, and exit; &quot;Standard&quot; is the first bank
  --import-bank FILE [NAME]
                    add the bank in FILE as a new bank NAME (default: the file&apos;s name; a
                    name already taken gets a free one, nothing is replaced) and exit; a
                    file that is no bank is refused, naming what is wrong, and nothing is
                    written
  --diagnose        print a report of ports, raw I/O, audio, MIDI and the sound directory
                    for a bug report; exit status 1 when nothing can make sound
  --help            show this help and exit
  --version         show the version and the licence and exit

Headless commands:
  set NAME VALUE    set a control as the user would (slider value, check box 0 or 1,
                    option button 1)
  click NAME        click a button, toggle a check box, select an option button
  dblclick NAME     double-click a step frame, such as F00(3)
  type NAME TEXT    type TEXT into a text box (the rest of the line)
  key Escape        press Escape (the same as &quot;Ende&quot;)
  wait MS           let MS milliseconds pass; the LFO ticks every 5 ms of them
  tick [N]          the same as wait 5 x N
  get NAME[.PROP]   print a property: Value, Caption, Enabled, Text or FillColor
  reg, sent         print the register image, the registers last sent
  store COL         print one column of the pattern store
  state             print the step, preset, port and LFO state
  ende              the same as clicking &quot;Ende&quot;: save and end
  bank NAME         switch to bank NAME (the slot left is saved as a preset click does,
                    then slot 1 of the bank is loaded); &quot;Standard&quot; is the first bank
  name N TEXT       name slot N of the current bank (the rest of the line; empty: no name),
                    saved at once, the old names into the history
  get PSn.Name      print the name of slot n of the current bank
  midi HH HH ...    MIDI bytes in hex (complete messages), played as if from the MIDI port;
                    ASID (F0 2D 4C F7 start, F0 2D 4E ... F7 registers, F0 2D 4D F7 stop)
                    plays on the chip link
  midi-mode MODE    the voice mode (sound, poly, mono, unison, multi), as the menu sets it
  glide MS|on|off   the glide&apos;s time in milliseconds (and on), or the glide on or off
  arp WORDS         the arpeggiator: on, off, rate MS, sync 8|16|32|off, pattern NAME,
                    octaves N, latch on|off (several in one line); &quot;arp&quot; alone prints them
  played            print what each voice plays: &quot;VCO1 spielt A4 · Klang C4&quot;, or &quot;VCO1 -&quot;
  asid              print what came in as ASID at the MIDI input: the stream (playing or
                    stopped), the messages played, refused (with why the last was) and too
                    long, the muted voices and the filter (hold or stream)
  asid mute N on|off
                    while a stream plays, voice N (1-3) gets no gate and no level
  asid filter hold|stream
                    keep the panel&apos;s cutoff and resonance, or let the stream set them
  asid state        with --port asid: the board gets the start and the whole state again
  asid status       with --port asid: print its port, connections, dropped and merged
  keydown KEY       press a key of the computer keyboard&apos;s piano, by its letter on a US
  keyup KEY         layout (z s x d ... for the lower octave, q 2 w 3 ... for the upper one,
                    [ and ] move the octave); release it

With --port emulated or none, time is virtual: scripts run fast and render the same every
time. A line that cannot be carried out prints &quot;line N:&quot; and the reason and ends the run
with status 2, saving nothing. The end of the input without &quot;ende&quot; and a signal save
nothing and silence the chip; a sound on the panel that differs from its slot&apos;s file goes
into the slot&apos;s history first, as STAMP-unsaved, and the next start says so once. undo and
redo take back panel edits as Ctrl+Z does; history lists the kept versions of the slot and
the sequence, and restore preset|sequence STAMP loads one.

Files:
  Presets/          the sound directory: --preset-dir DIR if given; else a Presets directory
                    beside the program if there is one (a portable copy); else
                    $XDG_DATA_HOME/sidpanel/Presets (~/.local/share/sidpanel/Presets),
                    which the first run creates and fills with the factory sounds
  1.6581..9.6581    the nine preset slots, 32 register values each
  Default.SQF       the sequence: 16 steps of 64 values
  names.txt         the slots&apos; names, UTF-8, line N naming slot N (an empty line: no name)
  Banks/NAME/       more banks, each with its own 1.6581..9.6581 and names.txt; the sound
                    directory itself is the first bank, &quot;Standard&quot;
  ~/Music/sidpanel-YYYYMMDD-HHMMSS.flac
                    a recording made with &quot;Datei -&gt; Aufnahme&quot; (Ctrl+R) in the window: the
                    music folder of user-dirs.dirs (XDG_MUSIC_DIR), else ~/Music; .wav when
                    &quot;Aufnahmeformat&quot; says so
  .history/         earlier versions of each file, in the directory of the file (a bank&apos;s in
                    Banks/NAME/.history/); a deleted bank goes to Banks/.deleted/
  share/sidpanel/Presets
                    the factory sounds of an installed program

Hardware:
  ppdev             /dev/parportN needs membership of the group owning it, usually lp:
                    sudo usermod -aG lp $USER, then log in again; no /dev/parport0:
                    sudo modprobe parport_pc ppdev
  direct            raw I/O on %2 needs CAP_SYS_RAWIO for the program:
                    sudo setcap cap_sys_rawio+ep /path/to/sidpanel; never run it as root.
                    direct:0xHHHH takes only a parallel port the kernel lists
                    (/proc/ioports, /proc/sys/dev/parport, a PCI parallel port card)
  diagnose          sidpanel --diagnose says what is missing and the command that fixes it

Exit status:
  0                 success
  1                 &quot;Ende&quot; could not save, a WAV file or bus trace could not be written,
                    --diagnose found nothing that can make sound, a bank could not be
                    exported or imported, or the port --port names cannot be used
  2                 a mistake on the command line or in a headless script, or a script that
                    cannot be read to its end
  3                 another sidpanel is using the sound directory (it is named)
  128+N             signal N (TERM, INT, HUP) ended the program: the chip was silenced and
                    nothing was saved
</source>
        <translation>Usage: sidpanel [OPTIONS]

A control panel for a MOS 6581 (SID) sound chip on a parallel-port interface board.
Without a board, the built-in emulated board plays through the sound card.

Options:
  --port P          chip link: auto (default: ppdev if it finds a port, else emulated),
                    ppdev, direct (raw I/O, needs CAP_SYS_RAWIO), emulated, none;
                    ppdev:/dev/parportN or direct:0xHHHH for a port card at any address;
                    asid (a board on MIDI, through the virtual port &apos;sidpanel ASID&apos;; a board
                    connected later gets the start and the whole state) or
                    asid:NAME (to the first MIDI port whose name contains NAME; a hardware
                    port gets no more than a MIDI cable carries);
                    a --port named (not auto) that cannot be used ends the run
  --unsafe-port     root only, with direct:0xHHHH: use a base the kernel lists no parallel
                    port at. Dangerous: writes there can hit a disk controller or reset the
                    machine
  --midi-api API    MIDI system: alsa or jack, for MIDI input and the ASID link; without
                    it, the ALSA sequencer if there is one, else JACK
  --preset-dir DIR  directory of the preset files 1.6581..9.6581 and Default.SQF
                    (default: see Files)
  --headless        no window: read commands from --script FILE or standard input
  --script FILE     the headless script (default: standard input)
  --realtime        headless with --port emulated or none: time is real (waits sleep, and
                    without --wav the emulated board plays through the sound card)
  --bus-trace FILE  write every port access and board wait to FILE
  --wav FILE        headless with the emulated board: render the chip&apos;s output to FILE, in
                    the format its suffix names: .wav, .flac, .ogg (and .mp3 where the
                    installed sound-file library writes it)
  --render-from MS  with --wav: leave out the first MS milliseconds (the start-up)
  --monitor[=HOW]   with a real chip (ppdev, direct, asid): an emulated chip gets the same
                    writes, so the view (&quot;Ansicht&quot;, F2) shows scopes of what the chip gets;
                    HOW: silent (default) or audible (it also plays through the sound card)
  --chip MODEL      emulated chip: 6581 (default) or 8580
  --clock STD       emulated chip clock: pal (default, %1 Hz) or ntsc; the notes are
                    tuned for it
  --output-stage HOW
                    the emulated board&apos;s output: clean (default: changing the volume,
                    filter mode or routing of a silent chip makes no sound) or authentic
                    (the 6581&apos;s own thump on each such change, as the real chip has it)
  --lang LANG       the language of the window and of this help: de (German, the window&apos;s
                    default) or en (English, the help&apos;s); else the one chosen in the menu
                    &quot;Sprache / Language&quot;
  --midi-in NAME    also connect MIDI input to the first output port whose name contains NAME
                    (a virtual input port &quot;sidpanel&quot; is always open in the window; headless
                    in real time, when --midi-in or --midi-api asks for MIDI)
  --midi-mode MODE  how notes play the voices (notes never change the sound or the panel):
                    sound (default: the whole sound plays each note, last note priority),
                    poly (three notes, each voice with the sound&apos;s first voice&apos;s timbre),
                    mono (VCO 1), unison (all three voices on one note, detuned), multi
                    (MIDI channels 1, 2, 3 play VCO 1, 2, 3 with their own sounds); also
                    &quot;mode NAME&quot; in the controller map file
  --unison-detune CENTS
                    unison&apos;s spread: VCO 2 this much above the note, VCO 3 below (default
                    7; 0 for none)
  --glide MS        glide on: each note&apos;s pitch moves from the last one over MS
                    milliseconds, in 5 ms steps (CC 5 sets the time, x 10 ms; CC 65 on/off)
  --arp PATTERN     arpeggiator on: the held chord note by note, PATTERN up, down, updown,
                    played (as played) or random
  --arp-rate R      a note every R milliseconds (default 125), or 1/8, 1/16, 1/32 of the MIDI
                    clock
  --arp-octaves N   the arpeggio over 1 (default) to 3 octaves
  --arp-latch       the chord plays on after its keys are released, until a new one
  --midi-channel N  MIDI channel 1..16, or omni (default)
  --midi-map FILE   controller bindings (default: $XDG_CONFIG_HOME/sidpanel/midi.conf)
  --midi-clock      the sequencer steps in time with the MIDI clock (a step every sixteenth)
  --tuning HZ       the pitch of A4 (default 440)
  --audio API       live sound of the emulated board through jack, pulse, alsa or auto
                    (default: the first that answers, in that order)
  --audio-device NAME
                    the output device whose name contains NAME (JACK: the client whose
                    playback ports we connect to, &quot;system&quot; by default)
  --audio-buffer FRAMES
                    frames per period asked for (default 128; JACK runs at its own)
  --audio-latency MS
                    hold the live sound&apos;s latency (a write to the sound card) at MS
                    milliseconds instead of following what is measured; it still rises to
                    what the sound card&apos;s period needs
  --no-connect      JACK: register the output ports but connect them to nothing
  --export-bank NAME FILE
                    write bank NAME (its nine slots byte for byte and their names) into
                    FILE, a zip archive, and exit; &quot;Standard&quot; is the first bank
  --import-bank FILE [NAME]
                    add the bank in FILE as a new bank NAME (default: the file&apos;s name; a
                    name already taken gets a free one, nothing is replaced) and exit; a
                    file that is no bank is refused, naming what is wrong, and nothing is
                    written
  --diagnose        print a report of ports, raw I/O, audio, MIDI and the sound directory
                    for a bug report; exit status 1 when nothing can make sound
  --help            show this help and exit
  --version         show the version and the licence and exit

Headless commands:
  set NAME VALUE    set a control as the user would (slider value, check box 0 or 1,
                    option button 1)
  click NAME        click a button, toggle a check box, select an option button
  dblclick NAME     double-click a step frame, such as F00(3)
  type NAME TEXT    type TEXT into a text box (the rest of the line)
  key Escape        press Escape (the same as &quot;Ende&quot;)
  wait MS           let MS milliseconds pass; the LFO ticks every 5 ms of them
  tick [N]          the same as wait 5 x N
  get NAME[.PROP]   print a property: Value, Caption, Enabled, Text or FillColor
  reg, sent         print the register image, the registers last sent
  store COL         print one column of the pattern store
  state             print the step, preset, port and LFO state
  ende              the same as clicking &quot;Ende&quot;: save and end
  bank NAME         switch to bank NAME (the slot left is saved as a preset click does,
                    then slot 1 of the bank is loaded); &quot;Standard&quot; is the first bank
  name N TEXT       name slot N of the current bank (the rest of the line; empty: no name),
                    saved at once, the old names into the history
  get PSn.Name      print the name of slot n of the current bank
  midi HH HH ...    MIDI bytes in hex (complete messages), played as if from the MIDI port;
                    ASID (F0 2D 4C F7 start, F0 2D 4E ... F7 registers, F0 2D 4D F7 stop)
                    plays on the chip link
  midi-mode MODE    the voice mode (sound, poly, mono, unison, multi), as the menu sets it
  glide MS|on|off   the glide&apos;s time in milliseconds (and on), or the glide on or off
  arp WORDS         the arpeggiator: on, off, rate MS, sync 8|16|32|off, pattern NAME,
                    octaves N, latch on|off (several in one line); &quot;arp&quot; alone prints them
  played            print what each voice plays: &quot;VCO1 spielt A4 · Klang C4&quot;, or &quot;VCO1 -&quot;
  asid              print what came in as ASID at the MIDI input: the stream (playing or
                    stopped), the messages played, refused (with why the last was) and too
                    long, the muted voices and the filter (hold or stream)
  asid mute N on|off
                    while a stream plays, voice N (1-3) gets no gate and no level
  asid filter hold|stream
                    keep the panel&apos;s cutoff and resonance, or let the stream set them
  asid state        with --port asid: the board gets the start and the whole state again
  asid status       with --port asid: print its port, connections, dropped and merged
  keydown KEY       press a key of the computer keyboard&apos;s piano, by its letter on a US
  keyup KEY         layout (z s x d ... for the lower octave, q 2 w 3 ... for the upper one,
                    [ and ] move the octave); release it

With --port emulated or none, time is virtual: scripts run fast and render the same every
time. A line that cannot be carried out prints &quot;line N:&quot; and the reason and ends the run
with status 2, saving nothing. The end of the input without &quot;ende&quot; and a signal save
nothing and silence the chip; a sound on the panel that differs from its slot&apos;s file goes
into the slot&apos;s history first, as STAMP-unsaved, and the next start says so once. undo and
redo take back panel edits as Ctrl+Z does; history lists the kept versions of the slot and
the sequence, and restore preset|sequence STAMP loads one.

Files:
  Presets/          the sound directory: --preset-dir DIR if given; else a Presets directory
                    beside the program if there is one (a portable copy); else
                    $XDG_DATA_HOME/sidpanel/Presets (~/.local/share/sidpanel/Presets),
                    which the first run creates and fills with the factory sounds
  1.6581..9.6581    the nine preset slots, 32 register values each
  Default.SQF       the sequence: 16 steps of 64 values
  names.txt         the slots&apos; names, UTF-8, line N naming slot N (an empty line: no name)
  Banks/NAME/       more banks, each with its own 1.6581..9.6581 and names.txt; the sound
                    directory itself is the first bank, &quot;Standard&quot;
  ~/Music/sidpanel-YYYYMMDD-HHMMSS.flac
                    a recording made with &quot;Datei -&gt; Aufnahme&quot; (Ctrl+R) in the window: the
                    music folder of user-dirs.dirs (XDG_MUSIC_DIR), else ~/Music; .wav when
                    &quot;Aufnahmeformat&quot; says so
  .history/         earlier versions of each file, in the directory of the file (a bank&apos;s in
                    Banks/NAME/.history/); a deleted bank goes to Banks/.deleted/
  share/sidpanel/Presets
                    the factory sounds of an installed program

Hardware:
  ppdev             /dev/parportN needs membership of the group owning it, usually lp:
                    sudo usermod -aG lp $USER, then log in again; no /dev/parport0:
                    sudo modprobe parport_pc ppdev
  direct            raw I/O on %2 needs CAP_SYS_RAWIO for the program:
                    sudo setcap cap_sys_rawio+ep /path/to/sidpanel; never run it as root.
                    direct:0xHHHH takes only a parallel port the kernel lists
                    (/proc/ioports, /proc/sys/dev/parport, a PCI parallel port card)
  diagnose          sidpanel --diagnose says what is missing and the command that fixes it

Exit status:
  0                 success
  1                 &quot;Ende&quot; could not save, a WAV file or bus trace could not be written,
                    --diagnose found nothing that can make sound, a bank could not be
                    exported or imported, or the port --port names cannot be used
  2                 a mistake on the command line or in a headless script, or a script that
                    cannot be read to its end
  3                 another sidpanel is using the sound directory (it is named)
  128+N             signal N (TERM, INT, HUP) ended the program: the chip was silenced and
                    nothing was saved
</translation>
    </message>
    <message>
        <source> and </source>
        <translation> and </translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>nicht gespeichert</source>
        <translation>not saved</translation>
    </message>
    <message>
        <source>Verlauf</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Frühere Fassungen des Presets:</source>
        <translation>Earlier versions of the preset:</translation>
    </message>
    <message>
        <source>Frühere Fassungen von Default.SQF:</source>
        <translation>Earlier versions of Default.SQF:</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Verlauf…</source>
        <translation>History…</translation>
    </message>
    <message>
        <source>Rückgängig</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Wiederholen</source>
        <translation>Redo</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>%1 kann nicht geschrieben werden: %2</source>
        <translation>%1 cannot be written: %2</translation>
    </message>
    <message>
        <source>%1 kann nicht geschrieben werden</source>
        <translation>%1 cannot be written</translation>
    </message>
</context>
<context>
    <name>LibraryMenu</name>
    <message>
        <source>Klänge</source>
        <translation>Sounds</translation>
    </message>
    <message>
        <source>Auswählen spielt den Klang an, Eingabe oder Doppelklick lädt ihn:</source>
        <translation>Selecting plays the sound, Enter or a double click loads it:</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Speichern unter</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Bank:</source>
        <translation>Bank:</translation>
    </message>
    <message>
        <source>Preset:</source>
        <translation>Preset:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Bänke</source>
        <translation>Banks</translation>
    </message>
    <message>
        <source>Bank wählen</source>
        <translation>Choose bank</translation>
    </message>
    <message>
        <source>Klänge durchsuchen …</source>
        <translation>Browse sounds …</translation>
    </message>
    <message>
        <source>Speichern unter …</source>
        <translation>Save as …</translation>
    </message>
    <message>
        <source>Preset %1 (Bank %2)</source>
        <translation>Preset %1 (Bank %2)</translation>
    </message>
    <message>
        <source>Neue Bank</source>
        <translation>New bank</translation>
    </message>
    <message>
        <source>Name der neuen Bank:</source>
        <translation>Name of the new bank:</translation>
    </message>
    <message>
        <source>Die erste Bank &quot;Standard&quot; behält ihren Namen.</source>
        <translation>The first bank &quot;Standard&quot; keeps its name.</translation>
    </message>
    <message>
        <source>Bank umbenennen</source>
        <translation>Rename bank</translation>
    </message>
    <message>
        <source>Neuer Name der Bank:</source>
        <translation>New name of the bank:</translation>
    </message>
    <message>
        <source>Die erste Bank &quot;Standard&quot; kann nicht gelöscht werden.</source>
        <translation>The first bank &quot;Standard&quot; cannot be deleted.</translation>
    </message>
    <message>
        <source>Bank löschen</source>
        <translation>Delete bank</translation>
    </message>
    <message>
        <source>Die Bank &quot;%1&quot; löschen? Ihre Klänge und ihr Verlauf bleiben in Banks/.deleted/.</source>
        <translation>Delete the bank &quot;%1&quot;? Its sounds and their history stay in Banks/.deleted/.</translation>
    </message>
    <message>
        <source>Preset benennen</source>
        <translation>Name preset</translation>
    </message>
    <message>
        <source>Name für Preset %1:</source>
        <translation>Name for preset %1:</translation>
    </message>
    <message>
        <source>Bank exportieren</source>
        <translation>Export bank</translation>
    </message>
    <message>
        <source>Bänke (*.zip)</source>
        <translation>Banks (*.zip)</translation>
    </message>
    <message>
        <source>Bank %1 exportiert nach %2</source>
        <translation>Bank %1 exported to %2</translation>
    </message>
    <message>
        <source>Bank importieren</source>
        <translation>Import bank</translation>
    </message>
    <message>
        <source>Bänke (*.zip);;Alle Dateien (*)</source>
        <translation>Banks (*.zip);;All files (*)</translation>
    </message>
    <message>
        <source>Bank %1 importiert</source>
        <translation>Bank %1 imported</translation>
    </message>
    <message>
        <source>Neue Bank …</source>
        <translation>New bank …</translation>
    </message>
    <message>
        <source>Bank umbenennen …</source>
        <translation>Rename bank …</translation>
    </message>
    <message>
        <source>Bank löschen …</source>
        <translation>Delete bank …</translation>
    </message>
    <message>
        <source>Preset benennen …</source>
        <translation>Name preset …</translation>
    </message>
    <message>
        <source>Bank exportieren …</source>
        <translation>Export bank …</translation>
    </message>
    <message>
        <source>Bank importieren …</source>
        <translation>Import bank …</translation>
    </message>
    <message>
        <source>Bank %1 · Preset %2</source>
        <translation>Bank %1 · Preset %2</translation>
    </message>
    <message>
        <source>Bank %1 · Preset %2: %3</source>
        <translation>Bank %1 · Preset %2: %3</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Chip-Verbindung: %1</source>
        <translation>Chip link: %1</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Über sidpanel</source>
        <translation>About sidpanel</translation>
    </message>
    <message>
        <source>Klänge: %1</source>
        <translation>Sounds: %1</translation>
    </message>
    <message>
        <source>Ein Bedienfeld für den Klangchip MOS 6581 an der Parallelschnittstelle, mit eingebautem emuliertem Chip.

Lizenz: GPL-2.0-or-later (GNU General Public License, Version 2 oder jede spätere). Ohne jede Gewährleistung.</source>
        <translation>A control panel for the MOS 6581 sound chip on the parallel port, with a built-in emulated chip.

Licence: GPL-2.0-or-later (GNU General Public License, version 2 or any later version). Without any warranty.</translation>
    </message>
    <message>
        <source>MIDI-Eingang aus: kein MIDI-System</source>
        <translation>MIDI input off: no MIDI system</translation>
    </message>
    <message>
        <source>%1 aufgeholt, %2 zurückgehalten</source>
        <translation>%1 caught up, %2 held</translation>
    </message>
    <message>
        <source>LFO-Takte: </source>
        <translation>LFO ticks: </translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Chip link: %1</source>
        <translation>Chip link: %1</translation>
    </message>
    <message>
        <source>%1, gaps %2</source>
        <translation>%1, gaps %2</translation>
    </message>
    <message>
        <source>%1, %2 lost</source>
        <translation>%1, %2 lost</translation>
    </message>
    <message>
        <source>%1, resending</source>
        <translation>%1, resending</translation>
    </message>
    <message>
        <source>%1, not real-time</source>
        <translation>%1, not real-time</translation>
    </message>
    <message>
        <source>Audio: %1 lost, trying again</source>
        <translation>Audio: %1 lost, trying again</translation>
    </message>
    <message>
        <source>Audio: %1, %2 frames, %3 + %4 out, late %5</source>
        <translation>Audio: %1, %2 frames, %3 + %4 out, late %5</translation>
    </message>
    <message>
        <source>Audio lost</source>
        <translation>Audio lost</translation>
    </message>
    <message>
        <source>Audio %1 + %2 ms</source>
        <translation>Audio %1 + %2 ms</translation>
    </message>
    <message>
        <source>%1, late %2</source>
        <translation>%1, late %2</translation>
    </message>
    <message>
        <source>cannot create the sound directory %1: %2</source>
        <translation>cannot create the sound directory %1: %2</translation>
    </message>
    <message>
        <source>Not ended: nothing was saved and nothing was lost.</source>
        <translation>Not ended: nothing was saved and nothing was lost.</translation>
    </message>
    <message>
        <source>Not ended: the sound could not be saved (see above). Nothing was lost; fix the problem and press &quot;Ende&quot; again.</source>
        <translation>Not ended: the sound could not be saved (see above). Nothing was lost; fix the problem and press &quot;Quit&quot; again.</translation>
    </message>
    <message>
        <source>there is no bank &quot;%1&quot;</source>
        <translation>there is no bank &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The bank &quot;%1&quot; was not loaded, so that the sound of preset %2 is not lost.</source>
        <translation>The bank &quot;%1&quot; was not loaded, so that the sound of preset %2 is not lost.</translation>
    </message>
    <message>
        <source>there is no slot %1 (1 to 9)</source>
        <translation>there is no slot %1 (1 to 9)</translation>
    </message>
    <message>
        <source>The sound was not saved: %1</source>
        <translation>The sound was not saved: %1</translation>
    </message>
    <message>
        <source>No bank made: %1</source>
        <translation>No bank made: %1</translation>
    </message>
    <message>
        <source>The bank keeps its name: %1</source>
        <translation>The bank keeps its name: %1</translation>
    </message>
    <message>
        <source>The bank stays: %1</source>
        <translation>The bank stays: %1</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2); nothing was loaded</source>
        <translation>%1: cannot be read (%2); nothing was loaded</translation>
    </message>
    <message>
        <source>%1: line %2: %3; the values from there on are taken as 0</source>
        <translation>%1: line %2: %3; the values from there on are taken as 0</translation>
    </message>
    <message>
        <source>The sound on the panel was not saved, and keeping it in the history failed: %1</source>
        <translation>The sound on the panel was not saved, and keeping it in the history failed: %1</translation>
    </message>
    <message>
        <source>The sound on the panel was not saved; it is kept in %1 (%2)</source>
        <translation>The sound on the panel was not saved; it is kept in %1 (%2)</translation>
    </message>
    <message>
        <source>When the program was last left without &quot;Ende&quot;, the sound on the panel was not saved; it is kept as %1 (&quot;Datei&quot; &gt; &quot;Verlauf&quot; in the window, &quot;history&quot; headless, loads it)</source>
        <translation>When the program was last left without &quot;Quit&quot;, the sound on the panel was not saved; it is kept as %1 (&quot;File&quot; &gt; &quot;History&quot; in the window, &quot;history&quot; headless, loads it)</translation>
    </message>
    <message>
        <source>The version was not loaded, so that the sound on the panel is not lost: %1</source>
        <translation>The version was not loaded, so that the sound on the panel is not lost: %1</translation>
    </message>
    <message>
        <source>The version was not loaded, so that the pattern is not lost: %1</source>
        <translation>The version was not loaded, so that the pattern is not lost: %1</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>Directory not empty</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Device or resource busy</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>No such device</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2); its values are taken as 0</source>
        <translation>%1: cannot be read (%2); its values are taken as 0</translation>
    </message>
    <message>
        <source>%1: is not a regular file</source>
        <translation>%1: is not a regular file</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2)</source>
        <translation>%1: cannot be read (%2)</translation>
    </message>
    <message>
        <source>%1; its values are taken as 0. It will not be replaced: a sound saved for it goes into %2 instead</source>
        <translation>%1; its values are taken as 0. It will not be replaced: a sound saved for it goes into %2 instead</translation>
    </message>
    <message>
        <source>%1; the file as it was is kept in %2</source>
        <translation>%1; the file as it was is kept in %2</translation>
    </message>
    <message>
        <source>%1; keeping a copy of it failed: %2</source>
        <translation>%1; keeping a copy of it failed: %2</translation>
    </message>
    <message>
        <source>cannot save &quot;%1&quot;: it cannot be read (%2) and is not replaced, and keeping the sound in the history failed: %3</source>
        <translation>cannot save &quot;%1&quot;: it cannot be read (%2) and is not replaced, and keeping the sound in the history failed: %3</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2), so it was not replaced; the sound is kept in %3</source>
        <translation>%1: cannot be read (%2), so it was not replaced; the sound is kept in %3</translation>
    </message>
    <message>
        <source>cannot save &quot;%1&quot;: keeping a copy of the old file failed (%2); the old file is left as it was</source>
        <translation>cannot save &quot;%1&quot;: keeping a copy of the old file failed (%2); the old file is left as it was</translation>
    </message>
    <message>
        <source>%1; keeping the sound in the history failed too: %2</source>
        <translation>%1; keeping the sound in the history failed too: %2</translation>
    </message>
    <message>
        <source>%1; the sound is kept in %2</source>
        <translation>%1; the sound is kept in %2</translation>
    </message>
    <message>
        <source>Preset %1 keeps its name: %2</source>
        <translation>Preset %1 keeps its name: %2</translation>
    </message>
    <message>
        <source>Preset %1 was not loaded, so that the sound of preset %2 is not lost.</source>
        <translation>Preset %1 was not loaded, so that the sound of preset %2 is not lost.</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2); the sounds have no names</source>
        <translation>%1: cannot be read (%2); the sounds have no names</translation>
    </message>
    <message>
        <source>%1: %2; the sounds have no names</source>
        <translation>%1: %2; the sounds have no names</translation>
    </message>
    <message>
        <source>the factory bank &quot;%1&quot; was not added: %2</source>
        <translation>the factory bank &quot;%1&quot; was not added: %2</translation>
    </message>
    <message>
        <source>the sound directory %1 is not a directory: no sound can be read or saved there</source>
        <translation>the sound directory %1 is not a directory: no sound can be read or saved there</translation>
    </message>
    <message>
        <source>the sound directory %1 is a symbolic link that cannot be followed: no sound can be read or saved there</source>
        <translation>the sound directory %1 is a symbolic link that cannot be followed: no sound can be read or saved there</translation>
    </message>
    <message>
        <source>the sound directory %1 is a symbolic link to %2, which does not exist: the panel starts with no sounds, and &quot;Ende&quot; will create %2 and save there</source>
        <translation>the sound directory %1 is a symbolic link to %2, which does not exist: the panel starts with no sounds, and &quot;Quit&quot; will create %2 and save there</translation>
    </message>
    <message>
        <source>the sound directory %1 does not exist: the panel starts with no sounds, and &quot;Ende&quot; will create it and save there</source>
        <translation>the sound directory %1 does not exist: the panel starts with no sounds, and &quot;Quit&quot; will create it and save there</translation>
    </message>
    <message>
        <source>no factory sounds found (neither beside the program in ../share/sidpanel/Presets nor in %1): the panel starts with no sounds, and &quot;Ende&quot; will create %2 and save there</source>
        <translation>no factory sounds found (neither beside the program in ../share/sidpanel/Presets nor in %1): the panel starts with no sounds, and &quot;Quit&quot; will create %2 and save there</translation>
    </message>
    <message>
        <source>cannot create %1: %2; the factory sounds in %3 are loaded read only, and nothing can be saved</source>
        <translation>cannot create %1: %2; the factory sounds in %3 are loaded read only, and nothing can be saved</translation>
    </message>
    <message>
        <source>could not set up the sound directory: %1; the factory sounds in %2 are loaded read only, and nothing can be saved</source>
        <translation>could not set up the sound directory: %1; the factory sounds in %2 are loaded read only, and nothing can be saved</translation>
    </message>
    <message>
        <source>Audio: %1 not there yet, waiting for it</source>
        <translation>Audio: %1 not there yet, waiting for it</translation>
    </message>
    <message>
        <source>Audio waiting</source>
        <translation>Audio waiting</translation>
    </message>
    <message>
        <source>nothing can be saved: %1; the factory sounds are read from %2</source>
        <translation>nothing can be saved: %1; the factory sounds are read from %2</translation>
    </message>
    <message>
        <source>nothing can be saved: %1; sounds from %2</source>
        <translation>nothing can be saved: %1; sounds from %2</translation>
    </message>
    <message>
        <source>%1 (from --preset-dir)</source>
        <translation>%1 (from --preset-dir)</translation>
    </message>
    <message>
        <source>%1 (beside the program)</source>
        <translation>%1 (beside the program)</translation>
    </message>
    <message>
        <source>%1 (your sound directory)</source>
        <translation>%1 (your sound directory)</translation>
    </message>
    <message>
        <source>%1 (the session&apos;s)</source>
        <translation>%1 (the session&apos;s)</translation>
    </message>
    <message>
        <source>Sound directory in use: %1</source>
        <translation>Sound directory in use: %1</translation>
    </message>
    <message>
        <source>the sound card</source>
        <translation>the sound card</translation>
    </message>
    <message>
        <source>the sound device (%1, %2) runs at %3 Hz, not at the %4 Hz the chip&apos;s sound is made at (asked for, refused by the device); it would play out of tune, so it is not used: set the device or its sound server to %4 Hz</source>
        <translation>the sound device (%1, %2) runs at %3 Hz, not at the %4 Hz the chip&apos;s sound is made at (asked for, refused by the device); it would play out of tune, so it is not used: set the device or its sound server to %4 Hz</translation>
    </message>
    <message>
        <source>the audio stream (%1, %2) did not start: %3</source>
        <translation>the audio stream (%1, %2) did not start: %3</translation>
    </message>
    <message>
        <source>audio warning: %1</source>
        <translation>audio warning: %1</translation>
    </message>
    <message>
        <source>the audio system stopped asking for sound</source>
        <translation>the audio system stopped asking for sound</translation>
    </message>
    <message>
        <source>the sound device (%1, %2) was lost: %3; trying to open it again</source>
        <translation>the sound device (%1, %2) was lost: %3; trying to open it again</translation>
    </message>
    <message>
        <source>the sound device is back (%1, %2)</source>
        <translation>the sound device is back (%1, %2)</translation>
    </message>
    <message>
        <source>the sound device plays now (%1, %2)</source>
        <translation>the sound device plays now (%1, %2)</translation>
    </message>
    <message>
        <source>emulated board: %1</source>
        <translation>emulated board: %1</translation>
    </message>
    <message>
        <source>silent</source>
        <translation>silent</translation>
    </message>
    <message>
        <source>%1 and WAV file %2</source>
        <translation>%1 and WAV file %2</translation>
    </message>
    <message>
        <source>WAV file %1</source>
        <translation>WAV file %1</translation>
    </message>
    <message>
        <source>emulated board at %1 (%2, %3), audio: %4</source>
        <translation>emulated board at %1 (%2, %3), audio: %4</translation>
    </message>
    <message>
        <source>emulated board: %1; no WAV file is rendered</source>
        <translation>emulated board: %1; no WAV file is rendered</translation>
    </message>
    <message>
        <source>emulated board: the sound card is not taking chip writes (queue full); the chip gets the full register state again once it does</source>
        <translation>emulated board: the sound card is not taking chip writes (queue full); the chip gets the full register state again once it does</translation>
    </message>
    <message>
        <source>no JACK server is running</source>
        <translation>no JACK server is running</translation>
    </message>
    <message>
        <source>the JACK server refused the client</source>
        <translation>the JACK server refused the client</translation>
    </message>
    <message>
        <source>JACK already has a client named &apos;%1&apos; (another sidpanel?): JACK gives this one another name, so connections kept by name (a session&apos;s) do not reach it</source>
        <translation>JACK already has a client named &apos;%1&apos; (another sidpanel?): JACK gives this one another name, so connections kept by name (a session&apos;s) do not reach it</translation>
    </message>
    <message>
        <source>the JACK server runs at %1 Hz, not %2 Hz</source>
        <translation>the JACK server runs at %1 Hz, not %2 Hz</translation>
    </message>
    <message>
        <source>the JACK server refused the client&apos;s ports</source>
        <translation>the JACK server refused the client&apos;s ports</translation>
    </message>
    <message>
        <source>the JACK server would not run the client</source>
        <translation>the JACK server would not run the client</translation>
    </message>
    <message>
        <source>emulated board: no sound: %1; the board works on silently</source>
        <translation>emulated board: no sound: %1; the board works on silently</translation>
    </message>
    <message>
        <source>emulated board: no sound: %1</source>
        <translation>emulated board: no sound: %1</translation>
    </message>
    <message>
        <source>emulated board: no sound yet: %1; waiting for it, trying every second (the board plays silently meanwhile)</source>
        <translation>emulated board: no sound yet: %1; waiting for it, trying every second (the board plays silently meanwhile)</translation>
    </message>
    <message>
        <source>the sound card went without sound for %1 in all: the audio thread came too late (a busy machine); those periods were dropped, the music keeps its time</source>
        <translation>the sound card went without sound for %1 in all: the audio thread came too late (a busy machine); those periods were dropped, the music keeps its time</translation>
    </message>
    <message>
        <source>the sound card went without sound for %1 in all: the audio thread came too late (a busy machine, no real-time scheduling); those periods were dropped, the music keeps its time</source>
        <translation>the sound card went without sound for %1 in all: the audio thread came too late (a busy machine, no real-time scheduling); those periods were dropped, the music keeps its time</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>not in this build of the audio library</source>
        <translation>not in this build of the audio library</translation>
    </message>
    <message>
        <source>this build has no audio system</source>
        <translation>this build has no audio system</translation>
    </message>
    <message>
        <source>no audio output device answered (tried %1)</source>
        <translation>no audio output device answered (tried %1)</translation>
    </message>
    <message>
        <source>no devices</source>
        <translation>no devices</translation>
    </message>
    <message>
        <source>only the emulated board can be recorded (with a real chip: --monitor=audible)</source>
        <translation>only the emulated board can be recorded (with a real chip: --monitor=audible)</translation>
    </message>
    <message>
        <source>the emulated board plays without a sound card</source>
        <translation>the emulated board plays without a sound card</translation>
    </message>
    <message>
        <source>this build has no emulated board</source>
        <translation>this build has no emulated board</translation>
    </message>
    <message>
        <source>a recording is running already</source>
        <translation>a recording is running already</translation>
    </message>
    <message>
        <source>direct I/O: the base address %1 leaves no room for the port&apos;s registers; nothing is touched</source>
        <translation>direct I/O: the base address %1 leaves no room for the port&apos;s registers; nothing is touched</translation>
    </message>
    <message>
        <source>direct I/O: %1; nothing is touched (root alone may insist, with --unsafe-port)</source>
        <translation>direct I/O: %1; nothing is touched (root alone may insist, with --unsafe-port)</translation>
    </message>
    <message>
        <source>direct I/O: %1; used all the same, as --unsafe-port asks</source>
        <translation>direct I/O: %1; used all the same, as --unsafe-port asks</translation>
    </message>
    <message>
        <source>member %1 has an absolute path</source>
        <translation>member %1 has an absolute path</translation>
    </message>
    <message>
        <source>member %1 climbs out of the bank&apos;s folder</source>
        <translation>member %1 climbs out of the bank&apos;s folder</translation>
    </message>
    <message>
        <source>member %1 is no part of a bank (a bank holds 1.6581 to 9.6581 and names.txt)</source>
        <translation>member %1 is no part of a bank (a bank holds 1.6581 to 9.6581 and names.txt)</translation>
    </message>
    <message>
        <source>cannot make the archive: %1</source>
        <translation>cannot make the archive: %1</translation>
    </message>
    <message>
        <source>the bank was not exported: %1 cannot be read (%2)</source>
        <translation>the bank was not exported: %1 cannot be read (%2)</translation>
    </message>
    <message>
        <source>the bank was not exported: %1</source>
        <translation>the bank was not exported: %1</translation>
    </message>
    <message>
        <source>%1: not imported: %2</source>
        <translation>%1: not imported: %2</translation>
    </message>
    <message>
        <source>the file is larger than a bank can be (%1 KiB)</source>
        <translation>the file is larger than a bank can be (%1 KiB)</translation>
    </message>
    <message>
        <source>it is no bank archive (%1)</source>
        <translation>it is no bank archive (%1)</translation>
    </message>
    <message>
        <source>the archive is damaged (%1)</source>
        <translation>the archive is damaged (%1)</translation>
    </message>
    <message>
        <source>it holds more than the ten files of a bank</source>
        <translation>it holds more than the ten files of a bank</translation>
    </message>
    <message>
        <source>member %1 is a symbolic link</source>
        <translation>member %1 is a symbolic link</translation>
    </message>
    <message>
        <source>member %1 is a hard link</source>
        <translation>member %1 is a hard link</translation>
    </message>
    <message>
        <source>member %1 is not a plain file</source>
        <translation>member %1 is not a plain file</translation>
    </message>
    <message>
        <source>member %1 comes twice</source>
        <translation>member %1 comes twice</translation>
    </message>
    <message>
        <source>member %1 is %2 bytes, more than such a file can be (%3)</source>
        <translation>member %1 is %2 bytes, more than such a file can be (%3)</translation>
    </message>
    <message>
        <source>member %1 cannot be unpacked (%2)</source>
        <translation>member %1 cannot be unpacked (%2)</translation>
    </message>
    <message>
        <source>member %1 is more than such a file can be (%2 bytes)</source>
        <translation>member %1 is more than such a file can be (%2 bytes)</translation>
    </message>
    <message>
        <source>it has no %1</source>
        <translation>it has no %1</translation>
    </message>
    <message>
        <source>%1: line %2: %3</source>
        <translation>%1: line %2: %3</translation>
    </message>
    <message>
        <source>cannot move the new bank into place: %1</source>
        <translation>cannot move the new bank into place: %1</translation>
    </message>
    <message>
        <source>no free name for the new bank</source>
        <translation>no free name for the new bank</translation>
    </message>
    <message>
        <source>is not valid UTF-8</source>
        <translation>is not valid UTF-8</translation>
    </message>
    <message>
        <source>holds a control character</source>
        <translation>holds a control character</translation>
    </message>
    <message>
        <source>a bank needs a name</source>
        <translation>a bank needs a name</translation>
    </message>
    <message>
        <source>a bank name has at most %1 bytes</source>
        <translation>a bank name has at most %1 bytes</translation>
    </message>
    <message>
        <source>&quot;Standard&quot; is the first bank&apos;s name</source>
        <translation>&quot;Standard&quot; is the first bank&apos;s name</translation>
    </message>
    <message>
        <source>a bank name has no &quot;/&quot;</source>
        <translation>a bank name has no &quot;/&quot;</translation>
    </message>
    <message>
        <source>a bank name does not start with &quot;.&quot;</source>
        <translation>a bank name does not start with &quot;.&quot;</translation>
    </message>
    <message>
        <source>a bank name does not start or end with a blank</source>
        <translation>a bank name does not start or end with a blank</translation>
    </message>
    <message>
        <source>the bank name %1</source>
        <translation>the bank name %1</translation>
    </message>
    <message>
        <source>a sound&apos;s name has at most %1 bytes</source>
        <translation>a sound&apos;s name has at most %1 bytes</translation>
    </message>
    <message>
        <source>the name %1</source>
        <translation>the name %1</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>there are only nine slots</source>
        <translation>there are only nine slots</translation>
    </message>
    <message>
        <source>the bank was not deleted: %1</source>
        <translation>the bank was not deleted: %1</translation>
    </message>
    <message>
        <source>cannot create the history directory &quot;%1&quot;: %2</source>
        <translation>cannot create the history directory &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>no free version name in &quot;%1&quot;</source>
        <translation>no free version name in &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--port %1: the port cannot be used</source>
        <translation>--port %1: the port cannot be used</translation>
    </message>
    <message>
        <source>--port ppdev: the kernel lists no parallel port at 0x3BC, 0x278 or 0x378; load the drivers with &apos;sudo modprobe parport_pc ppdev&apos;, or name a port card with --port ppdev:/dev/parportN</source>
        <translation>--port ppdev: the kernel lists no parallel port at 0x3BC, 0x278 or 0x378; load the drivers with &apos;sudo modprobe parport_pc ppdev&apos;, or name a port card with --port ppdev:/dev/parportN</translation>
    </message>
    <message>
        <source>--port ppdev: no parallel port can be used</source>
        <translation>--port ppdev: no parallel port can be used</translation>
    </message>
    <message>
        <source>--port direct: no parallel port can be used</source>
        <translation>--port direct: no parallel port can be used</translation>
    </message>
    <message>
        <source>--port %1: %2</source>
        <translation>--port %1: %2</translation>
    </message>
    <message>
        <source>direct port access needs the capability CAP_SYS_RAWIO, which this program does not have: grant it once with &apos;sudo setcap cap_sys_rawio+ep %1&apos; (never run sidpanel as root for this), or better use the kernel&apos;s parallel port driver with --port ppdev, which needs no capability: &apos;sudo modprobe parport_pc ppdev&apos;, then join the group owning /dev/parport0, usually lp (&apos;sudo usermod -aG lp $USER&apos;, and log in again)</source>
        <translation>direct port access needs the capability CAP_SYS_RAWIO, which this program does not have: grant it once with &apos;sudo setcap cap_sys_rawio+ep %1&apos; (never run sidpanel as root for this), or better use the kernel&apos;s parallel port driver with --port ppdev, which needs no capability: &apos;sudo modprobe parport_pc ppdev&apos;, then join the group owning /dev/parport0, usually lp (&apos;sudo usermod -aG lp $USER&apos;, and log in again)</translation>
    </message>
    <message>
        <source>direct port access is refused here: the system does not let programs ask for I/O ports (ioperm: %1; in a container, or not on a PC); use the kernel&apos;s parallel port driver with --port ppdev instead</source>
        <translation>direct port access is refused here: the system does not let programs ask for I/O ports (ioperm: %1; in a container, or not on a PC); use the kernel&apos;s parallel port driver with --port ppdev instead</translation>
    </message>
    <message>
        <source>ioperm for %1 failed: %2; those port addresses count as absent</source>
        <translation>ioperm for %1 failed: %2; those port addresses count as absent</translation>
    </message>
    <message>
        <source>no port access</source>
        <translation>no port access</translation>
    </message>
    <message>
        <source>direct I/O: %1</source>
        <translation>direct I/O: %1</translation>
    </message>
    <message>
        <source>%1 is no parallel port the kernel knows of (none in /proc/ioports, /proc/sys/dev/parport or among the PCI parallel port cards of &apos;lspci -v&apos;); direct I/O drives only parallel ports, since writes elsewhere can reach a disk controller or reset the machine</source>
        <translation>%1 is no parallel port the kernel knows of (none in /proc/ioports, /proc/sys/dev/parport or among the PCI parallel port cards of &apos;lspci -v&apos;); direct I/O drives only parallel ports, since writes elsewhere can reach a disk controller or reset the machine</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>cannot claim %1: %2</source>
        <translation>cannot claim %1: %2</translation>
    </message>
    <message>
        <source>%1 is no parallel port device (such as /dev/parport0)</source>
        <translation>%1 is no parallel port device (such as /dev/parport0)</translation>
    </message>
    <message>
        <source>%1: the kernel knows no parallel port %2 (%3 is missing): load the drivers with &apos;sudo modprobe parport_pc ppdev&apos;, and see &apos;ls /dev/parport*&apos; for the ports there are</source>
        <translation>%1: the kernel knows no parallel port %2 (%3 is missing): load the drivers with &apos;sudo modprobe parport_pc ppdev&apos;, and see &apos;ls /dev/parport*&apos; for the ports there are</translation>
    </message>
    <message>
        <source>%1: the kernel gives it the base address %2, which sidpanel cannot address; that parallel port is ignored</source>
        <translation>%1: the kernel gives it the base address %2, which sidpanel cannot address; that parallel port is ignored</translation>
    </message>
    <message>
        <source>cannot read %1; that parallel port is ignored</source>
        <translation>cannot read %1; that parallel port is ignored</translation>
    </message>
    <message>
        <source>%1: expected decimal base addresses, found &quot;%2&quot;; that parallel port is ignored</source>
        <translation>%1: expected decimal base addresses, found &quot;%2&quot;; that parallel port is ignored</translation>
    </message>
    <message>
        <source>permission denied — add your user to group &apos;%1&apos; (sudo usermod -aG %1 $USER) and log in again</source>
        <translation>permission denied — add your user to group &apos;%1&apos; (sudo usermod -aG %1 $USER) and log in again</translation>
    </message>
    <message>
        <source>no such device node — load the drivers (&apos;sudo modprobe parport_pc ppdev&apos;)</source>
        <translation>no such device node — load the drivers (&apos;sudo modprobe parport_pc ppdev&apos;)</translation>
    </message>
    <message>
        <source>another driver</source>
        <translation>another driver</translation>
    </message>
    <message>
        <source>the driver &quot;%1&quot;</source>
        <translation>the driver &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 holds the port and did not hand it over within a second; that parallel port is not used</source>
        <translation>%1 holds the port and did not hand it over within a second; that parallel port is not used</translation>
    </message>
    <message>
        <source>handing the port back</source>
        <translation>handing the port back</translation>
    </message>
    <message>
        <source>%1 (at %2)</source>
        <translation>%1 (at %2)</translation>
    </message>
    <message>
        <source>%1: %2 failed: %3; the port at %4 is no longer used</source>
        <translation>%1: %2 failed: %3; the port at %4 is no longer used</translation>
    </message>
    <message>
        <source>reading the data register</source>
        <translation>reading the data register</translation>
    </message>
    <message>
        <source>writing the data register</source>
        <translation>writing the data register</translation>
    </message>
    <message>
        <source>setting the data direction</source>
        <translation>setting the data direction</translation>
    </message>
    <message>
        <source>writing the control register</source>
        <translation>writing the control register</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 at %2</translation>
    </message>
    <message>
        <source>no usable parallel port</source>
        <translation>no usable parallel port</translation>
    </message>
    <message>
        <source>ppdev: %1</source>
        <translation>ppdev: %1</translation>
    </message>
    <message>
        <source>cannot lock the sound directory &quot;%1&quot;: %2</source>
        <translation>cannot lock the sound directory &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>another process</source>
        <translation>another process</translation>
    </message>
    <message>
        <source>process %1</source>
        <translation>process %1</translation>
    </message>
    <message>
        <source>the sound directory &quot;%1&quot; is in use by %2. Two programs on one directory would overwrite each other&apos;s sounds: end the other one, or use --preset-dir for another directory.</source>
        <translation>the sound directory &quot;%1&quot; is in use by %2. Two programs on one directory would overwrite each other&apos;s sounds: end the other one, or use --preset-dir for another directory.</translation>
    </message>
    <message>
        <source>cannot lock the sound directory &quot;%1&quot;: %2, and its lock file &quot;%3&quot; cannot be opened (%4). Without a lock a second program could overwrite its sounds: make the directory readable (chmod u+r), or use --preset-dir for another directory.</source>
        <translation>cannot lock the sound directory &quot;%1&quot;: %2, and its lock file &quot;%3&quot; cannot be opened (%4). Without a lock a second program could overwrite its sounds: make the directory readable (chmod u+r), or use --preset-dir for another directory.</translation>
    </message>
    <message>
        <source>cannot lock &quot;%1&quot;: %2</source>
        <translation>cannot lock &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>not a directory</source>
        <translation>not a directory</translation>
    </message>
    <message>
        <source>the sound directory &quot;%1&quot; cannot be written (%2): its sounds load, but nothing can be saved there</source>
        <translation>the sound directory &quot;%1&quot; cannot be written (%2): its sounds load, but nothing can be saved there</translation>
    </message>
    <message>
        <source>its file system cannot lock it (%1)</source>
        <translation>its file system cannot lock it (%1)</translation>
    </message>
    <message>
        <source>it cannot be opened (%1)</source>
        <translation>it cannot be opened (%1)</translation>
    </message>
    <message>
        <source>the sound card, opened once the window is up</source>
        <translation>the sound card, opened once the window is up</translation>
    </message>
    <message>
        <source>ASID over MIDI, not connected: %1</source>
        <translation>ASID over MIDI, not connected: %1</translation>
    </message>
    <message>
        <source>ASID over MIDI to %1, lost: %2</source>
        <translation>ASID over MIDI to %1, lost: %2</translation>
    </message>
    <message>
        <source>ASID over MIDI to %1</source>
        <translation>ASID over MIDI to %1</translation>
    </message>
    <message>
        <source>ASID not connected</source>
        <translation>ASID not connected</translation>
    </message>
    <message>
        <source>ASID: not connected: %1</source>
        <translation>ASID: not connected: %1</translation>
    </message>
    <message>
        <source>ASID lost</source>
        <translation>ASID lost</translation>
    </message>
    <message>
        <source>ASID: %1 lost: %2</source>
        <translation>ASID: %1 lost: %2</translation>
    </message>
    <message>
        <source>ASID: %1</source>
        <translation>ASID: %1</translation>
    </message>
    <message>
        <source>%1, %2 connection</source>
        <translation>%1, %2 connection</translation>
    </message>
    <message>
        <source>%1, %2 connections</source>
        <translation>%1, %2 connections</translation>
    </message>
    <message>
        <source>%1, dropped %2</source>
        <translation>%1, dropped %2</translation>
    </message>
    <message>
        <source>%1, merged %2</source>
        <translation>%1, merged %2</translation>
    </message>
    <message>
        <source>ASID: the MIDI system took nothing from %1 for a while (a stalled or overloaded JACK server); messages were dropped, the board gets the whole state with the next one (the status counts them)</source>
        <translation>ASID: the MIDI system took nothing from %1 for a while (a stalled or overloaded JACK server); messages were dropped, the board gets the whole state with the next one (the status counts them)</translation>
    </message>
    <message>
        <source>ASID: more register writes than the MIDI cable to %1 carries (3125 bytes/s); writes to the same register are merged, the chip follows a little later</source>
        <translation>ASID: more register writes than the MIDI cable to %1 carries (3125 bytes/s); writes to the same register are merged, the chip follows a little later</translation>
    </message>
    <message>
        <source>the MIDI output is gone</source>
        <translation>the MIDI output is gone</translation>
    </message>
    <message>
        <source>ASID: the MIDI output %1 is gone (%2); the chip gets nothing more until sidpanel is started again</source>
        <translation>ASID: the MIDI output %1 is gone (%2); the chip gets nothing more until sidpanel is started again</translation>
    </message>
    <message>
        <source>cannot open JACK MIDI: out of memory</source>
        <translation>cannot open JACK MIDI: out of memory</translation>
    </message>
    <message>
        <source>no JACK server is running (start one, or use --midi-api alsa)</source>
        <translation>no JACK server is running (start one, or use --midi-api alsa)</translation>
    </message>
    <message>
        <source>cannot open JACK MIDI: the server refused the port %1</source>
        <translation>cannot open JACK MIDI: the server refused the port %1</translation>
    </message>
    <message>
        <source>cannot connect to the JACK MIDI port %1</source>
        <translation>cannot connect to the JACK MIDI port %1</translation>
    </message>
    <message>
        <source>the JACK server has stopped</source>
        <translation>the JACK server has stopped</translation>
    </message>
    <message>
        <source>no ALSA sequencer (/dev/snd/seq; sudo modprobe snd-seq), or use --midi-api jack</source>
        <translation>no ALSA sequencer (/dev/snd/seq; sudo modprobe snd-seq), or use --midi-api jack</translation>
    </message>
    <message>
        <source>cannot open ALSA MIDI: %1</source>
        <translation>cannot open ALSA MIDI: %1</translation>
    </message>
    <message>
        <source>no %1 MIDI port has %2 in its name; there are no MIDI ports to send to</source>
        <translation>no %1 MIDI port has %2 in its name; there are no MIDI ports to send to</translation>
    </message>
    <message>
        <source>no %1 MIDI port has %2 in its name; the ports are: %3</source>
        <translation>no %1 MIDI port has %2 in its name; the ports are: %3</translation>
    </message>
    <message>
        <source>the port %1 has gone</source>
        <translation>the port %1 has gone</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>cannot create %1: %2</translation>
    </message>
    <message>
        <source>no audio stream is open</source>
        <translation>no audio stream is open</translation>
    </message>
    <message>
        <source>no output device</source>
        <translation>no output device</translation>
    </message>
    <message>
        <source>no output device named like &apos;%1&apos;</source>
        <translation>no output device named like &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the audio system closed the stream</source>
        <translation>the audio system closed the stream</translation>
    </message>
    <message>
        <source>emulated board at %1</source>
        <translation>emulated board at %1</translation>
    </message>
    <message>
        <source>writing the new contents failed</source>
        <translation>writing the new contents failed</translation>
    </message>
    <message>
        <source>cannot save &quot;%1&quot;: %2</source>
        <translation>cannot save &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>cannot save &quot;%1&quot;: %2: %3</source>
        <translation>cannot save &quot;%1&quot;: %2: %3</translation>
    </message>
    <message>
        <source>following its symbolic link failed</source>
        <translation>following its symbolic link failed</translation>
    </message>
    <message>
        <source>the path names no file</source>
        <translation>the path names no file</translation>
    </message>
    <message>
        <source>cannot create a temporary file in &quot;%1&quot;</source>
        <translation>cannot create a temporary file in &quot;%1&quot;</translation>
    </message>
    <message>
        <source>copying the old file&apos;s permissions failed</source>
        <translation>copying the old file&apos;s permissions failed</translation>
    </message>
    <message>
        <source>flushing the new contents to disk failed</source>
        <translation>flushing the new contents to disk failed</translation>
    </message>
    <message>
        <source>%1: simulated write failure</source>
        <translation>%1: simulated write failure</translation>
    </message>
    <message>
        <source>replacing the old file failed</source>
        <translation>replacing the old file failed</translation>
    </message>
    <message>
        <source>the file was replaced, but flushing its file system to disk failed</source>
        <translation>the file was replaced, but flushing its file system to disk failed</translation>
    </message>
    <message>
        <source>the file was replaced, but opening its directory to flush it failed</source>
        <translation>the file was replaced, but opening its directory to flush it failed</translation>
    </message>
    <message>
        <source>the file was replaced, but flushing its directory to disk failed</source>
        <translation>the file was replaced, but flushing its directory to disk failed</translation>
    </message>
    <message>
        <source>--monitor: no real chip link was found (the link is %1); nothing to monitor</source>
        <translation>--monitor: no real chip link was found (the link is %1); nothing to monitor</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>is longer than a megabyte</source>
        <translation>is longer than a megabyte</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>cannot be read (%1)</translation>
    </message>
    <message>
        <source>%1: %2; the default MIDI controllers stay</source>
        <translation>%1: %2; the default MIDI controllers stay</translation>
    </message>
    <message>
        <source>expected &quot;CC CONTROL&quot; (&quot;74 Filter_Cutoff&quot;), &quot;vel CONTROL&quot; or &quot;mode sound|poly|mono|unison|multi&quot;</source>
        <translation>expected &quot;CC CONTROL&quot; (&quot;74 Filter_Cutoff&quot;), &quot;vel CONTROL&quot; or &quot;mode sound|poly|mono|unison|multi&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no control the velocity can move</source>
        <translation>&quot;%1&quot; is no control the velocity can move</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no voice mode (sound, poly, mono, unison, multi)</source>
        <translation>&quot;%1&quot; is no voice mode (sound, poly, mono, unison, multi)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a controller number 0 to 127</source>
        <translation>&quot;%1&quot; is not a controller number 0 to 127</translation>
    </message>
    <message>
        <source>controller %1 has a fixed meaning and cannot be bound</source>
        <translation>controller %1 has a fixed meaning and cannot be bound</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no control a controller can move</source>
        <translation>&quot;%1&quot; is no control a controller can move</translation>
    </message>
    <message>
        <source>controller %1 is already bound to %2</source>
        <translation>controller %1 is already bound to %2</translation>
    </message>
    <message>
        <source>%1 is already bound to controller %2</source>
        <translation>%1 is already bound to controller %2</translation>
    </message>
    <message>
        <source>MIDI: %1 message was dropped: they came faster than the panel took them</source>
        <translation>MIDI: %1 message was dropped: they came faster than the panel took them</translation>
    </message>
    <message>
        <source>MIDI: %1 messages were dropped: they came faster than the panel took them</source>
        <translation>MIDI: %1 messages were dropped: they came faster than the panel took them</translation>
    </message>
    <message>
        <source>MIDI: the JACK server went away; the port &apos;%1&apos; is closed until a server answers again</source>
        <translation>MIDI: the JACK server went away; the port &apos;%1&apos; is closed until a server answers again</translation>
    </message>
    <message>
        <source>MIDI: the JACK server is back; the port &apos;%1&apos; is open again</source>
        <translation>MIDI: the JACK server is back; the port &apos;%1&apos; is open again</translation>
    </message>
    <message>
        <source>file ends after %1 of %2 number</source>
        <translation>file ends after %1 of %2 number</translation>
    </message>
    <message>
        <source>read error after %1 of %2 number</source>
        <translation>read error after %1 of %2 number</translation>
    </message>
    <message>
        <source>file ends after %1 of %2 numbers</source>
        <translation>file ends after %1 of %2 numbers</translation>
    </message>
    <message>
        <source>read error after %1 of %2 numbers</source>
        <translation>read error after %1 of %2 numbers</translation>
    </message>
    <message>
        <source>%1 is not a whole number 0 to 255</source>
        <translation>%1 is not a whole number 0 to 255</translation>
    </message>
    <message>
        <source>a field longer than %1 bytes</source>
        <translation>a field longer than %1 bytes</translation>
    </message>
    <message>
        <source>empty field, expected a whole number 0 to 255</source>
        <translation>empty field, expected a whole number 0 to 255</translation>
    </message>
    <message>
        <source>no part of %1 exists</source>
        <translation>no part of %1 exists</translation>
    </message>
    <message>
        <source>%1 is not a directory</source>
        <translation>%1 is not a directory</translation>
    </message>
    <message>
        <source>%1 is not writable (%2)</source>
        <translation>%1 is not writable (%2)</translation>
    </message>
    <message>
        <source>there is a bank &quot;%1&quot; already</source>
        <translation>there is a bank &quot;%1&quot; already</translation>
    </message>
    <message>
        <source>cannot create the bank %1: %2</source>
        <translation>cannot create the bank %1: %2</translation>
    </message>
    <message>
        <source>the first bank &quot;Standard&quot; keeps its name</source>
        <translation>the first bank &quot;Standard&quot; keeps its name</translation>
    </message>
    <message>
        <source>cannot rename the bank: %1</source>
        <translation>cannot rename the bank: %1</translation>
    </message>
    <message>
        <source>the first bank &quot;Standard&quot; cannot be deleted</source>
        <translation>the first bank &quot;Standard&quot; cannot be deleted</translation>
    </message>
    <message>
        <source>cannot delete the bank: %1</source>
        <translation>cannot delete the bank: %1</translation>
    </message>
    <message>
        <source>empty entry: type a frequency (440 Hz), a note (A4) or a register value (0x1d45)</source>
        <translation>empty entry: type a frequency (440 Hz), a note (A4) or a register value (0x1d45)</translation>
    </message>
    <message>
        <source>%1 is not a register value 0x0000 to 0xffff</source>
        <translation>%1 is not a register value 0x0000 to 0xffff</translation>
    </message>
    <message>
        <source>%1 is neither a frequency (440 Hz), a note (A4) nor a register value (0x1d45)</source>
        <translation>%1 is neither a frequency (440 Hz), a note (A4) nor a register value (0x1d45)</translation>
    </message>
    <message>
        <source>%1 is above the chip&apos;s highest frequency, %2 Hz</source>
        <translation>%1 is above the chip&apos;s highest frequency, %2 Hz</translation>
    </message>
    <message>
        <source>MIDI: %1</source>
        <translation>MIDI: %1</translation>
    </message>
    <message>
        <source>JACK already has a client named &apos;%1&apos; (another sidpanel?): this one is &apos;%2&apos;, and connections kept by name (a session&apos;s) do not reach it</source>
        <translation>JACK already has a client named &apos;%1&apos; (another sidpanel?): this one is &apos;%2&apos;, and connections kept by name (a session&apos;s) do not reach it</translation>
    </message>
    <message>
        <source>connected to %1</source>
        <translation>connected to %1</translation>
    </message>
    <message>
        <source>no output port&apos;s name contains &apos;%1&apos; (ports: %2); the port &apos;%3&apos; is open</source>
        <translation>no output port&apos;s name contains &apos;%1&apos; (ports: %2); the port &apos;%3&apos; is open</translation>
    </message>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <source>the library %1 cannot be opened (%2)</source>
        <translation>the library %1 cannot be opened (%2)</translation>
    </message>
    <message>
        <source>not a library name</source>
        <translation>not a library name</translation>
    </message>
    <message>
        <source>the library %1 has no function %2</source>
        <translation>the library %1 has no function %2</translation>
    </message>
</context>
<context>
    <name>PlayControls</name>
    <message>
        <source>MIDI lernen</source>
        <translation>MIDI learn</translation>
    </message>
    <message>
        <source>Regler: CC %1</source>
        <translation>Controller: CC %1</translation>
    </message>
    <message>
        <source>Stimmen: Klang (der ganze Klang spielt jede Note)</source>
        <translation>Voices: sound (the whole sound plays each note)</translation>
    </message>
    <message>
        <source>Stimmen: Poly</source>
        <translation>Voices: poly</translation>
    </message>
    <message>
        <source>Stimmen: Mono</source>
        <translation>Voices: mono</translation>
    </message>
    <message>
        <source>Stimmen: Unisono</source>
        <translation>Voices: unison</translation>
    </message>
    <message>
        <source>Sequencer im Takt</source>
        <translation>Sequencer in time</translation>
    </message>
    <message>
        <source>MIDI lernen abbrechen</source>
        <translation>Cancel MIDI learn</translation>
    </message>
    <message>
        <source>MIDI lernen abgebrochen</source>
        <translation>MIDI learn cancelled</translation>
    </message>
    <message>
        <source>Glide</source>
        <translation>Glide</translation>
    </message>
    <message>
        <source>Glide-Zeit</source>
        <translation>Glide time</translation>
    </message>
    <message>
        <source>Arpeggiator</source>
        <translation>Arpeggiator</translation>
    </message>
    <message>
        <source>An</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Halten (Latch)</source>
        <translation>Hold (latch)</translation>
    </message>
    <message>
        <source>Aufwärts</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Abwärts</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Auf und ab</source>
        <translation>Up and down</translation>
    </message>
    <message>
        <source>Wie gespielt</source>
        <translation>As played</translation>
    </message>
    <message>
        <source>Zufällig</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>MIDI-Takt 1/8</source>
        <translation>MIDI clock 1/8</translation>
    </message>
    <message>
        <source>MIDI-Takt 1/16</source>
        <translation>MIDI clock 1/16</translation>
    </message>
    <message>
        <source>MIDI-Takt 1/32</source>
        <translation>MIDI clock 1/32</translation>
    </message>
    <message>
        <source>1 Oktave</source>
        <translation>1 octave</translation>
    </message>
    <message>
        <source>spielt %1</source>
        <translation>playing %1</translation>
    </message>
    <message>
        <source>%1: Regler CC %2</source>
        <translation>%1: controller CC %2</translation>
    </message>
    <message>
        <source>MIDI lernen: %1 - jetzt einen Regler bewegen</source>
        <translation>MIDI learn: %1 - now move a controller</translation>
    </message>
    <message>
        <source>Frequenz (440, 440 Hz), Note (A4, a#3) oder Registerwert (0x1d45)</source>
        <translation>Frequency (440, 440 Hz), note (A4, a#3) or register value (0x1d45)</translation>
    </message>
    <message>
        <source>Stimmen: Multi (Kanal 1–3 auf VCO 1–3)</source>
        <translation>Voices: multi (channels 1–3 on VCO 1–3)</translation>
    </message>
    <message>
        <source>ASID vom Eingang</source>
        <translation>ASID from the input</translation>
    </message>
    <message>
        <source>Stimme 1 stumm</source>
        <translation>Mute voice 1</translation>
    </message>
    <message>
        <source>Stimme 2 stumm</source>
        <translation>Mute voice 2</translation>
    </message>
    <message>
        <source>Stimme 3 stumm</source>
        <translation>Mute voice 3</translation>
    </message>
    <message>
        <source>Filter halten (Cutoff und Resonanz des Panels)</source>
        <translation>Hold the filter (the panel&apos;s cutoff and resonance)</translation>
    </message>
    <message>
        <source>weniger Werte, als die Masken ankündigen</source>
        <translation>fewer values than the masks announce</translation>
    </message>
    <message>
        <source>mehr Werte, als die Masken ankündigen</source>
        <translation>more values than the masks announce</translation>
    </message>
    <message>
        <source>ein Byte mit gesetztem oberstem Bit</source>
        <translation>a byte with its top bit set</translation>
    </message>
    <message>
        <source>ein unbekannter ASID-Befehl</source>
        <translation>an unknown ASID command</translation>
    </message>
    <message>
        <source>länger als jede ASID-Nachricht</source>
        <translation>longer than any ASID message</translation>
    </message>
    <message>
        <source>Registerdaten vor dem Start</source>
        <translation>register data before the start</translation>
    </message>
    <message>
        <source>ASID: spielt</source>
        <translation>ASID: playing</translation>
    </message>
    <message>
        <source>ASID: beendet</source>
        <translation>ASID: stopped</translation>
    </message>
    <message>
        <source>ASID: pausiert (das Panel hat den Chip)</source>
        <translation>ASID: paused (the panel has the chip)</translation>
    </message>
    <message>
        <source>%1 · %2 Nachrichten verworfen (zuletzt: %3)</source>
        <translation>%1 · %2 messages refused (last: %3)</translation>
    </message>
    <message>
        <source>Zustand senden</source>
        <translation>Send state</translation>
    </message>
    <message>
        <source>ASID: Start und alle Register gesendet</source>
        <translation>ASID: start and all registers sent</translation>
    </message>
    <message>
        <source>2 Oktaven</source>
        <translation>2 octaves</translation>
    </message>
    <message>
        <source>3 Oktaven</source>
        <translation>3 octaves</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>Readout</name>
    <message>
        <source>spielt %1 · Klang %2</source>
        <translation>plays %1 · sound %2</translation>
    </message>
    <message>
        <source>Pegel %1/15</source>
        <translation>level %1/15</translation>
    </message>
    <message>
        <source>Periode %1 · %2 BPM in Sechzehnteln</source>
        <translation>period %1 · %2 BPM in sixteenths</translation>
    </message>
    <message>
        <source>Puls %1</source>
        <translation>pulse %1</translation>
    </message>
</context>
<context>
    <name>RecordingMenu</name>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Aufnahme</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Aufnahmeformat</source>
        <translation>Recording format</translation>
    </message>
    <message>
        <source>Aufnahme: %1</source>
        <translation>Record: %1</translation>
    </message>
    <message>
        <source>Keine Aufnahme: %1</source>
        <translation>No recording: %1</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 endete: %2; was bis dahin aufgenommen war, ist in der Datei</source>
        <translation>The recording %1 ended: %2; what was recorded until then is in the file</translation>
    </message>
    <message>
        <source>Aufnahme gespeichert: %1</source>
        <translation>Recording saved: %1</translation>
    </message>
    <message>
        <source>● Aufnahme %1:%2 · Spitze %3 dB</source>
        <translation>● Recording %1:%2 · peak %3 dB</translation>
    </message>
</context>
<context>
    <name>StepReadouts</name>
    <message>
        <source>Schritt %1: %2</source>
        <translation>Step %1: %2</translation>
    </message>
</context>
<context>
    <name>ViewWindow</name>
    <message>
        <source>Ansicht</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Als Bus-Trace speichern …</source>
        <translation>Save as bus trace …</translation>
    </message>
    <message>
        <source>keine Scopes: %1</source>
        <translation>no scopes: %1</translation>
    </message>
    <message>
        <source>gespeichert: %1 Schreibzugriffe in %2</source>
        <translation>saved: %1 writes in %2</translation>
    </message>
    <message>
        <source>Schreibzugriffe speichern</source>
        <translation>Save writes</translation>
    </message>
    <message>
        <source>Summe</source>
        <translation>Sum</translation>
    </message>
    <message>
        <source>Gate an</source>
        <translation>gate on</translation>
    </message>
    <message>
        <source>Gate aus</source>
        <translation>gate off</translation>
    </message>
    <message>
        <source>Hüllkurve %1</source>
        <translation>envelope %1</translation>
    </message>
    <message>
        <source>Lautstärke %1</source>
        <translation>volume %1</translation>
    </message>
    <message>
        <source>warte auf Samples …</source>
        <translation>waiting for samples …</translation>
    </message>
    <message>
        <source>keine Scopes</source>
        <translation>no scopes</translation>
    </message>
    <message>
        <source>ungetriggert</source>
        <translation>untriggered</translation>
    </message>
    <message>
        <source>Spektrum der Summe (dB)</source>
        <translation>Spectrum of the sum (dB)</translation>
    </message>
    <message>
        <source>Register (Chip im Reset)</source>
        <translation>Registers (chip in reset)</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registers</translation>
    </message>
    <message>
        <source>Letzte Schreibzugriffe (%1 insgesamt)</source>
        <translation>Last writes (%1 in all)</translation>
    </message>
    <message>
        <source>(kein Schreibregister)</source>
        <translation>(no write register)</translation>
    </message>
    <message>
        <source>Ansicht zeigen</source>
        <translation>Show view</translation>
    </message>
</context>
</TS>
