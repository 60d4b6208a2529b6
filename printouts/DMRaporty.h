#pragma once

#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "core/db/DataSource.h"
#include "core/db/TqvADODataSet.h"
#include "printouts/OknoWydruku.h"
#include "printouts/engine/DataSetSource.h"
#include "printouts/engine/Report.h"
#include "printouts/engine/ui/DesignerModel.h"

class QMenu;

namespace rpr {

// The report data module: the engine, the datasets the templates read under their names, the
// variables answered by the engine's callback, the export menu, loading a template, the paper
// of envelopes, the dispatch to the printout window whose action ran and the counters of printed
// notifications. Shared by the printout windows through a use count (UzyjDMRaporty).
class TDMRaporty : public QObject {
    Q_OBJECT
public:
    explicit TDMRaporty(QObject* parent = nullptr);
    ~TDMRaporty() override;

    rpr::report::Report frxReport1;

    // --- Windows
    void ZarejestrujOkno(OknoWydruku* okno);
    void WyrejestrujOkno(OknoWydruku* okno);
    OknoWydruku* Okno(RodzajOknaWydruku rodzaj) const;

    // Asks the window whose action ran to resolve, load and prepare its template; false (and no
    // template in the engine) when it is not open or it refused.
    bool CoDrukowac(OknoWydruku* pytajace);
    // Loads a template file (read only) into the engine; false with the reason in `blad`.
    bool LoadReport(const QString& sciezka, QString* blad = nullptr);
    // The template loaded last (empty after a failed preparation).
    const QString& WczytanyWzorzec() const { return wczytany_; }
    QIODevice::OpenMode OstatniTrybOtwarcia() const { return tryb_; }
    // Empties the engine's template (after any failure of a window's CoDrukowac).
    void WyczyscWzorzec();
    // Paper name and size (millimetres) of every page, portrait.
    void ZmienStrone(const QString& pgRodzaj, int pgWysokosc, int pgSzerokosc, int pgOrientacja);
    // Restores the default template sRaport from the copy beside the program, after asking.
    void PrzywrocDomyslne(const QString& sRaport);

    // The export menu for the window whose "Eksport" button was pressed.
    QMenu* PopupMenu(OknoWydruku* pytajace);
    // Runs an export entry of the menu by its object name for a window; true when written.
    bool Eksportuj(const QString& nazwaAkcji, OknoWydruku* pytajace);

    // The value callback: "CzyDrTyp" and "stStopkaWydruku" (any letter case).
    QVariant WartoscZmiennej(const QString& nazwa) const;
    // What the templates may read, for the report designer: the sources with their fields and
    // the variables of the callback.
    report::DesignerFields PolaProjektanta() const;

    // --- Datasets, by their names in the module.
    db::TqvADODataSet* ADSZloszenieKas = nullptr;
    db::TqvADODataSet* ADSKasyI = nullptr;
    db::TqvADODataSet* ADSFirmy = nullptr;
    db::TqvADODataSet* ADSMInstal = nullptr;
    db::TqvADODataSet* ADSSerwDPrzegl = nullptr;
    db::TqvADODataSet* ADSPrzeglady = nullptr;
    db::TqvADODataSet* ADSFirmyAll = nullptr;
    db::TqvADODataSet* ADSKasyF = nullptr;
    db::TqvADODataSet* ADSMInstalF = nullptr;
    db::TqvADODataSet* ADSZlecenia = nullptr;
    db::TqvADODataSet* ADSLogZlecen = nullptr;
    db::TqvADODataSet* ADSPozDZlec = nullptr;
    db::TqvADODataSet* ADSUrzadzenia = nullptr;
    db::TqvADODataSet* ADSMInstalU = nullptr;
    db::TqvADODataSet* ADSFirmyU = nullptr;
    db::TqvADODataSet* ADSUrzadzenie = nullptr;
    db::TqvADODataSet* ADSCechy = nullptr;
    db::TqvADODataSet* ADSZleceniaU = nullptr;
    db::TqvADODataSet* ADSLogZlecU = nullptr;
    db::TqvADODataSet* ADSPozDZlecU = nullptr;
    db::TqvADODataSet* adsFirmDoZglPod = nullptr;
    db::TqvADODataSet* adsKasyDoZglPod = nullptr;
    db::TqvADODataSet* adsUsDoZglRpr = nullptr;
    db::TqvADODataSet* adsRoKasDoZglRpr = nullptr;
    db::TqvADODataSet* adsKasyDoZglRpr = nullptr;
    db::TqvADODataSet* adsRprDoZglRpr = nullptr;

    QList<db::TqvADODataSet*> zbiory() const;
    // The design SQL of a dataset (what the windows start from).
    QString SqlProjektu(const db::DataSet* ds) const;
    // Closes every dataset of the module.
    void ZamknijZbiory();

private:
    void UtworzZbiory();
    void UstawPolaWyliczane();
    void UstawZrodlaRaportu();
    void PoWydruku();
    void PoczatekDokumentu(bool poczatek);
    QWidget* rodzic(OknoWydruku* okno) const;

    std::map<RodzajOknaWydruku, OknoWydruku*> okna_;
    std::vector<std::unique_ptr<rpr::report::DataSetSource>> zrodla_;
    std::map<const db::DataSet*, QString> sqlProjektu_;
    QString wczytany_;
    QIODevice::OpenMode tryb_ = QIODevice::NotOpen;
    QMenu* menu_ = nullptr;
    OknoWydruku* eksportujace_ = nullptr;
};

// The module while any printout window uses it.
extern TDMRaporty* DMRaporty;
// A window that opens takes the module (created at the first use)...
TDMRaporty* UzyjDMRaporty();
// ...and gives it back when it closes; the last one frees it.
void ZwolnijDMRaporty();
int UzyciaDMRaporty();

// The footer line of the templates.
QString StopkaWydruku();

}  // namespace rpr
