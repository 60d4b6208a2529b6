#pragma once

#include <QPointer>
#include <memory>

#include "core/db/TqvADODataSet.h"
#include "printouts/Pisma.h"
#include "printouts/PrintoutWindow.h"
#include "printouts/RegulyWydrukow.h"
#include "printouts/UstawKoperte.h"
#include "printouts/engine/DataSetSource.h"

namespace Ui {
class TFormWydruki;
}

namespace rpr {

class ToggleSwitch;

// The register printouts: notifications to the tax office, letters, envelopes, protocols, the
// register card and the tables of registers, for one register or the ticked ones.
class TFormWydruki : public PrintoutWindow {
    Q_OBJECT
public:
    // `IDKasy`: the register the window prints; `tekst`: the additional text proposed.
    explicit TFormWydruki(qint64 IDKasy, const QString& tekst = {}, QWidget* parent = nullptr);
    ~TFormWydruki() override;

    // The numbers of the items of the built-in page.
    enum Pozycja {
        ZawiadomienieSerwisu, ZawiadomieniePodatnika, ZgloszenieReparantow, WniosekOOdczyt,
        InneZawiadomienia, Koperta, ProtokolPrzegladu, ProtokolWdrozenia, KartaKasy,
        ProtokolOdczytu, TabelaKasProsta, TabelaKasRozbudowana,
    };

    // --- OknoWydruku
    QString NazwaWzorca() const override;
    qint64 ReparantDoZgloszenia() const override;
    std::optional<int> WydrukDoLicznikow() const override;
    bool DrukZaznaczonych() const override;
    QVariant KasaDoLicznikow() const override { return IDKasy_; }

    // --- Window logic, callable without exec().
    int pozycja() const;
    void WybierzPozycje(int pozycja);
    void UstawDrukZaznaczonych(bool zaznaczone);
    // The signing technician chosen for the notifications (null: typed by hand).
    void UstawReparantaDoZgloszen(const QVariant& id);
    // The inspection technician of the register (null: none); written at once.
    void UstawReparantaDoPrzegladu(const QVariant& id);
    void acDataFiskalizacjiExecute();
    void acDzisiajExecute();
    bool acZmienKoperteExecute();
    void acFormLikwidacjiExecute();
    // The tables page's choice: 0 the list's registers, 1 a technician's, 2 a tax office's.
    void WybierzTabele(int wybor, const QVariant& klucz = {}, bool bezPrzegladu = false);
    // The same on the own-template page's options.
    void WybierzListeWlasnych(int wybor, const QVariant& klucz = {}, bool bezPrzegladu = false);
    // Read-out request page: the reason chosen, the text typed for another reason.
    void WybierzPowodOdczytu(int indeks);
    void WpiszInnyPowod(const QString& tekst);

    const ListyPism& pisma() const { return pisma_; }
    const QString& tekstDodatkowy() const { return dodText_; }
    db::DataSet& kasa() { return kasa_; }
    // The read-out protocol of the window's register, as the read-out request page shows it.
    db::DataSet& odczyt() { return odczyt_; }
    const rpr::Koperta& koperta() const { return koperta_; }
    ToggleSwitch* slDrukZaznaczonych() const { return slider_; }

protected:
    bool PrzygotujDane() override;
    void pageShown(bool own) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void PokazZawiadomienia();
    void RegulaPodpowiedzi();
    void PokazOdczyt();
    void UkryjOdczyt();
    void RegulaPowodu();
    void StronaOpcji(int indeks);
    void KopiujListeKas();
    void FiltrKas(int wybor, const QVariant& klucz, bool bezPrzegladu);
    void WczytajPismo();
    bool odczytEdytowalny() const;
    void ZapiszOdczyt();
    void Ustawienia(bool zapisz);
    void WypelnijListy();

    std::unique_ptr<Ui::TFormWydruki> ui_;
    qint64 IDKasy_;
    ToggleSwitch* slider_ = nullptr;
    db::TqvADODataSet kasa_;
    db::TqvADODataSet odczyt_;
    db::TqvADODataSet linieOdczytu_;
    // The read-out request and the read-out protocol print the protocol of the window's register
    // (and its lines); other printouts the shared one.
    std::unique_ptr<report::DataSetSource> zrodloOdczytu_;
    std::unique_ptr<report::DataSetSource> zrodloLinii_;
    report::DataSource* zrodloWspolne_ = nullptr;
    report::DataSource* zrodloLiniiWspolne_ = nullptr;
    ListyPism pisma_;
    rpr::Koperta koperta_;
    QString dodText_;
    QString sqlKasyI_;
    int stronaOpcji_ = -1;
    bool wczytywanie_ = false;
};

// The window while it is open.
extern QPointer<TFormWydruki> FormWydruki;

// "TFormWydruki" [register id, additional text, item]: the window modally for a register, the
// text proposed for the notifications and the item shown first (both optional).
void ZarejestrujOknoWydrukow();

}  // namespace rpr
