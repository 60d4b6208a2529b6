#pragma once

#include <QPointer>

#include "shell/list/ListWindow.h"

class QLabel;

namespace rpr {

// What tells the three address dictionaries apart.
struct OpisSlownika {
    QString nazwa;     // objectName
    QString tytul;     // caption
    QString etykieta;  // side label
    db::DataSet* zbior = nullptr;
    db::DataSet* zbiorListy = nullptr;  // the lookup's dataset
    QString pole;                       // grid column, search field and main editor
    QString tytulKolumny;
    QString sortListy;  // the lookup dataset's sort field
    QList<list::DetailEditor> edytory;
    QString nowy;  // "Nowy" / "Nowa"
    QKeySequence skrotNowy, skrotPopraw, skrotUsun, skrotOdswiez;
    QString pytanieUsun;
    QString pytanieZamknij, tytulZamknij;
    bool zapisWsadowy = false;    // "Zapisz" and "Anuluj" also apply the pending batch
    bool filtr = false;           // the postal codes' search box
    bool kolorPrzycisku = false;  // unfocused selection in button-face colours
    bool dwuklikOkna = false;     // a double click on the window edits
};

OpisSlownika SlownikPowiatow();
OpisSlownika SlownikGmin();
OpisSlownika SlownikKodow();

// The list of one address dictionary (districts, communes or postal codes), edited in place in
// its detail panel: TFormPowiaty, TFormGminy and TFormKody.
class TFormSlownik : public list::ListWindow {
    Q_OBJECT
public:
    TFormSlownik(const OpisSlownika& opis, QWidget* parent = nullptr);
    ~TFormSlownik() override;

    const OpisSlownika& opis() const { return opis_; }
    // "Nowy", "Popraw", "Usuń", "Zapisz", "Anuluj".
    void Nowy();
    void Popraw();
    void Usun();
    bool Zapisz();
    void Anuluj();
    // The position label's text: the current row's number and the number of rows.
    QString Pozycja() const;

protected:
    bool mayClose() override;
    void listShown() override;
    void listClosed() override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void pokazPozycje();
    QWidget* edytorGlowny() const;
    OpisSlownika opis_;
    QLabel* pozycja_ = nullptr;
};

extern QPointer<TFormSlownik> FormPowiaty;
extern QPointer<TFormSlownik> FormGminy;
extern QPointer<TFormSlownik> FormKody;

// Registers the three dictionaries in the window registry.
void ZarejestrujSlowniki();

}  // namespace rpr
