#pragma once

#include <QString>

namespace rpr {

// What differs between the two programs built from this tree.
struct Edycja {
    bool zave = false;
    QString tytul;            // application title
    QString nazwaProduktu;    // product name of the about box
    QString folderFirmy;      // folder under Halvasoft for the default folders
    QString profilDomyslny;   // settings profile without RprReg.txt
    QString plikWersji;       // version file of the version check

    static const Edycja& Zave();
    static const Edycja& Standard();
};

// The edition of the running program; set once by the program entry.
const Edycja& BiezacaEdycja();
void UstawEdycje(const Edycja& edycja);

}  // namespace rpr
