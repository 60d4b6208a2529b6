#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The letters of "Inne zawiadomienia" and the files beside the templates.
namespace rpr {

// A text file beside the templates: UTF-8 when the bytes are valid UTF-8, else Windows-1250.
// Its lines without line ends; an empty list when the file is missing.
QStringList WczytajLinie(const QString& plik);
void ZapiszLinie(const QString& plik, const QStringList& linie);

// The letter titles and their files, index-aligned.
struct ListyPism {
    QStringList tytuly;
    QStringList pliki;
};

// The lists of the templates folder: the titles of "inne_pisma.txt"; the file names of
// "nazwy_pism.txt" when it exists, else rebuilt from the files "pismo<i>.rtf" (a title whose file
// is missing is dropped and the next title tried under the same number), then the two fixed
// letters, and both lists written back.
ListyPism WczytajListyPism(const QString& folder);

// A letter in RTF as the toolkit's HTML: paragraphs, bold, italic, underline, font size,
// alignment, the ANSI code page (\ansicpg), \'xx and \uN characters. Groups it does not know
// (fonts, colours, styles, pictures) are skipped.
QString RtfNaHtml(const QByteArray& rtf);

}  // namespace rpr
