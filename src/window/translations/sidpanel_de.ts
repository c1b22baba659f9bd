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
        <source>MIDI</source>
        <translation>MIDI</translation>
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
        <source>%1 Oktaven</source>
        <translation>%1 Oktaven</translation>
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
        <source>Stimme %1 stumm</source>
        <translation>Stimme %1 stumm</translation>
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
        <source>%1 · %2 Nachrichten verworfen (zuletzt: %3)</source>
        <translation>%1 · %2 Nachrichten verworfen (zuletzt: %3)</translation>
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
