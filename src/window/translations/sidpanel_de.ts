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
