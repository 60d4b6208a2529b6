#include "registers/ListaKas.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "registers/PodpowiedzKas.h"
#include "shell/WindowRegistry.h"
#include "shell/list/LetterCase.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/StatusPanels.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/ZegarJednorazowy.h"
#include "ui_ListaKasPanele.h"

namespace rpr {

QPointer<TFrmListaKasTC> FrmListaKasTC;

namespace {

QList<list::ListColumn> KolumnyKartoteki() {
    const auto k = [](const char* pole, const char* tytul, bool ukryta = false) {
        return list::ListColumn{QString::fromLatin1(pole), QString::fromUtf8(tytul), ukryta};
    };
    return {k("NrUnikatowy", "Nr unikatowy"), k("NrSeryjny", "Nr seryjny"), k("Nazwa", "Model"),
            k("Kodfirmy", "Kod firmy"), k("KodMInst", "Miejsce instalacji"),
            k("DataOstPrzegladu", "Ostatni przegląd"), k("DataSprzedazy", "Data sprzedaży"),
            k("DataFiskalizacji", "Data fiskalizacji"), k("Wybrana", "Wybrana"),
            k("Nip", "NIP", true), k("NazwaFirmy", "Nazwa firmy", true),
            k("DataNastPrzegladu", "Następny przegląd", true), k("Ulica", "Ulica", true),
            k("KodPocztowy", "Kod pocztowy", true), k("Miasto", "Miasto", true),
            k("IReparant", "Reparant", true), k("IIReparant", "II reparant", true),
            k("CoIlePrzeglad", "Co ile przegląd", true),
            k("NrEwidencyjny", "Nr ewidencyjny", true), k("NrGwar", "Nr gwarancji", true),
            k("DataLikwidacji", "Data likwidacji", true), k("IloscRap", "Ilość raportów", true),
            k("PozostIloscRap", "Pozostało raportów", true)};
}

}  // namespace

TFrmListaKasTC::TFrmListaKasTC(QWidget* parent)
    : ListWindow(parent), ui_(std::make_unique<Ui::ListaKasPanele>()) {
    TModul_bazy& m = *Modul_bazy;
    m.OtworzBazy({m.ADSKasy, m.ADSProducent, m.ADSFirmyAll, m.ADSTypKasyAll, m.ADSFirmy,
                  m.ADSMInstal});
    sqlKartoteki_ = m.ADSKasy->commandText();
    list::ListDeclaration d;
    d.name = QStringLiteral("FrmListaKasTC");
    d.caption = QStringLiteral("Lista Kas");
    d.sideLabel = QStringLiteral("Kartoteka kas ");
    d.moduleWindow = OknoListy::FrmListaKasTC;
    d.dataSet = m.ADSKasy;
    d.gridName = QStringLiteral("gridListaKas");
    d.columns = KolumnyKartoteki();
    d.keyField = QStringLiteral("ID");
    d.initialSort = sortAktywne_;
    d.search = list::SearchKind::SearchOrFilter;
    d.filterText = [this](const QString&) { return FiltrListyKas(warunki()); };
    d.gridKeysLeftToGrid = QStringLiteral("\"'");
    d.boxRefusedChars = QStringLiteral("'");
    d.cancelFilterName = QStringLiteral("ActionAnulujFiltr");
    d.keepRowOnCancelFilter = true;
    d.refreshName = QStringLiteral("AcRefreshKasy");
    d.refresh = list::RefreshKind::LocateByKey;
    d.refreshShortcut = QKeySequence(Qt::Key_F5);
    d.statusPanels = {200, 150, 80, 0};
    d.countPanel = 2;
    d.statePanel = 3;
    d.countCaption = QStringLiteral("Liczba kas:");
    d.storeSettings = true;
    declare(std::move(d));

    auto* panele = new QWidget(this);
    ui_->setupUi(panele);
    detailArea()->addWidget(panele);
    list::bindFieldsByName(ui_->pglpKasyDPrzegladu, dataSource());
    addFilterEdits({ui_->EdUlica, ui_->EdKodP, ui_->EdMiasto});
    ui_->DateEditOdkadPatrzec->setDate(ui().now().date());
    UstawPodpowiedziKas(grid(), jakichKas());
    grid()->cellColours = [this](int wiersz, const QString& pole, list::CellColours& c) {
        db::DataSet& ds = dataSet();
        const auto wartosc = [&](const char* p) {
            const db::Field* f = ds.findField(QString::fromLatin1(p));
            return f ? ds.rowValue(wiersz, f->index()) : QVariant();
        };
        StanSiatkiKas s;
        s.stronaDoPrzegladu = strona_ == StronaDoPrzegladu;
        s.rodzajDaty = ui_->rbDataPrzegladu->isChecked() ? RodzajDatyKas::Przegladu
                                                          : RodzajDatyKas::ZapelnieniaModulu;
        s.filtr = warunki();
        s.poleSortu = sortField();
        s.obaStatusy =
            ui_->chboxKasyAktywne->isChecked() && ui_->chboxKasyZlikwidowane->isChecked();
        s.dzis = ui().now().date();
        const QVariant data = wartosc(s.rodzajDaty == RodzajDatyKas::Przegladu
                                          ? "DataNastPrzegladu"
                                          : "DataWyliczRap");
        WierszKasy w{wartosc("NrUnikatowy").toString(), wartosc("Status").toInt(),
                     data.toDouble() > 0 ? db::DataZSerialu(data.toDouble()) : QDate()};
        const db::Field* f = ds.findField(pole);
        const QString tekst = f ? ds.rowValue(wiersz, f->index()).toString() : QString();
        const KoloryKomorkiKas k = KoloryKomorkiKasy(s, w, pole, tekst);
        if (k.tlo.isValid()) c.background = k.tlo;
        if (k.czcionka.isValid()) c.text = k.czcionka;
    };

    connect(ui_->chboxKasyAktywne, &QCheckBox::clicked, this, [this] { UstawStatus(); });
    connect(ui_->chboxKasyZlikwidowane, &QCheckBox::clicked, this, [this] { UstawStatus(); });
    for (QCheckBox* b : {ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3, ui_->CheckBox4})
        connect(b, &QCheckBox::clicked, this, [this] { UstawParametryDoPrzegladu(); });
    for (QDateEdit* e : {ui_->DateEditOdkadPatrzec, ui_->DateEditDokadPatrzec})
        connect(e, &QDateEdit::dateChanged, this, [this] { UstawParametryDoPrzegladu(); });
    connect(ui_->rbDataPrzegladu, &QRadioButton::clicked, this, [this] { PokazDoPrzegladu(); });
    connect(ui_->rbDataZapModulu, &QRadioButton::clicked, this, [this] { PokazDoPrzegladu(); });
    connect(ui_->pglstListaKas, &QTabWidget::currentChanged, this,
            [this](int s) { Bezpiecznie([&] { UstawStrone(s); }); });

    const auto akcja = [this](const char* nazwa, const char* tytul, QKeySequence skrot,
                              void (TFrmListaKasTC::*f)()) {
        addListAction({QString::fromLatin1(nazwa), QString::fromUtf8(tytul), skrot,
                       [this, f] { (this->*f)(); }});
    };
    akcja("AcInsertKase", "Nowa", QKeySequence(Qt::Key_Insert),
          &TFrmListaKasTC::AcInsertKaseExecute);
    akcja("AcPoprawKase", "Popraw", QKeySequence(Qt::Key_F2), &TFrmListaKasTC::AcPoprawKaseExecute);
    akcja("AcDeleteKase", "Usuń kasę", QKeySequence(Qt::CTRL | Qt::Key_Delete),
          &TFrmListaKasTC::AcDeleteKaseExecute);
    akcja("acPrzywrocEdit", "Przywróć", {}, &TFrmListaKasTC::acPrzywrocEditExecute);
    akcja("acZmianaMIEdit", "Zmiana \r\nmiejsca instalacji", {},
          &TFrmListaKasTC::acZmianaMIEditExecute);
    akcja("acKsiazkaSerwisowa", "Ksiazka serwisowa", {}, &TFrmListaKasTC::acKsiazkaSerwisowaExecute);
    akcja("AcWyszukajWGFirm", "Szukaj firmy", {}, &TFrmListaKasTC::AcWyszukajWGFirmExecute);
    onGridDoubleClick = [this] {
        if (dataSet().active() && !dataSet().isEmpty())
            AcPoprawKaseExecute();
        else
            AcInsertKaseExecute();
    };

    const auto zaznaczanie = [this](const char* nazwa, const char* tytul, auto zmiana) {
        addListAction({QString::fromLatin1(nazwa), QString::fromUtf8(tytul), {}, [this, zmiana] {
                           Klepsydra k;
                           zmiana();
                           Modul_bazy->ZrobRequery(QStringLiteral("k_Kasy"), QString());
                       }});
    };
    zaznaczanie("acZaznWszystkie", "Zaznacz widoczne", [this] {
        ZmienZaznaczenie(Modul_bazy->ADOConReparant, WidoczneKasy(dataSet(), QStringLiteral("ID")),
                         ZmianaZaznaczenia::Zaznacz);
    });
    zaznaczanie("acOdwrZaznacz", "Odwróć zaznaczenie", [this] {
        ZmienZaznaczenie(Modul_bazy->ADOConReparant, WidoczneKasy(dataSet(), QStringLiteral("ID")),
                         ZmianaZaznaczenia::Odwroc);
    });
    zaznaczanie("acOdznaczWszystkie", "Odznacz wszystkie",
                [] { OdznaczWszystkieKasy(Modul_bazy->ADOConReparant); });

    FrmListaKasTC = this;
    finishCreate();
    UstawStatus();
}

// ADSKasy is left with the file query for the other windows.
TFrmListaKasTC::~TFrmListaKasTC() {
    if (strona_ == StronaDoPrzegladu) Bezpiecznie([&] { PokazKartoteke(); });
}

void TFrmListaKasTC::pokazLiczbe() {
    if (statusBar())
        statusBar()->setPanelText(
            2, db::FormatujLiczbe(dataSet().active() ? dataSet().recordCount() : 0,
                                  QStringLiteral("#,##0")));
}

int TFrmListaKasTC::strona() const { return strona_; }

QString TFrmListaKasTC::jakichKas() const {
    return strona_ == StronaDoPrzegladu ? QStringLiteral("wymagających przeglądu")
                                        : QStringLiteral("aktywnych");
}

WarunkiFiltraKas TFrmListaKasTC::warunki() const {
    WarunkiFiltraKas w;
    w.tekst = searchBox() ? searchBox()->text() : QString();
    w.filtrowanie = filterMode();
    w.ulica = ui_->EdUlica->text();
    w.kodP = ui_->EdKodP->text();
    w.miasto = ui_->EdMiasto->text();
    for (const KolumnaFiltraKas& k : kKolumnyFiltraKas)
        if (reguly::Preferencja(QString::fromLatin1(k.preferencja)).toBool())
            w.kolumny << QString::fromLatin1(k.pole);
    return w;
}

void TFrmListaKasTC::UstawStatus() {
    ui_->chboxKasyAktywne->setChecked(UstawParametryStatusu(
        dataSet(), ui_->chboxKasyAktywne->isChecked(), ui_->chboxKasyZlikwidowane->isChecked()));
    Modul_bazy->ZrobRequery(QStringLiteral("k_Kasy"), QString());
    pokazLiczbe();
}

void TFrmListaKasTC::PokazKartoteke() {
    db::DataSet& ds = dataSet();
    ds.close();
    ds.setCommandText(sqlKartoteki_);
    ds.setParameter(QStringLiteral("Status"), 1);
    ds.setParameter(QStringLiteral("Status2"), 2);
    ds.setFiltered(false);
    ds.open();
    UstawStatus();
}

void TFrmListaKasTC::PokazDoPrzegladu() {
    Klepsydra k;
    db::DataSet& ds = dataSet();
    const RodzajDatyKas rodzaj = ui_->rbDataPrzegladu->isChecked()
                                     ? RodzajDatyKas::Przegladu
                                     : RodzajDatyKas::ZapelnieniaModulu;
    ds.close();
    ds.setCommandText(SqlKasDoPrzegladu(sqlKartoteki_, rodzaj));
    ds.setParameter(QStringLiteral("Status"), 1);
    ds.setParameter(QStringLiteral("Status2"), 2);
    const int naprzod = reguly::Preferencja(QStringLiteral("JvSpEOIleNaprzodEdit")).toInt();
    {
        const QSignalBlocker b(ui_->DateEditDokadPatrzec);
        ui_->DateEditDokadPatrzec->setDate(ui().now().date().addDays(naprzod));
    }
    ds.setParameter(QStringLiteral("warunekOD"), db::DoSerialu(ui_->DateEditOdkadPatrzec->date()));
    ds.setParameter(QStringLiteral("warunek"), db::DoSerialu(ui_->DateEditDokadPatrzec->date()));
    UstawParametryDoPrzegladu();
    if (!ds.active()) ds.open();
}

void TFrmListaKasTC::UstawParametryDoPrzegladu() {
    db::DataSet& ds = dataSet();
    if (!ds.commandText().contains(QLatin1String("warunek"))) return;
    Klepsydra k;
    ds.setParameter(QStringLiteral("warunekOD"), db::DoSerialu(ui_->DateEditOdkadPatrzec->date()));
    ds.setParameter(QStringLiteral("warunek"), db::DoSerialu(ui_->DateEditDokadPatrzec->date()));
    const std::array<int, 4> t =
        ParametryTrybow({ui_->CheckBox1->isChecked(), ui_->CheckBox2->isChecked(),
                         ui_->CheckBox3->isChecked(), ui_->CheckBox4->isChecked()});
    for (int i = 0; i < 4; ++i) ds.setParameter(QStringLiteral("Tryb%1").arg(i + 1), t[i]);
    UstawStatus();
}

void TFrmListaKasTC::UstawStrone(int s) {
    if (ui_->pglstListaKas->currentIndex() != s) return ui_->pglstListaKas->setCurrentIndex(s);
    if (s == strona_ && dataSet().active()) return;
    QString& stary = strona_ == StronaDoPrzegladu ? sortDoPrzegladu_ : sortAktywne_;
    if (!dataSet().sort().isEmpty()) stary = dataSet().sort();
    strona_ = s;
    if (s == StronaDoPrzegladu)
        PokazDoPrzegladu();
    else
        PokazKartoteke();
    runFilter();
    UstawPodpowiedziKas(grid(), jakichKas());
    const QString sort = s == StronaDoPrzegladu ? sortDoPrzegladu_ : sortAktywne_;
    if (!sort.isEmpty()) Bezpiecznie([&] { dataSet().setSort(sort); });
    Bezpiecznie([&] { dataSet().first(); });
    pokazLiczbe();
}

void TFrmListaKasTC::listClosed() {
    if (strona_ == StronaDoPrzegladu) Bezpiecznie([&] { PokazKartoteke(); });
    db::DataSet& ds = dataSet();
    if (ds.filtered()) ds.setFiltered(false);
}

namespace {

QVariant IdKasy(db::DataSet& ds) {
    return ds.active() && !ds.isEmpty() ? ds.fieldByName(QStringLiteral("ID")).value() : QVariant();
}

}  // namespace

void TFrmListaKasTC::AcInsertKaseExecute() {
    Klepsydra k;
    iNowaKasaID = WindowRegistry::global().run(QStringLiteral("TfrmNowaKasa"), nullptr).toLongLong();
    if (iNowaKasaID != 0) ZnajdzKase();
}

bool TFrmListaKasTC::ZnajdzKase() {
    if (iNowaKasaID == 0) return false;
    db::DataSet& ds = dataSet();
    ui().wait(500);  // the saving connection's rows reach this one
    Klepsydra k;
    ds.requery();
    if (ds.locate(QStringLiteral("ID"), iNowaKasaID)) return true;
    Modul_bazy->Zamknij_bazy();
    Modul_bazy->Otworz_bazy();
    if (ds.active()) ds.requery();
    const bool jest = ds.locate(QStringLiteral("ID"), iNowaKasaID);
    pokazLiczbe();
    return jest;
}

void TFrmListaKasTC::AcPoprawKaseExecute() {
    Klepsydra k;
    db::DataSet& ds = dataSet();
    if (!ds.active() || ds.isEmpty()) {
        ui().balloonHint(ui_->pglstListaKas, RodzajDymka::Blad, QStringLiteral("Błąd"),
                         QStringLiteral("Aktualna lista kas jest pusta!"), 10000);
        return;
    }
    WindowRegistry::global().run(QStringLiteral("TFormKasy"), nullptr, {1, true});
    refresh();
    for (db::DataSet* z : {static_cast<db::DataSet*>(Modul_bazy->ADSMInstal),
                           static_cast<db::DataSet*>(Modul_bazy->ADSFirmy)})
        if (z->active()) z->requery();
}

void TFrmListaKasTC::AcWyszukajWGFirmExecute() {
    searchThrough(QStringLiteral("TFormListaFirm"), QStringLiteral("ExecuteStr"),
                  QStringLiteral("Kodfirmy"));
}

void TFrmListaKasTC::AcDeleteKaseExecute() {
    db::DataSet& ds = dataSet();
    if (!ds.active() || ds.isEmpty()) return;
    if (PytanieTakNieAnuluj(QStringLiteral("Chcesz usunąć wybraną Kasę!!!\r\nUsunięcie jest "
                                           "nieodwracalne!!!\r\nCzy na pewno chcesz to uczynić?"),
                            QStringLiteral("Usuwanie kasy")) != mrYes)
        return;
    deleteCurrentRow(QStringLiteral("Usunięcie kasy się nie powiodło!!!"));
    pokazLiczbe();
}

void TFrmListaKasTC::acPrzywrocEditExecute() {
    const QVariant id = IdKasy(dataSet());
    if (!id.isValid()) return;
    if (PytanieTakNieAnuluj(QStringLiteral("Czy przywrócić zlikwidowaną kasę"),
                            QStringLiteral("Kasy")) != mrYes)
        return;
    UstawStatusKasy(id.toInt(), 1, QDateTime());
    Modul_bazy->ZrobRequery(QStringLiteral("k_Kasy"), QString());
}

void TFrmListaKasTC::acZmianaMIEditExecute() {
    const QVariant id = IdKasy(dataSet());
    if (id.isValid()) WindowRegistry::global().run(QStringLiteral("TFormZmMInstal"), nullptr, {id});
}

void TFrmListaKasTC::acKsiazkaSerwisowaExecute() {
    const QVariant id = IdKasy(dataSet());
    if (id.isValid()) WindowRegistry::global().run(QStringLiteral("TfrmKSLista"), nullptr, {id});
}

void ZarejestrujListeKas() {
    list::registerListWindow<TFrmListaKasTC>(QStringLiteral("TFrmListaKasTC"), FrmListaKasTC);
    WindowRegistry& r = WindowRegistry::global();
    const auto lista = [](QWidget* w) { return static_cast<TFrmListaKasTC*>(w); };
    r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("pglpKasyAktywne"),
                        [lista](QWidget* w, const QVariantList&) {
                            lista(w)->UstawStrone(TFrmListaKasTC::StronaKartoteki);
                            return QVariant();
                        });
    r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("pglpKasyDPrzegladu"),
                        [lista](QWidget* w, const QVariantList&) {
                            lista(w)->UstawStrone(TFrmListaKasTC::StronaDoPrzegladu);
                            return QVariant();
                        });
    // The register the wizard has just saved, found by the next ZnajdzKase.
    r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("iNowaKasaID"),
                        [lista](QWidget* w, const QVariantList& a) {
                            if (!a.isEmpty()) lista(w)->iNowaKasaID = a.first().toLongLong();
                            return QVariant();
                        });
    // Whether the due page is shown: the register record asks after an inspection.
    r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("StronaDoPrzegladu"),
                        [lista](QWidget* w, const QVariantList&) {
                            return QVariant(lista(w)->strona() == TFrmListaKasTC::StronaDoPrzegladu);
                        });
    r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("ZnajdzKase"),
                        [lista](QWidget* w, const QVariantList& a) {
                            TFrmListaKasTC* l = lista(w);
                            if (!a.isEmpty()) l->iNowaKasaID = a.first().toLongLong();
                            return QVariant(l->ZnajdzKase());
                        });
}

}  // namespace rpr
