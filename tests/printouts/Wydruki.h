#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "BazaModulu.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/DMRaporty.h"
#include "printouts/Modalne.h"
#include "printouts/PrintoutWindow.h"
#include "printouts/engine/Template.h"
#include "shell/start/Sciezki.h"
#include "support/TestEnv.h"

namespace rpr::test {

// A template with one data band over `zrodlo` printing `tekst` (with [expressions]).
report::Template WzorzecListy(const QString& zrodlo, const QString& tekst);
// Writes it to a file.
void ZapiszWzorzec(const QString& plik, const report::Template& t);

// A printout window made from the kit that prints the template `nazwa`.
class OknoWydrukuTestowe : public PrintoutWindow {
public:
    OknoWydrukuTestowe(RodzajOknaWydruku rodzaj, QString nazwa, QString folderWlasnych = {});
    QString NazwaWzorca() const override { return nazwa; }
    bool PrzygotujDane() override;
    QString nazwa;
    int przygotowan = 0;
    bool odmow = false;
    bool rzuc = false;
    qint64 reparant = 0;
    std::optional<int> wydrukDoLicznikow;
    bool zaznaczone = false;
    bool zWycena = false;
    bool ProtokolZWycena() const override { return zWycena; }
    qint64 ReparantDoZgloszenia() const override { return reparant; }
    std::optional<int> WydrukDoLicznikow() const override { return wydrukDoLicznikow; }
    bool DrukZaznaczonych() const override { return zaznaczone; }
};

// Settings of the test in its own folder, before anything reads them.
struct UstawieniaTestu {
    TestEnv env;
};

// The main data module on a copy of the test database, the templates folder in the test's folder,
// dialogs and the preview recorded instead of shown.
class WydrukiTest : private UstawieniaTestu, public ModulBazyTest {
protected:
    WydrukiTest();
    ~WydrukiTest() override;

    QString folderWzorcow() const;
    std::unique_ptr<TModul_bazy> modul;
    TFormSciezki* sciezkiOkno = nullptr;
    QStringList pokazaneOkna;  // object names of the modal dialogs shown
    int podgladow = 0;
    std::function<int(QDialog&)> odpowiedzOkna;

private:
    PokazywanieWydrukow poprzednie_;
};

}  // namespace rpr::test
