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
#include <iostream>

#include "Generator.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Uprawnienia.h"
#include "core/Urzadzenia.h"
#include "core/db/Connection.h"
#include "core/upgrade/Aktualizacja.h"
#include "devices/FunkcjaUrzadzenZave.h"
#include "programs/OknaWspolne.h"
#include "shell/FormaBazowa.h"
#include "shell/GlowneForm.h"
#include "shell/OknaStartowe.h"
#include "shell/WindowRegistry.h"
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

}  // namespace

TEST_P(OknaProgramow, KazdeOknoMiesciSieWDomyslnymRozmiarze) {
    const QString folderPng = QStringLiteral(RPR_WINDOW_PNG_DIR) + (GetParam() ? QStringLiteral("/ReparantRira") : QStringLiteral("/Reparant"));
    QDir(folderPng).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folderPng));

    auto* glowne = pokazGlowneOkno(kNajwiecejPikseli);
    const QSize rozmiar = glowne->size();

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
    test::walkRegisteredWindows(glowne, [&](const test::WalkedWindow& w) {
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
    });
    for (const QString& n : test::windowsNotWalked()) std::cout << "not walked: " << n.toStdString() << "\n";
    std::cout << obejrzane.size() << " windows looked at, pictures in " << folderPng.toStdString() << "\n";
    EXPECT_GT(obejrzane.size(), 40);
    for (const QString& n : test::windowsNotWalked())
        EXPECT_FALSE(n.contains(QStringLiteral("threw")) || n.contains(QStringLiteral("showed no window")))
            << n.toStdString();
    delete glowne;
}

INSTANTIATE_TEST_SUITE_P(Edycje, OknaProgramow, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? std::string("ReparantRira") : std::string("Reparant"); });
