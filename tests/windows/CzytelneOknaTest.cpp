// What a clerk reads in every window of both programs, on a generated company at the main
// window's default size, each page of every pager shown in turn: no date but as dd.mm.rrrr and no
// time with seconds, and no cell of the rows a grid shows first cut short where its column could
// have opened wide enough (at most 320 pixels).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <iostream>

#include "OknaNaFirmie.h"
#include "core/db/Connection.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"
#include "support/WindowWalk.h"

using namespace rpr;

namespace {

constexpr int kNajszerszaKolumna = 320;

// A date as rrrr-mm-dd, m/d/rr or "14 Dec 2026" (the system's short forms), a time of day with
// seconds.
bool ObcyZapisDaty(const QString& tekst) {
    static const QRegularExpression wzor(QStringLiteral(
        R"((\b\d{4}-\d{2}-\d{2}\b)|(\b\d{1,2}/\d{1,2}/\d{2,4}\b)|(\b\d{1,2} [A-Z][a-z]{2} \d{4}\b)|)"
        R"((\b\d{1,2}:\d{2}:\d{2}\b))"));
    return wzor.match(tekst).hasMatch();
}

QString Nazwa(const QWidget* w) {
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
}

// The rows of a grid the clerk sees.
QList<int> WidoczneWiersze(const QTableView& t) {
    QList<int> wiersze;
    const int od = t.rowAt(0);
    if (od < 0) return wiersze;
    int ostatni = t.rowAt(t.viewport()->height() - 1);
    if (ostatni < 0) ostatni = t.model()->rowCount() - 1;
    for (int r = od; r <= ostatni; ++r)
        if (!t.isRowHidden(r)) wiersze << r;
    return wiersze;
}

QList<int> WidoczneKolumny(const QTableView& t) {
    QList<int> kolumny;
    for (int c = 0; c < t.model()->columnCount(); ++c)
        if (!t.isColumnHidden(c) && t.columnWidth(c) > 0) kolumny << c;
    return kolumny;
}

// What the window shows that reads a date or a time the foreign way, as "control: text".
QStringList ObceDaty(QWidget* okno) {
    QStringList wynik;
    const auto sprawdz = [&](const QWidget* w, const QString& tekst) {
        if (ObcyZapisDaty(tekst)) wynik << Nazwa(w) + QStringLiteral(": ") + tekst;
    };
    sprawdz(okno, okno->windowTitle());
    for (QWidget* w : okno->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(okno)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) sprawdz(w, l->text());
        if (auto* e = qobject_cast<QLineEdit*>(w)) sprawdz(w, e->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) sprawdz(w, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) sprawdz(w, g->title());
        if (auto* c = qobject_cast<QComboBox*>(w)) sprawdz(w, c->currentText());
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) sprawdz(w, s->text());
        if (auto* p = qobject_cast<QPlainTextEdit*>(w)) sprawdz(w, p->toPlainText());
        if (auto* t = qobject_cast<QTextEdit*>(w)) sprawdz(w, t->toPlainText());
        if (auto* t = qobject_cast<QTableView*>(w); t && t->model()) {
            for (const int r : WidoczneWiersze(*t))
                for (const int c : WidoczneKolumny(*t))
                    sprawdz(w, t->model()->index(r, c).data(Qt::DisplayRole).toString());
        }
    }
    return wynik;
}

// Cells and titles of the rows a grid shows that are cut short although their text needs at
// most 320 pixels, as "grid [title] row: text (needs, has)".
QStringList ObcieteKomorki(QWidget* okno) {
    QStringList wynik;
    for (QTableView* t : okno->findChildren<QTableView*>()) {
        if (!t->isVisibleTo(okno) || !t->model()) continue;
        QHeaderView* h = t->horizontalHeader();
        const int margines = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        const QFontMetrics fm = t->fontMetrics();
        for (const int c : WidoczneKolumny(*t)) {
            const QString tytul = t->model()->headerData(c, Qt::Horizontal).toString();
            const int ma = t->columnWidth(c);
            const auto zle = [&](const QString& co, int potrzeba) {
                wynik << QStringLiteral("%1 [%2] %3 (%4 px, has %5)")
                             .arg(Nazwa(t), tytul, co)
                             .arg(potrzeba)
                             .arg(ma);
            };
            if (!h->isHidden() && h->sectionResizeMode(c) == QHeaderView::Interactive) {
                // The title with the sort arrow where the header draws one.
                QStyleOptionHeader o;
                o.initFrom(h);
                o.orientation = Qt::Horizontal;
                o.text = tytul;
                o.fontMetrics = h->fontMetrics();
                const QSize napis = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &o, QSize(), h);
                int tytulu = napis.width();
                if (h->isSortIndicatorShown() && h->sortIndicatorSection() == c)
                    tytulu += napis.height() + h->style()->pixelMetric(QStyle::PM_HeaderMargin, &o, h);
                if (tytulu > ma && tytulu <= kNajszerszaKolumna) zle(QStringLiteral("title"), tytulu);
            }
            for (const int r : WidoczneWiersze(*t)) {
                const QString tekst = t->model()->index(r, c).data(Qt::DisplayRole).toString();
                if (tekst.contains(QLatin1Char('\n'))) continue;
                const int potrzeba = fm.horizontalAdvance(tekst) + margines;
                if (potrzeba > ma && potrzeba <= kNajszerszaKolumna)
                    zle(QStringLiteral("row %1: %2").arg(r + 1).arg(tekst), potrzeba);
            }
        }
    }
    return wynik;
}

void Przetworz() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Every page of every pager of the window shown in turn (the pager's own page last again), each
// looked at by `obejrzyj` with the page's name.
void KazdaStrona(QWidget* okno, const std::function<void(const QString&)>& obejrzyj) {
    obejrzyj(QString());
    for (const QPointer<QTabWidget> p : okno->findChildren<QTabWidget*>()) {
        if (!p || !p->isVisibleTo(okno)) continue;
        const int byla = p->currentIndex();
        for (int i = 0; i < p->count() && p; ++i) {
            if (i == byla || !p->isTabEnabled(i)) continue;
            p->setCurrentIndex(i);
            Przetworz();
            if (p) obejrzyj(p->objectName() + QLatin1Char(':') + p->tabText(i).trimmed());
        }
        if (p) p->setCurrentIndex(byla);
        Przetworz();
    }
}

class CzytelneOkna : public test::OknaNaFirmie {
protected:
    // The register the walk opens gets some of everything its windows show: orders with a log,
    // inspections, a memory replacement and a change of place for the service book, an archived
    // installation and an end-of-memory estimate.
    static void HistoriaKasy() {
        db::Connection& c = Modul_bazy->ADOConReparant;
        const QVariant k = c.scalar(QStringLiteral("SELECT min(Id) FROM kasy WHERE Status <> 0"));
        const db::Params p{{QStringLiteral("k"), k}};
        c.execute(QStringLiteral("UPDATE zlec_kasy SET KasaID = :k WHERE Id IN "
                                 "(SELECT Id FROM zlec_kasy WHERE Status < 2 ORDER BY Id LIMIT 5)"),
                  p);
        c.execute(QStringLiteral("INSERT INTO LogZlecKas (idZlecenia, DataWyst, Opis) SELECT Id, DataPrzZlec, "
                                 "'Przyjęto kasę do naprawy' FROM zlec_kasy WHERE KasaID = :k"),
                  p);
        c.execute(QStringLiteral("UPDATE HistPrzegladow SET KasaID = :k, tHistPrzeglRodzaj = 0 WHERE "
                                 "IDHistPrzegladow IN (SELECT IDHistPrzegladow FROM HistPrzegladow ORDER BY 1 "
                                 "LIMIT 4)"),
                  p);
        c.execute(QStringLiteral(
                      "INSERT INTO WymModulow (KasaID, DataOdczytu, StaryNrUn, NowyNrUn, DataFiskalizacji, "
                      "DataPoprzFisk, tWymModuluDoKS, tWymModuluNotaKS) VALUES (:k, 44998, 'ABC00000001', "
                      "'ABC00000099', 45000, 43000, 1, 'Wymiana pamięci fiskalnej kasy. Nowy nr unikatowy "
                      "ABC00000099. Data ufiskalnienia: 15.03.2023.')"),
                  p);
        c.execute(QStringLiteral(
                      "INSERT INTO tHistMI (tHistMIKasaID, tHistMIIDPoprzMI, tHistMIIDNastMI, tHistMIDataZmiany, "
                      "tHistMIPrzyczyna, tHistUwagi, tHistMIDoKS, tHistMINotaKS) SELECT Id, MInstalacjiID, "
                      "MInstalacjiID, 45100, 'Przeprowadzka sklepu', 'Bez uwag', 1, 'Zmiana miejsca "
                      "użytkowania. Od daty 23.06.2023.' FROM kasy WHERE Id = :k"),
                  p);
        c.execute(QStringLiteral(
                      "INSERT INTO hin_HistInst (hinKasaID, hinWersja, hinReparantID, hinImie, hinNazwisko, "
                      "hinLegitymacja, hinDataInstalacji, hinGodzInstalacji, hinStanLicznInstm, "
                      "hinSposobUzytkowania, hinPotwCalosciPlomb, hinWlascicielKasy, hinNrSeryjny, "
                      "hinNrUnikatowy, hinNrEwidencyjny, hinDataArchiw, hinDataSprzedazy, "
                      "hinDataFiskalizacji, hinDataOstPrzegladu, hinDataNastPrzegladu) VALUES (:k, 1, 1, "
                      "'Jan', 'Serwisant', 'LEG/2023/1', 43000, 0.5, 1234, 'sklep', 'tak', 'Anna Nowak', "
                      "'S00000001', 'ABC00000001', 'EW/1', 45000, 42900, 43000, 44000, 44365)"),
                  p);
        c.execute(QStringLiteral("UPDATE kasy SET IloscRap = 1000, PozostIloscRap = 830, DataWpisuIlosciRap = "
                                 "46000, IloscRapNaDobe = 1, DataWyliczRap = 47162 WHERE Id = :k"),
                  p);
    }
};

TEST_P(CzytelneOkna, DatyPoPolskuIKolumnySzerokieJakIchTresc) {
    HistoriaKasy();
    auto* glowne = pokazGlowneOkno(1280);
    QStringList obce, obciete;
    int stron = 0;
    test::walkRegisteredWindows(glowne, [&](const test::WalkedWindow& w) {
        const QString okno = w.name + QLatin1Char('-') + w.entry;
        KazdaStrona(w.window, [&](const QString& strona) {
            ++stron;
            const QString gdzie = okno + (strona.isEmpty() ? QString() : QLatin1Char(' ') + strona) +
                                  QStringLiteral(": ");
            for (const QString& t : ObceDaty(w.window)) obce << gdzie + t;
            for (const QString& t : ObcieteKomorki(w.window)) obciete << gdzie + t;
        });
    });
    std::cout << stron << " pages looked at\n";
    EXPECT_GT(stron, 100);
    EXPECT_EQ(obce, QStringList());
    EXPECT_EQ(obciete, QStringList());
    delete glowne;
}

INSTANTIATE_TEST_SUITE_P(Edycje, CzytelneOkna, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? std::string("ReparantRira") : std::string("Reparant"); });

}  // namespace
