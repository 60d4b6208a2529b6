#pragma once

#include <QDialog>
#include <QPointer>

#include "core/db/DataSource.h"
#include "core/db/TqvADODataSet.h"
#include "core/upgrade/OknoAktualizacji.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace rpr {

namespace db {
class DataSetModel;
}
class ToggleSwitch;

// Links the tax offices that users added (keys above 357) to the offices of the reference list,
// one by one; closes with OK once every office is linked.
class TFormUstawZNovitus : public QDialog {
    Q_OBJECT
public:
    explicit TFormUstawZNovitus(db::Connection& con, QWidget* parent = nullptr);
    ~TFormUstawZNovitus() override;

    // Opens the datasets (the upgrade does it on its own connection).
    void OtworzZbiory();
    // What showing does: the information box, the counter and the proposal.
    void Przygotuj();
    void Odswiez();
    void Propozycja();
    void ZatwierdzINastepny();
    void Poprzedni();

    db::TqvADODataSet adsUS;
    db::TqvADODataSet adsUS_new;
    db::TqvADODataSet adsIleRec;
    db::DataSource dsUS_new;

    ToggleSwitch* AdvSmoothSlider1 = nullptr;
    QLabel* lbNazwa = nullptr;
    QLabel* lbAdres = nullptr;
    QLabel* lbKodPocztowy = nullptr;
    QLabel* lbMiejscowosc = nullptr;
    QTableView* grdUS_new = nullptr;
    QPushButton* btnPropozycja = nullptr;
    QCheckBox* chkMiejscowosc = nullptr;
    QCheckBox* chkWszystkie = nullptr;
    QLabel* lbWszystkie = nullptr;
    QLabel* lbBrakPropozycji = nullptr;
    QLabel* lbPozostalo = nullptr;
    QPushButton* btnPoprzedni = nullptr;
    QPushButton* btnZatwierdz = nullptr;
    QPushButton* btnZamknij = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PokazUrzad();
    // An office is current (not past the last one) and can be linked.
    bool jestUrzadDoPowiazania() const;
    void OgraniczDoMiejscowosci(bool ogranicz);
    void WszystkieUrzedy(bool wszystkie);
    void PokazBiezacyWierszListy();

    db::DataSetModel* model_ = nullptr;
    QString szablonLicznika_;
    bool przygotowane_ = false;
};

extern QPointer<TFormUstawZNovitus> FormUstawZNovitus;

// The dialog for the upgrade of the schema.
class PowiazanieUrzedowQt : public PowiazanieUrzedow {
public:
    int Powiaz(db::Connection& con, bool wszystkieDane) override;
};

// Installs the windows of the registries that earlier layers reach through interfaces.
void ZarejestrujOknaRejestrow();

}  // namespace rpr
