/*
 * Holds the editor's run-time texts as one row per TextId with six language columns, and turns a
 * (TextId, language) pair into a string. uiText casts the enum value to a row index and hands it
 * to lookUpText, which picks the language column or falls back to column 0. The row order of
 * kTexts must therefore follow the TextId order exactly; the array is sized kTextCount, so rows
 * left out at the end become all-null and read as "". The formatting overload of uiText fills in
 * the first "{}" of the chosen text, as itemText in StyleTables.cpp does for output and bar
 * labels.
 */
#include "gui/editor/Texts.h"

#include "gui/editor/Language.h"

namespace bf::editor {

// clang-format off
// Columns: en, de, fr, it, es, pt.
const TextRow kTexts[kTextCount] = {
    // SaveMidiFileItem
    {{"Save MIDI file…", "MIDI-Datei speichern…", "Enregistrer le fichier MIDI…",
      "Salva file MIDI…", "Guardar archivo MIDI…", "Guardar ficheiro MIDI…"}},
    // CopyFilePathItem
    {{"Copy file path", "Dateipfad kopieren", "Copier le chemin du fichier",
      "Copia percorso del file", "Copiar ruta del archivo", "Copiar caminho do ficheiro"}},
    // MidiNotWrittenTo
    {{"The MIDI file could not be written to {}.",
      "Die MIDI-Datei konnte nicht unter {} gespeichert werden.",
      "Impossible d’enregistrer le fichier MIDI sous {}.",
      "Impossibile salvare il file MIDI in {}.",
      "No se pudo guardar el archivo MIDI en {}.",
      "Não foi possível guardar o ficheiro MIDI em {}."}},
    // ExportPathTooLong
    {{"The MIDI file could not be written: the export folder's path is too long.",
      "Die MIDI-Datei konnte nicht gespeichert werden: Der Pfad des Exportordners ist zu lang.",
      "Impossible d’enregistrer le fichier MIDI\u00A0: le chemin du dossier d’exportation est trop long.",
      "Impossibile salvare il file MIDI: il percorso della cartella di esportazione è troppo lungo.",
      "No se pudo guardar el archivo MIDI: la ruta de la carpeta de exportación es demasiado larga.",
      "Não foi possível guardar o ficheiro MIDI: o caminho da pasta de exportação é demasiado longo."}},
    // ClipboardFailed
    {{"The file path could not be put on the clipboard.",
      "Der Dateipfad konnte nicht in die Zwischenablage kopiert werden.",
      "Impossible de copier le chemin du fichier dans le presse-papiers.",
      "Impossibile copiare il percorso del file negli appunti.",
      "No se pudo copiar la ruta del archivo al portapapeles.",
      "Não foi possível copiar o caminho do ficheiro para a área de transferência."}},
    // SaveMidiFileTitle
    {{"Save MIDI file", "MIDI-Datei speichern", "Enregistrer le fichier MIDI", "Salva file MIDI",
      "Guardar archivo MIDI", "Guardar ficheiro MIDI"}},
    // MidiFileFilter
    {{"MIDI file", "MIDI-Datei", "Fichier MIDI", "File MIDI", "Archivo MIDI", "Ficheiro MIDI"}},
    // SaveMappingTitle
    {{"save midi mapping", "MIDI-Belegung speichern", "Enregistrer l’affectation MIDI",
      "Salva mappatura MIDI", "Guardar asignación MIDI", "Guardar mapeamento MIDI"}},
    // LoadMappingTitle
    {{"load midi mapping", "MIDI-Belegung laden", "Charger une affectation MIDI",
      "Carica mappatura MIDI", "Cargar asignación MIDI", "Carregar mapeamento MIDI"}},
    // MappingFilter
    {{"midi mapping", "MIDI-Belegung", "Affectation MIDI", "Mappatura MIDI", "Asignación MIDI",
      "Mapeamento MIDI"}},
    // AboutBuild
    {{"Build: ", "Erstellt: ", "Compilation : ", "Compilazione: ", "Compilación: ", "Compilação: "}},
    // AboutConcept
    {{"Information about concept and design: ", "Infos zu Konzept und Design: ",
      "Concept et design : ", "Info su concept e design: ", "Concepto y diseño: ",
      "Conceito e design: "}},
    // AboutHelpPages
    {{"Boomforge help pages", "Boomforge-Hilfeseiten", "Pages d'aide de Boomforge",
      "Pagine di aiuto di Boomforge", "Páginas de ayuda de Boomforge",
      "Páginas de ajuda do Boomforge"}},
    // AboutProgramming
    {{"programming: ", "Programmierung: ", "Programmation : ", "Programmazione: ",
      "Programación: ", "Programação: "}},
    // AboutProject
    {{"the Boomforge project", "das Boomforge-Projekt", "le projet Boomforge",
      "il progetto Boomforge", "el proyecto Boomforge", "o projeto Boomforge"}},
    // Output
    {{"Out {}", "Ausg. {}", "Sort. {}", "Usc. {}", "Sal. {}", "Saíd. {}"}},
    // AllChannels
    {{"All", "Alle", "Tous", "Tutti", "Todos", "Todos"}},
    // OneBar
    {{"1 Bar", "1 Takt", "1 mes.", "1 batt.", "1 comp.", "1 comp."}},
    // Bars
    {{"{} Bars", "{} Takte", "{} mes.", "{} batt.", "{} comp.", "{} comp."}},
    // NoNote
    {{"NONE", "KEINE", "AUCUNE", "NESSUNA", "NINGUNA", "NENHUMA"}},
    // KitTitle
    {{"Kit: {}", "Kit: {}", "Kit\u00A0: {}", "Kit: {}", "Kit: {}", "Kit: {}"}},
    // KitLoading
    {{"{} (loading…)", "{} (wird geladen…)", "{} (chargement…)", "{} (caricamento…)",
      "{} (cargando…)", "{} (a carregar…)"}},
    // DefaultKit
    {{"default kit", "Standard-Kit", "kit par défaut", "kit predefinito", "kit predeterminado",
      "kit predefinido"}},
    // YourKit
    {{"your kit", "eigenes Kit", "votre kit", "tuo kit", "tu kit", "o seu kit"}},
    // KitMissing
    {{"The kit {} was not found: the default kit plays.",
      "Das Kit {} wurde nicht gefunden: Es spielt das Standard-Kit.",
      "Le kit {} est introuvable\u00A0: le kit par défaut joue.",
      "Il kit {} non è stato trovato: suona il kit predefinito.",
      "No se encontró el kit {}: suena el kit predeterminado.",
      "O kit {} não foi encontrado: toca o kit predefinido."}},
    // KitNotLoaded
    {{"The chosen kit could not be loaded.", "Das gewählte Kit konnte nicht geladen werden.",
      "Le kit choisi n’a pas pu être chargé.", "Impossibile caricare il kit scelto.",
      "No se pudo cargar el kit elegido.", "Não foi possível carregar o kit escolhido."}},
    // ImportKitButton
    {{"Import Hydrogen kit…", "Hydrogen-Kit importieren…", "Importer un kit Hydrogen…",
      "Importa kit Hydrogen…", "Importar kit de Hydrogen…", "Importar kit do Hydrogen…"}},
    // ImportKitTitle
    {{"Import Hydrogen kit", "Hydrogen-Kit importieren", "Importer un kit Hydrogen",
      "Importa kit Hydrogen", "Importar kit de Hydrogen", "Importar kit do Hydrogen"}},
    // ImportKitTitleOf
    {{"Import Hydrogen kit: {}", "Hydrogen-Kit importieren: {}",
      "Importer un kit Hydrogen\u00A0: {}", "Importa kit Hydrogen: {}",
      "Importar kit de Hydrogen: {}", "Importar kit do Hydrogen: {}"}},
    // KitArchiveFilter
    {{"Hydrogen drum kit", "Hydrogen-Schlagzeugkit", "Kit de batterie Hydrogen",
      "Kit di batteria Hydrogen", "Kit de batería de Hydrogen", "Kit de bateria do Hydrogen"}},
    // ImportReviewHint
    {{"Click an instrument to change it (right-click: back).",
      "Instrument anklicken, um es zu wechseln (Rechtsklick: zurück).",
      "Cliquez sur un instrument pour le changer (clic droit\u00A0: retour).",
      "Clicca su uno strumento per cambiarlo (clic destro: indietro).",
      "Haga clic en un instrumento para cambiarlo (clic derecho: atrás).",
      "Clique num instrumento para o mudar (clique direito: voltar)."}},
    // ImportAction
    {{"Import", "Importieren", "Importer", "Importa", "Importar", "Importar"}},
    // CancelAction
    {{"Cancel", "Abbrechen", "Annuler", "Annulla", "Cancelar", "Cancelar"}},
    // NoInstrument
    {{"(none)", "(keines)", "(aucun)", "(nessuno)", "(ninguno)", "(nenhum)"}},
    // ImportReading
    {{"Reading {}…", "{} wird gelesen…", "Lecture de {}…", "Lettura di {}…", "Leyendo {}…",
      "A ler {}…"}},
    // ImportProgress
    {{"Importing… {} %", "Import läuft… {} %", "Importation… {}\u00A0%", "Importazione… {} %",
      "Importando… {} %", "A importar… {} %"}},
    // KitImported
    {{"Kit “{}” imported into your kit folder.", "Kit „{}“ in Ihren Kit-Ordner importiert.",
      "Kit «\u00A0{}\u00A0» importé dans votre dossier de kits.",
      "Kit “{}” importato nella cartella dei kit.", "Kit «{}» importado en su carpeta de kits.",
      "Kit «{}» importado para a sua pasta de kits."}},
    // KitImportedLeftOut
    {{"Kit imported; left out: {}", "Kit importiert; ausgelassen: {}",
      "Kit importé\u00A0; omis\u00A0: {}", "Kit importato; escluso: {}",
      "Kit importado; omitido: {}", "Kit importado; omitido: {}"}},
    // KitNotImported
    {{"The kit could not be imported: {}", "Das Kit konnte nicht importiert werden: {}",
      "Impossible d’importer le kit\u00A0: {}", "Impossibile importare il kit: {}",
      "No se pudo importar el kit: {}", "Não foi possível importar o kit: {}"}},
    // ImportUnavailable
    {{"Kit import is not available in this build.",
      "Der Kit-Import ist in dieser Version nicht verfügbar.",
      "L’importation de kits n’est pas disponible dans cette version.",
      "L’importazione dei kit non è disponibile in questa versione.",
      "La importación de kits no está disponible en esta versión.",
      "A importação de kits não está disponível nesta versão."}},
    // ImportBusy
    {{"An import is running already.", "Ein Import läuft bereits.",
      "Une importation est déjà en cours.", "Un’importazione è già in corso.",
      "Ya hay una importación en curso.", "Já está a decorrer uma importação."}},
};
// clang-format on

const char* lookUpText(const TextRow* rows, int32_t rowCount, int32_t id, int32_t language)
{
    // A null table or an id outside 0..rowCount-1 has no row to fall back on, so the result is ""
    // rather than English; for example id == kTextCount lands here.
    if (rows == nullptr || id < 0 || id >= rowCount)
        return "";
    // The id is used directly as the row index, so inserting a TextId member without a kTexts row
    // at the same position shifts every later text by one.
    const TextRow& row = rows[id];
    // A negative language, or one of kLanguageCount or more, skips the translated column and goes
    // straight to the column 0 fallback below.
    if (language >= 0 && language < kLanguageCount) {
        const char* words = row.words[language];
        // An empty string counts as a missing translation, so a row holding "" in some column
        // still yields the English text instead of a blank.
        if (words != nullptr && *words != 0)
            return words;
    }
    // Column 0 is English; a null there turns into "", so callers never get a null pointer back.
    return row.words[0] != nullptr ? row.words[0] : "";
}

// Plain lookup in kTexts with no formatting; any "{}" in the text is returned as it stands.
const char* uiText(TextId id, int32_t language)
{
    // The enum value is the row index, relying on kTexts rows following the TextId order.
    return lookUpText(kTexts, kTextCount, static_cast<int32_t>(id), language);
}

// Only the first "{}" is filled; a second marker stays as literal text, and "{}" inside the
// argument is not expanded again because the search runs once. For example, itemText(2, 1) passes
// "3" for Output, giving "Ausg. 3".
std::string uiText(TextId id, int32_t language, std::string_view argument)
{
    // The table text is copied into an owned string because it is a constant literal and the
    // replacement below edits it in place.
    std::string text = uiText(id, language);
    const size_t mark = text.find("{}");
    // The length 2 is the size of the "{}" marker, which the argument replaces as a whole.
    if (mark != std::string::npos)
        text.replace(mark, 2, argument);
    // When the text has no marker, this is the looked-up text unchanged.
    return text;
}

}  // namespace bf::editor
