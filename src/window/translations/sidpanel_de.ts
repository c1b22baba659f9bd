<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="de_DE">
<context>
    <name>Caption</name>
    <message>
        <source>Ringmod. 2+3</source>
        <translation>Ringmod. 2+3</translation>
    </message>
    <message>
        <source>Ringmod. 1+3</source>
        <translation>Ringmod. 1+3</translation>
    </message>
    <message>
        <source>Ringmod. 1+2</source>
        <translation>Ringmod. 1+2</translation>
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
        <translation>Frequenz</translation>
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
        <translation>Verfügbare Parallelports auf diesem PC</translation>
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
        <translation>Ende</translation>
    </message>
    <message>
        <source>Sequencer</source>
        <translation>Sequencer</translation>
    </message>
    <message>
        <source>Cutoff Frequenz</source>
        <translation>Cutoff Frequenz</translation>
    </message>
    <message>
        <source>Resonanz</source>
        <translation>Resonanz</translation>
    </message>
    <message>
        <source>Ext. Input</source>
        <translation>Ext. Input</translation>
    </message>
    <message>
        <source>Tiefpaß</source>
        <translation>Tiefpaß</translation>
    </message>
    <message>
        <source>Hochpaß</source>
        <translation>Hochpaß</translation>
    </message>
    <message>
        <source>Bandpaß</source>
        <translation>Bandpaß</translation>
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
        <translation>Lautstärke</translation>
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
        <translation>Ermittle Prarallelports auf diesem Rechner...</translation>
    </message>
    <message>
        <source> ECP Bidirektional</source>
        <translation> ECP Bidirektional</translation>
    </message>
    <message>
        <source> Emulation (Soundkarte)</source>
        <translation> Emulation (Soundkarte)</translation>
    </message>
    <message>
        <source> Emulation (WAV-Datei)</source>
        <translation> Emulation (WAV-Datei)</translation>
    </message>
    <message>
        <source> Emulation (stumm)</source>
        <translation> Emulation (stumm)</translation>
    </message>
    <message>
        <source> Bidirektional</source>
        <translation> Bidirektional</translation>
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
        <translation>Aufruf: sidpanel [OPTIONEN]

Ein Bedienfeld für den Klangchip MOS 6581 (SID) auf einer Platine an der Parallelschnittstelle.
Ohne Platine spielt die eingebaute emulierte Platine über die Soundkarte.

Optionen:
  --port P          Chip-Verbindung: auto (Vorgabe: ppdev, wenn es einen Port findet, sonst
                    emulated), ppdev, direct (direkter I/O, braucht CAP_SYS_RAWIO), emulated,
                    none; ppdev:/dev/parportN oder direct:0xHHHH für eine Portkarte an
                    beliebiger Adresse; asid (eine Platine an MIDI, über den virtuellen Port
                    &apos;sidpanel ASID&apos;; eine später verbundene Platine bekommt den Start und den
                    ganzen Zustand) oder asid:NAME (an den ersten MIDI-Port, dessen Name NAME
                    enthält; ein Hardware-Port bekommt nicht mehr, als ein MIDI-Kabel trägt);
                    ein genannter --port (nicht auto), der sich nicht nutzen lässt, beendet den
                    Lauf
  --unsafe-port     nur für root, mit direct:0xHHHH: eine Basis nutzen, an der der Kernel
                    keinen Parallelport führt. Gefährlich: Schreibzugriffe dort können einen
                    Plattencontroller treffen oder den Rechner zurücksetzen
  --midi-api API    MIDI-System: alsa oder jack, für den MIDI-Eingang und die ASID-Verbindung;
                    ohne die Option der ALSA-Sequencer, wenn es ihn gibt, sonst JACK
  --preset-dir DIR  Verzeichnis der Preset-Dateien 1.6581..9.6581 und Default.SQF
                    (Vorgabe: siehe Dateien)
  --headless        kein Fenster: Befehle aus --script FILE oder der Standardeingabe lesen
  --script FILE     das Skript ohne Fenster (Vorgabe: Standardeingabe)
  --realtime        ohne Fenster mit --port emulated oder none: die Zeit ist echt (Warten
                    schläft, und ohne --wav spielt die emulierte Platine über die Soundkarte)
  --bus-trace FILE  jeden Portzugriff und jedes Warten der Platine in FILE schreiben
  --wav FILE        ohne Fenster mit der emulierten Platine: die Ausgabe des Chips in FILE
                    aufnehmen, im Format, das die Endung nennt: .wav, .flac, .ogg (und .mp3, wo
                    die installierte Bibliothek für Klangdateien es schreibt)
  --render-from MS  mit --wav: die ersten MS Millisekunden (den Start) auslassen
  --monitor[=HOW]   mit einem echten Chip (ppdev, direct, asid): ein emulierter Chip bekommt
                    dieselben Schreibzugriffe, so zeigt die Ansicht (&quot;Ansicht&quot;, F2) Scopes
                    dessen, was der Chip bekommt; HOW: silent (Vorgabe) oder audible (er spielt
                    auch über die Soundkarte)
  --chip MODEL      emulierter Chip: 6581 (Vorgabe) oder 8580
  --clock STD       Takt des emulierten Chips: pal (Vorgabe, %1 Hz) oder ntsc; die Noten
                    sind darauf gestimmt
  --output-stage HOW
                    die Ausgabe der emulierten Platine: clean (Vorgabe: Lautstärke,
                    Filtermodus oder Routing eines stillen Chips zu ändern macht keinen Ton)
                    oder authentic (das eigene Klopfen des 6581 bei jeder solchen Änderung, wie
                    es der echte Chip hat)
  --lang LANG       die Sprache des Fensters und dieser Hilfe: de (Deutsch, die Vorgabe des
                    Fensters) oder en (Englisch, die der Hilfe); sonst die im Menü
                    &quot;Sprache / Language&quot; gewählte
  --midi-in NAME    den MIDI-Eingang auch mit dem ersten Ausgangsport verbinden, dessen Name
                    NAME enthält (ein virtueller Eingangsport &quot;sidpanel&quot; ist im Fenster immer
                    offen; ohne Fenster in Echtzeit, wenn --midi-in oder --midi-api nach MIDI
                    fragt)
  --midi-mode MODE  wie Noten die Stimmen spielen (Noten ändern nie den Klang oder das
                    Bedienfeld): sound (Vorgabe: der ganze Klang spielt jede Note, die letzte
                    Note hat Vorrang), poly (drei Noten, jede Stimme mit der Klangfarbe der
                    ersten Stimme des Klangs), mono (VCO 1), unison (alle drei Stimmen auf
                    einer Note, verstimmt), multi (die MIDI-Kanäle 1, 2, 3 spielen VCO 1, 2, 3
                    mit ihren eigenen Klängen); auch &quot;mode NAME&quot; in der Datei der
                    Reglerbelegung
  --unison-detune CENTS
                    die Spreizung von unison: VCO 2 so viel über der Note, VCO 3 darunter
                    (Vorgabe 7; 0 für keine)
  --glide MS        Glide an: die Tonhöhe jeder Note bewegt sich von der letzten aus über MS
                    Millisekunden, in Schritten von 5 ms (CC 5 setzt die Zeit, x 10 ms; CC 65
                    an/aus)
  --arp PATTERN     Arpeggiator an: der gehaltene Akkord Note für Note, PATTERN up, down,
                    updown, played (wie gespielt) oder random
  --arp-rate R      eine Note alle R Millisekunden (Vorgabe 125), oder 1/8, 1/16, 1/32 des
                    MIDI-Takts
  --arp-octaves N   das Arpeggio über 1 (Vorgabe) bis 3 Oktaven
  --arp-latch       der Akkord spielt weiter, wenn seine Tasten losgelassen sind, bis zu einem
                    neuen
  --midi-channel N  MIDI-Kanal 1..16, oder omni (Vorgabe)
  --midi-map FILE   Reglerbelegung (Vorgabe: $XDG_CONFIG_HOME/sidpanel/midi.conf)
  --midi-clock      der Sequencer schreitet im MIDI-Takt (ein Schritt je Sechzehntel)
  --tuning HZ       die Tonhöhe von A4 (Vorgabe 440)
  --audio API       Klang der emulierten Platine über jack, pulse, alsa oder auto (Vorgabe:
                    das erste, das antwortet, in dieser Reihenfolge)
  --audio-device NAME
                    das Ausgabegerät, dessen Name NAME enthält (JACK: der Client, mit dessen
                    Wiedergabeports wir verbinden, Vorgabe &quot;system&quot;)
  --audio-buffer FRAMES
                    erbetene Frames je Periode (Vorgabe 128; JACK läuft mit seiner eigenen)
  --audio-latency MS
                    die Latenz des Klangs (ein Schreibzugriff bis zur Soundkarte) auf MS
                    Millisekunden halten, statt der gemessenen zu folgen; sie steigt dennoch
                    auf das, was die Periode der Soundkarte braucht
  --no-connect      JACK: die Ausgangsports anmelden, aber mit nichts verbinden
  --export-bank NAME FILE
                    die Bank NAME (ihre neun Plätze Byte für Byte und ihre Namen) in FILE, ein
                    Zip-Archiv, schreiben und enden; &quot;Standard&quot; ist die erste Bank
  --import-bank FILE [NAME]
                    die Bank in FILE als neue Bank NAME hinzufügen (Vorgabe: der Name der
                    Datei; ein schon vergebener Name bekommt einen freien, nichts wird ersetzt)
                    und enden; eine Datei, die keine Bank ist, wird abgelehnt, mit dem, was
                    falsch ist, und nichts wird geschrieben
  --diagnose        einen Bericht über Ports, direkten I/O, Audio, MIDI und das
                    Klangverzeichnis für eine Fehlermeldung ausgeben; Rückgabewert 1, wenn
                    nichts Klang machen kann
  --help            diese Hilfe zeigen und enden
  --version         die Version und die Lizenz zeigen und enden

Befehle ohne Fenster:
  set NAME VALUE    ein Bedienelement setzen, wie es der Benutzer täte (Wert eines
                    Schiebereglers, Kontrollkästchen 0 oder 1, Optionsfeld 1)
  click NAME        einen Knopf klicken, ein Kontrollkästchen umschalten, ein Optionsfeld
                    wählen
  dblclick NAME     einen Schrittrahmen doppelklicken, etwa F00(3)
  type NAME TEXT    TEXT in ein Textfeld tippen (der Rest der Zeile)
  key Escape        Escape drücken (dasselbe wie &quot;Ende&quot;)
  wait MS           MS Millisekunden vergehen lassen; das LFO tickt alle 5 ms davon
  tick [N]          dasselbe wie wait 5 x N
  get NAME[.PROP]   eine Eigenschaft ausgeben: Value, Caption, Enabled, Text oder FillColor
  reg, sent         das Registerabbild ausgeben, die zuletzt gesendeten Register
  store COL         eine Spalte des Musterspeichers ausgeben
  state             den Zustand von Schritt, Preset, Port und LFO ausgeben
  ende              dasselbe wie ein Klick auf &quot;Ende&quot;: speichern und enden
  bank NAME         zur Bank NAME wechseln (der verlassene Platz wird gespeichert wie bei einem
                    Klick auf ein Preset, dann wird Platz 1 der Bank geladen); &quot;Standard&quot; ist
                    die erste Bank
  name N TEXT       Platz N der aktuellen Bank benennen (der Rest der Zeile; leer: kein Name),
                    sofort gespeichert, die alten Namen in den Verlauf
  get PSn.Name      den Namen von Platz n der aktuellen Bank ausgeben
  midi HH HH ...    MIDI-Bytes in Hex (vollständige Nachrichten), gespielt wie vom MIDI-Port;
                    ASID (F0 2D 4C F7 Start, F0 2D 4E ... F7 Register, F0 2D 4D F7 Stopp)
                    spielt auf der Chip-Verbindung
  midi-mode MODE    der Stimmenmodus (sound, poly, mono, unison, multi), wie ihn das Menü setzt
  glide MS|on|off   die Zeit des Glide in Millisekunden (und an), oder Glide an oder aus
  arp WORDS         der Arpeggiator: on, off, rate MS, sync 8|16|32|off, pattern NAME,
                    octaves N, latch on|off (mehrere in einer Zeile); &quot;arp&quot; allein gibt sie aus
  played            ausgeben, was jede Stimme spielt: &quot;VCO1 spielt A4 · Klang C4&quot;, oder
                    &quot;VCO1 -&quot;
  asid              ausgeben, was am MIDI-Eingang als ASID ankam: der Strom (spielt oder
                    gestoppt), die gespielten, abgelehnten (mit dem Grund der letzten) und zu
                    langen Nachrichten, die stummen Stimmen und der Filter (hold oder stream)
  asid mute N on|off
                    während ein Strom spielt, bekommt Stimme N (1-3) kein Gate und keinen Pegel
  asid filter hold|stream
                    Cutoff und Resonanz des Bedienfelds behalten, oder den Strom sie setzen
                    lassen
  asid state        mit --port asid: die Platine bekommt den Start und den ganzen Zustand
                    erneut
  asid status       mit --port asid: Port, Verbindungen, Verworfenes und Zusammengefasstes
                    ausgeben
  keydown KEY       eine Taste des Klaviers der Computertastatur drücken, nach ihrem Buchstaben
  keyup KEY         auf einer US-Belegung (z s x d ... für die untere Oktave, q 2 w 3 ... für
                    die obere, [ und ] verschieben die Oktave); sie loslassen

Mit --port emulated oder none ist die Zeit virtuell: Skripte laufen schnell und erzeugen jedes
Mal dasselbe. Eine Zeile, die sich nicht ausführen lässt, gibt &quot;line N:&quot; und den Grund aus und
beendet den Lauf mit Rückgabewert 2, ohne etwas zu speichern. Das Ende der Eingabe ohne &quot;ende&quot;
und ein Signal speichern nichts und bringen den Chip zum Schweigen; ein Klang auf dem
Bedienfeld, der von der Datei seines Platzes abweicht, kommt zuerst in den Verlauf des
Platzes, als STAMP-unsaved, und der nächste Start sagt es einmal. undo und redo nehmen
Änderungen am Bedienfeld zurück wie Strg+Z; history listet die aufbewahrten Fassungen des
Platzes und der Sequenz, und restore preset|sequence STAMP lädt eine.

Dateien:
  Presets/          das Klangverzeichnis: --preset-dir DIR, wenn angegeben; sonst ein
                    Verzeichnis Presets neben dem Programm, wenn es eines gibt (eine tragbare
                    Kopie); sonst $XDG_DATA_HOME/sidpanel/Presets
                    (~/.local/share/sidpanel/Presets), das der erste Lauf anlegt und mit den
                    Werksklängen füllt
  1.6581..9.6581    die neun Preset-Plätze, je 32 Registerwerte
  Default.SQF       die Sequenz: 16 Schritte zu 64 Werten
  names.txt         die Namen der Plätze, UTF-8, Zeile N benennt Platz N (eine leere Zeile:
                    kein Name)
  Banks/NAME/       weitere Bänke, jede mit eigenen 1.6581..9.6581 und names.txt; das
                    Klangverzeichnis selbst ist die erste Bank, &quot;Standard&quot;
  ~/Music/sidpanel-YYYYMMDD-HHMMSS.flac
                    eine Aufnahme mit &quot;Datei -&gt; Aufnahme&quot; (Strg+R) im Fenster: der Musikordner
                    aus user-dirs.dirs (XDG_MUSIC_DIR), sonst ~/Music; .wav, wenn
                    &quot;Aufnahmeformat&quot; es sagt
  .history/         frühere Fassungen jeder Datei, im Verzeichnis der Datei (die einer Bank in
                    Banks/NAME/.history/); eine gelöschte Bank kommt nach Banks/.deleted/
  share/sidpanel/Presets
                    die Werksklänge eines installierten Programms

Hardware:
  ppdev             /dev/parportN braucht die Mitgliedschaft in der Gruppe, der es gehört,
                    meist lp: sudo usermod -aG lp $USER, dann neu anmelden; kein
                    /dev/parport0: sudo modprobe parport_pc ppdev
  direct            direkter I/O auf %2 braucht CAP_SYS_RAWIO für das
                    Programm: sudo setcap cap_sys_rawio+ep /pfad/zu/sidpanel; nie als root
                    starten.
                    direct:0xHHHH nimmt nur einen Parallelport, den der Kernel führt
                    (/proc/ioports, /proc/sys/dev/parport, eine PCI-Parallelportkarte)
  diagnose          sidpanel --diagnose sagt, was fehlt, und den Befehl, der es behebt

Rückgabewert:
  0                 Erfolg
  1                 &quot;Ende&quot; konnte nicht speichern, eine WAV-Datei oder ein Bus-Trace konnte
                    nicht geschrieben werden, --diagnose fand nichts, das Klang machen kann,
                    eine Bank konnte nicht exportiert oder importiert werden, oder der Port,
                    den --port nennt, lässt sich nicht nutzen
  2                 ein Fehler in der Befehlszeile oder in einem Skript, oder ein Skript, das
                    sich nicht bis zu seinem Ende lesen lässt
  3                 ein anderes sidpanel nutzt das Klangverzeichnis (es wird genannt)
  128+N             das Signal N (TERM, INT, HUP) beendete das Programm: der Chip wurde zum
                    Schweigen gebracht und nichts gespeichert
</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>nicht gespeichert</source>
        <translation>nicht gespeichert</translation>
    </message>
    <message>
        <source>Verlauf</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Frühere Fassungen des Presets:</source>
        <translation>Frühere Fassungen des Presets:</translation>
    </message>
    <message>
        <source>Frühere Fassungen von Default.SQF:</source>
        <translation>Frühere Fassungen von Default.SQF:</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Verlauf…</source>
        <translation>Verlauf…</translation>
    </message>
    <message>
        <source>Rückgängig</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Wiederholen</source>
        <translation>Wiederholen</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>%1 kann nicht geschrieben werden: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 kann nicht geschrieben werden</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>LibraryMenu</name>
    <message>
        <source>Klänge</source>
        <translation>Klänge</translation>
    </message>
    <message>
        <source>Auswählen spielt den Klang an, Eingabe oder Doppelklick lädt ihn:</source>
        <translation>Auswählen spielt den Klang an, Eingabe oder Doppelklick lädt ihn:</translation>
    </message>
    <message>
        <source>Laden</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Speichern unter</source>
        <translation>Speichern unter</translation>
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
        <translation>Bänke</translation>
    </message>
    <message>
        <source>Bank wählen</source>
        <translation>Bank wählen</translation>
    </message>
    <message>
        <source>Klänge durchsuchen …</source>
        <translation>Klänge durchsuchen …</translation>
    </message>
    <message>
        <source>Speichern unter …</source>
        <translation>Speichern unter …</translation>
    </message>
    <message>
        <source>Preset %1 (Bank %2)</source>
        <translation>Preset %1 (Bank %2)</translation>
    </message>
    <message>
        <source>Neue Bank</source>
        <translation>Neue Bank</translation>
    </message>
    <message>
        <source>Name der neuen Bank:</source>
        <translation>Name der neuen Bank:</translation>
    </message>
    <message>
        <source>Die erste Bank &quot;Standard&quot; behält ihren Namen.</source>
        <translation>Die erste Bank &quot;Standard&quot; behält ihren Namen.</translation>
    </message>
    <message>
        <source>Bank umbenennen</source>
        <translation>Bank umbenennen</translation>
    </message>
    <message>
        <source>Neuer Name der Bank:</source>
        <translation>Neuer Name der Bank:</translation>
    </message>
    <message>
        <source>Die erste Bank &quot;Standard&quot; kann nicht gelöscht werden.</source>
        <translation>Die erste Bank &quot;Standard&quot; kann nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Bank löschen</source>
        <translation>Bank löschen</translation>
    </message>
    <message>
        <source>Die Bank &quot;%1&quot; löschen? Ihre Klänge und ihr Verlauf bleiben in Banks/.deleted/.</source>
        <translation>Die Bank &quot;%1&quot; löschen? Ihre Klänge und ihr Verlauf bleiben in Banks/.deleted/.</translation>
    </message>
    <message>
        <source>Preset benennen</source>
        <translation>Preset benennen</translation>
    </message>
    <message>
        <source>Name für Preset %1:</source>
        <translation>Name für Preset %1:</translation>
    </message>
    <message>
        <source>Bank exportieren</source>
        <translation>Bank exportieren</translation>
    </message>
    <message>
        <source>Bänke (*.zip)</source>
        <translation>Bänke (*.zip)</translation>
    </message>
    <message>
        <source>Bank %1 exportiert nach %2</source>
        <translation>Bank %1 exportiert nach %2</translation>
    </message>
    <message>
        <source>Bank importieren</source>
        <translation>Bank importieren</translation>
    </message>
    <message>
        <source>Bänke (*.zip);;Alle Dateien (*)</source>
        <translation>Bänke (*.zip);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Bank %1 importiert</source>
        <translation>Bank %1 importiert</translation>
    </message>
    <message>
        <source>Neue Bank …</source>
        <translation>Neue Bank …</translation>
    </message>
    <message>
        <source>Bank umbenennen …</source>
        <translation>Bank umbenennen …</translation>
    </message>
    <message>
        <source>Bank löschen …</source>
        <translation>Bank löschen …</translation>
    </message>
    <message>
        <source>Preset benennen …</source>
        <translation>Preset benennen …</translation>
    </message>
    <message>
        <source>Bank exportieren …</source>
        <translation>Bank exportieren …</translation>
    </message>
    <message>
        <source>Bank importieren …</source>
        <translation>Bank importieren …</translation>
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
        <translation>Chip-Verbindung: %1</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Über sidpanel</source>
        <translation>Über sidpanel</translation>
    </message>
    <message>
        <source>Klänge: %1</source>
        <translation>Klänge: %1</translation>
    </message>
    <message>
        <source>Ein Bedienfeld für den Klangchip MOS 6581 an der Parallelschnittstelle, mit eingebautem emuliertem Chip.

Lizenz: GPL-2.0-or-later (GNU General Public License, Version 2 oder jede spätere). Ohne jede Gewährleistung.</source>
        <translation>Ein Bedienfeld für den Klangchip MOS 6581 an der Parallelschnittstelle, mit eingebautem emuliertem Chip.

Lizenz: GPL-2.0-or-later (GNU General Public License, Version 2 oder jede spätere). Ohne jede Gewährleistung.</translation>
    </message>
    <message>
        <source>MIDI-Eingang aus: kein MIDI-System</source>
        <translation>MIDI-Eingang aus: kein MIDI-System</translation>
    </message>
    <message>
        <source>%1 aufgeholt, %2 zurückgehalten</source>
        <translation>%1 aufgeholt, %2 zurückgehalten</translation>
    </message>
    <message>
        <source>LFO-Takte: </source>
        <translation>LFO-Takte: </translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Chip link: %1</source>
        <translation>Chip-Verbindung: %1</translation>
    </message>
    <message>
        <source>%1, gaps %2</source>
        <translation>%1, Lücken %2</translation>
    </message>
    <message>
        <source>%1, %2 lost</source>
        <translation>%1, %2 verloren</translation>
    </message>
    <message>
        <source>%1, resending</source>
        <translation>%1, sendet neu</translation>
    </message>
    <message>
        <source>%1, not real-time</source>
        <translation>%1, nicht in Echtzeit</translation>
    </message>
    <message>
        <source>Audio: %1 lost, trying again</source>
        <translation>Audio: %1 verloren, neuer Versuch</translation>
    </message>
    <message>
        <source>Audio: %1, %2 frames, %3 + %4 out, late %5</source>
        <translation>Audio: %1, %2 Frames, %3 + %4 Ausgabe, verspätet %5</translation>
    </message>
    <message>
        <source>Audio lost</source>
        <translation>Audio verloren</translation>
    </message>
    <message>
        <source>Audio %1 + %2 ms</source>
        <translation>Audio %1 + %2 ms</translation>
    </message>
    <message>
        <source>%1, late %2</source>
        <translation>%1, verspätet %2</translation>
    </message>
    <message>
        <source>cannot create the sound directory %1: %2</source>
        <translation>Das Klangverzeichnis %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Not ended: nothing was saved and nothing was lost.</source>
        <translation>Nicht beendet: nichts wurde gespeichert und nichts ging verloren.</translation>
    </message>
    <message>
        <source>Not ended: the sound could not be saved (see above). Nothing was lost; fix the problem and press &quot;Ende&quot; again.</source>
        <translation>Nicht beendet: der Klang konnte nicht gespeichert werden (siehe oben). Nichts ging verloren; beheben Sie das Problem und drücken Sie erneut „Ende“.</translation>
    </message>
    <message>
        <source>there is no bank &quot;%1&quot;</source>
        <translation>Es gibt keine Bank „%1“</translation>
    </message>
    <message>
        <source>The bank &quot;%1&quot; was not loaded, so that the sound of preset %2 is not lost.</source>
        <translation>Die Bank „%1“ wurde nicht geladen, damit der Klang von Preset %2 nicht verloren geht.</translation>
    </message>
    <message>
        <source>there is no slot %1 (1 to 9)</source>
        <translation>Es gibt kein Preset %1 (1 bis 9)</translation>
    </message>
    <message>
        <source>The sound was not saved: %1</source>
        <translation>Der Klang wurde nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>No bank made: %1</source>
        <translation>Keine Bank angelegt: %1</translation>
    </message>
    <message>
        <source>The bank keeps its name: %1</source>
        <translation>Die Bank behält ihren Namen: %1</translation>
    </message>
    <message>
        <source>The bank stays: %1</source>
        <translation>Die Bank bleibt: %1</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2); nothing was loaded</source>
        <translation>%1: nicht lesbar (%2); nichts wurde geladen</translation>
    </message>
    <message>
        <source>%1: line %2: %3; the values from there on are taken as 0</source>
        <translation>%1: Zeile %2: %3; die Werte ab dort gelten als 0</translation>
    </message>
    <message>
        <source>The sound on the panel was not saved, and keeping it in the history failed: %1</source>
        <translation>Der Klang auf dem Bedienfeld wurde nicht gespeichert, und ihn im Verlauf aufzubewahren schlug fehl: %1</translation>
    </message>
    <message>
        <source>The sound on the panel was not saved; it is kept in %1 (%2)</source>
        <translation>Der Klang auf dem Bedienfeld wurde nicht gespeichert; er ist in %1 aufbewahrt (%2)</translation>
    </message>
    <message>
        <source>When the program was last left without &quot;Ende&quot;, the sound on the panel was not saved; it is kept as %1 (&quot;Datei&quot; &gt; &quot;Verlauf&quot; in the window, &quot;history&quot; headless, loads it)</source>
        <translation>Als das Programm zuletzt ohne „Ende“ verlassen wurde, wurde der Klang auf dem Bedienfeld nicht gespeichert; er ist als %1 aufbewahrt („Datei“ &gt; „Verlauf“ im Fenster, „history“ ohne Fenster, lädt ihn)</translation>
    </message>
    <message>
        <source>The version was not loaded, so that the sound on the panel is not lost: %1</source>
        <translation>Die Fassung wurde nicht geladen, damit der Klang auf dem Bedienfeld nicht verloren geht: %1</translation>
    </message>
    <message>
        <source>The version was not loaded, so that the pattern is not lost: %1</source>
        <translation>Die Fassung wurde nicht geladen, damit das Muster nicht verloren geht: %1</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Datei oder Verzeichnis nicht gefunden</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Keine Berechtigung</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Vorgang nicht zulässig</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Kein Platz mehr auf dem Gerät</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Plattenkontingent überschritten</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Dateisystem nur lesbar</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Kein Verzeichnis</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Ist ein Verzeichnis</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Datei existiert bereits</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>Verzeichnis nicht leer</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Gerät oder Ressource belegt</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>Kein solches Gerät</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2); its values are taken as 0</source>
        <translation>%1: nicht lesbar (%2); ihre Werte gelten als 0</translation>
    </message>
    <message>
        <source>%1: is not a regular file</source>
        <translation>%1: ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2)</source>
        <translation>%1: nicht lesbar (%2)</translation>
    </message>
    <message>
        <source>%1; its values are taken as 0. It will not be replaced: a sound saved for it goes into %2 instead</source>
        <translation>%1; ihre Werte gelten als 0. Sie wird nicht ersetzt: ein für sie gespeicherter Klang kommt stattdessen nach %2</translation>
    </message>
    <message>
        <source>%1; the file as it was is kept in %2</source>
        <translation>%1; die Datei, wie sie war, ist in %2 aufbewahrt</translation>
    </message>
    <message>
        <source>%1; keeping a copy of it failed: %2</source>
        <translation>%1; eine Kopie davon aufzubewahren schlug fehl: %2</translation>
    </message>
    <message>
        <source>cannot save &quot;%1&quot;: it cannot be read (%2) and is not replaced, and keeping the sound in the history failed: %3</source>
        <translation>„%1“ kann nicht gespeichert werden: sie ist nicht lesbar (%2) und wird nicht ersetzt, und den Klang im Verlauf aufzubewahren schlug fehl: %3</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2), so it was not replaced; the sound is kept in %3</source>
        <translation>%1: nicht lesbar (%2), daher nicht ersetzt; der Klang ist in %3 aufbewahrt</translation>
    </message>
    <message>
        <source>cannot save &quot;%1&quot;: keeping a copy of the old file failed (%2); the old file is left as it was</source>
        <translation>„%1“ kann nicht gespeichert werden: eine Kopie der alten Datei aufzubewahren schlug fehl (%2); die alte Datei bleibt, wie sie war</translation>
    </message>
    <message>
        <source>%1; keeping the sound in the history failed too: %2</source>
        <translation>%1; den Klang im Verlauf aufzubewahren schlug ebenfalls fehl: %2</translation>
    </message>
    <message>
        <source>%1; the sound is kept in %2</source>
        <translation>%1; der Klang ist in %2 aufbewahrt</translation>
    </message>
    <message>
        <source>Preset %1 keeps its name: %2</source>
        <translation>Preset %1 behält seinen Namen: %2</translation>
    </message>
    <message>
        <source>Preset %1 was not loaded, so that the sound of preset %2 is not lost.</source>
        <translation>Preset %1 wurde nicht geladen, damit der Klang von Preset %2 nicht verloren geht.</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2); the sounds have no names</source>
        <translation>%1: nicht lesbar (%2); die Klänge haben keine Namen</translation>
    </message>
    <message>
        <source>%1: %2; the sounds have no names</source>
        <translation>%1: %2; die Klänge haben keine Namen</translation>
    </message>
    <message>
        <source>the factory bank &quot;%1&quot; was not added: %2</source>
        <translation>die Werksbank „%1“ wurde nicht hinzugefügt: %2</translation>
    </message>
    <message>
        <source>the sound directory %1 is not a directory: no sound can be read or saved there</source>
        <translation>das Klangverzeichnis %1 ist kein Verzeichnis: dort kann kein Klang gelesen oder gespeichert werden</translation>
    </message>
    <message>
        <source>the sound directory %1 is a symbolic link that cannot be followed: no sound can be read or saved there</source>
        <translation>das Klangverzeichnis %1 ist ein symbolischer Link, dem nicht gefolgt werden kann: dort kann kein Klang gelesen oder gespeichert werden</translation>
    </message>
    <message>
        <source>the sound directory %1 is a symbolic link to %2, which does not exist: the panel starts with no sounds, and &quot;Ende&quot; will create %2 and save there</source>
        <translation>das Klangverzeichnis %1 ist ein symbolischer Link auf %2, das es nicht gibt: das Bedienfeld startet ohne Klänge, und „Ende“ legt %2 an und speichert dort</translation>
    </message>
    <message>
        <source>the sound directory %1 does not exist: the panel starts with no sounds, and &quot;Ende&quot; will create it and save there</source>
        <translation>das Klangverzeichnis %1 gibt es nicht: das Bedienfeld startet ohne Klänge, und „Ende“ legt es an und speichert dort</translation>
    </message>
    <message>
        <source>no factory sounds found (neither beside the program in ../share/sidpanel/Presets nor in %1): the panel starts with no sounds, and &quot;Ende&quot; will create %2 and save there</source>
        <translation>keine Werksklänge gefunden (weder neben dem Programm in ../share/sidpanel/Presets noch in %1): das Bedienfeld startet ohne Klänge, und „Ende“ legt %2 an und speichert dort</translation>
    </message>
    <message>
        <source>cannot create %1: %2; the factory sounds in %3 are loaded read only, and nothing can be saved</source>
        <translation>%1 kann nicht angelegt werden: %2; die Werksklänge in %3 werden nur gelesen, und nichts kann gespeichert werden</translation>
    </message>
    <message>
        <source>could not set up the sound directory: %1; the factory sounds in %2 are loaded read only, and nothing can be saved</source>
        <translation>das Klangverzeichnis konnte nicht eingerichtet werden: %1; die Werksklänge in %2 werden nur gelesen, und nichts kann gespeichert werden</translation>
    </message>
    <message>
        <source>Audio: %1 not there yet, waiting for it</source>
        <translation>Audio: %1 noch nicht da, wartet darauf</translation>
    </message>
    <message>
        <source>Audio waiting</source>
        <translation>Audio wartet</translation>
    </message>
    <message>
        <source>nothing can be saved: %1; the factory sounds are read from %2</source>
        <translation>nichts kann gespeichert werden: %1; die Werksklänge werden aus %2 gelesen</translation>
    </message>
    <message>
        <source>nothing can be saved: %1; sounds from %2</source>
        <translation>nichts kann gespeichert werden: %1; Klänge aus %2</translation>
    </message>
    <message>
        <source>%1 (from --preset-dir)</source>
        <translation>%1 (aus --preset-dir)</translation>
    </message>
    <message>
        <source>%1 (beside the program)</source>
        <translation>%1 (neben dem Programm)</translation>
    </message>
    <message>
        <source>%1 (your sound directory)</source>
        <translation>%1 (Ihr Klangverzeichnis)</translation>
    </message>
    <message>
        <source>%1 (the session&apos;s)</source>
        <translation>%1 (das der Sitzung)</translation>
    </message>
    <message>
        <source>Sound directory in use: %1</source>
        <translation>Verwendetes Klangverzeichnis: %1</translation>
    </message>
    <message>
        <source>the sound card</source>
        <translation>die Soundkarte</translation>
    </message>
    <message>
        <source>the sound device (%1, %2) runs at %3 Hz, not at the %4 Hz the chip&apos;s sound is made at (asked for, refused by the device); it would play out of tune, so it is not used: set the device or its sound server to %4 Hz</source>
        <translation>das Audiogerät (%1, %2) läuft mit %3 Hz, nicht mit den %4 Hz, in denen der Klang des Chips entsteht (erbeten, vom Gerät abgelehnt); es spielte verstimmt und wird daher nicht benutzt: stellen Sie das Gerät oder seinen Soundserver auf %4 Hz</translation>
    </message>
    <message>
        <source>the audio stream (%1, %2) did not start: %3</source>
        <translation>der Audiostrom (%1, %2) ist nicht angelaufen: %3</translation>
    </message>
    <message>
        <source>audio warning: %1</source>
        <translation>Audio-Warnung: %1</translation>
    </message>
    <message>
        <source>the audio system stopped asking for sound</source>
        <translation>das Audiosystem fragt keinen Klang mehr ab</translation>
    </message>
    <message>
        <source>the sound device (%1, %2) was lost: %3; trying to open it again</source>
        <translation>das Audiogerät (%1, %2) ging verloren: %3; es wird erneut geöffnet</translation>
    </message>
    <message>
        <source>the sound device is back (%1, %2)</source>
        <translation>das Audiogerät ist wieder da (%1, %2)</translation>
    </message>
    <message>
        <source>the sound device plays now (%1, %2)</source>
        <translation>das Audiogerät spielt jetzt (%1, %2)</translation>
    </message>
    <message>
        <source>emulated board: %1</source>
        <translation>emuliertes Board: %1</translation>
    </message>
    <message>
        <source>silent</source>
        <translation>stumm</translation>
    </message>
    <message>
        <source>%1 and WAV file %2</source>
        <translation>%1 und WAV-Datei %2</translation>
    </message>
    <message>
        <source>WAV file %1</source>
        <translation>WAV-Datei %1</translation>
    </message>
    <message>
        <source>emulated board at %1 (%2, %3), audio: %4</source>
        <translation>emuliertes Board bei %1 (%2, %3), Audio: %4</translation>
    </message>
    <message>
        <source>emulated board: %1; no WAV file is rendered</source>
        <translation>emuliertes Board: %1; es wird keine WAV-Datei erzeugt</translation>
    </message>
    <message>
        <source>emulated board: the sound card is not taking chip writes (queue full); the chip gets the full register state again once it does</source>
        <translation>emuliertes Board: die Soundkarte nimmt keine Chip-Schreibzugriffe an (Warteschlange voll); der Chip bekommt den ganzen Registerstand neu, sobald sie es wieder tut</translation>
    </message>
    <message>
        <source>no JACK server is running</source>
        <translation>kein JACK-Server läuft</translation>
    </message>
    <message>
        <source>the JACK server refused the client</source>
        <translation>der JACK-Server hat den Client abgelehnt</translation>
    </message>
    <message>
        <source>JACK already has a client named &apos;%1&apos; (another sidpanel?): JACK gives this one another name, so connections kept by name (a session&apos;s) do not reach it</source>
        <translation>JACK hat schon einen Client namens „%1“ (ein anderes sidpanel?): JACK gibt diesem einen anderen Namen, daher erreichen ihn Verbindungen, die nach Namen gemerkt sind (die einer Sitzung), nicht</translation>
    </message>
    <message>
        <source>the JACK server runs at %1 Hz, not %2 Hz</source>
        <translation>der JACK-Server läuft mit %1 Hz, nicht mit %2 Hz</translation>
    </message>
    <message>
        <source>the JACK server refused the client&apos;s ports</source>
        <translation>der JACK-Server hat die Ports des Clients abgelehnt</translation>
    </message>
    <message>
        <source>the JACK server would not run the client</source>
        <translation>der JACK-Server wollte den Client nicht laufen lassen</translation>
    </message>
    <message>
        <source>emulated board: no sound: %1; the board works on silently</source>
        <translation>emuliertes Board: kein Ton: %1; das Board arbeitet stumm weiter</translation>
    </message>
    <message>
        <source>emulated board: no sound: %1</source>
        <translation>emuliertes Board: kein Ton: %1</translation>
    </message>
    <message>
        <source>emulated board: no sound yet: %1; waiting for it, trying every second (the board plays silently meanwhile)</source>
        <translation>emuliertes Board: noch kein Ton: %1; es wird gewartet und jede Sekunde erneut versucht (das Board spielt solange stumm)</translation>
    </message>
    <message>
        <source>the sound card went without sound for %1 in all: the audio thread came too late (a busy machine); those periods were dropped, the music keeps its time</source>
        <translation>der Soundkarte fehlte insgesamt %1 Klang: der Audio-Thread kam zu spät (ein ausgelasteter Rechner); diese Perioden fielen aus, die Musik behält ihr Tempo</translation>
    </message>
    <message>
        <source>the sound card went without sound for %1 in all: the audio thread came too late (a busy machine, no real-time scheduling); those periods were dropped, the music keeps its time</source>
        <translation>der Soundkarte fehlte insgesamt %1 Klang: der Audio-Thread kam zu spät (ein ausgelasteter Rechner, keine Echtzeit-Planung); diese Perioden fielen aus, die Musik behält ihr Tempo</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>not in this build of the audio library</source>
        <translation>nicht in diesem Build der Audiobibliothek</translation>
    </message>
    <message>
        <source>this build has no audio system</source>
        <translation>dieser Build hat kein Audiosystem</translation>
    </message>
    <message>
        <source>no audio output device answered (tried %1)</source>
        <translation>kein Audio-Ausgabegerät hat geantwortet (versucht: %1)</translation>
    </message>
    <message>
        <source>no devices</source>
        <translation>keine Geräte</translation>
    </message>
    <message>
        <source>only the emulated board can be recorded (with a real chip: --monitor=audible)</source>
        <translation>nur das emulierte Board kann aufgenommen werden (mit einem echten Chip: --monitor=audible)</translation>
    </message>
    <message>
        <source>the emulated board plays without a sound card</source>
        <translation>das emulierte Board spielt ohne Soundkarte</translation>
    </message>
    <message>
        <source>this build has no emulated board</source>
        <translation>dieser Build hat kein emuliertes Board</translation>
    </message>
    <message>
        <source>a recording is running already</source>
        <translation>eine Aufnahme läuft bereits</translation>
    </message>
    <message>
        <source>direct I/O: the base address %1 leaves no room for the port&apos;s registers; nothing is touched</source>
        <translation>direkte E/A: die Basisadresse %1 lässt keinen Platz für die Register des Ports; nichts wird angerührt</translation>
    </message>
    <message>
        <source>direct I/O: %1; nothing is touched (root alone may insist, with --unsafe-port)</source>
        <translation>direkte E/A: %1; nichts wird angerührt (nur root darf darauf bestehen, mit --unsafe-port)</translation>
    </message>
    <message>
        <source>direct I/O: %1; used all the same, as --unsafe-port asks</source>
        <translation>direkte E/A: %1; trotzdem benutzt, wie --unsafe-port verlangt</translation>
    </message>
    <message>
        <source>member %1 has an absolute path</source>
        <translation>Eintrag %1 hat einen absoluten Pfad</translation>
    </message>
    <message>
        <source>member %1 climbs out of the bank&apos;s folder</source>
        <translation>Eintrag %1 steigt aus dem Ordner der Bank heraus</translation>
    </message>
    <message>
        <source>member %1 is no part of a bank (a bank holds 1.6581 to 9.6581 and names.txt)</source>
        <translation>Eintrag %1 gehört zu keiner Bank (eine Bank enthält 1.6581 bis 9.6581 und names.txt)</translation>
    </message>
    <message>
        <source>cannot make the archive: %1</source>
        <translation>das Archiv kann nicht erstellt werden: %1</translation>
    </message>
    <message>
        <source>the bank was not exported: %1 cannot be read (%2)</source>
        <translation>die Bank wurde nicht exportiert: %1 ist nicht lesbar (%2)</translation>
    </message>
    <message>
        <source>the bank was not exported: %1</source>
        <translation>die Bank wurde nicht exportiert: %1</translation>
    </message>
    <message>
        <source>%1: not imported: %2</source>
        <translation>%1: nicht importiert: %2</translation>
    </message>
    <message>
        <source>the file is larger than a bank can be (%1 KiB)</source>
        <translation>die Datei ist größer, als eine Bank sein kann (%1 KiB)</translation>
    </message>
    <message>
        <source>it is no bank archive (%1)</source>
        <translation>sie ist kein Bankarchiv (%1)</translation>
    </message>
    <message>
        <source>the archive is damaged (%1)</source>
        <translation>das Archiv ist beschädigt (%1)</translation>
    </message>
    <message>
        <source>it holds more than the ten files of a bank</source>
        <translation>sie enthält mehr als die zehn Dateien einer Bank</translation>
    </message>
    <message>
        <source>member %1 is a symbolic link</source>
        <translation>Eintrag %1 ist ein symbolischer Link</translation>
    </message>
    <message>
        <source>member %1 is a hard link</source>
        <translation>Eintrag %1 ist ein harter Link</translation>
    </message>
    <message>
        <source>member %1 is not a plain file</source>
        <translation>Eintrag %1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>member %1 comes twice</source>
        <translation>Eintrag %1 kommt zweimal vor</translation>
    </message>
    <message>
        <source>member %1 is %2 bytes, more than such a file can be (%3)</source>
        <translation>Eintrag %1 hat %2 Bytes, mehr als eine solche Datei haben kann (%3)</translation>
    </message>
    <message>
        <source>member %1 cannot be unpacked (%2)</source>
        <translation>Eintrag %1 kann nicht entpackt werden (%2)</translation>
    </message>
    <message>
        <source>member %1 is more than such a file can be (%2 bytes)</source>
        <translation>Eintrag %1 ist größer, als eine solche Datei sein kann (%2 Bytes)</translation>
    </message>
    <message>
        <source>it has no %1</source>
        <translation>ihr fehlt %1</translation>
    </message>
    <message>
        <source>%1: line %2: %3</source>
        <translation>%1: Zeile %2: %3</translation>
    </message>
    <message>
        <source>cannot move the new bank into place: %1</source>
        <translation>die neue Bank kann nicht an ihren Platz gebracht werden: %1</translation>
    </message>
    <message>
        <source>no free name for the new bank</source>
        <translation>kein freier Name für die neue Bank</translation>
    </message>
    <message>
        <source>is not valid UTF-8</source>
        <translation>ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>holds a control character</source>
        <translation>enthält ein Steuerzeichen</translation>
    </message>
    <message>
        <source>a bank needs a name</source>
        <translation>eine Bank braucht einen Namen</translation>
    </message>
    <message>
        <source>a bank name has at most %1 bytes</source>
        <translation>ein Bankname hat höchstens %1 Bytes</translation>
    </message>
    <message>
        <source>&quot;Standard&quot; is the first bank&apos;s name</source>
        <translation>„Standard“ ist der Name der ersten Bank</translation>
    </message>
    <message>
        <source>a bank name has no &quot;/&quot;</source>
        <translation>ein Bankname enthält kein „/“</translation>
    </message>
    <message>
        <source>a bank name does not start with &quot;.&quot;</source>
        <translation>ein Bankname beginnt nicht mit „.“</translation>
    </message>
    <message>
        <source>a bank name does not start or end with a blank</source>
        <translation>ein Bankname beginnt und endet nicht mit einem Leerzeichen</translation>
    </message>
    <message>
        <source>the bank name %1</source>
        <translation>der Bankname %1</translation>
    </message>
    <message>
        <source>a sound&apos;s name has at most %1 bytes</source>
        <translation>der Name eines Klangs hat höchstens %1 Bytes</translation>
    </message>
    <message>
        <source>the name %1</source>
        <translation>der Name %1</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>there are only nine slots</source>
        <translation>es gibt nur neun Presets</translation>
    </message>
    <message>
        <source>the bank was not deleted: %1</source>
        <translation>die Bank wurde nicht gelöscht: %1</translation>
    </message>
    <message>
        <source>cannot create the history directory &quot;%1&quot;: %2</source>
        <translation>das Verlaufsverzeichnis „%1“ kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>no free version name in &quot;%1&quot;</source>
        <translation>kein freier Fassungsname in „%1“</translation>
    </message>
    <message>
        <source>--port %1: the port cannot be used</source>
        <translation>--port %1: der Port kann nicht benutzt werden</translation>
    </message>
    <message>
        <source>--port ppdev: the kernel lists no parallel port at 0x3BC, 0x278 or 0x378; load the drivers with &apos;sudo modprobe parport_pc ppdev&apos;, or name a port card with --port ppdev:/dev/parportN</source>
        <translation>--port ppdev: der Kernel führt keinen Parallelport bei 0x3BC, 0x278 oder 0x378; laden Sie die Treiber mit „sudo modprobe parport_pc ppdev“ oder nennen Sie eine Portkarte mit --port ppdev:/dev/parportN</translation>
    </message>
    <message>
        <source>--port ppdev: no parallel port can be used</source>
        <translation>--port ppdev: kein Parallelport ist benutzbar</translation>
    </message>
    <message>
        <source>--port direct: no parallel port can be used</source>
        <translation>--port direct: kein Parallelport ist benutzbar</translation>
    </message>
    <message>
        <source>--port %1: %2</source>
        <translation>--port %1: %2</translation>
    </message>
    <message>
        <source>direct port access needs the capability CAP_SYS_RAWIO, which this program does not have: grant it once with &apos;sudo setcap cap_sys_rawio+ep %1&apos; (never run sidpanel as root for this), or better use the kernel&apos;s parallel port driver with --port ppdev, which needs no capability: &apos;sudo modprobe parport_pc ppdev&apos;, then join the group owning /dev/parport0, usually lp (&apos;sudo usermod -aG lp $USER&apos;, and log in again)</source>
        <translation>direkter Portzugriff braucht die Fähigkeit CAP_SYS_RAWIO, die dieses Programm nicht hat: erteilen Sie sie einmal mit „sudo setcap cap_sys_rawio+ep %1“ (starten Sie sidpanel dafür nie als root), oder besser: nehmen Sie den Parallelport-Treiber des Kernels mit --port ppdev, der keine Fähigkeit braucht: „sudo modprobe parport_pc ppdev“, dann treten Sie der Gruppe bei, der /dev/parport0 gehört, meist lp („sudo usermod -aG lp $USER“, und neu anmelden)</translation>
    </message>
    <message>
        <source>direct port access is refused here: the system does not let programs ask for I/O ports (ioperm: %1; in a container, or not on a PC); use the kernel&apos;s parallel port driver with --port ppdev instead</source>
        <translation>direkter Portzugriff wird hier verweigert: das System lässt Programme keine E/A-Ports erbitten (ioperm: %1; in einem Container oder nicht auf einem PC); nehmen Sie stattdessen den Parallelport-Treiber des Kernels mit --port ppdev</translation>
    </message>
    <message>
        <source>ioperm for %1 failed: %2; those port addresses count as absent</source>
        <translation>ioperm für %1 schlug fehl: %2; diese Portadressen gelten als nicht vorhanden</translation>
    </message>
    <message>
        <source>no port access</source>
        <translation>kein Portzugriff</translation>
    </message>
    <message>
        <source>direct I/O: %1</source>
        <translation>direkte E/A: %1</translation>
    </message>
    <message>
        <source>%1 is no parallel port the kernel knows of (none in /proc/ioports, /proc/sys/dev/parport or among the PCI parallel port cards of &apos;lspci -v&apos;); direct I/O drives only parallel ports, since writes elsewhere can reach a disk controller or reset the machine</source>
        <translation>%1 ist kein Parallelport, den der Kernel kennt (keiner in /proc/ioports, /proc/sys/dev/parport oder unter den PCI-Parallelportkarten von „lspci -v“); direkte E/A steuert nur Parallelports, da Schreibzugriffe anderswo einen Festplattencontroller treffen oder den Rechner zurücksetzen können</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>cannot claim %1: %2</source>
        <translation>%1 kann nicht belegt werden: %2</translation>
    </message>
    <message>
        <source>%1 is no parallel port device (such as /dev/parport0)</source>
        <translation>%1 ist kein Parallelport-Gerät (wie /dev/parport0)</translation>
    </message>
    <message>
        <source>%1: the kernel knows no parallel port %2 (%3 is missing): load the drivers with &apos;sudo modprobe parport_pc ppdev&apos;, and see &apos;ls /dev/parport*&apos; for the ports there are</source>
        <translation>%1: der Kernel kennt keinen Parallelport %2 (%3 fehlt): laden Sie die Treiber mit „sudo modprobe parport_pc ppdev“, und „ls /dev/parport*“ zeigt die vorhandenen Ports</translation>
    </message>
    <message>
        <source>%1: the kernel gives it the base address %2, which sidpanel cannot address; that parallel port is ignored</source>
        <translation>%1: der Kernel gibt ihm die Basisadresse %2, die sidpanel nicht ansprechen kann; dieser Parallelport wird übergangen</translation>
    </message>
    <message>
        <source>cannot read %1; that parallel port is ignored</source>
        <translation>%1 ist nicht lesbar; dieser Parallelport wird übergangen</translation>
    </message>
    <message>
        <source>%1: expected decimal base addresses, found &quot;%2&quot;; that parallel port is ignored</source>
        <translation>%1: dezimale Basisadressen erwartet, „%2“ gefunden; dieser Parallelport wird übergangen</translation>
    </message>
    <message>
        <source>permission denied — add your user to group &apos;%1&apos; (sudo usermod -aG %1 $USER) and log in again</source>
        <translation>keine Berechtigung — nehmen Sie Ihren Benutzer in die Gruppe „%1“ auf (sudo usermod -aG %1 $USER) und melden Sie sich neu an</translation>
    </message>
    <message>
        <source>no such device node — load the drivers (&apos;sudo modprobe parport_pc ppdev&apos;)</source>
        <translation>keine solche Gerätedatei — laden Sie die Treiber („sudo modprobe parport_pc ppdev“)</translation>
    </message>
    <message>
        <source>another driver</source>
        <translation>ein anderer Treiber</translation>
    </message>
    <message>
        <source>the driver &quot;%1&quot;</source>
        <translation>der Treiber „%1“</translation>
    </message>
    <message>
        <source>%1 holds the port and did not hand it over within a second; that parallel port is not used</source>
        <translation>%1 hält den Port und hat ihn nicht binnen einer Sekunde abgegeben; dieser Parallelport wird nicht benutzt</translation>
    </message>
    <message>
        <source>handing the port back</source>
        <translation>das Zurückgeben des Ports</translation>
    </message>
    <message>
        <source>%1 (at %2)</source>
        <translation>%1 (bei %2)</translation>
    </message>
    <message>
        <source>%1: %2 failed: %3; the port at %4 is no longer used</source>
        <translation>%1: %2 schlug fehl: %3; der Port bei %4 wird nicht mehr benutzt</translation>
    </message>
    <message>
        <source>reading the data register</source>
        <translation>das Lesen des Datenregisters</translation>
    </message>
    <message>
        <source>writing the data register</source>
        <translation>das Schreiben des Datenregisters</translation>
    </message>
    <message>
        <source>setting the data direction</source>
        <translation>das Setzen der Datenrichtung</translation>
    </message>
    <message>
        <source>writing the control register</source>
        <translation>das Schreiben des Steuerregisters</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 bei %2</translation>
    </message>
    <message>
        <source>no usable parallel port</source>
        <translation>kein benutzbarer Parallelport</translation>
    </message>
    <message>
        <source>ppdev: %1</source>
        <translation>ppdev: %1</translation>
    </message>
    <message>
        <source>cannot lock the sound directory &quot;%1&quot;: %2</source>
        <translation>das Klangverzeichnis „%1“ kann nicht gesperrt werden: %2</translation>
    </message>
    <message>
        <source>another process</source>
        <translation>ein anderer Prozess</translation>
    </message>
    <message>
        <source>process %1</source>
        <translation>Prozess %1</translation>
    </message>
    <message>
        <source>the sound directory &quot;%1&quot; is in use by %2. Two programs on one directory would overwrite each other&apos;s sounds: end the other one, or use --preset-dir for another directory.</source>
        <translation>das Klangverzeichnis „%1“ wird von %2 benutzt. Zwei Programme auf einem Verzeichnis würden einander die Klänge überschreiben: beenden Sie das andere, oder nehmen Sie mit --preset-dir ein anderes Verzeichnis.</translation>
    </message>
    <message>
        <source>cannot lock the sound directory &quot;%1&quot;: %2, and its lock file &quot;%3&quot; cannot be opened (%4). Without a lock a second program could overwrite its sounds: make the directory readable (chmod u+r), or use --preset-dir for another directory.</source>
        <translation>das Klangverzeichnis „%1“ kann nicht gesperrt werden: %2, und seine Sperrdatei „%3“ kann nicht geöffnet werden (%4). Ohne Sperre könnte ein zweites Programm seine Klänge überschreiben: machen Sie das Verzeichnis lesbar (chmod u+r), oder nehmen Sie mit --preset-dir ein anderes Verzeichnis.</translation>
    </message>
    <message>
        <source>cannot lock &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht gesperrt werden: %2</translation>
    </message>
    <message>
        <source>not a directory</source>
        <translation>kein Verzeichnis</translation>
    </message>
    <message>
        <source>the sound directory &quot;%1&quot; cannot be written (%2): its sounds load, but nothing can be saved there</source>
        <translation>das Klangverzeichnis „%1“ ist nicht beschreibbar (%2): seine Klänge werden geladen, aber dort kann nichts gespeichert werden</translation>
    </message>
    <message>
        <source>its file system cannot lock it (%1)</source>
        <translation>sein Dateisystem kann es nicht sperren (%1)</translation>
    </message>
    <message>
        <source>it cannot be opened (%1)</source>
        <translation>es kann nicht geöffnet werden (%1)</translation>
    </message>
    <message>
        <source>the sound card, opened once the window is up</source>
        <translation>die Soundkarte, geöffnet sobald das Fenster steht</translation>
    </message>
    <message>
        <source>ASID over MIDI, not connected: %1</source>
        <translation>ASID über MIDI, nicht verbunden: %1</translation>
    </message>
    <message>
        <source>ASID over MIDI to %1, lost: %2</source>
        <translation>ASID über MIDI an %1, verloren: %2</translation>
    </message>
    <message>
        <source>ASID over MIDI to %1</source>
        <translation>ASID über MIDI an %1</translation>
    </message>
    <message>
        <source>ASID not connected</source>
        <translation>ASID nicht verbunden</translation>
    </message>
    <message>
        <source>ASID: not connected: %1</source>
        <translation>ASID: nicht verbunden: %1</translation>
    </message>
    <message>
        <source>ASID lost</source>
        <translation>ASID verloren</translation>
    </message>
    <message>
        <source>ASID: %1 lost: %2</source>
        <translation>ASID: %1 verloren: %2</translation>
    </message>
    <message>
        <source>ASID: %1</source>
        <translation>ASID: %1</translation>
    </message>
    <message>
        <source>%1, %2 connection</source>
        <translation>%1, %2 Verbindung</translation>
    </message>
    <message>
        <source>%1, %2 connections</source>
        <translation>%1, %2 Verbindungen</translation>
    </message>
    <message>
        <source>%1, dropped %2</source>
        <translation>%1, verworfen %2</translation>
    </message>
    <message>
        <source>%1, merged %2</source>
        <translation>%1, zusammengefasst %2</translation>
    </message>
    <message>
        <source>ASID: the MIDI system took nothing from %1 for a while (a stalled or overloaded JACK server); messages were dropped, the board gets the whole state with the next one (the status counts them)</source>
        <translation>ASID: das MIDI-System hat eine Weile nichts von %1 abgenommen (ein hängender oder überlasteter JACK-Server); Nachrichten wurden verworfen, das Board bekommt mit der nächsten den ganzen Stand (der Status zählt sie)</translation>
    </message>
    <message>
        <source>ASID: more register writes than the MIDI cable to %1 carries (3125 bytes/s); writes to the same register are merged, the chip follows a little later</source>
        <translation>ASID: mehr Registerzugriffe, als das MIDI-Kabel zu %1 trägt (3125 Bytes/s); Zugriffe auf dasselbe Register werden zusammengefasst, der Chip folgt etwas später</translation>
    </message>
    <message>
        <source>the MIDI output is gone</source>
        <translation>der MIDI-Ausgang ist weg</translation>
    </message>
    <message>
        <source>ASID: the MIDI output %1 is gone (%2); the chip gets nothing more until sidpanel is started again</source>
        <translation>ASID: der MIDI-Ausgang %1 ist weg (%2); der Chip bekommt nichts mehr, bis sidpanel neu gestartet wird</translation>
    </message>
    <message>
        <source>cannot open JACK MIDI: out of memory</source>
        <translation>JACK-MIDI kann nicht geöffnet werden: kein Speicher mehr</translation>
    </message>
    <message>
        <source>no JACK server is running (start one, or use --midi-api alsa)</source>
        <translation>kein JACK-Server läuft (starten Sie einen, oder nehmen Sie --midi-api alsa)</translation>
    </message>
    <message>
        <source>cannot open JACK MIDI: the server refused the port %1</source>
        <translation>JACK-MIDI kann nicht geöffnet werden: der Server hat den Port %1 abgelehnt</translation>
    </message>
    <message>
        <source>cannot connect to the JACK MIDI port %1</source>
        <translation>keine Verbindung zum JACK-MIDI-Port %1</translation>
    </message>
    <message>
        <source>the JACK server has stopped</source>
        <translation>der JACK-Server hat angehalten</translation>
    </message>
    <message>
        <source>no ALSA sequencer (/dev/snd/seq; sudo modprobe snd-seq), or use --midi-api jack</source>
        <translation>kein ALSA-Sequencer (/dev/snd/seq; sudo modprobe snd-seq), oder nehmen Sie --midi-api jack</translation>
    </message>
    <message>
        <source>cannot open ALSA MIDI: %1</source>
        <translation>ALSA-MIDI kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>no %1 MIDI port has %2 in its name; there are no MIDI ports to send to</source>
        <translation>kein %1-MIDI-Port hat %2 im Namen; es gibt keine MIDI-Ports, an die gesendet werden kann</translation>
    </message>
    <message>
        <source>no %1 MIDI port has %2 in its name; the ports are: %3</source>
        <translation>kein %1-MIDI-Port hat %2 im Namen; die Ports sind: %3</translation>
    </message>
    <message>
        <source>the port %1 has gone</source>
        <translation>der Port %1 ist weg</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>no audio stream is open</source>
        <translation>kein Audiostrom ist offen</translation>
    </message>
    <message>
        <source>no output device</source>
        <translation>kein Ausgabegerät</translation>
    </message>
    <message>
        <source>no output device named like &apos;%1&apos;</source>
        <translation>kein Ausgabegerät mit „%1“ im Namen</translation>
    </message>
    <message>
        <source>the audio system closed the stream</source>
        <translation>das Audiosystem hat den Strom geschlossen</translation>
    </message>
    <message>
        <source>emulated board at %1</source>
        <translation>emuliertes Board bei %1</translation>
    </message>
    <message>
        <source>writing the new contents failed</source>
        <translation>das Schreiben des neuen Inhalts schlug fehl</translation>
    </message>
    <message>
        <source>cannot save &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>cannot save &quot;%1&quot;: %2: %3</source>
        <translation>„%1“ kann nicht gespeichert werden: %2: %3</translation>
    </message>
    <message>
        <source>following its symbolic link failed</source>
        <translation>das Folgen seines symbolischen Links schlug fehl</translation>
    </message>
    <message>
        <source>the path names no file</source>
        <translation>der Pfad nennt keine Datei</translation>
    </message>
    <message>
        <source>cannot create a temporary file in &quot;%1&quot;</source>
        <translation>in „%1“ kann keine temporäre Datei angelegt werden</translation>
    </message>
    <message>
        <source>copying the old file&apos;s permissions failed</source>
        <translation>das Übernehmen der Rechte der alten Datei schlug fehl</translation>
    </message>
    <message>
        <source>flushing the new contents to disk failed</source>
        <translation>das Schreiben des neuen Inhalts auf die Platte schlug fehl</translation>
    </message>
    <message>
        <source>%1: simulated write failure</source>
        <translation>%1: simulierter Schreibfehler</translation>
    </message>
    <message>
        <source>replacing the old file failed</source>
        <translation>das Ersetzen der alten Datei schlug fehl</translation>
    </message>
    <message>
        <source>the file was replaced, but flushing its file system to disk failed</source>
        <translation>die Datei wurde ersetzt, aber das Schreiben ihres Dateisystems auf die Platte schlug fehl</translation>
    </message>
    <message>
        <source>the file was replaced, but opening its directory to flush it failed</source>
        <translation>die Datei wurde ersetzt, aber ihr Verzeichnis ließ sich zum Schreiben auf die Platte nicht öffnen</translation>
    </message>
    <message>
        <source>the file was replaced, but flushing its directory to disk failed</source>
        <translation>die Datei wurde ersetzt, aber das Schreiben ihres Verzeichnisses auf die Platte schlug fehl</translation>
    </message>
    <message>
        <source>--monitor: no real chip link was found (the link is %1); nothing to monitor</source>
        <translation>--monitor: keine echte Chip-Verbindung gefunden (die Verbindung ist %1); nichts mitzuhören</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>is longer than a megabyte</source>
        <translation>ist länger als ein Megabyte</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>ist nicht lesbar (%1)</translation>
    </message>
    <message>
        <source>%1: %2; the default MIDI controllers stay</source>
        <translation>%1: %2; die voreingestellten MIDI-Controller bleiben</translation>
    </message>
    <message>
        <source>expected &quot;CC CONTROL&quot; (&quot;74 Filter_Cutoff&quot;), &quot;vel CONTROL&quot; or &quot;mode sound|poly|mono|unison|multi&quot;</source>
        <translation>erwartet: „CC CONTROL“ („74 Filter_Cutoff“), „vel CONTROL“ oder „mode sound|poly|mono|unison|multi“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no control the velocity can move</source>
        <translation>„%1“ ist kein Regler, den die Anschlagstärke bewegen kann</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no voice mode (sound, poly, mono, unison, multi)</source>
        <translation>„%1“ ist keine Stimmenart (sound, poly, mono, unison, multi)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a controller number 0 to 127</source>
        <translation>„%1“ ist keine Controller-Nummer 0 bis 127</translation>
    </message>
    <message>
        <source>controller %1 has a fixed meaning and cannot be bound</source>
        <translation>Controller %1 hat eine feste Bedeutung und kann nicht zugeordnet werden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no control a controller can move</source>
        <translation>„%1“ ist kein Regler, den ein Controller bewegen kann</translation>
    </message>
    <message>
        <source>controller %1 is already bound to %2</source>
        <translation>Controller %1 ist schon %2 zugeordnet</translation>
    </message>
    <message>
        <source>%1 is already bound to controller %2</source>
        <translation>%1 ist schon Controller %2 zugeordnet</translation>
    </message>
    <message>
        <source>MIDI: %1 message was dropped: they came faster than the panel took them</source>
        <translation>MIDI: %1 Nachricht wurde verworfen: sie kam schneller, als das Bedienfeld sie abnahm</translation>
    </message>
    <message>
        <source>MIDI: %1 messages were dropped: they came faster than the panel took them</source>
        <translation>MIDI: %1 Nachrichten wurden verworfen: sie kamen schneller, als das Bedienfeld sie abnahm</translation>
    </message>
    <message>
        <source>MIDI: the JACK server went away; the port &apos;%1&apos; is closed until a server answers again</source>
        <translation>MIDI: der JACK-Server ist weg; der Port „%1“ ist geschlossen, bis wieder ein Server antwortet</translation>
    </message>
    <message>
        <source>MIDI: the JACK server is back; the port &apos;%1&apos; is open again</source>
        <translation>MIDI: der JACK-Server ist wieder da; der Port „%1“ ist wieder offen</translation>
    </message>
    <message>
        <source>file ends after %1 of %2 number</source>
        <translation>die Datei endet nach %1 von %2 Zahl</translation>
    </message>
    <message>
        <source>read error after %1 of %2 number</source>
        <translation>Lesefehler nach %1 von %2 Zahl</translation>
    </message>
    <message>
        <source>file ends after %1 of %2 numbers</source>
        <translation>die Datei endet nach %1 von %2 Zahlen</translation>
    </message>
    <message>
        <source>read error after %1 of %2 numbers</source>
        <translation>Lesefehler nach %1 von %2 Zahlen</translation>
    </message>
    <message>
        <source>%1 is not a whole number 0 to 255</source>
        <translation>%1 ist keine ganze Zahl von 0 bis 255</translation>
    </message>
    <message>
        <source>a field longer than %1 bytes</source>
        <translation>ein Feld länger als %1 Bytes</translation>
    </message>
    <message>
        <source>empty field, expected a whole number 0 to 255</source>
        <translation>leeres Feld, erwartet wird eine ganze Zahl von 0 bis 255</translation>
    </message>
    <message>
        <source>no part of %1 exists</source>
        <translation>kein Teil von %1 existiert</translation>
    </message>
    <message>
        <source>%1 is not a directory</source>
        <translation>%1 ist kein Verzeichnis</translation>
    </message>
    <message>
        <source>%1 is not writable (%2)</source>
        <translation>%1 ist nicht beschreibbar (%2)</translation>
    </message>
    <message>
        <source>there is a bank &quot;%1&quot; already</source>
        <translation>es gibt schon eine Bank „%1“</translation>
    </message>
    <message>
        <source>cannot create the bank %1: %2</source>
        <translation>die Bank %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>the first bank &quot;Standard&quot; keeps its name</source>
        <translation>die erste Bank „Standard“ behält ihren Namen</translation>
    </message>
    <message>
        <source>cannot rename the bank: %1</source>
        <translation>die Bank kann nicht umbenannt werden: %1</translation>
    </message>
    <message>
        <source>the first bank &quot;Standard&quot; cannot be deleted</source>
        <translation>die erste Bank „Standard“ kann nicht gelöscht werden</translation>
    </message>
    <message>
        <source>cannot delete the bank: %1</source>
        <translation>die Bank kann nicht gelöscht werden: %1</translation>
    </message>
    <message>
        <source>empty entry: type a frequency (440 Hz), a note (A4) or a register value (0x1d45)</source>
        <translation>leere Eingabe: geben Sie eine Frequenz (440 Hz), eine Note (A4) oder einen Registerwert (0x1d45) ein</translation>
    </message>
    <message>
        <source>%1 is not a register value 0x0000 to 0xffff</source>
        <translation>%1 ist kein Registerwert 0x0000 bis 0xffff</translation>
    </message>
    <message>
        <source>%1 is neither a frequency (440 Hz), a note (A4) nor a register value (0x1d45)</source>
        <translation>%1 ist weder eine Frequenz (440 Hz) noch eine Note (A4) noch ein Registerwert (0x1d45)</translation>
    </message>
    <message>
        <source>%1 is above the chip&apos;s highest frequency, %2 Hz</source>
        <translation>%1 liegt über der höchsten Frequenz des Chips, %2 Hz</translation>
    </message>
    <message>
        <source>MIDI: %1</source>
        <translation>MIDI: %1</translation>
    </message>
    <message>
        <source>JACK already has a client named &apos;%1&apos; (another sidpanel?): this one is &apos;%2&apos;, and connections kept by name (a session&apos;s) do not reach it</source>
        <translation>JACK hat schon einen Client namens „%1“ (ein anderes sidpanel?): dieser heißt „%2“, und Verbindungen, die nach Namen gemerkt sind (die einer Sitzung), erreichen ihn nicht</translation>
    </message>
    <message>
        <source>connected to %1</source>
        <translation>verbunden mit %1</translation>
    </message>
    <message>
        <source>no output port&apos;s name contains &apos;%1&apos; (ports: %2); the port &apos;%3&apos; is open</source>
        <translation>kein Ausgangsport hat „%1“ im Namen (Ports: %2); der Port „%3“ ist offen</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>the library %1 cannot be opened (%2)</source>
        <translation>die Bibliothek %1 lässt sich nicht öffnen (%2)</translation>
    </message>
    <message>
        <source>not a library name</source>
        <translation>kein Bibliotheksname</translation>
    </message>
    <message>
        <source>the library %1 has no function %2</source>
        <translation>der Bibliothek %1 fehlt die Funktion %2</translation>
    </message>
</context>
<context>
    <name>PlayControls</name>
    <message>
        <source>MIDI lernen</source>
        <translation>MIDI lernen</translation>
    </message>
    <message>
        <source>Regler: CC %1</source>
        <translation>Regler: CC %1</translation>
    </message>
    <message>
        <source>Stimmen: Klang (der ganze Klang spielt jede Note)</source>
        <translation>Stimmen: Klang (der ganze Klang spielt jede Note)</translation>
    </message>
    <message>
        <source>Stimmen: Poly</source>
        <translation>Stimmen: Poly</translation>
    </message>
    <message>
        <source>Stimmen: Mono</source>
        <translation>Stimmen: Mono</translation>
    </message>
    <message>
        <source>Stimmen: Unisono</source>
        <translation>Stimmen: Unisono</translation>
    </message>
    <message>
        <source>Sequencer im Takt</source>
        <translation>Sequencer im Takt</translation>
    </message>
    <message>
        <source>MIDI lernen abbrechen</source>
        <translation>MIDI lernen abbrechen</translation>
    </message>
    <message>
        <source>MIDI lernen abgebrochen</source>
        <translation>MIDI lernen abgebrochen</translation>
    </message>
    <message>
        <source>Glide</source>
        <translation>Glide</translation>
    </message>
    <message>
        <source>Glide-Zeit</source>
        <translation>Glide-Zeit</translation>
    </message>
    <message>
        <source>Arpeggiator</source>
        <translation>Arpeggiator</translation>
    </message>
    <message>
        <source>An</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Halten (Latch)</source>
        <translation>Halten (Latch)</translation>
    </message>
    <message>
        <source>Aufwärts</source>
        <translation>Aufwärts</translation>
    </message>
    <message>
        <source>Abwärts</source>
        <translation>Abwärts</translation>
    </message>
    <message>
        <source>Auf und ab</source>
        <translation>Auf und ab</translation>
    </message>
    <message>
        <source>Wie gespielt</source>
        <translation>Wie gespielt</translation>
    </message>
    <message>
        <source>Zufällig</source>
        <translation>Zufällig</translation>
    </message>
    <message>
        <source>MIDI-Takt 1/8</source>
        <translation>MIDI-Takt 1/8</translation>
    </message>
    <message>
        <source>MIDI-Takt 1/16</source>
        <translation>MIDI-Takt 1/16</translation>
    </message>
    <message>
        <source>MIDI-Takt 1/32</source>
        <translation>MIDI-Takt 1/32</translation>
    </message>
    <message>
        <source>1 Oktave</source>
        <translation>1 Oktave</translation>
    </message>
    <message>
        <source>spielt %1</source>
        <translation>spielt %1</translation>
    </message>
    <message>
        <source>%1: Regler CC %2</source>
        <translation>%1: Regler CC %2</translation>
    </message>
    <message>
        <source>MIDI lernen: %1 - jetzt einen Regler bewegen</source>
        <translation>MIDI lernen: %1 - jetzt einen Regler bewegen</translation>
    </message>
    <message>
        <source>Frequenz (440, 440 Hz), Note (A4, a#3) oder Registerwert (0x1d45)</source>
        <translation>Frequenz (440, 440 Hz), Note (A4, a#3) oder Registerwert (0x1d45)</translation>
    </message>
    <message>
        <source>Stimmen: Multi (Kanal 1–3 auf VCO 1–3)</source>
        <translation>Stimmen: Multi (Kanal 1–3 auf VCO 1–3)</translation>
    </message>
    <message>
        <source>ASID vom Eingang</source>
        <translation>ASID vom Eingang</translation>
    </message>
    <message>
        <source>Stimme 1 stumm</source>
        <translation>Stimme 1 stumm</translation>
    </message>
    <message>
        <source>Stimme 2 stumm</source>
        <translation>Stimme 2 stumm</translation>
    </message>
    <message>
        <source>Stimme 3 stumm</source>
        <translation>Stimme 3 stumm</translation>
    </message>
    <message>
        <source>Filter halten (Cutoff und Resonanz des Panels)</source>
        <translation>Filter halten (Cutoff und Resonanz des Panels)</translation>
    </message>
    <message>
        <source>weniger Werte, als die Masken ankündigen</source>
        <translation>weniger Werte, als die Masken ankündigen</translation>
    </message>
    <message>
        <source>mehr Werte, als die Masken ankündigen</source>
        <translation>mehr Werte, als die Masken ankündigen</translation>
    </message>
    <message>
        <source>ein Byte mit gesetztem oberstem Bit</source>
        <translation>ein Byte mit gesetztem oberstem Bit</translation>
    </message>
    <message>
        <source>ein unbekannter ASID-Befehl</source>
        <translation>ein unbekannter ASID-Befehl</translation>
    </message>
    <message>
        <source>länger als jede ASID-Nachricht</source>
        <translation>länger als jede ASID-Nachricht</translation>
    </message>
    <message>
        <source>Registerdaten vor dem Start</source>
        <translation>Registerdaten vor dem Start</translation>
    </message>
    <message>
        <source>ASID: spielt</source>
        <translation>ASID: spielt</translation>
    </message>
    <message>
        <source>ASID: beendet</source>
        <translation>ASID: beendet</translation>
    </message>
    <message>
        <source>ASID: pausiert (das Panel hat den Chip)</source>
        <translation>ASID: pausiert (das Panel hat den Chip)</translation>
    </message>
    <message>
        <source>%1 · %2 Nachrichten verworfen (zuletzt: %3)</source>
        <translation>%1 · %2 Nachrichten verworfen (zuletzt: %3)</translation>
    </message>
    <message>
        <source>Zustand senden</source>
        <translation>Zustand senden</translation>
    </message>
    <message>
        <source>ASID: Start und alle Register gesendet</source>
        <translation>ASID: Start und alle Register gesendet</translation>
    </message>
    <message>
        <source>2 Oktaven</source>
        <translation>2 Oktaven</translation>
    </message>
    <message>
        <source>3 Oktaven</source>
        <translation>3 Oktaven</translation>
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
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
</context>
<context>
    <name>Readout</name>
    <message>
        <source>spielt %1 · Klang %2</source>
        <translation>spielt %1 · Klang %2</translation>
    </message>
    <message>
        <source>Pegel %1/15</source>
        <translation>Pegel %1/15</translation>
    </message>
    <message>
        <source>Periode %1 · %2 BPM in Sechzehnteln</source>
        <translation>Periode %1 · %2 BPM in Sechzehnteln</translation>
    </message>
    <message>
        <source>Puls %1</source>
        <translation>Puls %1</translation>
    </message>
</context>
<context>
    <name>RecordingMenu</name>
    <message>
        <source>Datei</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Aufnahme</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Aufnahmeformat</source>
        <translation>Aufnahmeformat</translation>
    </message>
    <message>
        <source>Aufnahme: %1</source>
        <translation>Aufnahme: %1</translation>
    </message>
    <message>
        <source>Keine Aufnahme: %1</source>
        <translation>Keine Aufnahme: %1</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 endete: %2; was bis dahin aufgenommen war, ist in der Datei</source>
        <translation>Die Aufnahme %1 endete: %2; was bis dahin aufgenommen war, ist in der Datei</translation>
    </message>
    <message>
        <source>Aufnahme gespeichert: %1</source>
        <translation>Aufnahme gespeichert: %1</translation>
    </message>
    <message>
        <source>● Aufnahme %1:%2 · Spitze %3 dB</source>
        <translation>● Aufnahme %1:%2 · Spitze %3 dB</translation>
    </message>
</context>
<context>
    <name>StepReadouts</name>
    <message>
        <source>Schritt %1: %2</source>
        <translation>Schritt %1: %2</translation>
    </message>
</context>
<context>
    <name>ViewWindow</name>
    <message>
        <source>Ansicht</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Als Bus-Trace speichern …</source>
        <translation>Als Bus-Trace speichern …</translation>
    </message>
    <message>
        <source>keine Scopes: %1</source>
        <translation>keine Scopes: %1</translation>
    </message>
    <message>
        <source>gespeichert: %1 Schreibzugriffe in %2</source>
        <translation>gespeichert: %1 Schreibzugriffe in %2</translation>
    </message>
    <message>
        <source>Schreibzugriffe speichern</source>
        <translation>Schreibzugriffe speichern</translation>
    </message>
    <message>
        <source>Summe</source>
        <translation>Summe</translation>
    </message>
    <message>
        <source>Gate an</source>
        <translation>Gate an</translation>
    </message>
    <message>
        <source>Gate aus</source>
        <translation>Gate aus</translation>
    </message>
    <message>
        <source>Hüllkurve %1</source>
        <translation>Hüllkurve %1</translation>
    </message>
    <message>
        <source>Lautstärke %1</source>
        <translation>Lautstärke %1</translation>
    </message>
    <message>
        <source>warte auf Samples …</source>
        <translation>warte auf Samples …</translation>
    </message>
    <message>
        <source>keine Scopes</source>
        <translation>keine Scopes</translation>
    </message>
    <message>
        <source>ungetriggert</source>
        <translation>ungetriggert</translation>
    </message>
    <message>
        <source>Spektrum der Summe (dB)</source>
        <translation>Spektrum der Summe (dB)</translation>
    </message>
    <message>
        <source>Register (Chip im Reset)</source>
        <translation>Register (Chip im Reset)</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Letzte Schreibzugriffe (%1 insgesamt)</source>
        <translation>Letzte Schreibzugriffe (%1 insgesamt)</translation>
    </message>
    <message>
        <source>(kein Schreibregister)</source>
        <translation>(kein Schreibregister)</translation>
    </message>
    <message>
        <source>Ansicht zeigen</source>
        <translation>Ansicht zeigen</translation>
    </message>
</context>
</TS>
