#pragma once

#include <QString>
#include <QStringList>

namespace rpr {

// --- Message boxes: text first, caption second; the pressed button's code (mrYes, mrOk, ...).
int PytanieTakNieAnuluj(const QString& tekst, const QString& tytul);
int PytanieTakNie(const QString& tekst, const QString& tytul);
int KomunikatBledu(const QString& tekst, const QString& tytul);
int OstrzezenieOkAnuluj(const QString& tekst, const QString& tytul);
int Informacja(const QString& tekst, const QString& tytul);

// --- Cursor.
void KursorKlepsydra();
void KursorDomyslny();

// Hourglass for a scope; the default cursor again when it ends, also after an exception.
class Klepsydra {
public:
    Klepsydra() { KursorKlepsydra(); }
    ~Klepsydra() { KursorDomyslny(); }
    Klepsydra(const Klepsydra&) = delete;
    Klepsydra& operator=(const Klepsydra&) = delete;
};

// --- Checks.
bool PoprawnyNIP(const QString& tekst);
QString UsunMyslniki(const QString& tekst);
bool LiteryICyfry(int liter, int dlugosc, const QString& tekst);
bool PoprawnyNrUnikatowy(const QString& tekst, bool usunSpacje);
bool PoprawnyNrSeryjnyElzab(const QString& tekst);

// --- Identifiers.
int NoweLosoweID();

// --- Versions.
QString WersjaPliku(const QString& klucz);
int NastepnaLiczba(QString& tekst);
int PorownajWersje(QString a, QString b);

// --- Processes and documents.
void UruchomPlik(const QString& cel);
int UruchomICzekaj(const QString& liniaPolecen);
// The program with its arguments, each passed as it is (no command line is parsed). With
// `bledy` the program's error output is kept there (as UTF-8) instead of being passed on.
int UruchomICzekaj(const QString& program, const QStringList& argumenty,
                   QString* bledy = nullptr);
void Wymagaj(bool warunek, const QString& komunikat);
void Czekaj(int milisekundy);
QString NazwaWersjiWindows(int platforma, int major, int minor);
QString WersjaSystemu();
void NacisnijKlawisz(int klawiszWirtualny);

// --- Text routines.
void ZamienZnaki(QString& tekst, const QString& z, const QString& na);
QString Iso2ToWin1250(const QString& tekst);
QString PodzielNaLinie(const QString& tekst);
QString IntToStrZera(quint64 wartosc, int szerokosc);
// Names (without folder) of the files matching a mask such as "/dir/*.sql", sorted.
QStringList ListaPlikow(const QString& maska);

}  // namespace rpr
