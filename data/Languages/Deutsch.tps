Velorith-Tipps des Tages. Zeilen über der Zeile 000 werden nicht gelesen.

000=Velorith-Tipps
001=Wählen Sie die Skriptsprache in der Vorlagenauswahl auf der Symbolleiste. Jede Konvertierung verwendet die dort angezeigte Vorlage, und der Name der Ausgabedatei erhält deren Dateiendung.
002=Solange die Vorlagenauswahl den Fokus hat, blättern die Pfeiltasten nach oben und nach unten durch die Vorlagen; von der letzten führt die Pfeiltaste nach unten wieder zur ersten.
003=Drücken Sie Strg+R, um auf jeder Seite eine Konvertierung zu starten. Die Esc-Taste hält eine laufende Konvertierung an.
004=Auf der Seite „Dateiliste“ können Sie HTML-Dateien aus Ihrem Dateimanager auf die Liste ziehen, um sie alle in einem Durchgang zu konvertieren. Für einen ganzen Ordner nehmen Sie „Ordner hinzufügen“.
005=„Ordner hinzufügen“ durchsucht einen Ordner und alle seine Unterordner nach HTML-Dateien und fügt sie der Dateiliste hinzu.
006=Wenn eine Ausgabedatei bereits existiert, können Sie sie überschreiben, überspringen oder der neuen Datei einen anderen Namen geben. Die Antworten mit „Alle“ behalten Ihre Wahl für den Rest des Durchgangs bei.
007=Fügen Sie HTML auf der Seite „Textblock“ ein, um nur einen Teil einer Seite zu konvertieren. Ist die Option in den Optionen eingeschaltet, wird das Ergebnis sofort in die Zwischenablage kopiert.
008=Der Skriptvorlagen-Editor legt neue Vorlagen an und ändert vorhandene. Jede Vorlage ist eine kleine Textdatei im Ordner „Templates“ neben dem Programm.
009=Eine Vorlage hat bis zu fünf Paare aus „Suchen“ und „Ersetzen durch“. Sie werden der Reihe nach auf jede Zeile angewandt; maskieren Sie also zuerst den Backslash und danach die Anführungszeichen.
010=„Oben hinzufügen“ und „Unten hinzufügen“ rahmen die konvertierten Zeilen ein, zum Beispiel mit einem öffnenden und einem schließenden Script-Tag. „Zu Dateien hinzufügen“ und „Zu Blöcken hinzufügen“ legen fest, wann der Rahmen geschrieben wird.
011=Schalten Sie in den Optionen „HTML-Kommentare entfernen“ ein, um HTML-Kommentare aus dem erzeugten Skript herauszulassen. Script-, Style- und Textarea-Blöcke behalten ihre.
012=„Überflüssige Leerzeichen und leere Zeilen entfernen“ macht das erzeugte Skript kürzer: Folgen von Leerzeichen schrumpfen auf eines, und leere Zeilen verschwinden. Leerzeichen und Tabulatoren in Pre-, Textarea-, Script- und Style-Blöcken bleiben.
013=Die Seite „E-Mail zu JavaScript“ erzeugt einen Link, der Ihre E-Mail-Adresse vor Adresssammlern verbirgt. Fügen Sie den erzeugten Code dort in Ihre Seite ein, wo der Link erscheinen soll.
014=Kreuzen Sie auf der E-Mail-Seite „<NOSCRIPT>-Tag hinzufügen“ an, damit Besucher ohne JavaScript anstelle des Links einen kurzen Hinweis sehen.
015=Wählen Sie „Ansicht“ und dann „Schriftart“ (Strg+F), um die Schrift der Code-Editoren festzulegen. Velorith merkt sich Ihre Wahl für den nächsten Start.
016=In den Optionen können Sie die Sprache der Oberfläche ändern. Sprachdateien liegen im Ordner „Languages“ neben dem Programm.
017=Das Kommandozeilenwerkzeug velorith-cli konvertiert Dateien mit denselben Vorlagen. Rufen Sie es mit dem Befehl templates auf, um sie aufzulisten.
018=Drücken Sie jederzeit F3, um den nächsten Tipp des Tages zu sehen.
