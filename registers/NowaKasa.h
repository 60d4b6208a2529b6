#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/moduly/RegulyKasy.h"
#include "shell/FormStorage.h"
#include "shell/FormaBazowa.h"

namespace Ui {
class TframKasaDanePodst;
class TframDanePodanika;
class TframKasaDaneDodatk;
class TframInicjalizacjaKasy;
class TframPrzegladKasy;
}  // namespace Ui

class QAction;
class QCheckBox;
class QStackedWidget;

namespace rpr {

class TdmKasaData;
class TframWybReparantow;

// The frames edit dmKasaData's fqKasy (its k-names); each page's rules run while it is shown.

// Basic data: producer, model, numbers, sale and warranty.
class TframKasaDanePodst : public QWidget {
    Q_OBJECT
public:
    explicit TframKasaDanePodst(QWidget* parent = nullptr);
    ~TframKasaDanePodst() override;
    void Pokaz();
    // The page may be left: the unique number is not another register's and the required
    // values are there (an error balloon at the first missing one, which gets the focus).
    bool MoznaOpuscic();
    void cbProducentEditChange();
    void cbModelKasyEditExit();
    void edNrUnikatowyEditEnter();
    void edNrUnikatowyEditExit();
    void deDataSprzedazyExit();
    bool bCanExit() const { return nr_.bCanExit(); }

private:
    std::unique_ptr<Ui::TframKasaDanePodst> ui_;
    NrUnikatowyKreatora nr_;
};

// The taxpayer and the place.
class TframDanePodanika : public QWidget {
    Q_OBJECT
public:
    explicit TframDanePodanika(QWidget* parent = nullptr);
    ~TframDanePodanika() override;
    // Locks the taxpayer to the taxpayer list's (`podatnikListy`) when that list exists.
    void Pokaz();
    qint64 podatnikListy = 0;
    // Another taxpayer always clears the place; its places are offered at once.
    void cbPodatnikEditChange();
    void cbPodatnikEditExit();

private:
    // With a taxpayer its places are open and the place actions follow the rights; without one
    // the places close, its NIP and address are cleared and both actions are disabled.
    void wlaczAkcjeMiejsc();
    // With a place "Edycja m. instal." is enabled, without one the place's address is cleared.
    void regulaMiejsca();
    qint64 podatnik() const;
    std::unique_ptr<Ui::TframDanePodanika> ui_;
};

class TframKasaDaneDodatk : public QWidget {
    Q_OBJECT
public:
    explicit TframKasaDaneDodatk(QWidget* parent = nullptr);
    ~TframKasaDaneDodatk() override;
    // Focuses the registration number.
    void Pokaz();

private:
    std::unique_ptr<Ui::TframKasaDaneDodatk> ui_;
};

// The installation: seals, owner's representative, the installation date as fiscalisation.
class TframInicjalizacjaKasy : public QWidget {
    Q_OBJECT
public:
    explicit TframInicjalizacjaKasy(QWidget* parent = nullptr);
    ~TframInicjalizacjaKasy() override;
    void Pokaz();
    // The installation may be saved: it has its date (else an error balloon at the date, which
    // gets the focus).
    bool MoznaZapisac();
    void edWlascicKasyChange();
    void acUstWlascExecute();
    void deEditDataInstalacjiExit();
    QAction* acUstWlasc = nullptr;

private:
    std::unique_ptr<Ui::TframInicjalizacjaKasy> ui_;
    bool zPodatnika_ = false;
};

// Inspection settings and the end-of-memory estimate.
class TframPrzegladKasy : public QWidget {
    Q_OBJECT
public:
    explicit TframPrzegladKasy(QWidget* parent = nullptr);
    ~TframPrzegladKasy() override;
    void Pokaz();
    void spinEditCzestRapDobChange();
    void spinEditIloscRapDobChange();
    void DataLubOkresExit();

private:
    std::unique_ptr<Ui::TframPrzegladKasy> ui_;
};

// "Nowe urządzenie fiskalne": a new register over six pages. The register is saved when the
// user goes past "Dane dodatkowe"; "Zapisz" on the last page saves the rest.
class TfrmNowaKasa : public TfrmWizard {
    Q_OBJECT
public:
    explicit TfrmNowaKasa(QWidget* parent = nullptr);
    ~TfrmNowaKasa() override;

    int StronaBiezaca() const;
    // Goes to page `na` when the page rules allow it; false when the page is kept.
    bool PrzejdzDo(int na);
    void acDalejExecute() { PrzejdzDo(StronaBiezaca() + 1); }
    void acWsteczExecute() { PrzejdzDo(StronaBiezaca() - 1); }
    void acZapiszExecute();
    void acAnulujExecute();
    // The wizard's actions by name ("acDalej", "acWstecz", "acAnuluj", "AcZamknij", "acZapisz").
    QAction* akcja(const char* nazwa) const;
    // What the third button runs on the current page.
    QAction* akcjaTrzeciegoPrzycisku() const;

    qint64 iKasaID = 0;
    qint64 iProdID = 0;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void pokazStrone(int i);
    void anulujWiersz();
    QLabel* lbStrona = nullptr;  // the current page's caption
    QPointer<TdmKasaData> wlasnyModul_;
    QStackedWidget* pgNowaKasa = nullptr;
    TframKasaDanePodst* podst_ = nullptr;
    TframDanePodanika* podatnik_ = nullptr;
    TframKasaDaneDodatk* dodatk_ = nullptr;
    TframWybReparantow* reparanci_ = nullptr;
    TframInicjalizacjaKasy* inicjalizacja_ = nullptr;
    TframPrzegladKasy* przeglad_ = nullptr;
    QCheckBox* chboxDrukowanie = nullptr;
    std::unique_ptr<FormStorage> ustawienia_;  // chboxDrukowanie
};

extern QPointer<TfrmNowaKasa> frmNowaKasa;

// Registers the modal entry "TfrmNowaKasa" (the register's id, 0 when none was saved).
void ZarejestrujNowaKase();

}  // namespace rpr
