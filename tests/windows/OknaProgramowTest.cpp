// Every window of both programs, opened at the main window's default size on a generated
// company: lists show their rows and controls, nothing lies outside its window, the main window
// keeps its size, and no free-standing window needs more than 1280 pixels. A PNG of each window
// goes to the build folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QMainWindow>
#include <QScreen>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QSet>
#include <functional>
#include <iostream>

#include "Generator.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Uprawnienia.h"
#include "core/Urzadzenia.h"
#include "core/db/Connection.h"
#include "core/moduly/TModul_bazy.h"
#include "core/upgrade/Aktualizacja.h"
#include "devices/FunkcjaUrzadzenZave.h"
#include "programs/OknaWspolne.h"
#include "shell/FormaBazowa.h"
#include "shell/GlowneForm.h"
#include "shell/OknaStartowe.h"
#include "shell/WindowRegistry.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/lookup/UstawieniaWyszukiwania.h"
#include "shell/start/Start.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"
#include "support/WindowWalk.h"
#include "OknaNaFirmie.h"

using namespace rpr;

namespace {

// Offscreen on a 1280x1024 screen; set before the test program's application starts.
struct Ekran {
    Ekran() {
        const QByteArray p = qgetenv("QT_QPA_PLATFORM");
        if (p.isEmpty() || p == "offscreen") qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" RPR_SCREEN_CONFIG);
    }
} ekran;

constexpr int kNajmniejWierszy = 10;
constexpr int kNajwiecejPikseli = 1280;

// The largest visible grid of a window.
QTableView* glownaSiatka(QWidget* okno) {
    QTableView* najwieksza = nullptr;
    for (QTableView* t : okno->findChildren<QTableView*>()) {
        if (!t->isVisibleTo(okno)) continue;
        if (!najwieksza || t->height() * t->width() > najwieksza->height() * najwieksza->width())
            najwieksza = t;
    }
    return najwieksza;
}

int widoczneWiersze(const QTableView& t) {
    const int wiersz = std::max(1, t.verticalHeader()->defaultSectionSize());
    return t.viewport()->height() / wiersz;
}

// Inside a scroll area: its content and its own scroll bars, placed by the area itself.
bool wObszarzePrzewijanym(QWidget* w, QWidget* okno) {
    for (QWidget* p = w; p && p != okno; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p->parentWidget())) return true;
    return false;
}

// The visible controls of a window that do not lie wholly inside it, as "name (class)".
QStringList poza(QWidget* okno) {
    QStringList wynik;
    const QRect obszar = okno->rect().adjusted(-1, -1, 1, 1);
    for (QWidget* w : okno->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(okno) || w->width() <= 0 || w->height() <= 0) continue;
        if (wObszarzePrzewijanym(w, okno)) continue;
        const QRect r(w->mapTo(okno, QPoint(0, 0)), w->size());
        if (!obszar.contains(r))
            wynik << QStringLiteral("%1 (%2) at %3,%4 %5x%6")
                         .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height());
    }
    return wynik;
}

// Visible buttons that show neither a caption nor an icon.
QStringList pustePrzyciski(QWidget* okno) {
    QStringList wynik;
    for (QAbstractButton* b : okno->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(okno) || !b->text().isEmpty() || !b->icon().isNull()) continue;
        if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) continue;
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->arrowType() != Qt::NoArrow) continue;
        wynik << b->objectName();
    }
    return wynik;
}

class OknaProgramow : public test::OknaNaFirmie {};

// The export window with a manufacturer of each export kind: 965 wide, everything inside it and
// the register grid showing its rows under the ribbon.
void obejrzyjEksport(QWidget* okno, const QString& opis,
                     const std::function<void(QWidget*, const QString&)>& zapiszPng) {
    auto* combo = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboKodProducenta"));
    ASSERT_NE(combo, nullptr);
    db::DataSet& producenci = *Modul_bazy->ADSProducent;
    QList<std::pair<QVariant, int>> rodzaje;  // the first manufacturer of each kind
    QSet<int> widziane;
    for (int i = 0; i < producenci.recordCount(); ++i) {
        const int rodzaj =
            producenci.rowValue(i, producenci.fieldByName(QStringLiteral("SzablEksportuID")).index()).toInt();
        if (widziane.contains(rodzaj)) continue;
        widziane.insert(rodzaj);
        rodzaje.append({producenci.rowValue(i, producenci.fieldByName(QStringLiteral("Id")).index()), rodzaj});
    }
    EXPECT_EQ(rodzaje.size(), 7) << opis.toStdString();
    for (const auto& [id, rodzaj] : rodzaje) {
        const std::string jaki = opis.toStdString() + " kind " + std::to_string(rodzaj);
        combo->setKeyValue(id);
        QCoreApplication::processEvents();
        EXPECT_EQ(okno->width(), 965) << jaki;
        EXPECT_EQ(poza(okno), QStringList()) << jaki;
        EXPECT_EQ(pustePrzyciski(okno), QStringList()) << jaki;
        if (QTableView* siatka = glownaSiatka(okno)) EXPECT_GE(widoczneWiersze(*siatka), kNajmniejWierszy) << jaki;
        zapiszPng(okno, opis + QStringLiteral("-rodzaj%1").arg(rodzaj));
    }
}

}  // namespace

TEST_P(OknaProgramow, KazdeOknoMiesciSieWDomyslnymRozmiarze) {
    const QString folderPng = QStringLiteral(RPR_WINDOW_PNG_DIR) + (GetParam() ? QStringLiteral("/ReparantRira") : QStringLiteral("/Reparant"));
    QDir(folderPng).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folderPng));

    auto* glowne = pokazGlowneOkno(kNajwiecejPikseli);
    const QSize rozmiar = glowne->size();
    // A manufacturer of every export kind, so the export window shows each kind's toolbars.
    Modul_bazy->ADOConReparant.execute(QStringLiteral(
        "UPDATE Producent SET SzablEksportuID = 6 WHERE Id = (SELECT MIN(Id) FROM Producent WHERE "
        "SzablEksportuID = 0 AND Id <> (SELECT MAX(Id) FROM Producent WHERE SzablEksportuID = 0))"));
    ASSERT_EQ(Modul_bazy->ADOConReparant
                  .scalar(QStringLiteral("SELECT COUNT(DISTINCT SzablEksportuID) FROM Producent"))
                  .toInt(),
              7);
    if (Modul_bazy->ADSProducent->active()) Modul_bazy->ADSProducent->requery();

    QStringList obejrzane;
    QHash<QString, int> ile;
    const auto zapiszPng = [&](QWidget* okno, const QString& nazwa) {
        const QString plik = folderPng + QLatin1Char('/') + nazwa + QStringLiteral(".png");
        EXPECT_TRUE(okno->grab().save(plik)) << plik.toStdString();
    };
    const auto sprawdzListe = [&](QWidget* lista, const QString& opis) {
        if (QTableView* siatka = glownaSiatka(lista)) {
            EXPECT_GE(widoczneWiersze(*siatka), kNajmniejWierszy)
                << opis.toStdString() << ": grid " << siatka->objectName().toStdString() << " "
                << siatka->width() << "x" << siatka->height();
        }
        EXPECT_EQ(poza(glowne), QStringList()) << opis.toStdString();
        EXPECT_EQ(pustePrzyciski(lista), QStringList()) << opis.toStdString();
        EXPECT_EQ(glowne->size(), rozmiar) << opis.toStdString();
        auto* status = glowne->findChild<QStatusBar*>();
        ASSERT_TRUE(status && status->isVisible()) << opis.toStdString();
        zapiszPng(glowne, opis);
        glowne->resize(rozmiar);  // each list is judged on its own
    };
    // As large as the 1280 by 1024 screen too.
    const auto sprawdzNaEkranie = [&](QWidget* lista, const QString& opis) {
        glowne->resize(glowne->screen()->availableGeometry().size());
        QCoreApplication::processEvents();
        if (QTableView* siatka = glownaSiatka(lista)) {
            EXPECT_GE(widoczneWiersze(*siatka), kNajmniejWierszy) << opis.toStdString() << " on the whole screen";
        }
        EXPECT_EQ(poza(glowne), QStringList()) << opis.toStdString() << " on the whole screen";
        EXPECT_LE(glowne->width(), kNajwiecejPikseli) << opis.toStdString() << " on the whole screen";
        glowne->resize(rozmiar);
        QCoreApplication::processEvents();
    };
    // The boxes that follow the preferences' search settings, as found in the windows.
    QSet<QString> polaList;
    const auto zbierzPolaList = [&](QWidget* okno) {
        for (TQVDBLookupCombo* c : okno->findChildren<TQVDBLookupCombo*>()) {
            if (!ListaKontrolki(*c)) continue;
            for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
                polaList.insert(QString::fromLatin1(p->metaObject()->className()).remove(QStringLiteral("rpr::")) +
                                QLatin1Char('.') + c->objectName());
        }
    };
    test::walkRegisteredWindows(glowne, [&](const test::WalkedWindow& w) {
        zbierzPolaList(w.window);
        QString opis = w.name + QLatin1Char('-') + w.entry;
        if (const int n = ile[opis]++) opis += QLatin1Char('-') + QString::number(n + 1);
        obejrzane << opis;
        if (w.entry == QLatin1String("list")) {
            sprawdzListe(w.window, opis);
            sprawdzNaEkranie(w.window, opis);
            if (w.name == QLatin1String("TFrmListaKasTC")) {
                WindowRegistry::global().runOperation(w.name, QStringLiteral("pglpKasyDPrzegladu"));
                QCoreApplication::processEvents();
                sprawdzListe(w.window, opis + QStringLiteral("-DPrzegladu"));
                WindowRegistry::global().runOperation(w.name, QStringLiteral("pglpKasyAktywne"));
            }
            return;
        }
        EXPECT_LE(std::max(w.window->width(), w.window->minimumSizeHint().width()), kNajwiecejPikseli)
            << opis.toStdString();
        if (w.entry != QLatin1String("modal"))  // a list as a picker
            if (QTableView* siatka = glownaSiatka(w.window))
                EXPECT_GE(widoczneWiersze(*siatka), kNajmniejWierszy) << opis.toStdString();
        EXPECT_EQ(poza(w.window), QStringList()) << opis.toStdString();
        EXPECT_EQ(pustePrzyciski(w.window), QStringList()) << opis.toStdString();
        zapiszPng(w.window, opis);
        if (w.name == QLatin1String("TFormTransferDProd")) obejrzyjEksport(w.window, opis, zapiszPng);
    });
    for (const QString& n : test::windowsNotWalked()) std::cout << "not walked: " << n.toStdString() << "\n";
    std::cout << obejrzane.size() << " windows looked at, pictures in " << folderPng.toStdString() << "\n";
    EXPECT_GT(obejrzane.size(), 40);
    // Every box the search settings name exists under that name (the devices' in ZAVE only).
    for (const QString& pole : KontrolkiList())
        if (GetParam() || !pole.contains(QStringLiteral("Urzadzen")))
            EXPECT_TRUE(polaList.contains(pole)) << pole.toStdString();
    for (const QString& n : test::windowsNotWalked())
        EXPECT_FALSE(n.contains(QStringLiteral("threw")) || n.contains(QStringLiteral("showed no window")))
            << n.toStdString();
    delete glowne;
}

INSTANTIATE_TEST_SUITE_P(Edycje, OknaProgramow, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? std::string("ReparantRira") : std::string("Reparant"); });
