#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "core/db/Command.h"
#include "core/db/Connection.h"
#include "core/db/DataSource.h"
#include "core/db/TqvADODataSet.h"

namespace rpr {

// The datasets a window needs opened.
using TablicaTabel = QList<db::DataSet*>;

// The main data module: the connection to the main database and the shared datasets through
// which the windows read and write the tables. Creating it connects (see PodlaczBaze).
class TModul_bazy : public QObject {
    Q_OBJECT
public:
    explicit TModul_bazy(QObject* parent = nullptr);
    ~TModul_bazy() override;

    // Connects to the file named by the paths window and checks the schema version; a missing
    // file shows the paths window again, a failure ends the program.
    void PodlaczBaze();
    // Reads the schema version, upgrades an older schema after the user's consent, refuses a
    // newer one (throws with the text for the user).
    void SprawdzWersjeBazy(quint16& Wersja);
    // Opens, in order, the datasets that are closed; open ones stay as they are.
    void OtworzBazy(const TablicaTabel& Tabele);
    // Refreshes, keeping the current record, every dataset whose unique table is sTabela
    // (any letter case), except the one named sDatasetName.
    void ZrobRequery(const QString& sTabela, const QString& sDatasetName);
    // Closes every open dataset, remembering which were open, and disconnects.
    bool Zamknij_bazy();
    // Reconnects and reopens exactly the datasets that Zamknij_bazy closed; false when it
    // never ran.
    bool Otworz_bazy();
    // Compaction after the user's consent, with the shared datasets closed around it and
    // reopened in every case; true when it succeeded.
    bool KompaktujBaze();

    // Every dataset of the module in component order.
    QList<db::TqvADODataSet*> zbiory() const;
    db::TqvADODataSet* zbior(const QString& nazwa) const;

    db::Connection ADOConReparant;

    // Work objects whose text each user replaces.
    db::TqvADODataSet* ADSRoboczy = nullptr;
    db::Command ACMDRob;
    // Removes the technicians' assignments of a deleted register.
    db::Command acmdDelSerwisKasy;
    // Draws candidates for the random keys of orders and protocols (NoweLosoweID).
    std::function<int()> LosowanieID;

    // Registers.
    db::TqvADODataSet* ADSKasy = nullptr;
    db::TqvADODataSet* ADSKasyDZlec = nullptr;
    db::TqvADODataSet* ADSKasyF = nullptr;
    // Taxpayers.
    db::TqvADODataSet* ADSFirmy = nullptr;
    db::TqvADODataSet* ADSFirmyAll = nullptr;
    db::TqvADODataSet* ADSFirmZlKas = nullptr;
    db::TqvADODataSet* ADSFirmyUrz = nullptr;
    // Register models and manufacturers.
    db::TqvADODataSet* ADSTypKasy = nullptr;
    db::TqvADODataSet* ADSTypKasyAll = nullptr;
    db::TqvADODataSet* AQTypKasyAll = nullptr;
    db::TqvADODataSet* ADSProducent = nullptr;
    db::TqvADODataSet* ADSProdKon = nullptr;
    // Installation places.
    db::TqvADODataSet* ADSMInstal = nullptr;
    db::TqvADODataSet* ADSMInstalAll = nullptr;
    db::TqvADODataSet* ADSMInstalF = nullptr;
    db::TqvADODataSet* ADSMInstaDZlec = nullptr;
    db::TqvADODataSet* ADSMInstUrz = nullptr;
    // Orders.
    db::TqvADODataSet* ADSZlecKas = nullptr;
    db::TqvADODataSet* ADSListaZlecen = nullptr;
    db::TqvADODataSet* ADSLogZlKas = nullptr;
    db::TqvADODataSet* ADSLogZlec = nullptr;
    db::TqvADODataSet* ADSPozDZlec = nullptr;
    db::TqvADODataSet* ADSCoDostarczono = nullptr;
    db::TqvADODataSet* ADSObjawy = nullptr;
    // Register events.
    db::TqvADODataSet* ADSHPrzegl = nullptr;
    db::TqvADODataSet* ADSWymMod = nullptr;
    db::TqvADODataSet* ADSProtOdczytu = nullptr;
    db::TqvADODataSet* ADSProtOdSzczeg = nullptr;
    db::TqvADODataSet* adsHistMI = nullptr;
    db::TqvADODataSet* adsSerwisnKas = nullptr;
    // Technicians.
    db::TqvADODataSet* ADSSerw = nullptr;
    db::TqvADODataSet* ADSLegitym = nullptr;
    db::TqvADODataSet* ADSUprawn = nullptr;
    db::TqvADODataSet* ADSUprawnAll = nullptr;
    db::TqvADODataSet* ADSIleKas1 = nullptr;
    db::TqvADODataSet* ADSIleKas2 = nullptr;
    // Company, users, templates.
    db::TqvADODataSet* ADSSerwis = nullptr;
    db::TqvADODataSet* ADSUsers = nullptr;
    db::TqvADODataSet* adsUser = nullptr;
    db::TqvADODataSet* adsWzorceWydruku = nullptr;
    // Dictionaries.
    db::TqvADODataSet* ADSUs = nullptr;
    db::TqvADODataSet* ADSNip = nullptr;
    db::TqvADODataSet* ADSWoj = nullptr;
    db::TqvADODataSet* ADSPow = nullptr;
    db::TqvADODataSet* ADSGminy = nullptr;
    db::TqvADODataSet* ADSKody = nullptr;
    db::TqvADODataSet* ADSTrybZaw = nullptr;
    db::TqvADODataSet* ADSTowary = nullptr;
    db::TqvADODataSet* ADSRTowaru = nullptr;
    db::TqvADODataSet* ADSVat = nullptr;
    db::TqvADODataSet* ADSTeksty = nullptr;
    db::TqvADODataSet* adsBranza = nullptr;
    // Devices.
    db::TqvADODataSet* ADSUrzadzenia = nullptr;
    db::TqvADODataSet* ADSUrzadzeniaF = nullptr;
    db::TqvADODataSet* ADSUrzadzDZlec = nullptr;
    db::TqvADODataSet* ADSHPrzUrzadzen = nullptr;
    db::TqvADODataSet* ADSRodzUrzadz = nullptr;
    db::TqvADODataSet* ADSModUrzR = nullptr;
    db::TqvADODataSet* ADSCechyUrz = nullptr;

    // Data sources, one per dataset ("DS" and the dataset's name without its prefix).
    db::DataSource* DSKasy = nullptr;
    db::DataSource* DSKasyDZlec = nullptr;
    db::DataSource* DSKasyF = nullptr;
    db::DataSource* DSFirmy = nullptr;
    db::DataSource* DSFirmyALL = nullptr;
    db::DataSource* DSFirmZlKas = nullptr;
    db::DataSource* DSFirmyUrz = nullptr;
    db::DataSource* DSTypKasy = nullptr;
    db::DataSource* DSTypKasyAll = nullptr;
    db::DataSource* DSAQTypKasyAll = nullptr;
    db::DataSource* DSProducent = nullptr;
    db::DataSource* DSProdKon = nullptr;
    db::DataSource* DSMInstal = nullptr;
    db::DataSource* DSMInstalAll = nullptr;
    db::DataSource* DSMInstalF = nullptr;
    db::DataSource* DSMInstaDZlec = nullptr;
    db::DataSource* DSMInstUrz = nullptr;
    db::DataSource* DSZlecKasy = nullptr;
    db::DataSource* DSListaZlecen = nullptr;
    db::DataSource* DSLogZlKas = nullptr;
    db::DataSource* DSLogZlec = nullptr;
    db::DataSource* DSPozDZlec = nullptr;
    db::DataSource* DSCoDostarczono = nullptr;
    db::DataSource* DSObjawy = nullptr;
    db::DataSource* DSHPrzegl = nullptr;
    db::DataSource* DSWymMod = nullptr;
    db::DataSource* DSProtOdczytu = nullptr;
    db::DataSource* DSProtOdSzczeg = nullptr;
    db::DataSource* DSHistMI = nullptr;
    db::DataSource* DSSerwisnKas = nullptr;
    db::DataSource* DSSerw = nullptr;
    db::DataSource* DSLegitym = nullptr;
    db::DataSource* DSUprawn = nullptr;
    db::DataSource* DSUprawnAll = nullptr;
    db::DataSource* DSIleKas1 = nullptr;
    db::DataSource* DSIleKas2 = nullptr;
    db::DataSource* DSSerwis = nullptr;
    db::DataSource* DSUsers = nullptr;
    db::DataSource* DSUser = nullptr;
    db::DataSource* DSWzorceWydruku = nullptr;
    db::DataSource* DSUs = nullptr;
    db::DataSource* DSNip = nullptr;
    db::DataSource* DSWoj = nullptr;
    db::DataSource* DSPow = nullptr;
    db::DataSource* DSGminy = nullptr;
    db::DataSource* DSKody = nullptr;
    db::DataSource* DSTrybZaw = nullptr;
    db::DataSource* DSTowary = nullptr;
    db::DataSource* DSRTowaru = nullptr;
    db::DataSource* DSVat = nullptr;
    db::DataSource* DSTeksty = nullptr;
    db::DataSource* DSBranza = nullptr;
    db::DataSource* DSUrzadzenia = nullptr;
    db::DataSource* DSUrzadzeniaF = nullptr;
    db::DataSource* DSUrzadzDZlec = nullptr;
    db::DataSource* DSHPrzUrzadzen = nullptr;
    db::DataSource* DSRodzUrzadz = nullptr;
    db::DataSource* DSModUrzR = nullptr;
    db::DataSource* DSCechyUrz = nullptr;

private:
    void UtworzZbiory();
    void UstawUzytkownikow();
    // Business rules in the datasets' events.
    void UstawReguly();
    void UstawPolaWyliczane();
    void UstawTekstyPol();
    void UstawRegulyProtokolow();
    void UstawRegulyWstawiania();
    void UstawAnulowanieZrodel();
    void NadajKluczLosowy(db::DataSet& ds);
    void WybierzTowar(db::DataSet& pozycja);
    // Before an item is posted: false when it has no goods or its goods do not exist; goods taken
    // in this edit without their code, name, price and VAT take them now.
    bool DopelnijTowar(db::DataSet& pozycja);
    void NadajKodMiejsca(db::DataSet& miejsce);
    int NastepnyNumerMiejsca(qint64 firmaId);
    void UsunZaleznePozycjeZlecenia(db::DataSet& zlecenie);
    void SprawdzNazweRodzaju(db::Field& nazwa);
    // Rules that update the open windows.
    void UstawRegulyOkien();
    void PokazKolumneTowaru();
    void OdmowNazwyRodzaju();
    // Shared events of the datasets.
    void PoOtwarciu(db::DataSet& ds);
    void PoZapisie(db::DataSet& ds);

    std::vector<bool> otwarte_;  // open state of each dataset, remembered by Zamknij_bazy
    bool zamkniete_ = false;
    QString plikBazy_;
};

// The main data module while it exists.
extern TModul_bazy* Modul_bazy;

// Copies the logged-in user's flags (the current row of adsUser) into PrawaUzytkownika; does
// nothing without the main data module or while adsUser is closed.
void WczytajUprawnienia();

}  // namespace rpr
