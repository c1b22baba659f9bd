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
        <source>MIDI</source>
        <translation>MIDI</translation>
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
        <source>%1 Oktaven</source>
        <translation>%1 octaves</translation>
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
        <source>Stimme %1 stumm</source>
        <translation>Mute voice %1</translation>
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
        <source>%1 · %2 Nachrichten verworfen (zuletzt: %3)</source>
        <translation>%1 · %2 messages refused (last: %3)</translation>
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
