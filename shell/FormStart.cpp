/*
 * Builds the start page in one of two layouts, chosen by opcje_.zave, and wires it to the main
 * window. An event filter on every frame turns a left click into a control name. That name is
 * mapped through the layout's table, by the control or its nearest listed ancestor, to a
 * main-window action found by name, which is triggered; some entries then run an operation on the
 * device list window. The version text comes from a callback and is re-read by a timer restarted
 * at 1000 ms while the check runs. The counts come from StartCounter and fill labels whose design
 * captions are saved as formats in the constructor.
 */
#include "shell/FormStart.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QStyle>

#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/PublishedVersion.h"
#include "core/UiServices.h"
#include "core/moduly/TModul_bazy.h"
#include "core/upgrade/OknoAktualizacji.h"
#include "shell/WindowRegistry.h"
#include "shell/lookup/ZegarJednorazowy.h"
#include "ui_FormStart.h"
#include "ui_FormStartStandard.h"

namespace rpr {

QPointer<TFormStart> FormStart;

namespace {

// The action a click on a control runs; a control missing here runs its panel's. An empty action
// stops the search (the link labels handle their own clicks).
struct Klikniecie {
    const char* kontrolka;
    const char* akcja;
    const char* operacja;  // then run on the device list, e.g. the page of devices
};

// Panel4 runs the same action as Panel3, then asks the device list for "pgUrzadzenia".
const Klikniecie KlikZave[] = {
    {"Panel1", "AcListaKasTC", nullptr}, {"Panel2", "AcDPrzegladu", nullptr},
    {"Panel6", "AcTblZlecKas", nullptr}, {"JvHTLabelUrzZlecenia", "AcZlecUrzadzen", nullptr},
    {"Panel3", "AcUrzadzenia", nullptr}, {"Panel4", "AcUrzadzenia", "pgUrzadzenia"},
    {"Panel5", "AcListaKasTC", nullptr}, {"lbDownload", "", nullptr},
    {"lbKontakt", "", nullptr},          {"lbStrona", "", nullptr},
};

const Klikniecie KlikStandard[] = {
    {"PanelKasyAktywne", "AcListaKasTC", nullptr},
    {"Image1", "AcTblZlecKas", nullptr},
    {"PanelPrzeglady", "AcDPrzegladu", nullptr},
    {"PanelZlecenia", "AcTblZlecKas", nullptr},
    {"PanelWersja", "", nullptr},
    {"lbDownload", "", nullptr},
    {"lbKontakt", "", nullptr},
    {"lbStrona", "", nullptr},
};

// Linear search by exact objectName; the first matching entry wins.
template <size_t N>
const Klikniecie* znajdz(const Klikniecie (&tabela)[N], const QString& nazwa) {
    for (const Klikniecie& k : tabela)
        if (nazwa == QLatin1String(k.kontrolka)) return &k;
    return nullptr;
}

const char* const ListaUrzadzen = "TFormListaUrzadzen";

// The click entry of a control, else of its nearest panel that has one.
const Klikniecie* klikniecieDla(const QWidget* w, const QWidget* forma, bool zave) {
    const Klikniecie* k = nullptr;
    // Climbs the parents until an entry is found or the form is reached; the form itself is never
    // matched, and a null w gives null. Example: a label inside Panel2 with no entry of its own
    // gets Panel2's AcDPrzegladu.
    for (; w && w != forma && !k; w = w->parentWidget())
        k = zave ? znajdz(KlikZave, w->objectName()) : znajdz(KlikStandard, w->objectName());
    return k;
}

}  // namespace

// Tries the top-level window of the widget, then of each ancestor, so a dialog owned by the main
// window still reaches the main window's actions. Only direct children of a window count.
QAction* AkcjaGlownegoOkna(const QWidget* okno, const QString& nazwa) {
    for (const QWidget* w = okno; w; w = w->parentWidget())
        if (QAction* a = w->window()->findChild<QAction*>(nazwa, Qt::FindDirectChildrenOnly))
            return a;
    return nullptr;
}

void PrzywrocFolderProgramu() {
    // Does nothing when FolderProgramu is empty.
    if (!FolderProgramu.isEmpty() && QDir(QDir::currentPath()) != QDir(FolderProgramu))
        QDir::setCurrent(FolderProgramu);
}

void NapiszDoProducenta(const QWidget* okno) {
    if (QAction* a = AkcjaGlownegoOkna(okno, QStringLiteral("AcJvSendMailReparant"))) a->trigger();
    // A mail program may leave another current folder behind.
    PrzywrocFolderProgramu();
}

TFormStart::TFormStart(Opcje opcje, QWidget* parent)
    : Tforma_bazowa(parent), opcje_(std::move(opcje)) {
    if (opcje_.zave) {
        ui_ = std::make_unique<Ui::TFormStart>();
        ui_->setupUi(this);
    } else {
        uiStd_ = std::make_unique<Ui::TFormStartStandard>();
        uiStd_->setupUi(this);
    }
    setObjectName(QStringLiteral("FormStart"));
    FormCreate();
    FormStart = this;
    setStyleSheet(
        QStringLiteral("QFrame[styler=\"PanelStylerHot\"] { background: #ffe9b3; }"
                       "QFrame[styler=\"PanelStyler4Capition\"] { background: #e6f0fa; }"));

    for (const StartCount& c : startCounts())
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(c.label)))
            l->setProperty("format", l->text());
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QFrame*>(w)) w->installEventFilter(this);
    for (const char* link : {"lbDownload", "lbKontakt", "lbStrona"}) {
        auto* l = findChild<QLabel*>(QString::fromLatin1(link));
        // The labels do not open their links themselves; linkActivated goes to the handlers
        // connected below.
        l->setOpenExternalLinks(false);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    }
    connect(findChild<QLabel*>(QStringLiteral("lbDownload")), &QLabel::linkActivated, this,
            [this] { Bezpiecznie([this] { lbDownloadClick(); }); });
    connect(findChild<QLabel*>(QStringLiteral("lbKontakt")), &QLabel::linkActivated, this,
            [this] { Bezpiecznie([this] { KontaktClick(); }); });
    connect(findChild<QLabel*>(QStringLiteral("lbStrona")), &QLabel::linkActivated, this,
            [this] { Bezpiecznie([this] { StronaClick(); }); });

    // A picture missing from the picture folder: the icon of the action its panel runs, an
    // information icon at the version.
    for (TJvImage* obraz : findChildren<TJvImage*>()) {
        // Only pictures still empty after FormCreate loaded the picture folder get a replacement.
        if (!obraz->pixmap().isNull()) continue;
        const Klikniecie* k = klikniecieDla(obraz, this, opcje_.zave);
        QAction* a = k && *k->akcja ? akcja(QString::fromLatin1(k->akcja)) : nullptr;
        // A picture whose parent holds lbObecna is the version picture; it gets the information
        // icon even when its panel has an action.
        const bool wersja = obraz->parentWidget()->findChild<QLabel*>(QStringLiteral("lbObecna"));
        const QIcon ikona = a && !wersja ? a->icon()
                                         : style()->standardIcon(QStyle::SP_MessageBoxInformation);
        obraz->setPixmap(ikona.pixmap(obraz->maximumSize()));
    }

    akcjaStart_ = AkcjaGlownegoOkna(this, QStringLiteral("AcStart"));
    // The main window's AcStart stays checked while the page exists, and the destructor unchecks
    // it; the QPointer skips an action already deleted.
    if (akcjaStart_) akcjaStart_->setChecked(true);

    timer1_ = NowyZegarJednorazowy();
    timer1_->poUplywie = [this] { PokazWersje(); };
    // The first call shows any reply at once and starts the timer if the check is still running.
    PokazWersje();

    StartCounter::Counting liczenie = opcje_.liczenie;
    // The default counting is used only when none was given and the main connection is open. The
    // path and the layout flag are captured by value, so the counting does not read Modul_bazy
    // later.
    if (!liczenie && Modul_bazy && Modul_bazy->ADOConReparant.isOpen())
        liczenie = [plik = Modul_bazy->ADOConReparant.path(), urzadzenia = opcje_.zave] {
            return countStart(plik, urzadzenia);
        };
    // With no counting, the labels keep their design captions.
    if (liczenie)
        StartCounter::start(this, std::move(liczenie),
                            [this](const StartCountValues& v) { PokazLiczby(v); });
}

TFormStart::~TFormStart() {
    if (akcjaStart_) akcjaStart_->setChecked(false);
}

void TFormStart::PokazWersje() {
    const QString odpowiedz = opcje_.wersja.odpowiedz ? opcje_.wersja.odpowiedz() : QString();
    // Only a reply that differs from the last one handled is processed. przetworzona_ takes
    // v.remembered, so readVersionReply decides what counts as handled. At start both are empty,
    // so an empty reply changes nothing.
    if (odpowiedz != przetworzona_) {
        const QString wersja =
            WersjaProgramu.isEmpty() ? WersjaPliku(QStringLiteral("FileVersion")) : WersjaProgramu;
        const VersionView v = readVersionReply(odpowiedz, wersja, opcje_.zave);
        przetworzona_ = v.remembered;
        auto* obecna = findChild<QLabel*>(QStringLiteral("lbObecna"));
        auto* program = findChild<QLabel*>(QStringLiteral("lbProgram"));
        auto* pobierz = findChild<QLabel*>(QStringLiteral("lbDownload"));
        QWidget* panel = pobierz->parentWidget();
        obecna->setText(v.current);
        program->setText(v.program);
        // A newer version makes the program label bold, shows the link label and gives its panel
        // the hot style. The link text is set only when a download address came.
        if (v.newer) {
            pobierz_ = v.download;
            if (!pobierz_.isEmpty())
                pobierz->setText(
                    QStringLiteral("<a href=\"pobierz\">Pobierz nową wersję programu</a>"));
            QFont f = program->font();
            f.setBold(true);
            program->setFont(f);
            pobierz->setVisible(true);
            ustawStyl(panel, "PanelStylerHot");
        } else if (v.compared) {
            ustawStyl(panel, "PanelStyler4Capition");
        }
    }
    // While the check runs, the timer is rearmed for 1000 ms, and its handler calls this method
    // again; once the check ends, the polling stops.
    const bool trwa = opcje_.wersja.trwa && opcje_.wersja.trwa();
    if (trwa)
        timer1_->start(1000);
    else
        timer1_->stop();
}

void TFormStart::ustawStyl(QWidget* panel, const char* styl) {
    panel->setProperty("styler", QString::fromLatin1(styl));
    // The style-sheet rules select on the dynamic "styler" property, and Qt re-evaluates them only
    // after the widget is polished again.
    panel->style()->unpolish(panel);
    panel->style()->polish(panel);
}

void TFormStart::PokazLiczby(const StartCountValues& liczby) {
    for (auto it = liczby.cbegin(); it != liczby.cend(); ++it) {
        auto* l = findChild<QLabel*>(it.key());
        if (!l) continue;
        QString tekst = l->property("format").toString();
        // Every "%d" is replaced. Example: a saved caption "Kasy: %d" with value 12 gives "Kasy:
        // 12".
        l->setText(tekst.replace(QLatin1String("%d"), QString::number(it.value())));
    }
}

void TFormStart::Kliknij(const QString& nazwa) {
    // The page's own name maps to null, so a click on its background runs nothing.
    QWidget* w = nazwa == objectName() ? nullptr : findChild<QWidget*>(nazwa);
    const Klikniecie* k = klikniecieDla(w, this, opcje_.zave);
    if (!k || !*k->akcja) return;
    QAction* a = akcja(QString::fromLatin1(k->akcja));
    // A missing or disabled action ends the click with nothing run.
    if (!a || !a->isEnabled()) return;
    a->trigger();
    // The operation is run only after the action has been triggered.
    if (k->operacja)
        WindowRegistry::global().runOperation(QString::fromLatin1(ListaUrzadzen),
                                              QString::fromLatin1(k->operacja));
}

void TFormStart::lbDownloadClick() {
    // Without a download address, a click on the link does nothing.
    if (!pobierz_.isEmpty()) ui().openUrl(pobierz_);
}

void TFormStart::KontaktClick() {
    NapiszDoProducenta(this);
}

void TFormStart::StronaClick() {
    UruchomPlik(SerwerProducenta().toString());
}

QAction* TFormStart::akcja(const QString& nazwa) const {
    return AkcjaGlownegoOkna(this, nazwa);
}

bool TFormStart::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
    if (zdarzenie->type() == QEvent::MouseButtonRelease) {
        auto* mysz = static_cast<QMouseEvent*>(zdarzenie);
        auto* w = static_cast<QWidget*>(obiekt);
        // A release the label under the pointer passes on to its panel is handled once, there.
        QWidget* dziecko = w->childAt(mysz->position().toPoint());
        // Only the left button counts. The name is copied into the lambda, so the call does not
        // refer to the event after it ends.
        if (mysz->button() == Qt::LeftButton && !qobject_cast<QFrame*>(dziecko)) {
            const QString nazwa = obiekt->objectName();
            Bezpiecznie([this, nazwa] { Kliknij(nazwa); });
        }
    }
    // The filter never consumes the event.
    return Tforma_bazowa::eventFilter(obiekt, zdarzenie);
}

}  // namespace rpr
