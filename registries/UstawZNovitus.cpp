/*
 * Walks the user-added tax offices of US (ID > 357, no tUsKod_US) one at a time and links each to
 * a row of us_new chosen in the grid. adsUS holds the offices being linked, adsUS_new the
 * reference list shown through dsUS_new and the model, and adsIleRec counts the offices still
 * unlinked. The datasets are opened (OtworzZbiory) before the first show; Przygotuj then runs
 * once, and each confirm or step back runs Odswiez and then Propozycja, so labels, counter, filter
 * and proposed row follow the current office. The dialog is accepted only through "Zamknij", which
 * appears when the count reaches zero.
 */
#include "registries/UstawZNovitus.h"

#include "registries/Firmy.h"
#include "registries/KSLista.h"
#include "registries/MInstalacji.h"
#include "registries/Producenci.h"
#include "registries/Reparanci.h"
#include "registries/ListaTowarow.h"
#include "registries/ListaUS.h"
#include "registries/ListaVAT.h"
#include "registries/Slowniki.h"
#include "registries/Towar.h"
#include "registries/ZmMInstal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DataSetModel.h"
#include "core/db/Filtr.h"
#include "shell/ToggleSwitch.h"

namespace rpr {

// A QPointer, so it becomes null once the dialog that Powiaz built on its stack is destroyed.
QPointer<TFormUstawZNovitus> FormUstawZNovitus;

namespace {

const QString kTytulInformacji = QStringLiteral("Urzędy Skarbowe");
const QString kSuwakWlaczony = QStringLiteral("Aktualizuj wszystkie dane US");
const QString kSuwakWylaczony = QStringLiteral("Dodaj tylko niezbędne informacje");
const QString kOgranicz = QStringLiteral("Ogranicz do miejscowości ");

// "Wyświetl wszystkie <n> urzędy skarbowe" with the noun agreeing with the count.
QString TekstWszystkich(int n) {
    // For n = 3 the units digit is 3 and the tens digit 0, giving "urzędy skarbowe"; for n = 12
    // the tens digit is 1, giving "urzędów skarbowych"; for n = 22 it is "urzędy skarbowe" again.
    const int jednosci = n % 10, dziesiatki = n % 100 / 10;
    const bool urzedy = jednosci >= 2 && jednosci <= 4 && dziesiatki != 1;
    return QStringLiteral("Wyświetl wszystkie %1 %2")
        .arg(n)
        .arg(urzedy ? QStringLiteral("urzędy skarbowe") : QStringLiteral("urzędów skarbowych"));
}

// Calculated-field handler for both office datasets: Adres is Ulica and NrDomu joined by one
// space, so "Długa" and "5" give "Długa 5", and two empty fields give a single space.
void AdresZUlicy(db::DataSet& ds) {
    const QString ulica = ds.fieldByName(QStringLiteral("Ulica")).asString();
    const QString nr = ds.fieldByName(QStringLiteral("NrDomu")).asString();
    ds.fieldByName(QStringLiteral("Adres")).setValue(ulica + QLatin1Char(' ') + nr);
}

}  // namespace

TFormUstawZNovitus::TFormUstawZNovitus(db::Connection& con, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormUstawZNovitus"));
    setWindowTitle(QStringLiteral("Ustwienie powiązań Urzędów Skarbowych do aktualizacji."));
    // All three datasets share the connection passed in, so links written through adsUS and counts
    // read through adsIleRec and scalar() see the same database.
    for (auto* ds : {&adsUS, &adsUS_new, &adsIleRec}) ds->setConnection(&con);
    adsUS.setObjectName(QStringLiteral("adsUS"));
    // The offices to link are those with keys above 357 whose tUsKod_US is empty or null. adsUS is
    // never requeried in this file, so linked rows stay in it and "Poprzedni US" can return to
    // them.
    adsUS.setCommandText(
        QStringLiteral("SELECT * FROM US \r\nWHERE (ID > 357) AND \r\n((tUsKod_US='') "
                       "OR (tUsKod_US is Null))"));
    adsUS.setUnique_Table(QStringLiteral("us"));
    adsUS.addCalculatedField(QStringLiteral("Adres"), db::FieldType::String, 255);
    adsUS.onCalcFields = AdresZUlicy;
    adsUS_new.setObjectName(QStringLiteral("adsUS_new"));
    // The reference list. :maxID starts at 357, and WszystkieUrzedy switches it to 0 to show every
    // row.
    adsUS_new.setCommandText(QStringLiteral("SELECT * FROM us_new  WHERE SERW_ID > :maxID"));
    adsUS_new.setParameter(QStringLiteral("maxID"), 357);
    adsUS_new.addCalculatedField(QStringLiteral("Adres"), db::FieldType::String, 255);
    adsUS_new.onCalcFields = AdresZUlicy;
    adsIleRec.setObjectName(QStringLiteral("adsIleRec"));
    // Same condition as adsUS, but requeried after each link, so its count falls while adsUS keeps
    // its rows.
    adsIleRec.setCommandText(
        QStringLiteral("SELECT count(*) AS ile FROM US WHERE (ID > 357) AND "
                       "((tUsKod_US='') OR (tUsKod_US is Null))"));
    // dsUS_new sits between adsUS_new and the grid's model, so locate() and setRecNo() on the
    // dataset move the row the model reports.
    dsUS_new.setDataSet(&adsUS_new);

    auto* dane = new QGroupBox(QStringLiteral("  Dane urzędów skarbowych: "), this);
    lbNazwa = new QLabel(dane);
    lbNazwa->setObjectName(QStringLiteral("lbNazwa"));
    lbAdres = new QLabel(dane);
    lbAdres->setObjectName(QStringLiteral("lbAdres"));
    lbKodPocztowy = new QLabel(dane);
    lbKodPocztowy->setObjectName(QStringLiteral("lbKodPocztowy"));
    lbMiejscowosc = new QLabel(dane);
    lbMiejscowosc->setObjectName(QStringLiteral("lbMiejscowosc"));
    // Both modes are named; the one in force is the one the switch points at.
    AdvSmoothSlider1 = new ToggleSwitch(kSuwakWylaczony, kSuwakWlaczony, dane);
    AdvSmoothSlider1->setObjectName(QStringLiteral("AdvSmoothSlider1"));
    // Checked means the full update; Powiaz overrides this with its wszystkieDane argument before
    // the dialog is shown.
    AdvSmoothSlider1->setChecked(true);
    auto* ukladDanych = new QVBoxLayout(dane);
    ukladDanych->addWidget(lbNazwa);
    ukladDanych->addWidget(lbAdres);
    auto* kodMiasto = new QHBoxLayout;
    kodMiasto->addWidget(lbKodPocztowy);
    kodMiasto->addWidget(lbMiejscowosc, 1);
    ukladDanych->addLayout(kodMiasto);
    ukladDanych->addWidget(AdvSmoothSlider1);

    auto* naglowek = new QLabel(QStringLiteral("Przypisz każdemu urzędowi skarbowemu odpowiadający "
                                               "mu urząd z listy"),
                                this);
    naglowek->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));

    auto* przypisz = new QGroupBox(QStringLiteral(" Przypisz urząd skarbowy: "), this);
    grdUS_new = new QTableView(przypisz);
    grdUS_new->setObjectName(QStringLiteral("grdUS_new"));
    model_ = new db::DataSetModel(this);
    model_->setDataSource(&dsUS_new);
    model_->setColumns({QStringLiteral("KOD_US"), QStringLiteral("Nazwa"), QStringLiteral("Adres"),
                        QStringLiteral("KodPocztowy"), QStringLiteral("Miejscowosc")});
    model_->setReadOnly(true);
    grdUS_new->setModel(model_);
    grdUS_new->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUS_new->setSelectionMode(QAbstractItemView::SingleSelection);
    // Offices of one town differ only at the end of their names: each column as wide as its text.
    grdUS_new->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdUS_new->horizontalHeader()->setStretchLastSection(true);
    // The grid drives the dataset: a newly selected view row r moves adsUS_new to the 1-based
    // record r + 1, so the row clicked is the one ZatwierdzINastepny copies from;
    // PokazBiezacyWierszListy does the reverse.
    connect(grdUS_new->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& biezacy) {
                Bezpiecznie([&] {
                    if (biezacy.isValid() && adsUS_new.active()) adsUS_new.setRecNo(biezacy.row() + 1);
                });
            });
    btnPropozycja = new QPushButton(QStringLiteral("Propozycja"), przypisz);
    btnPropozycja->setObjectName(QStringLiteral("btnPropozycja"));
    connect(btnPropozycja, &QPushButton::clicked, this, [this] { Bezpiecznie([this] { Propozycja(); }); });
    chkMiejscowosc = new QCheckBox(kOgranicz, przypisz);
    chkMiejscowosc->setObjectName(QStringLiteral("chkMiejscowosc"));
    // Toggling only switches on or off the filter that Odswiez has already set for the current
    // office's town.
    connect(chkMiejscowosc, &QCheckBox::toggled, this,
            [this](bool b) { Bezpiecznie([&] { OgraniczDoMiejscowosci(b); }); });
    chkWszystkie = new QCheckBox(przypisz);
    chkWszystkie->setObjectName(QStringLiteral("chkWszystkie"));
    // Ticking widens the reference list beyond keys above 357; unticking narrows it again.
    connect(chkWszystkie, &QCheckBox::toggled, this, [this](bool b) { Bezpiecznie([&] { WszystkieUrzedy(b); }); });
    // A placeholder count until OtworzZbiory replaces it with the row count of us_new.
    lbWszystkie = new QLabel(TekstWszystkich(402), przypisz);
    lbWszystkie->setObjectName(QStringLiteral("lbWszystkie"));
    lbBrakPropozycji = new QLabel(
        QStringLiteral("Uwaga!!! Nie znaleziono propozycji - wyszukaj US ręcznie:"), przypisz);
    lbBrakPropozycji->setObjectName(QStringLiteral("lbBrakPropozycji"));
    lbBrakPropozycji->setStyleSheet(QStringLiteral("color: red"));
    // Shown by Propozycja whenever no reference office was found for the current one.
    lbBrakPropozycji->setVisible(false);
    auto* ukladPrzypisz = new QVBoxLayout(przypisz);
    auto* opcje = new QHBoxLayout;
    opcje->addWidget(btnPropozycja);
    opcje->addWidget(chkMiejscowosc);
    opcje->addStretch();
    opcje->addWidget(chkWszystkie);
    opcje->addWidget(lbWszystkie);
    ukladPrzypisz->addLayout(opcje);
    ukladPrzypisz->addWidget(lbBrakPropozycji);
    ukladPrzypisz->addWidget(grdUS_new, 1);

    // Odswiez fills %1 with the count from adsIleRec.
    szablonLicznika_ = QStringLiteral(
        "Pozostało jeszcze <B><FONT color=\"red\">%1</FONT></B> urzędów do aktualizacji.");
    lbPozostalo = new QLabel(this);
    lbPozostalo->setObjectName(QStringLiteral("lbPozostalo"));
    lbPozostalo->setTextFormat(Qt::RichText);
    lbPozostalo->setAlignment(Qt::AlignCenter);
    btnPoprzedni = new QPushButton(QStringLiteral("Poprzedni US"), this);
    btnPoprzedni->setObjectName(QStringLiteral("btnPoprzedni"));
    connect(btnPoprzedni, &QPushButton::clicked, this, [this] { Bezpiecznie([this] { Poprzedni(); }); });
    btnZatwierdz = new QPushButton(QStringLiteral("Zatwierdź i następny US"), this);
    btnZatwierdz->setObjectName(QStringLiteral("btnZatwierdz"));
    connect(btnZatwierdz, &QPushButton::clicked, this, [this] {
        // A refused link leaves the office as it was.
        if (!Bezpiecznie([this] { ZatwierdzINastepny(); })) Bezpiecznie([this] { adsUS.cancel(); });
    });
    btnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    // Hidden until Odswiez finds no office left to link; it is the only path to an Accepted
    // result.
    btnZamknij->setVisible(false);
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::accept);

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(dane);
    uklad->addWidget(naglowek);
    uklad->addWidget(przypisz, 1);
    uklad->addWidget(lbPozostalo);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(btnPoprzedni);
    przyciski->addStretch();
    przyciski->addWidget(btnZatwierdz);
    przyciski->addWidget(btnZamknij);
    uklad->addLayout(przyciski);
    resize(760, 560);
}

TFormUstawZNovitus::~TFormUstawZNovitus() = default;

// Called by Powiaz before exec, and by Przygotuj if adsUS is still closed.
void TFormUstawZNovitus::OtworzZbiory() {
    adsUS.open();
    adsUS_new.open();
    adsIleRec.open();
    // The list's own size, not that of one edition of it.
    lbWszystkie->setText(TekstWszystkich(
        adsUS_new.connection()->scalar(QStringLiteral("SELECT count(*) FROM us_new")).toInt()));
}

void TFormUstawZNovitus::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every show reaches Przygotuj, which does its work only the first time.
    Bezpiecznie([this] { Przygotuj(); });
}

void TFormUstawZNovitus::Przygotuj() {
    // showEvent fires again when the dialog is restored or reshown; the flag keeps the information
    // box and the first proposal from repeating.
    if (przygotowane_) return;
    przygotowane_ = true;
    if (!adsUS.active()) OtworzZbiory();
    // Requeried before the message so the number of offices still to link is current.
    adsIleRec.requery();
    // The offices the upgrade linked by itself: the list's code is filled in.
    const QString zaktualizowane =
        adsUS.connection()
            ->scalar(QStringLiteral("SELECT count(*) FROM us WHERE tUsKod_US <> ''"))
            .toString();
    Informacja(QStringLiteral("Program Reparant odnalazł i zaktualizował ") + zaktualizowane +
                   QStringLiteral(" Urzędów Skarbowych.\r\nPozostało jeszcze ") +
                   adsIleRec.fieldByName(QStringLiteral("ile")).asString() +
                   QStringLiteral(" Urzędów które trzeba przypisać ręcznie.") +
                   QStringLiteral("\r\n") +
                   QStringLiteral("Wybierz z dolnej listy Urząd Skarbowy odpowiadający "
                                  "użytkowanemu w Reparancie.") +
                   QStringLiteral("\r\n") +
                   QStringLiteral("Jest to niezbędne do poprawnego działania nowych funkcji "
                                  "Reparanta"),
               kTytulInformacji);
    // Odswiez runs first, so the town filter and labels match the current office before Propozycja
    // searches the list.
    Odswiez();
    Propozycja();
    // When Propozycja found nothing, including for an office whose tUsKod_US is not null, the list
    // is placed on the row whose KOD_US equals that code, if such a row exists.
    if (lbBrakPropozycji->isVisible() && !adsUS.isEmpty())
        adsUS_new.locate(QStringLiteral("KOD_US"), adsUS.fieldValue(QStringLiteral("tUsKod_US")));
    PokazBiezacyWierszListy();
}

void TFormUstawZNovitus::PokazUrzad() {
    // With adsUS closed or empty, every label is cleared instead of reading a field.
    const bool jest = adsUS.active() && !adsUS.isEmpty();
    auto tekst = [&](const char* pole) {
        return jest ? adsUS.fieldByName(QString::fromLatin1(pole)).asString() : QString();
    };
    lbNazwa->setText(tekst("Nazwa"));
    lbAdres->setText(tekst("Adres"));
    lbKodPocztowy->setText(tekst("KodPocztowy"));
    lbMiejscowosc->setText(tekst("Miejscowosc"));
}

void TFormUstawZNovitus::Odswiez() {
    adsIleRec.requery();
    const int ile = adsIleRec.fieldByName(QStringLiteral("ile")).asInteger();
    lbPozostalo->setText(szablonLicznika_.arg(ile));
    // At zero the close button becomes visible, and the message appears each time Odswiez runs
    // with nothing left.
    if (ile == 0) {
        btnZamknij->setVisible(true);
        Informacja(QStringLiteral("Wszystkie Urzędy Skarbowe już zostały zaktualizowane\r\nZamknij "
                                  "okno by kontynuować aktualizację baz danych Reparanta"),
                   kTytulInformacji);
    }
    PokazUrzad();
    // Past the last office there is nothing to link; "Poprzedni US" goes back to one.
    btnZatwierdz->setEnabled(jestUrzadDoPowiazania());
    // The town is upper-cased for both the check-box caption and the LIKE filter: "Kraków" gives
    // "Ogranicz do miejscowości KRAKÓW".
    const QString miasto =
        adsUS.isEmpty() ? QString()
                        : adsUS.fieldByName(QStringLiteral("Miejscowosc")).asString().toUpper();
    chkMiejscowosc->setText(kOgranicz + miasto);
    // The town as it is: its own %, * or apostrophe match only themselves.
    adsUS_new.setFilter(QStringLiteral("Miejscowosc LIKE '") + db::TekstDoLike(miasto) + QLatin1Char('\''));
    // The filter text is always updated, but it is applied only while the check box is ticked.
    adsUS_new.setFiltered(chkMiejscowosc->isChecked());
}

void TFormUstawZNovitus::Propozycja() {
    bool znaleziono = false;
    // A search runs only for an office whose tUsKod_US is null; for any other, the warning label
    // is shown.
    if (!adsUS.isEmpty() && adsUS.fieldValue(QStringLiteral("tUsKod_US")).isNull()) {
        // An empty value of the office proposes nothing (a list without postal codes would
        // otherwise give its first office); the name matches without regard to letter case.
        const auto znajdz = [&](const char* pole, db::LocateOptions opcje) {
            const QString nazwa = QString::fromLatin1(pole);
            const QString wartosc = adsUS.fieldByName(nazwa).asString().trimmed();
            return !wartosc.isEmpty() && adsUS_new.locate(nazwa, wartosc, opcje);
        };
        // Tried in order, stopping at the first hit: office code, then postal code, then name. A
        // successful locate leaves adsUS_new on the found row, which PokazBiezacyWierszListy then
        // selects.
        znaleziono = znajdz("Kod", {}) || znajdz("KodPocztowy", {}) ||
                     znajdz("Nazwa", {.caseInsensitive = true});
    }
    lbBrakPropozycji->setVisible(!znaleziono);
    PokazBiezacyWierszListy();
}

bool TFormUstawZNovitus::jestUrzadDoPowiazania() const {
    // False past the last row (eof after next() on the last office), which disables "Zatwierdź i
    // następny US".
    return adsUS.active() && !adsUS.isEmpty() && !adsUS.eof();
}

void TFormUstawZNovitus::ZatwierdzINastepny() {
    // Nothing is written without a current office and at least one visible row in the reference
    // list.
    if (!jestUrzadDoPowiazania() || adsUS_new.isEmpty()) return;
    adsUS.edit();
    // Pairs of reference field and office field. These six are copied whatever the slider says,
    // and filling tUsKod_US from KOD_US is what takes the office out of the adsIleRec count.
    const std::pair<const char*, const char*> zawsze[] = {
        {"KOD_US", "tUsKod_US"}, {"NOVITUS_ID", "NovitusID"}, {"Email", "tUsEmail"},
        {"Fax", "Fax"},          {"Telefon1", "Telefon1"},    {"Naczelnik", "tUsNaczelnik"}};
    for (const auto& [z, d] : zawsze)
        adsUS.fieldByName(QString::fromLatin1(d))
            .setValue(adsUS_new.fieldValue(QString::fromLatin1(z)));
    // With the slider on "Aktualizuj wszystkie dane US", the office's own code, name and address
    // are overwritten too; each of these fields has the same name in both tables.
    if (AdvSmoothSlider1->isChecked())
        for (const char* k : {"Kod", "Nazwa", "Ulica", "NrDomu", "KodPocztowy", "Miejscowosc"})
            adsUS.fieldByName(QString::fromLatin1(k))
                .setValue(adsUS_new.fieldValue(QString::fromLatin1(k)));
    // If post throws, the click handler cancels the edit, so the office keeps its earlier values.
    adsUS.post();
    // After the last office, next() leaves adsUS at eof, and Odswiez turns that into a disabled
    // confirm button.
    adsUS.next();
    // Unticking fires the check boxes' toggled handlers, which drop the town filter and restore
    // maxID to 357 before the next office is shown. Nothing happens if they were already unticked.
    chkMiejscowosc->setChecked(false);
    chkWszystkie->setChecked(false);
    Odswiez();
    Propozycja();
}

void TFormUstawZNovitus::Poprzedni() {
    // At the first row prior() stays there. An office returned to may already be linked, and
    // Propozycja searches only when its tUsKod_US is null.
    adsUS.prior();
    Odswiez();
    Propozycja();
}

void TFormUstawZNovitus::OgraniczDoMiejscowosci(bool ogranicz) {
    adsUS_new.setFiltered(ogranicz);
    PokazBiezacyWierszListy();
}

void TFormUstawZNovitus::WszystkieUrzedy(bool wszystkie) {
    if (wszystkie)
        Informacja(QStringLiteral("Jak nie znaleziono US na obecniej liście to \r\nprawdopodobnie "
                                  "poszukiwany US jest zdublowany!"),
                   QStringLiteral("Możliwy dubel!"));
    // 0 lists every row of us_new and 357 restores the starting list. After the requery, the grid
    // selection is brought back in line with whatever row is current.
    adsUS_new.setParameter(QStringLiteral("maxID"), wszystkie ? 0 : 357);
    adsUS_new.requery();
    PokazBiezacyWierszListy();
}

void TFormUstawZNovitus::PokazBiezacyWierszListy() {
    // recNo is 1-based, so record 1 selects view row 0; a closed dataset or a recNo of 0 selects
    // nothing.
    const int wiersz = adsUS_new.active() ? adsUS_new.recNo() - 1 : -1;
    if (wiersz >= 0) grdUS_new->selectRow(wiersz);
}

int PowiazanieUrzedowQt::Powiaz(db::Connection& con, bool wszystkieDane) {
    // Created on the stack: the global pointer set next is valid only during exec and turns null
    // when the function returns.
    TFormUstawZNovitus okno(con);
    FormUstawZNovitus = &okno;
    // Opened here, before exec, so the first show finds adsUS active and Przygotuj skips opening
    // it again.
    okno.OtworzZbiory();
    okno.AdvSmoothSlider1->setChecked(wszystkieDane);
    // Accepted only through "Zamknij", that is after every office is linked; closing any other way
    // returns mrCancel.
    return okno.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void ZarejestrujOknaRejestrow() {
    // A function-local static, so the instance handed to UstawPowiazanieUrzedow lives to the end
    // of the program and is built once however often this runs.
    static PowiazanieUrzedowQt powiazanie;
    UstawPowiazanieUrzedow(&powiazanie);
    ZarejestrujProducentow();
    ZarejestrujReparantow();
    ZarejestrujListeUS();
    ZarejestrujListeFirm();
    ZarejestrujSlowniki();
    ZarejestrujListeVAT();
    ZarejestrujListeTowarow();
    ZarejestrujTowar();
    ZarejestrujMiejscaInstalacji();
    ZarejestrujZmianeMiejsca();
    ZarejestrujKsiazkeSerwisowa();
}

}  // namespace rpr
