/*
 * Builds the goods and services list as a declared ListWindow over ADSTowary, covering columns,
 * search, status panels and the pick result. Beside the search box it adds a manufacturer lookup
 * and two kind check boxes. Their state is turned into list restrictions by ograniczenia whenever
 * the filter runs, and the status texts are updated in the same step. "Nowy" and "Popraw" put the
 * dataset into insert or edit before PokazTowar shows the record. Deletion asks first and reports
 * failure in a message box. ZarejestrujListeTowarow makes the list reachable by name, with an
 * ExecuteID call for picking by id.
 */
#include "registries/ListaTowarow.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/ImportTowarow.h"
#include "registries/RegulyTowarow.h"
#include "registries/Towar.h"
#include "shell/Uprawnienia.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/list/StatusPanels.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr {

QPointer<TFormListaTowarow> FormListaTowarow;

TFormListaTowarow::TFormListaTowarow(QWidget* parent) : ListWindow(parent) {
    TModul_bazy& m = *Modul_bazy;
    // Opens the tables that the list's lookups, columns and filters read from.
    m.OtworzBazy({m.ADSTypKasyAll, m.ADSProducent, m.ADSRTowaru, m.ADSTowary, m.ADSVat});
    m.ADSTypKasyAll->setSort(QStringLiteral("Nazwa"));
    list::ListDeclaration d;
    d.name = QStringLiteral("FormListaTowarow");
    d.caption = QStringLiteral("Kartoteka towarów i usług");
    d.moduleWindow = OknoListy::FormListaTowarow;
    d.dataSet = m.ADSTowary;
    d.gridName = QStringLiteral("JvDBGridListaTowarow");
    d.columns = {{QStringLiteral("KodTowaru"), QStringLiteral("Kod towaru")},
                 {QStringLiteral("Nazwa")},
                 {QStringLiteral("CenaKatalogowa"), QStringLiteral("Cena katalogowa")},
                 {QStringLiteral("IndexProducenta"), QStringLiteral("Index producenta")},
                 {QStringLiteral("CenaZakupu"), QStringLiteral("Cena zakupu"), true},
                 {QStringLiteral("CenaSprzedazy"), QStringLiteral("Cena sprzedaży"), true},
                 {QStringLiteral("KodKreskowy"), QStringLiteral("Kod kreskowy"), true},
                 {QStringLiteral("Producent"), QStringLiteral("Producent"), true},
                 {QStringLiteral("RodzajKasy"), QStringLiteral("Model kasy"), true},
                 {QStringLiteral("Procent"), QStringLiteral("VAT"), true}};
    d.keyField = QStringLiteral("IDTowaru");
    d.initialSort = QStringLiteral("KodTowaru ASC");
    d.search = list::SearchKind::SearchOrFilter;
    d.refusal = list::SearchRefusal::NonText;
    d.searchedColumns = {QStringLiteral("KodTowaru"), QStringLiteral("Nazwa"),
                         QStringLiteral("IndexProducenta"), QStringLiteral("RodzajKasy"),
                         QStringLiteral("KodKreskowy")};
    d.markMatches = true;
    d.bracketTerms = true;
    d.restrictions = [this] { return ograniczenia(); };
    // The apostrophe cannot be typed into the search box.
    d.boxRefusedChars = QStringLiteral("'");
    d.gridKeysLeftToGrid = QStringLiteral("\"'");
    d.cancelFilterName = QStringLiteral("AcAnulujFiltr");
    // Panel widths in order. Panel 1 holds the count and panel 3 the state; ograniczenia writes
    // panels 0 and 2.
    d.statusPanels = {200, 60, 200, 0};
    d.countPanel = 1;
    d.statePanel = 3;
    d.countCaption = QStringLiteral("Liczba części i usług w tabeli:");
    d.refresh = list::RefreshKind::LocateByKey;
    d.refreshName = QStringLiteral("AcOdswiez");
    d.refreshCaption = QStringLiteral("Odswież");
    d.pickName = QStringLiteral("AcWybierz");
    d.pickCancelName = QStringLiteral("AcAnuluj");
    // The pick returns IDTowaru, which ExecuteID converts to an int.
    d.resultField = QStringLiteral("IDTowaru");
    d.resultCodeField = QStringLiteral("KodTowaru");
    d.storeSettings = true;
    declare(std::move(d));
    grid()->setToolTip(QStringLiteral(
        "Lista towarów - wpisywany tekst automatycznie\r\npojawi się w okienku wyszukiwania"));

    // Insert, F2 and Ctrl+Del are the shortcuts. Import has none.
    addListAction({QStringLiteral("AcNowy"), QStringLiteral("Nowy"), QKeySequence(Qt::Key_Insert),
                   [this] { AcNowyExecute(); }});
    addListAction({QStringLiteral("AcPopraw"), QStringLiteral("Popraw"), QKeySequence(Qt::Key_F2),
                   [this] { AcPoprawExecute(); }});
    addListAction({QStringLiteral("AcUsun"), QStringLiteral("Usuń"),
                   QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { AcUsunExecute(); }});
    addListAction(
        {QStringLiteral("AcImport"), QStringLiteral("Import"), {}, [this] { AcImportExecute(); }});
    // A double-click opens the same edit as "Popraw".
    onGridDoubleClick = [this] { AcPoprawExecute(); };

    auto* szukany = new QLabel(QStringLiteral("Szukany tekst:"), this);
    szukany->setObjectName(QStringLiteral("LabelSzukanyTekst"));
    szukany->setBuddy(searchBox());
    searchArea()->insertWidget(0, szukany);
    action(QStringLiteral("AcWybierz"))->setToolTip(QStringLiteral("Wstaw wybrany z listy towar"));

    // Producer and kinds beside the search box.
    auto* etykieta = new QLabel(QStringLiteral("Producent:"), this);
    searchArea()->addWidget(etykieta);
    // The combo is keyed by Id and shows KodProducenta and Nazwa, with "WSZYSCY" as the
    // no-manufacturer entry. Every change reruns the filter.
    producent_ = new TQVDBLookupCombo(this);
    producent_->setObjectName(QStringLiteral("JvDBLookupComboKasy"));
    producent_->setMinimumWidth(220);
    list::bindLookup(producent_, nullptr, {}, m.DSProducent, QStringLiteral("Id"),
                     QStringLiteral("KodProducenta;Nazwa"), QStringLiteral("WSZYSCY"));
    producent_->OnChange = [this] { Bezpiecznie([&] { runFilter(); }); };
    searchArea()->addWidget(producent_);
    // Lets eventFilter catch Enter in the combo.
    producent_->installEventFilter(this);
    // Creates a checkable action and a twin check box, both starting checked. The box's name is
    // "CheckBox" plus the action name without its first two characters, e.g. "AcTowarFiltr"
    // becomes "CheckBoxTowarFiltr". Clicking the box sets the action and runs f. Toggling the
    // action updates the box, and triggering the action also runs f.
    const auto rodzaj = [this](const char* nazwa, const char* tekst,
                               void (TFormListaTowarow::*f)()) {
        auto* a = new QAction(QString::fromUtf8(tekst), this);
        a->setObjectName(QString::fromLatin1(nazwa));
        a->setCheckable(true);
        a->setChecked(true);
        addAction(a);
        auto* c = new QCheckBox(a->text(), this);
        c->setObjectName(QStringLiteral("CheckBox") + a->objectName().mid(2));
        c->setChecked(true);
        const auto zmiana = [this, f] { Bezpiecznie([&] { (this->*f)(); }); };
        connect(c, &QCheckBox::clicked, this, [a, zmiana](bool on) {
            a->setChecked(on);
            zmiana();
        });
        connect(a, &QAction::toggled, c, &QCheckBox::setChecked);
        connect(a, &QAction::triggered, this, zmiana);
        searchArea()->addWidget(c);
        return a;
    };
    towary_ = rodzaj("AcTowarFiltr", "Wyświetlaj towary", &TFormListaTowarow::AcTowarFiltrExecute);
    uslugi_ =
        rodzaj("AcUslugaFiltr", "Wyświetlaj usługi", &TFormListaTowarow::AcUslugaFiltrExecute);

    addDetailPanel(QStringLiteral("PanelSzczegoly"), QString(),
                   {{QStringLiteral("Cena zakupu:"), QStringLiteral("CenaZakupu")},
                    {QStringLiteral("Cena brutto:"), QStringLiteral("CenaBrutto")},
                    {QStringLiteral("Cena netto:"), QStringLiteral("CenaSprzedazy")},
                    {QStringLiteral("Model kasy:"), QStringLiteral("RodzajKasy")},
                    {QStringLiteral("Producent:"), QStringLiteral("Producent")},
                    {QStringLiteral("Kod kreskowy:"), QStringLiteral("KodKreskowy")}});
    // The detail fields only display the current row.
    for (QLineEdit* e :
         findChild<QWidget*>(QStringLiteral("PanelSzczegoly"))->findChildren<QLineEdit*>())
        e->setReadOnly(true);
    // The global is set here and cleared in the destructor only if it still points at this window.
    FormListaTowarow = this;
    // What each action writes decides the right it needs, whatever its name.
    requireRights(this, {{"AcNowy", Right::Insert}, {"AcImport", Right::Insert}, {"AcPopraw", Right::Edit},
                         {"AcUsun", Right::Delete}});
    finishCreate();
    // Initial view text with both kinds shown, before any filter has run.
    statusBar()->setPanelText(2, WidokTowarow(true, true));
}

TFormListaTowarow::~TFormListaTowarow() {
    if (FormListaTowarow == this) FormListaTowarow = nullptr;
}

bool TFormListaTowarow::eventFilter(QObject* o, QEvent* e) {
    if (o == producent_ && e->type() == QEvent::KeyPress) {
        const int klawisz = static_cast<QKeyEvent*>(e)->key();
        // With the drop-down closed, Enter moves focus to the grid and is consumed. With it open,
        // Enter passes through to choose an entry.
        if ((klawisz == Qt::Key_Return || klawisz == Qt::Key_Enter) && !producent_->ListVisible()) {
            grid()->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return ListWindow::eventFilter(o, e);
}

QStringList TFormListaTowarow::ograniczenia() {
    // Returns no restrictions until the manufacturer combo exists.
    if (!producent_) return {};
    const bool t = towary_->isChecked(), u = uslugi_->isChecked();
    if (list::StatusPanels* s = statusBar()) {
        // Status panels 0 and 2 are refreshed as a side effect of each filter run.
        s->setPanelText(0, PodpisLicznikaTowarow(t, u));
        s->setPanelText(2, WidokTowarow(t, u));
    }
    return OgraniczeniaTowarow(producent_->KeyValue(), t, u);
}

int TFormListaTowarow::ExecuteID(int id) {
    // A result that is not a number converts to 0.
    return pick(QStringLiteral("IDTowaru"), id).toInt();
}

void TFormListaTowarow::pokazTowar() {
    PokazTowar(this);
}

void TFormListaTowarow::AcNowyExecute() {
    dataSet().insert();
    pokazTowar();
}

void TFormListaTowarow::AcPoprawExecute() {
    // Nothing happens on an empty list.
    if (dataSet().isEmpty()) return;
    dataSet().edit();
    pokazTowar();
}

void TFormListaTowarow::AcUsunExecute() {
    db::DataSet& ds = dataSet();
    if (ds.isEmpty()) return;
    // Any answer other than Yes, including Cancel, leaves the row in place.
    if (PytanieTakNieAnuluj(QStringLiteral("Chcesz usunąć wybrany towar/usługę!!!\r\nUsunięcie "
                                           "jest nieodwracalne!!!\r\nCzy na pewno chcesz to "
                                           "uczynić?"),
                            QStringLiteral("Usuwanie")) != mrYes)
        return;
    try {
        // The object is held only for the delete, since its scope ends with the try block.
        Klepsydra k;
        ds.deleteRecord();
    } catch (const std::exception&) {
        KomunikatBledu(QStringLiteral("Usunięcie towaru/usługi się nie powiodło!!!"),
                       QStringLiteral("Błąd"));
    }
}

void TFormListaTowarow::AcImportExecute() {
    // The import wizard is created without a parent on first use and reused afterwards.
    if (!FormImportTowarow) FormImportTowarow = new TFormImportTowarow(nullptr);
    list::runModal(*FormImportTowarow);
}

void TFormListaTowarow::AcTowarFiltrExecute() {
    // Keeps at least one kind ticked. Example: goods off and services on; unticking services ticks
    // goods again, and the filter then runs with goods only.
    if (!towary_->isChecked() && !uslugi_->isChecked()) uslugi_->setChecked(true);
    runFilter();
}

void TFormListaTowarow::AcUslugaFiltrExecute() {
    // The mirror of AcTowarFiltrExecute: unticking services while goods are off ticks goods back.
    if (!uslugi_->isChecked() && !towary_->isChecked()) towary_->setChecked(true);
    runFilter();
}

void ZarejestrujListeTowarow() {
    // Registers the list with a callable "ExecuteID", which takes the id to pick and returns the
    // chosen IDTowaru.
    list::registerListWindow<TFormListaTowarow>(
        QStringLiteral("TFormListaTowarow"), FormListaTowarow,
        {{QStringLiteral("ExecuteID"), [](TFormListaTowarow& l, const QVariant& id) {
              return QVariant(l.ExecuteID(id.toInt()));
          }}});
}

}  // namespace rpr
