#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/Edycja.h"
#include "core/Wyjatki.h"
#include "shell/app/SafeApplication.h"
#include "support/ScriptedUi.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace rpr;

namespace {

// A click whose slot throws unwinds through Qt's mouse delivery, which is built without cleanups:
// the copy of the event Qt makes there is never freed, so the leak checker looks away for the
// click only. The queued case below runs the same handler with the checker on.
void klikniecieZWyjatkiem(QWidget* w) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler bezSprawdzania;
#endif
    QTest::mouseClick(w, Qt::LeftButton);
}

}  // namespace

// A failure thrown from a slot reaches the exception box; the window and what was typed in it
// stay, and the program goes on handling events.
TEST(SafeApplication, WyjatekZeSlotuDoOknaBledu) {
    ASSERT_TRUE(qobject_cast<SafeApplication*>(QCoreApplication::instance()));
    test::ScriptedUi ui;
    QWidget okno;
    auto* edycja = new QLineEdit(&okno);
    auto* zapisz = new QPushButton(QStringLiteral("Zapisz"), &okno);
    auto* uklad = new QVBoxLayout(&okno);
    uklad->addWidget(edycja);
    uklad->addWidget(zapisz);
    int wywolania = 0;
    QObject::connect(zapisz, &QPushButton::clicked, &okno, [&] {
        ++wywolania;
        throw Wyjatek(QStringLiteral("Baza danych jest zajęta przez inne stanowisko."));
    });
    okno.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
    edycja->setText(QStringLiteral("Nie drukuje paragonów"));

    struct Przypadek {
        const char* droga;
        std::function<void()> wywolaj;
    } przypadki[] = {
        {"mouse click", [&] { klikniecieZWyjatkiem(zapisz); }},
        {"queued call",
         [&] {
             QMetaObject::invokeMethod(zapisz, &QPushButton::click, Qt::QueuedConnection);
             QCoreApplication::processEvents();
         }},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.droga);
        ui.wyczysc();
        const int przed = wywolania;
        p.wywolaj();
        EXPECT_EQ(wywolania, przed + 1);
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_EQ(ui.okna()[0].tekst, QStringLiteral("Baza danych jest zajęta przez inne stanowisko."));
        EXPECT_EQ(ui.okna()[0].tytul, BiezacaEdycja().tytul);
        EXPECT_TRUE(ui.okna()[0].flagi & mb::IconStop);
        EXPECT_TRUE(okno.isVisible());
        EXPECT_EQ(edycja->text(), QStringLiteral("Nie drukuje paragonów"));
    }
}

// A silent refusal escaping a slot shows nothing.
TEST(SafeApplication, PrzerwanieBezOkna) {
    test::ScriptedUi ui;
    QPushButton przycisk;
    QObject::connect(&przycisk, &QPushButton::clicked, &przycisk, [] { Przerwij(); });
    przycisk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&przycisk));
    klikniecieZWyjatkiem(&przycisk);
    EXPECT_TRUE(ui.okna().empty());
}
