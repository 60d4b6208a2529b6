#pragma once

#include <QString>

namespace rpr {

struct Edycja;

// Process-wide values; each has one writer, everything else only reads them.
extern QString FolderProgramu;          // with a trailing separator
extern QString FolderDanychDomyslny;    // with a trailing separator
extern QString FolderWydrukowDomyslny;  // with a trailing separator
extern QString FolderEksportuDomyslny;  // with a trailing separator
extern QString ProfilRejestru;
extern QString KluczSzyfruTekst;        // 32 upper-case hex digits of the cipher key
extern QString WersjaProgramu;
extern bool StartPrzerwany;
extern QString NipSerwisu;              // the service company's NIP, read at start-up

// The program's built-in cipher key; a setting may replace it.
QString DomyslnyKluczSzyfruTekst();

// Sets FolderProgramu and the three default folders of the edition.
// On Windows the defaults are under C:\Halvasoft, elsewhere under the home folder.
void UstawFoldery(const Edycja& edycja, const QString& folderProgramu, const QString& folderDomowy);

// Sets ProfilRejestru: the first line of RprReg.txt in FolderProgramu, or the edition's
// default when the file is absent or holds no line.
void WczytajKluczInstancji(const Edycja& edycja);

// Reads the cipher key text from the profile's settings (default: the built-in key).
void WczytajKluczSzyfru();

// The whole unit initialisation: folders, profile, cipher key.
void InicjujWartosciProcesu(const Edycja& edycja, const QString& folderProgramu);

}  // namespace rpr
